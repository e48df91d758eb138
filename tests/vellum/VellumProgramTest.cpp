// Vellum as a user meets it: the real Vellum.exe (its 64-bit test build)
// under Wine on the simulated card, with the stand-in panel in place of the
// USB one.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "RegistryProbe.h"
#include "SimDriver.h"
#include "StandInPanel.h"
#include "WindowCapture.h"

namespace {

using testsupport::ChildProcess;
using testsupport::ReadRawValue;
using testsupport::WaitFor;
using vellumtest::PanelEvent;
using vellumtest::StandInPanel;

constexpr wchar_t kRunPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr uint32_t kNvIdUnload = 0xD22BDD7E;
constexpr uint32_t kNvIdInitialize = 0x0150E828;

std::wstring VellumExe() { return testsupport::ProgramFolder() + L"UI\\Vellum.exe"; }
HWND VellumWindow() { return FindWindowW(L"#32770", L"Vellum"); }

DWORD OwnerOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// The file names of the modules a process has loaded, lower-cased.
std::vector<std::wstring> ModulesOf(DWORD pid) {
    std::vector<std::wstring> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE) return names;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more; more = Module32NextW(snapshot, &entry)) {
        std::wstring name = entry.szModule;
        for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
        names.push_back(name);
    }
    CloseHandle(snapshot);
    return names;
}

bool Has(const std::vector<std::wstring>& list, const std::wstring& item) {
    for (const auto& e : list)
        if (e == item) return true;
    return false;
}

class VellumProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VellumWindow(), nullptr) << "a Vellum window is left from elsewhere"; }
    void TearDown() override {
        first.kill();
        second.kill();
    }
    void StartWithPanel(const std::wstring& arguments = L"") {
        ASSERT_TRUE(panel.start("device panel vid=0x1209 pid=1 page=0xFFC0 usage=0x0C00"));
        ASSERT_TRUE(first.start(VellumExe(), arguments, {panel.environmentEntry()}));
        ASSERT_TRUE(WaitFor([] { return VellumWindow() != nullptr; }, 20000)) << "Vellum's window did not appear";
        EXPECT_EQ(OwnerOf(VellumWindow()), first.id());
    }
    // The notification menu opened at the icon and worked with the keyboard,
    // as a user does; returns once the menu has closed.
    void ChooseFromTrayMenu(std::initializer_list<WPARAM> keys) {
        HWND window = VellumWindow();
        PostMessageW(window, 0x800, MAKEWPARAM(200, 200), MAKELPARAM(WM_RBUTTONUP, 1));
        auto menuShown = [] { return FindWindowW(L"#32768", nullptr) != nullptr && IsWindowVisible(FindWindowW(L"#32768", nullptr)); };
        ASSERT_TRUE(WaitFor(menuShown, 5000)) << "the menu did not open";
        for (WPARAM key : keys) {
            PostMessageW(window, WM_KEYDOWN, key, 0);
            Sleep(150);
        }
        ASSERT_TRUE(WaitFor([&] { return !menuShown(); }, 5000)) << "the menu did not close";
    }

    testsupport::SimDriver sim;
    StandInPanel panel;
    ChildProcess first;
    ChildProcess second;
};

TEST_F(VellumProgram, InstallAndUninstallTheRunValue) {
    ASSERT_TRUE(first.start(VellumExe(), L"/install"));
    EXPECT_EQ(first.wait(30000), 0u);
    auto value = ReadRawValue(HKEY_CURRENT_USER, kRunPath, L"Vellum");
    ASSERT_TRUE(value.exists);
    EXPECT_EQ(value.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(value.text(), L"\"" + VellumExe() + L"\" /A");
    EXPECT_EQ(value.bytes.size(), (value.text().size() + 1) * sizeof(wchar_t));  // with its terminating null
    EXPECT_EQ(VellumWindow(), nullptr);

    ASSERT_TRUE(first.start(VellumExe(), L"/UNINSTALL"));
    EXPECT_EQ(first.wait(30000), 0u);
    EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kRunPath, L"Vellum").exists);
    EXPECT_EQ(VellumWindow(), nullptr);
}

