/*
 * Runs Vellum's hidden main window: an invisible tool window with a notification-area icon that
 * starts the device worker and drives panel reports from a one-second timer. OnInitDialog fills
 * the shared DeviceLink, calls PanelReportStart and only then starts DeviceWorker on it; each
 * timer tick calls PanelReportTick on the same link. A click on the tray icon opens a menu built
 * from the GPU count. OnDestroy kills the timer, removes the icon, waits for the worker and then
 * unloads the driver library. WindowProc routes each message it handles to its member.
 */
#include "Vellum/Cq7r_Dlg.h"

#include <commctrl.h>

#include <cwchar>

#include "Vellum/DeviceWorker.h"
#include "Vellum/PanelReport.h"
#include "Vellum/TrayIcon.h"
#include "Vellum/TrayMenu.h"
#include "Vellum/VellumValues.h"
#include "Vellum/resource.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWinApp.h"
#include "classlayer/CWinThread.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

// With NOTIFYICON_VERSION_4 the tray reports a right click on the icon as WM_CONTEXTMENU in the
// low word of lParam.
constexpr UINT kNotifyContextMenu = WM_CONTEXTMENU;  // 123
// Any system command id from 16 to 31 opens the about box.
constexpr UINT kSystemMenuFirst = 16;
constexpr UINT kSystemMenuLast = 31;

// Adapts GetFullNameNvAPI to the callback BuildTrayMenu takes for each card's name.
void CardName(int gpu, wchar_t* text) { GetFullNameNvAPI(gpu, text); }

}  // namespace

Cq7r_Dlg::Cq7r_Dlg(CWnd* parent) : CDialogEx(IDD_VELLUM_DIALOG, parent) {
    // LR_SHARED: the icon is shared by the system and is not destroyed by this window.
    m_hIcon = static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0,
                                            LR_DEFAULTSIZE | LR_SHARED));
}

Cq7r_Dlg::~Cq7r_Dlg() { DestroyFromDestructor(typeid(Cq7r_Dlg)); }

BOOL Cq7r_Dlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // A window without a system menu gets no about entry; so does one whose about string fails to
    // load.
    CMenu* system = GetSystemMenu(FALSE);
    HMENU systemMenu = system ? system->m_hMenu : nullptr;
    if (systemMenu) {
        wchar_t about[64] = L"";
        if (LoadStringW(AfxGetResourceHandle(), IDS_ABOUTBOX, about, 64) > 0) {
            AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    MakeInvisibleToolWindow();
    AddTrayIcon();

    // The worker is started only when PanelReportStart leaves the state at kWorkerNotStarted.
    m_link.window = m_hWnd;
    m_link.state = kWorkerNotStarted;
    GpuCount = InitializeNvAPI();
    PanelReportStart(m_link, CurrentLocalTime());
    if (m_link.state == kWorkerNotStarted) {
        m_link.state = kWorkerRunning;
        // Without a worker there is nothing for closing to wait for.
        if (!AfxBeginThread(DeviceWorker, &m_link, THREAD_PRIORITY_ABOVE_NORMAL)) m_link.state = kWorkerStopped;
    }
    SetTimer(kReportTimerId, kReportPeriodMs);
    return TRUE;
}

void Cq7r_Dlg::MakeInvisibleToolWindow() {
    // Drops visibility, resizing and maximizing, and adds the minimized style; the tool-window
    // style keeps the window off the taskbar.
    ModifyStyle(WS_VISIBLE | WS_THICKFRAME | WS_MAXIMIZEBOX, WS_MINIMIZE);
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    // A 50 by 60 window at -1, -1, kept hidden and not activated.
    SetWindowPos(static_cast<HWND>(nullptr), -1, -1, 50, 60, SWP_HIDEWINDOW | SWP_NOACTIVATE);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.flags = WPF_RESTORETOMAXIMIZED;
    placement.showCmd = SW_HIDE;
    SetWindowPlacement(m_hWnd, &placement);
}

void Cq7r_Dlg::AddTrayIcon() {
    m_trayIcon = NOTIFYICONDATAW{};
    m_trayIcon.cbSize = NOTIFYICONDATAW_V3_SIZE;  // the structure without the balloon icon
    m_trayIcon.hWnd = m_hWnd;
    m_trayIcon.uID = 1;
    m_trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_GUID | NIF_SHOWTIP;
    m_trayIcon.uCallbackMessage = WM_TRAYNOTIFY;
    LoadIconMetric(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), LIM_LARGE, &m_trayIcon.hIcon);
    // Copies one character less than the tip buffer holds; the zeroed structure supplies the
    // terminator.
    wcsncpy(m_trayIcon.szTip, kVellumTitle, ARRAYSIZE(m_trayIcon.szTip) - 1);
    m_trayIcon.guidItem = TrayIconGuid;
    Shell_NotifyIconW(NIM_ADD, &m_trayIcon);
    // Version 4 changes the callback: the event comes in the low word of lParam, the icon id in
    // the high word and the point in wParam, which is how OnTrayNotify decodes it.
    m_trayIcon.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &m_trayIcon);
    ModifyTrayTip();
}

