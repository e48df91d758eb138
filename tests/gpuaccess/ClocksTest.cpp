// Clocks and performance states over the simulated driver: every reader over
// one rich card, the setters' exact records and their read-back, the
// over-voltage rounding, version ladders, debug mode and driver counts that
// exceed what a record holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimCardState.h"
#include "SimDriver.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using testsupport::SimDriver;

// Ids under which the simulated driver logs each call; versionsOf and expectOnlyWords look calls
// up by them.
constexpr uint32_t kAllClocksId = 0xDCB616C3;
constexpr uint32_t kLegacyGetId = 0x1EA54A3B;
constexpr uint32_t kLegacySetId = 0x07BCF4AC;
constexpr uint32_t kPs20GetId = 0x6FF81213;
constexpr uint32_t kPs20SetId = 0x0F4DAE6B;
constexpr uint32_t kInfoId = 0xBA94C56E;
constexpr uint32_t kStepsId = 0x28766157;

// The default card and a few values that make every reading tell its field.
constexpr const char* kRichCard =
    "card pstate=8 ps20_clock_offset[0][0]=-200000 ps20_clock_offset[0][1]=750000 "
    "ps20_volt_offset[0][0]=-25000 ov_uv[0]=50000 legacy_current[1][0]=1410000";

// start configures the card, initializes, and clears the log, so each test sees only its own
// calls.
class ClocksTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    // Returns the version word of every logged call with this id, in call order.
    std::vector<uint32_t> versionsOf(uint32_t id) {
        std::vector<uint32_t> seen;
        for (const auto& call : sim.calls(id)) seen.push_back(call.version);
        return seen;
    }
    // The record the driver last received for `id`, all zero outside `set`.
    void expectOnlyWords(uint32_t id, uint32_t size, const std::vector<std::pair<uint32_t, uint32_t>>& set) {
        // The size must match exactly. Every byte outside the listed 4-byte words must be zero, so
        // a stray write anywhere in the record fails at its byte. An ASSERT here returns only from
        // this helper.
        std::vector<uint8_t> record = sim.lastRecord(id);
        ASSERT_EQ(record.size(), size);
        std::vector<uint8_t> expected(size, 0);
        for (const auto& word : set) memcpy(expected.data() + word.first, &word.second, 4);
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(record[i], expected[i]) << "byte " << i;
    }
    SimDriver sim;
};

// Each case carries its own call, so one table can mix readers with different arguments.
struct ReadCase {
    const char* label;
    std::function<int()> read;
    int expected;
};

