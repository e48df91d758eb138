// The FrameView reader against the simulated SDK (FvSDK_x64.dll in the
// system folder), in this process: loading and its signature check, the
// record layouts, the tables the poll reads, and the reader thread's stop.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "Artifacts.h"
#include "Kestrel/CKsDlg.h"
#include "Kestrel/FrameView.h"
#include "ProcessRunner.h"

namespace {

bool TrustAll(const wchar_t*) { return true; }

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class FrameViewTest : public testing::Test {
protected:
    void SetUp() override {
        scenario = testsupport::ArtifactPath(L"fv_scenario.txt");
        log = testsupport::ArtifactPath(L"fv_log.txt");
        DeleteFileW(log.c_str());
        SetEnvironmentVariableW(L"FVSIM_SCENARIO", scenario.c_str());
        SetEnvironmentVariableW(L"FVSIM_LOG", log.c_str());
        Write("");
        SetFrameViewTrustCheck(TrustAll);
        ASSERT_EQ(LoadFrameViewSdk(), 0);
        ASSERT_EQ(FrameViewCreate(&connection), 0);
        ASSERT_EQ(FrameViewSubscribe(connection), 0);
        std::lock_guard hold(FrameViewMetrics.lock);
        FrameViewMetrics.fresh = 0;
    }
    void TearDown() override {
        if (connection) FrameViewDestroy(connection);
        UnloadFrameViewSdk();
        SetFrameViewTrustCheck(nullptr);
        SetEnvironmentVariableW(L"FVSIM_SCENARIO", nullptr);
        SetEnvironmentVariableW(L"FVSIM_LOG", nullptr);
    }
    void Write(const std::string& text) {
        std::ofstream out(Narrow(scenario), std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Log() {
        std::ifstream in(Narrow(log), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::wstring scenario;
    std::wstring log;
    void* connection = nullptr;
};

const char kRows[] =
    "row metric=0x567A179A gpu=0 value=1800.9\n"  // graphics clock
    "row metric=0x567A179A gpu=1 value=1500\n"
    "row metric=0x567A179A gpu=0 value=1810.2\n"  // the last row of a card wins
    "row metric=0x933377A0 gpu=0 value=10501.7\n"
    "row metric=0xDFE8B08C gpu=0 value=87.9\n"
    "row metric=0x06BF2EBE gpu=0 value=1043.5\n"
    "row metric=0x0ADD87E5 gpu=0 value=66.6\n"
    "row metric=0x0ADD87E5 gpu=1 value=55\n"
    "row metric=0x4D8E9794 gpu=0 fan=0 value=1000.8\n"
    "row metric=0x4D8E9794 gpu=0 fan=1 value=2000.4\n"
    "row metric=0x4D8E9794 gpu=1 fan=1 value=3100\n"
    "row metric=0x74BDB13C value=250.7\n"
    "row metric=0x74BDB13C value=199\n"
    "row metric=0x6C4B1348 gpu=1 value=144.5\n"  // first row whatever its card
    "row metric=0xCA3E085A value=98.2\n";

struct ReadingCase {
    int gpu;
    int quantity;
    int expected;
};

TEST_F(FrameViewTest, FreshRowsReplaceTheReadingsOfTheSelectedCard) {
    Write(kRows);
    ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
    const ReadingCase cases[] = {
        {0, GpuClk, 1810},        {0, MemoryClk, 10501}, {0, GpuUsage, 87},   {0, CoreVoltage, 1043},
        {0, GpuTemperature, 66},  {0, Fan2Rpm, 1000},    {0, FanRpm, 2000},   {0, TGPWatts, 250},
        {0, AvgFPS, 144},         {0, FPS99, 98},        {1, GpuClk, 1500},   {1, GpuTemperature, 55},
        {1, FanRpm, 3100},        {1, Fan2Rpm, -7},      {1, MemoryClk, -7},  {1, AvgFPS, 144},
        {0, GpuBaseClk, -7},      {0, PowerUsage, -7},
    };
    for (int gpu : {0, 1}) {
        {
            std::lock_guard hold(FrameViewMetrics.lock);
            FrameViewMetrics.fresh = 1;
        }
        int readings[kMonitorReadingCount];
        for (int& r : readings) r = -7;  // what the driver gave
        ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, gpu, readings));
        for (const ReadingCase& c : cases) {
            if (c.gpu != gpu) continue;
            EXPECT_EQ(readings[c.quantity], c.expected) << "card " << gpu << " quantity " << c.quantity;
        }
        // Taken once: the flag is down until the next pass.
        EXPECT_FALSE(TakeFrameViewReadings(FrameViewMetrics, gpu, readings));
    }
    std::string log = Log();
    EXPECT_EQ(log.find("BAD_"), std::string::npos) << log;
    EXPECT_NE(log.find("query-rows"), std::string::npos) << log;
}

TEST_F(FrameViewTest, NoNewDataSkipsThePassAndKeepsTheDriverValues) {
    Write(std::string("ready 0\n") + kRows);
    EXPECT_FALSE(FrameViewReaderPass(connection, FrameViewMetrics));
    int readings[kMonitorReadingCount];
    for (int& r : readings) r = 5;
    EXPECT_FALSE(TakeFrameViewReadings(FrameViewMetrics, 0, readings));
    for (int r : readings) EXPECT_EQ(r, 5);
    EXPECT_EQ(Log().find("query"), std::string::npos) << "no query without new data";
    // A failed count query skips the pass as well.
    Write(std::string("fail query=-1\n") + kRows);
    EXPECT_FALSE(FrameViewReaderPass(connection, FrameViewMetrics));
    EXPECT_EQ(Log().find("query-rows"), std::string::npos);
}

TEST_F(FrameViewTest, TablesFollowTheRowCountsOfEveryPass) {
    for (int count : {300, 2, 0, 41}) {
        std::ostringstream text;
        text << "rows metric=0x4D8E9794 gpu=0 fan=1 count=" << count << " value=" << 1000 + count << "\n";
        text << "rows metric=0x5BE0DB9E count=" << count << " value=1\n";
        Write(text.str());
        ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
        EXPECT_EQ(FrameViewMetrics.rowCount[FvFanSpeed], static_cast<size_t>(count));
        int readings[kMonitorReadingCount] = {};
        ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, 0, readings));
        EXPECT_EQ(readings[FanRpm], count ? 1000 + count : 0);
        EXPECT_EQ(readings[AvgFPS], 0) << "a table without rows leaves its value";
    }
    EXPECT_EQ(Log().find("BAD_"), std::string::npos) << Log();
}

TEST_F(FrameViewTest, ReaderThreadEndsOnStopBeforeTheConnectionGoes) {
    Write(kRows);
    FrameViewStop = 0;
    HANDLE thread = CreateThread(nullptr, 0, CKsDlg::FrameViewReaderThread, &connection, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testsupport::WaitFor(
        [] {
            std::lock_guard hold(FrameViewMetrics.lock);
            return FrameViewMetrics.fresh != 0;
        },
        5000));
    DWORD asked = GetTickCount();
    FrameViewStop = 1;
    EXPECT_EQ(WaitForSingleObject(thread, 3000), WAIT_OBJECT_0);
    EXPECT_LT(GetTickCount() - asked, 1500u);
    DWORD code = 9;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(thread);
    FrameViewDestroy(connection);
    connection = nullptr;
    UnloadFrameViewSdk();
    std::string log = Log();
    EXPECT_EQ(log.find("AFTER_DESTROY"), std::string::npos) << log;
    EXPECT_EQ(log.find("DURING_CALL"), std::string::npos) << log;
    // The reader subscribed again on its own thread; shutdown came last.
    size_t subscribes = 0;
    for (size_t at = log.find("subscribe"); at != std::string::npos; at = log.find("subscribe", at + 1)) ++subscribes;
    EXPECT_EQ(subscribes, 2u);
    size_t destroy = log.rfind("destroy");
    EXPECT_LT(log.rfind("query"), destroy);
    EXPECT_LT(destroy, log.rfind("shutdown"));
    FrameViewStop = 0;

    void* none = nullptr;
    EXPECT_EQ(CKsDlg::FrameViewReaderThread(&none), 1u);
    EXPECT_EQ(CKsDlg::FrameViewReaderThread(nullptr), 1u);
}

TEST(FrameViewValues, EveryDoubleBecomesADefinedReading) {
    struct Case {
        double value;
        int expected;
    };
    const Case cases[] = {
        {10501.7, 10501},       {-3.9, -3},
        {NAN, 0},               {INFINITY, INT_MAX},
        {-INFINITY, INT_MIN},   {1e300, INT_MAX},
        {-1e300, INT_MIN},      {2147483647.9, INT_MAX},
        {2147483646.5, 2147483646}, {-2147483648.5, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(FrameViewValueToInt(c.value), c.expected) << c.value;
}

TEST_F(FrameViewTest, NanAndOutOfRangeRowsGiveDefinedReadings) {
    Write("row metric=0x567A179A gpu=0 value=nan\n"
          "row metric=0x933377A0 gpu=0 value=1e12\n"
          "row metric=0x4D8E9794 gpu=0 fan=1 value=-inf\n"
          "row metric=0x6C4B1348 value=inf\n");
    ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
    int readings[kMonitorReadingCount];
    for (int& r : readings) r = -7;
    ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, 0, readings));
    EXPECT_EQ(readings[GpuClk], 0);
    EXPECT_EQ(readings[MemoryClk], INT_MAX);
    EXPECT_EQ(readings[FanRpm], INT_MIN);
    EXPECT_EQ(readings[AvgFPS], INT_MAX);
}

// Where the simulated SDK wrote the rows of `metric` in the last row query.
std::vector<uintptr_t> FillAddresses(const std::string& log, const std::string& metric) {
    std::vector<uintptr_t> found;
    size_t line = log.rfind("query-rows");
    const std::string key = "fill=" + metric + "@";
    for (size_t at = log.find(key, line); at != std::string::npos; at = log.find(key, at + 1)) {
        found.push_back(static_cast<uintptr_t>(strtoull(log.c_str() + at + key.size(), nullptr, 16)));
    }
    return found;
}

// The second naming of the fan metric grows its table past its storage: the
// first entry must not keep the address of the storage that growth freed.
TEST_F(FrameViewTest, MetricNamedTwiceGetsOneLiveTable) {
    const std::string fan = "row metric=0x4D8E9794 gpu=0 fan=1 value=2345\n";
    Write(fan);
    ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
    ASSERT_EQ(FrameViewMetrics.rowCount[FvFanSpeed], 1u);
    Write("twice entry=11 metric=0x4D8E9794 count=5000\n" + fan);
    ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
    EXPECT_EQ(FrameViewMetrics.rowCount[FvFanSpeed], 5000u);
    std::vector<uintptr_t> fills = FillAddresses(Log(), "0x4D8E9794");
    ASSERT_EQ(fills.size(), 2u) << Log();
    const auto live = reinterpret_cast<uintptr_t>(FrameViewMetrics.rows[FvFanSpeed].data());
    EXPECT_EQ(fills[0], live);
    EXPECT_EQ(fills[1], live);
    int readings[kMonitorReadingCount] = {};
    ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, 0, readings));
    // The first row is the scenario's; rows the SDK left alone are fan 0's zeros.
    EXPECT_EQ(readings[FanRpm], 2345);
    EXPECT_EQ(Log().find("BAD_"), std::string::npos) << Log();
}

