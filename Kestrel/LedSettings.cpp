/*
 * Holds the lighting modes and the list of stored lighting values, and moves those values between
 * the per-card settings store, LedDlg's Led fields and temperature table, and the controller.
 * LedStoredValues builds one LedValueRef per stored name, each pointing at its field together with
 * a load default and a mask. LoadLedSettings reads the refs through ParseLedValue and Store,
 * SaveLedSettings writes them back, and refs[0] is always the mode. ApplyLedMode saves, reloads,
 * and then sends the mode through SendLedMode; ResetLedDefaults and OnLedModeCommand change the
 * page's toggles and then call it.
 */
#include "Kestrel/LedSettings.h"

#include <cwchar>

#include "Kestrel/CKsDlg.h"
#include "Kestrel/LedDlg.h"
#include "Kestrel/LedLayout.h"
#include "Kestrel/StoredValues.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"

// One entry per mode, pairing the mode number with its page button and name strings. FindLedMode
// and FindLedModeButton search it linearly.
const LedModeEntry kLedModes[kLedModeButtonCount] = {
    {LedModeGpuTemperature, IdButtonGpuTemp, L"ButtonGpuTemp", L"GPU Temperature", L"GPU Temperature"},
    {LedModeStill, IdButtonStill, L"ButtonStill", L"Still", L"Still"},
    {LedModeRainbow, IdButtonRainbow, L"ButtonRainbow", L"Rainbow", L"Rainbow"},
    {LedModeNvCtrl, IdButtonNvCtrl, L"ButtonNvCtrl", L"NvCtrl", L"By NVIDIA Control"},
    {LedModeBreath, IdButtonBreath, L"ButtonBreath", L"Breath", L"Breath"},
    {LedModeCycle, IdButtonCycle, L"ButtonCycle", L"Cycle", L"Cycle"},
    {LedModeStrobe, IdButtonStrobe, L"ButtonStrobe", L"Strobe", L"Strobe"},
    {LedModeArgbSync, IdButtonARGBSync, L"ButtonARGBSync", L"ARGB Sync", L"ARGB SYNC"},
    {LedModeOff, IdButtonOnOff, L"ButtonOnOff", L"LED ONOFF", L"Off"},
    {LedModeColorBlocking, IdButtonColorBlocking, L"ButtonColorBlocking", L"Color Blocking", L""},
    {LedModeTwinkle, IdButtonTwinkle, L"ButtonTwinkle", L"Twinkle", L""},
    {LedModeWave, IdButtonWave, L"ButtonWave", L"Wave", L""},
    {LedModeWingSpread, IdButtonWingSpread, L"ButtonWingSpread", L"WingSpread", L""},
    {LedModeDualColor, IdButtonDualColor, L"ButtonDualColor", L"Dual Color", L""},
};

// Indexed by the normalized LedCtrlNVColor, which NormalizeNvColor keeps within 1..7.
const COLORREF NvColorTable[8] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The order in which SaveLedSettings looks for a toggled mode button. The first toggled one is
// saved, so if several are on, Off wins over Still, and so on down the list.
const UINT kLedModeStoreOrder[kLedModeButtonCount] = {
    IdButtonOnOff,  IdButtonStill,         IdButtonRainbow, IdButtonNvCtrl, IdButtonBreath,
    IdButtonCycle,  IdButtonStrobe,        IdButtonARGBSync, IdButtonGpuTemp, IdButtonColorBlocking,
    IdButtonTwinkle, IdButtonWave,         IdButtonWingSpread, IdButtonDualColor,
};

// Returns null for any mode not in kLedModes; LedModeButtonFor deals with LedModeNone before
// calling this.
const LedModeEntry* FindLedMode(int mode) {
    for (const LedModeEntry& e : kLedModes) {
        if (e.mode == mode) return &e;
    }
    return nullptr;
}

// Returns null for an id not in the table. Every id in kLedModeStoreOrder is in kLedModes, which
// SaveLedSettings relies on when it dereferences the result.
const LedModeEntry* FindLedModeButton(UINT id) {
    for (const LedModeEntry& e : kLedModes) {
        if (e.buttonId == id) return &e;
    }
    return nullptr;
}

