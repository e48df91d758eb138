// The driver's overclocking scanner: register a callback, start, stop. A
// started scan runs its script on a thread of the driver's own, which calls
// the caller's callback with each event.
#include <windows.h>

#include <cstring>
#include <mutex>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"
#include "simulated/nvapi/SimScan.h"

namespace nvsim {

// Copies at most capacity steps and returns how many: seven type-0 steps 400 ms apart with rising
// values, then a type-1 step with value 0, which ends the run as a valid result.
int DefaultScanScript(SimScanStep* steps, int capacity) {
    static const SimScanStep script[] = {
        {400, 0, 5, 0, 0},   {400, 0, 18, 0, 0},  {400, 0, 31, 0, 0},  {400, 0, 47, 0, 0},
        {400, 0, 63, 0, 0},  {400, 0, 78, 0, 0},  {400, 0, 92, 0, 0},  {400, 1, 0, 500, 120},
    };
    int n = 0;
    for (const SimScanStep& s : script) {
        if (n < capacity) steps[n++] = s;
    }
    return n;
}

namespace {

constexpr uint32_t kRegisterCallback = 0x1CB41116;
constexpr uint32_t kStartScan = 0xBC4AEE25;
constexpr uint32_t kStopScan = 0xC28B73DE;
constexpr uint32_t kRegisterVersion = 0x10098;
constexpr uint32_t kControlVersion = 0x10044;
constexpr uint32_t kCallbackOffset = 0x50;
// The event type sent when a stop request ends a scan, unless the model sets another.
constexpr int32_t kDefaultStopEvent = 2;

// Event record as the driver hands it to the callback.
constexpr uint32_t kEventSize = 152;
// Offsets in the 152-byte event; everything else in it stays zero.
constexpr uint32_t kEventTypeOffset = 0x48;
constexpr uint32_t kEventValueOffset = 0x50;
constexpr uint32_t kEventMemOffset = 0x60;
constexpr uint32_t kEventGpuOffset = 0x64;

using ScanCallback = void(__cdecl*)(void* context, void* event);

// What only this process can use: the callbacks are addresses in it.
struct ScanSession {
    // Guards the callbacks, the card and the stop handle between the entries and the scan thread.
    std::mutex lock;
    ScanCallback callbacks[kMaxCards] = {};
    HANDLE thread = nullptr;
    HANDLE stop = nullptr;
    int card = -1;
    SimScanStep steps[kMaxScanSteps] = {};
    int stepCount = 0;
    int32_t stopEvent = kDefaultStopEvent;
};

ScanSession& Session() {
    static ScanSession session;
    return session;
}

// A valid result is what the driver applies: the offsets go into every point
// of the card's graphics and memory runs.
void ApplyScanResult(SimCard& c, const SimScanStep& step) {
    SimVfCurveModel& vf = c.vf;
    for (int d = 0; d < kVfDomainEntries; ++d) {
        const SimVfDomain& entry = vf.domains[d];
        // Only domains in the mask with type 0 and domain 0 or 4 change: domain 0 takes the GPU
        // offset, domain 4 the memory offset, in kHz (150 MHz becomes 150000).
        if (!(vf.domainMask & (1u << d)) || entry.type != 0 || (entry.domain != 0 && entry.domain != 4)) continue;
        int32_t offsetKHz = (entry.domain == 0 ? step.gpuOffsetMHz : step.memOffsetMHz) * 1000;
        // Each run's points are clamped to the curve's size.
        for (uint32_t p = entry.firstPoint; p <= entry.lastPoint && p < static_cast<uint32_t>(kVfPoints); ++p)
            vf.points[p].offsetKHz = offsetKHz;
    }
}

void SendEvent(ScanCallback callback, int card, const SimScanStep& step) {
    uint8_t event[kEventSize] = {};
    memcpy(event + kEventTypeOffset, &step.type, 4);
    // Only the low byte of the value goes into the event.
    event[kEventValueOffset] = static_cast<uint8_t>(step.value);
    memcpy(event + kEventMemOffset, &step.memOffsetMHz, 4);
    memcpy(event + kEventGpuOffset, &step.gpuOffsetMHz, 4);
    {
        SimMachine& m = Machine();
        // The machine lock covers only the counters and the applied result; the callback runs
        // after it is released.
        LockMachine();
        ++m.scan.eventsSent;
        m.scan.lastEventType = step.type;
        m.scan.lastEventThread = GetCurrentThreadId();
        // A valid result is a type-1 event with bit 1 of its value clear.
        bool validResult = step.type == 1 && (step.value & 2) == 0;
        if (validResult && card >= 0 && card < static_cast<int>(m.cardCount)) ApplyScanResult(m.cards[card], step);
        UnlockMachine();
    }
    if (callback) callback(nullptr, event);
}

// The card and stop handle are read once, but the callback is re-read before each event, so
// registering a new one during a scan takes effect at its next event.
DWORD WINAPI RunScript(void*) {
    ScanSession& s = Session();
    int card;
    HANDLE stop;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        card = s.card;
        stop = s.stop;
    }
    for (int i = 0; i < s.stepCount; ++i) {
        // Each step's delay is a wait on the stop event; a stop during it ends the script without
        // sending that step.
        if (WaitForSingleObject(stop, s.steps[i].delayMs) == WAIT_OBJECT_0) break;
        ScanCallback callback;
        {
            std::lock_guard<std::mutex> guard(s.lock);
            callback = s.callbacks[card];
        }
        SendEvent(callback, card, s.steps[i]);
        // Continues only after type-0 events or type-1 events with bit 1 set; any other event ends
        // the thread with no stop wait and no final event.
        if (s.steps[i].type != 0 && (s.steps[i].type != 1 || (s.steps[i].value & 2) == 0)) return 0;
    }
    // Out of script: a quiet or stuck driver waits for the stop request.
    WaitForSingleObject(stop, INFINITE);
    // With kNoStopEvent, a stop request ends the thread silently.
    if (s.stopEvent == kNoStopEvent) return 0;
    // The final event carries stopEvent as its type and zero in every other field.
    SimScanStep ended{0, static_cast<uint32_t>(s.stopEvent), 0, 0, 0};
    ScanCallback callback;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        callback = s.callbacks[card];
    }
    SendEvent(callback, card, ended);
    return 0;
}

