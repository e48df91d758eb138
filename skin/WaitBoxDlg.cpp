/*
 * Runs a borderless, topmost progress box that fills on a timer and reports back to an owner
 * window. Commands arrive as WM_WAITBOXCOMMAND, with the command in the low word of lParam and the
 * value in the high word. ApplyWaitBoxCommand and WaitBoxTick are pure steps over WaitBoxValues,
 * and the dialog reads those values from the progress control and its fields before each step.
 * WaitBoxStart starts the timer, and each tick advances the bar until WaitBoxFinish has set it
 * full. The next tick then hides the box and posts WM_WAITBOXSTATUS to the owner.
 */
#include "skin/WaitBoxDlg.h"

#include <commctrl.h>

#include <cwchar>

#include "skin/SkinDialogs.h"

namespace {

constexpr DWORD kRemovedExStyles = WS_EX_APPWINDOW | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
constexpr DWORD kAddedExStyles = WS_EX_COMPOSITED | WS_EX_LAYERED | WS_EX_TOPMOST;

void HideItem(HWND dialog, int id) {
    if (HWND item = ::GetDlgItem(dialog, id)) ::ShowWindow(item, SW_HIDE);
}

int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

}  // namespace

// Changes the values in place and returns which control updates to make. value comes from HIWORD,
// so it lies between 0 and 65535.
WaitBoxEffects ApplyWaitBoxCommand(WaitBoxValues& v, int command, int value) {
    WaitBoxEffects effects;
    switch (command) {
    case WaitBoxFinish:
        v.position = v.maximum;
        effects.setPosition = true;
        break;
    case WaitBoxStart:
        v.position = v.minimum;
        effects.setPosition = true;
        effects.start = true;
        break;
    case WaitBoxSetPos:
        v.position = Clamp(value, v.minimum, v.maximum);
        effects.setPosition = true;
        break;
    case WaitBoxSetPeriod: v.period = value; break;
    case WaitBoxSetMin: v.minimum = value; break;
    case WaitBoxSetMax: v.maximum = value; break;
    case WaitBoxSetJumpThreshold: v.jumpThreshold = value; break;
    case WaitBoxReposition: effects.reposition = true; break;
    default: break;  // the owner (99) is the box's own business
    }
    if (v.period < kWaitBoxMinimumPeriod) v.period = kWaitBoxMinimumPeriod;
    // A minimum above the maximum is pulled just below it: SetMin 50 with a maximum of 40 gives
    // 39.
    if (v.minimum > v.maximum) v.minimum = v.maximum - 1;
    if (command == WaitBoxSetMin || command == WaitBoxSetMax) {
        // The bar keeps its range in 16 bits.
        v.minimum = static_cast<short>(v.minimum);
        v.maximum = static_cast<short>(v.maximum);
        effects.setRange = true;
    }
    // The threshold is raised to at least the range, so with a range of 0 to 100 and a threshold
    // of 20 it becomes 100.
    if (v.maximum - v.minimum > v.jumpThreshold) v.jumpThreshold = v.maximum - v.minimum;
    return effects;
}

// The next position is capped at maximum - 1, so ticking alone never fills the bar. With a range
// of 0 to 15 and position 14, next stays 14. finished is set only once the position has reached
// the maximum, as WaitBoxFinish sets it.
WaitBoxTickStep WaitBoxTick(const WaitBoxValues& v, int tickCount) {
    WaitBoxTickStep step{v.maximum, false, false};
    if (v.position < v.maximum) {
        step.next = v.position + 1;
        if (step.next > v.maximum - 1) step.next = v.maximum - 1;
    } else {
        step.finished = true;
    }
    step.fullBarFirst = tickCount >= v.jumpThreshold;
    return step;
}

// Centres with integer division; a box larger than the area gets a negative offset.
POINT WaitBoxPlacement(const RECT& area, int boxWidth, int boxHeight) {
    int width = area.right - area.left, height = area.bottom - area.top;
    return POINT{area.left + (width - boxWidth) / 2, area.top + (height - boxHeight) / 2};
}

WaitBoxDlg::WaitBoxDlg(CWnd* parent) : CDialogEx(IDD_WAIT_BOX, parent) {}

WaitBoxDlg::~WaitBoxDlg() {
    DestroyFromDestructor(typeid(WaitBoxDlg));
}

BOOL WaitBoxDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, WS_POPUP, SWP_FRAMECHANGED);
    ModifyStyleEx(kRemovedExStyles, kAddedExStyles, SWP_FRAMECHANGED);
    // A layered window without attributes is never drawn (Wine).
    ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
    HideItem(m_hWnd, -1);
    HideItem(m_hWnd, IDOK);
    HideItem(m_hWnd, IDCANCEL);
    m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, m_barRect, this, kWaitBoxProgressId);
    m_progress.SetRange(0, 15);
    m_progress.SetPos(0);
    Reposition();
    return TRUE;
}

// Swallows Enter and Escape so they cannot end the dialog through IDOK or IDCANCEL.
BOOL WaitBoxDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

WaitBoxValues WaitBoxDlg::ReadValues() const {
    WaitBoxValues v{m_period, m_jumpThreshold, 0, 0, 0};
    if (m_progress.m_hWnd) {
        m_progress.GetRange(v.minimum, v.maximum);
        v.position = m_progress.GetPos();
    }
    return v;
}

