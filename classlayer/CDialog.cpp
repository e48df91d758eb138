/*
 * Runs dialogs from resource templates, either modeless through Create or modal through DoModal
 * with its own message loop. Both paths go through CreateFromTemplate, which hands the object
 * pointer to DialogProc; on WM_INITDIALOG that procedure subclasses the window to the object,
 * after which WindowProc, OnCommand and the virtual OnOK and OnCancel handlers see the messages.
 * The modal loop is driven by m_continueModal and m_modalResult, which EndDialog sets and DoModal
 * reads after the loop.
 */
#include "classlayer/CDialog.h"

#include "classlayer/CWinApp.h"

namespace {

// Paints and system timers arrive on their own; they do not end idle time.
bool EndsIdle(const MSG& msg) {
    return msg.message != WM_PAINT && msg.message != 0x0118;
}

// Keyboard and mouse messages only; these are the ones PreTranslateMessage hands to the dialog
// manager.
bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

HWND MainWindowOtherThan(const CWnd* self) {
    CWnd* main = AfxGetMainWnd();
    // A dialog that is itself the main window gets no owner instead of owning itself.
    return (main && main != self) ? main->m_hWnd : nullptr;
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog() {
    DestroyFromDestructor(typeid(CDialog));
}

HWND CDialog::CreateFromTemplate(HWND owner) {
    return ::CreateDialogParamW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_templateId), owner, DialogProc,
                                reinterpret_cast<LPARAM>(this));
}

// Only binds: once subclassed, every message goes through StaticWindowProc and
// this procedure answers FALSE so the dialog manager's defaults apply.
INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_INITDIALOG, and any for a window already bound, get FALSE and the dialog
    // manager's default handling.
    if (message != WM_INITDIALOG || FromHandlePermanent(hWnd)) return FALSE;
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (!dialog || !dialog->SubclassWindow(hWnd)) return FALSE;
    // The dispatched result, OnInitDialog's BOOL by way of WindowProc, becomes the dialog
    // procedure's WM_INITDIALOG reply.
    return dialog->Dispatch(WM_INITDIALOG, wParam, lParam);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    // A wrapper already holding a window is not created again.
    if (m_hWnd) return FALSE;
    m_templateId = templateId;
    m_nIDHelp = templateId;
    m_pParentWnd = parent;
    m_bModal = false;
    HWND owner = parent ? parent->m_hWnd : MainWindowOtherThan(this);
    return CreateFromTemplate(owner) != nullptr;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd) return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : MainWindowOtherThan(this);
    owner = TopLevelHandle(owner);
    bool enableOwner = false;
    // Only an owner enabled now is disabled, and enableOwner makes sure only that owner is enabled
    // again.
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        enableOwner = true;
    }
    // Set before creation: OnInitDialog may already end the dialog.
    m_bModal = true;
    m_continueModal = true;
    m_modalResult = -1;
    HWND created = CreateFromTemplate(owner);
    // The loop is skipped when OnInitDialog has already called EndDialog.
    if (created && m_continueModal) RunModalLoop();
    if (m_hWnd)
        SetWindowPos(static_cast<HWND>(nullptr), 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    // The owner is enabled again while the dialog still exists but is hidden, so activation can be
    // handed to it before the dialog is destroyed.
    if (enableOwner) ::EnableWindow(owner, TRUE);
    if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    DestroyWindow();
    m_bModal = false;
    m_continueModal = false;
    // Failed creation gives -1 even if EndDialog stored a code.
    return created ? m_modalResult : -1;
}

void CDialog::RunModalLoop() {
    // Only a dialog not yet visible when the loop starts is shown at idle time.
    bool showOnIdle = m_showOnIdle && !(GetStyle() & WS_VISIBLE);
    bool idle = true;
    MSG msg;
    while (m_continueModal && m_hWnd) {
        // The idle work (show once, delete temporary wrappers) runs when the queue is empty and
        // then not again until a message that EndsIdle arrives.
        if (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showOnIdle) {
                showOnIdle = false;
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
            }
            CWnd::DeleteTempMap();
            idle = false;
            continue;
        }
        // GetMessageW blocks until a message arrives and returns 0 for WM_QUIT, whose exit code is
        // in msg.wParam.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            // Leave the quit request for the loop that owns it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // A nonzero AfxPreTranslateMessage result consumes the message; otherwise it is translated
        // and dispatched.
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (EndsIdle(msg)) idle = true;
    }
}

void CDialog::EndDialog(int result) {
    if (m_bModal) {
        m_modalResult = result;
        m_continueModal = false;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
        return;
    }
    // A modeless dialog is only hidden, not destroyed, so m_hWnd stays valid.
    if (m_hWnd) ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::IsDialogMessage(MSG* msg) {
    return m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    // The dialog manager handles keyboard and mouse input for the dialog and
    // its controls (Tab, Enter, Escape); everything else is dispatched normally.
    if (!IsInputMessage(msg->message)) return FALSE;
    return IsDialogMessage(msg);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    // The system close command goes through OnCancel, so a modal dialog ends with IDCANCEL.
    case WM_CLOSE:
        OnCancel();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Menus and accelerators (no control) or a button click.
    bool command = lParam == 0 || HIWORD(wParam) == BN_CLICKED;
    if (!command) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}
