// The driver access frame over the simulated driver: the card table, the
// version ladder, the debug-mode warning and a driver without an id.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using testsupport::SimDriver;

// The interface id used for the call under test. The simulator logs calls per id, so
// sim.calls(kAllClocks) returns exactly the calls these tests make.
constexpr uint32_t kAllClocks = 0xDCB616C3;

// Each test builds a new SimDriver and configures it with scenario text before InitializeNvAPI
// fills the global handle table.
class NvApiFrameTest : public testing::Test {
protected:
    SimDriver sim;
};

struct EnumerationCase {
    const char* label;
    const char* scenario;
    int expectedCount;
    std::vector<int> expectedCards;  // sim card index per slot
};

class EnumerationTable : public NvApiFrameTest, public testing::WithParamInterface<EnumerationCase> {};

// Physical cards fill the slots from 0 and compute-only (tcc) cards follow them. Every slot past
// the returned count must hold nullptr, so a handle left over from an earlier test would show
// here.
TEST_P(EnumerationTable, FillsPhysicalThenComputeOnlySlots) {
    const EnumerationCase& c = GetParam();
    sim.configure(c.scenario);
    ASSERT_EQ(InitializeNvAPI(), c.expectedCount);
    EXPECT_EQ(GpuHandleCount, c.expectedCount);
    for (size_t slot = 0; slot < c.expectedCards.size(); ++slot) {
        EXPECT_EQ(GpuHandleTable[slot], sim.handleOf(c.expectedCards[slot])) << "slot " << slot;
    }
    for (int slot = c.expectedCount; slot < kGpuTableSize; ++slot) EXPECT_EQ(GpuHandleTable[slot], nullptr);
}

// In TwoPhysicalOneTcc the order {1, 2, 0} shows that placement follows the card's kind, not its
// place in the scenario. When one enumeration fails, the other still fills from slot 0.
// CountsAboveCapacity clamps each claimed count to 64, which gives 64 + 64 = 128.
INSTANTIATE_TEST_SUITE_P(
    Cards, EnumerationTable,
    testing::Values(
        EnumerationCase{"OnePhysical", "card kind=physical", 1, {0}},
        // Card 0 is compute-only in the scenario; it still comes after both physical ones.
        EnumerationCase{"TwoPhysicalOneTcc", "card kind=tcc\ncard kind=physical\ncard kind=physical", 3, {1, 2, 0}},
        EnumerationCase{"PhysicalFailsTccStartsAtZero",
                        "machine physical_status=-1\ncard kind=physical\ncard kind=tcc", 1, {1}},
        EnumerationCase{"TccFailsPhysicalKept", "machine tcc_status=-6\ncard kind=physical\ncard kind=tcc", 1, {0}},
        EnumerationCase{"BothFail", "machine physical_status=-1 tcc_status=-1\ncard", 0, {}},
        EnumerationCase{"NoCards", "machine no_cards=1", 0, {}},
        // The driver claims more than its array holds: the table takes 64 of each, no more.
        EnumerationCase{"CountsAboveCapacity", "machine physical_count=200 tcc_count=300\ncard\ncard kind=tcc", 128,
                        {0}}),
    [](const testing::TestParamInfo<EnumerationCase>& info) { return info.param.label; });

// A failed initialise returns 0 but keeps the count, and with it the handles, from the last call
// that succeeded.
TEST_F(NvApiFrameTest, FailedInitialiseLeavesTableAlone) {
    sim.configure("card\ncard");
    ASSERT_EQ(InitializeNvAPI(), 2);
    sim.configure("machine init_status=-4\ncard");
    EXPECT_EQ(InitializeNvAPI(), 0);
    EXPECT_EQ(GpuHandleCount, 2);
}

// Running initialise again rewrites from slot 0 instead of appending, so slot 2 stays empty.
TEST_F(NvApiFrameTest, SecondInitialiseStartsAgainAtSlotZero) {
    sim.configure("card\ncard kind=tcc");
    ASSERT_EQ(InitializeNvAPI(), 2);
    ASSERT_EQ(InitializeNvAPI(), 2);
    EXPECT_EQ(GpuHandleTable[0], sim.handleOf(0));
    EXPECT_EQ(GpuHandleTable[1], sim.handleOf(1));
    EXPECT_EQ(GpuHandleTable[2], nullptr);
}

