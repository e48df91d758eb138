// The worker thread that keeps the panel connected: it searches once a
// second, sends the pending report, reads with a short time-out to notice when
// the panel goes, and tells the user in balloons of the notification icon.
#pragma once

#include <windows.h>

#include "Vellum/DeviceLink.h"

// The panel maker's USB vendor id, and the panel's product ids and usage.
constexpr int kPanelVendorId = 0x1209;
constexpr int kPanelProductId = 1;
constexpr int kPanelProductIdAlternative = 2;
constexpr int kPanelUsagePage = 0xFFC0;
constexpr int kPanelUsage = 0x0C00;
constexpr int kPanelTimeoutMs = 333;
constexpr DWORD kPanelSearchPauseMs = 1000;
constexpr DWORD kPanelReadPauseMs = 333;

// The thread function; `param` is the DeviceLink.
UINT DeviceWorker(LPVOID param);

void ShowConnectedBalloon(const DeviceLink& link);
void ShowDisconnectedBalloon(const DeviceLink& link);

// Asks the worker to stop, in one step: a worker that has already stopped
// keeps its state. True once the worker has stopped.
bool RequestWorkerStop(DeviceLink& link);
