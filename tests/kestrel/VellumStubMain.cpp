// Stands in for the status monitor when Kestrel starts and closes it: a
// hidden "#32770" window titled "Vellum" in a process named Vellum.exe.
// Environment: VELLUM_STUB_LOG names a file that gets one line per event
// ("start", "close", "exit"); VELLUM_STUB_IGNORE_CLOSE=1 makes the window
// ignore WM_CLOSE, so that only ending the process stops it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

WNDPROC g_dialogProc = nullptr;
bool g_ignoreClose = false;

void Log(const char* event) {
    const char* path = getenv("VELLUM_STUB_LOG");
    if (!path || !path[0]) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fprintf(f, "%s %lu\n", event, GetCurrentProcessId());
    fclose(f);
}

LRESULT CALLBACK StubProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        Log("close");
        if (!g_ignoreClose) PostQuitMessage(0);
        return 0;
    }
    return CallWindowProcW(g_dialogProc, hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const char* ignore = getenv("VELLUM_STUB_IGNORE_CLOSE");
    g_ignoreClose = ignore && ignore[0] == '1';
    HWND w = CreateWindowExW(0, L"#32770", L"Vellum", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    if (!w) return 4;
    g_dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StubProc)));
    Log("start");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Log("exit");
    return 0;
}
