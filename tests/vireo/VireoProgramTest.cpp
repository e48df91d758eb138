// vireo.exe as a user meets it, under Wine on the simulated card: the card
// switch, the tuning tools told before and after, scans that end in every way
// the driver can end them, and STOP.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "DriverOverride.h"
#include "ProcessRunner.h"
#include "SimDriver.h"
#include "WindowCapture.h"

namespace {

using testsupport::ChildProcess;
using testsupport::WaitFor;

// These are the driver's interface ids as the simulated driver logs them. ScanRequests turns them
// into names.
constexpr uint32_t kRegister = 0x1CB41116;
constexpr uint32_t kStart = 0xBC4AEE25;
constexpr uint32_t kStop = 0xC28B73DE;
constexpr uint32_t kDomainInfo = 0x64B43A6A;
constexpr uint32_t kPointInfo = 0x507B4B59;
constexpr uint32_t kPointsStatus = 0x21537AD4;
constexpr COLORREF kDefaultCurve = 0x53C00F;
constexpr COLORREF kOverclockCurve = 0x290FC0;
// The titles are compared whole with Title(), so they must match the program's text character for
// character.
constexpr wchar_t kScanningTitle[] = L"Vireo - Scanning...";
constexpr wchar_t kStoppingTitle[] = L"Vireo - terminate the procress, please waiting...";
constexpr wchar_t kAppliedTail[] = L"The setting applied.";

std::wstring Exe(const wchar_t* name) { return testsupport::ProgramFolder() + name; }
// vireo lies in the skin folder, where Kestrel starts it.
std::wstring VireoExe() { return Exe(L"UI\\vireo.exe"); }

DWORD OwnerOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// A top-level dialog of process `pid` whose title starts with `title`.
HWND DialogOf(DWORD pid, const wchar_t* title) {
    // FindWindowExW with no parent walks the top-level dialogs one after another, each search
    // starting after the last window found. Only the title's prefix is compared, and windows of
    // other processes are skipped.
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"#32770", nullptr)) != nullptr) {
        wchar_t text[128] = L"";
        GetWindowTextW(w, text, 128);
        if (OwnerOf(w) == pid && wcsncmp(text, title, wcslen(title)) == 0) return w;
    }
    return nullptr;
}

// Unlike DialogOf, this function wants the exact title "Vireo", so the scanning dialog, whose
// title only starts with "Vireo - ", is never taken for the result window.
HWND ResultWindow(DWORD pid) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"#32770", L"Vireo")) != nullptr) {
        if (OwnerOf(w) == pid) return w;
    }
    return nullptr;
}

// A hung vireo cannot block the test for more than 5 seconds. On a timeout or a failure the text
// stays empty.
std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[300] = L"";
    DWORD_PTR got = 0;
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                        5000, &got);
    return text;
}

std::wstring Title(HWND window) {
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    return text;
}

// The scan's requests and the curve reads in the order the simulated driver
// saw them; the points status with the version word it was sent.
std::vector<std::string> ScanRequests(testsupport::SimDriver& sim) {
    // Calls other than these six ids are dropped, so the list shows only the scan and the curve
    // reads. The points status also carries its version word in hex, so retries with older
    // versions can be told apart.
    std::vector<std::string> out;
    for (const auto& e : sim.allCalls()) {
        char status[32];
        snprintf(status, sizeof status, "status %x", e.version);
        if (e.id == kRegister) out.push_back("register");
        else if (e.id == kStart) out.push_back("start");
        else if (e.id == kStop) out.push_back("stop");
        else if (e.id == kDomainInfo) out.push_back("domains");
        else if (e.id == kPointInfo) out.push_back("points");
        else if (e.id == kPointsStatus) out.push_back(status);
    }
    return out;
}

// The driver went once, after every other call of the process, and nothing
// was called after it.
void ExpectUnloadedLast(testsupport::SimDriver& sim, DWORD pid) {
    // The log holds calls from every process, so only this pid's calls are checked. 0xD22BDD7E is
    // the unload: it must appear exactly once, with a higher sequence number than any other call.
    uint32_t lastCall = 0, unload = 0;
    int unloads = 0;
    for (const auto& e : sim.allCalls()) {
        if (e.pid != pid) continue;
        EXPECT_EQ(e.flags & nvsim::kLogAfterUnload, 0u) << "called after the unload: " << std::hex << e.id;
        if (e.id == 0xD22BDD7E) {
            unload = e.seq;
            ++unloads;
        } else {
            lastCall = e.seq;
        }
    }
    EXPECT_EQ(unloads, 1);
    EXPECT_GT(unload, lastCall);
}

