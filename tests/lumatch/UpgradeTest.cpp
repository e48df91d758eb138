// The controller version read, the programming of ranges and the whole
// upgrade sequence against the simulated controller and its boot loader, in
// this process, with the waits recorded instead of slept.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "Lumatch/BootProtocol.h"
#include "Lumatch/ControllerVersion.h"
#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchI2C.h"
#include "Lumatch/LumatchValues.h"
#include "Lumatch/SystemSeams.h"
#include "Lumatch/UpgradeSequence.h"
#include "SimDriver.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using nvsim::SimBootCommandRecord;
using nvsim::SimBootModel;

constexpr uint32_t kI2cRead = 0x4D7B0709;

// Every wait the code under test asked for, in call order; SetUp empties it, and the tests compare
// its tail or its sum with the waits they expect.
std::vector<DWORD> g_sleeps;
// The simulator whose clock RecordSleep advances; it is set in SetUp and null after TearDown, so a
// wait outside a test is only recorded.
testsupport::SimDriver* g_clock = nullptr;
// The waits are recorded, and the simulated controller's clock moves on by
// them, so that it sees the same time pass as on a real run.
void RecordSleep(DWORD ms) {
    g_sleeps.push_back(ms);
    if (g_clock) g_clock->advanceClock(ms);
}

// A message-only window of this thread; what the worker posts waits in the
// queue until taken.
class PostSink {
public:
    // A parent of HWND_MESSAGE makes a message-only window of the system STATIC class; nothing
    // here dispatches its queue, so every post stays there until take().
    PostSink() { window_ = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr); }
    ~PostSink() { DestroyWindow(window_); }
    HWND window() const { return window_; }
    // Removes only WM_UPGRADE_STATUS messages for this window, oldest first, and returns their
    // lParams; an empty queue gives an empty vector, and posts taken once are not seen by a later
    // call.
    std::vector<LPARAM> take() {
        std::vector<LPARAM> out;
        MSG msg;
        while (PeekMessageW(&msg, window_, WM_UPGRADE_STATUS, WM_UPGRADE_STATUS, PM_REMOVE)) out.push_back(msg.lParam);
        return out;
    }

private:
    HWND window_ = nullptr;
};

// P, S and B build the lParam the worker posts for a progress value, a stage and the busy flag, so
// whole post sequences can be compared with ==.
LPARAM P(WORD value) { return UpgradeStatus(kUpgradeProgress, value); }
LPARAM S(WORD value) { return UpgradeStatus(kUpgradeStage, value); }
LPARAM B(WORD value) { return UpgradeStatus(kUpgradeBusy, value); }

class Upgrade : public testing::Test {
protected:
    // Images are loaded before any start(), and the sleep hook and clock are set before the worker
    // can wait; ForceUpgrade and SelectedGpu are globals, so a value left by an earlier test is
    // cleared here.
    void SetUp() override {
        LoadFirmwareImages();
        g_sleeps.clear();
        g_clock = &sim;
        SetSleepFunction(RecordSleep);
        ForceUpgrade = 0;
        SelectedGpu = 0;
    }
    void TearDown() override {
        // The sleep hook is replaced before g_clock is cleared, and CurrentImage is reset so no
        // test starts with the previous one's image.
        SetSleepFunction(nullptr);
        g_clock = nullptr;
        ForceUpgrade = 0;
        CurrentImage = FirmwareImage{};
    }
    // The machine of `scenario`, connected, with `image` chosen.
    void start(const std::string& scenario, const FirmwareImage& image) {
        // configure() runs again on every start(), so the forced verify case can rerun the worker
        // on a newly configured machine in the same test.
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        GpuCount = GpuHandleCount;
        CurrentImage = image;
        ASSERT_NE(CurrentImage.data, nullptr);
    }
    // Returned by value, so the record stays as it was when taken even if the simulator runs on.
    SimBootModel boot(int card = 0) { return sim.snapshot()->cards[card].boot; }
    // commandCount keeps counting past the 48 records held, which other tests read as a ring at
    // (commandCount - 1) % 48, so at most 48 entries are copied; with fewer than 48 commands they
    // are in sending order.
    std::vector<SimBootCommandRecord> commands(const SimBootModel& b) {
        return std::vector<SimBootCommandRecord>(b.commands, b.commands + std::min<uint32_t>(b.commandCount, 48));
    }
    // Runs the worker on this thread to its end, posting to the sink, and returns its exit code: 0
    // where the tests expect success, 1 on failure.
    UINT runWorker() {
        UpgradeJob job{sink.window(), SelectedGpu};
        return UpgradeWorker(&job);
    }

