// Closing the other GPU tools, with stand-in processes named as the tools.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "Lumatch/SystemSeams.h"
#include "Lumatch/ToolClosing.h"
#include "ProcessRunner.h"

namespace {

using testsupport::ChildProcess;

// Calls recorded through the replaced sleep and message-box functions; SetUp resets them for each
// test.
std::vector<DWORD> g_sleeps;
int g_boxes = 0;
std::wstring g_lastBoxText;
std::wstring g_lastBoxCaption;
UINT g_lastBoxType = 0;
std::function<void(int)> g_onBox;

void RecordSleep(DWORD ms) { g_sleeps.push_back(ms); }
// Always answers OK; g_onBox lets a test act at a given box number, counted from 1.
int RecordBox(HWND, const wchar_t* text, const wchar_t* caption, UINT type) {
    ++g_boxes;
    g_lastBoxText = text;
    g_lastBoxCaption = caption;
    g_lastBoxType = type;
    if (g_onBox) g_onBox(g_boxes);
    return IDOK;
}

class ToolClosing : public testing::Test {
protected:
    void SetUp() override {
        g_sleeps.clear();
        g_boxes = 0;
        g_onBox = nullptr;
        // With both functions replaced, the tests neither wait for real nor show real boxes.
        SetSleepFunction(RecordSleep);
        SetMessageBoxFunction(RecordBox);
        for (const wchar_t* name : ToolsToClose) ASSERT_EQ(FindToolProcess(name, 0), 0u) << "a tool runs already";
    }
    void TearDown() override {
        SetSleepFunction(nullptr);
        SetMessageBoxFunction(nullptr);
        g_onBox = nullptr;
        for (ChildProcess& c : tools_) c.kill();
    }

    // A stand-in process under `exeName`, from a folder of its own.
    ChildProcess& run(const std::wstring& exeName) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::wstring folder = std::wstring(temp) + L"corvane-lumatch-tools-" + std::to_wstring(tools_.size()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring exe = folder + exeName;
        std::wstring source = testsupport::ProgramFolder() + L"gpuaccess_sleeper.exe";
        EXPECT_TRUE(CopyFileW(source.c_str(), exe.c_str(), FALSE)) << "cannot copy the stand-in";
        tools_.emplace_back();
        EXPECT_TRUE(tools_.back().start(exe, L""));
        // Listed among the processes before the search may look for it.
        const std::wstring stem = exeName.substr(0, exeName.rfind(L'.'));
        EXPECT_TRUE(testsupport::WaitFor([&] { return FindToolProcess(stem.c_str(), 0) != 0; }, 5000)) << "not listed";
        return tools_.back();
    }

    std::list<ChildProcess> tools_;
};

TEST_F(ToolClosing, NothingRunningStillShowsTheWarningOnce) {
    // With nothing found it makes one pass: one box, one 1000 ms sleep, and it returns 1.
    EXPECT_EQ(CloseOtherTools(nullptr), 1);
    EXPECT_EQ(g_boxes, 1);
    EXPECT_EQ(g_sleeps, std::vector<DWORD>{1000});
    EXPECT_EQ(g_lastBoxCaption, L"!!! WARRNING !!!");
    EXPECT_EQ(g_lastBoxText,
              L" Please close ALL of the graphic card tools or utility!\n\n Example: Kovra Corvane, Tessaly Quillmark "
              L"\n  TechPowerUp GPU-Z ...etc.");
    EXPECT_EQ(g_lastBoxType, static_cast<UINT>(MB_ICONINFORMATION));
}

TEST_F(ToolClosing, ToolsOnlyLookedForAreAskedAboutTenTimesAndLeftRunning) {
    ChildProcess& afterburner = run(L"MSIAfterburner.exe");
    ChildProcess& tindal = run(L"Tindal.exe");
    // The return value is the number of passes made, one box and one sleep each.
    EXPECT_EQ(CloseOtherTools(nullptr), 10);
    EXPECT_EQ(g_boxes, 10);
    EXPECT_EQ(g_sleeps, std::vector<DWORD>(10, 1000));
    // The search stops at the first tool found, so Tindal is never reached.
    EXPECT_TRUE(afterburner.running());
    EXPECT_TRUE(tindal.running());
}

TEST_F(ToolClosing, TenthPassEndsEveryProcessOfTheFirstRunningToolOnly) {
    ChildProcess& tindal = run(L"Tindal.exe");
    ChildProcess& tindal2 = run(L"TINDAL64.exe");  // names are matched as upper-cased parts
    ChildProcess& gpuz = run(L"GPU-Z.2.50.0.exe");
    EXPECT_EQ(CloseOtherTools(nullptr), 10);
    // Both processes of the first tool are ended and exit with code 9.
    EXPECT_EQ(tindal.wait(5000), 9u);
    EXPECT_EQ(tindal2.wait(5000), 9u);
    EXPECT_TRUE(gpuz.running());
    EXPECT_EQ(g_boxes, 10);
}

TEST_F(ToolClosing, ToolClosedByTheUserEndsTheLoop) {
    ChildProcess& kestrel = run(L"Kestrel.exe");
    g_onBox = [&](int box) {
        if (box == 3) {
            kestrel.kill();
            kestrel.wait(5000);
        }
    };
    EXPECT_EQ(CloseOtherTools(nullptr), 3);
    EXPECT_EQ(g_boxes, 3);
}

TEST_F(ToolClosing, FindReturnsTheLastMatchOrStopsAtTheFirst) {
    ChildProcess& a = run(L"gpu-z.exe");
    ChildProcess& b = run(L"GPU-Z.exe");
    ASSERT_TRUE(testsupport::WaitFor([] { return FindToolProcess(L"GPU-Z", 0) != 0; }, 5000));
    DWORD first = FindToolProcess(L"gPu-z", 0);
    EXPECT_TRUE(first == a.id() || first == b.id());
    EXPECT_EQ(FindToolProcess(L"GPU-Y", 0), 0u);
    // With terminate set, the search ends each match and returns the last one, which differs from
    // the one the plain search returned.
    DWORD last = FindToolProcess(L"GPU-Z", 1);
    EXPECT_TRUE(last == a.id() || last == b.id());
    EXPECT_NE(last, first) << "with terminate the search goes on to the last match";
    EXPECT_EQ(a.wait(5000), 9u);
    EXPECT_EQ(b.wait(5000), 9u);
    EXPECT_TRUE(testsupport::WaitFor([] { return FindToolProcess(L"GPU-Z", 0) == 0; }, 5000));
}

}  // namespace
