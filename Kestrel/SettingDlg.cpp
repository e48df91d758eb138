#include "Kestrel/SettingDlg.h"

#include "Kestrel/resource.h"

SettingDlg::SettingDlg(CWnd* parent) : CPageDlg(IDD_SETTING_PAGE, parent) {}

SettingDlg::~SettingDlg() = default;

void SettingDlg::RefreshSettingPage() {}

void SettingDlg::ApplyTooltipSettings() {}

void SettingDlg::SyncStatusMonitor() {}
