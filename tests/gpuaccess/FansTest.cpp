// Fans and coolers over the simulated driver: the fan argument's mapping on
// cards with one and two coolers, the current and the legacy cooler paths,
// the driver's fan curve with its exact bytes and its default, the fan-stop
// switch, and fan speeds that follow the applied duty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SimCardState.h"
#include "SimDriver.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using testsupport::SimDriver;

// Ids under which SimDriver logs the driver calls; the tests use them to count calls, read their
// versions and fetch the last record each call was given.
constexpr uint32_t kCoolerStatusId = 0x35AED5E8;
constexpr uint32_t kCoolerControlSetId = 0xA58971A5;
constexpr uint32_t kLegacySettingsId = 0xDA141340;
constexpr uint32_t kLegacyLevelSetId = 0x891FA0AE;
constexpr uint32_t kLegacyRestoreId = 0x8F6ED0FB;
constexpr uint32_t kLegacyTachId = 0x5F608315;
constexpr uint32_t kFanPolicyGetId = 0xE543C540;
constexpr uint32_t kFanPolicySetId = 0xC181947A;
constexpr uint32_t kArbiterSetId = 0x44CD3014;

// The two-cooler card with fan stop off on both arbiters and told-apart
// default curves: policy 0 starts at 41 degC / 1300 RPM, policy 1 at 38 / 1100.
// The driver's own levels are pinned at 45 and 47 %, off those curves, so that
// a reading tells the coolers apart whatever the temperature.
constexpr const char* kTwoCoolers =
    "card coolers=two arbiter_fan_stop[0]=0 arbiter_fan_stop[1]=0 default_temp[0][0]=10496 default_speed[0][0]=1300 "
    "default_temp[1][0]=9728 default_speed[1][0]=1100 cooler_auto_level[0]=45 cooler_auto_level[1]=47";
// One cooler with policy 0's default first point and a pinned level of 45; the mapping table shows
// fan 2 on this card also landing on cooler 0 and policy 0.
constexpr const char* kOneCooler =
    "card coolers=one arbiter_fan_stop[0]=0 default_temp[0][0]=10496 default_speed[0][0]=1300 cooler_auto_level[0]=45";
// From this card's defaults the legacy tests read a minimum of 35, a maximum of 95, a current duty
// of 40 and 1120 rpm, with no fan policy and no arbiter.
constexpr const char* kLegacy = "card coolers=legacy";
// Two coolers whose records disagree on the count: the duty and speed
// functions count by the information record, the mode, policy and arbiter
// functions by the control record; the status record's count decides neither.
constexpr const char* kControlCountsOne =
    "card coolers=two arbiter_fan_stop[0]=0 arbiter_fan_stop[1]=0 default_temp[0][0]=10496 default_speed[0][0]=1300 "
    "default_temp[1][0]=9728 default_speed[1][0]=1100 cooler_auto_level[0]=45 cooler_auto_level[1]=47 "
    "control_coolers_reported=1 status_coolers_reported=1";
// Here the information record counts one cooler, so fan 2's duty and speed fall back to cooler 0,
// while the control record's two coolers still give fan 2 policy and arbiter 1.
constexpr const char* kInformationCountsOne =
    "card coolers=two arbiter_fan_stop[0]=0 arbiter_fan_stop[1]=0 default_temp[0][0]=10496 default_speed[0][0]=1300 "
    "default_temp[1][0]=9728 default_speed[1][0]=1100 cooler_auto_level[0]=45 cooler_auto_level[1]=47 "
    "info_coolers_reported=1 status_coolers_reported=2";

// Every wait that the fan code asks for lands here instead of sleeping, so the legacy tests finish
// at once and can check how many waits there were and how long each was.
std::vector<unsigned> g_sleeps;
void RecordSleep(unsigned ms) { g_sleeps.push_back(ms); }

