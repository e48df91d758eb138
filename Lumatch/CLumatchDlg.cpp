/*
 * Drives one firmware upgrade from a single dialog. OnInitDialog builds the controls in code,
 * connects the driver, reads each card's controller version and picks the image, enabling Start
 * only when one is offered. Start asks for confirmation, then runs UpgradeWorker on its own
 * thread, which reports back through WM_UPGRADE_STATUS. Meanwhile a 200 ms timer creeps the bar
 * forward, and closing is refused until that thread ends.
 */
#include "Lumatch/CLumatchDlg.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cwchar>

#include "Lumatch/CAboutDlg.h"
#include "Lumatch/ControllerVersion.h"
#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchValues.h"
#include "Lumatch/SystemSeams.h"
#include "Lumatch/ToolClosing.h"
#include "Lumatch/UpgradeSequence.h"
#include "Lumatch/resource.h"
#include "classlayer/CDC.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/NvApiFrame.h"

const wchar_t kLumatchTitle[] = L"Firmware Upgrade";

namespace {

// COLORREF is 0x00BBGGRR, so 0x0000FF is pure red for the bar.
constexpr COLORREF kTitleColour = 0xC503DC;
constexpr COLORREF kStatusColour = 0xFD0103;
constexpr COLORREF kBarColour = 0x0000FF;
constexpr UINT kProgressPeriodMs = 200;
constexpr DWORD kSettleAfterDoneMs = 3000;
constexpr wchar_t kCaptionInformation[] = L"Information";
constexpr wchar_t kFailureText[] = L"F/W upgrade Failed! \nPlease power cycling your system then retry again!";
constexpr wchar_t kSuccessText[] = L"F/W Upgrade Successful!";
constexpr wchar_t kStartText[] =
    L"Press \"Start\" to upgrade F/W.   (Please make sure\n there are no applications running in your device.)";

struct ControlLayout {
    UINT id;
    DWORD style;
    RECT rect;
    const wchar_t* text;
};

// Shows only major and minor: 1800 gives "1.8" and 2431 gives "2.4"; the third digit and the
// variant are dropped.
void FormatVersion(wchar_t* text, size_t count, int version) {
    swprintf(text, count, L"%01d.%01d", version / 1000, (version / 100) % 10);
}

}  // namespace