    testsupport::SimDriver sim;
    PostSink sink;
};

// The flash from the image's start holds the header over the image.
void ExpectFlashHoldsImage(const SimBootModel& b, const FirmwareImage& image) {
    // The expected bytes are the image with its header built in at kAppHeaderOffset, compared from
    // image.start; every byte after the image up to kSimFlashSize must still be erased to 0xFF.
    std::vector<uint8_t> expected(image.data, image.data + image.size);
    BuildFirmwareAppHeader(image, &expected[kAppHeaderOffset]);
    EXPECT_EQ(0, memcmp(b.flash + image.start, expected.data(), image.size));
    for (uint32_t a = image.start + image.size; a < nvsim::kSimFlashSize; ++a) ASSERT_EQ(b.flash[a], 0xFF) << a;
}

TEST_F(Upgrade, ControllerVersionOfSimulatedSetups) {
    struct Case {
        const char* name;
        const char* scenario;
        int code;
    };
    // The variant masked with 3 becomes the last digit: version 170 with variant 6 gives 1700 + (6
    // & 3) = 1702, and 245 with 1 gives 2451; each failure gives -1.
    const Case cases[] = {
        {"default card", "", 2302},
        {"variant masked with 3", "card\nmcu version=170 variant=6", 1702},
        {"third digit", "card\nmcu version=245 variant=1", 2451},
        {"name wrong", "card\nmcu text=KOVRB", -1},
        {"no microcontroller", "card\nmcu present=0", -1},
        {"zones failing: legacy path", "card\nzones supported=0\nlegacy present=1 version=2.1", 2},
        {"zones failing, no legacy", "card\nzones supported=0\nlegacy present=0", -1},
        {"eighth byte unread", "card\nfault id=0x4D7B0709 status=-1 call=8 times=1", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.configure(c.scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        // Clearing the log leaves in it only the transactions of the read under test.
        sim.clearLog();
        EXPECT_EQ(ReadControllerVersion(0), c.code);
    }
    // Sixteen one-byte reads, one register each.
    sim.configure("");
    ASSERT_GE(InitializeNvAPI(), 1);
    sim.clearLog();
    ReadControllerVersion(0);
    auto m = sim.snapshot();
    int reads = 0;
    // count can exceed the log's capacity, so both bound the loop; writes and other addresses are
    // skipped, and each counted read must be one byte on port 1 at 0xF0 plus its position, 0xF0 to
    // 0xFF for sixteen reads.
    for (uint32_t i = 0; i < m->i2cLog.count && i < nvsim::kI2cLogCapacity; ++i) {
        const auto& t = m->i2cLog.entries[i];
        if (t.write || t.address != 0x92) continue;
        EXPECT_EQ(t.size, 1u);
        EXPECT_EQ(t.reg, 0xF0u + reads);
        EXPECT_EQ(t.port, 1u);
        ++reads;
    }
    EXPECT_EQ(reads, 16);
}

TEST_F(Upgrade, ImageTwoFlashedPostsEveryStageAndRunsTheNewApplication) {
    start("", FirmwareImage2);
    EXPECT_EQ(runWorker(), 0u);
    // Each step's progress post comes before its stage post, stages 0 to 6 in order, with the busy
    // flag cleared just before the last stage.
    EXPECT_EQ(sink.take(), (std::vector<LPARAM>{P(0), S(0), P(2), S(1), P(4), S(2), P(52), S(3), P(98), S(4), P(99),
                                                S(5), B(0), S(6)}));
    SimBootModel b = boot();
    struct Expected {
        uint16_t command;
        uint32_t flag, start, end, blocks;
    };
    // Worked sizes: the program range 0x1000..0x447F is 0x3480 = 13440 bytes, exactly 105 blocks
    // of 128; the verify from 0x1028 is 13400 bytes, 104 full blocks and 88 bytes, so also 105.
    const Expected expected[] = {
        {0x8101, 0, 0, 0, 0},                       // the entry's sync
        {0x8103, 0, 0x1000, 0x7FFF, 0},             // erase
        {0x8103, 0, 0x1FF00000, 0x1FF003FF, 0},
        {0x8101, 0, 0, 0, 0},
        {0x8104, 0, 0x1020, 0x1027, 1},             // header
        {0x8104, 0, 0x1000, 0x447F, 105},           // program
        {0x8104, 1, 0x1028, 0x447F, 105},           // verify
        {0x8105, 0, 0x1028, 0x447F, 0},             // checksum
        {0x8102, 0, 0, 0, 0},                       // run
    };
    auto got = commands(b);
    // Asserted rather than expected, so the loop below never reads past either array.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].command, expected[i].command);
        EXPECT_EQ(got[i].flag, expected[i].flag);
        EXPECT_EQ(got[i].start, expected[i].start);
        EXPECT_EQ(got[i].end, expected[i].end);
        EXPECT_EQ(got[i].blocks, expected[i].blocks);
        EXPECT_EQ(got[i].status, nvsim::kBootStatusOk);
    }
    // The verify's last block: the image's last 88 bytes, then 40 erased bytes.
    EXPECT_EQ(0, memcmp(b.lastBlock, FirmwareImage2.data + FirmwareImage2.size - 88, 88));
    for (int i = 88; i < 128; ++i) EXPECT_EQ(b.lastBlock[i], 0xFF) << i;
    ExpectFlashHoldsImage(b, FirmwareImage2);
    EXPECT_EQ(b.mode, nvsim::kBootModeApplication);
    EXPECT_EQ(b.handOvers, 1u);
    EXPECT_EQ(ReadControllerVersion(0), 2402);  // the board's variant kept
    EXPECT_EQ(DetectLedController(0), 2402);     // and the main program sees it too

    // After the entry's knock: each command waits 2 and 100 ms before its
    // status and 10 after it; each block and the checksum 100 ms before its
    // status, which the controller would not give any sooner.
    EXPECT_EQ(b.earlyStatusReads, 0u);
    const std::vector<DWORD> command = {2, 100, 10};
    std::vector<DWORD> expectedWaits;
    auto add = [&](const std::vector<DWORD>& waits, int times = 1) {
        for (int i = 0; i < times; ++i) expectedWaits.insert(expectedWaits.end(), waits.begin(), waits.end());
    };
    add(command, 3);                    // erase, erase, sync
    add(command), add({100});           // the header's range and block
    add(command), add({100}, 105);      // program
    add(command), add({100}, 105);      // verify
    add(command), add({100});           // checksum and its CRC
    add(command);                       // run
    // Only the tail is compared, since the knock's waits before it change with the entry attempts;
    // the ASSERT keeps the subtraction inside the vector.
    ASSERT_GE(g_sleeps.size(), expectedWaits.size());
    EXPECT_EQ(std::vector<DWORD>(g_sleeps.end() - expectedWaits.size(), g_sleeps.end()), expectedWaits);
}

// A status asked for before the controller has programmed its block is not
// acknowledged: the flash would otherwise be reported before it is written.
TEST_F(Upgrade, StatusReadTooSoonAfterABlockIsRefused) {
    start("", FirmwareImage2);
    ASSERT_TRUE(TryEnterBootLoader(250));
    // 0x1000..0x107F is 128 bytes, so the single block below fills the range.
    ASSERT_EQ(SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdWrite, 0, 0x1000, 0x107F)), 0);
    uint8_t data[128];
    memset(data, 0xA5, sizeof data);
    BootDataBlock block = MakeBootDataBlock(data);
    // The block goes out by a raw I2C write, without the sequence's 100 ms wait, so the first
    // status read comes at the same simulated time.
    ASSERT_EQ(I2CWriteNvAPI(0, reinterpret_cast<uint8_t*>(&block), LedBootAddress, 0, 0, sizeof block), 1);
    EXPECT_NE(ReadBootStatus(LedBootAddress), 0);
    sim.advanceClock(100);
    // Only after the clock moves 100 ms is the status 0, and the one early read is counted.
    EXPECT_EQ(ReadBootStatus(LedBootAddress), 0);
    EXPECT_EQ(boot().earlyStatusReads, 1u);
}