void Cq7r_Dlg::OnSysCommand(UINT id, LPARAM lParam) {
    if (id >= kSystemMenuFirst && id <= kSystemMenuLast) {
        ShowAboutBox();
        return;
    }
    DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

void Cq7r_Dlg::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    // The icon is drawn only while the window is minimized, as it is made at start.
    if (IsIconic()) {
        RECT client;
        GetClientRect(&client);
        int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, m_hIcon);
    }
    EndPaint(m_hWnd, &paint);
}

HCURSOR Cq7r_Dlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void Cq7r_Dlg::OnDestroy() {
    Default();
    KillTimer(kReportTimerId);
    Shell_NotifyIconW(NIM_DELETE, &m_trayIcon);
    // The worker ends within about a second; after 90 waits closing goes on
    // regardless, as the worker never calls the driver.
    for (int waits = 0; !RequestWorkerStop(m_link) && waits < kStopWaits; ++waits) Sleep(kStopWaitMs);
    UnloadNvAPI();
}

// The window is never seen: neither the dialog's first idle nor another
// instance's restore may show it (it would come back maximized, as its
// placement says, over the whole screen).
void Cq7r_Dlg::OnWindowPosChanging(WINDOWPOS* pos) { pos->flags &= ~SWP_SHOWWINDOW; }

void Cq7r_Dlg::OnTimer(UINT_PTR id) {
    // Timers other than the report timer go to the default handling.
    if (id != kReportTimerId) {
        Default();
        return;
    }
    PanelReportTick(m_link, CurrentLocalTime());
}

LRESULT Cq7r_Dlg::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
    // Only icon 1, the one added by AddTrayIcon, is handled.
    if (HIWORD(lParam) != 1) return 0;
    UINT event = LOWORD(lParam);
    if (event == kNotifyContextMenu || event == WM_LBUTTONUP || event == WM_RBUTTONUP)
        ShowTrayMenu(static_cast<short>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)));
    return 0;
}

void Cq7r_Dlg::ShowTrayMenu(int x, int y) {
    CMenu menu;
    // The menu is built anew each time; a failed build shows nothing.
    if (!menu.Attach(BuildTrayMenu(GpuCount, CardName))) return;
    // The window is brought to the foreground first, so the menu closes when the user clicks
    // elsewhere.
    SetForegroundWindow();
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and 0 means that nothing
    // was chosen.
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_HORPOSANIMATION;
    if (GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0) flags |= TPM_RIGHTALIGN;
    UINT id = static_cast<UINT>(TrackPopupMenuEx(menu.m_hMenu, flags, x, y, m_hWnd, nullptr));
    switch (ApplyTrayMenuCommand(id, GpuCount)) {
    case TrayMenuAction::ShowAbout: ShowAboutBox(); break;
    // WM_QUIT ends the dialog's modal loop and, with it, the application.
    case TrayMenuAction::Quit: PostQuitMessage(0); break;
    case TrayMenuAction::None: break;
    }
}

void Cq7r_Dlg::ShowAboutBox() {
    CDialogEx about(IDD_ABOUTBOX, this);
    about.DoModal();
}

LRESULT Cq7r_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_TRAYNOTIFY:
        return OnTrayNotify(wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        // The flags are changed in place, so the dialog's own handling sees the show flag already
        // cleared.
        return CDialogEx::WindowProc(message, wParam, lParam);
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}