CLumatchDlg::CLumatchDlg(CWnd* parent) : CDialogEx(IDD_LUMATCH_DIALOG, parent) {
    m_hIcon = static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                              0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

// Joins the worker first; its thread object was created without auto-delete, so the unique_ptr
// frees it after the wait.
CLumatchDlg::~CLumatchDlg() {
    if (m_worker && m_worker->m_hThread) ::WaitForSingleObject(m_worker->m_hThread, INFINITE);
    // After the worker: the shut-down work unloads the driver it uses.
    DestroyFromDestructor(typeid(CLumatchDlg));
}

// The steps run in a fixed order: the controls exist before ChooseImage enables Start and writes
// the new version, and ConnectDriver sets GpuCount before RefreshDeviceVersions and ChooseImage
// read the card table.
BOOL CLumatchDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    CMenu* systemMenu = GetSystemMenu(FALSE);
    if (systemMenu) {
        wchar_t about[64] = L"";
        ::LoadStringW(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, 64);
        systemMenu->AppendMenu(MF_SEPARATOR);
        systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The template's own static text and its OK and Cancel buttons are hidden; every visible
    // control comes from CreateControls.
    for (int id : {IDC_STATIC, IDOK, IDCANCEL}) {
        HWND item = ::GetDlgItem(m_hWnd, id);
        if (item) ::ShowWindow(item, SW_HIDE);
    }
    ModifyStyle(WS_MAXIMIZEBOX, 0);
    SetWindowPos(static_cast<HWND>(nullptr), ::GetSystemMetrics(SM_CXSCREEN) / 2 - 210,
                 ::GetSystemMetrics(SM_CYSCREEN) / 2 - 160, 420, 320, SWP_NOZORDER | SWP_SHOWWINDOW);
    SetWindowText(kLumatchTitle);

    CreateFonts();
    CreateControls();
    ConnectDriver();
    CloseOtherTools(m_hWnd);
    RefreshDeviceVersions();
    ChooseImage();
    return TRUE;
}

void CLumatchDlg::CreateFonts() {
    m_titleFont.CreateFont(26, 0, 0, 0, FW_HEAVY, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    m_normalFont.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

// OnCtlColor picks fonts and colours by these ids, so they must match the constants in the header.
void CLumatchDlg::CreateControls() {
    struct StaticControl {
        CStatic* control;
        ControlLayout layout;
    };
    const DWORD visible = WS_CHILD | WS_VISIBLE;
    const StaticControl statics[] = {
        {&m_title, {12301, visible | SS_CENTER, {10, 27, 395, 53}, L"Firmware Upgrade"}},
        {&m_titleFrame, {12302, visible | SS_BLACKFRAME, {10, 5, 395, 69}, L""}},
        {&m_bodyFrame, {12303, visible | SS_BLACKFRAME, {10, 70, 395, 275}, L""}},
        {&m_currentLabel, {12304, visible | SS_RIGHT, {10, 90, 200, 106}, L"Current F/W version :"}},
        {&m_currentValue, {12305, visible | SS_LEFT, {210, 90, 390, 106}, L"No device is found"}},
        {&m_newLabel, {12306, visible | SS_RIGHT, {10, 120, 200, 136}, L"New F/W version :"}},
        {&m_newValue, {12307, visible | SS_LEFT, {210, 120, 390, 136}, L"N/A"}},
        {&m_statusText, {12308, visible | SS_LEFT, {30, 155, 390, 187}, kStartText}},
    };
    for (const StaticControl& s : statics) s.control->Create(s.layout.text, s.layout.style, s.layout.rect, this, s.layout.id);

    m_progress.Create(visible | PBS_SMOOTH, RECT{30, 200, 370, 220}, this, kIdProgress);
    // A visual style draws its own bar and ignores the colour: the bar stays
    // classic so that it is red under every theme.
    ::SetWindowTheme(m_progress.m_hWnd, L" ", L" ");
    m_progress.SetBarColor(kBarColour);
    m_progress.SetState(PBST_ERROR);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);

    // Created disabled; only ChooseImage enables it, and only for an offered image the program
    // carries.
    m_start.Create(L"Start", visible | WS_DISABLED | BS_PUSHBUTTON, RECT{155, 230, 255, 263}, this, kIdStart);
}

void CLumatchDlg::ConnectDriver() {
    ArmDebugModeWarning(0);
    GpuCount = InitializeNvAPI();
    // With no card found the force switches are cleared too, so "/F1" or "/F2" alone cannot offer
    // an image when there is nothing to flash.
    if (GpuCount < 1) {
        GpuCount = 0;
        ForceUpgrade = 0;
        ForcedImage = 0;
    }
}

void CLumatchDlg::ChooseImage() {
    LoadFirmwareImages();
    FirmwareChoice choice = SelectFirmwareImage(DeviceVersionOf(SelectedGpu), ForceUpgrade, ForcedImage);
    CurrentImage = FirmwareImageNumber(choice.image);
    // An image the program does not carry is never offered.
    if (choice.startEnabled && CurrentImage.data) m_start.EnableWindow(TRUE);
    wchar_t text[16];
    FormatVersion(text, 16, CurrentImage.version);
    m_newValue.SetWindowText(text);
}

int CLumatchDlg::RefreshDeviceVersions() {
    for (int i = 0; i < GpuCount && i < kGpuTableSize; ++i) DeviceVersionTable[i] = ReadControllerVersion(i);
    int v = DeviceVersionOf(SelectedGpu);
    // A legacy code (0 to 2) or -1 is not shown: the label keeps its earlier text, at first "No
    // device is found", and the call returns 0.
    if (v < 1000 || v > 9999) return 0;
    wchar_t text[16];
    FormatVersion(text, 16, v);
    m_currentValue.SetWindowText(text);
    return 1;
}

BOOL CLumatchDlg::PreTranslateMessage(MSG* msg) {
    // Enter and Escape are swallowed before the dialog sees them, so the keyboard cannot close the
    // window or press a default button.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CLumatchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        // Only the About entry is taken here; every other system command, closing included, goes
        // to the base class.
        if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        }
        break;
    case WM_PAINT:
        if (IsIconic()) {
            OnPaint();
            return 0;
        }
        break;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_HELP:
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_UPGRADE_STATUS:
        return OnUpgradeStatus(wParam, lParam);
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

BOOL CLumatchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kIdStart && HIWORD(wParam) == BN_CLICKED) {
        OnStart();
        return TRUE;
    }
    return CDialogEx::OnCommand(wParam, lParam);
}

void CLumatchDlg::OnOK() {
    if (!WorkerRunning()) CDialogEx::OnOK();
}

void CLumatchDlg::OnCancel() {
    if (WorkerRunning()) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    CDialogEx::OnCancel();
}

// A zero-timeout wait only tests the handle: WAIT_TIMEOUT means the thread is still alive, and no
// thread object counts as not running.
bool CLumatchDlg::WorkerRunning() const {
    return m_worker && ::WaitForSingleObject(m_worker->m_hThread, 0) == WAIT_TIMEOUT;
}

void CLumatchDlg::OnSysCommand(UINT, LPARAM) {
    CAboutDlg about;
    about.DoModal();
}

void CLumatchDlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
}

