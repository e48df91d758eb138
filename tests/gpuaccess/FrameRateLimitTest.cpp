// The driver's frame-rate limit over the simulated settings database: the
// round trip, the exact setting record, and a failure at every step of the
// context sequence, which leaves the stored limit alone and still ends the
// context exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimDriver.h"
#include "gpuaccess/FrameRateLimit.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using testsupport::SimDriver;

// Ids under which the simulated driver logs each settings call; tests find calls and records by
// these ids, and kLimitSetting is the id the limit is stored under.
constexpr uint32_t kCreate = 0x0694D52E;
constexpr uint32_t kLoad = 0x375DBD6B;
constexpr uint32_t kBase = 0xDA8466A0;
constexpr uint32_t kGet = 0x73BF8338;
constexpr uint32_t kSet = 0x577DD202;
constexpr uint32_t kDelete = 0xE4A26362;
constexpr uint32_t kSave = 0xFCBC7E14;
constexpr uint32_t kDestroy = 0xDAD9CFF8;
constexpr uint32_t kLimitSetting = 0x10835002;

// Stores the limit as 45 beside a second setting, so tests can show that writes change only the
// limit.
constexpr const char* kStored45 =
    "machine drs_present[0]=1 drs_id[0]=0x10835002 drs_value[0]=45 "
    "drs_present[1]=1 drs_id[1]=0x20A1B3C4 drs_value[1]=7";

class FrameRateLimitTest : public testing::Test {
protected:
    // Loads the scenario and requires initialization to report at least 1, then clears the call
    // log so later counts and orders see only the code under test.
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    // The stored value of `id`, or -1 when the database has none.
    long long stored(uint32_t id) {
        // Absent entries are skipped, so a removed limit reads as -1 rather than as its old value.
        auto m = sim.snapshot();
        for (const auto& s : m->driverSettings.stored) {
            if (s.present && s.id == id) return s.value;
        }
        return -1;
    }
    // Each read, set or remove must end its context with exactly one destroy call and leave none
    // open, so a test may run only one operation before this check.
    void expectContextsEnded() {
        EXPECT_EQ(sim.calls(kDestroy).size(), 1u);
        EXPECT_EQ(sim.snapshot()->driverSettings.openContexts, 0u);
    }
    SimDriver sim;
};

TEST_F(FrameRateLimitTest, NoLimitStoredReadsZero) {
    start("card");
    EXPECT_EQ(dump_frl(), 0ul);
    expectContextsEnded();
    // With nothing stored, the get call returns -160 and the read still yields 0.
    EXPECT_EQ(sim.calls(kGet).back().status, -160);
}

// The five operations here each open and end one context, which gives five destroys; only the set
// and the remove of a stored limit save, which gives two saves.
TEST_F(FrameRateLimitTest, RoundTrip) {
    start(kStored45);
    EXPECT_EQ(dump_frl(), 45ul);
    modify_frl(60);
    EXPECT_EQ(stored(kLimitSetting), 60);
    EXPECT_EQ(dump_frl(), 60ul);
    modify_frl(0);
    EXPECT_EQ(stored(kLimitSetting), -1);
    EXPECT_EQ(dump_frl(), 0ul);
    EXPECT_EQ(stored(0x20A1B3C4), 7);  // the other setting is kept through both saves
    auto m = sim.snapshot();
    EXPECT_EQ(m->driverSettings.saves, 2u);
    EXPECT_EQ(m->driverSettings.openContexts, 0u);
    EXPECT_EQ(sim.calls(kDestroy).size(), 5u);
}

