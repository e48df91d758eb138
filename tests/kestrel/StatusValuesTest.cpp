// The status page's chart ranges, tick samples, text lines and page slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestrel/StatusValues.h"

namespace {

// A card whose every reading is known and distinct.
StatusRangeReadings Card() {
    // Every field differs from the others, so a range can only match the table if the right field
    // fed it.
    StatusRangeReadings r{};
    r.baseClock = 1500;
    r.boostClock = 1900;
    r.stateRangeMax = 2100;
    r.stateRangeMin = 300;
    r.stateOffsetMax = 250;
    r.stateOffsetMin = -200;
    r.legacyTopMax = 2000;
    r.legacyLowMin = 350;
    r.memoryLowMin = 405;
    r.memoryTopMax = 10501;
    r.temperatureMax = 96;
    r.powerMax = 117;
    return r;
}

// change edits the card before the ranges are computed; a null change keeps the card as built.
struct RangeCase {
    const char* what;
    void (*change)(StatusRangeReadings&);
    StatusChart chart;
    ChartRange expected;
};

class StatusRangeTable : public testing::TestWithParam<RangeCase> {};

TEST_P(StatusRangeTable, FollowsTheCard) {
    StatusRangeReadings r = Card();
    if (GetParam().change) GetParam().change(r);
    // Only the entry for the case's chart is checked, so each row pins one chart's bounds.
    ChartRange got = ComputeStatusRanges(r)[GetParam().chart];
    EXPECT_EQ(got.minimum, GetParam().expected.minimum);
    EXPECT_EQ(got.maximum, GetParam().expected.maximum);
}

// With base 1000, the upper bound max(2100, 2000, 2150) is cut to twice the base, 2000. Memory
// needs both a low state above 0 and a top state above 0, or it opens to 1..9999. A temperature
// maximum below 25 falls back to 127, and a power limit of 0 falls back to 100. The voltage range
// stays 450..1350 whatever the card reads.
INSTANTIATE_TEST_SUITE_P(
    Ranges, StatusRangeTable,
    testing::Values(
        // upper: max(2100, 2000, 1900 + 250) = 2150; lower: min(300, 350, 1300) then at most 139.
        RangeCase{"graphics clock", nullptr, ChartGpuClock, {139, 2150}},
        RangeCase{"graphics upper from the legacy top state",
                  [](StatusRangeReadings& r) { r.legacyTopMax = 2600; }, ChartGpuClock, {139, 2600}},
        RangeCase{"graphics upper at most twice the base",
                  [](StatusRangeReadings& r) { r.baseClock = 1000; }, ChartGpuClock, {139, 2000}},
        RangeCase{"graphics lower from base plus the offset minimum",
                  [](StatusRangeReadings& r) {
                      // Lower: min(500, 400, 200 - 100) = 100, already under the 139 cap. Upper:
                      // max(390, 0, 0 + 0) = 390, and twice the base (400) does not cut it.
                      r.stateRangeMin = 500;
                      r.legacyLowMin = 400;
                      r.baseClock = 200;
                      r.stateOffsetMin = -100;
                      r.stateRangeMax = 390;
                      r.legacyTopMax = 0;
                      r.boostClock = 0;
                      r.stateOffsetMax = 0;
                  },
                  ChartGpuClock, {100, 390}},
        // No base clock: the upper bound falls to 0, the lower one with it.
        RangeCase{"empty graphics range opens up",
                  [](StatusRangeReadings& r) {
                      r.baseClock = 0;
                      r.stateOffsetMin = 0;
                  },
                  ChartGpuClock, {1, 9999}},
        RangeCase{"graphics range of one clock opens up",
                  [](StatusRangeReadings& r) {
                      // Upper becomes max(139, 0, 0) = 139 and lower min(300, 350, 1300) capped at
                      // 139 is 139 as well. A range whose bounds meet is treated like an empty one
                      // and opens to 1..9999.
                      r.stateRangeMax = 139;
                      r.legacyTopMax = 0;
                      r.boostClock = 0;
                      r.stateOffsetMax = 0;
                  },
                  ChartGpuClock, {1, 9999}},
        RangeCase{"memory clock from the legacy states", nullptr, ChartMemoryClock, {405, 10501}},
        RangeCase{"memory without a low state", [](StatusRangeReadings& r) { r.memoryLowMin = 0; },
                  ChartMemoryClock, {1, 9999}},
        RangeCase{"memory without a top state", [](StatusRangeReadings& r) { r.memoryTopMax = -1; },
                  ChartMemoryClock, {1, 9999}},
        RangeCase{"temperature to the sensor maximum", nullptr, ChartTemperature, {1, 96}},
        RangeCase{"temperature maximum 25 holds", [](StatusRangeReadings& r) { r.temperatureMax = 25; },
                  ChartTemperature, {1, 25}},
        RangeCase{"temperature maximum below 25", [](StatusRangeReadings& r) { r.temperatureMax = 24; },
                  ChartTemperature, {1, 127}},
        RangeCase{"power to the maximum limit", nullptr, ChartPower, {1, 117}},
        RangeCase{"power without a limit", [](StatusRangeReadings& r) { r.powerMax = 0; }, ChartPower, {1, 100}},
        RangeCase{"fan duty", nullptr, ChartFanDuty, {1, 100}},
        RangeCase{"second fan duty", nullptr, ChartFan2Duty, {1, 100}},
        RangeCase{"voltage", nullptr, ChartVoltage, {450, 1350}},
        RangeCase{"GPU usage", nullptr, ChartGpuUsage, {1, 100}},
        RangeCase{"memory usage", nullptr, ChartMemoryUsage, {1, 100}}));

// top is count - 1 and low is three states below it, floored at 0; a count of 0 or less gives 0
// for both. For example, 16 states give top 15 and low 12.
TEST(StatusStates, TopAndThreeBelow) {
    const struct {
        int count, top, low;
    } cases[] = {{5, 4, 1}, {4, 3, 0}, {3, 2, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {16, 15, 12}};
    for (const auto& c : cases) {
        StatusStateIndices s = StatusStates(c.count);
        EXPECT_EQ(s.top, c.top) << c.count;
        EXPECT_EQ(s.low, c.low) << c.count;
    }
}

// Besides the live readings, this sets the base, boost and state voltage that the text lines show
// in their Base and Boost parts.
StatusReadings Tick() {
    StatusReadings r{};
    r.gpuClock = 1755;
    r.memoryClock = 10251;
    r.temperature = 61;
    r.fanDuty = 47;
    r.fanSpeed = 1480;
    r.fan2Duty = 52;
    r.fan2Speed = 1610;
    r.voltage = 875;
    r.power = 68;
    r.gpuUsage = 33;
    r.memoryUsage = 21;
    r.baseClock = 1530;
    r.boostClock = 1935;
    r.memoryBase = 10001;
    r.memoryBoost = 10501;
    r.stateVoltage = 1062;
    return r;
}

// twoFans and powerKnown go straight to StatusTickSamples. A case with queued false expects the
// chart to get nothing this tick, so its value is not compared.
struct SampleCase {
    const char* what;
    void (*change)(StatusReadings&);
    bool twoFans;
    bool powerKnown;
    StatusChart chart;
    bool queued;
    unsigned value;
};

class StatusSampleTable : public testing::TestWithParam<SampleCase> {};

TEST_P(StatusSampleTable, QueuesWhatTheChartTakes) {
    StatusReadings r = Tick();
    if (GetParam().change) GetParam().change(r);
    // The result is indexed by chart, so each row checks one chart's sample under the given cooler
    // count and power limit.
    ChartSample s = StatusTickSamples(r, GetParam().twoFans, GetParam().powerKnown)[GetParam().chart];
    EXPECT_EQ(s.queued, GetParam().queued);
    if (GetParam().queued) {
        EXPECT_EQ(s.value, GetParam().value);
    }
}

// Clocks of 0 and a voltage of 0 are skipped, while other out-of-range readings are clamped.
// Temperature is clamped to 1..127, fan duty and usages to 1..100, voltage to at most 1350 and
// power to 1..500. A failed read of -1 becomes 1. The second fan is queued only with two coolers,
// and power only when its limit is known.
INSTANTIATE_TEST_SUITE_P(
    Samples, StatusSampleTable,
    testing::Values(
        SampleCase{"clock as read", nullptr, true, true, ChartGpuClock, true, 1755},
        SampleCase{"clock of 0 not queued", [](StatusReadings& r) { r.gpuClock = 0; }, true, true, ChartGpuClock,
                   false, 0},
        SampleCase{"memory clock as read", nullptr, true, true, ChartMemoryClock, true, 10251},
        SampleCase{"memory clock of 0 not queued", [](StatusReadings& r) { r.memoryClock = 0; }, true, true,
                   ChartMemoryClock, false, 0},
        SampleCase{"temperature", nullptr, true, true, ChartTemperature, true, 61},
        SampleCase{"failed temperature as 1", [](StatusReadings& r) { r.temperature = -1; }, true, true,
                   ChartTemperature, true, 1},
        SampleCase{"temperature at most 127", [](StatusReadings& r) { r.temperature = 140; }, true, true,
                   ChartTemperature, true, 127},
        SampleCase{"fan duty at least 1", [](StatusReadings& r) { r.fanDuty = 0; }, false, true, ChartFanDuty, true,
                   1},
        SampleCase{"fan duty at most 100", [](StatusReadings& r) { r.fanDuty = 130; }, false, true, ChartFanDuty,
                   true, 100},
        SampleCase{"second fan with two coolers", nullptr, true, true, ChartFan2Duty, true, 52},
        SampleCase{"no second fan with one cooler", nullptr, false, true, ChartFan2Duty, false, 0},
        SampleCase{"voltage as read", nullptr, true, true, ChartVoltage, true, 875},
        SampleCase{"voltage above 1350 as 1350", [](StatusReadings& r) { r.voltage = 1500; }, true, true,
                   ChartVoltage, true, 1350},
        SampleCase{"no voltage", [](StatusReadings& r) { r.voltage = 0; }, true, true, ChartVoltage, false, 0},
        SampleCase{"power", nullptr, true, true, ChartPower, true, 68},
        SampleCase{"power at most 500", [](StatusReadings& r) { r.power = 800; }, true, true, ChartPower, true, 500},
        SampleCase{"power at least 1", [](StatusReadings& r) { r.power = 0; }, true, true, ChartPower, true, 1},
        SampleCase{"no power without a limit", nullptr, true, false, ChartPower, false, 0},
        SampleCase{"GPU usage", nullptr, true, true, ChartGpuUsage, true, 33},
        SampleCase{"failed GPU usage as 1", [](StatusReadings& r) { r.gpuUsage = -1; }, true, true, ChartGpuUsage,
                   true, 1},
        SampleCase{"memory usage", nullptr, true, true, ChartMemoryUsage, true, 21},
        SampleCase{"memory usage at most 100", [](StatusReadings& r) { r.memoryUsage = 101; }, true, true,
                   ChartMemoryUsage, true, 100}));

// The test's name says any usage reading counts as a change. The -1 memory usage row shows this
// includes a failed read, not only a positive value.
TEST(StatusTextsChanged, OnAChangeOrAnyUsage) {
    StatusReadings shown = Tick();
    // Both usages are zeroed in the baseline so that comparing it with an unchanged copy can
    // report no change.
    shown.gpuUsage = shown.memoryUsage = 0;
    StatusReadings now = shown;
    EXPECT_FALSE(StatusTextsChanged(now, shown));
    using Change = void (*)(StatusReadings&);
    const Change changes[] = {
        [](StatusReadings& r) { r.gpuClock += 1; },  [](StatusReadings& r) { r.memoryClock += 1; },
        [](StatusReadings& r) { r.temperature += 1; }, [](StatusReadings& r) { r.fanDuty += 1; },
        [](StatusReadings& r) { r.voltage += 1; },   [](StatusReadings& r) { r.power += 1; },
        [](StatusReadings& r) { r.gpuUsage = 1; },   [](StatusReadings& r) { r.memoryUsage = -1; },
    };
    // Each lambda changes one field; its index in the message names the failing field.
    for (size_t i = 0; i < sizeof changes / sizeof changes[0]; ++i) {
        StatusReadings changed = shown;
        changes[i](changed);
        EXPECT_TRUE(StatusTextsChanged(changed, shown)) << i;
    }
    // The fan speed and the second fan alone do not rewrite the lines.
    now.fanSpeed += 100;
    // The second fan's duty joins the fan speed as fields the check ignores.
    now.fan2Duty += 5;
    EXPECT_FALSE(StatusTextsChanged(now, shown));
}

// Fills every label from its built-in default, so lines come out as a fresh install would show
// them; tests override single entries afterwards.
StatusTextSet BuiltInTexts() {
    StatusTextSet t;
    for (int i = 0; i < kStatusTextCount; ++i) t[i] = kStatusTextKeys[i].builtIn;
    return t;
}

// The last argument 0 keeps Celsius. Voltages in millivolts print with three decimals, so 875
// becomes "0.875 V" and 1062 becomes "1.062 V".
TEST(StatusLines, LongForms) {
    StatusLines lines = FormatStatusLines(Tick(), BuiltInTexts(), 0);
    EXPECT_EQ(lines[ChartGpuClock], L"GPU Clock : 1755 MHz      Base : 1530 MHz   Boost : 1935 MHz");
    EXPECT_EQ(lines[ChartMemoryClock], L"Memory Clock : 10251 MHz      Base : 10001 MHz   Boost : 10501 MHz");
    EXPECT_EQ(lines[ChartTemperature], L"GPU Tempature : 61 'C");
    EXPECT_EQ(lines[ChartFanDuty], L"Fan Speed : 47 % / 1480 rpm");
    EXPECT_EQ(lines[ChartFan2Duty], L"Fan2 Speed : 52 % / 1610 rpm");
    EXPECT_EQ(lines[ChartVoltage], L"GPU Voltage : 0.875 V      Base : 1.062 V");
    EXPECT_EQ(lines[ChartPower], L"Power Usage : 68 %");
    EXPECT_EQ(lines[ChartGpuUsage], L"GPU Usage : 33 %");
    EXPECT_EQ(lines[ChartMemoryUsage], L"Memory Usage : 21 %");
}

// Unit 1 converts to Fahrenheit: 65 * 9 / 5 + 32 = 149. A missing base or boost, rpm or state
// voltage drops that part of the line. A second fan duty of 0 still prints as "0 %".
TEST(StatusLines, ShortFormsAndFahrenheit) {
    StatusReadings r = Tick();
    r.temperature = 65;
    r.boostClock = 0;  // either of base and boost missing: the clock alone
    r.memoryBase = -1;
    r.fanSpeed = 0;
    r.fan2Duty = 0;
    r.fan2Speed = 0;
    r.stateVoltage = 0;
    r.voltage = 1500;  // the text shows what was read, the chart holds it at 1350
    StatusTextSet texts = BuiltInTexts();
    // Entry 0 is the graphics clock label; replacing it shows that the line's prefix comes from
    // the text set.
    texts[0] = L"Core";
    StatusLines lines = FormatStatusLines(r, texts, 1);
    EXPECT_EQ(lines[ChartGpuClock], L"Core : 1755 MHz");
    EXPECT_EQ(lines[ChartMemoryClock], L"Memory Clock : 10251 MHz");
    EXPECT_EQ(lines[ChartTemperature], L"GPU Tempature : 149 'F");
    EXPECT_EQ(lines[ChartFanDuty], L"Fan Speed : 47 %");
    EXPECT_EQ(lines[ChartFan2Duty], L"Fan2 Speed : 0 %");
    EXPECT_EQ(lines[ChartVoltage], L"GPU Voltage : 1.500 V");
}

// For each position, every display index asks StatusSlotOf for its slot, where a negative slot
// means hidden. StatusChartAt then names the chart placed there. Position 4 fills only three
// slots.
TEST(StatusSlots, EachPositionShowsFourChartsTwoFurtherOn) {
    // Which chart stands in slots 0..3 at each slider position.
    const std::vector<std::vector<StatusChart>> expected = {
        {ChartGpuClock, ChartTemperature, ChartMemoryClock, ChartFanDuty},
        {ChartMemoryClock, ChartFanDuty, ChartVoltage, ChartGpuUsage},
        {ChartVoltage, ChartGpuUsage, ChartPower, ChartMemoryUsage},
        {ChartPower, ChartMemoryUsage, ChartFan2Duty},
    };
    for (int p = 1; p <= 4; ++p) {
        // Slots start as kStatusChartCount, a value no real chart has, so an empty slot can never
        // look like a match.
        std::vector<StatusChart> shown(kStatusSlotCount, kStatusChartCount);
        int visible = 0;
        for (int k = 0; k < kStatusDisplayCount; ++k) {
            int slot = StatusSlotOf(k, p);
            if (slot < 0) continue;
            ASSERT_LT(slot, kStatusSlotCount);
            shown[slot] = StatusChartAt(k);
            ++visible;
        }
        const auto& want = expected[p - 1];
        EXPECT_EQ(visible, static_cast<int>(want.size())) << p;
        for (size_t s = 0; s < want.size(); ++s) EXPECT_EQ(shown[s], want[s]) << "position " << p << " slot " << s;
    }
}

}  // namespace