TEST_F(Upgrade, ImageOneOnAFirstGenerationBoard) {
    // app_start=0x1C00 moves the application start, and the erase must follow it.
    start("card\nmcu version=170 variant=0\nbootloader app_start=0x1C00", FirmwareImage1);
    EXPECT_EQ(runWorker(), 0u);
    SimBootModel b = boot();
    auto got = commands(b);
    ASSERT_GE(got.size(), 7u);
    EXPECT_EQ(got[1].start, 0x1C00u);  // erase [0x1C00, 0x7FFF]
    EXPECT_EQ(got[1].end, 0x7FFFu);
    // Records 5 and 6 are the program and verify commands, as in the command list of the image two
    // test.
    EXPECT_EQ(got[5].blocks, 66u);
    EXPECT_EQ(got[6].blocks, 66u);
    EXPECT_EQ(b.flash[0x1C24] | (b.flash[0x1C25] << 8), 8408);
    ExpectFlashHoldsImage(b, FirmwareImage1);
    // Variant 0 is kept, so the new version 180 reads as 1800.
    EXPECT_EQ(ReadControllerVersion(0), 1800);
}

TEST_F(Upgrade, ProgramRangeStopsAtTheFirstBadBlock) {
    start("card\nbootloader fault=program fault_block=5 fault_status=0x5A03 entry_attempts=1", FirmwareImage2);
    ASSERT_TRUE(TryEnterBootLoader(250));
    // The fault on block 5 stops the range: ProgramRange returns 3, and the latest record counts 5
    // blocks, so nothing was sent after the bad one.
    EXPECT_EQ(ProgramRange(0), 3);
    SimBootModel b = boot();
    EXPECT_EQ(b.commands[(b.commandCount - 1) % 48].blocks, 5u);
    // Bad status at the command itself: nothing is sent after it.
    EXPECT_EQ(SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdWrite, 0, 0x0100, 0x01FF)), 3);
}

