// Stands in for the four tuning tools that vireo looks for: hidden "#32770"
// windows with their titles, each recording what it receives. One line per
// message, in arrival order, goes to the file named on the command line:
//   <title> <message> <wParam> <lParam>   (hexadecimal)
// The process ends on WM_CLOSE to its control window "ToolWindowsControl".
#include <windows.h>

#include <cstdio>

namespace {

const wchar_t* const kTitles[] = {L"Pramble", L"Quillmark", L"Corvane", L"CorvaneDEMO"};
FILE* g_record = nullptr;
WNDPROC g_dialogProc = nullptr;

bool Recorded(UINT message) { return message == WM_COMMAND || message == 0x800; }

LRESULT CALLBACK Recorder(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Recorded(message) && g_record) {
        wchar_t title[64] = L"";
        GetWindowTextW(hWnd, title, 64);
        fwprintf(g_record, L"%ls %x %llx %llx\n", title, message, static_cast<unsigned long long>(wParam),
                 static_cast<unsigned long long>(lParam));
        fflush(g_record);
        return 0;
    }
    return CallWindowProcW(g_dialogProc, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK Control(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    g_record = _wfopen(argv[1], L"w");
    if (!g_record) return 3;
    for (const wchar_t* title : kTitles) {
        HWND w = CreateWindowExW(0, L"#32770", title, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        if (!w) return 4;
        g_dialogProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recorder)));
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = Control;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ToolWindowsControl";
    RegisterClassW(&wc);
    CreateWindowExW(0, wc.lpszClassName, L"ToolWindowsControl", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                    wc.hInstance, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    fclose(g_record);
    return 0;
}
