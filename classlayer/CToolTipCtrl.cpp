/*
 * Tool-tip window for a dialog. Create makes a top-most popup owned by the parent and subclasses
 * it, and AddTool registers whole controls by their handles. Mouse messages reach the tip only
 * through RelayEvent. Every later call does nothing, or returns 0 or FALSE, while no window
 * exists.
 */
#include "classlayer/CToolTipCtrl.h"

#include <commctrl.h>

CToolTipCtrl::~CToolTipCtrl() {
    if (m_hWnd) DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    // A second Create, or one without a parent, fails and leaves any existing tip as it is.
    if (m_hWnd || !parent) return FALSE;
    m_owner = parent->m_hWnd;
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | style,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_owner, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    if (!tip) return FALSE;
    return SubclassWindow(tip);
}

BOOL CToolTipCtrl::AddTool(CWnd* control, const wchar_t* text) {
    if (!m_hWnd || !control || !control->m_hWnd) return FALSE;
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND;  // the dialog relays the mouse messages itself
    // With TTF_IDISHWND, hwnd is the owner window and uId is the control's handle.
    info.hwnd = m_owner;
    info.uId = reinterpret_cast<UINT_PTR>(control->m_hWnd);
    info.lpszText = const_cast<wchar_t*>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::Activate(BOOL activate) {
    if (m_hWnd) SendMessage(TTM_ACTIVATE, activate, 0);
}

void CToolTipCtrl::RelayEvent(MSG* msg) {
    if (m_hWnd) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

int CToolTipCtrl::GetToolCount() const {
    return m_hWnd ? static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)) : 0;
}
