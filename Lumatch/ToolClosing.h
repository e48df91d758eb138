// Before it touches the card the tool asks the user to close every other GPU
// tool and looks for five known ones, at most ten times; in the tenth pass it
// ends the first running one of the last three.
#pragma once

#include <windows.h>

// Name parts in the order they are looked for; the first kToolsOnlyLookedFor
// are never ended.
extern const wchar_t* const ToolsToClose[5];
constexpr int kToolsOnlyLookedFor = 2;
constexpr int kToolClosingPasses = 10;

// The id of the last process whose upper-cased executable name contains the
// upper-cased `namePart`, 0 for none. With `terminate` every match is ended
// (exit code 9) and the search goes on; without it the first match ends it.
DWORD FindToolProcess(const wchar_t* namePart, int terminate);

// Runs the passes; returns how many were made.
int CloseOtherTools(HWND owner);
