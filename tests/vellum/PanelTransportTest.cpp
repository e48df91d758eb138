// The HID layer and the device worker against the stand-in panel: the same
// overlapped reads and writes, time-outs and reconnects as with the real
// panel, over named pipes.
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "PanelListSource.h"
#include "StandInPanel.h"
#include "Vellum/DeviceLink.h"
#include "Vellum/DeviceWorker.h"
#include "Vellum/HidTransport.h"
#include "Vellum/PanelReport.h"
#include "Vellum/TrayIcon.h"
#include "Vellum/VellumValues.h"
#include "classlayer/CWinThread.h"

namespace {

using testsupport::WaitFor;
using vellumtest::PanelEvent;
using vellumtest::StandInPanel;

const char kPanel[] = "device panel vid=0x1209 pid=1 page=0xFFC0 usage=0x0C00";
const char kDecoys[] =
    "device decoy-page vid=0x1209 pid=1 page=0xFF00 usage=0x0C00\n"
    "device decoy-usage vid=0x1209 pid=1 page=0xFFC0 usage=0x0001\n"
    "device other vid=0x046D pid=1 page=0xFFC0 usage=0x0C00\n";

std::mutex g_balloonLock;
std::vector<std::wstring> g_balloons;
std::vector<std::wstring> g_wrongNotes;  // what the shell was handed that it should not have been

// Each balloon goes to the shell as a modify of the icon by its GUID with
// the title "Vellum", and is followed by a modify that brings the tip back.
void RecordNotify(DWORD message, const NOTIFYICONDATAW& data) {
    std::lock_guard<std::mutex> guard(g_balloonLock);
    auto wrong = [&](const wchar_t* what) { g_wrongNotes.push_back(what); };
    if (message != NIM_MODIFY) wrong(L"not a modify");
    if (data.cbSize != sizeof data) wrong(L"size");
    if (!IsEqualGUID(data.guidItem, TrayIconGuid)) wrong(L"guid");
    if (data.uFlags == (NIF_INFO | NIF_GUID)) {
        if (wcscmp(data.szInfoTitle, L"Vellum") != 0) wrong(L"title");
        g_balloons.push_back(std::wstring(data.szInfo) + L"/" + std::to_wstring(data.dwInfoFlags));
    } else if (data.uFlags == (NIF_GUID | NIF_SHOWTIP)) {
        if (g_balloons.empty() || g_balloons.back().back() == L'+') wrong(L"tip without a balloon");
        else g_balloons.back() += L"+";
    } else {
        wrong(L"flags");
    }
}

int Balloons(const std::wstring& entry) {
    std::lock_guard<std::mutex> guard(g_balloonLock);
    int n = 0;
    for (const auto& b : g_balloons) n += b == entry + L"+" ? 1 : 0;
    return n;
}

// Every balloon so far, for a failure's message.
std::string BalloonTrail() {
    std::lock_guard<std::mutex> guard(g_balloonLock);
    std::string trail;
    for (const auto& b : g_balloons) trail += std::string(b.begin(), b.end()) + " ";
    return trail;
}

// What the panel saw, for a failure's message.
std::string PanelTrail(const StandInPanel& panel) {
    std::string trail;
    for (const PanelEvent& e : panel.events()) trail += std::to_string(e.ms) + " " + e.device + " " + e.event + "\n";
    return trail;
}

std::vector<std::wstring> WrongNotes() {
    std::lock_guard<std::mutex> guard(g_balloonLock);
    return g_wrongNotes;
}

const std::wstring kConnected = L"Connected/161";      // NIIF_INFO | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME
const std::wstring kDisconnected = L"Disconnected/162";  // NIIF_WARNING | ...

class PanelTransport : public testing::Test {
protected:
    void SetUp() override {
        SetHidDeviceSourceFactory(PanelListOrSystemDeviceSource);
        GpuCount = 0;
        std::lock_guard<std::mutex> guard(g_balloonLock);
        g_balloons.clear();
        g_wrongNotes.clear();
    }
    void TearDown() override {
        StopWorker();
        HidOpen(0, 0, 0, 0, 0);
        SetEnvironmentVariableW(kPanelDevicesVariable, nullptr);
        SetHidDeviceSourceFactory(nullptr);
        SetTrayNotifyObserver(nullptr);
        EXPECT_EQ(WrongNotes(), std::vector<std::wstring>{});
    }
    void StartPanel(const std::string& devices) {
        ASSERT_TRUE(panel.start(devices));
        SetEnvironmentVariableW(kPanelDevicesVariable, panel.listFile().c_str());
    }
    // A report as the window's tick leaves it: header, time, CRC.
    void Tick(uint8_t second) {
        std::tm local{};
        local.tm_year = 126;
        local.tm_sec = second;
        PanelReportTick(link, local);
    }
    void StartWorker() {
        SetTrayNotifyObserver(RecordNotify);
        link.state = kWorkerRunning;
        ASSERT_NE(AfxBeginThread(DeviceWorker, &link, THREAD_PRIORITY_ABOVE_NORMAL), nullptr);
        workerStarted = true;
    }
    void StopWorker() {
        if (!workerStarted) return;
        link.state = kWorkerStopRequested;
        WaitFor([&] { return link.state == kWorkerStopped; }, 5000);
        workerStarted = false;
    }