// The set record is 12320 bytes, all zero except three 4-byte words at offsets 0, 4100 and 8220,
// which hold a header word, the setting id and the value.
TEST_F(FrameRateLimitTest, SetSendsTheSettingRecordAndSaves) {
    start("card");
    modify_frl(144);
    std::vector<uint8_t> record = sim.lastRecord(kSet);
    ASSERT_EQ(record.size(), 12320u);
    for (size_t i = 0; i < record.size(); ++i) {
        if (i < 4 || (i >= 4100 && i < 4104) || (i >= 8220 && i < 8224)) continue;
        ASSERT_EQ(record[i], 0) << "byte " << i;
    }
    EXPECT_EQ(sim.recordWord(kSet, 0), 0x13020u);
    EXPECT_EQ(sim.recordWord(kSet, 4100), kLimitSetting);
    EXPECT_EQ(sim.recordWord(kSet, 8220), 144u);
    // A write runs this exact sequence, with nothing before create and nothing after destroy.
    std::vector<uint32_t> order;
    for (const auto& c : sim.allCalls()) order.push_back(c.id);
    EXPECT_EQ(order, (std::vector<uint32_t>{kCreate, kLoad, kBase, kSet, kSave, kDestroy}));
    EXPECT_EQ(stored(kLimitSetting), 144);
}

// Deleting a limit that is not stored still issues the delete but skips the save, and the context
// still ends once.
TEST_F(FrameRateLimitTest, RemovingAnAbsentLimitSavesNothing) {
    start("card");
    modify_frl(0);
    EXPECT_EQ(sim.calls(kDelete).size(), 1u);
    EXPECT_TRUE(sim.calls(kSave).empty());
    expectContextsEnded();
}

struct StepCase {
    const char* label;
    uint32_t failingId;
    int fps;  // < 0: read with dump_frl
};

class FailingStep : public FrameRateLimitTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FailingStep, KeepsTheLimitAndEndsTheContextOnce) {
    const StepCase& c = GetParam();
    // The fault line makes the call with failingId return -1; the id is written in decimal by
    // std::to_string.
    start(std::string(kStored45) + "\ncard\nfault id=" + std::to_string(c.failingId) + " status=-1");
    if (c.fps < 0) {
        EXPECT_EQ(dump_frl(), 0ul);
    } else {
        modify_frl(c.fps);
    }
    EXPECT_EQ(stored(kLimitSetting), 45);
    // A save call may appear only when the save itself is the failing step, and the database never
    // counts a completed save.
    EXPECT_TRUE(sim.calls(kSave).empty() || c.failingId == kSave);
    EXPECT_EQ(sim.snapshot()->driverSettings.saves, 0u);
    expectContextsEnded();
    // Nothing runs between the failure and the end of the context.
    auto all = sim.allCalls();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2].id, c.failingId);
    EXPECT_EQ(all.back().id, kDestroy);
}

// Set fails at each of its five steps, remove at its five (delete instead of set), and read at its
// four, ending with get.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailingStep,
    testing::Values(StepCase{"SetCreate", kCreate, 90}, StepCase{"SetLoad", kLoad, 90},
                    StepCase{"SetBaseProfile", kBase, 90}, StepCase{"SetSetting", kSet, 90},
                    StepCase{"SetSave", kSave, 90}, StepCase{"RemoveCreate", kCreate, 0},
                    StepCase{"RemoveLoad", kLoad, 0}, StepCase{"RemoveBaseProfile", kBase, 0},
                    StepCase{"RemoveDelete", kDelete, 0}, StepCase{"RemoveSave", kSave, 0},
                    StepCase{"ReadCreate", kCreate, -1}, StepCase{"ReadLoad", kLoad, -1},
                    StepCase{"ReadBaseProfile", kBase, -1}, StepCase{"ReadGet", kGet, -1}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.label; });

TEST_F(FrameRateLimitTest, FailedCreationStillEndsWhatTheCallerHolds) {
    start(std::string(kStored45) + "\ncard\nfault id=" + std::to_string(kCreate) + " status=-1");
    EXPECT_EQ(dump_frl(), 0ul);
    auto destroys = sim.calls(kDestroy);
    ASSERT_EQ(destroys.size(), 1u);
    // With no context created, the single destroy call fails, but it is still made.
    EXPECT_NE(destroys[0].status, 0);  // there was no context to end
    EXPECT_EQ(sim.snapshot()->driverSettings.openContexts, 0u);
}

}  // namespace