// A reader stuck in an SDK call holds shut-down up only for the bounded wait,
// and keeps its connection and library until it has left the call.
TEST_F(FrameViewTest, StopWaitsForAHungReaderOnlySoLong) {
    FrameViewDestroy(connection);
    connection = nullptr;
    UnloadFrameViewSdk();
    Write(std::string("hang poll=1500\n") + kRows);
    DeleteFileW(log.c_str());
    FrameViewStop = 0;
    StartFrameViewReader(CKsDlg::FrameViewReaderThread);
    ASSERT_NE(FrameViewThread, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([this] { return Log().find("poll-hang") != std::string::npos; }, 5000));
    DWORD asked = GetTickCount();
    EXPECT_FALSE(StopFrameViewReader(200));
    EXPECT_LT(GetTickCount() - asked, 1000u);
    EXPECT_TRUE(FrameViewSdkLoaded());
    EXPECT_NE(FrameViewConnection, nullptr);
    EXPECT_NE(FrameViewThread, nullptr);
    EXPECT_EQ(Log().find("destroy"), std::string::npos) << Log();
    // Once the call returns the reader ends, and a second stop finishes.
    EXPECT_TRUE(StopFrameViewReader(5000));
    EXPECT_EQ(FrameViewThread, nullptr);
    EXPECT_EQ(FrameViewConnection, nullptr);
    EXPECT_FALSE(FrameViewSdkLoaded());
    std::string text = Log();
    EXPECT_EQ(text.find("AFTER_DESTROY"), std::string::npos) << text;
    EXPECT_EQ(text.find("DURING_CALL"), std::string::npos) << text;
    EXPECT_LT(text.rfind("poll status"), text.rfind("destroy")) << text;
    FrameViewStop = 0;

    // A reader between passes ends well within the wait.
    Write("");
    StartFrameViewReader(CKsDlg::FrameViewReaderThread);
    ASSERT_NE(FrameViewThread, nullptr);
    EXPECT_TRUE(StopFrameViewReader(kFrameViewStopWaitMs));
    EXPECT_FALSE(FrameViewSdkLoaded());
    FrameViewStop = 0;
}

