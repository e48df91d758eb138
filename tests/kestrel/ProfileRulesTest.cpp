/*
 * Checks two profile rules without a running program: which legacy clock slots a state count
 * yields, and which lighting value names a profile copies.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "Kestrel/ProfileValues.h"

namespace {

// Each row lists only its first `count` slots. Up to four states, slot i maps to state count-1-i,
// with 2D always on state 0. Five states still give four slots, shifted up to states 4 to 1, and 0
// or 1 state gives a single unsuffixed slot on state 0.
TEST(ProfileRules, LegacySlotsByStateCount) {
    const struct {
        int level;
        int count;
        LegacyClockSlot slots[4];
    } cases[] = {
        {0, 1, {{L"", 0}}},
        {1, 1, {{L"", 0}}},
        {2, 2, {{L"", 1}, {L"2D", 0}}},
        {3, 3, {{L"", 2}, {L"L3D", 1}, {L"2D", 0}}},
        {4, 4, {{L"", 3}, {L"L3D", 2}, {L"VD", 1}, {L"2D", 0}}},
        {5, 4, {{L"", 4}, {L"L3D", 3}, {L"VD", 2}, {L"2D", 1}}},
    };
    for (const auto& c : cases) {
        LegacyClockSlot slots[kLegacyClockSlots];
        ASSERT_EQ(LegacyClockSlotsFor(c.level, slots), c.count) << c.level;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_STREQ(slots[i].suffix, c.slots[i].suffix) << c.level << " slot " << i;
            EXPECT_EQ(slots[i].stateIndex, c.slots[i].stateIndex) << c.level << " slot " << i;
        }
    }
}

TEST(ProfileRules, LightingCopiesLeaveOutTheRainbowSpeedAndSyncButton) {
    // A set drops repeats, so a size below the count means a name is listed twice.
    std::set<std::wstring> names(kProfileLedValues, kProfileLedValues + kProfileLedValueCount);
    EXPECT_EQ(names.size(), static_cast<size_t>(kProfileLedValueCount)) << "a name is listed twice";
    EXPECT_STREQ(kProfileLedValues[0], L"LedCtrlMode");
    EXPECT_EQ(names.count(L"LedCtrlRainbowSpeed"), 0u);
    EXPECT_EQ(names.count(L"LedCtrlARGBSync"), 0u);
    // These spellings are matched exactly as they are stored.
    for (const wchar_t* spelled : {L"LedCtrlColorBlockingDirectiion", L"LedCtrlWaveDirectiion",
                                   L"LedCtrlWingSpreadDirectiion", L"LedCtrlbrightnessPct", L"LedCtrlDualAmountD"}) {
        EXPECT_EQ(names.count(spelled), 1u) << "missing " << std::string(spelled, spelled + wcslen(spelled));
    }
    EXPECT_EQ(ProfileValueName(3, L"FanCrvPt2"), L"UserMode3FanCrvPt2");
}

}  // namespace