class FansTest : public testing::Test {
protected:
    // Cleared before each test so that waits from an earlier test do not count.
    void SetUp() override {
        g_sleeps.clear();
        SetFanPollSleep(RecordSleep);
    }
    // Removes the hook installed in SetUp.
    void TearDown() override { SetFanPollSleep(nullptr); }
    // Configures the simulated card, initializes the library (at least one GPU must be found),
    // then empties the call log so that counts see only the test's own calls. Calling it again
    // within a test starts over with a new scenario.
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    size_t callCount(uint32_t id) { return sim.calls(id).size(); }
    std::vector<uint32_t> versionsOf(uint32_t id) {
        std::vector<uint32_t> v;
        for (const auto& call : sim.calls(id)) v.push_back(call.version);
        return v;
    }
    // Builds the whole expected record: size zero bytes, then 4-byte words copied in native byte
    // order at their offsets, then single bytes. Any byte not listed must be zero in what the
    // driver received.
    void expectRecord(uint32_t id, uint32_t size, const std::vector<std::pair<uint32_t, uint32_t>>& words,
                      const std::vector<std::pair<uint32_t, uint8_t>>& bytes) {
        std::vector<uint8_t> expected(size, 0);
        for (const auto& w : words) memcpy(expected.data() + w.first, &w.second, 4);
        for (const auto& b : bytes) expected[b.first] = b.second;
        EXPECT_EQ(sim.lastRecord(id), expected);
    }
    SimDriver sim;
};

struct MappingCase {
    const char* label;
    const char* scenario;
    int fan;
    int coolerWritten;  // the cooler index a fixed duty reaches, -1 none
    // The pinned driver level of the cooler the fan reads from: 45 for cooler 0, 47 for cooler 1.
    int readDuty;       // what the duty getter reads for the fan at rest
    int policyIndex;    // the policy and arbiter index, -1 refused
};

class MappingTable : public FansTest, public testing::WithParamInterface<MappingCase> {};

// Checks the read, the policy lookup, the fan-stop write and the duty write for one fan, each
// against the cooler or policy index from the row.
TEST_P(MappingTable, MapsTheFanToCoolerAndPolicy) {
    const MappingCase& c = GetParam();
    start(c.scenario);
    EXPECT_EQ(GetFanSpeedNvAPI(0, c.fan, kFanCurrent), c.readDuty);

    POINT point{-1, -1};
    // Returns 0 when the default first point was read and 1 when refused; after a refusal the
    // point is not checked.
    EXPECT_EQ(getFanPolicyControlNvAPI(0, c.fan, 1, 0, &point), c.policyIndex < 0 ? 1 : 0);
    if (c.policyIndex >= 0) {
        EXPECT_EQ(point.x, c.policyIndex == 0 ? 41 : 38);
        EXPECT_EQ(point.y, c.policyIndex == 0 ? 1300 : 1100);
    }
    // Fan stop starts off on every arbiter, so after this only the arbiter at policyIndex should
    // read 1, and none should when the fan is refused.
    setFanArbiterControl(0, c.fan, 1);
    nvsim::SimCard card = gputest::SimCardState(0);
    for (int a = 0; a < 2; ++a) EXPECT_EQ(card.fans.arbiters[a].fanStop, a == c.policyIndex ? 1u : 0u) << a;

    // A refused fan gets 0 back; an accepted one returns the 65 it was given.
    int expectedDuty = c.coolerWritten < 0 ? 0 : 65;
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, c.fan, 65), expectedDuty);
    card = gputest::SimCardState(0);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(card.fans.coolers[k].setLevel, k == c.coolerWritten ? 65u : 0u) << k;
    // A refused fan never reaches the driver's control call at all.
    EXPECT_EQ(callCount(kCoolerControlSetId), c.coolerWritten < 0 ? 0u : 1u);
}

// Fan 0 is refused on both cards yet reads cooler 0's 45. The last two rows split cooler from
// policy: ControlCountsOneFan2 writes and reads cooler 1 (47) but has policy 0, and
// InformationCountsOneFan2 is the reverse.
INSTANTIATE_TEST_SUITE_P(
    Fans, MappingTable,
    testing::Values(MappingCase{"OneCoolerFan0", kOneCooler, 0, -1, 45, -1},
                    MappingCase{"OneCoolerFan1", kOneCooler, 1, 0, 45, 0},
                    MappingCase{"OneCoolerFan2", kOneCooler, 2, 0, 45, 0},
                    MappingCase{"TwoCoolersFan0", kTwoCoolers, 0, -1, 45, -1},
                    MappingCase{"TwoCoolersFan1", kTwoCoolers, 1, 0, 45, 0},
                    MappingCase{"TwoCoolersFan2", kTwoCoolers, 2, 1, 47, 1},
                    MappingCase{"ControlCountsOneFan2", kControlCountsOne, 2, 1, 47, 0},
                    MappingCase{"InformationCountsOneFan2", kInformationCountsOne, 2, 0, 45, 1}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.label; });