// A stop asked while the reader is inside an SDK call: once the call returns
// the pass ends without another call and without touching the tables, which
// the exit may already be destroying.
TEST_F(FrameViewTest, PassAfterAStopLeavesTheTablesAlone) {
    struct Case {
        const char* hang;
        const char* hungAt;     // what the SDK logs as it begins to hang
        bool countsKept;        // no resize after the stop
    };
    const Case cases[] = {
        {"hang poll=700\n", "poll-hang", true},
        {"hang counts=700\n", "counts-hang", true},
        {"hang rows=700\n", "rows-hang", false},
    };
    const std::string before = "rows metric=0x4D8E9794 gpu=0 fan=1 count=3 value=1300\n";
    const std::string after = "rows metric=0x4D8E9794 gpu=0 fan=1 count=7 value=1700\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hang);
        FrameViewStop = 0;
        Write(before);
        ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
        int readings[kMonitorReadingCount] = {};
        ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, 0, readings));
        Write(c.hang + after);
        DeleteFileW(log.c_str());
        bool raised = true;
        std::thread reader([&] { raised = FrameViewReaderPass(connection, FrameViewMetrics); });
        bool hung = testsupport::WaitFor([&] { return Log().find(c.hungAt) != std::string::npos; }, 5000);
        FrameViewStop = 1;
        reader.join();
        FrameViewStop = 0;
        ASSERT_TRUE(hung) << Log();
        EXPECT_FALSE(raised);
        EXPECT_EQ(FrameViewMetrics.fresh, 0);
        if (c.countsKept) {
            EXPECT_EQ(FrameViewMetrics.rowCount[FvFanSpeed], 3u);
        }
        // The hung call was the pass's last: only its own line follows.
        std::string text = Log();
        std::string rest = text.substr(text.find('\n', text.find(c.hungAt)) + 1);
        EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << text;
    }
}

