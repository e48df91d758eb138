/*
 * Implements the test windows: a top-level and a child window of registered classes. Both log only
 * kMarker in PreTranslateMessage and return FALSE so the walk goes on. TopWindow also records each
 * message reaching its WindowProc.
 */
#include "TestWindows.h"

bool TopWindow::CreateTop(HWND owner, DWORD style) {
    return CreateEx(0, RegisterWndClass(CS_DBLCLKS), L"top", style, 10, 10, 200, 150, owner, nullptr) != FALSE;
}

BOOL TopWindow::PreTranslateMessage(MSG* msg) {
    if (log_ && msg->message == kMarker) log_->push_back(name_);
    return FALSE;
}

LRESULT TopWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
}

bool ChildWindow::CreateChild(CWnd* parent, int id) {
    RECT rect{5, 5, 60, 30};
    return Create(RegisterWndClass(0), L"child", WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
}

BOOL ChildWindow::PreTranslateMessage(MSG* msg) {
    if (log_ && msg->message == kMarker) log_->push_back(name_);
    return FALSE;
}

void PumpPending() {
    MSG msg;
    // Dispatches until the queue is empty and never waits for new messages.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}
