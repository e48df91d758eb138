#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>

#include "Kestrel/ProfileValues.h"

namespace {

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

TEST(ProfileRules, StoredNumbersNeverOverflow) {
    const struct {
        const wchar_t* text;
        bool ok;
        int value;
    } cases[] = {
        {L"45", true, 45},          {L"-100", true, -100},        {L"0", true, 0},
        {L"", false, 0},            {L"x1", false, 0},            {L"99999999999", true, 2147483647},
        {L"-99999999999", true, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        int v = 12345;
        EXPECT_EQ(ParseProfileNumber(c.text, &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    unsigned long u = 0;
    EXPECT_TRUE(ParseProfileUnsigned(L"0600004500", &u));
    EXPECT_EQ(u, 600004500ul);
}

TEST(ProfileRules, FanPointEncoding) {
    EXPECT_EQ(EncodeFanCurvePoint(60, 45), L"0600004500");
    EXPECT_EQ(EncodeFanCurvePoint(5, 100), L"0050010000");
    EXPECT_EQ(EncodeFanCurvePoint(0, 0), L"0000000000");
}

TEST(ProfileRules, LightingCopiesLeaveOutTheRainbowSpeedAndSyncButton) {
    std::set<std::wstring> names(kProfileLedValues, kProfileLedValues + kProfileLedValueCount);
    EXPECT_EQ(names.size(), static_cast<size_t>(kProfileLedValueCount)) << "a name is listed twice";
    EXPECT_STREQ(kProfileLedValues[0], L"LedCtrlMode");
    EXPECT_EQ(names.count(L"LedCtrlRainbowSpeed"), 0u);
    EXPECT_EQ(names.count(L"LedCtrlARGBSync"), 0u);
    for (const wchar_t* spelled : {L"LedCtrlColorBlockingDirectiion", L"LedCtrlWaveDirectiion",
                                   L"LedCtrlWingSpreadDirectiion", L"LedCtrlbrightnessPct", L"LedCtrlDualAmountD"}) {
        EXPECT_EQ(names.count(spelled), 1u) << "missing " << std::string(spelled, spelled + wcslen(spelled));
    }
    EXPECT_EQ(ProfileValueName(3, L"FanCrvPt2"), L"UserMode3FanCrvPt2");
}

}  // namespace
