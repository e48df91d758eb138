// The notification-area menu: built anew for each showing; what each item
// does is a function of its id, so it can be run without showing the menu.
#pragma once

#include <windows.h>

constexpr UINT kMenuQuit = 103;
constexpr UINT kMenuClock = 104;
constexpr UINT kMenuInformation = 105;
constexpr UINT kMenuUsage = 107;
constexpr UINT kMenuStatusBase = 108;
constexpr UINT kMenuStatusCurrent = 109;
constexpr UINT kMenuAbout = 110;
constexpr UINT kMenuFirstGpu = 111;  // 111 + card index

// What an item asks of the window beyond the program-wide values.
enum class TrayMenuAction { None, ShowAbout, Quit };

// The menu of the table; the "GPU" submenu only with more than one card.
// `cardName` gives card i's full name. The caller owns the menu.
HMENU BuildTrayMenu(int gpuCount, void (*cardName)(int gpu, wchar_t* text));
// Sets SelectedGpu, PanelPage, ShowCurrentClocks and GpuChanged as item `id`
// says; ids past the cards change nothing.
TrayMenuAction ApplyTrayMenuCommand(UINT id, int gpuCount);