class ReaderTable : public ClocksTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReaderTable, ReadsTheRichCard) {
    start(kRichCard);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Readers return MHz and mV from the card's kHz and µV, so -200000 kHz reads as -200. For
// Pstates20 clocks, what 0 is the offset, 2 and 3 the offset range, and 8 and 9 the clock range. A
// single-value memory clock answers both 8 and 9 with 10501. Any other `what`, an absent state, or
// an absent domain gives 0.
INSTANTIATE_TEST_SUITE_P(
    Readings, ReaderTable,
    testing::Values(
        ReadCase{"AllGraphicsCurrent", [] { return GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent); }, 2505},
        ReadCase{"AllGraphicsBase", [] { return GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBase); }, 2310},
        ReadCase{"AllGraphicsBoost", [] { return GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBoost); }, 2610},
        ReadCase{"AllMemoryCurrent", [] { return GetAllClockFrequenciesNvAPI(0, kClockMemory, kClockCurrent); }, 10501},
        ReadCase{"AllVideoBoost", [] { return GetAllClockFrequenciesNvAPI(0, 8, kClockBoost); }, 2100},
        ReadCase{"AllAbsentDomain", [] { return GetAllClockFrequenciesNvAPI(0, 1, kClockCurrent); }, 0},
        ReadCase{"AllDomainOutsideRecord", [] { return GetAllClockFrequenciesNvAPI(0, 32, kClockCurrent); }, 0},
        ReadCase{"AllNegativeDomain", [] { return GetAllClockFrequenciesNvAPI(0, -1, kClockCurrent); }, 0},
        ReadCase{"LegacyCurrent", [] { return GetClockNvAPI(0, kClockGraphics, 2, 0); }, 2505},
        ReadCase{"LegacyDefault", [] { return GetClockNvAPI(0, kClockGraphics, 2, 1); }, 2310},
        ReadCase{"LegacyMinimum", [] { return GetClockNvAPI(0, kClockGraphics, 2, 2); }, 210},
        ReadCase{"LegacyMaximum", [] { return GetClockNvAPI(0, kClockGraphics, 2, 3); }, 3105},
        ReadCase{"LegacyOtherWhatIsCurrent", [] { return GetClockNvAPI(0, kClockGraphics, 1, 7); }, 1410},
        ReadCase{"LegacyMemorySecondState", [] { return GetClockNvAPI(0, kClockMemory, 1, 0); }, 5001},
        ReadCase{"LegacyIndexEqualsCount", [] { return GetClockNvAPI(0, kClockGraphics, 3, 0); }, 0},
        ReadCase{"LegacyNegativeIndex", [] { return GetClockNvAPI(0, kClockGraphics, -1, 0); }, 0},
        ReadCase{"LegacyAbsentDomain", [] { return GetClockNvAPI(0, 7, 0, 0); }, 0},
        ReadCase{"CurrentPstate", [] { return GetCurrentPstateNvAPI(0); }, 8},
        ReadCase{"Ps20NegativeOffset", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 0); }, -200},
        ReadCase{"Ps20OffsetMinimum", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 2); }, -1000},
        ReadCase{"Ps20OffsetMaximum", [] { return GetPstates20NvAPI(0, kClockMemory, 0, 3); }, 3000},
        ReadCase{"Ps20RangeMinimum", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 8); }, 210},
        ReadCase{"Ps20RangeMaximum", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 9); }, 2610},
        ReadCase{"Ps20SingleAsMinimum", [] { return GetPstates20NvAPI(0, kClockMemory, 0, 8); }, 10501},
        ReadCase{"Ps20SingleAsMaximum", [] { return GetPstates20NvAPI(0, kClockMemory, 0, 9); }, 10501},
        ReadCase{"Ps20MemoryOffset", [] { return GetPstates20NvAPI(0, kClockMemory, 0, 0); }, 750},
        ReadCase{"Ps20IdleRangeMaximum", [] { return GetPstates20NvAPI(0, kClockGraphics, 8, 9); }, 900},
        ReadCase{"Ps20AbsentState", [] { return GetPstates20NvAPI(0, kClockGraphics, 5, 8); }, 0},
        ReadCase{"Ps20UnknownWhat", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 1); }, 0},
        ReadCase{"Ps20VoltageOffset", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 0); }, -25},
        ReadCase{"Ps20Voltage", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 1); }, 1050},
        ReadCase{"Ps20VoltageOffsetMinimum", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 2); }, -100},
        ReadCase{"Ps20VoltageOffsetMaximum", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 3); }, 100},
        ReadCase{"Ps20IdleVoltage", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 8, 1); }, 700},
        ReadCase{"Ps20VoltageAbsentDomain", [] { return GetPstates20VoltageNvAPI(0, 1, 0, 1); }, 0},
        ReadCase{"OverVoltageCurrent", [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 0); }, 50},
        ReadCase{"OverVoltageMinimum", [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 2); }, 0},
        ReadCase{"OverVoltageMaximum", [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 3); }, 100},
        ReadCase{"OverVoltageWhatOne", [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 1); }, 0},
        ReadCase{"OverVoltageAbsentDomain", [] { return GetPstates20VoltageMaxNvAPI(0, 2, 0); }, 0},
        ReadCase{"InfoClockP0", [] { return GetPstatesClockNvAPI(0, 0, kClockGraphics); }, 2505},
        ReadCase{"InfoClockP5Memory", [] { return GetPstatesClockNvAPI(0, 5, kClockMemory); }, 5001},
        ReadCase{"InfoClockAbsentState", [] { return GetPstatesClockNvAPI(0, 3, kClockGraphics); }, 0},
        ReadCase{"InfoLevels", [] { return GetPstatesLevelNvAPI(0); }, 3},
        ReadCase{"InfoVoltageP5", [] { return GetPstatesVoltageNvAPI(0, 5, kVoltageCore); }, 875},
        ReadCase{"InfoVoltageP8", [] { return GetPstatesVoltageNvAPI(0, 8, kVoltageCore); }, 700},
        ReadCase{"InfoVoltageAbsentDomain", [] { return GetPstatesVoltageNvAPI(0, 5, 1); }, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

struct VariantCase {
    const char* label;
    const char* scenario;
    std::function<int()> read;
    int expected;
};

class VariantTable : public ClocksTest, public testing::WithParamInterface<VariantCase> {};

TEST_P(VariantTable, ReadsTheVariedCard) {
    start(GetParam().scenario);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Each case changes one field of the default card to reach a branch the rich card cannot.
INSTANTIATE_TEST_SUITE_P(
    Cards, VariantTable,
    testing::Values(
        VariantCase{"Ps20FlagClearGivesNoClock", "card ps20_flags=0",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 8); }, 0},
        VariantCase{"Ps20FlagClearKeepsVoltage", "card ps20_flags=0",
                    [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 1); }, 1050},
        VariantCase{"Ps20UnknownKind", "card ps20_clock_kind[0][0]=2",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 8); }, 0},
        // Two states numbered 0: the clock readers take the last, the voltage readers the first.
        VariantCase{"Ps20LastClockMatchWins", "card ps20_number[1]=0",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 9); }, 900},
        VariantCase{"Ps20FirstVoltageStateWins", "card ps20_number[1]=0",
                    [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 1); }, 1050},
        VariantCase{"NoStates", "card ps20_states=0", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 8); }, 0},
        VariantCase{"OverVoltageSectionEmpty", "card ov_count=0 ov_uv[0]=50000",
                    [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 0); }, 0},
        VariantCase{"InfoVoltageSearchesClockCount", "card info_clocks=1 info_voltages=2 info_volt_domain[0][1]=1 "
                                                     "info_volt_mv[0][1]=900",
                    [] { return GetPstatesVoltageNvAPI(0, 0, 1); }, 0},
        VariantCase{"InfoVoltageSecondEntry", "card info_voltages=2 info_volt_domain[0][1]=1 info_volt_mv[0][1]=900",
                    [] { return GetPstatesVoltageNvAPI(0, 0, 1); }, 900},
        VariantCase{"ReaderFailure", "card\nfault id=0x6FF81213 status=-1",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 8); }, 0},
        VariantCase{"CurrentPstateFailure", "card pstate=8\nfault id=0x927DA4F6 status=-1",
                    [] { return GetCurrentPstateNvAPI(0); }, 0},
        // Counts beyond the record's capacity are cut to it: a 17th state or a
        // 9th clock entry would be read from the over-voltage section or the
        // base voltages, a 33rd info clock from the voltage entries.
        VariantCase{"SeventeenStatesCut", "card ps20_states_reported=17 ps20_number[1]=1 ov_count=1",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 1, 8); }, 210},
        VariantCase{"NineClocksCut",
                    "card ps20_clocks=8 ps20_clocks_reported=9 ps20_clock_domain[0][2]=9 ps20_clock_domain[0][3]=9 "
                    "ps20_clock_domain[0][4]=9 ps20_clock_domain[0][5]=9 ps20_clock_domain[0][6]=9 "
                    "ps20_clock_domain[0][7]=9 ps20_clock_offset[0][0]=100000 ps20_volt_offset[0][0]=-50000",
                    [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 0); }, 100},
        VariantCase{"ThirtyThreeInfoClocksCut", "card info_clocks_reported=33 info_volt_domain[0][0]=4",
                    [] { return GetPstatesClockNvAPI(0, 0, kClockMemory); }, 10501},
        VariantCase{"InfoLevelsCut", "card info_states_reported=40", [] { return GetPstatesLevelNvAPI(0); }, 16}),
    [](const testing::TestParamInfo<VariantCase>& info) { return info.param.label; });

