// The lighting page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "gpuaccess/LedController.h"
#include "skin/CCDlg.h"

class LedDlg : public CCDlg {
public:
    explicit LedDlg(CWnd* parent = nullptr);
    ~LedDlg() override;

    BOOL OnInitDialog() override;
    // Every card's controller, detected again (also each time the page refreshes).
    void DetectControllers();

    void RefreshLedPage();
    void ApplyTooltipSettings();
    // Restore defaults; with quitting every card's controller gets its default effect.
    void ResetLedDefaults(int quitting);

    // While non-zero the page relays no mouse messages to its tool tips.
    int TooltipPause = 0;
    // The controller of every card, as the lighting functions take it.
    LedControllerTable Controllers;
};
