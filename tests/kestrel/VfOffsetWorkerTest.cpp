// The VF-offset worker on the simulated card, in this process: one writer per
// card and clock domain however many jobs are started, and the curve left
// with the offset of the last one.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/VfOffsetWorker.h"
#include "ProcessRunner.h"
#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

constexpr uint32_t kVfPointsSet = 0x0733E009;
constexpr UINT kBusyCount = 0x801;
constexpr UINT kWaitBoxStatus = 0x802;

// A message-only window whose procedure finds `self` in its user data.
HWND CreateMessageWindow(const wchar_t* className, WNDPROC procedure, void* self) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    HWND window = CreateWindowW(className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    return window;
}

// Counts the busy-count messages that the jobs post.
struct BusyWindow {
    BusyWindow() : window(CreateMessageWindow(L"VfOffsetWorkerTestBusy", Proc, this)) {}
    ~BusyWindow() { DestroyWindow(window); }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<BusyWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self && m == kBusyCount) {
            if (lp == 0x00010001) ++self->starts;
            if (lp == 0x00010000) ++self->ends;
            return 0;
        }
        return DefWindowProcW(w, m, wp, lp);
    }
    HWND window = nullptr;
    int starts = 0;
    int ends = 0;
};

// What a job's reports look like from the main window, in the order they
// arrive; "thread" marks the moment the job's thread is asked for.
struct ReportWindow {
    ReportWindow() : window(CreateMessageWindow(L"BackgroundJobsTestReports", Proc, this)) {}
    ~ReportWindow() { DestroyWindow(window); }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self && m == kBusyCount) {
            self->Note(lp == 0x00010001 ? "start" : lp == 0x00010000 ? "end" : "busy?");
            return 0;
        }
        if (self && m == kWaitBoxStatus) {
            bool begin = wp == 0x00060005 && lp == 0x00080007;
            bool done = wp == 0x00010000 && lp == 0x00020000;
            self->Note(begin ? "begin" : done ? "done" : "box?");
            return 0;
        }
        return DefWindowProcW(w, m, wp, lp);
    }
    void Note(const char* what) { seen += seen.empty() ? what : std::string(" ") + what; }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    HWND window = nullptr;
    std::string seen;
};

ReportWindow* g_reports = nullptr;
bool g_threadStarts = false;

// A job that reports its end as a real one does, last.
DWORD WINAPI ReportingJob(void* param) {
    unsigned reports = static_cast<unsigned>(reinterpret_cast<uintptr_t>(param));
    if (reports & JobReportsBusyCount) PostBusyEnd(g_reports->window);
    if (reports & JobReportsWaitBox) PostWaitBoxWorkDone(g_reports->window);
    return 0;
}

HANDLE RecordingThreadStart(LPTHREAD_START_ROUTINE work, void* param) {
    g_reports->Pump();  // what was posted before the thread is asked for
    g_reports->Note("thread");
    return g_threadStarts ? CreateThread(nullptr, 0, work, param, 0, nullptr) : nullptr;
}

// The starts go out before the thread exists, so that its end can never come
// first; a thread that cannot start still owes its ends, which the start
// posts itself, so the busy count falls back and the wait box finishes.
TEST(BackgroundJobs, StartsComeBeforeTheThreadAndAFailedStartStillEnds) {
    struct Case {
        unsigned reports;
        bool threadStarts;
        const char* seen;
    };
    const Case cases[] = {
        {JobReportsBusyCount, false, "start thread end"},
        {JobReportsWaitBox, false, "begin thread done"},
        {JobReportsBusyCount | JobReportsWaitBox, false, "begin start thread end done"},
        {JobReportsBusyCount, true, "start thread end"},
        {JobReportsBusyCount | JobReportsWaitBox, true, "begin start thread end done"},
    };
    ReportWindow reports;
    g_reports = &reports;
    SetJobThreadStartFunction(RecordingThreadStart);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        reports.seen.clear();
        g_threadStarts = c.threadStarts;
        EXPECT_EQ(StartBackgroundJob(reports.window, c.reports, ReportingJob,
                                     reinterpret_cast<void*>(static_cast<uintptr_t>(c.reports))),
                  c.threadStarts);
        EXPECT_TRUE(WaitForTrackedJobs(5000));
        reports.Pump();
        EXPECT_EQ(reports.seen, c.seen);
    }
    SetJobThreadStartFunction(nullptr);
    g_reports = nullptr;
}

