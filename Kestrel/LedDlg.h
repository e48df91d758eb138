// The lighting page: a skinned page owned by the main window, placed at the
// skin's page offset and shown by its page button. It holds the lighting
// settings of the selected card and every card's controller; the main
// window's lighting tick, profile store and apply and Restore All use it.
//
// One class, its members defined by piece:
//   LedDlg.cpp          the page: controls and their handlers
//   LedSettings.cpp     settings record, modes: load, save, apply, reset
//   LedEffects.cpp      the software effects of the lighting tick
//   LedLayout.cpp       which controls the page shows, by capability; refresh
//   LedColorEditor.cpp  the colour wheel and the colour editor
#pragma once

#include "Kestrel/CPageDlg.h"
#include "Kestrel/LedEffects.h"
#include "Kestrel/LedSettings.h"
#include "gpuaccess/LedController.h"

class LedDlg : public CPageDlg {
public:
    explicit LedDlg(CWnd* parent = nullptr);
    ~LedDlg() override;

    // ---- The page (LedDlg.cpp) ----
    BOOL OnInitDialog() override;
    void ApplyTooltipSettings();
    // Sets the toggled states of the mode buttons for a mode command, lays the
    // page out and takes "LedCtrlARGBSync" from the ARGB Sync switch.
    void SelectLedModeButton(UINT id);

    // ---- Settings and modes (LedSettings.cpp) ----
    // One card's stored values into the record and the card's temperature entry.
    void LoadLedSettings(int gpu);
    // The record into the selected card's values; the mode from the toggled mode button.
    void SaveLedSettings();
    // Stores, reloads and sends the selected card's mode.
    void ApplyLedMode();
    // Restore defaults for the selected card; with `allCards` (Restore All
    // while quitting) every card's controller also gets its default effect.
    void ResetLedDefaults(int allCards);
    // WM_COMMAND 12447..12462: the mode buttons, Auto ARGB and ARGB Sync on/off.
    void OnLedModeCommand(UINT id);
    // The temperature colours and thresholds of a card (any index: past the
    // table a spare entry with the defaults, so that nothing is overrun).
    GpuTempColors& GpuTempEntry(int gpu);

    LedSettings Led;
    // Every card index of the driver's table has an entry of its own.
    GpuTempColors GpuTempColorTable[kGpuTableSize];
    int LastLedMode = LedModeOff;
    int LedApplying = 0;
    // The mode button remembered while the ARGB input forces ARGB Sync; 0 none.
    UINT SavedModeButton = 0;

    // ---- Software effects (LedEffects.cpp) ----
    unsigned long TemperatureColor(int gpu);
    // The colour at HuePosition, after bringing it back onto the wheel.
    unsigned long RainbowColor();
    // Advances HuePosition by the page's rainbow speed; the colour there.
    unsigned long RainbowStep();
    // Every third tick: follows the selected card's ARGB input.
    void PollAutoArgb();

    int HuePosition = 0;

    // ---- Layout by capability and refresh (LedLayout.cpp) ----
    void LayoutLedPage(int modeButtonId, int unused);
    void RefreshLedPage();
    // Every card's controller, detected again (also each time the page refreshes).
    void DetectControllers();
    int StartLedSaveThread(int gpu, int word1, int word2);
    // The page's controls by id; each does nothing while the control is missing.
    bool ShowPageControl(UINT id, bool show);
    int IsButtonToggled(UINT id) const;
    void SetButtonToggled(UINT id, int toggled);
    void SetDotColor(UINT id, unsigned long colour);
    void SetTileValue(UINT id, int value);
    void SetSliderPosition(UINT id, int position);
    int SliderRangeSum(UINT id) const;  // minimum + maximum

    // ---- Colour editor (LedColorEditor.cpp) ----
    // Hides the colour wheel, its sliders and value labels.
    void HideColorEditor();

    // ---- Shared state ----
    // The controller of every card, as the lighting functions take it.
    LedControllerTable Controllers;

private:
    GpuTempColors m_spareTempEntry;  // for card indexes past the table
};
