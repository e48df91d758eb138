// The simulated driver's scanner: events from a thread of its own, in the
// script's order, the result applied to the card's curve, and stops.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "ProcessRunner.h"
#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

// These are the interface ids of the driver's register-callback, start and stop calls.
constexpr uint32_t kRegister = 0x1CB41116;
constexpr uint32_t kStart = 0xBC4AEE25;
constexpr uint32_t kStop = 0xC28B73DE;

// Each event is kept with the id of the thread that delivered it.
struct SeenEvent {
    DWORD thread;
    uint32_t type;
    uint8_t value;
    int32_t mem;
    int32_t gpu;
};

// The driver's thread appends events while the test's thread reads them, so both go through this
// lock.
std::mutex g_lock;
std::vector<SeenEvent> g_events;

// The callback reads the same offsets that the scan state's event handler reads: type at 0x48,
// value at 0x50, memory offset at 0x60 and GPU offset at 0x64.
void __cdecl Callback(void*, void* event) {
    const auto* b = static_cast<const uint8_t*>(event);
    SeenEvent e{GetCurrentThreadId(), 0, b[0x50], 0, 0};
    memcpy(&e.type, b + 0x48, 4);
    memcpy(&e.mem, b + 0x60, 4);
    memcpy(&e.gpu, b + 0x64, 4);
    std::lock_guard<std::mutex> guard(g_lock);
    g_events.push_back(e);
}

// The function returns a copy, so the caller can look through the events while the driver keeps
// appending.
std::vector<SeenEvent> Events() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_events;
}

class ScannerSim : public testing::Test {
protected:
    // Events left from the previous case are cleared before the driver loads, so counts start at
    // zero. The first card's handle serves every later call.
    void Start(const std::string& scenario) {
        sim.configure(scenario);
        {
            std::lock_guard<std::mutex> guard(g_lock);
            g_events.clear();
        }
        ASSERT_GT(InitializeNvAPI(), 0);
        gpu = GpuHandleTable[0];
    }
    int Control(uint32_t id) {
        uint8_t record[68] = {};
        uint32_t version = 0x10044;
        memcpy(record, &version, 4);
        return NvCall(id, gpu, static_cast<void*>(record));
    }
    // The callback's address goes at 0x50 as 64 bits in a 152-byte record.
    int Register() {
        uint8_t record[152] = {};
        uint32_t version = 0x10098;
        uint64_t address = reinterpret_cast<uintptr_t>(&Callback);
        memcpy(record, &version, 4);
        memcpy(record + 0x50, &address, 8);
        return NvCall(kRegister, gpu, static_cast<void*>(record));
    }
    bool WaitForEvents(size_t n, DWORD ms = 5000) {
        return testsupport::WaitFor([&] { return Events().size() >= n; }, ms);
    }

    testsupport::SimDriver sim;
    void* gpu = nullptr;
};

// The script has five events, but the valid result ends it. The 300 ms pause gives the fifth, the
// progress of 99, time to show up if it were wrongly sent.
TEST_F(ScannerSim, ScriptRunsOnTheDriversThreadAndItsResultIsApplied) {
    Start("scan type=0 value=10 delay=50\nscan type=0 value=60 delay=50\nscan type=1 value=2 delay=50\n"
          "scan type=1 value=0 mem=-20 gpu=45 delay=50\nscan type=0 value=99 delay=50\n");
    // The start is refused with -5 while no callback is registered, and with -1 while a scan
    // already runs.
    EXPECT_EQ(Control(kStart), -5) << "a start before any callback";
    ASSERT_EQ(Register(), 0);
    ASSERT_EQ(Control(kStart), 0);
    EXPECT_EQ(Control(kStart), -1) << "a second start while the first runs";
    ASSERT_TRUE(WaitForEvents(4));
    Sleep(300);
    auto events = Events();
    ASSERT_EQ(events.size(), 4u) << "a valid result ends the script";
    const uint32_t types[] = {0, 0, 1, 1};
    const uint8_t values[] = {10, 60, 2, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(events[i].thread, GetCurrentThreadId());
        EXPECT_EQ(events[i].thread, events[0].thread);
        EXPECT_EQ(events[i].type, types[i]);
        EXPECT_EQ(events[i].value, values[i]);
    }
    EXPECT_EQ(events[3].mem, -20);
    EXPECT_EQ(events[3].gpu, 45);
    auto m = sim.snapshot();
    EXPECT_EQ(m->scan.scansStarted, 1u);
    // The default curve: graphics points 0..79, memory 80..99.
    EXPECT_EQ(m->cards[0].vf.points[0].offsetKHz, 45000);
    EXPECT_EQ(m->cards[0].vf.points[79].offsetKHz, 45000);
    EXPECT_EQ(m->cards[0].vf.points[80].offsetKHz, -20000);
    EXPECT_EQ(m->cards[0].vf.points[99].offsetKHz, -20000);
    // The scan has ended: a stop sends nothing.
    EXPECT_EQ(Control(kStop), 0);
    Sleep(200);
    EXPECT_EQ(Events().size(), 4u);
    UnloadNvAPI();
}

// A stop sends a type 2 event unless the script names another type. stop_event=-1 sends none. A
// result with bit 1 set does not end the scan, so the last case still ends with the stop's event.
TEST_F(ScannerSim, StopEndsARunningScanWithItsEvent) {
    const struct {
        const char* scenario;
        size_t events;  // after the stop
        uint32_t lastType;
    } cases[] = {
        {"scan quiet=1\n", 1, 2},
        {"scan type=0 value=5 delay=20\nscan type=0 value=6 delay=60000\nscan stop_event=7\n", 2, 7},
        {"scan quiet=1 stop_event=-1\n", 0, 0},
        {"scan type=1 value=2 delay=20\n", 2, 2},  // no valid result: the driver still waits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.scenario);
        ASSERT_EQ(Register(), 0);
        ASSERT_EQ(Control(kStart), 0);
        Sleep(300);
        size_t before = Events().size();
        // The 300 ms pause lets every scripted event that is due arrive. Only the stop's own event
        // is still to come.
        EXPECT_EQ(before, c.events > 0 ? c.events - 1 : 0);
        EXPECT_EQ(Control(kStop), 0);
        EXPECT_EQ(Control(kStop), 0) << "a second stop is harmless";
        if (c.events > 0) {
            ASSERT_TRUE(WaitForEvents(c.events));
        }
        Sleep(300);
        auto events = Events();
        ASSERT_EQ(events.size(), c.events);
        if (c.events > 0) {
            EXPECT_EQ(events.back().type, c.lastType);
        }
        // The start after two stops proves that the scan state was cleared, so each case can
        // restart the scanner on the same driver.
        ASSERT_EQ(Control(kStart), 0) << "a stopped scan can start again";
        EXPECT_EQ(Control(kStop), 0);
        Sleep(100);
        UnloadNvAPI();
    }
}

}  // namespace
