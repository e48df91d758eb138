// The warning box: a plain top-most message dialog with one text and an OK
// button that the main window's temperature check shows and hides. OK,
// Enter, Escape and the close box only hide it.
#pragma once

#include "classlayer/CDialog.h"

class WarningMsgDlg : public CDialogEx {
public:
    explicit WarningMsgDlg(CWnd* parent = nullptr);
    ~WarningMsgDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
};
