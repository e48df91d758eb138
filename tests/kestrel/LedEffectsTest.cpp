// The pure lighting rules: the hue wheel, the rainbow steps, the temperature
// colours, and the table of modes and their buttons.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Kestrel/LedEffects.h"
#include "Kestrel/LedSettings.h"

namespace {

// One hue step: the position passed in, the expected colour, and the value WrapHueColor writes
// back through its reference.
struct HueCase {
    int position;
    unsigned long colour;
    int storedBack;
};

// Sector ends and middles; past the end wraps to 0 without carrying over.
const HueCase kHues[] = {
    {0, 0xFF0000FF, 0},       {100, 0xFF0064FF, 100},   {254, 0xFF00FEFF, 254},   {255, 0xFF00FFFF, 255},
    {300, 0xFF00FFD2, 300},   {510, 0xFF00FF00, 510},   {600, 0xFF5AFF00, 600},   {765, 0xFFFFFF00, 765},
    {800, 0xFFFFDC00, 800},   {1020, 0xFFFF0000, 1020}, {1100, 0xFFFF0050, 1100}, {1275, 0xFFFF00FF, 1275},
    {1529, 0xFF0100FF, 1529}, {1530, 0xFF0000FF, 0},    {1537, 0xFF0000FF, 0},    {-1, 0xFF0100FF, 1529},
};

TEST(RainbowColour, FollowsTheHueWheel) {
    for (const HueCase& c : kHues) {
        int hue = c.position;
        // WrapHueColor returns the colour and may rewrite hue: 1530 and 1537 become 0, and -1
        // becomes 1529 (colour 0xFF0100FF).
        EXPECT_EQ(WrapHueColor(hue), c.colour) << "position " << c.position;
        EXPECT_EQ(hue, c.storedBack) << "position " << c.position;
    }
}

TEST(RainbowSteps, EveryStepTurnsTheWheelExactly) {
    // Every table step must divide kHueWheelSteps evenly.
    for (int i = 0; i < kRainbowStepCount; ++i) EXPECT_EQ(kHueWheelSteps % RainbowSteps[i], 0) << i;
}

TEST(RainbowSteps, DefaultSpeedWalksTenAtATimeAndStartsAgain) {
    int hue = 0;
    std::vector<int> seen;
    for (int tick = 0; tick < 154; ++tick) {
        seen.push_back(hue);
        // Speed index 6 steps 10: after 152 ticks hue is 1520, and the next step reaches 1530,
        // which wraps to 0 at tick 153.
        hue += RainbowStepSize(6);
        WrapHueColor(hue);
    }
    EXPECT_EQ(seen[1], 10);
    EXPECT_EQ(seen[152], 1520);
    EXPECT_EQ(seen[153], 0);
}

TEST(RainbowSteps, AnOvershootIsNotCarriedOver) {
    // 1525 + 17 = 1542; the wrap gives 0, not the 12 that a carried overshoot would leave.
    int hue = 1525 + RainbowStepSize(8);
    ASSERT_EQ(RainbowStepSize(8), 17);
    WrapHueColor(hue);
    EXPECT_EQ(hue, 0);
}

TEST(RainbowSteps, SpeedIndexIsClampedToTheTable) {
    // Out-of-range indexes take the nearest end of the table: -4 gets the step of 0 (1), and 20
    // and 31 get 255 like 19.
    const std::pair<int, int> cases[] = {{0, 1}, {6, 10}, {13, 51}, {19, 255}, {20, 255}, {31, 255}, {-4, 1}};
    for (auto [index, step] : cases) EXPECT_EQ(RainbowStepSize(index), step) << index;
}

TEST(TemperatureColour, LevelsAreStrictlyAboveTheThresholds) {
    // With the default thresholds a level rises only strictly above each one: 50 stays 0 and 51 is
    // 1, 81 is 2, and 91 is 3.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {50, 0}, {51, 1}, {80, 1}, {81, 2}, {90, 2}, {91, 3}};
    for (auto [celsius, level] : cases) EXPECT_EQ(TemperatureLevel(celsius, kDefaultGpuTempColors), level) << celsius;
}

TEST(TemperatureColour, DefaultColoursAndGreyLevels) {
    const unsigned long colours[4] = {0xFF00FF00, 0xFFFF0000, 0xFF0040FF, 0xFF0000FF};
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(TemperatureLevelColor(kDefaultGpuTempColors, level, false), colours[level]);
        EXPECT_EQ(TemperatureLevelColor(kDefaultGpuTempColors, level, true), MonoTempLevels[level]);
    }
    // 60 °C is level 1, whose grey entry is expected to be 0x3F3F3F3F.
    EXPECT_EQ(TemperatureLevelColor(kDefaultGpuTempColors, TemperatureLevel(60, kDefaultGpuTempColors), true),
              0x3F3F3F3Ful);
}

TEST(TemperatureColour, AColourWithoutWhiteGetsItsLargestChannel) {
    GpuTempColors card = kDefaultGpuTempColors;
    // A zero top byte is filled with the largest of the three low bytes: 0x00123456 gives
    // 0x56123456, and 0 stays 0 because its largest byte is 0.
    card.colors[0] = 0x0000FF00;
    card.colors[1] = 0x00123456;
    card.colors[2] = 0x01000000;  // white set: sent as stored
    card.colors[3] = 0;
    EXPECT_EQ(TemperatureLevelColor(card, 0, false), 0xFF00FF00ul);
    EXPECT_EQ(TemperatureLevelColor(card, 1, false), 0x56123456ul);
    EXPECT_EQ(TemperatureLevelColor(card, 2, false), 0x01000000ul);
    EXPECT_EQ(TemperatureLevelColor(card, 3, false), 0ul);
}