    StandInPanel panel;
    DeviceLink link;
    bool workerStarted = false;
};

TEST_F(PanelTransport, FindsThePanelOrItsSecondIdAndNeverADecoy) {
    StartPanel(std::string(kDecoys) + "device alternative vid=0x1209 pid=2 page=0xFFC0 usage=0x0C00\n" + kPanel +
               " plugged=0");
    EXPECT_EQ(HidOpen(1, kPanelVendorId, 1, kPanelUsagePage, kPanelUsage), 0);
    ASSERT_EQ(HidOpen(1, kPanelVendorId, 2, kPanelUsagePage, kPanelUsage), 1);
    Tick(1);
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 64);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("alternative").size() == 1; }, 3000));

    ASSERT_EQ(panel.command("replug panel"), "ok");
    ASSERT_EQ(HidOpen(1, kPanelVendorId, 1, kPanelUsagePage, kPanelUsage), 1);
    Tick(2);
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 64);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 1; }, 3000));
    PanelEvent r = panel.reports("panel")[0];
    EXPECT_EQ(r.verdict, "ok");
    ASSERT_EQ(r.bytes.size(), 65u);
    EXPECT_EQ(r.bytes[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(r.bytes.begin() + 1, r.bytes.end()),
              std::vector<uint8_t>(link.DeviceReport, link.DeviceReport + 64));
    // The decoys were opened and looked at, but nothing was sent to them.
    for (const char* decoy : {"decoy-page", "decoy-usage", "other"}) {
        EXPECT_GE(panel.count(decoy, "connect"), 1) << decoy;
        EXPECT_TRUE(panel.reports(decoy).empty()) << decoy;
    }
    EXPECT_EQ(panel.reports("alternative").size(), 1u);  // the first HidOpen of pid 1 closed it
}

TEST_F(PanelTransport, TransferLimitAndTimeOuts) {
    StartPanel(kPanel);
    ASSERT_EQ(HidOpen(1, kPanelVendorId, 1, kPanelUsagePage, kPanelUsage), 1);
    std::vector<unsigned char> data(516, 0x5C);
    EXPECT_EQ(HidWrite(0, data.data(), 515, 333), 515);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 1; }, 3000));
    EXPECT_EQ(panel.reports("panel")[0].length, 516);  // the id byte and 515 data bytes

    DWORD start = GetTickCount();
    EXPECT_EQ(HidWrite(0, data.data(), 516, 333), -1);
    EXPECT_LT(GetTickCount() - start, 100u);

    // A panel that sends nothing: the read times out, the device stays usable.
    unsigned char input[64] = {};
    start = GetTickCount();
    EXPECT_EQ(HidRead(0, input, 64, 333), 0);
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 300u);
    EXPECT_LT(waited, 1500u);
    Tick(3);
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 64);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 2; }, 3000));
    EXPECT_EQ(panel.reports("panel")[1].verdict, "ok");
    EXPECT_EQ(panel.reports("panel")[0].verdict, "bad-length");
    EXPECT_EQ(panel.reports("panel").size(), 2u);  // the refused write sent nothing

    // An answering panel: its input report arrives without the id byte.
    ASSERT_EQ(panel.command("answer panel 100"), "ok");
    int got = -2;
    ASSERT_TRUE(WaitFor([&] { return (got = HidRead(0, input, 64, 333)) > 0; }, 3000));
    EXPECT_EQ(got, 64);
    EXPECT_EQ(input[0], 'P');
    EXPECT_EQ(input[1], 'S');
    // The timed-out read was cancelled, not left waiting: the first answer
    // comes to this read.
    EXPECT_EQ(input[2], 1);
    EXPECT_EQ(panel.count("panel", "connect"), 1);
}

// A panel that stops reading: the write pends past its time-out, is
// cancelled and counts as done; nothing of it reaches the panel later, and
// the next write goes through.
TEST_F(PanelTransport, WriteThatTimesOutIsCancelledAndTheNextOneWorks) {
    StartPanel(std::string(kPanel) + " buffer=1");
    // A loaded machine may take a moment to give the panel a listening pipe.
    ASSERT_TRUE(WaitFor([] { return HidOpen(1, kPanelVendorId, 1, kPanelUsagePage, kPanelUsage) == 1; }, 3000));
    Tick(20);
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 64);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 1; }, 3000));
    ASSERT_EQ(panel.command("stall panel"), "ok");
    Tick(21);
    DWORD start = GetTickCount();
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 0);
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 300u);
    EXPECT_LT(waited, 1500u);
    ASSERT_EQ(panel.command("resume panel"), "ok");
    Tick(22);
    EXPECT_EQ(HidWrite(0, link.DeviceReport, 64, 333), 64);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() >= 2; }, 3000));
    Sleep(300);
    auto reports = panel.reports("panel");
    ASSERT_EQ(reports.size(), 2u) << "the cancelled write reached the panel";
    EXPECT_EQ(reports[1].verdict, "ok");
    EXPECT_EQ(reports[1].bytes[20], 22);
}