// Same two coolers, different counts. With kControlCountsOne the duty count reads 2 and the mode
// count 1, and fan 2 runs at 47 % of cooler 1's 3000 rpm, 1410. With kInformationCountsOne the
// counts swap, and fan 2 reads cooler 0: 45 % of 3200, 1440.
TEST_F(FansTest, CoolerCountsComeFromTheirOwnRecords) {
    start(kControlCountsOne);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCoolerCount), 2);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCoolerCount), 1);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), 47u * 3000 / 100);
    start(kInformationCountsOne);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCoolerCount), 1);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCoolerCount), 2);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), 45u * 3200 / 100);
}

TEST_F(FansTest, ModernReadingsOfTheSecondFan) {
    // The extra settings give cooler 1 a duty range of 25 to 90 % and a 700 rpm minimum; its
    // current speed is 47 % of 3000, 1410, and the two-argument tach read matches the kFanCurrent
    // one.
    start(std::string(kTwoCoolers) + " cooler_min_level[1]=25 cooler_max_level[1]=90 cooler_min_rpm[1]=700");
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanMinimum), 25);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanMaximum), 90);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCoolerCount), 2);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCoolerCount), 2);
    // Mode 0 means the driver's own control; the fixed-duty test shows 1 once a duty is held.
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCurrent), 0);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), 47u * 3000 / 100);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), 45u * 3200 / 100);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, kFanMinimum), 700u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, kFanMaximum), 3000u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, kFanCurrent), 1410u);
}

// Without its valid bit, cooler 1's rpm range reads 0 at both ends, while cooler 0's maximum still
// reads 3200.
TEST_F(FansTest, RpmRangeWithoutItsValidBitReadsZero) {
    start(std::string(kTwoCoolers) + " cooler_rpm_valid[1]=0");
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, kFanMinimum), 0u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 2, kFanMaximum), 0u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1, kFanMaximum), 3200u);
}

TEST_F(FansTest, FixedDutyIsHeldAndTheSpeedFollowsIt) {
    start(kTwoCoolers);
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 2, 70), 70);
    // The level 70 and the manual bit sit in the words at 48 and 52; the word at 44 is 2 here and
    // 1 in the fan-1 test below.
    expectRecord(kCoolerControlSetId, 1452, {{0, 0x105AC}, {44, 2}, {48, 70}, {52, 1}}, {{8, 1}});
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCurrent), 1);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, kFanCurrent), 0);
    // Fan 2 now runs at 70 % of 3000, 2100 rpm, while fan 1 keeps the driver's 45 % of 3200, 1440.
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), 2100u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), 1440u);

    // Back to the driver: one entry with level 0 and no manual bit.
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeAutomatic, 2, 30), 47);
    // The duty argument of 30 is dropped: the record is the manual one without level and manual
    // bit, the call returns the driver's 47, and fan 2 is back at 1410 rpm.
    expectRecord(kCoolerControlSetId, 1452, {{0, 0x105AC}, {44, 2}}, {{8, 1}});
    EXPECT_EQ(GetTachReadingNvAPI(0, 2), 1410u);
    EXPECT_EQ(gputest::SimCardState(0).fans.coolers[1].manual, 0u);
}

TEST_F(FansTest, FixedDutyOfZeroClearsTheManualBit) {
    // Cooler 0 starts manual at 80 % with a minimum of 0. Asking for a fixed 0 sends the same
    // record as a return to the driver, and the call returns the driver's 45.
    start(std::string(kTwoCoolers) + " cooler_min_level[0]=0 cooler_manual[0]=1 cooler_level[0]=80");
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCurrent), 80);
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 0), 45);
    expectRecord(kCoolerControlSetId, 1452, {{0, 0x105AC}, {44, 1}}, {{8, 1}});
}

TEST_F(FansTest, FailedOrImpossibleWritesReadNothingBack) {
    // The driver refuses a duty outside the cooler's range.
    start(kTwoCoolers);
    // 20 % lies outside cooler 0's range in this scenario, so the driver rejects the one control
    // call and no status read follows.
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 20), 0);
    EXPECT_EQ(callCount(kCoolerControlSetId), 1u);
    EXPECT_EQ(callCount(kCoolerStatusId), 0u);
    // The scenario's first line makes the control-set call itself fail with status -1.
    start(std::string("fault id=0xA58971A5 status=-1\n") + kTwoCoolers);
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeAutomatic, 1, 0), 0);
    EXPECT_EQ(callCount(kCoolerStatusId), 0u);
    // No cooler carries the fan's id: nothing is written.
    start("card coolers=two cooler_id[0]=5 cooler_id[1]=6");
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 60), 0);
    EXPECT_EQ(callCount(kCoolerControlSetId), 0u);
    // The getters fall back to the first cooler.
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCurrent), 45);
}

