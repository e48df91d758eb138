// The lighting page's layout by capability: which mode items and which
// parameter controls the page shows for the selected card's controller and
// the selected mode button, as a plan of show/hide and toggle steps that
// LedDlg::LayoutLedPage carries out on the page's controls by their ids.
// LedDlg's layout members live in LedLayout.cpp.
#pragma once

#include <windows.h>

#include "Kestrel/LedSettings.h"
#include "gpuaccess/LedController.h"

// The page's controls that the layout and the refresh reach, by id.
enum LedPageControlId : UINT {
    // Parameter sliders.
    IdSliderLedBright = 12468,
    IdSliderBreathBright = 12469,
    IdSliderBreathSpeed = 12470,
    IdSliderCycleDirectiion = 12471,
    IdSliderCycleSpeed = 12472,
    IdSliderStrobeDirectiion = 12473,
    IdSliderStrobeSpeed = 12474,
    IdSliderColorBlockingAmount = 12475,
    IdSliderColorBlockingFlow = 12476,
    IdSliderColorBlockingDirectiion = 12477,
    IdSliderColorBlockingSpeed = 12478,
    IdSliderTwinkleSpeed = 12479,
    IdSliderWaveDirectiion = 12480,
    IdSliderWaveSpeed = 12481,
    IdSliderWingSpreadDirectiion = 12482,
    IdSliderWingSpreadSpeed = 12483,
    IdSliderGpuTemperature = 12484,
    IdSliderRainbowBright = 12485,
    IdSliderRainbowSpeed = 12486,
    // Labels.
    IdTextStaticLedOff = 12487,
    IdTextStaticGpuTemp = 12488,
    IdTextStaticStill = 12489,
    IdTextStaticRainbow = 12490,
    IdTextStaticPowerOn = 12491,
    IdTextStaticNvCtrl = 12492,
    IdTextStaticBreath = 12493,
    IdTextStaticBreathBright = 12494,
    IdTextStaticBreathSpeed = 12495,
    IdTextStaticCycle = 12496,
    IdTextStaticCycleDirection = 12497,
    IdTextStaticCycleSpeed = 12498,
    IdTextStaticStrobe = 12499,
    IdTextStaticARGB = 12500,
    IdTextStaticAutoARGB = 12501,
    IdTextStaticStrobeDirection = 12502,
    IdTextStaticStrobeSpeed = 12503,
    IdTextStaticARGBSyncOnOff = 12504,
    IdTextStaticPowerOnDefault = 12505,
    IdTextStaticColorBlockingAmount = 12506,
    IdTextStaticColorBlockingFlow = 12507,
    IdTextStaticColorBlockingDirectiion = 12508,
    IdTextStaticColorBlockingSpeed = 12509,
    IdTextStaticTwinkleSpeed = 12510,
    IdTextStaticWaveDirectiion = 12511,
    IdTextStaticWaveSpeed = 12512,
    IdTextStaticWingSpreadDirectiion = 12513,
    IdTextStaticWingSpreadSpeed = 12514,
    IdTextStaticGpuTemperature = 12515,
    IdTextStaticRainbowBright = 12516,
    IdTextStaticRainbowSpeed = 12517,
    IdTextStaticLedCtrlVersion = 12518,
    // Mode icons.
    IdIconGpuTemp = 12519,
    IdIconStill = 12520,
    IdIconRainbow = 12521,
    IdIconNvCtrl = 12522,
    IdIconBreath = 12523,
    IdIconCycle = 12524,
    IdIconStrobe = 12525,
    IdIconARGB = 12526,
    // Further buttons.
    IdButtonFWUpgrade = 12463,
    IdButtonReset = 12464,
    IdButtonSaveToFlash = 12465,
    IdButtonApplyToFlash = 12466,
    IdCheckLegacyCommit = 12467,
    // Small tiles: temperature thresholds, then the colour dots.
    IdIconTextGpuTempA = 12548,
    IdIconTextGpuTempB = 12549,
    IdIconTextGpuTempC = 12550,
    IdSoildCircleGpuTempColorA = 12551,  // .. D 12554
    IdSoildCircleStillColor = 12555,
    IdSoildCircleNvCtrlColor = 12556,
    IdSoildCircleBreathColor = 12557,
    IdSoildCircleBreathColorB = 12558,
    IdSoildCircleStrobeColor = 12559,
    IdSoildCircleGpuBlockColorA = 12560,  // .. D 12563
    IdSoildCircleTwinkleColorA = 12564,
    IdSoildCircleTwinkleColorB = 12565,
    IdSoildCircleWinSpreadColorA = 12566,
    IdSoildCircleWinSpreadColorB = 12567,
    IdSoildCircleGpuDualColorA = 12568,
    IdSoildCircleGpuDualColorB = 12569,
};

// The controller families of the mode area, first match in this order.
enum LedFamily {
    LedFamilyAutoArgb = 1,  // F1
    LedFamilyArgbGen2V7,    // F2
    LedFamilyArgbGen2,      // F3
    LedFamilyArgb,          // F4
    LedFamilyMcuMono,       // F5
    LedFamilyMcuRgb,        // F6
    LedFamilyLegacyOrZones, // F7
    LedFamilyNone,          // F8: no usable controller
};
LedFamily LedFamilyOf(const LedControllerTable& page, int gpu);
// Single-colour controllers: colours go out as grey.
bool LedControllerMono(const LedControllerTable& page, int gpu);

struct LedLayoutStep {
    UINT id;
    bool show;
};

struct LedLayoutPlan {
    static constexpr int kMaxSteps = 160;
    LedLayoutStep steps[kMaxSteps];
    int count = 0;
    bool toggleOnOff = false;     // the no-controller family: "ButtonOnOff" toggled on
    bool setModeToggles = false;  // `modeButton` on, the other mode buttons off
    UINT modeButton = 0;
    bool hideColorEditor = false; // also hides the threshold slider and its label

    void add(UINT id, bool show) {
        if (count < kMaxSteps) steps[count++] = LedLayoutStep{id, show};
    }
    // The last step for `id`: 1 shown, 0 hidden, -1 untouched.
    int visibility(UINT id) const;
};

// The layout for mode button `button` (12447..12462): the mode area by family,
// the Power on Default items, and for 12447..12460 the mode's parameter controls.
LedLayoutPlan PlanLedLayout(const LedControllerTable& page, int gpu, UINT button);