TEST_F(VellumProgram, SendsTheCardToThePanelAboutOnceASecond) {
    sim.configure("card name=\"NVIDIA GeForce RTX 4080 SUPER Founders\" memory_bus_width=256 frame_buffer_kb=16777216 "
                  "ram_type=8 bios_revision=0x95041A00 bios_oem=0xB5\nmachine driver_version=54633");
    StartWithPanel();
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() >= 5; }, 12000)) << "too few reports";
    std::vector<PanelEvent> reports = panel.reports("panel");
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        const PanelEvent& r = reports[i];
        // Every one whole, the first (made at start, before any tick) too.
        EXPECT_EQ(r.verdict, "ok");
        ASSERT_EQ(r.bytes.size(), 65u);
        const uint8_t* d = r.bytes.data() + 1;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 20), 25), "NVIDIA GeForce RTX 4080 S");
        EXPECT_EQ(d[45], 0);
        EXPECT_EQ(d[46] | (d[47] << 8), 256);
        EXPECT_EQ(d[48] | (d[49] << 8), 16384);
        EXPECT_EQ(d[50], 8);  // GDDR5
        EXPECT_EQ(std::vector<uint8_t>(d + 51, d + 56), (std::vector<uint8_t>{0x95, 0x04, 0x1A, 0x00, 0xB5}));
        EXPECT_EQ(d[56] | (d[57] << 8), 54633);
        if (i > 0) {
            // The first report goes out at start, the others with the one-second
            // timer, each at the worker's next turn (about 0.7 s a turn).
            ULONGLONG gap = r.ms - reports[i - 1].ms;
            if (i > 1) {
                EXPECT_GE(gap, 500u);
            }
            EXPECT_LE(gap, 2500u);
        }
    }
    // On the whole about one a second.
    const size_t lastReport = reports.size() - 1;
    const ULONGLONG mean = (reports[lastReport].ms - reports[1].ms) / (lastReport - 1);
    EXPECT_GE(mean, 750u);
    EXPECT_LE(mean, 1350u);
    // The time bytes are the local time of the moment.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    const uint8_t* last = reports.back().bytes.data() + 1;
    EXPECT_EQ(last[12] | (last[13] << 8), local.tm_year);
    EXPECT_EQ(last[14], local.tm_mon);
    EXPECT_EQ(last[15], local.tm_mday);
    EXPECT_EQ(last[16], local.tm_wday);
    EXPECT_EQ(panel.count("panel", "connect"), 1);

    // The 32-bit name of the driver library, from the system folder.
    std::vector<std::wstring> modules = ModulesOf(first.id());
    EXPECT_TRUE(Has(modules, L"nvapi.dll"));
    EXPECT_FALSE(Has(modules, L"nvapi64.dll"));

    // The window is never seen.
    HWND window = VellumWindow();
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_FALSE(IsWindowVisible(window)) << rect.left << "," << rect.top << " " << rect.right - rect.left << "x"
                                          << rect.bottom - rect.top;
    EXPECT_TRUE((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0);
}

TEST_F(VellumProgram, CloseWhileConnectedEndsPromptly) {
    sim.clearLog();
    StartWithPanel();
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() >= 2; }, 12000));
    DWORD start = GetTickCount();
    PostMessageW(VellumWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(first.wait(10000), 0u);  // 0, not the code for a skipped dialog shut-down
    // The worker sees the stop after its read and pause (about 0.7 s), then
    // Wine ends the process: far below the 30 s of the longest wait.
    EXPECT_LT(GetTickCount() - start, 3000u);
    EXPECT_TRUE(WaitFor([&] { return panel.count("panel", "disconnect") == 1; }, 3000));
    auto unloads = sim.calls(kNvIdUnload);
    ASSERT_EQ(unloads.size(), 1u);
    EXPECT_EQ(unloads[0].pid, first.id());
    EXPECT_EQ(sim.calls(kNvIdInitialize).size(), 1u);
}