// 200 reported coolers are cut to 32 in both counts, and fan 2 still reads cooler 1's 47.
TEST_F(FansTest, CoolerCountsBeyondTheRecordAreCut) {
    start(std::string(kTwoCoolers) + " coolers_reported=200");
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCoolerCount), 32);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, kFanCoolerCount), 32);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCurrent), 47);
}

TEST_F(FansTest, LegacyReadings) {
    start(kLegacy);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, kFanCoolerCount), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 1), 0x20);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, kFanCurrent), 0);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanMinimum), 35);  // the larger minimum
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanMaximum), 95);  // the smaller maximum
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCoolerCount), 0);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCurrent), 40);
    // Speed is read twice, once through the two-argument form and once through kFanCurrent; the
    // maximum has no legacy tach reading and is 0.
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), 1120u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1, kFanCurrent), 1120u);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1, kFanMaximum), 0u);
    EXPECT_EQ(sim.calls(kLegacySettingsId)[0].args[0], 7u);  // every cooler
    // The settings are asked for at version 0x40558 first.
    EXPECT_EQ(versionsOf(kLegacySettingsId)[0], 0x40558u);
    EXPECT_EQ(callCount(kLegacyTachId), 2u);
}

// Version 0x40558 is tried first and 0x30508 second; the second is used only when the first fails
// or answers without a default maximum.
TEST_F(FansTest, LegacyFallsBackToTheOlderSettings) {
    // Version 4 answers without a default maximum: version 3 is read.
    start(std::string(kLegacy) + " legacy_v4_broken=1");
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanMaximum), 95);
    EXPECT_EQ(versionsOf(kLegacySettingsId), (std::vector<uint32_t>{0x40558, 0x30508}));
    // Version 4 fails outright: the same.
    start(std::string("fault id=0xDA141340 status=-1 version=0x40558\n") + kLegacy);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCurrent), 40);
    EXPECT_EQ(versionsOf(kLegacySettingsId), (std::vector<uint32_t>{0x40558, 0x30508}));
    // Version 3 fails too: nothing.
    start(std::string("fault id=0xDA141340 status=-1\n") + kLegacy);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCurrent), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 1), 0);
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 60), 0);
    EXPECT_EQ(callCount(kLegacyLevelSetId), 0u);
}

// With a reading that lags three polls, the setter sleeps 101 ms three times until it sees 70,
// then returns it; the speed follows at 70 % of 2800, 1960.
TEST_F(FansTest, LegacyDutyWaitsForTheLaggingReading) {
    start(std::string(kLegacy) + " legacy_lag=3");
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 70), 70);
    expectRecord(kLegacyLevelSetId, 164, {{0, 0x100A4}, {4, 70}, {8, 1}}, {});
    // Argument 7 addresses every cooler, as it does for the settings read.
    EXPECT_EQ(sim.calls(kLegacyLevelSetId)[0].args[0], 7u);
    EXPECT_EQ(g_sleeps, (std::vector<unsigned>{101, 101, 101}));
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, kFanCurrent), 1);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), 70u * 2800 / 100);

    // Back to the driver through the legacy restore.
    g_sleeps.clear();
    // The restore takes effect at once, so there are no waits, and the call returns the driver's
    // 40.
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeAutomatic, 1, 0), 40);
    EXPECT_EQ(callCount(kLegacyRestoreId), 1u);
    EXPECT_TRUE(g_sleeps.empty());
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, kFanCurrent), 0);
}

// A lag of 40 polls outlasts the limit: after 19 waits the setter returns the last reading, still
// the driver's 40 rather than the 70 asked for.
TEST_F(FansTest, LegacyDutyGivesUpAfterNineteenWaits) {
    start(std::string(kLegacy) + " legacy_lag=40");
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 70), 40);
    EXPECT_EQ(g_sleeps, std::vector<unsigned>(19, 101));
}