// A driver that knows only version 1 of every record: each ladder is walked
// newest first, one call per version, and the Pstates20 readers skip version 2.
struct LadderCase {
    // `versions` is the list of version words expected, in call order, for `id`; `expected` is
    // what the call returns.
    const char* label;
    std::function<int()> call;
    uint32_t id;
    std::vector<uint32_t> versions;
    int expected;
};

class VersionOneCard : public ClocksTest, public testing::WithParamInterface<LadderCase> {};

// The call's result and the version words it tried are checked together, so a reader that stops
// early or skips a rung fails.
TEST_P(VersionOneCard, WalksTheLadder) {
    start("card max_version=1");
    const LadderCase& c = GetParam();
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_EQ(versionsOf(c.id), c.versions);
}

// The over-voltage reader needs version 2 and so tries three rungs, where the clock and voltage
// readers jump from 3 to 1. The legacy setter reads its table at version 2 only and gives up with
// 0, as the info clock reader does at version 3.
INSTANTIATE_TEST_SUITE_P(
    Ladders, VersionOneCard,
    testing::Values(
        LadderCase{"AllClocks", [] { return GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBase); }, kAllClocksId,
                   {0x30108, 0x20108, 0x10108}, 2310},
        LadderCase{"Legacy", [] { return GetClockNvAPI(0, kClockGraphics, 2, 0); }, kLegacyGetId, {0x22A74, 0x12A74},
                   2505},
        LadderCase{"LegacySetReadsVersionTwoOnly", [] { return SetClockNvAPI(0, kClockGraphics, 0, 1500); },
                   kLegacyGetId, {0x22A74}, 0},
        LadderCase{"Ps20Clock", [] { return GetPstates20NvAPI(0, kClockGraphics, 0, 9); }, kPs20GetId,
                   {0x31CF8, 0x11C94}, 2610},
        LadderCase{"Ps20Voltage", [] { return GetPstates20VoltageNvAPI(0, kVoltageCore, 0, 1); }, kPs20GetId,
                   {0x31CF8, 0x11C94}, 1050},
        // Version 1 has no over-voltage section.
        LadderCase{"OverVoltage", [] { return GetPstates20VoltageMaxNvAPI(0, kVoltageCore, 3); }, kPs20GetId,
                   {0x31CF8, 0x21CF8, 0x11C94}, 0},
        LadderCase{"InfoLevels", [] { return GetPstatesLevelNvAPI(0); }, kInfoId, {0x32494, 0x22494, 0x11890}, 3},
        LadderCase{"InfoVoltage", [] { return GetPstatesVoltageNvAPI(0, 8, kVoltageCore); }, kInfoId,
                   {0x32494, 0x22494, 0x11890}, 700},
        LadderCase{"InfoClockVersionThreeOnly", [] { return GetPstatesClockNvAPI(0, 0, kClockGraphics); }, kInfoId,
                   {0x32494}, 0}),
    [](const testing::TestParamInfo<LadderCase>& info) { return info.param.label; });

