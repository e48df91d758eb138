// What the window shares with the device worker: the window, the worker's
// state, the report and its pending flag. No lock: the UI thread finishes the
// whole report (its CRC last) before it raises the flag, and the panel's CRC
// check rejects a report torn by a tick during a send.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

constexpr int kDeviceReportSize = 64;

// Worker states.
constexpr int kWorkerNotStarted = 0;
constexpr int kWorkerRunning = 1;
constexpr int kWorkerStopRequested = 2;
constexpr int kWorkerStopped = 3;

struct DeviceLink {
    HWND window = nullptr;
    std::atomic<int> state{kWorkerNotStarted};
    uint8_t DeviceReport[kDeviceReportSize] = {};
    std::atomic<int> ReportPending{0};
};
