// Power and thermal policies over the simulated driver: the unit conversions
// with their rounding rules, entry matching, the setters' records and their
// read-back, refusals that write nothing, the power/temperature link and the
// draw and temperature that follow the applied limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "SimCardState.h"
#include "SimDriver.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/PowerThermal.h"

namespace {

using testsupport::SimDriver;

// These are the interface ids of the power and thermal calls. They serve to look up the
// simulator's per-id call log and last record, and the version and fault scenario lines name them
// too.
constexpr uint32_t kPowerInfoId = 0x34206D86;
constexpr uint32_t kPowerStatusGetId = 0x70916171;
constexpr uint32_t kPowerStatusSetId = 0xAD95F5ED;
constexpr uint32_t kTopologyStatusId = 0xEDCF624E;
constexpr uint32_t kThermalInfoId = 0x0D258BB5;
constexpr uint32_t kThermalStatusGetId = 0xE9C425A1;
constexpr uint32_t kThermalStatusSetId = 0x34C0B13D;
constexpr uint32_t kThermalSettingsId = 0xE3640A56;

// Beside the default card's policy 0 and controller 1: power policy 4 (key 1)
// and controllers 7 and 9 whose values test every rounding rule, a second
// topology channel, and sensors that tell their fields apart.
constexpr const char* kRichCard =
    "card power_policies=2 power_id[1]=4 power_key[1]=1 power_min[1]=33500 power_default[1]=90001 "
    "power_max[1]=114999 power_limit[1]=95500 "
    "channels=2 channel_id[1]=3 channel_draw[1]=41999 channel_draw[0]=73500 "
    "thermal_policies=4 thermal_controller[1]=7 thermal_sensor[1]=255 thermal_min[1]=16641 "
    "thermal_default[1]=21503 thermal_max[1]=23167 thermal_target[1]=20608 thermal_priority[1]=1 "
    "thermal_prioritise[1]=1 "
    "thermal_controller[2]=9 thermal_sensor[2]=2 thermal_min[2]=-640 thermal_default[2]=-640 thermal_max[2]=-1 "
    "thermal_target[2]=-300 "
    "thermal_controller[3]=7 thermal_sensor[3]=0 thermal_min[3]=15000 thermal_default[3]=17920 thermal_max[3]=23040 "
    "thermal_target[3]=19000 "
    "sensor_c[0]=61 sensor_min[1]=-5 sensor_max[2]=99 sensor_c[2]=44";

// start clears the log after InitializeNvAPI, so call counts and last records cover only what the
// test itself triggers.
class PowerThermalTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    size_t callCount(uint32_t id) { return sim.calls(id).size(); }
    SimDriver sim;
};

// Each case holds one reader call on kRichCard and the integer it must return.
struct ReadCase {
    const char* label;
    std::function<int()> read;
    int expected;
};

class ReaderTable : public PowerThermalTest, public testing::WithParamInterface<ReadCase> {};

