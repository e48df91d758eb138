// The driver's own overclocking scan as vireo drives it: the shared scan
// state, the scanner requests, the event callback, the worker thread and the
// reading of the card's V/F curve for the result window.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "gpuaccess/NvRecord.h"

// The card to scan, from "/G%d"; 0 by default.
extern int SelectedGpu;

// Shared by the UI thread, the worker and the driver's callback; each value is
// written with one store and read without a lock.
extern std::atomic<int> ScanProgress;
extern std::atomic<int> ScanRunning;
extern std::atomic<uint8_t> ScanAborted;
extern std::atomic<int> ScanGpuOffset;
extern std::atomic<int> ScanMemOffset;
// Set by a finished event with a valid result: only then did the scan find
// offsets and apply them.
extern std::atomic<int> ScanFinished;

void ResetScanState();

enum ScannerRequest { ScanStart, ScanStop, ScanRegisterCallback };

constexpr uint32_t kNvIdScanStart = 0xBC4AEE25;
constexpr uint32_t kNvIdScanStop = 0xC28B73DE;
constexpr uint32_t kNvIdScanRegisterCallback = 0x1CB41116;
constexpr uint32_t kNvIdClockDomainInfo = 0x64B43A6A;
constexpr uint32_t kNvIdVfPointInfo = 0x507B4B59;
constexpr uint32_t kNvIdVfPointsStatus = 0x21537AD4;

// The driver's event record, by byte offset.
constexpr uint32_t kScanEventType = 0x48;
constexpr uint32_t kScanEventValue = 0x50;
constexpr uint32_t kScanEventMemOffset = 0x60;
constexpr uint32_t kScanEventGpuOffset = 0x64;
constexpr uint8_t kScanNoValidResult = 0x02;

// The V/F points status record as the result chart reads it.
constexpr uint32_t kVfStatusBufferSize = 88844;
constexpr int kVfCurvePoints = 127;
constexpr uint32_t kVfPointStride = 348;
constexpr uint32_t kVfPointDefaultKHz = 0x74;
constexpr uint32_t kVfPointMicrovolts = 0x78;
constexpr uint32_t kVfPointOverclockKHz = 0x9C;

// 0 when the driver accepted the request, 1 when it refused it or the kind
// is unknown. Calls the driver with the selected card's handle.
int SendScannerRequest(int kind);

// The callback the driver calls during a scan.
void __cdecl OnScanEvent(void* context, void* event);

// How long the worker waits for the scan's end. The driver gives no limit; a
// driver that goes silent must not keep vireo for ever.
struct ScanWaitLimits {
    DWORD pollMs = 500;
    DWORD afterStopMs = 5000;            // from the user's STOP
    DWORD overallMs = 60 * 60 * 1000;    // from the start
};
using ScanSleep = void (*)(DWORD ms);

// Polls `ScanRunning` until it clears. True when the scan ended; false when a
// limit ran out, which the caller treats as an aborted scan.
bool WaitForScanEnd(const ScanWaitLimits& limits, ScanSleep sleep);

// Register, start, wait, stop; then either abort or hand the result over.
// Returns true when the result window is to be filled and shown.
bool RunScan(const ScanWaitLimits& limits, ScanSleep sleep);

// Where a scan's result is shown: filled and shown from the worker. It stays
// alive until the worker has ended.
class ScanResultView {
public:
    virtual void ShowScanResult() = 0;

protected:
    ~ScanResultView() = default;
};

// What the worker is handed; it owns the job and deletes it when it ends, so
// it never reaches back into the progress dialog.
struct ScanJob {
    ScanResultView* result;  // null when the result window could not be made
    HWND progress;           // told when a scan ends with no result window
};

// The worker thread's function; its parameter is a ScanJob made with new.
DWORD WINAPI ScanWorker(void* job);

// Fills the caller's zeroed record of kVfStatusBufferSize bytes; returns 0
// whatever the outcome (the points stay 0 when a read fails).
int GetVfCurveNvAPI(NvRecord& record);
