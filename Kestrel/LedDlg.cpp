#include "Kestrel/LedDlg.h"

#include "Kestrel/resource.h"

LedDlg::LedDlg(CWnd* parent) : CCDlg(IDD_LED_PAGE, parent) {}

LedDlg::~LedDlg() = default;

void LedDlg::RefreshLedPage() {}

void LedDlg::ApplyTooltipSettings() {}

void LedDlg::ResetLedDefaults(int quitting) {}
