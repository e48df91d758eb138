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

#include <memory>

#include "Kestrel/CPageDlg.h"
#include "Kestrel/LedEffects.h"
#include "Kestrel/LedSettings.h"
#include "classlayer/CButton.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CRect.h"
#include "gpuaccess/LedController.h"
#include "skin/CButtonCtrl.h"
#include "skin/CControlStatic.h"
#include "skin/CSliderControl2.h"
#include "skin/CSmallCtrl.h"
#include "skin/CTransparentStatic2.h"

// The stored value that a parameter slider at `position` gives: the speed
// sliders run from slow to fast (maximum - position + minimum), the others
// store their position.
int LedSliderValue(UINT id, int position);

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
    // 12463: starts Lumatch for the selected card and, once it runs, closes the program.
    void OnFwUpgrade();
    // 12464: the driver's default zones of an NVIDIA reference board.
    void OnReset();
    // 12465 marks and saves the current effect to the controller's flash; 12466 saves.
    void OnSaveToFlash(UINT id);
    void OnHScroll(UINT code, UINT position, HWND slider);
    // Clicks on the page and those the small tiles pass on: the first visible
    // dot or tile under the point, then the window drag.
    void OnLButtonDown(UINT flags, CPoint point);
    void OnNvColorClick();
    void OnColorCircleClick(int id);
    void OnTempTileClick(int id);
    // TRUE when it handled the colour picker.
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);
    void OnShowWindow(BOOL shown, UINT status);
    // "Power on Default" untoggled, "APPLY" hidden.
    void ClearFlashButtons();
    void SaveActiveProfile();
    HWND MainWindow() const;

    static constexpr int kSliderCount = 25;
    static constexpr int kLabelCount = 44;
    static constexpr int kPictureCount = 9;
    static constexpr int kButtonCount = 20;
    static constexpr int kTileCount = 22;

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
    // The picker's centre and window region (its disc).
    void BuildColorWheel();
    // Opens the editor on dot `id`, or closes it for `show` 0.
    void ShowColorEditor(int show, int id);
    // The threshold slider for temperature tile `id`, or hidden for `show` 0.
    void ShowTempSlider(int show, int id);
    void PickWheelColor(POINT point);
    void OnRgbSlider(POINT marker);
    // The one path of an edited colour: the dot, its field, the controller, the profile.
    void SetEditedColor(unsigned long colour);
    // The editor's sliders and the threshold slider.
    void OnColorEditorScroll(UINT id, int position);
    void OnThresholdSlider(int position);
    void CreateSmallTiles();
    bool ReferenceBoard() const;
    // The field that dot `id` shows and edits (null for none).
    unsigned long* DotField(int id);
    unsigned long DotColour(int id);
    void SetValueText(UINT id, int value);
    int SliderPosition(UINT id) const;

    int WheelDragging = 0;
    POINT WheelMarker{0, 0};
    POINT WheelCenter{0, 0};
    int EditedCircleId = 0;
    int EditedTempTileId = 0;

    // ---- Shared state ----
    // The controller of every card, as the lighting functions take it.
    LedControllerTable Controllers;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    GpuTempColors m_spareTempEntry;  // for card indexes past the table

    // ---- The page's controls (LedDlg.cpp) ----
    void CreateLegacyCommitBox();
    void CreateSliders(int from, int to);
    void CreateLabels(int from, int to);
    void CreateButtons();
    void StartFlashSave();

    CFont m_labelFont;
    CButton CheckLegacyCommit;
    CSliderControl2 m_sliders[kSliderCount];
    CTransparentStatic2 m_labels[kLabelCount];
    CControlStatic m_picker;
    std::unique_ptr<CButtonCtrl> m_buttons[kButtonCount];
    CControlStatic m_pictures[kPictureCount];
    CSmallCtrl m_tiles[kTileCount];
    CFont m_buttonFont;
};