// Holds the tables as a fill does, from the call until Release().
class TablesHeld {
public:
    TablesHeld() : holder_([this] {
        std::lock_guard hold(FrameViewMetrics.lock);
        SetEvent(held_);
        WaitForSingleObject(release_, INFINITE);
    }) {
        WaitForSingleObject(held_, INFINITE);
    }
    ~TablesHeld() {
        Release();
        CloseHandle(held_);
        CloseHandle(release_);
    }
    void Release() {
        SetEvent(release_);
        if (holder_.joinable()) holder_.join();
    }

private:
    HANDLE held_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder_;
};

// A poll that meets a fill waits for it a while: a fill that ends within the
// wait is taken by that poll; one that outlasts it leaves the fresh data,
// flag raised, to the next poll.
TEST_F(FrameViewTest, PollWaitsForAFillOnlySoLong) {
    // The SDK holds the fill up 1.5 s; this poll may wait a minute for it.
    Write("hang rows=1500\nrow metric=0x567A179A gpu=0 value=1777\nrow metric=0x74BDB13C value=321\n");
    bool raised = false;
    std::thread reader([&] { raised = FrameViewReaderPass(connection, FrameViewMetrics); });
    bool hung = testsupport::WaitFor([&] { return Log().find("rows-hang") != std::string::npos; }, 5000);
    int readings[kMonitorReadingCount];
    for (int& r : readings) r = -7;
    bool taken = TakeFrameViewReadings(FrameViewMetrics, 0, readings, 60000);
    reader.join();
    ASSERT_TRUE(hung) << Log();
    EXPECT_TRUE(raised);
    EXPECT_TRUE(taken) << "the poll gave up on a fill that ended within its wait";
    EXPECT_EQ(readings[GpuClk], 1777);
    EXPECT_EQ(readings[TGPWatts], 321);

    Write(kRows);
    ASSERT_TRUE(FrameViewReaderPass(connection, FrameViewMetrics));
    TablesHeld fill;
    for (int& r : readings) r = -7;
    EXPECT_FALSE(TakeFrameViewReadings(FrameViewMetrics, 0, readings, 20));
    EXPECT_EQ(readings[GpuClk], -7) << "nothing taken while the fill holds the tables";
    fill.Release();
    ASSERT_TRUE(TakeFrameViewReadings(FrameViewMetrics, 0, readings)) << "the next poll takes the fresh data";
    EXPECT_EQ(readings[GpuClk], 1810);
    EXPECT_EQ(readings[AvgFPS], 144);
}