TEST_F(PanelTransport, StalledPanelKeepsTheWorkerConnected) {
    StartPanel(std::string(kPanel) + " buffer=1");
    StartWorker();
    ASSERT_TRUE(WaitFor([&] { return Balloons(kConnected) == 1; }, 4000));
    ASSERT_EQ(panel.command("stall panel"), "ok");
    for (uint8_t s = 30; s < 32; ++s) {
        Tick(s);
        ASSERT_TRUE(WaitFor([&] { return link.ReportPending == 0; }, 1500)) << int{s};
        Sleep(800);  // the write's time-out, then the worker's read and pause
    }
    EXPECT_EQ(Balloons(kDisconnected), 0);
    ASSERT_EQ(panel.command("resume panel"), "ok");
    Tick(32);
    ASSERT_TRUE(WaitFor([&] {
        auto reports = panel.reports("panel");
        return !reports.empty() && reports.back().bytes.size() > 20 && reports.back().bytes[20] == 32;
    }, 3000));
    EXPECT_EQ(Balloons(kDisconnected), 0);
    EXPECT_EQ(panel.count("panel", "connect"), 1);
}

TEST_F(PanelTransport, WorkerReconnectsAfterUnplugWithOneBalloonEach) {
    StartPanel(kPanel);
    Tick(4);
    StartWorker();
    ASSERT_TRUE(WaitFor([&] { return Balloons(kConnected) == 1; }, 4000));
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 1; }, 3000));
    EXPECT_EQ(link.ReportPending, 0);

    ASSERT_EQ(panel.command("unplug panel"), "ok");
    ASSERT_TRUE(WaitFor([&] { return Balloons(kDisconnected) >= 1; }, 8000));
    Sleep(2500);  // searching: about two rounds a second, and no further balloon
    EXPECT_EQ(Balloons(kDisconnected), 1) << BalloonTrail();
    EXPECT_EQ(Balloons(kConnected), 1) << BalloonTrail();

    ASSERT_EQ(panel.command("replug panel"), "ok");
    ASSERT_TRUE(WaitFor([&] { return Balloons(kConnected) == 2; }, 4000));
    Tick(5);
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 2; }, 3000));
    EXPECT_EQ(panel.reports("panel")[1].bytes[20], 5);  // the second report's seconds byte
    EXPECT_EQ(Balloons(kDisconnected), 1) << BalloonTrail();
    EXPECT_EQ(panel.count("panel", "connect"), 2) << PanelTrail(panel);
}

TEST_F(PanelTransport, SilentPanelKeepsTheLinkAndStopEndsWithinASecond) {
    StartPanel(kPanel);
    StartWorker();
    ASSERT_TRUE(WaitFor([&] { return Balloons(kConnected) == 1; }, 4000));
    for (uint8_t s = 10; s < 13; ++s) {
        Tick(s);
        ASSERT_TRUE(WaitFor([&] { return link.ReportPending == 0; }, 1500)) << int{s};
        Sleep(300);
    }
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() == 3; }, 2000));
    for (const PanelEvent& r : panel.reports("panel")) EXPECT_EQ(r.verdict, "ok");
    EXPECT_EQ(Balloons(kDisconnected), 0);
    EXPECT_EQ(panel.count("panel", "connect"), 1);

    DWORD start = GetTickCount();
    link.state = kWorkerStopRequested;
    ASSERT_TRUE(WaitFor([&] { return link.state == kWorkerStopped; }, 3000));
    EXPECT_LT(GetTickCount() - start, 1200u);
    workerStarted = false;
    EXPECT_TRUE(WaitFor([&] { return panel.count("panel", "disconnect") == 1; }, 2000));
}

TEST_F(PanelTransport, NoPanelMeansSearchingWithoutBalloons) {
    StartPanel(std::string(kDecoys) + kPanel + " plugged=0");
    StartWorker();
    Sleep(2200);
    EXPECT_EQ(Balloons(kConnected), 0);
    EXPECT_EQ(Balloons(kDisconnected), 0);
    // Two searches (product id 1, then 2) about once a second: each looks at every decoy.
    int looks = panel.count("decoy-page", "connect");
    EXPECT_GE(looks, 4);
    EXPECT_LE(looks, 8);
    DWORD start = GetTickCount();
    link.state = kWorkerStopRequested;
    ASSERT_TRUE(WaitFor([&] { return link.state == kWorkerStopped; }, 3000));
    EXPECT_LT(GetTickCount() - start, 1500u);
    workerStarted = false;
}

}  // namespace