// The notification menu driven with the keyboard, as a user does: "Status",
// then "Current". The next report asks the panel for the status page and
// carries the current clocks instead of the base ones.
TEST_F(VellumProgram, MenuChoiceReachesTheNextReport) {
    sim.configure("card clock_base[0]=1500000 clock_current[0]=2205000 clock_base[4]=10501000 clock_current[4]=9001000");
    StartWithPanel();
    ASSERT_TRUE(WaitFor([&] { return panel.reports("panel").size() >= 2; }, 12000));
    const std::vector<uint8_t> last = panel.reports("panel").back().bytes;
    const uint8_t* before = last.data() + 1;
    EXPECT_EQ(before[2] | (before[3] << 8), 1500);
    EXPECT_EQ(before[61], 0);

    // Clock, Information, Status; into its submenu (Base), then Current.
    ASSERT_NO_FATAL_FAILURE(ChooseFromTrayMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}));
    // The choice goes out with the worker's next turn, which may come a
    // report later: wait for the report that asks for the status page, then
    // for the one after it.
    const size_t seen = panel.reports("panel").size();
    auto statusPageReport = [&](const std::vector<PanelEvent>& reports) {
        for (size_t i = seen - 1; i < reports.size(); ++i) {
            if (reports[i].bytes[62] == 3) return i;
        }
        return reports.size();
    };
    size_t asked = 0;
    ASSERT_TRUE(WaitFor([&] {
        std::vector<PanelEvent> reports = panel.reports("panel");
        asked = statusPageReport(reports);
        return asked + 1 < reports.size();
    }, 8000)) << "no report asked for the status page, or none came after it";
    std::vector<PanelEvent> reports = panel.reports("panel");
    int statusPages = 0;
    for (size_t i = seen - 1; i < reports.size(); ++i) statusPages += reports[i].bytes[62] == 3 ? 1 : 0;
    EXPECT_EQ(statusPages, 1);  // sent in one report, then 0 again
    const uint8_t* after = reports[asked + 1].bytes.data() + 1;
    EXPECT_EQ(after[2] | (after[3] << 8), 2205);
    EXPECT_EQ(after[4] | (after[5] << 8), 9001);
    EXPECT_EQ(after[61], 0);
}

// "About Vellum..." from the notification menu: the box stands in the middle
// of the screen, not in the corner where the hidden window that owns it lies.
TEST_F(VellumProgram, AboutBoxFromTheMenuIsCentredOnTheScreen) {
    StartWithPanel();
    // Clock, Information, Status, Usage, then About.
    ASSERT_NO_FATAL_FAILURE(ChooseFromTrayMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}));
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        about = FindWindowW(L"#32770", L"About Vellum");
        return about != nullptr && IsWindowVisible(about);
    }, 5000)) << "the About box did not open";
    EXPECT_EQ(OwnerOf(about), first.id());
    EXPECT_EQ(GetWindow(about, GW_OWNER), VellumWindow());
    testsupport::WindowCapture::Of(GetDesktopWindow(), false).savePng(L"vellum-about.png");

    RECT box{}, work{};
    GetWindowRect(about, &box);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    SCOPED_TRACE(testing::Message() << "box " << box.left << "," << box.top << " " << box.right - box.left << "x"
                                    << box.bottom - box.top << ", work area " << work.right - work.left << "x"
                                    << work.bottom - work.top << ", screen " << GetSystemMetrics(SM_CXSCREEN) << "x"
                                    << GetSystemMetrics(SM_CYSCREEN));
    EXPECT_NEAR(box.left + box.right, work.left + work.right, 2);
    EXPECT_NEAR(box.top + box.bottom, work.top + work.bottom, 2);

    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([] { return FindWindowW(L"#32770", L"About Vellum") == nullptr; }, 5000));
    EXPECT_TRUE(first.running());
}

// Without the stand-in's list Vellum asks the system's HID interfaces (none
// here): it keeps searching quietly and still closes at once.
TEST_F(VellumProgram, SearchesTheSystemsHidDevicesWithoutThePanelList) {
    ASSERT_TRUE(first.start(VellumExe(), L""));
    ASSERT_TRUE(WaitFor([] { return VellumWindow() != nullptr; }, 20000));
    Sleep(2500);
    ASSERT_TRUE(first.running());
    std::vector<std::wstring> modules = ModulesOf(first.id());
    EXPECT_TRUE(Has(modules, L"setupapi.dll"));
    EXPECT_TRUE(Has(modules, L"hid.dll"));
    DWORD start = GetTickCount();
    PostMessageW(VellumWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(first.wait(10000), 0u);
    // The search's pause is 1 s; then Wine ends the process.
    EXPECT_LT(GetTickCount() - start, 3500u);
}

TEST_F(VellumProgram, SecondInstanceEndsAndLeavesTheFirstRunning) {
    StartWithPanel();
    for (const wchar_t* sw : {L"/a", L""}) {
        ASSERT_TRUE(second.start(VellumExe(), sw, {panel.environmentEntry()}));
        EXPECT_EQ(second.wait(20000), 0u) << static_cast<const void*>(sw);
        EXPECT_TRUE(first.running());
        EXPECT_EQ(OwnerOf(VellumWindow()), first.id());
    }
    EXPECT_EQ(panel.count("panel", "connect"), 1);  // only the first talks to the panel
    Sleep(1200);
    EXPECT_EQ(panel.count("panel", "connect"), 1);
}

}  // namespace
