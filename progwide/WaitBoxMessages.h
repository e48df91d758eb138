// The wait-box handshake between the main window, its workers and the wait
// box: WM_WAITBOXSTATUS goes to the main window, WM_WAITBOXCOMMAND to the box.
#pragma once

#include <windows.h>

constexpr UINT WM_WAITBOXSTATUS = 0x802;
constexpr UINT WM_WAITBOXCOMMAND = 0x803;

// WM_WAITBOXSTATUS to the main window: a long operation begins (the window
// and the pages are disabled and the box starts), its work is done (the box
// finishes).
constexpr WPARAM kWaitBoxBeginWParam = 0x00060005;
constexpr LPARAM kWaitBoxBeginLParam = 0x00080007;
constexpr WPARAM kWaitBoxWorkDoneWParam = 0x00010000;
constexpr LPARAM kWaitBoxWorkDoneLParam = 0x00020000;
// WM_WAITBOXSTATUS from the wait box when it has finished.
constexpr WPARAM kWaitBoxFinishedWParam = 0x00020001;
constexpr LPARAM kWaitBoxFinishedLParam = 0x00040003;

// WM_WAITBOXCOMMAND: the command in the low word of lParam, its value in the
// high word; wParam carries the owner for SetOwner.
enum WaitBoxCommand {
    WaitBoxFinish = 0,
    WaitBoxStart = 1,
    WaitBoxSetPos = 2,
    WaitBoxSetPeriod = 3,
    WaitBoxSetMin = 4,
    WaitBoxSetMax = 5,
    WaitBoxSetJumpThreshold = 6,
    WaitBoxReposition = 7,
    WaitBoxSetOwner = 99,
};

constexpr LPARAM WaitBoxCommandParam(WaitBoxCommand command, unsigned value = 0) {
    return static_cast<LPARAM>((static_cast<DWORD>(value & 0xFFFF) << 16) | static_cast<DWORD>(command));
}
