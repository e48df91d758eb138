// What the page tests share: a copy of the program with a skin size or a
// stand-in vireo of its own, the wait box, the card menu, and controls found
// by where the skin puts them.
#pragma once

#include <windows.h>

#include <string>

#include "KestrelSession.h"

namespace testsupport {

// A copy of Kestrel.exe with its skin folder under the artefact folder
// `name`; `shrink` is written as the skin's window width when not 0, and the
// stand-in vireo is put beside the skin when `withVireoStub`.
std::wstring ProgramCopy(const wchar_t* name, int shrink, bool withVireoStub);

// Whether the wait box was shown and hidden again (both within a few seconds).
bool WaitBoxCameAndWent(KestrelSession& kestrel);

// The card menu opened from the card name on the main window; the arrow keys
// and Enter pick the entry `steps` down (1 is the first card), and the test
// goes on once the program has handled the choice.
void PickCard(KestrelSession& kestrel, int steps);

// The child of `window` whose top-left corner is where `skinKey` of section
// `section` puts it (the skin of the program that runs, at its scale).
HWND ChildAtSkinKey(HWND window, const wchar_t* section, const wchar_t* skinKey,
                    const std::wstring& exe = KestrelExe());
std::wstring TextAtSkinKey(HWND window, const wchar_t* section, const wchar_t* skinKey,
                           const std::wstring& exe = KestrelExe());
// The top-left corner of a child in its parent's client coordinates.
POINT ChildOrigin(HWND child);
// The skin's point for `skinKey` at the program's scale.
POINT SkinOrigin(const wchar_t* section, const wchar_t* skinKey, const std::wstring& exe = KestrelExe());

}  // namespace testsupport