// Power values are held in milli-percent. A minimum rounds up (33500 -> 34), while default and
// maximum truncate (90001 -> 90, 114999 -> 114). The limit (95500 -> 95) and the draws (73500 ->
// 73, 41999 -> 41) truncate as well. A what of 0, another key, or an unknown policy or channel
// gives 0.
TEST_P(ReaderTable, ReadsTheRichCard) {
    start(kRichCard);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Thermal values are in 1/256 degC. A minimum with a remainder gains one (16641/256 = 65.004 ->
// 66), and for -640 that gives -2 + 1 = -1. Defaults and maxima truncate toward zero (21503 -> 83,
// 23167 -> 90, -640 -> -2), and so do targets (20608 -> 80, -300 -> -1). Entry 1 lists sensor 255
// yet answers for sensor 1. Temperatures read 0 for a negative sensor or one outside the record.
INSTANTIATE_TEST_SUITE_P(
    Readings, ReaderTable,
    testing::Values(
        ReadCase{"PowerMinimumRoundsUp", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 4, 1, 2); }, 34},
        ReadCase{"PowerMaximumTruncates", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 4, 1, 3); }, 114},
        ReadCase{"PowerDefaultTruncates", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 4, 1, 1); }, 90},
        ReadCase{"PowerWhatZero", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 4, 1, 0); }, 0},
        ReadCase{"PowerOtherKey", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 4, 0, 1); }, 0},
        ReadCase{"PowerExactMinimum", [] { return ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 2); }, 50},
        ReadCase{"PowerLimit", [] { return ClientPowerPoliciesGetStatusNvAPI(0, 4); }, 95},
        ReadCase{"PowerLimitGpuPolicy", [] { return ClientPowerPoliciesGetStatusNvAPI(0, 0); }, 100},
        ReadCase{"PowerLimitUnknownPolicy", [] { return ClientPowerPoliciesGetStatusNvAPI(0, 5); }, 0},
        ReadCase{"DrawTotal", [] { return ClientPowerTopologyGetStatusNvAPI(0, kPowerChannelTotal); }, 73},
        ReadCase{"DrawSecondChannel", [] { return ClientPowerTopologyGetStatusNvAPI(0, 3); }, 41},
        ReadCase{"DrawUnknownChannel", [] { return ClientPowerTopologyGetStatusNvAPI(0, 2); }, 0},
        ReadCase{"ThermalMinimumRemainderAddsOne", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 2); }, 66},
        ReadCase{"ThermalDefaultTruncates", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 1); }, 83},
        ReadCase{"ThermalMaximum", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 3); }, 90},
        ReadCase{"ThermalPrioritySupported", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 4); }, 1},
        // Sensor 0 matches both entries of controller 7; the last one wins.
        ReadCase{"ThermalLastMatchWins", [] { return ClientThermalPoliciesGetInfo(0, 7, 0, 1); }, 70},
        ReadCase{"ThermalNegativeMinimum", [] { return ClientThermalPoliciesGetInfo(0, 9, 2, 2); }, -1},
        ReadCase{"ThermalNegativeTowardZero", [] { return ClientThermalPoliciesGetInfo(0, 9, 2, 1); }, -2},
        ReadCase{"ThermalOtherSensor", [] { return ClientThermalPoliciesGetInfo(0, 9, 1, 2); }, 0},
        ReadCase{"ThermalTarget", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 0); }, 80},
        ReadCase{"ThermalNegativeTarget", [] { return ClientThermalPoliciesGetInfo(0, 9, 2, 0); }, -1},
        ReadCase{"ThermalPrioritised", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 5); }, 1},
        ReadCase{"ThermalNotPrioritised", [] { return ClientThermalPoliciesGetInfo(0, 1, 0, 5); }, 0},
        ReadCase{"ThermalUnknownWhat", [] { return ClientThermalPoliciesGetInfo(0, 7, 1, 6); }, 0},
        ReadCase{"ThermalUnknownController", [] { return ClientThermalPoliciesGetInfo(0, 8, 1, 1); }, 0},
        ReadCase{"TemperatureCurrent", [] { return ReadTemperatureNvAPI(0, 0, 0); }, 61},
        ReadCase{"TemperatureOtherWhatIsCurrent", [] { return ReadTemperatureNvAPI(0, 2, 7); }, 44},
        ReadCase{"TemperatureDefaultMinimum", [] { return ReadTemperatureNvAPI(0, 1, 2); }, -5},
        ReadCase{"TemperatureDefaultMaximum", [] { return ReadTemperatureNvAPI(0, 2, 3); }, 99},
        ReadCase{"TemperatureSensorOutsideRecord", [] { return ReadTemperatureNvAPI(0, 3, 0); }, 0},
        ReadCase{"TemperatureNegativeSensor", [] { return ReadTemperatureNvAPI(0, -1, 0); }, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

// The power status read asks only for the policies the information listed. Byte 4 holds their
// count (2), and entry 1's id 4 sits at 8 + 340. The thermal status lists four controllers in the
// same way, with entry 2 (controller 9) at 8 + 336 x 2. A target comes from the status alone, with
// no settings call.
TEST_F(PowerThermalTest, StatusReadsAskForThePoliciesTheInformationNames) {
    start(kRichCard);
    ASSERT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 4), 95);
    std::vector<uint8_t> asked = sim.lastRecord(kPowerStatusGetId);
    ASSERT_EQ(asked.size(), 1368u);
    EXPECT_EQ(asked[4], 2);
    EXPECT_EQ(sim.recordWord(kPowerStatusGetId, 8 + 340), 4u);

    ASSERT_EQ(ClientThermalPoliciesGetInfo(0, 7, 1, 0), 80);
    EXPECT_EQ(sim.lastRecord(kThermalStatusGetId)[4], 4);
    EXPECT_EQ(sim.recordWord(kThermalStatusGetId, 8 + 336 * 2), 9u);
    EXPECT_EQ(sim.calls(kThermalSettingsId).size(), 0u);
}