TEST(LedModes, EveryModeButOneHasItsButton) {
    // Indexed by mode; entry 8 is 0, and the mode equal to LedModeNone must have no table entry
    // and skips the lookups.
    const UINT buttons[15] = {12448, 12449, 12450, 12451, 12452, 12453, 12454, 12455, 0,
                              12447, 12456, 12457, 12458, 12459, 12460};
    for (int mode = 0; mode <= 14; ++mode) {
        const LedModeEntry* e = FindLedMode(mode);
        if (mode == LedModeNone) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr) << mode;
        EXPECT_EQ(e->buttonId, buttons[mode]) << mode;
        // Looking up by button must return the same entry pointer as looking up by mode.
        EXPECT_EQ(FindLedModeButton(buttons[mode]), e);
    }
    EXPECT_STREQ(FindLedMode(LedModeArgbSync)->label, L"ARGB SYNC");
    EXPECT_STREQ(FindLedMode(LedModeOff)->caption, L"LED ONOFF");
    EXPECT_STREQ(FindLedMode(LedModeWingSpread)->key, L"ButtonWingSpread");
    // 12461 is one past the last button in the table above.
    EXPECT_EQ(FindLedModeButton(12461), nullptr);
}

// 8 shows GPU Temperature; a mode outside 0..14 is none of the page's.
TEST(LedModes, RefreshShowsModesOutsideThePageAsNone) {
    // Mode 8 shares mode 0's button 12448, while 15, -1 and kUnknownLedMode get kNoLedModeButton.
    const std::pair<int, UINT> cases[] = {{0, 12448}, {1, 12449}, {7, 12455}, {8, 12448}, {9, 12447},
                                          {14, 12460}, {15, kNoLedModeButton}, {-1, kNoLedModeButton},
                                          {kUnknownLedMode, kNoLedModeButton}};
    for (auto [mode, button] : cases) EXPECT_EQ(LedModeButtonFor(mode), button) << mode;
}

TEST(LedModes, StoreOrderPutsOffFirstAndGpuTemperatureAfterArgbSync) {
    // Fourteen distinct ids mean no button repeats. 12447 is mode 9's button, and slot 8 holds
    // mode 0's 12448 right after mode 7's 12455.
    std::set<UINT> seen(std::begin(kLedModeStoreOrder), std::end(kLedModeStoreOrder));
    EXPECT_EQ(seen.size(), 14u);
    EXPECT_EQ(kLedModeStoreOrder[0], 12447u);
    EXPECT_EQ(kLedModeStoreOrder[7], 12455u);
    EXPECT_EQ(kLedModeStoreOrder[8], 12448u);
}

TEST(LedStoredValues, FiftyTwoDistinctNamesSpelledAsStored) {
    LedSettings s;
    GpuTempColors t{};
    LedValueRef refs[kLedStoredValueCount];
    // Returns the number of refs it filled, and each ref must point at exactly one int, colour or
    // byte target.
    ASSERT_EQ(LedStoredValues(s, t, refs), 52);
    std::set<std::wstring> names;
    for (const LedValueRef& r : refs) {
        names.insert(r.name);
        EXPECT_EQ((r.asInt != nullptr) + (r.asColor != nullptr) + (r.asByte != nullptr), 1) << r.name;
    }
    EXPECT_EQ(names.size(), 52u);
    // These exact spellings are the stored key names, so they must stay as written.
    for (const wchar_t* n : {L"LedCtrlColorBlockingDirectiion", L"LedCtrlWaveDirectiion",
                             L"LedCtrlWingSpreadDirectiion", L"LedCtrlbrightnessPct", L"LedCtrlCycleDirection"}) {
        EXPECT_EQ(names.count(n), 1u) << n;
    }
    EXPECT_STREQ(refs[0].name, L"LedCtrlMode");
}

TEST(LedStoredValues, TextsAreMaskedAsLoaded) {
    LedSettings s;
    GpuTempColors t{};
    LedValueRef refs[kLedStoredValueCount];
    LedStoredValues(s, t, refs);
    // A missing name falls back to refs[0], so a renamed key would be checked against LedCtrlMode
    // without any failure saying so.
    auto find = [&](const wchar_t* name) -> const LedValueRef& {
        for (const LedValueRef& r : refs) {
            if (std::wstring(r.name) == name) return r;
        }
        return refs[0];
    };
    // 200 gives 72 and 45 gives 13, consistent with keeping the low 7 and 5 bits. NVColor maps 0
    // and 8 to 2 and keeps 7.
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlbrightnessPct"), L"200"), 72ul);
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlRainbowSpeed"), L"45"), 13ul);
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlNVColor"), L"0"), 2ul);
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlNVColor"), L"8"), 2ul);
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlNVColor"), L"7"), 7ul);
    EXPECT_EQ(ParseLedValue(find(L"LedCtrlColor"), L"4294967295"), 0xFFFFFFFFul);
    // A masked brightness up to 127 is capped at 100; 72 passes unchanged.
    EXPECT_EQ(ClampLedBrightness(127), 100);
    EXPECT_EQ(ClampLedBrightness(72), 72);
}

}  // namespace