// When the setter's table read fails, no write is sent.
TEST_F(ClocksTest, LegacySetterOnAVersionOneCardWritesNothing) {
    start("card max_version=1");
    EXPECT_EQ(SetClockNvAPI(0, kClockGraphics, 0, 1500), 0);
    EXPECT_TRUE(sim.calls(kLegacySetId).empty());
}

// The setter returns the value read back after the write. It sends a record holding only its own
// entry: -150 MHz becomes -150000 kHz at byte 40, with the domain word at 28.
TEST_F(ClocksTest, ClockOffsetSetterSendsOneEntryAndReadsBack) {
    start(kRichCard);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockGraphics, 0, -150), -150);
    expectOnlyWords(kPs20SetId, 7316, {{0, 0x11C94}, {8, 1}, {12, 1}, {16, 0}, {20, 0}, {28, 0}, {40, static_cast<uint32_t>(-150000)}});
    EXPECT_EQ(gputest::SimCardState(0).ps20[0].clocks[0].offsetKHz, -150000);

    // A second write to the memory domain leaves the graphics offset already written in place.
    EXPECT_EQ(SetPstates20NvAPI(0, kClockMemory, 0, 1000), 1000);
    EXPECT_EQ(sim.recordWord(kPs20SetId, 28), 4u);
    EXPECT_EQ(sim.recordWord(kPs20SetId, 40), 1000000u);
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.ps20[0].clocks[1].offsetKHz, 1000000);
    EXPECT_EQ(card.ps20[0].clocks[0].offsetKHz, -150000);

    // The read-back follows the write.
    auto all = sim.allCalls();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].id, kPs20SetId);
    EXPECT_EQ(all.back().id, kPs20GetId);
}

// 2000 MHz lies outside the card's range: it returns 0, the stored offset keeps -200000, and no
// read-back follows. The later empty-slot call makes no write, so the single logged write is the
// refused one.
TEST_F(ClocksTest, RefusedOffsetGivesZeroAndKeepsTheState) {
    start(kRichCard);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockGraphics, 0, 2000), 0);  // outside -1000..1000
    EXPECT_EQ(gputest::SimCardState(0).ps20[0].clocks[0].offsetKHz, -200000);
    EXPECT_TRUE(sim.calls(kPs20GetId).empty());
    EXPECT_EQ(SetPstates20NvAPI(1, kClockGraphics, 0, 100), 0);  // empty slot
    EXPECT_EQ(sim.calls(kPs20SetId).size(), 1u);
}