using Requests = std::vector<std::string>;
// This is the order a run shows whenever the scan starts: a stop follows even a scan that has
// already finished, and the curve reads come after it.
const Requests kScanThenCurve = {"register", "start", "stop", "domains", "points", "status 35b0c"};

struct VireoRun {
    bool resultShown = false;
    std::wstring resultText;
    // The exit code starts as STILL_ACTIVE, so a run whose wait timed out is not mistaken for one
    // that ended with a code.
    DWORD exitCode = STILL_ACTIVE;
};

// Pixels of each curve's colour that the result window must show at least
// (-1: not looked at; 0: none at all).
struct CurvePixels {
    int defaultCurve;
    int overclockCurve;
};

// -1 skips the check, 0 demands that the colour is absent, and any other number is a minimum
// count.
void ExpectPixels(const testsupport::WindowCapture& capture, COLORREF color, int atLeast) {
    if (atLeast == 0) {
        EXPECT_EQ(capture.countPixels(color), 0) << std::hex << color;
    } else if (atLeast > 0) {
        EXPECT_GE(capture.countPixels(color), atLeast) << std::hex << color;
    }
}

class Vireo : public testing::Test {
protected:
    // Each test begins with no "Vireo" window on the desktop, so one left by an earlier run cannot
    // be found in its place.
    void SetUp() override { ASSERT_EQ(FindWindowW(L"#32770", L"Vireo"), nullptr) << "a vireo window is left"; }
    // Closing the tool process's control window ends its message loop, so it closes its record
    // file before the kill that follows the 5-second wait.
    void TearDown() override {
        vireo.kill();
        if (HWND control = FindWindowW(L"ToolWindowsControl", nullptr)) PostMessageW(control, WM_CLOSE, 0, 0);
        tools.wait(5000);
        tools.kill();
    }

    // Runs vireo until its result window shows, takes its line, presses OK and
    // waits for the program to end.
    VireoRun RunToResult(const std::wstring& arguments, const wchar_t* screenshot = nullptr,
                         CurvePixels curves = {-1, -1}) {
        // The wait ends either when the result window is visible or when vireo has exited without
        // one, so a run with no result takes no longer than it needs.
        VireoRun run;
        EXPECT_TRUE(vireo.start(VireoExe(), arguments));
        HWND result = nullptr;
        bool shown = WaitFor([&] {
            result = ResultWindow(vireo.id());
            return (result && IsWindowVisible(result)) || !vireo.running();
        }, 20000);
        EXPECT_TRUE(shown);
        run.resultShown = result && IsWindowVisible(result);
        if (run.resultShown) {
            // Control 1005 holds the result line.
            run.resultText = ControlText(result, 1005);
            if (screenshot || curves.defaultCurve >= 0 || curves.overclockCurve >= 0) {
                // Bringing the window forward and pausing gives it time to paint before the pixels
                // are captured.
                SetForegroundWindow(result);
                Sleep(300);
                auto capture = testsupport::WindowCapture::Of(result, false);
                EXPECT_TRUE(capture.valid());
                if (screenshot) {
                    EXPECT_TRUE(capture.savePng(screenshot));
                }
                ExpectPixels(capture, kDefaultCurve, curves.defaultCurve);
                ExpectPixels(capture, kOverclockCurve, curves.overclockCurve);
            }
            // OK ends the program, and the 10-second wait then collects its exit code.
            PostMessageW(result, WM_COMMAND, IDOK, 0);
        }
        run.exitCode = vireo.wait(10000);
        return run;
    }

