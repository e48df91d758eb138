// The status page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "Kestrel/CPageDlg.h"

class StatusDlg : public CPageDlg {
public:
    explicit StatusDlg(CWnd* parent = nullptr);
    ~StatusDlg() override;

    void UpdateStatusRanges();
    void UpdateStatusTexts();
};
