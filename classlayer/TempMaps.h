// Per-thread state of the window layer that must work in every thread, also
// in threads the C runtime's threads library never saw (CreateThread): the
// temporary wrappers of FromHandle and the object being created. Kept in
// system slots, not in thread_local, whose destructors such threads break.
#pragma once

#include <windows.h>

class CWnd;
class CMenu;

namespace classlayer {

// This thread's wrapper for a handle that no object is bound to; made on
// first use, freed by DeleteTempWindows/DeleteTempMenus or when the thread ends.
CWnd* TempWindow(HWND hWnd);
CMenu* TempMenu(HMENU menu);
void DeleteTempWindows();
void DeleteTempMenus();
// Threads that hold temporary wrappers now.
int ThreadsWithTempMaps();

// The own-class object whose window this thread is creating, or null.
CWnd* CreatingWindow();
void SetCreatingWindow(CWnd* wnd);

}  // namespace classlayer