TEST_F(NvApiFrameTest, StatusCheckAndSlotTest) {
    // Any nonzero status counts as a failure (1), a positive one included; only 0 passes.
    EXPECT_EQ(CheckNvAPIStatus(0), 0);
    for (int status : {-1, -9, -104, -217, 1}) EXPECT_EQ(CheckNvAPIStatus(status), 1) << status;

    sim.configure("card");
    ASSERT_EQ(InitializeNvAPI(), 1);
    // SlotTestedHandle gives nullptr for an empty slot and for an index below 0 or at or beyond
    // the table size. SlotHandle(200) must also give nullptr.
    EXPECT_EQ(SlotTestedHandle(0), sim.handleOf(0));
    EXPECT_EQ(SlotTestedHandle(1), nullptr);
    EXPECT_EQ(SlotTestedHandle(-1), nullptr);
    EXPECT_EQ(SlotTestedHandle(128), nullptr);
    EXPECT_EQ(SlotHandle(200), nullptr);
}

struct LadderCase {
    const char* label;
    const char* accept;  // versions the simulated card knows
    std::vector<uint32_t> expectedVersions;
    int expectedStatus;
};

class LadderTable : public NvApiFrameTest, public testing::WithParamInterface<LadderCase> {};

// The ladder tries versions newest first. It steps down only while the call returns -9, and the
// logged versions show how far it went. When no version is accepted, the last -9 is returned after
// all three calls.
TEST_P(LadderTable, OneCallPerOlderVersionOnlyWhileMinusNine) {
    const LadderCase& c = GetParam();
    sim.configure(std::string("card\nversions id=0xDCB616C3 accept=") + c.accept);
    ASSERT_EQ(InitializeNvAPI(), 1);
    sim.clearLog();
    NvRecord record(264);
    int status = NvCallLadder(record, {0x30108, 0x20108, 0x10108},
                              [](uint8_t* r) { return NvCall(kAllClocks, SlotTestedHandle(0), r); });
    EXPECT_EQ(status, c.expectedStatus);
    std::vector<uint32_t> seen;
    for (const auto& call : sim.calls(kAllClocks)) seen.push_back(call.version);
    EXPECT_EQ(seen, c.expectedVersions);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, LadderTable,
    testing::Values(LadderCase{"Newest", "0x30108,0x20108,0x10108", {0x30108}, 0},
                    LadderCase{"Middle", "0x20108", {0x30108, 0x20108}, 0},
                    LadderCase{"OnlyOldest", "0x10108", {0x30108, 0x20108, 0x10108}, 0},
                    LadderCase{"NoneKnown", "0x40108", {0x30108, 0x20108, 0x10108}, -9}),
    [](const testing::TestParamInfo<LadderCase>& info) { return info.param.label; });

// A failure other than -9 ends the ladder at once: one call is made and its status is returned
// unchanged.
TEST_F(NvApiFrameTest, OtherFailuresAreNotRetried) {
    sim.configure("card\nfault id=0xDCB616C3 status=-104");
    ASSERT_EQ(InitializeNvAPI(), 1);
    sim.clearLog();
    NvRecord record(264);
    int status = NvCallLadder(record, {0x30108, 0x20108, 0x10108},
                              [](uint8_t* r) { return NvCall(kAllClocks, SlotTestedHandle(0), r); });
    EXPECT_EQ(status, -104);
    EXPECT_EQ(sim.calls(kAllClocks).size(), 1u);
}

// The accepted version comes only after two refused attempts. Even so, the driver must receive
// word 0 as the version in use, word 4 as the input set before the ladder, and every byte from 8
// on as zero.
TEST_F(NvApiFrameTest, RecordStaysZeroedButForVersionAndInputs) {
    sim.configure("card\nversions id=0xDCB616C3 accept=0x10108");
    ASSERT_EQ(InitializeNvAPI(), 1);
    NvRecord record(264);
    record.put32(4, 1);  // base clocks
    NvCallLadder(record, {0x30108, 0x20108, 0x10108},
                 [](uint8_t* r) { return NvCall(kAllClocks, SlotTestedHandle(0), r); });
    std::vector<uint8_t> received = sim.lastRecord(kAllClocks);
    ASSERT_EQ(received.size(), 264u);
    EXPECT_EQ(sim.recordWord(kAllClocks, 0), 0x10108u);
    EXPECT_EQ(sim.recordWord(kAllClocks, 4), 1u);
    for (size_t i = 8; i < received.size(); ++i) ASSERT_EQ(received[i], 0) << "byte " << i;
}

// An id the driver does not export gives a null interface. NvCall then returns
// kNvStatusNoImplementation instead of calling it, and CheckNvAPIStatus counts that status as a
// failure.
TEST_F(NvApiFrameTest, UnknownIdIsAFailedCallNotACrash) {
    sim.configure("card");
    ASSERT_EQ(InitializeNvAPI(), 1);
    EXPECT_EQ(QueryNvInterface(0x12345678), nullptr);
    int status = NvCall(0x12345678, SlotTestedHandle(0), static_cast<void*>(nullptr));
    EXPECT_EQ(status, kNvStatusNoImplementation);
    EXPECT_EQ(CheckNvAPIStatus(status), 1);
}

