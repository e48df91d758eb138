// The settings page: the program's global settings (autostart, tool tips, the
// status monitor, the temperature unit, restore on quitting, the temperature
// warnings), the window and font size of the skin, and buttons for the photo
// and for what each tile shows. It keeps no copy of the settings: every show
// reads them, every command writes them at once.
#pragma once

#include <memory>

#include "Kestrel/CPageDlg.h"
#include "classlayer/CButton.h"
#include "classlayer/CGdiObject.h"
#include "skin/CButtonCtrl.h"
#include "skin/CCButton.h"
#include "skin/CControlStatic.h"
#include "skin/CSliderControl2.h"
#include "skin/CTransparentStatic2.h"

class SettingDlg : public CPageDlg {
public:
    explicit SettingDlg(CWnd* parent = nullptr);
    ~SettingDlg() override;

    BOOL OnInitDialog() override;

    // Sets the controls from the settings; on every show and after a card change.
    void RefreshSettingPage();
    // Creates the page's tips on the first call, then switches them as "ToolTips" says.
    void ApplyTooltipSettings();
    // Starts or closes the status monitor as the setting "Vellum" says.
    void SyncStatusMonitor();

    // The check box square of a skin key's "x, y" at this page's scale.
    RECT ReadSkinRect(const wchar_t* key) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnSettingCommand(UINT id);
    void OnGadgetButton(UINT id);
    void OnPhotoAdd();
    void OnPhotoReset();
    void OnApplyWindowSize();
    void OnShowWindow(WPARAM show, LPARAM status);
    void OnHScroll(WPARAM code, LPARAM slider);

    void CreateFonts();
    void CreateButtons();
    void CreateCheckBoxes();
    void CreateLabels();
    void CreatePictures();
    void CreateSizeControls();

    bool Checked(UINT id) const;
    void SetChecked(UINT id, bool checked);
    void ShowControl(UINT id, bool show);
    void ShowWarningDetails(bool show);
    void StoreInterval();
    void StoreAutorun(bool on);
    void ApplyWarningClick(UINT id);

    CFont m_smallFont;
    CFont m_bigFont;
    CWnd m_intervalEdit;
    std::unique_ptr<CButton> m_checkBoxes[11];
    std::unique_ptr<CTransparentStatic2> m_labels[18];
    CControlStatic m_pictures[3];
    CCButton m_photoAdd;
    CButtonCtrl m_photoReset;
    CCButton m_tileButtons[8];
    CSliderControl2 m_screenSize;
    CSliderControl2 m_fontSize;
    CButtonCtrl m_applySize;
};