// With zero legacy coolers, both modes return 0 and neither the level call nor the restore is
// made.
TEST_F(FansTest, LegacyWithoutCoolersWritesNothing) {
    start(std::string(kLegacy) + " legacy_count=0");
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeManual, 1, 60), 0);
    EXPECT_EQ(SetFanSpeedNvAPI(0, kFanModeAutomatic, 1, 60), 0);
    EXPECT_EQ(GetFanSpeedModeNvAPI(0, 1, 1), 0);
    EXPECT_EQ(callCount(kLegacyLevelSetId) + callCount(kLegacyRestoreId), 0u);
}

TEST_F(FansTest, FanCurveBytes) {
    start(kTwoCoolers);
    SetFanCurveNvAPI(0, 40, 30, 1200, 60, 50, 1800, 80, 100, 3000, 1);
    // Temperatures go in as whole degrees times 256 (40 becomes 10240) and duties as a percentage
    // of 65536, truncated (30 % becomes 19660); rpm values pass unchanged. The last argument 1
    // selects policy 1, and policy 0 keeps its default.
    expectRecord(kFanPolicySetId, 220,
                 {{0, 0x200DC}, {24, 10240}, {28, 19660}, {32, 1200}, {36, 15360}, {40, 32768}, {44, 1800},
                  {48, 20480}, {52, 65536}, {56, 3000}},
                 {{4, 1}, {20, 1}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.fans.policies[1].custom, 1u);
    EXPECT_EQ(card.fans.policies[1].points[2].duty, 65536u);
    EXPECT_EQ(card.fans.policies[0].custom, 0u);
    // The second fan now runs on the loaded curve: 52 degC lies 12/20 of the
    // way from 30 % to 50 %.
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCurrent), 42);
}

// A duty of 70000000 % and a temperature of 9000000 degC do not fit the record's fields, so
// neither curve is sent.
TEST_F(FansTest, FanCurveThatNoRecordHoldsIsNotWritten) {
    start(kTwoCoolers);
    SetFanCurveNvAPI(0, 40, 30, 1200, 60, 70000000, 1800, 80, 100, 3000, 0);
    SetFanCurveNvAPI(0, 40, 30, 1200, 9000000, 50, 1800, 80, 100, 3000, 0);
    EXPECT_EQ(callCount(kFanPolicySetId), 0u);
    // When the driver call with this id fails, the curve is not written either.
    start(std::string("fault id=0x52B76D12 status=-5\n") + kTwoCoolers);
    SetFanCurveNvAPI(0, 40, 30, 1200, 60, 50, 1800, 80, 100, 3000, 0);
    EXPECT_EQ(callCount(kFanPolicySetId), 0u);
}

TEST_F(FansTest, DefaultCurvePoints) {
    // Point 1's 9702, on the scale where 10496 is 41 degC, is 37.9, yet it reads 37: the
    // conversion truncates rather than rounds.
    start(std::string(kTwoCoolers) + " default_temp[0][1]=9702 default_speed[0][1]=2345");
    POINT point{};
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, 1, &point), 0);
    EXPECT_EQ(point.x, 37);
    EXPECT_EQ(point.y, 2345);
    EXPECT_EQ(sim.calls(kFanPolicyGetId).back().args[0], 1u);  // asked for the default points
    // A null point still succeeds; indexes 3 and -1 are refused.
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, 0, nullptr), 0);
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, 3, &point), 1);
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, -1, &point), 1);
    // A loaded curve does not change what the defaults read.
    SetFanCurveNvAPI(0, 50, 40, 1500, 60, 50, 1800, 80, 100, 3000, 0);
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, 1, &point), 0);
    EXPECT_EQ(point.x, 37);
}

// Restoring fan 2 after a custom curve on policy 1 sends policy 1's own defaults (9728 and 1100 at
// words 24 and 32) and leaves the card's points equal to its defaults again.
TEST_F(FansTest, DefaultCurveIsRestoredForTheFanItBelongsTo) {
    start(kTwoCoolers);
    SetFanCurveNvAPI(0, 50, 40, 1500, 60, 50, 1800, 80, 100, 3000, 1);
    nvsim::SimCard before = gputest::SimCardState(0);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 2), 0);
    std::vector<uint8_t> written = sim.lastRecord(kFanPolicySetId);
    ASSERT_EQ(written.size(), 220u);
    EXPECT_EQ(written[4], 1);
    EXPECT_EQ(written[20], 1);
    EXPECT_EQ(sim.recordWord(kFanPolicySetId, 216) & 1, 1u);
    EXPECT_EQ(sim.recordWord(kFanPolicySetId, 24), 9728u);  // policy 1's own first point
    EXPECT_EQ(sim.recordWord(kFanPolicySetId, 32), 1100u);
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.fans.policies[1].custom, 0u);
    EXPECT_EQ(memcmp(card.fans.policies[1].points, before.fans.policies[1].defaults, sizeof card.fans.policies[1].points), 0);
}

