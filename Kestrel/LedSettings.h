// The lighting settings of a card ("LedCtrl..." values of its key), the
// lighting modes and their buttons, and the rules that load and store them.
// LedDlg's settings members live in LedSettings.cpp.
#pragma once

#include <windows.h>

#include "Kestrel/LedEffects.h"
#include "gpuaccess/LedController.h"

// "LedCtrlMode" values.
enum LedMode {
    LedModeGpuTemperature = 0,
    LedModeStill = 1,
    LedModeRainbow = 2,
    LedModeNvCtrl = 3,
    LedModeBreath = 4,
    LedModeCycle = 5,
    LedModeStrobe = 6,
    LedModeArgbSync = 7,
    LedModeNone = 8,  // no button; sends nothing
    LedModeOff = 9,
    LedModeColorBlocking = 10,
    LedModeTwinkle = 11,
    LedModeWave = 12,
    LedModeWingSpread = 13,
    LedModeDualColor = 14,
};

// The mode command range: the fourteen mode buttons, then Auto ARGB and the
// ARGB Sync on/off switch.
enum LedModeButtonId : UINT {
    IdButtonOnOff = 12447,
    IdButtonGpuTemp = 12448,
    IdButtonStill = 12449,
    IdButtonRainbow = 12450,
    IdButtonNvCtrl = 12451,
    IdButtonBreath = 12452,
    IdButtonCycle = 12453,
    IdButtonStrobe = 12454,
    IdButtonARGBSync = 12455,
    IdButtonColorBlocking = 12456,
    IdButtonTwinkle = 12457,
    IdButtonWave = 12458,
    IdButtonWingSpread = 12459,
    IdButtonDualColor = 12460,
    IdButtonAutoARGB = 12461,
    IdButtonSyncOnOff = 12462,
};
constexpr UINT kFirstLedModeButton = IdButtonOnOff;
constexpr UINT kLastLedModeButton = IdButtonDualColor;
constexpr UINT kLastLedModeCommand = IdButtonSyncOnOff;
constexpr int kLedModeButtonCount = 14;

struct LedModeEntry {
    int mode;
    UINT buttonId;
    const wchar_t* key;      // skin key of the button
    const wchar_t* caption;  // the button's built-in caption
    const wchar_t* label;    // the page's built-in label (empty: none)
};
// Every mode but 8, by mode number.
extern const LedModeEntry kLedModes[kLedModeButtonCount];
const LedModeEntry* FindLedMode(int mode);
const LedModeEntry* FindLedModeButton(UINT id);
bool IsLedModeButton(UINT id);  // 12447..12460

// The order in which the toggled mode buttons give the stored mode: the first
// toggled one wins.
extern const UINT kLedModeStoreOrder[kLedModeButtonCount];
// The button that shows a stored mode on refresh: 0 and 8 show GPU
// Temperature; a mode outside 0..14 is none of the page's, and no button
// (kNoLedModeButton) shows it.
constexpr UINT kNoLedModeButton = 0;
UINT LedModeButtonFor(int mode);
// What a stored "LedCtrlMode" text that holds no number stands for: a mode
// the page does not offer and the controllers are not sent.
constexpr int kUnknownLedMode = -1;

