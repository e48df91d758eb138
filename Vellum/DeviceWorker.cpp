/*
 * Keeps the panel's HID connection on a worker thread and shows balloons on the tray icon when it
 * connects and disconnects. DeviceWorker loops while the link's state stays kWorkerRunning: it
 * searches for the panel under either product id, then writes the pending report and reads with a
 * time-out, treating a failed write or read as the panel gone. RequestWorkerStop, called from the
 * window's thread, is the other side of the state, and the worker sets kWorkerStopped as its last
 * step.
 */
#include "Vellum/DeviceWorker.h"

#include <shellapi.h>

#include <cwchar>

#include "Vellum/HidTransport.h"
#include "Vellum/TrayIcon.h"
#include "Vellum/VellumValues.h"

namespace {

constexpr DWORD kConnectedFlags = NIIF_INFO | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;     // 0xA1
constexpr DWORD kDisconnectedFlags = NIIF_WARNING | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;  // 0xA2

void ShowBalloon(const DeviceLink& link, const wchar_t* text, DWORD flags) {
    NOTIFYICONDATAW info{};
    info.cbSize = sizeof info;
    info.hWnd = link.window;
    info.uID = 1;
    info.uFlags = NIF_INFO | NIF_GUID;
    info.guidItem = TrayIconGuid;
    // Both strings are cut to fit, and the zeroed structure keeps them terminated.
    wcsncpy(info.szInfoTitle, kVellumTitle, ARRAYSIZE(info.szInfoTitle) - 1);
    wcsncpy(info.szInfo, text, ARRAYSIZE(info.szInfo) - 1);
    info.dwInfoFlags = flags;
    NotifyTray(NIM_MODIFY, info);
    ModifyTrayTip();
}

bool FindPanel() {
    // True when HidOpen returns more than zero for the main product id or, failing that, for the
    // alternative one.
    return HidOpen(1, kPanelVendorId, kPanelProductId, kPanelUsagePage, kPanelUsage) > 0 ||
           HidOpen(1, kPanelVendorId, kPanelProductIdAlternative, kPanelUsagePage, kPanelUsage) > 0;
}

void CloseDevices() { HidOpen(0, 0, 0, 0, 0); }

}  // namespace

void ShowConnectedBalloon(const DeviceLink& link) { ShowBalloon(link, L"Connected", kConnectedFlags); }
void ShowDisconnectedBalloon(const DeviceLink& link) { ShowBalloon(link, L"Disconnected", kDisconnectedFlags); }

bool RequestWorkerStop(DeviceLink& link) {
    int seen = link.state.load();
    // compare_exchange_weak reloads `seen` when it fails, so a worker that stops in between keeps
    // kWorkerStopped; once a stop has been requested, later calls only check.
    while (seen != kWorkerStopped && seen != kWorkerStopRequested) {
        if (link.state.compare_exchange_weak(seen, kWorkerStopRequested)) break;
    }
    return link.state.load() == kWorkerStopped;
}

UINT DeviceWorker(LPVOID param) {
    DeviceLink& link = *static_cast<DeviceLink*>(param);
    link.state = kWorkerRunning;
    bool connected = false;
    bool connectedShown = false;
    unsigned char input[kDeviceReportSize];
    for (;;) {
        if (!connected) {
            if (!FindPanel()) {
                // The state is checked after each one-second pause, so a stop is noticed within
                // about a second while searching.
                Sleep(kPanelSearchPauseMs);
                if (link.state != kWorkerRunning) break;
                continue;
            }
            connected = true;
        }
        if (!connectedShown) {
            ShowConnectedBalloon(link);
            connectedShown = true;
        }
        bool lost = false;
        if (link.ReportPending) {
            int written = HidWrite(0, link.DeviceReport, kDeviceReportSize, kPanelTimeoutMs);
            // The flag is cleared even when the write failed; only -1 counts as the panel lost.
            link.ReportPending = 0;
            lost = written == -1;
        }
        if (!lost) {
            // A result of 0 or more keeps the connection; a negative one closes the devices and
            // shows the disconnected balloon.
            if (HidRead(0, input, kDeviceReportSize, kPanelTimeoutMs) >= 0) {
                Sleep(kPanelReadPauseMs);
                if (link.state != kWorkerRunning) break;
                continue;
            }
        }
        CloseDevices();
        ShowDisconnectedBalloon(link);
        connected = false;
        connectedShown = false;
        if (link.state != kWorkerRunning) break;
    }
    // Devices are closed here only while connected; a lost connection already closed them in the
    // loop.
    if (connected) CloseDevices();
    link.state = kWorkerStopped;
    return 0;
}