// Without an entry for the fan, entry 0 would carry the first fan's curve
// under the second fan's index: nothing is written instead.
TEST_F(FansTest, DefaultRestoreWithoutTheFansEntryRefuses) {
    // The policy-1 entry reports index 0, so no entry belongs to fan 2 and the restore refuses;
    // fan 0 is refused too.
    start(std::string(kTwoCoolers) + " fan_policy_index[1]=0");
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 2), 1);
    EXPECT_EQ(callCount(kFanPolicySetId), 0u);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 0), 1);
    EXPECT_EQ(callCount(kFanPolicySetId), 0u);
}

TEST_F(FansTest, LegacyCardHasNoDriverCurveAndNoFanStop) {
    // Policy and arbiter queries both refuse, leave stop at 9 and send no write.
    start(kLegacy);
    POINT point{};
    EXPECT_EQ(getFanPolicyControlNvAPI(0, 1, 1, 0, &point), 1);
    EXPECT_EQ(setFanPolicyControlDefaultNvAPI(0, 1), 1);
    unsigned long stop = 9;
    EXPECT_EQ(getFanArbiterControl(0, 1, &stop), 1);
    EXPECT_EQ(stop, 9u);
    EXPECT_EQ(callCount(kFanPolicySetId) + callCount(kArbiterSetId), 0u);
    // The policy information and control fell back to their first version.
    EXPECT_EQ(versionsOf(0x52B76D12)[1], 0x1003Cu);
}

TEST_F(FansTest, FanStopSwitch) {
    // Only arbiter 1's fan stop is set off, so arbiter 0 reads 1 from the simulator's default. A
    // null out pointer still succeeds, each write carries the value in both byte 36 and word 40,
    // and fan 0 is refused.
    start("card coolers=two arbiter_fan_stop[1]=0");
    unsigned long stop = 7;
    EXPECT_EQ(getFanArbiterControl(0, 1, &stop), 0);
    EXPECT_EQ(stop, 1u);
    EXPECT_EQ(getFanArbiterControl(0, 2, &stop), 0);
    EXPECT_EQ(stop, 0u);
    EXPECT_EQ(getFanArbiterControl(0, 2, nullptr), 0);
    setFanArbiterControl(0, 1, 0);
    expectRecord(kArbiterSetId, 292, {{0, 0x10124}, {40, 0}}, {{4, 1}, {36, 0}});
    setFanArbiterControl(0, 2, 1);
    expectRecord(kArbiterSetId, 292, {{0, 0x10124}, {40, 1}}, {{4, 1}, {36, 1}});
    nvsim::SimCard card = gputest::SimCardState(0);
    EXPECT_EQ(card.fans.arbiters[0].fanStop, 0u);
    EXPECT_EQ(card.fans.arbiters[1].fanStop, 1u);
    EXPECT_EQ(getFanArbiterControl(0, 0, &stop), 1);
}

TEST_F(FansTest, FanWithoutAPresentArbiterHasNoFanStop) {
    // With arbiter 1 absent, fan 2 reads nothing and writes nothing.
    start("card coolers=two arbiter_present[1]=0");
    unsigned long stop = 7;
    EXPECT_EQ(getFanArbiterControl(0, 2, &stop), 1);
    EXPECT_EQ(stop, 7u);
    setFanArbiterControl(0, 2, 0);
    EXPECT_EQ(callCount(kArbiterSetId), 0u);
}

// Below the fan-stop temperature, fans with fan stop on stand still.
TEST_F(FansTest, FanStopHoldsTheFansAtLowTemperature) {
    // The 40 degC sensor is below the fan-stop temperature. Fan 1, whose arbiter keeps fan stop
    // on, reads 0 % and 0 rpm, while fan 2, with fan stop off, reads its 47.
    start("card coolers=two sensor_c[0]=40 arbiter_fan_stop[1]=0 cooler_auto_level[1]=47");
    EXPECT_EQ(GetFanSpeedNvAPI(0, 1, kFanCurrent), 0);
    EXPECT_EQ(GetTachReadingNvAPI(0, 1), 0u);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, kFanCurrent), 47);
}

}  // namespace