    void StartTools() {
        recordPath = testsupport::ArtifactPath(L"vireo-tool-windows.txt");
        // The record path is quoted, so a folder with spaces still reaches the tool as one
        // argument.
        ASSERT_TRUE(tools.start(Exe(L"vireo_tool_windows.exe"), L"\"" + recordPath + L"\""));
        // The tool creates its control window after all four titled windows, so once the control
        // window is found, every window vireo will message already exists.
        ASSERT_TRUE(WaitFor([] { return FindWindowW(L"ToolWindowsControl", nullptr) != nullptr; }, 10000));
    }
    std::vector<std::string> ToolRecord() {
        std::vector<std::string> lines;
        std::ifstream in(std::string(recordPath.begin(), recordPath.end()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    testsupport::SimDriver sim;
    ChildProcess vireo;
    ChildProcess tools;
    std::wstring recordPath;
};

// One progress event is followed by a valid result of +300 MHz on memory and +90 MHz on the GPU.
const char kQuickScan[] = "scan type=0 value=40 delay=50\nscan type=1 value=0 mem=300 gpu=90 delay=50\n";

// With three cards configured, /Gn takes card n - 1, while no switch, /G1 and /G0 all take the
// first card. /G25 names a handle the driver does not know, so the start fails with -8, yet the
// result window still shows and the program exits with 0.
TEST_F(Vireo, CardSwitchPicksTheHandle) {
    const struct {
        const wchar_t* arguments;
        int card;  // -1: a handle the driver does not know
    } cases[] = {
        {L"", 0}, {L"/G3", 2}, {L"/g3", 2}, {L"/G1", 0}, {L"/G0", 0}, {L"/G2", 1}, {L"/G25", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.arguments, c.arguments + wcslen(c.arguments)));
        sim.configure(std::string("card\ncard\ncard\n") + kQuickScan);
        VireoRun run = RunToResult(c.arguments);
        EXPECT_TRUE(run.resultShown);
        EXPECT_EQ(run.exitCode, 0u);  // 0, not the code for a skipped dialog shut-down
        auto starts = sim.calls(kStart);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].card, c.card);
        EXPECT_EQ(starts[0].status, c.card < 0 ? -8 : 0);
        for (const auto& e : sim.calls(kStop)) EXPECT_EQ(e.card, c.card);
    }
}

