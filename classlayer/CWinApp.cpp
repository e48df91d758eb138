/*
 * Application object and its message loop. The constructor registers the single instance in g_app,
 * and the free Afx functions read it. Run passes each message through PreTranslateMessage and
 * frees the temporary wrappers whenever the queue is idle. ExitInstance supplies the return code.
 */
#include "classlayer/CWinApp.h"

#include "classlayer/CWnd.h"

namespace {

CWinApp* g_app = nullptr;

bool OnParentChain(HWND from, HWND wanted) {
    for (HWND hWnd = from; hWnd; hWnd = ::GetParent(hWnd))
        if (hWnd == wanted) return true;
    return false;
}

BOOL StandardPreTranslate(MSG* msg) {
    if (!msg->hwnd) return FALSE;
    CWnd* main = AfxGetMainWnd();
    HWND mainWindow = main ? main->m_hWnd : nullptr;
    // The walk runs from msg->hwnd up to and including the main window, and any bound object on
    // the way may consume the message.
    if (CWnd::WalkPreTranslateTree(mainWindow, msg)) return TRUE;
    // A window of another top level (the wait box) still gives the main window
    // a chance, once: not again when the walk has already passed it.
    if (mainWindow && CWnd::TopLevelHandle(msg->hwnd) != mainWindow && !OnParentChain(msg->hwnd, mainWindow))
        return main->PreTranslateMessage(msg);
    return FALSE;
}

}  // namespace

CWinApp::CWinApp(const wchar_t* appName) : m_pszAppName(appName) {
    g_app = this;
    m_hInstance = ::GetModuleHandleW(nullptr);
    m_lpCmdLine = const_cast<LPWSTR>(SkipProgramName(::GetCommandLineW()));
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

int CWinApp::Run() {
    MSG msg;
    for (;;) {
        BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 for WM_QUIT and -1 on error, and both end the loop instead of
        // spinning on a failed call.
        if (got == 0 || got == -1) break;
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // Wrappers from FromHandle are freed only when no message is waiting, so pointers taken
        // during a burst of messages stay valid until the queue drains.
        if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) CWnd::DeleteTempMap();
    }
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    return StandardPreTranslate(msg);
}

void CWinApp::BeginWaitCursor() {
    ++m_waitCursorCount;
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

void CWinApp::EndWaitCursor() {
    // More ends than begins must not leave the count below zero.
    if (m_waitCursorCount > 0) --m_waitCursorCount;
    // The arrow is also set when the count was already 0, for example on one End too many.
    if (m_waitCursorCount == 0) ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void CWinApp::RestoreWaitCursor() {
    if (m_waitCursorCount > 0) ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return (g_app && g_app->m_hInstance) ? g_app->m_hInstance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

BOOL AfxPreTranslateMessage(MSG* msg) {
    return g_app ? g_app->PreTranslateMessage(msg) : StandardPreTranslate(msg);
}

int ProgramExitCode(int code) {
    if (CWnd::LateDestroyCount() == 0) return code;
    // With no buffer, the call returns 0 only when the variable is absent. For example, 2 late
    // destroys without the variable still return `code`.
    if (::GetEnvironmentVariableW(L"CORVANE_LATE_DESTROY_CHECK", nullptr, 0) == 0) return code;
    return kLateDestroyExitCode;
}

const wchar_t* SkipProgramName(const wchar_t* commandLine) {
    static wchar_t empty[] = L"";
    if (!commandLine) return empty;
    const wchar_t* p = commandLine;
    while (*p == L' ' || *p == L'\t') ++p;
    bool quoted = false;
    for (; *p; ++p) {
        // A quote toggles quoting, so blanks inside a quoted path do not end it. For example, `"a
        // b.exe"  -x` yields `-x`.
        if (*p == L'"') quoted = !quoted;
        else if (!quoted && (*p == L' ' || *p == L'\t')) break;
    }
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}