// Shut-down's one budget of 64 x 100 ms, on a clock that moves only as the
// wait pauses and as the threads take their time.
TEST(BackgroundJobs, ShutDownWaitsOnceForTheBusyCountAndTheThreads) {
    constexpr DWORD kNever = 0xFFFFFFFF;
    struct Case {
        const char* name;
        DWORD busyEndsAt;    // when the last busy end has come
        DWORD threadsNeed;   // how long the threads still run after it
        DWORD threadBudget;  // what the threads are given
        DWORD elapsed;
        bool ended;
    };
    const Case cases[] = {
        {"busy count ends after 2 s", 2000, 300, 4400, 2300, true},
        {"threads outlast what is left", 2000, 9000, 4400, 6400, false},
        {"busy count never ends", kNever, 500, 0, 6400, false},
        {"no jobs", 0, 0, 6400, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD clock = 1000000;  // any start: only differences count
        const DWORD start = clock;
        DWORD given = kNever;
        int pauses = 0;
        JobsShutdownWait wait;
        wait.busy = [&] { return c.busyEndsAt == kNever || clock - start < c.busyEndsAt; };
        wait.now = [&] { return clock; };
        wait.pause = [&](DWORD ms) {
            EXPECT_EQ(ms, 100u);
            clock += ms;
            ++pauses;
        };
        wait.threadsEnded = [&](DWORD ms) {
            given = ms;
            clock += c.threadsNeed < ms ? c.threadsNeed : ms;
            return c.threadsNeed <= ms;
        };
        EXPECT_EQ(WaitForJobsAtShutdown(wait, 64, 100), c.ended);
        EXPECT_EQ(given, c.threadBudget);
        EXPECT_EQ(clock - start, c.elapsed);
        EXPECT_LE(pauses, 64);
    }
}

struct PointWrite {
    uint32_t point;
    int32_t kHz;
};

std::vector<PointWrite> PointWrites(testsupport::SimDriver& sim) {
    std::vector<PointWrite> writes;
    for (const auto& c : sim.calls(kVfPointsSet)) {
        if (c.status == 0) writes.push_back({c.args[1], static_cast<int32_t>(c.args[2])});
    }
    return writes;
}

// Runs of writes that walk the curve downwards; a second writer at the same
// time breaks them up.
int DownwardRuns(const std::vector<PointWrite>& writes) {
    int runs = writes.empty() ? 0 : 1;
    for (size_t i = 1; i < writes.size(); ++i) runs += writes[i].point >= writes[i - 1].point ? 1 : 0;
    return runs;
}

// The default card's graphics run: points 0..126; memory 127..146.
TEST(VfOffsetWorker, LaterJobsOnTheSameCurveStartNoSecondWriter) {
    testsupport::SimDriver sim;
    sim.configure("card point_offset[126]=15000 point_offset[146]=-20000");
    ASSERT_GT(InitializeNvAPI(), 0);
    BusyWindow busy;
    sim.clearLog();
    // While this thread holds the driver, every job waits at its first call:
    // the three graphics jobs and the memory job are all started before any
    // point is written.
    NvSimLockFn lock = reinterpret_cast<NvSimLockFn>(GetProcAddress(GetModuleHandleW(L"nvapi64.dll"), "NvSim_Lock"));
    NvSimUnlockFn unlock =
        reinterpret_cast<NvSimUnlockFn>(GetProcAddress(GetModuleHandleW(L"nvapi64.dll"), "NvSim_Unlock"));
    ASSERT_TRUE(lock && unlock);
    lock();
    StartVfOffsetWorker(busy.window, 0, 0, 120);
    StartVfOffsetWorker(busy.window, 0, 4, 300);
    Sleep(50);
    StartVfOffsetWorker(busy.window, 0, 0, 75);
    StartVfOffsetWorker(busy.window, 0, 0, -40);
    int pending = 0;
    EXPECT_TRUE(PendingVfOffset(0, 0, &pending));
    EXPECT_EQ(pending, -40) << "what the profile save must store";
    unlock();
    ASSERT_TRUE(testsupport::WaitFor([&] { return busy.ends == 4; }, 20000)) << busy.ends << " jobs ended";
    EXPECT_EQ(busy.starts, 4);
    EXPECT_TRUE(WaitForTrackedJobs(5000));
    EXPECT_FALSE(PendingVfOffset(0, 0, nullptr));

    auto machine = sim.snapshot();
    for (int p = 0; p <= 126; ++p) EXPECT_EQ(machine->cards[0].vf.points[p].offsetKHz, -40000) << "point " << p;
    for (int p = 127; p <= 146; ++p) EXPECT_EQ(machine->cards[0].vf.points[p].offsetKHz, 300000) << "point " << p;
    std::vector<PointWrite> graphics, memory;
    for (const PointWrite& w : PointWrites(sim)) (w.point <= 126 ? graphics : memory).push_back(w);
    // One walk over each curve, by one writer, with the last offset only.
    EXPECT_EQ(graphics.size(), 127u);
    EXPECT_EQ(DownwardRuns(graphics), 1);
    for (const PointWrite& w : graphics) EXPECT_EQ(w.kHz, -40000) << "point " << w.point;
    EXPECT_EQ(memory.size(), 20u);
    EXPECT_EQ(DownwardRuns(memory), 1);
    UnloadNvAPI();
}

TEST(VfOffsetWorker, WritesOnlyThePointsThatDoNotCarryTheOffset) {
    testsupport::SimDriver sim;
    sim.configure("card point_offset[126]=50000 point_offset[100]=50000 point_offset[3]=-10000");
    ASSERT_GT(InitializeNvAPI(), 0);
    BusyWindow busy;
    sim.clearLog();
    StartVfOffsetWorker(busy.window, 0, 0, 50);
    ASSERT_TRUE(testsupport::WaitFor([&] { return busy.ends == 1; }, 20000));
    std::vector<PointWrite> writes = PointWrites(sim);
    EXPECT_EQ(writes.size(), 125u);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front().point, 125u) << "from the top down";
    EXPECT_EQ(writes.back().point, 0u);
    for (const PointWrite& w : writes) EXPECT_TRUE(w.point != 126 && w.point != 100) << w.point;
    auto machine = sim.snapshot();
    for (int p = 0; p <= 126; ++p) EXPECT_EQ(machine->cards[0].vf.points[p].offsetKHz, 50000) << "point " << p;
    EXPECT_EQ(machine->cards[0].vf.points[127].offsetKHz, 0) << "the memory curve is left alone";
    EXPECT_TRUE(WaitForTrackedJobs(5000));
    UnloadNvAPI();
}

}  // namespace