// The kOneOverTheOther cases expect no default-colour pixels because, with no offsets applied, the
// overclock curve is drawn over the default one.
TEST_F(Vireo, ScanScripts) {
    // With offsets applied the two curves lie apart; without, the overclocked
    // one covers the default one.
    const CurvePixels kBoth{200, 200}, kOneOverTheOther{0, 200};
    const struct {
        const char* name;
        std::string scenario;
        const wchar_t* line;  // null: the line that says nothing was applied
        Requests requests;
        CurvePixels curves;
    } cases[] = {
        {"progress, then offsets",
         "scan type=0 value=10 delay=100\nscan type=0 value=37 delay=100\nscan type=0 value=80 delay=100\n"
         "scan type=1 value=0 mem=500 gpu=120 delay=100\n",
         L"GPU Clock +120 MHz (Average), Memory Clock +500 MHz. The setting applied.", kScanThenCurve, kBoth},
        {"no valid result, then offsets",
         "scan type=1 value=2 mem=900 gpu=900 delay=100\nscan type=1 value=0 mem=300 gpu=75 delay=700\n",
         L"GPU Clock +75 MHz (Average), Memory Clock +300 MHz. The setting applied.", kScanThenCurve, kBoth},
        {"another type ends the scan", "scan type=0 value=50 delay=100\nscan type=2 delay=100\n", nullptr,
         kScanThenCurve, kOneOverTheOther},
        {"the start fails", "fault id=0xBC4AEE25 status=-104\n", nullptr, kScanThenCurve, kOneOverTheOther},
        {"older points status", kQuickScan + std::string("versions id=0x21537AD4 accept=0x11C28\n"),
         L"GPU Clock +90 MHz (Average), Memory Clock +300 MHz. The setting applied.",
         {"register", "start", "stop", "domains", "points", "status 35b0c", "status 21c28", "status 11c28"}, kBoth},
        {"points status one version down", kQuickScan + std::string("fault id=0x21537AD4 status=-9 times=1\n"),
         L"GPU Clock +90 MHz (Average), Memory Clock +300 MHz. The setting applied.",
         {"register", "start", "stop", "domains", "points", "status 35b0c", "status 21c28"}, kBoth},
        {"no curve without the domain information", kQuickScan + std::string("fault id=0x64B43A6A status=-1\n"),
         L"GPU Clock +90 MHz (Average), Memory Clock +300 MHz. The setting applied.",
         {"register", "start", "stop", "domains"}, kOneOverTheOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.configure(c.scenario);
        // The first case is found by its address, and only that case saves a screenshot.
        bool first = &c == &cases[0];
        VireoRun run = RunToResult(L"", first ? L"vireo-result.png" : nullptr, c.curves);
        ASSERT_TRUE(run.resultShown);
        if (c.line) {
            EXPECT_EQ(run.resultText, c.line);
        } else {
            EXPECT_EQ(run.resultText.find(kAppliedTail), std::wstring::npos) << "failure shown as success";
            EXPECT_NE(run.resultText.find(L"No setting was applied."), std::wstring::npos);
        }
        EXPECT_EQ(ScanRequests(sim), c.requests);
        EXPECT_EQ(run.exitCode, 0u);
        ExpectUnloadedLast(sim, vireo.id());
    }
}

// Every tool is sent a WM_COMMAND (0x111) before the scan and message 0x800 after it, one tool at
// a time in the order of their titles.
TEST_F(Vireo, ToolsAreToldBeforeAndBroughtBackAfter) {
    StartTools();
    sim.configure(kQuickScan);
    VireoRun run = RunToResult(L"");
    EXPECT_TRUE(run.resultShown);
    EXPECT_EQ(ToolRecord(), (std::vector<std::string>{
                                "Pramble 111 3016 0", "Quillmark 111 3016 0", "Corvane 111 3016 0",
                                "CorvaneDEMO 111 3016 0", "Pramble 800 0 10202", "Quillmark 800 0 10202",
                                "Corvane 800 0 10202", "CorvaneDEMO 800 0 10202"}));
}

TEST_F(Vireo, WithoutDriverOrCardEndsAtOnceAndStillTellsTheTools) {
    StartTools();
    for (const char* scenario : {"", "machine init_status=-1\n", "machine no_cards=1\n"}) {
        SCOPED_TRACE(*scenario ? scenario : "no driver");
        sim.configure(scenario);
        std::unique_ptr<testsupport::DriverDisabledFor> noDriver;
        if (!*scenario) noDriver = std::make_unique<testsupport::DriverDisabledFor>(L"vireo.exe");
        DWORD started = GetTickCount();
        VireoRun run = RunToResult(L"");
        EXPECT_FALSE(run.resultShown);
        EXPECT_EQ(run.exitCode, 0u);
        // Mostly Wine's start and end of the process; no scan was started.
        EXPECT_LT(GetTickCount() - started, 8000u);
        EXPECT_TRUE(sim.calls(kStart).empty());
    }
    auto record = ToolRecord();
    ASSERT_EQ(record.size(), 24u);
    for (size_t run = 0; run < 3; ++run) {
        EXPECT_EQ(record[8 * run], "Pramble 111 3016 0");
        EXPECT_EQ(record[8 * run + 3], "CorvaneDEMO 111 3016 0");
        EXPECT_EQ(record[8 * run + 4], "Pramble 800 0 10202");
        EXPECT_EQ(record[8 * run + 7], "CorvaneDEMO 800 0 10202");
    }
}

TEST_F(Vireo, SecondInstanceEndsSilently) {
    StartTools();
    // The test holds the named mutex itself, so vireo finds it taken: it exits with 0, never
    // registers with the driver and sends the tools nothing.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Vireo");
    ASSERT_NE(mutex, nullptr);
    ASSERT_TRUE(vireo.start(VireoExe(), L""));
    EXPECT_EQ(vireo.wait(10000), 0u);
    CloseHandle(mutex);
    EXPECT_TRUE(sim.calls(kRegister).empty());
    EXPECT_TRUE(ToolRecord().empty());
}

// The silent-driver case gets the larger bound because no stop event arrives, so the program has
// to wait out its own limit instead.
TEST_F(Vireo, StopEndsTheScanWithoutAResult) {
    const struct {
        const char* name;
        const char* scenario;
        bool closeBox;
        DWORD atMostMs;
    } cases[] = {
        {"STOP", "scan type=0 value=10 delay=100\nscan type=0 value=20 delay=60000\n", false, 6000},
        {"close box", "scan type=0 value=10 delay=100\nscan type=0 value=20 delay=60000\n", true, 6000},
        {"STOP, driver silent after it", "scan type=0 value=10 delay=100\nscan stop_event=-1 quiet=1\n", false,
         10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.configure(c.scenario);
        ASSERT_TRUE(vireo.start(VireoExe(), L""));
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            dialog = DialogOf(vireo.id(), L"Vireo - ");
            // A progress bar at 10 shows that the first event has arrived, so the scan is running
            // before the keys and STOP are sent.
            return dialog && SendMessageW(GetDlgItem(dialog, 1000), PBM_GETPOS, 0, 0) == 10;
        }, 15000));
        EXPECT_EQ(Title(dialog), kScanningTitle);
        // Enter and Escape close nothing and stop nothing.
        PostMessageW(GetDlgItem(dialog, 1001), WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
        Sleep(700);
        EXPECT_TRUE(vireo.running());
        EXPECT_EQ(Title(dialog), kScanningTitle);
        EXPECT_TRUE(sim.calls(kStop).empty());

        DWORD stopped = GetTickCount();
        if (c.closeBox) PostMessageW(dialog, WM_CLOSE, 0, 0);
        else PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1001)));
        EXPECT_TRUE(WaitFor([&] { return Title(dialog) == kStoppingTitle || !vireo.running(); }, 3000));
        bool resultSeen = false;
        WaitFor([&] {
            HWND result = ResultWindow(vireo.id());
            resultSeen = resultSeen || (result && IsWindowVisible(result));
            return !vireo.running();
        }, 20000);
        EXPECT_EQ(vireo.wait(0), 0u);
        EXPECT_LT(GetTickCount() - stopped, c.atMostMs);
        EXPECT_FALSE(resultSeen);
        // The run ends with two stops: the one the user asked for, and the one every run sends
        // once its scan is over.
        EXPECT_EQ(ScanRequests(sim), (Requests{"register", "start", "stop", "stop"}));
        ExpectUnloadedLast(sim, vireo.id());
    }
}

