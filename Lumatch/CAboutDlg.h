// The About box of the system menu.
#pragma once

#include "classlayer/CDialog.h"

class CAboutDlg : public CDialogEx {
public:
    CAboutDlg();
};
