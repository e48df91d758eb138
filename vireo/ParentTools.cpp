/*
 * Finds the four tool dialogs by class "#32770" and exact title. It then sends each one found
 * either the scan-start command, or the notification-area message followed by the foreground.
 */
#include "vireo/ParentTools.h"

#include "classlayer/CWnd.h"

const wchar_t* const ParentToolTitles[kParentToolCount] = {L"Pramble", L"Quillmark", L"Corvane", L"CorvaneDEMO"};

ParentToolWindows FindParentTools() {
    ParentToolWindows tools;
    for (int i = 0; i < kParentToolCount; ++i)
        tools.windows[i] = CWnd::FindWindowHandle(L"#32770", ParentToolTitles[i]);
    return tools;
}

void SendScanStarting(const ParentToolWindows& tools) {
    for (HWND window : tools.windows) {
        if (window) SendMessageW(window, WM_COMMAND, ScanStartingCommand, 0);
    }
}

void BringParentToolsBack(const ParentToolWindows& tools) {
    for (HWND window : tools.windows) {
        // A tool that was not running at start has a null handle and gets nothing.
        if (!window) continue;
        SendMessageW(window, WM_TRAYNOTIFY, 0, kTrayLeftButtonUp);
        SetForegroundWindow(window);
    }
}
