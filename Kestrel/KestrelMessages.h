// Window messages of the main window that other programs and instances send.
#pragma once

#include <windows.h>

#include "progwide/WaitBoxMessages.h"

constexpr UINT WM_TRAYNOTIFY = 0x800;  // notification-area callback; low word of lParam the event
constexpr UINT WM_BUSYCOUNT = 0x801;

constexpr UINT kTrayIconId = 1;
// What a second instance posts to show the running one: icon 1, left button up.
constexpr LPARAM kTrayShowWindow = MAKELPARAM(WM_LBUTTONUP, kTrayIconId);

// WM_BUSYCOUNT's lParam: a job starts or ends (wParam 0).
constexpr LPARAM kBusyCountStart = 0x00010001;
constexpr LPARAM kBusyCountEnd = 0x00010000;