// The range is inclusive at both ends.
bool IsLedModeButton(UINT id) { return id >= kFirstLedModeButton && id <= kLastLedModeButton; }

// A missing mode opens on GPU Temperature, while an unlisted mode gets kNoLedModeButton, which
// PlanLedLayout lays out as no mode.
UINT LedModeButtonFor(int mode) {
    if (mode == LedModeNone) return IdButtonGpuTemp;
    const LedModeEntry* e = FindLedMode(mode);
    return e ? e->buttonId : kNoLedModeButton;
}

namespace {

// Fills out[0], out[1] and so on in call order, setting exactly one target pointer per ref, and n
// ends as the number of refs filled.
struct Builder {
    LedValueRef* out;
    int n = 0;
    // The target is an int; mask 0 means no masking in ParseLedValue.
    void add(const wchar_t* name, LedValueFormat f, unsigned long def, unsigned long mask, int* v) {
        out[n++] = LedValueRef{name, f, def, mask, v, nullptr, nullptr};
    }
    // The target is an unsigned long read and written unsigned with no mask; it is also used for
    // the temperature thresholds.
    void color(const wchar_t* name, unsigned long def, unsigned long* v) {
        out[n++] = LedValueRef{name, LedValueUnsigned, def, 0, nullptr, v, nullptr};
    }
    // The target is an unsigned char, and Store truncates the parsed value to 8 bits.
    void byte(const wchar_t* name, unsigned long def, unsigned char* v) {
        out[n++] = LedValueRef{name, LedValueUnsigned, def, 0, nullptr, nullptr, v};
    }
    // An int read unsigned, with no mask.
    void uint(const wchar_t* name, unsigned long def, int* v) { add(name, LedValueUnsigned, def, 0, v); }
    // A switch or a direction that the tick has always masked with 1 while
    // the page took any nonzero value: its bit 0, for both.
    void flag(const wchar_t* name, unsigned long def, int* v) { add(name, LedValueUnsigned, def, 1, v); }
};

}  // namespace

