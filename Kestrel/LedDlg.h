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
#include "gpuaccess/LedController.h"

class LedDlg : public CPageDlg {
public:
    explicit LedDlg(CWnd* parent = nullptr);
    ~LedDlg() override;

    // ---- The page (LedDlg.cpp) ----
    BOOL OnInitDialog() override;
    void ApplyTooltipSettings();

    // ---- Settings and modes (LedSettings.cpp) ----
    void LoadLedSettings(int gpu);
    void SaveLedSettings();
    void ApplyLedMode();
    // Restore defaults; with quitting every card's controller gets its default effect.
    void ResetLedDefaults(int quitting);
    void OnLedModeCommand(UINT id);

    // ---- Software effects (LedEffects.cpp) ----
    unsigned long TemperatureColor(int gpu);
    unsigned long RainbowColor();
    unsigned long RainbowStep();
    void PollAutoArgb();

    // ---- Layout by capability and refresh (LedLayout.cpp) ----
    void LayoutLedPage(int modeButtonId, int unused);
    void RefreshLedPage();
    // Every card's controller, detected again (also each time the page refreshes).
    void DetectControllers();
    int StartLedSaveThread(int gpu, int word1, int word2);

    // ---- Colour editor (LedColorEditor.cpp) ----

    // ---- Shared state ----
    // The controller of every card, as the lighting functions take it.
    LedControllerTable Controllers;
};