// One field per stored value, named as stored (misspellings included); the
// temperature colours and thresholds are kept per card in GpuTempColors.
struct LedSettings {
    int LedCtrlMode = LedModeOff;
    int LedCtrlAutoARGB = 0;
    unsigned long LedCtrlColor = 0;
    int LedCtrlNVLogo = 0;
    int LedCtrlbrightnessPct = 0;
    int LedCtrlRainbowBright = 100;
    int LedCtrlRainbowSpeed = 6;
    int LedCtrlNVColor = 0;
    unsigned long LedCtrlBreathColor = 0;
    unsigned long LedCtrlBreathColorB = 0;
    int LedCtrlBreathSpeed = 0;
    int LedCtrlCycleSpeed = 0;
    int LedCtrlCycleDirection = 0;
    unsigned long LedCtrlStrobeColor = 0;
    int LedCtrlStrobeSpeed = 0;
    int LedCtrlStrobeDirection = 0;
    int LedCtrlARGBSync = 0;
    unsigned long LedCtrlGpuBlockColor[4] = {};  // "LedCtrlGpuBlockColorA".."D"
    int LedCtrlColorBlockingAmount = 0;
    unsigned char LedCtrlColorBlockingAmounts[4] = {};  // "LedCtrlColorBlockingAmountA".."D"
    int LedCtrlColorBlockingFlow = 0;
    int LedCtrlColorBlockingDirectiion = 0;
    int LedCtrlColorBlockingSpeed = 0;
    unsigned long LedCtrlTwinkleColorA = 0;
    unsigned long LedCtrlTwinkleColorB = 0;
    int LedCtrlTwinkleSpeed = 0;
    int LedCtrlWaveDirectiion = 0;
    int LedCtrlWaveSpeed = 0;
    unsigned long LedCtrlWingSpreadColorA = 0;
    int LedCtrlWingSpreadDirectiion = 0;
    int LedCtrlWingSpreadSpeed = 0;
    unsigned long LedCtrlDualColor[4] = {};        // "LedCtrlDualColorA".."D"
    unsigned char LedCtrlDualAmount[4] = {};       // "LedCtrlDualAmountA".."D"
    // The second Wing Spread circle: never stored or sent.
    unsigned long WingSpreadColorB = 0;
};

// The preview colours (COLORREF) of the "By NVIDIA Control" colour index 0..7.
extern const COLORREF NvColorTable[8];

constexpr int kLedStoredValueCount = 52;
constexpr unsigned long kLedDefaultColor = 0x0000C845;

// How a stored value is written: "%d" or "%lu".
enum LedValueFormat { LedValueSigned, LedValueUnsigned };

// One stored value as the load and the store see it.
struct LedValueRef {
    const wchar_t* name;
    LedValueFormat format;
    unsigned long loadDefault;
    unsigned long mask;  // 0: none
    int* asInt;          // exactly one of the three is set
    unsigned long* asColor;
    unsigned char* asByte;
};

// The 52 stored values in their stored order ("LedCtrlMode" first), bound to
// the record and one card's temperature entry.
int LedStoredValues(LedSettings& s, GpuTempColors& temps, LedValueRef (&out)[kLedStoredValueCount]);

// A stored text as the page's load and the lighting tick read it:
// "LedCtrlMode" a signed number (kUnknownLedMode when it holds none); every
// other value an unsigned number, masked, automatic ARGB and the Cycle,
// Strobe and Color Blocking directions (mask 1) as their bit 0,
// "LedCtrlNVColor" 0 as 2; a text that holds no number takes the value's load
// default. The Wave direction, the Wing Spread direction, the Color Blocking
// flow and the ARGB Sync state keep their number: the Wave command sends it
// as it is, the others take any nonzero value as on.
unsigned long ParseLedValue(const LedValueRef& ref, const wchar_t* text);
int ParseLedMode(const wchar_t* text);
// The colour index of "By NVIDIA Control" as the page keeps it: masked, 0 as 2.
int NormalizeNvColor(unsigned long value);
// A brightness percent as the controllers take it: the load mask lets 101..127
// through, which would overflow the legacy colour scaling.
int ClampLedBrightness(int percent);

// The values that Restore gives the selected card (the rainbow's stored
// brightness and speed, the mode, auto ARGB and the ARGB Sync state are not
// touched here).
void ResetLedSettingValues(LedSettings& s, GpuTempColors& temps);

// Card `gpu`'s value `ref` into its field: ParseLedValue of the stored text,
// the load default when it is missing. The page's load and the lighting tick
// both read through it.
void LoadLedValue(int gpu, const LedValueRef& ref);

// Sends lighting mode `mode` to card `gpu` with the values of `v`, in full; the
// software effects (GPU Temperature and Rainbow) send `effectColour`, as a
// colour-only update when `colourOnly` is set. Modes 8 and above 14 send nothing.
void SendLedMode(const LedControllerTable& page, int gpu, int mode, const LedSettings& v, unsigned long effectColour,
                 int colourOnly);