int LedStoredValues(LedSettings& s, GpuTempColors& t, LedValueRef (&out)[kLedStoredValueCount]) {
    Builder b{out};
    // Must stay first: LoadLedSettings and SaveLedSettings treat refs[0] as the mode. A missing
    // value loads as LedModeOff.
    b.add(L"LedCtrlMode", LedValueSigned, LedModeOff, 0, &s.LedCtrlMode);
    b.flag(L"LedCtrlAutoARGB", 1, &s.LedCtrlAutoARGB);
    b.color(L"LedCtrlColor", kLedDefaultColor, &s.LedCtrlColor);
    b.uint(L"LedCtrlNVLogo", 100, &s.LedCtrlNVLogo);
    // The mask keeps the low 7 bits, so a stored 200 loads as 200 & 0x7F = 72. SendLedMode then
    // clamps this to 0..100.
    b.add(L"LedCtrlbrightnessPct", LedValueSigned, 100, 0x7F, &s.LedCtrlbrightnessPct);
    b.add(L"LedCtrlRainbowBright", LedValueSigned, 100, 0x7F, &s.LedCtrlRainbowBright);
    // Masked to 0..31.
    b.add(L"LedCtrlRainbowSpeed", LedValueSigned, 6, 0x1F, &s.LedCtrlRainbowSpeed);
    // Masked to 0..7 and then normalized. For example, a stored 8 gives 0, which becomes 2.
    b.add(L"LedCtrlNVColor", LedValueUnsigned, 2, 7, &s.LedCtrlNVColor);
    b.color(L"LedCtrlBreathColor", kLedDefaultColor, &s.LedCtrlBreathColor);
    b.color(L"LedCtrlBreathColorB", 0, &s.LedCtrlBreathColorB);
    b.uint(L"LedCtrlBreathSpeed", 255, &s.LedCtrlBreathSpeed);
    b.uint(L"LedCtrlCycleSpeed", 4, &s.LedCtrlCycleSpeed);
    b.flag(L"LedCtrlCycleDirection", 0, &s.LedCtrlCycleDirection);
    b.color(L"LedCtrlStrobeColor", kLedDefaultColor, &s.LedCtrlStrobeColor);
    b.uint(L"LedCtrlStrobeSpeed", 4, &s.LedCtrlStrobeSpeed);
    b.flag(L"LedCtrlStrobeDirection", 0, &s.LedCtrlStrobeDirection);
    b.uint(L"LedCtrlARGBSync", 0, &s.LedCtrlARGBSync);
    static const wchar_t* const tempColors[4] = {L"LedCtrlGpuTempColorA", L"LedCtrlGpuTempColorB",
                                                 L"LedCtrlGpuTempColorC", L"LedCtrlGpuTempColorD"};
    // The temperature colours and thresholds go into the card's GpuTempColors entry t, not into s.
    for (int i = 0; i < 4; ++i) b.color(tempColors[i], kDefaultGpuTempColors.colors[i], &t.colors[i]);
    static const wchar_t* const thresholds[3] = {L"LedCtrlGpuTemperatureA", L"LedCtrlGpuTemperatureB",
                                                 L"LedCtrlGpuTemperatureC"};
    for (int i = 0; i < 3; ++i) b.color(thresholds[i], kDefaultGpuTempColors.thresholds[i], &t.thresholds[i]);
    static const wchar_t* const blockColors[4] = {L"LedCtrlGpuBlockColorA", L"LedCtrlGpuBlockColorB",
                                                  L"LedCtrlGpuBlockColorC", L"LedCtrlGpuBlockColorD"};
    static const unsigned long blockDefaults[4] = {0x0000C8F8, 0x00C60000, 0x0000C8F8, 0x00C60000};
    for (int i = 0; i < 4; ++i) b.color(blockColors[i], blockDefaults[i], &s.LedCtrlGpuBlockColor[i]);
    b.uint(L"LedCtrlColorBlockingAmount", 5, &s.LedCtrlColorBlockingAmount);
    static const wchar_t* const blockAmounts[4] = {L"LedCtrlColorBlockingAmountA", L"LedCtrlColorBlockingAmountB",
                                                   L"LedCtrlColorBlockingAmountC", L"LedCtrlColorBlockingAmountD"};
    for (int i = 0; i < 4; ++i) b.byte(blockAmounts[i], 5, &s.LedCtrlColorBlockingAmounts[i]);
    b.uint(L"LedCtrlColorBlockingFlow", 1, &s.LedCtrlColorBlockingFlow);
    b.flag(L"LedCtrlColorBlockingDirectiion", 0, &s.LedCtrlColorBlockingDirectiion);
    b.uint(L"LedCtrlColorBlockingSpeed", 24, &s.LedCtrlColorBlockingSpeed);
    b.color(L"LedCtrlTwinkleColorA", 0x00F0F0F0, &s.LedCtrlTwinkleColorA);
    b.color(L"LedCtrlTwinkleColorB", 0, &s.LedCtrlTwinkleColorB);
    b.uint(L"LedCtrlTwinkleSpeed", 99, &s.LedCtrlTwinkleSpeed);
    // Unlike the cycle, strobe and color-blocking directions, this direction is read with uint, so
    // it is not masked to bit 0.
    b.uint(L"LedCtrlWaveDirectiion", 0, &s.LedCtrlWaveDirectiion);
    b.uint(L"LedCtrlWaveSpeed", 4, &s.LedCtrlWaveSpeed);
    b.color(L"LedCtrlWingSpreadColorA", 0x00F0F0F0, &s.LedCtrlWingSpreadColorA);
    b.uint(L"LedCtrlWingSpreadDirectiion", 0, &s.LedCtrlWingSpreadDirectiion);
    b.uint(L"LedCtrlWingSpreadSpeed", 4, &s.LedCtrlWingSpreadSpeed);
    static const wchar_t* const dualColors[4] = {L"LedCtrlDualColorA", L"LedCtrlDualColorB", L"LedCtrlDualColorC",
                                                 L"LedCtrlDualColorD"};
    static const unsigned long dualDefaults[4] = {0x004500C8, 0x00C80045, 0x004500C8, 0};
    for (int i = 0; i < 4; ++i) b.color(dualColors[i], dualDefaults[i], &s.LedCtrlDualColor[i]);
    static const wchar_t* const dualAmounts[4] = {L"LedCtrlDualAmountA", L"LedCtrlDualAmountB", L"LedCtrlDualAmountC",
                                                  L"LedCtrlDualAmountD"};
    static const unsigned long dualAmountDefaults[4] = {4, 12, 4, 0};
    for (int i = 0; i < 4; ++i) b.byte(dualAmounts[i], dualAmountDefaults[i], &s.LedCtrlDualAmount[i]);
    // The number of refs filled, which is 52 with the calls above.
    return b.n;
}

