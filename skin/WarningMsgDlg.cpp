#include "skin/WarningMsgDlg.h"

#include "skin/SkinDialogs.h"

WarningMsgDlg::WarningMsgDlg(CWnd* parent) : CDialogEx(IDD_WARNING_BOX, parent) {}

WarningMsgDlg::~WarningMsgDlg() {
    DestroyFromDestructor(typeid(WarningMsgDlg));
}

BOOL WarningMsgDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL)) ::ShowWindow(cancel, SW_HIDE);
    return TRUE;
}

void WarningMsgDlg::OnOK() {
    // A modeless box only hides: the warning check shows it again.
    CDialogEx::OnOK();
}