// Voltage entries have their own offsets: the domain at byte 380 and +50 mV as 50000 µV at byte
// 392.
TEST_F(ClocksTest, VoltageOffsetSetterSendsOneEntryAndReadsBack) {
    start(kRichCard);
    EXPECT_EQ(SetPstates20VoltageNvAPI(0, kVoltageCore, 0, 50), 50);
    expectOnlyWords(kPs20SetId, 7316, {{0, 0x11C94}, {8, 1}, {12, 0}, {16, 1}, {20, 0}, {380, 0}, {392, 50000}});
    EXPECT_EQ(gputest::SimCardState(0).ps20[0].voltages[0].offsetUV, 50000);
}

// 1500 MHz is written as 1500000 kHz at byte 36 of a 10868-byte record. The setter reads the table
// first, with 0xFFFFFFFF as its first argument, and reads it back after the write.
TEST_F(ClocksTest, LegacySetterWritesOneEntryAndReadsBack) {
    start(kRichCard);
    EXPECT_EQ(SetClockNvAPI(0, kClockGraphics, 1, 1500), 1500);
    expectOnlyWords(kLegacySetId, 10868,
                    {{0, 0x22A74}, {12, 1}, {20, 1}, {24, 0}, {28, 0}, {36, 1500000}, {52, 1}});
    EXPECT_EQ(gputest::SimCardState(0).legacy[1][0].currentKHz, 1500000);
    auto reads = sim.calls(kLegacyGetId);
    ASSERT_EQ(reads.size(), 2u);  // the table before, the read-back after
    EXPECT_EQ(reads[0].args[0], 0xFFFFFFFFu);
    EXPECT_EQ(reads[0].version, 0x22A74u);
    ASSERT_EQ(sim.calls(kLegacySetId).size(), 1u);
    EXPECT_EQ(sim.calls(kLegacySetId)[0].args[3], 0u);
}

// With no states to index, the setter returns 0 without writing.
TEST_F(ClocksTest, LegacySetterWithoutStatesWritesNothing) {
    start("card legacy_states=0");
    EXPECT_EQ(SetClockNvAPI(0, kClockGraphics, 0, 1500), 0);
    EXPECT_TRUE(sim.calls(kLegacySetId).empty());
}

struct OverVoltageCase {
    const char* label;
    const char* scenario;
    int mv;
    uint32_t writtenUv;
};

class OverVoltageRounding : public ClocksTest, public testing::WithParamInterface<OverVoltageCase> {};

// ov_max 200000 lets every value up to 200 mV through. The value is rounded to whole steps of the
// domain: 96 mV over 6250 µV is 15.36 steps, written as 15 steps or 93750 µV. The setter returns
// the written µV divided by 1000.
TEST_P(OverVoltageRounding, WritesWholeStepsAndReadsBack) {
    const OverVoltageCase& c = GetParam();
    start(std::string("card ov_max[0]=200000 ") + c.scenario);
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(0, kVoltageCore, c.mv), static_cast<int>(c.writtenUv / 1000));
    expectOnlyWords(kPs20SetId, 7416, {{0, 0x21CF8}, {7316, 1}, {7320, 0}, {7332, c.writtenUv}});
    EXPECT_EQ(gputest::SimCardState(0).overVoltage[0].microvolts, c.writtenUv);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, OverVoltageRounding,
    testing::Values(OverVoltageCase{"Step6250Exact", "", 100, 100000},
                    OverVoltageCase{"Step6250RoundsDown", "", 96, 93750},
                    OverVoltageCase{"Step6250RoundsUp", "", 98, 100000},
                    OverVoltageCase{"Step12500", "step_uv[0]=12500", 96, 100000},
                    OverVoltageCase{"Step10000", "step_uv[0]=10000", 94, 90000},
                    OverVoltageCase{"SecondEntryOfDomain", "step_count=2 step_domain[0]=1 step_uv[0]=1000 "
                                                           "step_domain[1]=0 step_uv[1]=25000",
                                    60, 50000},
                    OverVoltageCase{"FailedQueryUses6250", "\nfault id=0x28766157 status=-1", 50, 50000},
                    OverVoltageCase{"ZeroStepUses6250", "step_uv[0]=0", 96, 93750},
                    OverVoltageCase{"NoEntryForDomainUses6250", "step_domain[0]=1 step_uv[0]=1000", 96, 93750},
                    OverVoltageCase{"NoEntriesUses6250", "step_count=0", 50, 50000},
                    // A count beyond the record is cut to its 16 entries.
                    OverVoltageCase{"StepCountCut", "step_count_reported=300 step_uv[0]=10000", 94, 90000},
                    OverVoltageCase{"Zero", "", 0, 0}),
    [](const testing::TestParamInfo<OverVoltageCase>& info) { return info.param.label; });

