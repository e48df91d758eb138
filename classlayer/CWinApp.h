// The application object. Exactly one lives at a time; its constructor
// registers it, and the layer's program entry runs it.
#pragma once

#include <windows.h>

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const wchar_t* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // FALSE ends the program (after ExitInstance) without a message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop used when InitInstance returns TRUE; ends on WM_QUIT.
    virtual int Run();
    // The standard walk: the target window and its parents up to the main
    // window, then the main window when the target belongs to another top level.
    virtual BOOL PreTranslateMessage(MSG* msg);

    // Wait cursor: Begin raises a counter, End lowers it (never below 0) and
    // puts the arrow back when it reaches 0; Restore shows the wait cursor again.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();
    int WaitCursorCount() const { return m_waitCursorCount; }

    const wchar_t* m_pszAppName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    // The command line without the program name.
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

private:
    int m_waitCursorCount = 0;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// The application's PreTranslateMessage, or the standard walk without one.
BOOL AfxPreTranslateMessage(MSG* msg);
// The code the program ends with. In a test run (the environment names
// CORVANE_LATE_DESTROY_CHECK) a program in which a dialog's shut-down work was
// skipped (CWnd::LateDestroyCount) ends with kLateDestroyExitCode instead, so
// the test that started it can tell; users never see a difference.
constexpr int kLateDestroyExitCode = 0x1D5;
int ProgramExitCode(int code);
// What follows the program name in a command line (quoted or not), without
// the blanks in between.
const wchar_t* SkipProgramName(const wchar_t* commandLine);