// Keeps the low 3 bits and replaces 0 with 2, so the result is always 1..7. For example, 9 gives
// 1, and 8 gives 0, which becomes 2.
int NormalizeNvColor(unsigned long value) {
    int index = static_cast<int>(value & 7);
    return index == 0 ? 2 : index;
}

// Unreadable text gives kUnknownLedMode rather than the ref's load default.
int ParseLedMode(const wchar_t* text) {
    long mode = 0;
    return ReadStoredSigned(text, &mode) ? static_cast<int>(mode) : kUnknownLedMode;
}

// The mode is recognized by its name, and mask-1 refs are parsed as flags. Every other ref is
// parsed as unsigned, masked, and for LedCtrlNVColor normalized. Any failed read returns the ref's
// load default, except the mode, which goes through ParseLedMode.
unsigned long ParseLedValue(const LedValueRef& ref, const wchar_t* text) {
    if (wcscmp(ref.name, L"LedCtrlMode") == 0) {
        return static_cast<unsigned long>(ParseLedMode(text));
    }
    if (ref.mask == 1) {
        int on = 0;
        if (!ReadStoredFlag(text, &on)) return ref.loadDefault;
        return static_cast<unsigned long>(on);
    }
    unsigned long v = 0;
    if (!ReadStoredUnsigned(text, &v)) return ref.loadDefault;
    if (ref.mask) v &= ref.mask;
    if (ref.asInt && wcscmp(ref.name, L"LedCtrlNVColor") == 0) return static_cast<unsigned long>(NormalizeNvColor(v));
    return v;
}