LRESULT WaitBoxDlg::OnWaitBoxCommand(WPARAM wParam, LPARAM lParam) {
    int command = LOWORD(lParam);
    int value = HIWORD(lParam);
    if (command == WaitBoxSetOwner && wParam) m_owner = reinterpret_cast<HWND>(wParam);
    WaitBoxValues v = ReadValues();
    WaitBoxEffects effects = ApplyWaitBoxCommand(v, command, value);
    m_period = v.period;
    m_jumpThreshold = v.jumpThreshold;
    if (effects.setRange) m_progress.SetRange(static_cast<short>(v.minimum), static_cast<short>(v.maximum));
    if (effects.setPosition) m_progress.SetPos(v.position);
    if (effects.start) {
        m_tickCount = 0;
        KillTimer(kWaitBoxTimerId);
        SetTimer(kWaitBoxTimerId, static_cast<UINT>(m_period));
        Reposition();
        // SW_SHOWNA is used when another unowned topmost dialog of this process exists, so the box
        // does not take activation from it.
        ShowWindow(UnownedBox() ? SW_SHOWNA : SW_SHOW);
        KeepBoxInFront();
    }
    if (effects.reposition) Reposition();
    return 0;
}

void WaitBoxDlg::OnTimer(UINT_PTR id) {
    if (id != kWaitBoxTimerId) return;
    KeepBoxInFront();
    WaitBoxValues v = ReadValues();
    WaitBoxTickStep step = WaitBoxTick(v, m_tickCount + 1);
    if (step.finished) {
        KillTimer(kWaitBoxTimerId);
        m_progress.SetPos(v.maximum);
        // Paints the full bar now, because Sleep then blocks this thread for one period.
        m_progress.UpdateWindow();
        ::Sleep(static_cast<DWORD>(m_period));  // the full bar, held one period
        ShowWindow(SW_HIDE);
        // Without an owner there is nobody to tell (a null window would post to the thread).
        if (m_owner) ::PostMessageW(m_owner, WM_WAITBOXSTATUS, kWaitBoxFinishedWParam, kWaitBoxFinishedLParam);
    }
    ++m_tickCount;
    if (step.fullBarFirst) m_progress.SetPos(v.maximum);
    m_progress.SetPos(step.next);
}

void WaitBoxDlg::OnActivate(UINT state) {
    // While shown the box keeps the focus from the program's other windows,
    // but not from a warning that no window owns: the user must answer it.
    if (LOWORD(state) == WA_INACTIVE && IsWindowVisible() && !UnownedBox()) {
        SetActiveWindow();
        SetForegroundWindow();
    }
}

// Raises the other unowned dialog, not this box, so that dialog stays above the topmost wait box.
void WaitBoxDlg::KeepBoxInFront() const {
    if (HWND box = UnownedBox()) {
        ::SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

// Returns the first top-level window, other than this box, that belongs to this process, is
// topmost, has no owner and has the system dialog class "#32770". Returns null when none exists.
HWND WaitBoxDlg::UnownedBox() const {
    struct Search {
        HWND self;
        HWND found;
    } search{m_hWnd, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t cls[16] = L"";
            ::GetClassNameW(window, cls, 16);
            bool topmost = (::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
            // Also while it is still being set up, before it shows.
            if (window == s->self || process != ::GetCurrentProcessId() || !topmost || ::GetWindow(window, GW_OWNER) ||
                wcscmp(cls, L"#32770") != 0) {
                return TRUE;
            }
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void WaitBoxDlg::OnDestroy() {
    KillTimer(kWaitBoxTimerId);
}

// With a live owner the box keeps its size, is centred on the owner's window rectangle, and is
// hidden if the owner is hidden. Otherwise it is centred on the screen at m_boxWidth x
// m_boxHeight, which puts a 300 x 80 box at (810, 500) on a 1920 x 1080 screen, and it is hidden
// until a start shows it.
void WaitBoxDlg::Reposition() {
    if (m_owner && ::IsWindow(m_owner)) {
        RECT owner{}, box{};
        ::GetWindowRect(m_owner, &owner);
        GetWindowRect(&box);
        POINT at = WaitBoxPlacement(owner, box.right - box.left, box.bottom - box.top);
        UINT hide = ::IsWindowVisible(m_owner) ? 0 : SWP_HIDEWINDOW;
        SetWindowPos(HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | hide);
        return;
    }
    RECT screen{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    POINT at = WaitBoxPlacement(screen, m_boxWidth, m_boxHeight);
    SetWindowPos(HWND_TOPMOST, at.x, at.y, m_boxWidth, m_boxHeight, SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

LRESULT WaitBoxDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The timer is handled here and is then still passed on to the default procedure.
    case WM_TIMER:
        OnTimer(wParam);
        break;
    case WM_WAITBOXCOMMAND:
        return OnWaitBoxCommand(wParam, lParam);
    // Default processing runs first, so OnActivate's re-activation comes after it.
    case WM_ACTIVATE: {
        LRESULT result = CDialogEx::WindowProc(message, wParam, lParam);
        OnActivate(static_cast<UINT>(wParam));
        return result;
    }
    case WM_HELP:
        return TRUE;
    case WM_DESTROY: {
        LRESULT result = CDialogEx::WindowProc(message, wParam, lParam);
        OnDestroy();
        return result;
    }
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}
