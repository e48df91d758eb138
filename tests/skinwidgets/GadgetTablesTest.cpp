// The monitoring tile's pure rules: the quantity texts, the number shown
// (Fahrenheit in integer arithmetic), the "%4d" form and the quantity menu.
#include "skin/CGadget.h"
#include "skin/SkinTile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row holds one quantity's built-in label, its unit under temperature unit 0, and its default
// icon file.
struct QuantityCase {
    int quantity;
    const wchar_t* label;
    const wchar_t* unit;
    const wchar_t* icon;
};

// The rows are in quantity order, and the size assert below fails if a quantity is added without a
// row.
const QuantityCase kQuantities[] = {
    {GpuClk, L"GPU CLK", L"MHz", L"top-zone_icon-01.png"},
    {GpuBaseClk, L"GPU BASE CLK", L"MHz", L"top-zone_icon-01.png"},
    {GpuBoostClk, L"GPU BOOST CLK", L"MHz", L"top-zone_icon-07.png"},
    {MemoryClk, L"MEMORY CLK", L"MHz", L"top-zone_icon-05.png"},
    {MemoryBaseClk, L"MEMORY BASE CLK", L"MHz", L"top-zone_icon-05.png"},
    {MemoryBoostClk, L"MEMORY BOOST CLK", L"MHz", L"top-zone_icon-05.png"},
    {GpuTemperature, L"GPU TEMPERATURE", L"'C", L"top-zone_icon-06.png"},
    {CoreVoltage, L"CORE VOLTAGE", L"mV", L"top-zone_icon-08.png"},
    {PowerUsage, L"POWER USAGE", L"%", L"top-zone_icon-04.png"},
    {GpuUsage, L"GPU USAGE", L"%", L"top-zone_icon-10.png"},
    {MemUsage, L"MEM USAGE", L"%", L"top-zone_icon-09.png"},
    {FanDuty, L"FAN DUTY", L"%", L"top-zone_icon-02.png"},
    {FanRpm, L"FAN RPM", L"RPM", L"top-zone_icon-02.png"},
    {Fan2Duty, L"FAN2 DUTY", L"%", L"top-zone_icon-02.png"},
    {Fan2Rpm, L"FAN2 RPM", L"RPM", L"top-zone_icon-02.png"},
    {TGPWatts, L"TGPWatts", L"Watt", L"top-zone_icon-04.png"},
    {AvgFPS, L"AvgFPS", L"fps", L"top-zone_icon-01.png"},
    {FPS99, L"FPS99", L"fps", L"top-zone_icon-01.png"},
};

TEST(GadgetTables, EveryQuantityHasItsLabelUnitAndIcon) {
    ASSERT_EQ(kGadgetQuantityCount, static_cast<int>(std::size(kQuantities)));
    for (const QuantityCase& c : kQuantities) {
        SCOPED_TRACE(c.quantity);
        EXPECT_STREQ(c.label, GadgetBuiltInLabel(c.quantity));
        EXPECT_STREQ(c.unit, GadgetUnit(c.quantity, 0));
        EXPECT_STREQ(c.icon, GadgetDefaultIcon(c.quantity));
        // Only the temperature follows the temperature unit.
        EXPECT_STREQ(c.quantity == GpuTemperature ? L"'F" : c.unit, GadgetUnit(c.quantity, 1));
    }
}

// Out-of-range values, including INT_MAX, fall back to GpuClk's texts rather than indexing past
// the tables; a windowless tile given 40 also ends on GpuClk.
TEST(GadgetTables, QuantitiesOutsideTheTableNeverIndexIt) {
    for (int q : {-1, 18, 40, 0x7FFFFFFF}) {
        EXPECT_FALSE(IsGadgetQuantity(q));
        EXPECT_STREQ(L"GPU CLK", GadgetBuiltInLabel(q));
        EXPECT_STREQ(L"MHz", GadgetUnit(q, 1));
    }
    CGadget tile;  // no window: the rendering fails, the quantity is still kept
    EXPECT_EQ(GpuClk, tile.SetQuantity(40));
    EXPECT_EQ(GpuClk, tile.GetQuantity());
    EXPECT_EQ(FPS99, tile.SetQuantity(FPS99));
}

// Each case gives a quantity, a raw value and a temperature unit, with the text FormatTileValue
// gives for the number shown.
struct ShownCase {
    int quantity;
    int value;
    int unit;
    const wchar_t* text;
};

TEST(GadgetTables, ShownNumberAndItsFourCharacterForm) {
    // Numbers are padded to four characters, and longer ones are kept whole; the INT_MAX case
    // expects a result above INT_MAX, so the shown number can't fit a 32-bit int.
    const ShownCase cases[] = {
        {GpuTemperature, 26, 0, L"  26"},   {GpuTemperature, 26, 1, L"  79"},
        {GpuTemperature, 100, 1, L" 212"},  {GpuTemperature, 0, 1, L"  32"},
        {GpuTemperature, -5, 1, L"  23"},   {GpuTemperature, -40, 1, L" -39"},  // -39.6 toward zero
        {GpuTemperature, 37, 1, L"  99"},   // 99.0
        {GpuClk, 12345, 1, L"12345"},       {CoreVoltage, 7, 1, L"   7"},
        {FanRpm, 26, 1, L"  26"},           // only the temperature converts
        {GpuTemperature, 0x7FFFFFFF, 1, L"3865470597"},  // no overflow on the way
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " " << c.value << " " << c.unit);
        EXPECT_STREQ(c.text, FormatTileValue(GadgetShownNumber(c.quantity, c.value, c.unit)).text);
    }
}

// With frame-rate items, the menu lists all 18 quantities in order, with ids counting up from
// kGadgetMenuFirstId; without them it stops at Fan2Rpm, index 14, whose id 12736 puts the first id
// at 12722.
TEST(GadgetTables, MenuListsFifteenOrEighteenItemsAndChecksTheCurrentOne) {
    auto all = GadgetMenuItems(GpuTemperature, true);
    ASSERT_EQ(18u, all.size());
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(kGadgetMenuFirstId + i, all[i].id);
        EXPECT_EQ(i, all[i].quantity);
        EXPECT_EQ(i == GpuTemperature, all[i].checked);
    }
    auto fewer = GadgetMenuItems(Fan2Rpm, false);
    ASSERT_EQ(15u, fewer.size());
    EXPECT_TRUE(fewer[14].checked);
    EXPECT_EQ(12736u, fewer[14].id);
    // A tile that shows AvgFPS while the frame-rate items are hidden: no check.
    for (const auto& item : GadgetMenuItems(AvgFPS, false)) EXPECT_FALSE(item.checked);
}

TEST(GadgetTables, MenuAnswerChoosesOnlyANewQuantityOfTheMenu) {
    // Answers are ids of the form 12722 + quantity, so 12728 is GpuTemperature and 12739 is FPS99;
    // ids below or past the menu, the current quantity, 0, and a frame-rate id in the short menu
    // all give -1.
    struct Case {
        UINT answer;
        int current;
        bool frameRate;
        int chosen;
    } cases[] = {
        {0, GpuClk, true, -1},            // dismissed
        {12722, GpuClk, true, -1},        // the checked item
        {12728, GpuClk, true, GpuTemperature},
        {12739, GpuClk, true, FPS99},
        {12740, GpuClk, true, -1},        // past the menu
        {12737, GpuClk, false, -1},       // TGPWatts is not in the short menu
        {12736, AvgFPS, false, Fan2Rpm},
        {12721, GpuClk, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(c.chosen, GadgetChosenQuantity(c.answer, c.current, c.frameRate));
    }
}

}  // namespace
