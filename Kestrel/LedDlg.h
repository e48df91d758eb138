// The lighting page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. The main window calls only the
// operations below; the page's own controls and logic fill them.
#pragma once

#include "Kestrel/LedEffects.h"
#include "Kestrel/LedSettings.h"
#include "gpuaccess/LedController.h"
#include "skin/CCDlg.h"

class LedDlg : public CCDlg {
public:
    explicit LedDlg(CWnd* parent = nullptr);
    ~LedDlg() override;

    BOOL OnInitDialog() override;
    // Every card's controller, detected again (also each time the page refreshes).
    void DetectControllers();

    void ApplyTooltipSettings();

    // ---- Lighting settings and modes (LedSettings.cpp) ----
    // One card's stored values into the record and the card's temperature entry.
    void LoadLedSettings(int gpu);
    // The record into the selected card's values; the mode from the toggled mode button.
    void SaveLedSettings();
    // Stores, reloads and sends the selected card's mode.
    void ApplyLedMode();
    // Restore defaults for the selected card; with `allCards` every card's
    // controller also gets its default effect.
    void ResetLedDefaults(int allCards);
    // WM_COMMAND 12447..12462: the mode buttons, Auto ARGB and ARGB Sync on/off.
    void OnLedModeCommand(UINT id);
    // The temperature colours and thresholds of a card (any index: past the
    // table a shared scratch entry, so that nothing is overrun).
    GpuTempColors& GpuTempEntry(int gpu);

    LedSettings Led;
    GpuTempColors GpuTempColorTable[kGpuTableSize];
    int LastLedMode = LedModeOff;
    int LedApplying = 0;
    // The mode button remembered while the ARGB input forces ARGB Sync; 0 none.
    UINT SavedModeButton = 0;

    // ---- Lighting tick and software effects (LedEffects.cpp) ----
    unsigned long TemperatureColor(int gpu);
    // The colour at HuePosition, after bringing it back onto the wheel.
    unsigned long RainbowColor();
    // Advances HuePosition by the page's rainbow speed; the colour there.
    unsigned long RainbowStep();
    // Every third tick: follows the selected card's ARGB input.
    void PollAutoArgb();

    int HuePosition = 0;

    // ---- Layout by capability (LedLayout.cpp) ----
    void LayoutLedPage(UINT button, int unused);
    void RefreshLedPage();
    int StartLedSaveThread(int gpu, int word1, int word2);
    // The page's controls by id; each does nothing while the control is missing.
    bool ShowPageControl(UINT id, bool show);
    int IsButtonToggled(UINT id) const;
    void SetButtonToggled(UINT id, int toggled);
    void SetDotColor(UINT id, unsigned long colour);
    void SetTileValue(UINT id, int value);
    void SetSliderPosition(UINT id, int position);
    int SliderRangeSum(UINT id) const;  // minimum + maximum

    // While non-zero the page relays no mouse messages to its tool tips.
    int TooltipPause = 0;
    // The controller of every card, as the lighting functions take it.
    LedControllerTable Controllers;

    // ---- The page itself (LedDlg.cpp) ----
    void SelectLedModeButton(UINT id);
    void HideColorEditor();
    void SaveActiveProfile();
    HWND MainWindowHandle() const;

private:
    GpuTempColors m_spareTempEntry = kDefaultGpuTempColors;
};
