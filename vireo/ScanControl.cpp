/*
 * Drives the driver's scan through NvCall. The worker registers OnScanEvent and starts the scan.
 * It polls the atomics the callback sets until ScanRunning clears or a limit runs out. It then
 * stops the scan and either shows the result view or posts to the progress dialog. RunScan clears
 * neither ScanAborted, ScanFinished nor the offsets, so ResetScanState belongs before each scan.
 * GetVfCurveNvAPI reads the clock-domain and point info, then fills the chart's status record.
 */
#include "vireo/ScanControl.h"

#include <cstring>
#include <memory>

#include "gpuaccess/NvApiFrame.h"
#include "vireo/VireoMessages.h"

int SelectedGpu = 0;

std::atomic<int> ScanProgress{0};
std::atomic<int> ScanRunning{0};
std::atomic<uint8_t> ScanAborted{0};
std::atomic<int> ScanGpuOffset{0};
std::atomic<int> ScanMemOffset{0};
std::atomic<int> ScanFinished{0};

void ResetScanState() {
    ScanProgress = 0;
    ScanRunning = 0;
    ScanAborted = 0;
    ScanGpuOffset = 0;
    ScanMemOffset = 0;
    ScanFinished = 0;
}

namespace {

constexpr uint32_t kControlVersion = 0x10044;
constexpr uint32_t kControlSize = 68;
constexpr uint32_t kRegisterVersion = 0x10098;
constexpr uint32_t kRegisterSize = 152;
constexpr uint32_t kRegisterCallbackOffset = 0x50;

constexpr uint32_t kClockDomainInfoVersion = 0x10928;
constexpr uint32_t kClockDomainInfoSize = 2344;
constexpr uint32_t kVfPointInfoVersion = 0x1182C;
constexpr uint32_t kVfPointInfoSize = 6188;
constexpr uint32_t kPointMaskOffset = 4;
constexpr uint32_t kPointMaskBytes = 32;

constexpr DWORD kAfterScanPauseMs = 1000;

void RealSleep(DWORD ms) { Sleep(ms); }

}  // namespace

int SendScannerRequest(int kind) {
    uint32_t id = 0;
    // Start and stop use this 68-byte record; the register case replaces it with the 152-byte one.
    NvRecord record(kControlSize);
    switch (kind) {
    case ScanStart:
    case ScanStop:
        id = kind == ScanStart ? kNvIdScanStart : kNvIdScanStop;
        record.setVersion(kControlVersion);
        break;
    case ScanRegisterCallback: {
        id = kNvIdScanRegisterCallback;
        record = NvRecord(kRegisterSize);
        record.setVersion(kRegisterVersion);
        uint64_t address = reinterpret_cast<uintptr_t>(&OnScanEvent);
        memcpy(record.data() + kRegisterCallbackOffset, &address, sizeof address);
        break;
    }
    default:
        // An unknown kind returns 1 without calling the driver.
        return 1;
    }
    return CheckNvAPIStatus(NvCall(id, SlotHandle(SelectedGpu), record.data()));
}

void __cdecl OnScanEvent(void*, void* event) {
    if (!event) return;
    const auto* bytes = static_cast<const uint8_t*>(event);
    uint32_t type = 0;
    memcpy(&type, bytes + kScanEventType, 4);
    uint8_t value = bytes[kScanEventValue];
    // Type 0 reports progress and type 1 the end with offsets. Any other type ends the scan with
    // nothing found.
    if (type == 0) {
        ScanProgress = value;
        ScanRunning = 1;
    } else if (type == 1) {
        // With this bit set the event returns before clearing ScanRunning, so the worker keeps
        // waiting until a limit runs out.
        if (value & kScanNoValidResult) return;
        int32_t mem = 0, gpu = 0;
        memcpy(&mem, bytes + kScanEventMemOffset, 4);
        memcpy(&gpu, bytes + kScanEventGpuOffset, 4);
        ScanMemOffset = mem;
        ScanGpuOffset = gpu;
        ScanFinished = 1;
        ScanRunning = 0;
    } else {
        ScanRunning = 0;
    }
}

bool WaitForScanEnd(const ScanWaitLimits& limits, ScanSleep sleep) {
    DWORD waited = 0;
    DWORD waitedSinceStop = 0;
    while (ScanRunning) {
        // Only poll sleeps are counted, so with the defaults the overall limit is 7200 polls of
        // 500 ms.
        if (waited >= limits.overallMs) return false;
        if (ScanAborted) {
            // Once ScanAborted is set, the counter reaches 5000 after 10 polls, and the next check
            // returns false.
            if (waitedSinceStop >= limits.afterStopMs) return false;
            waitedSinceStop += limits.pollMs;
        }
        sleep(limits.pollMs);
        waited += limits.pollMs;
    }
    return true;
}

bool RunScan(const ScanWaitLimits& limits, ScanSleep sleep) {
    SendScannerRequest(ScanRegisterCallback);
    // Running before the request goes out: an event that comes at once must
    // not be overwritten by a later "running".
    ScanRunning = 1;
    // A refused start clears the flag, so the wait returns at once.
    if (SendScannerRequest(ScanStart) != 0) ScanRunning = 0;
    bool ended = WaitForScanEnd(limits, sleep);
    // Stop is sent whether the scan ended or timed out, and its status is ignored.
    SendScannerRequest(ScanStop);
    if (!ended) ScanAborted = 1;
    // Progress reads 99 during the one-second pause; only the abort path sets 100 here.
    ScanProgress = 99;
    sleep(kAfterScanPauseMs);
    if (ScanAborted) {
        ScanProgress = 100;
        return false;
    }
    return true;
}

DWORD WINAPI ScanWorker(void* param) {
    std::unique_ptr<ScanJob> job(static_cast<ScanJob*>(param));
    // The unique_ptr deletes the job on every return. A null job still runs the scan and then
    // returns.
    if (!RunScan(ScanWaitLimits{}, RealSleep) || !job) return 0;
    if (job->result) job->result->ShowScanResult();
    else PostMessageW(job->progress, WM_SCAN_NO_RESULT_WINDOW, 0, 0);
    return 0;
}

int GetVfCurveNvAPI(NvRecord& record) {
    NvPhysicalGpuHandle gpu = SlotHandle(SelectedGpu);
    NvRecord domains(kClockDomainInfoSize);
    domains.setVersion(kClockDomainInfoVersion);
    if (CheckNvAPIStatus(NvCall(kNvIdClockDomainInfo, gpu, domains.data())) != 0) return 0;
    NvRecord points(kVfPointInfoSize);
    points.setVersion(kVfPointInfoVersion);
    if (CheckNvAPIStatus(NvCall(kNvIdVfPointInfo, gpu, points.data())) != 0) return 0;
    // A record smaller than kVfStatusBufferSize is left untouched, and 0 is returned.
    if (record.size() < kVfStatusBufferSize) return 0;
    memcpy(record.data() + kPointMaskOffset, points.data() + kPointMaskOffset, kPointMaskBytes);
    // The outcome of NvCallLadder is not checked; the function returns 0 either way.
    NvCallLadder(record, {0x35B0C, 0x21C28, 0x11C28},
                 [gpu](uint8_t* bytes) { return NvCall(kNvIdVfPointsStatus, gpu, bytes); });
    return 0;
}