// Each information read starts at its newest version and steps down while the card rejects it: two
// tries for power, three for thermal information and two for the sensor settings. The settings
// call's first argument, 15, asks for every sensor.
TEST_F(PowerThermalTest, VersionLaddersStepDownOnlyOnUnknownVersions) {
    start("versions id=0x34206D86 accept=0x100B8\nversions id=0x0D258BB5 accept=0x10058\n"
          "versions id=0xE3640A56 accept=0x10044\ncard sensor_c[0]=58");
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 3), 114);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 1), 83);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 58);
    auto versions = [&](uint32_t id) {
        std::vector<uint32_t> v;
        for (const auto& call : sim.calls(id)) v.push_back(call.version);
        return v;
    };
    EXPECT_EQ(versions(kPowerInfoId), (std::vector<uint32_t>{0x208C8, 0x100B8}));
    EXPECT_EQ(versions(kThermalInfoId), (std::vector<uint32_t>{0x30578, 0x20068, 0x10058}));
    EXPECT_EQ(versions(kThermalSettingsId), (std::vector<uint32_t>{0x20044, 0x10044}));
    EXPECT_EQ(sim.calls(kThermalSettingsId)[0].args[0], 15u);  // every sensor

    // The setters and the link know one version only.
    sim.clearLog();
    // Only the older information versions are accepted here. The link therefore fails without
    // touching out, and the thermal setter stops after one information call without writing.
    float out = -1;
    EXPECT_EQ(GetPowerTempLink(0, 0, 1, 100.0f, &out), 0);
    EXPECT_EQ(out, -1);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 80.0f), 0);
    EXPECT_EQ(callCount(kThermalInfoId), 1u);
    EXPECT_EQ(callCount(kThermalStatusSetId), 0u);
}

// Counts the driver reports beyond what the record holds are cut to it:
// reading on would take empty slots for entries of policy 0 or ask the
// driver about more entries than its record has.
TEST_F(PowerThermalTest, CountsBeyondTheRecordAreCut) {
    // Every expected value is the default card's own. A read that went into empty slots or past
    // the record would show 0 or another number instead.
    start("card power_policies=4 power_id[1]=5 power_id[2]=6 power_id[3]=7 power_policies_reported=200 "
          "thermal_policies_reported=200 channels_reported=200");
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 1), 100);
    EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 1), 83);
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(0, 0), 62);
    float out = 0;
    EXPECT_EQ(GetPowerTempLink(0, 0, 1, 107.0f, &out), 1);
    EXPECT_FLOAT_EQ(out, 86.5f);
}

// The written record holds the version at 0, a count of 1 at byte 4, policy id 4 at 8 and 107 % as
// 107000 milli-percent at 20; every other byte is zero. Only the simulator's entry for policy 4
// changes, and policy 0 keeps 100000.
TEST_F(PowerThermalTest, PowerLimitIsWrittenAndReadBack) {
    start(kRichCard);
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 4, 107), 107);
    std::vector<uint8_t> written = sim.lastRecord(kPowerStatusSetId);
    ASSERT_EQ(written.size(), 1368u);
    std::vector<uint8_t> expected(1368, 0);
    const uint32_t words[][2] = {{0, 0x20558}, {8, 4}, {20, 107000}};
    for (const auto& w : words) memcpy(expected.data() + w[0], &w[1], 4);
    expected[4] = 1;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(gputest::SimCardState(0).power.policies[1].limitMilli, 107000u);
    EXPECT_EQ(gputest::SimCardState(0).power.policies[0].limitMilli, 100000u);
}

TEST_F(PowerThermalTest, FailedOrRefusedWritesReadNothingBack) {
    // The driver refuses a limit outside the policy's range: no read-back.
    start(kRichCard);
    // 120 % lies above the policy's maximum of 114.999 %. The driver rejects the set, and the
    // setter returns 0 without the read-back.
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 4, 120), 0);
    EXPECT_EQ(callCount(kPowerStatusSetId), 1u);
    EXPECT_EQ(callCount(kPowerStatusGetId), 0u);
    // A percent whose milli-percent no record can hold is never written.
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 4, -1), 0);
    // 5000000 % would be 5e9 milli-percent, more than a 32-bit word holds, so the set count stays
    // at 1.
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 4, 5000000), 0);
    EXPECT_EQ(callCount(kPowerStatusSetId), 1u);

    // When the thermal set fails with -5, the setter skips the read-back and returns 0. The
    // prioritise toggle that follows also returns 0, and entry 1's flag stays at 1.
    start(std::string("fault id=0x34C0B13D status=-5\n") + kRichCard);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 7, 85.0f), 0);
    EXPECT_EQ(callCount(kThermalStatusSetId), 1u);
    EXPECT_EQ(callCount(kThermalStatusGetId), 0u);
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 7, 0), 0);
    EXPECT_EQ(gputest::SimCardState(0).power.thermal[1].prioritise, 1u);
}