// After UnloadNvAPI the call still reaches the simulator, which flags it kLogAfterUnload, and the
// status is nonzero. The frame's state is global, so the closing initialise restores the driver
// for the tests that follow.
TEST_F(NvApiFrameTest, CallsAfterUnloadFail) {
    sim.configure("card");
    ASSERT_EQ(InitializeNvAPI(), 1);
    UnloadNvAPI();
    NvRecord record(264);
    int status = NvCallLadder(record, {0x30108}, [](uint8_t* r) { return NvCall(kAllClocks, SlotHandle(0), r); });
    EXPECT_NE(status, 0);
    auto calls = sim.calls(kAllClocks);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags & nvsim::kLogAfterUnload, nvsim::kLogAfterUnload);
    ASSERT_EQ(InitializeNvAPI(), 1);  // later tests need the driver again
}

// This counter is atomic because the threaded test increments it from worker threads.
std::atomic<int> g_boxes{0};
void CountingBox(const wchar_t* text, const wchar_t* caption) {
    EXPECT_STREQ(caption, L"NVIDIA Control Panel - Debug Mode");
    EXPECT_NE(wcsstr(text, L"GPU is in \"Debug Mode\", overclock(OC) is NOT allowed.\n"), nullptr);
    EXPECT_NE(wcsstr(text, L"\n\n NVIDIA Control Panel -> Help -> Debug Mode\n"), nullptr);
    Sleep(20);  // keep the box "open" while other threads arrive
    ++g_boxes;
}

// Only status -217 returns 1. One arming allows one box, so the second -217 returns 1 without
// showing one. Arming with 0 leaves the warning off, and any nonzero value, here 5, arms it again.
TEST_F(NvApiFrameTest, DebugModeWarningOncePerArming) {
    SetDebugModeWarningBox(CountingBox);
    g_boxes = 0;
    ArmDebugModeWarning(1);
    EXPECT_EQ(IsDebugModeNvAPI(0), 0);
    EXPECT_EQ(IsDebugModeNvAPI(-1), 0);
    EXPECT_EQ(g_boxes, 0);
    EXPECT_EQ(IsDebugModeNvAPI(-217), 1);
    EXPECT_EQ(IsDebugModeNvAPI(-217), 1);
    EXPECT_EQ(g_boxes, 1);
    ArmDebugModeWarning(0);
    EXPECT_EQ(IsDebugModeNvAPI(-217), 1);
    EXPECT_EQ(g_boxes, 1);
    ArmDebugModeWarning(5);
    EXPECT_EQ(IsDebugModeNvAPI(-217), 1);
    EXPECT_EQ(g_boxes, 2);
    // The default box is restored so that later tests do not reach CountingBox.
    SetDebugModeWarningBox(nullptr);
}

// Four threads pass -217 while CountingBox sleeps. In each of five rounds exactly one box may
// appear, so only one thread can claim an arming.
TEST_F(NvApiFrameTest, DebugModeWarningOnceAcrossThreads) {
    SetDebugModeWarningBox(CountingBox);
    for (int round = 0; round < 5; ++round) {
        g_boxes = 0;
        ArmDebugModeWarning(1);
        std::vector<std::thread> workers;
        for (int i = 0; i < 4; ++i) workers.emplace_back([] { IsDebugModeNvAPI(-217); });
        for (auto& w : workers) w.join();
        EXPECT_EQ(g_boxes, 1) << "round " << round;
    }
    SetDebugModeWarningBox(nullptr);
}

TEST_F(NvApiFrameTest, ComputeOnlyCardLandsBehindTheClampedPhysicalCount) {
    // 200 physical cards claimed, one delivered: the array's 64 slots are
    // taken, and the compute-only card follows them in slot 64.
    sim.configure("machine physical_count=200\ncard\ncard kind=tcc");
    ASSERT_EQ(InitializeNvAPI(), 65);
    EXPECT_EQ(GpuHandleTable[0], sim.handleOf(0));
    // Only one physical card is delivered, so slots 1..63 stay empty. The compute-only card still
    // starts at slot 64, after the clamped count rather than after the filled slots.
    for (int slot = 1; slot < kEnumerationCapacity; ++slot) EXPECT_EQ(GpuHandleTable[slot], nullptr) << slot;
    EXPECT_EQ(GpuHandleTable[64], sim.handleOf(1));
    EXPECT_EQ(GpuHandleTable[65], nullptr);
}

}  // namespace