// The step query comes first, then the write, then the read-back, each exactly once.
TEST_F(ClocksTest, OverVoltageSetterAsksStepsThenWritesThenReadsBack) {
    start("card");
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(0, kVoltageCore, 50), 50);
    std::vector<uint32_t> order;
    for (const auto& call : sim.allCalls()) order.push_back(call.id);
    EXPECT_EQ(order, (std::vector<uint32_t>{kStepsId, kPs20SetId, kPs20GetId}));
    EXPECT_EQ(sim.calls(kStepsId)[0].version, 0x1008Cu);
}

// Counts calls to the warning box so the test can tell how many warnings were shown.
int g_boxes = 0;
void CountBox(const wchar_t*, const wchar_t*) { ++g_boxes; }

// Under debug mode each of the three writes is sent and fails with status -217. None is read back,
// and the card keeps zero offsets. One arming shows the warning once for all three failures. The
// box is then cleared and re-armed without a further call, so later tests start with no counting
// box.
TEST_F(ClocksTest, DebugModeFailsEverySetterWithoutReadBack) {
    start("card debug_mode=1");
    SetDebugModeWarningBox(CountBox);
    g_boxes = 0;
    ArmDebugModeWarning(1);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockGraphics, 0, 100), 0);
    EXPECT_EQ(SetPstates20VoltageNvAPI(0, kVoltageCore, 0, 25), 0);
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(0, kVoltageCore, 50), 0);
    SetDebugModeWarningBox(nullptr);
    ArmDebugModeWarning(1);
    EXPECT_EQ(g_boxes, 1);
    auto writes = sim.calls(kPs20SetId);
    ASSERT_EQ(writes.size(), 3u);
    for (const auto& w : writes) EXPECT_EQ(w.status, -217);
    EXPECT_TRUE(sim.calls(kPs20GetId).empty());
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.ps20[0].clocks[0].offsetKHz, 0);
    EXPECT_EQ(card.ps20[0].voltages[0].offsetUV, 0);
    EXPECT_EQ(card.overVoltage[0].microvolts, 0u);
}

// After falling to version 1, word 4 of the record still holds 2, the clock type asked for.
TEST_F(ClocksTest, AllClocksKeepsTheClockTypeDownTheLadder) {
    start("card max_version=1");
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBoost), 2610);
    EXPECT_EQ(sim.recordWord(kAllClocksId, 0), 0x10108u);
    EXPECT_EQ(sim.recordWord(kAllClocksId, 4), 2u);
}

// Although the driver reports 200 states, state 12 and state -1 are refused with 0 before any
// write.
TEST_F(ClocksTest, LegacySetterRefusesAStateIndexBeyondTheTable) {
    start("card legacy_states_reported=200");
    EXPECT_EQ(SetClockNvAPI(0, kClockGraphics, 12, 1500), 0);
    EXPECT_EQ(SetClockNvAPI(0, kClockGraphics, -1, 1500), 0);
    EXPECT_TRUE(sim.calls(kLegacySetId).empty());
}

// Each of these readers and the over-voltage setter returns 0 for slot 1 with an empty log.
TEST_F(ClocksTest, SlotTestedReadersAskNoDriverForAnEmptySlot) {
    start("card");
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(1, 0, 0), 0);
    EXPECT_EQ(GetClockNvAPI(1, 0, 0, 0), 0);
    EXPECT_EQ(GetPstates20NvAPI(1, 0, 0, 8), 0);
    EXPECT_EQ(GetPstates20VoltageMaxNvAPI(1, 0, 3), 0);
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(1, 0, 50), 0);
    EXPECT_TRUE(sim.allCalls().empty());
    // The info readers have no slot test: the driver refuses the empty handle.
    EXPECT_EQ(GetPstatesLevelNvAPI(1), 0);
    EXPECT_FALSE(sim.calls(kInfoId).empty());
}

// Setters over a non-zero state number and domain, which zeroed memory
// cannot give: each field must land at its own offset.
constexpr const char* kSecondDomainCard =
    "card ps20_clock_offset_min[1][1]=-500000 ps20_clock_offset_max[1][1]=500000 "
    "ps20_voltages=2 ps20_volt_domain[0][1]=1 ps20_volt_uv[0][1]=1250000 ps20_volt_offset[0][1]=12000 "
    "ps20_volt_offset_min[0][1]=-40000 ps20_volt_offset_max[0][1]=40000 ps20_volt_offset[0][0]=-6000 "
    "ps20_volt_domain[1][1]=1 ps20_volt_offset_min[1][1]=-50000 ps20_volt_offset_max[1][1]=50000 "
    "ov_count=2 ov_uv[0]=25000 ov_domain[1]=1 ov_uv[1]=75000 ov_min[1]=6250 ov_max[1]=150000 "
    "step_count=2 step_domain[1]=1 step_uv[1]=12500";