TEST_F(Vireo, AboutBoxFromTheSystemMenu) {
    sim.configure("scan quiet=1\n");
    ASSERT_TRUE(vireo.start(VireoExe(), L""));
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = DialogOf(vireo.id(), kScanningTitle)) != nullptr; }, 15000));
    // This sends WM_SYSCOMMAND with command 16.
    PostMessageW(dialog, WM_SYSCOMMAND, 16, 0);
    HWND about = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (about = DialogOf(vireo.id(), L"About vireo")) != nullptr; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return FindWindowExW(about, nullptr, L"Static", L"vireo, Version 2.3") != nullptr; },
                        5000));
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }, 5000));
    EXPECT_EQ(Title(dialog), kScanningTitle);
    // Only the ending is checked here, not the exit code, since stopping is covered by its own
    // test.
    PostMessageW(dialog, WM_CLOSE, 0, 0);  // stops the scan
    EXPECT_NE(vireo.wait(15000), static_cast<DWORD>(STILL_ACTIVE));
}

// The first event already reports 100, and the second is scripted 60 seconds later, so the scan is
// still running when the dialog goes. The request list shows the stop that this causes.
TEST_F(Vireo, DriverProgressOf100EndsTheDialogWhileTheScanRuns) {
    // The dialog goes at its next tick; the worker still waits for the driver,
    // so the dialog stops the scan and lets the worker finish before it goes.
    sim.configure("scan type=0 value=100 delay=100\nscan type=0 value=50 delay=60000\n");
    DWORD started = GetTickCount();
    ASSERT_TRUE(vireo.start(VireoExe(), L""));
    bool resultSeen = false;
    WaitFor([&] {
        HWND result = ResultWindow(vireo.id());
        resultSeen = resultSeen || (result && IsWindowVisible(result));
        return !vireo.running();
    }, 20000);
    EXPECT_EQ(vireo.wait(0), 0u);
    EXPECT_LT(GetTickCount() - started, 8000u);
    EXPECT_FALSE(resultSeen);
    EXPECT_EQ(ScanRequests(sim), (Requests{"register", "start", "stop", "stop"}));
    ExpectUnloadedLast(sim, vireo.id());
}

}  // namespace