TEST_F(PowerThermalTest, TemperatureTargetIsWrittenTruncatedAndReadBack) {
    start(kRichCard);
    // 86.6 degC is 22169.6 in 1/256 degC: written as 22169, read back as 86.
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 7, 86.6f), 86);
    // The layout mirrors the power write: version at 0, count 1 at byte 4, controller 7 at 8 and
    // the target at 16 in 1/256 degC.
    std::vector<uint8_t> written = sim.lastRecord(kThermalStatusSetId);
    ASSERT_EQ(written.size(), 1352u);
    std::vector<uint8_t> expected(1352, 0);
    const uint32_t words[][2] = {{0, 0x30548}, {8, 7}, {16, 22169}};
    for (const auto& w : words) memcpy(expected.data() + w[0], &w[1], 4);
    expected[4] = 1;
    EXPECT_EQ(written, expected);
    // The simulator keeps the truncated 22169. Next, 90.49 degC becomes 23165, which is inside
    // entry 1's maximum of 23167 but above entry 3's 23040.
    EXPECT_EQ(gputest::SimCardState(0).power.thermal[1].target, 22169);
    // Controller 7 first appears in entry 1: its range (65.0..90.5) decides,
    // not entry 3's, whose minimum lies below.
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 7, 90.49f), 90);
}

struct RefusalCase {
    const char* label;
    std::function<int()> call;
};

class RefusalTable : public PowerThermalTest, public testing::WithParamInterface<RefusalCase> {};

// A refusal must come before any driver write. No set call of either kind may appear, and
// controller 1's target stays at 83 degC (21248).
TEST_P(RefusalTable, RefusesWithoutWriting) {
    start(kRichCard);
    EXPECT_EQ(GetParam().call(), 0);
    EXPECT_EQ(callCount(kThermalStatusSetId), 0u);
    EXPECT_EQ(callCount(kPowerStatusSetId), 0u);
    EXPECT_EQ(gputest::SimCardState(0).power.thermal[0].target, 83 * 256);
}

// Controller 1 accepts 65..90 degC, so 91, 64.99, NaN and 3e9 are all refused. Prioritise takes
// only 0 or 1, controller 8 does not exist, and slot 5 holds no card.
INSTANTIATE_TEST_SUITE_P(
    Setters, RefusalTable,
    testing::Values(RefusalCase{"TargetAboveMaximum", [] { return ClientThermalPoliciesSetStatus(0, 1, 91.0f); }},
                    RefusalCase{"TargetJustBelowMinimum", [] { return ClientThermalPoliciesSetStatus(0, 1, 64.99f); }},
                    RefusalCase{"TargetNotANumber",
                                [] { return ClientThermalPoliciesSetStatus(0, 1, std::nanf("")); }},
                    RefusalCase{"TargetHuge", [] { return ClientThermalPoliciesSetStatus(0, 1, 3e9f); }},
                    RefusalCase{"TargetUnknownController", [] { return ClientThermalPoliciesSetStatus(0, 8, 80.0f); }},
                    RefusalCase{"PrioritiseTwo", [] { return ClientThermalPoliciesSetPrioritize(0, 1, 2); }},
                    RefusalCase{"PrioritiseNegative", [] { return ClientThermalPoliciesSetPrioritize(0, 1, -1); }},
                    RefusalCase{"PrioritiseUnknownController",
                                [] { return ClientThermalPoliciesSetPrioritize(0, 8, 1); }},
                    RefusalCase{"EmptySlot", [] { return ClientPowerPoliciesSetStatusNvAPI(5, 0, 100); }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

// The toggle reads the status and changes only the prioritise byte at offset 20. It writes the
// entry back with the target it read (21000). Turning the flag on and then off shows through
// GetInfo with what 5.
TEST_F(PowerThermalTest, PrioritiseSetsOnlyItsBitOnTheEntryAsRead) {
    start("card thermal_controller[0]=3 thermal_target[0]=21000 thermal_prioritise[0]=0");
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 3, 1), 1);
    std::vector<uint8_t> written = sim.lastRecord(kThermalStatusSetId);
    ASSERT_EQ(written.size(), 1352u);
    EXPECT_EQ(written[4], 1);
    EXPECT_EQ(sim.recordWord(kThermalStatusSetId, 8), 3u);
    EXPECT_EQ(sim.recordWord(kThermalStatusSetId, 16), 21000u);  // the target as read
    EXPECT_EQ(written[20], 1);
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.power.thermal[0].prioritise, 1u);
    EXPECT_EQ(card.power.thermal[0].target, 21000);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 3, 0, 5), 1);
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 3, 0), 1);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 3, 0, 5), 0);
}

