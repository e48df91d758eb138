// The overclocking page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "Kestrel/CPageDlg.h"

class OCDlg : public CPageDlg {
public:
    explicit OCDlg(CWnd* parent = nullptr);
    ~OCDlg() override;

    void RefreshOverclockPage();
    void ApplyTooltipSettings();
    // Restore defaults: the page's values back to the driver's defaults,
    void ResetOverclock();
    // then written to the selected card.
    void ApplyOverclock();

private:
    bool m_resetPending = false;
};
