// The tuning tools that vireo tells about its scan: found once at start by
// window title, told before the scan and brought back when vireo ends.
#pragma once

#include <windows.h>

constexpr int kParentToolCount = 4;
extern const wchar_t* const ParentToolTitles[kParentToolCount];

constexpr UINT WM_TRAYNOTIFY = 0x800;
// WM_COMMAND's wParam telling a tool that a scan starts.
constexpr WPARAM ScanStartingCommand = 12310;
// The notification-area message's lParam: icon 1, left button up.
constexpr LPARAM kTrayLeftButtonUp = 0x00010202;

struct ParentToolWindows {
    HWND windows[kParentToolCount] = {};
};

// Every title in order; a tool that is not running keeps a null handle.
ParentToolWindows FindParentTools();
void SendScanStarting(const ParentToolWindows& tools);
// The notification-area message and the foreground, for each tool found at start.
void BringParentToolsBack(const ParentToolWindows& tools);