TEST_F(Upgrade, EntryAfterSevenAttemptsWaitsTheTableAfterEveryByte) {
    start("card\nbootloader entry_attempts=7", FirmwareImage2);
    EXPECT_EQ(runWorker(), 0u);
    auto posts = sink.take();
    ASSERT_GE(posts.size(), 15u);
    // Seven attempts of 14 waits each, 98 in all, must be there before the slices below are taken.
    ASSERT_GE(g_sleeps.size(), 7u * 14u);
    std::vector<LPARAM> entry(posts.begin(), posts.begin() + 15);
    std::vector<LPARAM> expected;
    // Every failed attempt posts P(0), S(0) again; the entering one adds P(2).
    for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {P(0), S(0)});
    expected.push_back(P(2));
    EXPECT_EQ(entry, expected);
    // Each attempt: eight knock waits, then two commands of 2 + 100 + 10 ms.
    std::vector<DWORD> attempts(g_sleeps.begin(), g_sleeps.begin() + 7 * 14);
    std::vector<DWORD> table;
    for (int i = 0; i < 7; ++i) {
        // EntryDelayMs(i) is waited after each of the eight knock bytes of attempt i.
        for (int k = 0; k < 8; ++k) table.push_back(EntryDelayMs(i));
        table.insert(table.end(), {2, 100, 10, 2, 100, 10});
    }
    EXPECT_EQ(attempts, table);
    // Index 84 is the first wait of the seventh attempt, EntryDelayMs(6), which must be 500 ms.
    EXPECT_EQ(table[6 * 14], 500u);
    EXPECT_EQ(boot().knocks, 7u);
}

