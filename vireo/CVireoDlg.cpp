/*
 * Runs the scan's progress dialog. OnInitDialog starts a one-second timer, loads NvAPI, creates
 * the hidden result window and starts ScanWorker on its own thread. The timer mirrors the shared
 * ScanProgress value and ends the dialog at 100. STOP and close set ScanAborted and send a
 * ScanStop request while ScanRunning is set. OnDestroy must see the worker finish, pumping
 * messages while it waits, before it unloads NvAPI or destroys the result window; on a timeout the
 * result window is deliberately left alive.
 */
#include "vireo/CVireoDlg.h"

#include "classlayer/CDC.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/NvApiFrame.h"
#include "vireo/CWexlDlg.h"
#include "vireo/ScanControl.h"
#include "vireo/resource.h"

namespace {

constexpr wchar_t kScanningTitle[] = L"Vireo - Scanning...";
constexpr wchar_t kStoppingTitle[] = L"Vireo - terminate the procress, please waiting...";
constexpr UINT kProgressPeriodMs = 1000;
// Longer than the worker can still take once the scan is aborted: its wait
// after a stop, then its pause.
constexpr DWORD kWorkerEndMs = 20000;

}  // namespace

CVireoDlg::CVireoDlg(CWnd* parent) : CDialogEx(IDD_VIREO_DIALOG, parent) {
    m_hIcon = static_cast<HICON>(
        LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

CVireoDlg::~CVireoDlg() {
    // Its shut-down work needs the worker's handle and the result window.
    DestroyFromDestructor(typeid(CVireoDlg));
    // The handle is closed only after the window teardown above has used it.
    if (m_worker) CloseHandle(m_worker);
    if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CVireoDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    wchar_t about[64] = L"";
    if (LoadStringW(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, 64) > 0) {
        if (CMenu* menu = GetSystemMenu(FALSE)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(kScanningTitle);
    // Only STOP stays visible; the dialog cannot be confirmed or cancelled by button.
    for (int hidden : {IDOK, IDCANCEL}) GetDlgItem(hidden)->ShowWindow(SW_HIDE);
    HWND label = ::FindWindowExW(m_hWnd, nullptr, L"Static", nullptr);
    if (label) ::ShowWindow(label, SW_HIDE);
    GetDlgItem(IDC_STOP)->SetWindowText(L"STOP");

    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);

    ResetScanState();
    // If the timer or NvAPI fails, the dialog ends before any result window or worker exists.
    if (SetTimer(kProgressTimer, kProgressPeriodMs) == 0 || InitializeNvAPI() == 0) {
        EndDialog(IDOK);
        return FALSE;
    }
    if (!m_result) {
        auto result = std::make_unique<CWexlDlg>(this);
        // If Create fails, m_result stays null and the worker is still started.
        if (result->Create(IDD_RESULT, this)) m_result = std::move(result);
    }
    // The thread is created suspended so its priority is raised before it runs any code.
    m_worker = CreateThread(nullptr, 0, ScanWorker, this, CREATE_SUSPENDED, nullptr);
    if (m_worker) {
        SetThreadPriority(m_worker, THREAD_PRIORITY_ABOVE_NORMAL);
        ResumeThread(m_worker);
    }
    return TRUE;
}

BOOL CVireoDlg::PreTranslateMessage(MSG* msg) {
    // Neither key closes the dialog.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CVireoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(m_hIcon);
    case WM_HELP:
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_RESULT_CLOSED:
        return OnResultClosed();
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

BOOL CVireoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == IDC_STOP && HIWORD(wParam) == BN_CLICKED) {
        OnStop();
        return TRUE;
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

void CVireoDlg::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) {
        Default();
        return;
    }
    // The shared value is read once, so the comparison and SetPos use the same number.
    int progress = ScanProgress;
    if (progress < 100) {
        m_progress.SetPos(progress);
        return;
    }
    // Anything at or above 100, for example 120, is stored and shown as exactly 100.
    ScanProgress = 100;
    m_progress.SetPos(100);
    // Ending the dialog leads to OnDestroy, which deals with a worker that is still running.
    EndDialog(0);
}

void CVireoDlg::AbortScan() {
    ScanAborted = 1;
    SendScannerRequest(ScanStop);
}

void CVireoDlg::OnStop() {
    // STOP does nothing when no scan is running.
    if (!ScanRunning) return;
    AbortScan();
    SetWindowText(kStoppingTitle);
}

void CVireoDlg::OnClose() {
    if (ScanRunning) {
        // Closing during a scan only stops it; the dialog stays open with the stopping title.
        OnStop();
        return;
    }
    OnCancel();
}

void CVireoDlg::OnSysCommand(UINT id, LPARAM) {
    // The low four bits of system command ids are reserved for the system, so they are masked off
    // before the compare.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CDialog about(IDD_ABOUTBOX, this);
        about.DoModal();
        return;
    }
    Default();
}

void CVireoDlg::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    // Centres the icon, rounding up: with a client width of 33 and an icon width of 32, x is (33 −
    // 32 + 1) / 2 = 1.
    DrawIcon(dc, (client.right - cx + 1) / 2, (client.bottom - cy + 1) / 2, m_hIcon);
}

bool CVireoDlg::WaitForWorker() {
    if (!m_worker) return true;
    // The worker fills the result window through messages to this thread, so
    // the wait keeps the messages flowing.
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction gives the right elapsed time even when GetTickCount wraps.
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kWorkerEndMs) return false;
        // Waits only for the time left; a return of WAIT_OBJECT_0 + 1 means messages arrived.
        DWORD r = MsgWaitForMultipleObjects(1, &m_worker, FALSE, kWorkerEndMs - elapsed, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) return true;
        if (r != WAIT_OBJECT_0 + 1) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // WM_QUIT is posted again so the outer loop still receives it; any other waiting
                // messages are handled on the next pass.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void CVireoDlg::OnDestroy() {
    Default();
    KillTimer(kProgressTimer);
    // The dialog goes before the worker is done (a driver progress of 100 %,
    // or a close right after the scan): no result is shown any more, and the
    // result window and the driver stay until the worker has let go of them.
    bool workerEnded = true;
    // A zero timeout only tests whether the worker is still running.
    if (m_worker && WaitForSingleObject(m_worker, 0) == WAIT_TIMEOUT) {
        ScanAborted = 1;
        if (ScanRunning) SendScannerRequest(ScanStop);
        workerEnded = WaitForWorker();
    }
    if (!workerEnded) {
        (void)m_result.release();  // still in the worker's hands; the process ends soon
        return;
    }
    // NvAPI is unloaded only once the worker can no longer call it.
    UnloadNvAPI();
    if (m_result) {
        m_result->DestroyWindow();
        m_result.reset();
    }
}

LRESULT CVireoDlg::OnResultClosed() {
    ShowWindow(SW_RESTORE);
    // Forcing 100 makes the next timer tick end the progress dialog.
    ScanProgress = 100;
    return 0;
}
