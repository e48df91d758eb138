// The FrameView reader inside the running program (the test build that
// trusts the simulated SDK): fresh rows reach the tiles, "no new data" shows
// 0, and shut-down stops the reader before the SDK and then the driver go.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "ProcessRunner.h"
#include "RegistryProbe.h"
#include "SimDriver.h"

namespace {

using testsupport::WaitFor;

constexpr wchar_t kAppPath[] = L"Software\\Kovra\\Kestrel";
constexpr wchar_t kCardPath[] = L"Software\\Kovra\\Kestrel\\10DE2F044B560401\\0";
constexpr uint32_t kUnloadId = 0xD22BDD7E;

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

void WriteText(const std::wstring& path, const std::string& text) {
    std::ofstream out(Narrow(path), std::ios::binary | std::ios::trunc);
    out << text;
}

std::string ReadText(const std::wstring& path) {
    std::ifstream in(Narrow(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void SetText(const std::wstring& key, const wchar_t* name, const wchar_t* value) {
    testsupport::WriteRawValue(HKEY_CURRENT_USER, key, name, REG_SZ, value,
                               static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

std::wstring TileText(HWND main, int tile) {
    wchar_t text[64] = L"";
    GetWindowTextW(GetDlgItem(main, 12336 + tile), text, 64);
    return text;
}

long DriverSequenceOf(const std::string& log, const std::string& entry) {
    size_t at = log.rfind(entry + " ");
    if (at == std::string::npos) return -2;
    size_t nv = log.find("nv=", at);
    return nv == std::string::npos ? -2 : strtol(log.c_str() + nv + 3, nullptr, 10);
}

TEST(FrameViewRun, RowsReachTheTilesAndShutDownStopsTheReaderFirst) {
    testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
    ASSERT_EQ(FindWindowW(L"#32770", L"Corvane"), nullptr);
    testsupport::SimDriver sim;
    sim.configure("card clock_current[0]=2463000");
    SetText(kAppPath, L"FvSDK", L"1");
    SetText(kAppPath, L"Interval", L"600");  // only the test's polls
    SetText(kCardPath, L"UserMode1Gadget1", L"16");  // AvgFPS
    SetText(kCardPath, L"UserMode1Gadget2", L"0");   // GpuClk
    SetText(kCardPath, L"UserMode1Gadget3", L"15");  // TGPWatts
    std::wstring scenario = testsupport::ArtifactPath(L"fv_run_scenario.txt");
    std::wstring log = testsupport::ArtifactPath(L"fv_run_log.txt");
    DeleteFileW(log.c_str());
    WriteText(scenario,
              "row metric=0x6C4B1348 value=144.5\n"
              "row metric=0x567A179A gpu=0 value=1800.9\n"
              "row metric=0x74BDB13C value=250.7\n");

    testsupport::ChildProcess kestrel;
    ASSERT_TRUE(kestrel.start(testsupport::ProgramFolder() + L"KestrelTrusting.exe", L"",
                              {L"FVSIM_SCENARIO=" + scenario, L"FVSIM_LOG=" + log}));
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = FindWindowW(L"#32770", L"Corvane")) != nullptr; }, 20000));
    // The reader's pass raises fresh data about once a second. Taken once:
    // the next poll has the driver's values, unless the reader's next pass
    // came in between, which a few tries rule out.
    bool takenOnce = false;
    for (int attempt = 0; attempt < 3 && !takenOnce; ++attempt) {
        ASSERT_TRUE(WaitFor(
            [&] {
                SendMessageW(main, WM_TIMER, 12303, 0);
                return TileText(main, 1) == L"q=16 v=144";
            },
            8000))
            << Narrow(TileText(main, 1));
        EXPECT_EQ(TileText(main, 2), L"q=0 v=1800");
        EXPECT_EQ(TileText(main, 3), L"q=15 v=250");
        SendMessageW(main, WM_TIMER, 12303, 0);
        takenOnce = TileText(main, 1) == L"q=16 v=0" && TileText(main, 2) == L"q=0 v=2463";
    }
    EXPECT_TRUE(takenOnce) << Narrow(TileText(main, 1)) << " " << Narrow(TileText(main, 2));
    // No new data: the frame rate stays 0.
    WriteText(scenario, "ready 0\nrow metric=0x6C4B1348 value=144.5\n");
    Sleep(2500);
    SendMessageW(main, WM_TIMER, 12303, 0);
    SendMessageW(main, WM_TIMER, 12303, 0);
    EXPECT_EQ(TileText(main, 1), L"q=16 v=0");

    sim.clearLog();
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(kestrel.wait(15000), 0u);
    std::string text = ReadText(log);
    EXPECT_EQ(text.find("AFTER_DESTROY"), std::string::npos) << text;
    EXPECT_EQ(text.find("DURING_CALL"), std::string::npos) << text;
    EXPECT_EQ(text.find("BAD_"), std::string::npos) << text;
    EXPECT_EQ(text.find("LIVE_CONNECTION"), std::string::npos) << text;
    size_t destroy = text.rfind("destroy");
    ASSERT_NE(destroy, std::string::npos);
    EXPECT_LT(text.rfind("poll"), destroy);
    EXPECT_LT(destroy, text.rfind("shutdown"));
    // Both ended while the driver was still there, and the driver went last.
    auto unloads = sim.calls(kUnloadId);
    ASSERT_EQ(unloads.size(), 1u);
    long shutdownAt = DriverSequenceOf(text, "shutdown");
    EXPECT_GE(shutdownAt, 0);
    EXPECT_LT(shutdownAt, static_cast<long>(unloads[0].seq));
    EXPECT_EQ(sim.allCalls().back().id, kUnloadId);
    testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
}

// Kestrel's trusting build on a FrameView scenario whose calls can hang.
class FrameViewHang : public testing::Test {
protected:
    void SetUp() override {
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
        ASSERT_EQ(FindWindowW(L"#32770", L"Corvane"), nullptr);
        sim.configure("card");
        SetText(kAppPath, L"FvSDK", L"1");
    }
    void TearDown() override {
        kestrel.kill();
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
    }

    // Starts the program on `text` (files named after `name`) and waits for its window.
    void Start(const std::wstring& name, const std::string& text, const std::vector<std::wstring>& env = {}) {
        scenario = testsupport::ArtifactPath(name + L"_scenario.txt");
        log = testsupport::ArtifactPath(name + L"_log.txt");
        DeleteFileW(log.c_str());
        WriteText(scenario, text);
        std::vector<std::wstring> all = {L"FVSIM_SCENARIO=" + scenario, L"FVSIM_LOG=" + log};
        all.insert(all.end(), env.begin(), env.end());
        ASSERT_TRUE(kestrel.start(testsupport::ProgramFolder() + L"KestrelTrusting.exe", L"", all));
        ASSERT_TRUE(WaitFor([&] { return (main = FindWindowW(L"#32770", L"Corvane")) != nullptr; }, 20000));
    }
    bool LogHas(const char* entry) const { return ReadText(log).find(entry) != std::string::npos; }
    // The start's profile jobs are done: the close has only the reader to wait for.
    bool JobsDone() const { return SendMessageW(main, testsupport::kKestrelBusyCount, 0, 0) == 0; }

    // Nothing was called on a connection pulled away from the reader: after
    // a destroy only the SDK's own shut-down may follow.
    static void ExpectTheConnectionLeftToTheCall(const std::string& text) {
        EXPECT_EQ(text.find("AFTER_DESTROY"), std::string::npos) << text;
        EXPECT_EQ(text.find("DURING_CALL"), std::string::npos) << text;
        size_t destroy = text.find("destroy");
        if (destroy != std::string::npos) {
            size_t next = text.find('\n', destroy) + 1;
            EXPECT_TRUE(next == text.size() || text.compare(next, 8, "shutdown") == 0) << text;
        }
    }

    testsupport::SimDriver sim;
    testsupport::ChildProcess kestrel;
    std::wstring scenario, log;
    HWND main = nullptr;
};

// A reader stuck in an SDK poll that outlasts shut-down: the window still
// closes and the program ends at once, leaving the connection to the call.
TEST_F(FrameViewHang, HungPollHoldsTheCloseOnlyForTheBoundedStop) {
    Start(L"fv_hang", "hang poll=15000\nrow metric=0x6C4B1348 value=144.5\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return LogHas("poll-hang"); }, 8000));
    ASSERT_TRUE(WaitFor([&] { return JobsDone(); }, 20000));
    PostMessageW(main, WM_CLOSE, 0, 0);
    // About 4 s here: the reader's 2.5 s bound and Wine ending the process.
    EXPECT_EQ(kestrel.wait(7000), 0u) << "the close waited for the hung poll";
    if (kestrel.running()) kestrel.wait(20000);  // the log is complete once it has ended
    ExpectTheConnectionLeftToTheCall(ReadText(log));
}

// A reader stuck in the query that fills the rows, with the tables locked:
// a poll and the close go on at once, and the rows the SDK was handed are
// still there when its call returns as the program ends (the test build holds
// the process's end until then, past the destruction of its statics).
TEST_F(FrameViewHang, HungRowQueryKeepsItsRowsAndHoldsNeitherPollNorClose) {
    // Rows enough for a table the heap gives back to the system when freed.
    const std::string rows = "rows metric=0x567A179A gpu=0 count=20000 value=1800\n";
    Start(L"fv_rows_hang", rows, {L"KESTREL_TEST_READER_EXIT_WAIT_MS=40000"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return JobsDone(); }, 20000));
    ASSERT_TRUE(WaitFor([&] { return LogHas("query-rows"); }, 8000));
    WriteText(scenario, "hang rows=12000\n" + rows);
    ASSERT_TRUE(WaitFor([&] { return LogHas("rows-hang"); }, 8000));
    // A poll while the reader holds the tables, then the close.
    PostMessageW(main, WM_TIMER, 12303, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(main); }, 7000)) << "the close waited for the hung query";
    EXPECT_EQ(kestrel.wait(40000), 0u) << "the program as the hung call came back";
    std::string text = ReadText(log);
    // The hung call came back, and filled its rows, while the program still ran.
    size_t hang = text.rfind("rows-hang");
    EXPECT_NE(text.find("query-rows", hang), std::string::npos) << text.substr(hang);
    EXPECT_EQ(text.find("BAD_"), std::string::npos) << text;
    ExpectTheConnectionLeftToTheCall(text);
}

}  // namespace
