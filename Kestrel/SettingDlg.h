// The settings page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "Kestrel/CPageDlg.h"

class SettingDlg : public CPageDlg {
public:
    explicit SettingDlg(CWnd* parent = nullptr);
    ~SettingDlg() override;

    // Shown and refreshed by the main window; its controls come with the page.
    void RefreshSettingPage();
    void ApplyTooltipSettings();
    // Starts or closes the status monitor as the setting "Vellum" says.
    void SyncStatusMonitor();
};