HCURSOR CLumatchDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CLumatchDlg::OnCtlColor(HDC dc, HWND control) {
    // Default() gives the brush the standard handling would return; only the font and the text
    // colour are changed on top of it.
    auto brush = reinterpret_cast<HBRUSH>(Default());
    switch (::GetDlgCtrlID(control)) {
    case kIdTitle:
        ::SelectObject(dc, m_titleFont);
        ::SetTextColor(dc, kTitleColour);
        break;
    case kIdStatusText:
        ::SelectObject(dc, m_normalFont);
        ::SetTextColor(dc, kStatusColour);
        break;
    // 12304 and 12306 are the two version labels, which have no named ids.
    case 12304:
    case kIdCurrentVersion:
    case 12306:
    case kIdNewVersion:
    case kIdStart:
        ::SelectObject(dc, m_normalFont);
        break;
    default:
        break;
    }
    return brush;
}

void CLumatchDlg::OnStart() {
    int v = DeviceVersionOf(SelectedGpu);
    int image = CurrentImage.version;
    wchar_t question[128];
    // v / 100 - (v / 1000) * 10 is the minor digit, so 1731 shows "1.7". A code of -1 under a
    // forced upgrade shows "0.0", since integer division truncates toward zero.
    swprintf(question, 128, L"Are you sure want to upgrade F/W from %01d.%01d to %01d.%01d?\n", v / 1000,
             v / 100 - (v / 1000) * 10, image / 1000, image / 100 - (image / 1000) * 10);
    if (LumatchMessageBox(m_hWnd, question, kCaptionInformation, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    m_start.EnableWindow(FALSE);
    SetTimer(kProgressTimer, kProgressPeriodMs);
    // Sent synchronously, so m_busyCount is already 1 before the worker can send its own busy 0.
    SendMessage(WM_UPGRADE_STATUS, 0, UpgradeStatus(kUpgradeBusy, 1));
    UpgradeParameters = UpgradeJob{m_hWnd, SelectedGpu};
    // Created suspended so that auto-delete is off before the thread can end; m_worker then owns
    // the object, and its handle stays valid for WorkerRunning and the destructor.
    m_worker.reset(AfxBeginThread(UpgradeWorker, &UpgradeParameters, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!m_worker) return;
    m_worker->m_bAutoDelete = FALSE;
    m_worker->ResumeThread();
}

// lParam carries a kind in its high word and a value in its low word; the return value is the busy
// count, which a SendMessage caller receives.
LRESULT CLumatchDlg::OnUpgradeStatus(WPARAM, LPARAM lParam) {
    const WORD kind = HIWORD(lParam);
    const WORD value = LOWORD(lParam);
    switch (kind) {
    case kUpgradeBusy:
        // Busy 1 and 0 nest as a counter that never drops below 0. A 1 always leaves it at 1 or
        // more, so only a busy 0 that leaves it at 0 fills the bar and shows success.
        if (value == 1) ++m_busyCount;
        else if (value == 0 && m_busyCount > 0) --m_busyCount;
        if (m_busyCount == 0 && (value == 0 || value == 1)) {
            m_progress.SetPos(100);
            LumatchMessageBox(m_hWnd, kSuccessText, kCaptionInformation, MB_ICONINFORMATION);
        }
        break;
    case kUpgradeProgress:
        m_progress.SetPos(value);
        break;
    case kUpgradeStage: {
        const wchar_t* text = UpgradeStageText(value);
        if (text) m_statusText.SetWindowText(text);
        // Stage values within the failure range also show the failure box, after the status text
        // has been set.
        if (value >= kFirstFailureStage && value <= kLastFailureStage)
            LumatchMessageBox(m_hWnd, kFailureText, kCaptionInformation, MB_ICONERROR);
        break;
    }
    default:
        break;
    }
    return m_busyCount;
}

// Moves the bar one step per 200 ms tick. When the next step would reach 100 it is held at 99
// instead. Only after the upgrade itself sets 100 does the next tick compute 101 and finish.
void CLumatchDlg::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) return;
    int low = 0, high = 0;
    m_progress.GetRange(low, high);
    int p = std::max(m_progress.GetPos() + 1, low);
    if (p > high) {
        KillTimer(kProgressTimer);
        m_start.SetWindowText(L"Done");
        // Sleeps on the dialog's own thread, so the window does not respond for these 3 s;
        // afterwards the controller's version is read and shown again.
        LumatchSleep(kSettleAfterDoneMs);
        RefreshDeviceVersions();
        m_progress.SetPos(high);
    } else if (p == high) {
        m_progress.SetPos(high - 1);
    } else {
        m_progress.SetPos(p);
    }
}

void CLumatchDlg::OnDestroy() {
    // Default() first completes the normal teardown; only then is NvAPI unloaded.
    Default();
    UnloadNvAPI();
}