// A driver that lists another controller first: the toggle keeps controller
// 1's own target and leaves the other policy alone.
TEST_F(PowerThermalTest, PrioritiseKeepsTheTargetOfItsOwnController) {
    // Controller 1 comes second, behind controller 4. The write carries a single entry for
    // controller 1 with its own target, 21248 (83.0 degC), and entry 0's target and flag stay as
    // they were.
    start("card thermal_policies=2 thermal_controller[0]=4 thermal_target[0]=17920 "
          "thermal_controller[1]=1 thermal_sensor[1]=0 thermal_min[1]=16640 thermal_default[1]=21248 "
          "thermal_max[1]=23040 thermal_priority[1]=1 thermal_target[1]=21248 thermal_prioritise[1]=0");
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 1, 1), 1);
    EXPECT_EQ(sim.lastRecord(kThermalStatusSetId)[4], 1);
    EXPECT_EQ(sim.recordWord(kThermalStatusSetId, 8), 1u);
    EXPECT_EQ(sim.recordWord(kThermalStatusSetId, 16), 21248u);
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.power.thermal[1].target, 21248);
    EXPECT_EQ(card.power.thermal[1].prioritise, 1u);
    EXPECT_EQ(card.power.thermal[0].target, 17920);
    EXPECT_EQ(card.power.thermal[0].prioritise, 0u);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 0), 83);
}

// A driver whose status read leaves the controller out: there is no entry of
// its own to toggle, so nothing is written, not even to the listed policy.
TEST_F(PowerThermalTest, PrioritiseWritesNothingForAControllerTheStatusLeavesOut) {
    // The status read omits controller 1, so after that one read the toggle returns 0 without any
    // set call. Entry 0 is listed but keeps its flag.
    start("card thermal_policies=2 thermal_controller[0]=4 thermal_target[0]=17920 thermal_prioritise[0]=1 "
          "thermal_controller[1]=1 thermal_sensor[1]=0 thermal_min[1]=16640 thermal_default[1]=21248 "
          "thermal_max[1]=23040 thermal_priority[1]=1 thermal_target[1]=21248 thermal_prioritise[1]=0 "
          "thermal_status_unlisted[1]=1");
    EXPECT_EQ(ClientThermalPoliciesSetPrioritize(0, 1, 1), 0);
    EXPECT_EQ(callCount(kThermalStatusGetId), 1u);
    EXPECT_EQ(callCount(kThermalStatusSetId), 0u);
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.power.thermal[0].target, 17920);
    EXPECT_EQ(card.power.thermal[0].prioritise, 1u);
    EXPECT_EQ(card.power.thermal[1].prioritise, 0u);
}

// expected is the value of out after the call. The test presets out to -7, so a failing case must
// leave -7 there.
struct LinkCase {
    const char* label;
    const char* scenario;
    float power;
    int expectedResult;
    float expected;
};

class LinkTable : public PowerThermalTest, public testing::WithParamInterface<LinkCase> {};

// Power 50..100..114 % against 65..83..90 degC on the default card.
TEST_P(LinkTable, DerivesTheTemperatureTarget) {
    // The link interpolates linearly on each side of the default. 107 % is halfway from 100 to
    // 114, giving 83 + 0.5 x 7 = 86.5. 75 % is halfway from 50 to 100, giving 65 + 0.5 x 18 = 74.
    const LinkCase& c = GetParam();
    start(c.scenario);
    float out = -7.0f;
    EXPECT_EQ(GetPowerTempLink(0, kPowerPolicyGpu, kThermalControllerGpu, c.power, &out), c.expectedResult);
    EXPECT_FLOAT_EQ(out, c.expected);
}