TEST_F(Upgrade, BootLoaderThatNeverAnswersGivesUpAfterAHundredAttempts) {
    start("card\nbootloader never_enter=1", FirmwareImage2);
    EXPECT_EQ(runWorker(), 1u);
    auto posts = sink.take();
    // 100 attempts of P(0), S(0) are 200 posts, and the final stage makes 201.
    ASSERT_EQ(posts.size(), 201u);
    for (size_t i = 0; i < 200; i += 2) {
        ASSERT_EQ(posts[i], P(0));
        ASSERT_EQ(posts[i + 1], S(0));
    }
    EXPECT_EQ(posts.back(), S(kStageNoBootLoader));
    uint64_t waited = std::accumulate(g_sleeps.begin(), g_sleeps.end(), uint64_t{0});
    // Each attempt waits for two commands of 2 + 100 + 10 = 112 ms, which is the second term; the
    // first is the sum of all knock waits over the 100 attempts.
    EXPECT_EQ(waited, 1322568u + 100u * 2u * 112u);
    // The loader never entered, so no command was recorded.
    EXPECT_EQ(boot().commandCount, 0u);
}

TEST_F(Upgrade, VerifyFailureEndsWithItsStageUnlessForced) {
    const char* scenario = "card\nbootloader fault=verify fault_block=3 fault_status=0x5A03";
    start(scenario, FirmwareImage2);
    EXPECT_EQ(runWorker(), 1u);
    auto posts = sink.take();
    ASSERT_GE(posts.size(), 8u);
    // The failing verify ends with P(99) and stage 10 straight after the verify stage, with no
    // checksum or run stage.
    EXPECT_EQ(std::vector<LPARAM>(posts.end() - 4, posts.end()), (std::vector<LPARAM>{P(52), S(3), P(99), S(10)}));
    SimBootModel b = boot();
    EXPECT_EQ(commands(b).back().command, 0x8104);  // no checksum, no run
    EXPECT_EQ(commands(b).back().blocks, 3u);
    EXPECT_EQ(b.mode, nvsim::kBootModeLoader);

    // ForceUpgrade is set before the second start so the rerun worker goes on past the failed
    // verify; TearDown clears it again.
    ForceUpgrade = 1;
    start(scenario, FirmwareImage2);
    EXPECT_EQ(runWorker(), 0u);
    posts = sink.take();
    ASSERT_GE(posts.size(), 8u);
    EXPECT_EQ(std::vector<LPARAM>(posts.end() - 8, posts.end()),
              (std::vector<LPARAM>{P(52), S(3), P(98), S(4), P(99), S(5), B(0), S(6)}));
    EXPECT_EQ(boot().mode, nvsim::kBootModeApplication);
}

TEST_F(Upgrade, FailedStepsPostTheirOwnStage) {
    struct Case {
        const char* scenario;
        WORD stage;
    };
    const Case cases[] = {
        {"card\nbootloader fault=program fault_block=1 fault_status=0x5A02", kStageProgrammingFailed},
        {"card\nbootloader fault=checksum fault_status=0x5A03", kStageChecksumFailed},
        {"card\nbootloader fault=run fault_status=0x5A02", kStageRunFailed},
        {"card\nbootloader bad_complement=1", kStageNoBootLoader},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        start(c.scenario, FirmwareImage2);
        EXPECT_EQ(runWorker(), 1u);
        auto posts = sink.take();
        ASSERT_FALSE(posts.empty());
        // Only the last post is checked: the failing step's stage must end the sequence.
        EXPECT_EQ(posts.back(), S(c.stage));
    }
}

}  // namespace
