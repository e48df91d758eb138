#include "Kestrel/LedDlg.h"

#include "Kestrel/resource.h"

LedDlg::LedDlg(CWnd* parent) : CPageDlg(IDD_LED_PAGE, parent) {}

LedDlg::~LedDlg() = default;

BOOL LedDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    DetectControllers();
    return TRUE;
}

void LedDlg::ApplyTooltipSettings() {}

// Filled with the page's controls.
void LedDlg::SelectLedModeButton(UINT) {}