// A power outside 50..114, or NaN, fails and leaves out untouched. With the minimum equal to the
// default, 100 % still maps to 83. The link needs both a matching power entry and a matching
// thermal entry with their flags set. A second thermal entry for controller 1 (default 70) is
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Link, LinkTable,
    testing::Values(LinkCase{"AboveDefault", "card", 107.0f, 1, 86.5f},
                    LinkCase{"BelowDefault", "card", 75.0f, 1, 74.0f},
                    LinkCase{"AtDefault", "card", 100.0f, 1, 83.0f},
                    LinkCase{"AtMinimum", "card", 50.0f, 1, 65.0f},
                    LinkCase{"AtMaximum", "card", 114.0f, 1, 90.0f},
                    LinkCase{"AboveMaximum", "card", 115.0f, 0, -7.0f},
                    LinkCase{"BelowMinimum", "card", 49.9f, 0, -7.0f},
                    LinkCase{"NotANumber", "card", std::numeric_limits<float>::quiet_NaN(), 0, -7.0f},
                    LinkCase{"DefaultEqualsMinimum", "card power_min[0]=100000", 100.0f, 1, 83.0f},
                    // The first entry of a controller counts, not the last.
                    LinkCase{"FirstThermalEntry", "card thermal_policies=2 thermal_controller[1]=1 thermal_default[1]=17920",
                             100.0f, 1, 83.0f},
                    LinkCase{"NoThermalEntry", "card thermal_controller[0]=2", 100.0f, 0, -7.0f},
                    LinkCase{"NoPowerEntry", "card power_id[0]=2", 100.0f, 0, -7.0f},
                    LinkCase{"PowerFlagsClear", "card power_flags=0", 100.0f, 0, -7.0f},
                    LinkCase{"ThermalNotValid", "card thermal_flags=0", 100.0f, 0, -7.0f}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.label; });

// Two entries of one policy and key: the information's last one counts,
// and so does the status's.
TEST_F(PowerThermalTest, LastPowerEntryWins) {
    // Entry 1 repeats policy 0 key 0 with the range 60..95..105, and the information reads return
    // its values. The link keeps entry 0's 50..100..114, so 110 % succeeds although it exceeds
    // entry 1's maximum.
    start("card power_policies=2 power_id[1]=0 power_min[1]=60000 power_default[1]=95000 power_max[1]=105000 "
          "power_limit[1]=97000 power_limit[0]=100000");
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 2), 60);
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 1), 95);
    EXPECT_EQ(ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 3), 105);
    // The link takes the first entry: 110 % lies inside its range only.
    float out = 0;
    EXPECT_EQ(GetPowerTempLink(0, 0, 1, 110.0f, &out), 1);
}

TEST_F(PowerThermalTest, NoCardReadsNothing) {
    start("card");
    // Slot 1 is empty on a one-card machine, and -1 and 200 lie outside the table. Each read gives
    // 0, and not a single driver call is logged.
    for (int gpu : {1, -1, 200}) {
        EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(gpu, 0), 0);
        EXPECT_EQ(ReadTemperatureNvAPI(gpu, 0, 0), 0);
        EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(gpu, 0), 0);
    }
    EXPECT_EQ(sim.allCalls().size(), 0u);
}

// The card draws what it asks for up to its power limit, and runs cooler
// when the limit holds it back.
TEST_F(PowerThermalTest, PowerLimitCapsTheDrawAndCoolsTheCard) {
    // A limit of 114 leaves the asked 98 % uncapped. A limit of 80 caps the draw at 80 and scales
    // the graphics clock by 80/98 (2505 x 80 / 98 = 2044 in integer math), while memory stays at
    // 10501. The GPU sensor cools to between 60 and 70 while the memory sensor keeps 60, and
    // returning to 100 % restores every reading.
    start("card channel_draw[0]=98000 sensor_c[0]=70 power_limit[0]=114000");
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(0, 0), 98);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 70);
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 80), 80);
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(0, 0), 80);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505 * 80 / 98);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockMemory, kClockCurrent), 10501);
    int cooler = ReadTemperatureNvAPI(0, 0, 0);
    EXPECT_LT(cooler, 70);
    EXPECT_GT(cooler, 60);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 1, 0), 60);  // the memory sensor is not the GPU's
    EXPECT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 100), 100);
    EXPECT_EQ(ClientPowerTopologyGetStatusNvAPI(0, 0), 98);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 70);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);
}

TEST_F(PowerThermalTest, TemperatureTargetHoldsTheCardBelowIt) {
    // The sensor is set to 88, but the default target of 83 holds the reading there. Raising the
    // target to 90 lets the reading climb to the sensor's 88.
    start("card sensor_c[0]=88");
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 83);
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 90.0f), 90);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 88);
}

}  // namespace