// A non-zero state number and domain show each field's offset. State 8 goes at byte 20 and the
// memory domain at 28. Only the second state's memory entry changes; the neighbouring entries keep
// 0.
TEST_F(ClocksTest, ClockOffsetSetterWritesStateAndDomainAtTheirOffsets) {
    start(kSecondDomainCard);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockMemory, 8, 300), 300);
    expectOnlyWords(kPs20SetId, 7316, {{0, 0x11C94}, {8, 1}, {12, 1}, {20, 8}, {28, 4}, {40, 300000}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.ps20[1].clocks[1].offsetKHz, 300000);
    EXPECT_EQ(card.ps20[0].clocks[1].offsetKHz, 0);
    EXPECT_EQ(card.ps20[1].clocks[0].offsetKHz, 0);
}

// Domain 1 is written at byte 380 and -30 mV at 392, and only state 8's domain-1 entry changes.
TEST_F(ClocksTest, VoltageOffsetSetterWritesStateAndDomainAtTheirOffsets) {
    start(kSecondDomainCard);
    EXPECT_EQ(SetPstates20VoltageNvAPI(0, 1, 8, -30), -30);
    expectOnlyWords(kPs20SetId, 7316, {{0, 0x11C94}, {8, 1}, {16, 1}, {20, 8}, {380, 1}, {392, static_cast<uint32_t>(-30000)}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.ps20[1].voltages[1].offsetUV, -30000);
    EXPECT_EQ(card.ps20[0].voltages[1].offsetUV, 12000);
    EXPECT_EQ(card.ps20[1].voltages[0].offsetUV, 0);
}

// Domain 1 is written at byte 7320, and domain 0 keeps its 25000 µV.
TEST_F(ClocksTest, OverVoltageSetterWritesTheDomainWithItsOwnStep) {
    start(kSecondDomainCard);
    EXPECT_EQ(SetPstates20VoltageMaxNvAPI(0, 1, 94), 100);  // 7.52 steps of 12500 µV become 8
    expectOnlyWords(kPs20SetId, 7416, {{0, 0x21CF8}, {7316, 1}, {7320, 1}, {7332, 100000}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.overVoltage[1].microvolts, 100000u);
    EXPECT_EQ(card.overVoltage[0].microvolts, 25000u);
}

// State 2's memory entry takes 450000 kHz, with the domain word at 28.
TEST_F(ClocksTest, LegacySetterWritesTheDomain) {
    start("card legacy_current[2][1]=405000");
    EXPECT_EQ(SetClockNvAPI(0, kClockMemory, 2, 450), 450);
    expectOnlyWords(kLegacySetId, 10868, {{0, 0x22A74}, {12, 1}, {20, 2}, {28, 4}, {36, 450000}, {52, 1}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.legacy[2][1].currentKHz, 450000);
    EXPECT_EQ(card.legacy[2][0].currentKHz, 2505000);  // the graphics entry keeps its clock
}

// A second voltage domain: every reader takes the entry of the domain asked for.
class SecondVoltageDomain : public ClocksTest, public testing::WithParamInterface<ReadCase> {};

// Each reader takes the entry for the domain asked for: 1250000 µV reads 1250, and the 6250 µV
// minimum reads 6 after integer division.
TEST_P(SecondVoltageDomain, ReadsTheDomainAskedFor) {
    start(kSecondDomainCard);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Domains, SecondVoltageDomain,
    testing::Values(
        ReadCase{"BaseVoltageDomainOne", [] { return GetPstates20VoltageNvAPI(0, 1, 0, 1); }, 1250},
        ReadCase{"BaseOffsetDomainOne", [] { return GetPstates20VoltageNvAPI(0, 1, 0, 0); }, 12},
        ReadCase{"BaseOffsetMinDomainOne", [] { return GetPstates20VoltageNvAPI(0, 1, 0, 2); }, -40},
        ReadCase{"BaseOffsetDomainZero", [] { return GetPstates20VoltageNvAPI(0, 0, 0, 0); }, -6},
        ReadCase{"OverVoltageDomainOne", [] { return GetPstates20VoltageMaxNvAPI(0, 1, 0); }, 75},
        ReadCase{"OverVoltageMinDomainOne", [] { return GetPstates20VoltageMaxNvAPI(0, 1, 2); }, 6},
        ReadCase{"OverVoltageMaxDomainOne", [] { return GetPstates20VoltageMaxNvAPI(0, 1, 3); }, 150},
        ReadCase{"OverVoltageDomainZero", [] { return GetPstates20VoltageMaxNvAPI(0, 0, 0); }, 25}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

// These extra cases run through the same VariantTable test with their own card tweaks.
INSTANTIATE_TEST_SUITE_P(
    Matches, VariantTable,
    testing::Values(
        // Two info states numbered 0: the last one's clock wins.
        VariantCase{"InfoClockLastMatchWins", "card info_number[1]=0",
                    [] { return GetPstatesClockNvAPI(0, 0, kClockGraphics); }, 1200},
        // The record holds a third state and a second clock entry, but the
        // driver counts fewer: what lies beyond the counts is no entry.
        VariantCase{"LegacyStateBeyondCount", "card legacy_states_reported=2",
                    [] { return GetClockNvAPI(0, kClockGraphics, 2, 0); }, 0},
        VariantCase{"LegacyStateWithinCount", "card legacy_states_reported=2",
                    [] { return GetClockNvAPI(0, kClockGraphics, 1, 0); }, 1200},
        VariantCase{"LegacyClockBeyondCount", "card legacy_clocks_reported=1",
                    [] { return GetClockNvAPI(0, kClockMemory, 0, 0); }, 0}),
    [](const testing::TestParamInfo<VariantCase>& info) { return info.param.label; });

// MHz and mV whose kHz or µV would not fit the driver's fields (a garbled
// stored profile): refused before any driver call.
struct RefusedValue {
    // `set` makes one setter call that must be refused.
    const char* label;
    std::function<int()> set;
};

class RefusedConversion : public ClocksTest, public testing::WithParamInterface<RefusedValue> {};

// A refused value returns 0 before any call to the driver, so the log stays empty.
TEST_P(RefusedConversion, ReturnsZeroWithoutCallingTheDriver) {
    start(kRichCard);
    EXPECT_EQ(GetParam().set(), 0);
    EXPECT_TRUE(sim.allCalls().empty());
}

// 2147484 MHz times 1000 is 2147484000, past INT32_MAX (2147483647), and -2147484 falls below
// INT32_MIN. INT32_MIN and INT32_MAX overflow in the same way. A negative over-voltage is refused
// outright.
INSTANTIATE_TEST_SUITE_P(
    Values, RefusedConversion,
    testing::Values(RefusedValue{"LegacyClockHigh", [] { return SetClockNvAPI(0, 0, 0, 2147484); }},
                    RefusedValue{"LegacyClockLow", [] { return SetClockNvAPI(0, 0, 0, -2147484); }},
                    RefusedValue{"ClockOffsetHigh", [] { return SetPstates20NvAPI(0, 0, 0, 2147484); }},
                    RefusedValue{"ClockOffsetLow", [] { return SetPstates20NvAPI(0, 0, 0, INT32_MIN); }},
                    RefusedValue{"VoltageOffsetHigh", [] { return SetPstates20VoltageNvAPI(0, 0, 0, INT32_MAX); }},
                    RefusedValue{"VoltageOffsetLow", [] { return SetPstates20VoltageNvAPI(0, 0, 0, -2147484); }},
                    RefusedValue{"OverVoltageHigh", [] { return SetPstates20VoltageMaxNvAPI(0, 0, 2147484); }},
                    RefusedValue{"OverVoltageNegative", [] { return SetPstates20VoltageMaxNvAPI(0, 0, -1); }}),
    [](const testing::TestParamInfo<RefusedValue>& info) { return info.param.label; });

// 2147483 times 1000 is 2147483000, which still fits, so both writes reach the driver. The voltage
// word at byte 392 holds -2147483000 µV.
TEST_F(ClocksTest, LargestConvertibleValuesReachTheDriver) {
    start(kRichCard);
    SetPstates20NvAPI(0, kClockGraphics, 0, 2147483);
    SetPstates20VoltageNvAPI(0, kVoltageCore, 0, -2147483);
    auto writes = sim.calls(kPs20SetId);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(sim.recordWord(kPs20SetId, 392), static_cast<uint32_t>(-2147483000));
}

}  // namespace
