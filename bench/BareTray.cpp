// The least a notification-area program can cost: a window, a tray icon and
// Kestrel's four main-window timers (poll 3 s, fans 5 s, lighting 200 ms,
// warnings 30 s) whose ticks do nothing. The benchmark runs it beside Kestrel
// so that Kestrel's figures can be read against what the platform itself
// spends on such a program.
//
//   BareTray [/A]     /A: tray only, as Kestrel started at logon; else shown
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

constexpr wchar_t kClass[] = L"CorvaneBareTray";
constexpr wchar_t kTitle[] = L"Corvane bare tray";
constexpr UINT kTrayNotify = WM_APP;
constexpr UINT kIconId = 1;

struct TimerEntry {
    UINT id;
    UINT ms;
};
constexpr TimerEntry kTimers[] = {{12303, 3000}, {12304, 5000}, {12306, 200}, {12308, 30000}};

void TrayIcon(HWND window, DWORD action) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = kIconId;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = kTrayNotify;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcsncpy(icon.szTip, kTitle, 63);
    Shell_NotifyIconW(action, &icon);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        TrayIcon(window, NIM_ADD);
        for (const TimerEntry& t : kTimers) SetTimer(window, t.id, t.ms, nullptr);
        return 0;
    case WM_TIMER:
        return 0;
    case WM_DESTROY:
        for (const TimerEntry& t : kTimers) KillTimer(window, t.id);
        TrayIcon(window, NIM_DELETE);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterClassW(&wc)) return 1;
    HWND window = CreateWindowExW(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1280, 720,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    if (!wcsstr(commandLine, L"/A")) ShowWindow(window, SW_SHOWNOACTIVATE);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
