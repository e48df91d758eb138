// The fan page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "skin/CCDlg.h"

class FanDlg : public CCDlg {
public:
    explicit FanDlg(CWnd* parent = nullptr);
    ~FanDlg() override;

    void RefreshFanPage();
    // Restore defaults: the mode buttons (12421 Auto of the first fan, 12424 of the second),
    void SelectFanMode(int id);
    // the stored curves from the driver's defaults (0: both fans),
    void StoreDefaultFanCurve(int fan);
    // and the chosen modes applied to the selected card.
    void ApplyFanSettings();

private:
    bool m_autoPending[2] = {false, false};
    bool m_defaultCurvePending = false;
};