bool ScanThreadRunning(ScanSession& s) {
    // True while a thread handle exists and the thread has not exited.
    return s.thread && WaitForSingleObject(s.thread, 0) == WAIT_TIMEOUT;
}

int32_t __cdecl RegisterScanCallback(void* gpu, void* record) {
    CallScope call(kRegisterCallback, gpu, true, record, {kRegisterVersion});
    if (!call.ok()) return call.status();
    uint64_t address = 0;
    // The callback address is read as 8 bytes at +0x50; both halves go to the call log.
    memcpy(&address, static_cast<uint8_t*>(record) + kCallbackOffset, sizeof address);
    call.arg(0, static_cast<uint32_t>(address));
    call.arg(1, static_cast<uint32_t>(address >> 32));
    ScanSession& s = Session();
    std::lock_guard<std::mutex> guard(s.lock);
    // Kept per card; a zero address clears it, and StartScan then refuses that card.
    s.callbacks[call.cardIndex()] = reinterpret_cast<ScanCallback>(static_cast<uintptr_t>(address));
    return kOk;
}

int32_t __cdecl StartScan(void* gpu, void* record) {
    CallScope call(kStartScan, gpu, true, record, {kControlVersion});
    if (!call.ok()) return call.status();
    ScanSession& s = Session();
    std::lock_guard<std::mutex> guard(s.lock);
    // The session is shared by every card, so only one scan can run at a time.
    if (ScanThreadRunning(s)) return call.finish(kError);
    if (!s.callbacks[call.cardIndex()]) return call.finish(kInvalidArgument);
    const SimScanModel& model = call.machine().scan;
    s.stepCount = 0;
    // The model's own steps come first, capped at kMaxScanSteps; without them the default script
    // runs unless quiet, and a quiet model gives no steps, so the thread only waits for a stop.
    if (model.stepCount > 0) {
        for (uint32_t i = 0; i < model.stepCount && i < static_cast<uint32_t>(kMaxScanSteps); ++i)
            s.steps[s.stepCount++] = model.steps[i];
    } else if (!model.quiet) {
        s.stepCount = DefaultScanScript(s.steps, kMaxScanSteps);
    }
    s.stopEvent = model.stopEventSet ? model.stopEvent : kDefaultStopEvent;
    s.card = call.cardIndex();
    // The finished thread's handle is closed before it is replaced.
    if (s.thread) CloseHandle(s.thread);
    // A manual-reset event is made once and reused; resetting it stops an earlier stop request
    // from ending this scan at once.
    if (!s.stop) s.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ResetEvent(s.stop);
    s.thread = CreateThread(nullptr, 0, RunScript, nullptr, 0, nullptr);
    // scansStarted counts only scans whose thread was created.
    if (!s.thread) return call.finish(kError);
    ++call.machine().scan.scansStarted;
    return kOk;
}

// Stopping twice, or a scan that has ended, is harmless.
int32_t __cdecl StopScan(void* gpu, void* record) {
    CallScope call(kStopScan, gpu, true, record, {kControlVersion});
    if (!call.ok()) return call.status();
    ScanSession& s = Session();
    std::lock_guard<std::mutex> guard(s.lock);
    call.arg(0, ScanThreadRunning(s) ? 1u : 0u);
    // Without a running thread the event just stays set until the next StartScan resets it.
    if (s.stop) SetEvent(s.stop);
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kRegisterCallback, &RegisterScanCallback),
    MakeEntry(kStartScan, &StartScan),
    MakeEntry(kStopScan, &StopScan),
};

}  // namespace

EntryList ScannerEntries() { return MakeList(kEntries); }

}  // namespace nvsim