// The poll's own wait: a real wait for a fill, and still bounded, so that a
// fill that hangs never holds the UI thread. Only lower bounds on the clock,
// which a loaded machine can only lengthen, and a generous upper one.
TEST(FrameViewPollWait, ByDefaultAPollWaitsAWhileAndThenGivesUp) {
    {
        std::lock_guard hold(FrameViewMetrics.lock);
        FrameViewMetrics.fresh = 1;
    }
    TablesHeld fill;
    HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool taken = true;
    ULONGLONG waited = 0;
    std::thread poll([&] {
        int readings[kMonitorReadingCount] = {};
        ULONGLONG start = GetTickCount64();
        taken = TakeFrameViewReadings(FrameViewMetrics, 0, readings);
        waited = GetTickCount64() - start;
        SetEvent(returned);
    });
    bool bounded = WaitForSingleObject(returned, 5000) == WAIT_OBJECT_0;
    fill.Release();
    poll.join();
    CloseHandle(returned);
    EXPECT_TRUE(bounded) << "the poll waited for the fill as long as it lasted";
    EXPECT_FALSE(taken);
    // Far longer than a fill of the tables takes.
    EXPECT_GE(waited, 50u) << "the poll gave up at once";
    std::lock_guard hold(FrameViewMetrics.lock);
    EXPECT_EQ(FrameViewMetrics.fresh, 1) << "the fresh data is left to the next poll";
    FrameViewMetrics.fresh = 0;
}

TEST(FrameViewLoading, UnsignedLibraryIsRefusedAndEntriesAnswerMinusOne) {
    SetFrameViewTrustCheck(nullptr);  // the program's own check
    EXPECT_FALSE(IsSignedByNvidia((testsupport::ProgramFolder() + L"FvSDK_x64.dll").c_str()));
    EXPECT_NE(LoadFrameViewSdk(), 0);
    EXPECT_FALSE(FrameViewSdkLoaded());
    void* connection = nullptr;
    EXPECT_EQ(FrameViewCreate(&connection), -1);
    EXPECT_EQ(FrameViewSubscribe(connection), -1);
    EXPECT_EQ(FrameViewPoll(connection), -1);
    EXPECT_EQ(FrameViewDestroy(connection), -1);
    FrameViewQueryEntry entries[kFrameViewMetricCount] = {};
    EXPECT_EQ(FrameViewQuery(connection, entries, kFrameViewMetricCount), -1);
}

}  // namespace