// For example, -5 gives 0 and 130 gives 100.
int ClampLedBrightness(int percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

// Leaves LedCtrlMode, the ARGB switches and the rainbow values to the caller; ResetLedDefaults
// picks the mode through the page's toggles and sets the rainbow sliders itself.
void ResetLedSettingValues(LedSettings& s, GpuTempColors& temps) {
    temps = kDefaultGpuTempColors;
    const unsigned long blockColors[4] = {0x0000C8F8, 0x00C60000, 0x0000C8F8, 0x00C60000};
    const unsigned long dualColors[4] = {0x004500C8, 0x00C80045, 0x004500C8, 0};
    const unsigned char dualAmounts[4] = {4, 12, 4, 0};
    for (int i = 0; i < 4; ++i) {
        s.LedCtrlGpuBlockColor[i] = blockColors[i];
        s.LedCtrlColorBlockingAmounts[i] = 5;
        s.LedCtrlDualColor[i] = dualColors[i];
        s.LedCtrlDualAmount[i] = dualAmounts[i];
    }
    s.LedCtrlColor = s.LedCtrlBreathColor = s.LedCtrlStrobeColor = kLedDefaultColor;
    s.LedCtrlBreathColorB = 0;
    s.LedCtrlTwinkleColorA = s.LedCtrlWingSpreadColorA = 0x00F0F0F0;
    s.LedCtrlTwinkleColorB = 0;
    s.WingSpreadColorB = 0;
    // Zero is not a colour index of its own: NormalizeNvColor turns it into 2 the next time it is
    // loaded or refreshed.
    s.LedCtrlNVColor = 0;
    s.LedCtrlNVLogo = 100;
    s.LedCtrlbrightnessPct = 100;
    s.LedCtrlBreathSpeed = 2800;
    s.LedCtrlCycleDirection = 0;
    s.LedCtrlCycleSpeed = 4;
    s.LedCtrlStrobeDirection = 0;
    s.LedCtrlStrobeSpeed = 4;
    s.LedCtrlColorBlockingAmount = 4;
    s.LedCtrlColorBlockingFlow = 0;
    s.LedCtrlColorBlockingDirectiion = 0;
    s.LedCtrlColorBlockingSpeed = 11;
    s.LedCtrlTwinkleSpeed = 135;
    s.LedCtrlWaveDirectiion = 0;
    s.LedCtrlWaveSpeed = 11;
    s.LedCtrlWingSpreadDirectiion = 0;
    s.LedCtrlWingSpreadSpeed = 11;
}

// ---- The lighting page's settings and modes ---------------------------------

namespace {

// Writes to whichever target is set, checked in the order int, colour, byte; narrower targets
// truncate the value.
void Store(const LedValueRef& ref, unsigned long value) {
    if (ref.asInt) *ref.asInt = static_cast<int>(value);
    else if (ref.asColor) *ref.asColor = value;
    else *ref.asByte = static_cast<unsigned char>(value);
}

// Signed int refs, such as the mode and the masked percentages, are written as signed. Everything
// else is written unsigned from its target.
void Write(int gpu, const LedValueRef& ref) {
    if (ref.asInt && ref.format == LedValueSigned) {
        WriteGpuRegInt(gpu, MakerKeyName, ProductKeyName, ref.name, *ref.asInt);
        return;
    }
    unsigned long v = ref.asInt ? static_cast<unsigned long>(*ref.asInt) : ref.asColor ? *ref.asColor : *ref.asByte;
    WriteGpuRegUInt(gpu, MakerKeyName, ProductKeyName, ref.name, v);
}

}  // namespace

void LoadLedValue(int gpu, const LedValueRef& ref) {
    StoredText text;
    // A value that cannot be read from the store takes the load default; text that is there but
    // does not parse is handled inside ParseLedValue.
    Store(ref, ReadCardText(gpu, ref.name, text) ? ParseLedValue(ref, text) : ref.loadDefault);
}

// effectColour and colourOnly are only used by GPU Temperature and Rainbow, whose colour the
// caller works out each time. Every other mode sends only values from v.
void SendLedMode(const LedControllerTable& page, int gpu, int mode, const LedSettings& v, unsigned long effectColour,
                 int colourOnly) {
    switch (mode) {
    case LedModeGpuTemperature: LedSetStaticColor(page, gpu, effectColour, 0, 100, colourOnly); break;
    case LedModeStill:
        LedSetStaticColor(page, gpu, v.LedCtrlColor, 0, ClampLedBrightness(v.LedCtrlbrightnessPct), 0);
        break;
    case LedModeRainbow:
        LedSetStaticColor(page, gpu, effectColour, 0, ClampLedBrightness(v.LedCtrlRainbowBright), colourOnly);
        break;
    case LedModeNvCtrl: LegacyLedSetNvColor(page, gpu, v.LedCtrlNVColor); break;
    case LedModeBreath:
        // Stops the running effect first, then sends the breath settings both to the illumination
        // zones and to the controller's breath block, with the speed given for both of the speed
        // arguments.
        LedStopEffect(page, gpu);
        SetIllumZoneBreathing(gpu, v.LedCtrlBreathColor, v.LedCtrlBreathColorB, v.LedCtrlBreathSpeed,
                              v.LedCtrlBreathSpeed);
        LedWriteBreathBlock(page, gpu, v.LedCtrlBreathColor, v.LedCtrlBreathColorB, v.LedCtrlBreathSpeed,
                            v.LedCtrlBreathSpeed);
        break;
    case LedModeCycle: LedSendCycle(page, gpu, v.LedCtrlCycleDirection, v.LedCtrlCycleSpeed, 30); break;
    case LedModeStrobe:
        LedSendStrobe(page, gpu, v.LedCtrlStrobeDirection, v.LedCtrlStrobeSpeed, v.LedCtrlStrobeColor, 100, 5);
        break;
    case LedModeArgbSync: LedSendArgbSync(page, gpu); break;
    // Off is sent as a static colour of 0.
    case LedModeOff: LedSetStaticColor(page, gpu, 0, 0, 100, 0); break;
    case LedModeColorBlocking:
        LedSendColorBlocking(page, gpu, v.LedCtrlColorBlockingAmounts, v.LedCtrlColorBlockingFlow,
                             v.LedCtrlColorBlockingDirectiion, v.LedCtrlColorBlockingSpeed, v.LedCtrlGpuBlockColor);
        break;
    case LedModeTwinkle:
        LedSendTwinkle(page, gpu, v.LedCtrlTwinkleSpeed, v.LedCtrlTwinkleColorA, v.LedCtrlTwinkleColorB);
        break;
    case LedModeWave: LedSendWave(page, gpu, v.LedCtrlWaveDirectiion, v.LedCtrlWaveSpeed, 0xAA); break;
    case LedModeWingSpread:
        LedSendWingSpread(page, gpu, v.LedCtrlWingSpreadDirectiion, v.LedCtrlWingSpreadSpeed,
                          v.LedCtrlWingSpreadColorA, 100, 5);
        break;
    case LedModeDualColor: LedSendDualColor(page, gpu, v.LedCtrlDualAmount, v.LedCtrlDualColor); break;
    default: break;  // 8 and unknown modes send nothing
    }
}

// An out-of-range gpu gets m_spareTempEntry, reset to defaults on each call. Callers always get a
// valid reference, but changes made through it are not kept.
GpuTempColors& LedDlg::GpuTempEntry(int gpu) {
    if (gpu < 0 || gpu >= kGpuTableSize) {
        m_spareTempEntry = kDefaultGpuTempColors;
        return m_spareTempEntry;
    }
    return GpuTempColorTable[gpu];
}

// The refs point into Led and into the card's temperature entry, so each load writes those fields
// directly. The NV logo value is copied into Controllers after all refs are loaded.
void LedDlg::LoadLedSettings(int gpu) {
    LedValueRef refs[kLedStoredValueCount];
    LedStoredValues(Led, GpuTempEntry(gpu), refs);
    const int code = gpu >= 0 && gpu < kGpuTableSize ? Controllers.cards[gpu].code : kNoLedController;
    for (int i = 0; i < kLedStoredValueCount; ++i) {
        const LedValueRef& ref = refs[i];
        // A card without a usable controller always loads as Off.
        if (i == 0 && !LedControllerCodeValid(code)) {
            Store(ref, LedModeOff);
            continue;
        }
        LoadLedValue(gpu, ref);
    }
    Controllers.nvLogo = Led.LedCtrlNVLogo;
}

// The mode is written only if some mode button is toggled; otherwise the stored mode is left as it
// was, and every other value is written anyway.
void LedDlg::SaveLedSettings() {
    LedValueRef refs[kLedStoredValueCount];
    LedStoredValues(Led, GpuTempEntry(SelectedGpu), refs);
    for (UINT id : kLedModeStoreOrder) {
        if (!IsButtonToggled(id)) continue;
        Led.LedCtrlMode = FindLedModeButton(id)->mode;
        Write(SelectedGpu, refs[0]);
        break;
    }
    for (int i = 1; i < kLedStoredValueCount; ++i) Write(SelectedGpu, refs[i]);
}

void LedDlg::ApplyLedMode() {
    LedApplying = 1;
    // Saving and then reloading makes Led match what a later load would give when the store hands
    // back what was written. For example, LedCtrlNVColor 0 is saved as 0 and reloaded as 2.
    SaveLedSettings();
    LoadLedSettings(SelectedGpu);
    const int g = SelectedGpu;
    const int m = Led.LedCtrlMode;
    // LastLedMode remembers the last mode sent, so the stop and the 100 ms wait happen only when
    // switching into Color Blocking or Dual Color, not on repeated applies.
    if (m != LastLedMode) {
        LastLedMode = m;
        // The colour-table effects start only from a stopped controller.
        if (m == LedModeColorBlocking || m == LedModeDualColor) {
            LedStopEffect(Controllers, g);
            Sleep(100);
        }
    }
    unsigned long effectColour = 0;
    if (m == LedModeGpuTemperature) effectColour = TemperatureColor(g);
    // Each time Rainbow is applied, the hue restarts at 0 before the first colour is taken.
    if (m == LedModeRainbow) {
        HuePosition = 0;
        effectColour = RainbowColor();
    }
    SendLedMode(Controllers, g, m, Led, effectColour, 0);
    // The legacy commit is made only for Still, NvCtrl and Off, and only while the commit check is
    // set.
    if ((m == LedModeStill || m == LedModeNvCtrl || m == LedModeOff) &&
        IsButtonToggled(IdCheckLegacyCommit)) {
        LegacyLedCommit(Controllers, g);
    }
    LedApplying = 0;
}

void LedDlg::ResetLedDefaults(int allCards) {
    const int g = SelectedGpu;
    ResetLedSettingValues(Led, GpuTempEntry(g));
    SetSliderPosition(IdSliderLedBright, 127);
    SetSliderPosition(IdSliderRainbowBright, 100);
    SetSliderPosition(IdSliderRainbowSpeed, 6);
    // The default mode is Cycle for a card with the ARGB capability and GPU Temperature otherwise.
    const UINT b = LedControllerHas(Controllers, g, LedCapArgb) ? IdButtonCycle : IdButtonGpuTemp;
    // Auto ARGB is switched off, both in Led and on the page, only when it is on, the controller's
    // ARGB status reads 3, and a mode button other than ARGB Sync is saved.
    if (Led.LedCtrlAutoARGB && LedReadArgbStatus(Controllers, g) == 3 && IsLedModeButton(SavedModeButton) &&
        SavedModeButton != IdButtonARGBSync) {
        Led.LedCtrlAutoARGB = 0;
        SetButtonToggled(IdButtonAutoARGB, 0);
    }
    // As with a mode the user picks: the restored one is what the page keeps.
    if (IsLedModeButton(SavedModeButton)) SavedModeButton = b;
    for (UINT id = IdButtonGpuTemp; id <= kLastLedModeButton; ++id) SetButtonToggled(id, id == b);
    LayoutLedPage(static_cast<int>(b), 0);
    // The Sync value is taken from the page so that ApplyLedMode's save writes what the page
    // shows.
    Led.LedCtrlARGBSync = IsButtonToggled(IdButtonSyncOnOff);
    ApplyLedMode();
    if (!allCards) return;
    // With allCards, every detected card within the table gets a default effect chosen by its
    // capability, without any change to its stored settings.
    for (int j = 0; j < GpuCount && j < kGpuTableSize; ++j) {
        if (LedControllerHas(Controllers, j, LedCapArgb)) {
            LedSendCycle(Controllers, j, 0, 4, 30);  // the controller's factory effect
        } else if (LedControllerHas(Controllers, j, LedCapNvReference)) {
            SetIllumZoneColors(j, 0, nullptr, 0, 1, 100);  // the driver's default zones
        } else {
            LedSetStaticColor(Controllers, j, TemperatureColor(j), 0, 100, 0);
        }
    }
}

void LedDlg::OnLedModeCommand(UINT id) {
    // The Save to Flash toggle is cleared and Apply to Flash is hidden before the new mode is
    // selected.
    SetButtonToggled(IdButtonSaveToFlash, 0);
    ShowPageControl(IdButtonApplyToFlash, false);
    SelectLedModeButton(id);
    // Only cards with the Auto ARGB capability are sent the page's Auto ARGB value, and this
    // happens before the mode is applied.
    if (LedControllerHas(Controllers, SelectedGpu, LedCapAutoArgb)) {
        LedSetAutoArgb(Controllers, SelectedGpu, Led.LedCtrlAutoARGB);
    }
    ApplyLedMode();
    // The active profile keeps the new lighting.
    if (Host) Host->SaveProfile(Host->ActiveProfileNumber());
}
