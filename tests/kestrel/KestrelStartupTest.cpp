// The main program as a user starts it: installation switches and the single
// instance, with the real Kestrel.exe under Wine on the simulated card.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "RegistryProbe.h"

namespace {

using testsupport::ChildProcess;
using testsupport::ReadRawValue;
using testsupport::WaitFor;

constexpr wchar_t kRunPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kAppPath[] = L"Software\\Kovra\\Kestrel";
constexpr UINT kTrayNotify = 0x800;

std::wstring KestrelExe() { return testsupport::ProgramFolder() + L"Kestrel.exe"; }

HWND MainWindow() { return FindWindowW(L"#32770", L"Corvane"); }

DWORD OwnerOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

class KestrelStartup : public testing::Test {
protected:
    void SetUp() override {
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
        ASSERT_EQ(MainWindow(), nullptr) << "a Kestrel window is left from elsewhere";
    }
    void TearDown() override {
        first.kill();
        second.kill();
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
    }

    // Starts the first instance and waits until its window shows.
    void StartFirst(const std::wstring& arguments = L"") {
        ASSERT_TRUE(first.start(KestrelExe(), arguments));
        ASSERT_TRUE(WaitFor([] { return MainWindow() && IsWindowVisible(MainWindow()); }, 20000))
            << "the main window did not show";
        EXPECT_EQ(OwnerOf(MainWindow()), first.id());
    }

    ChildProcess first;
    ChildProcess second;
};

TEST_F(KestrelStartup, InstallAndUninstallWriteAutorunAndDropOldRunValue) {
    for (const wchar_t* sw : {L"/install", L"/UNINSTALL"}) {
        SCOPED_TRACE(std::string(sw, sw + wcslen(sw)));
        const wchar_t old[] = L"\"C:\\old\\Kestrel.exe\" /A";
        ASSERT_TRUE(testsupport::WriteRawValue(HKEY_CURRENT_USER, kRunPath, L"Kestrel", REG_SZ, old, sizeof old, 0));
        ASSERT_TRUE(first.start(KestrelExe(), sw));
        EXPECT_EQ(first.wait(20000), 0u);
        EXPECT_FALSE(ReadRawValue(HKEY_CURRENT_USER, kRunPath, L"Kestrel", 0).exists);
        auto autorun = ReadRawValue(HKEY_CURRENT_USER, kAppPath, L"Autorun");
        ASSERT_TRUE(autorun.exists);
        EXPECT_EQ(autorun.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(autorun.bytes.size(), 4u);
        // Wine registers no logon task (its scheduler lacks the logon trigger),
        // so "Autorun" never claims one.
        EXPECT_EQ(autorun.text(), L"0");
        EXPECT_EQ(MainWindow(), nullptr);
    }
}

TEST_F(KestrelStartup, InstallWorksBesideARunningInstance) {
    StartFirst();
    ASSERT_TRUE(second.start(KestrelExe(), L"/INSTALL"));
    EXPECT_EQ(second.wait(20000), 0u);
    EXPECT_TRUE(ReadRawValue(HKEY_CURRENT_USER, kAppPath, L"Autorun").exists);
    EXPECT_TRUE(first.running());
}

TEST_F(KestrelStartup, SecondInstanceShowsTheFirstAndEnds) {
    StartFirst();
    ShowWindow(MainWindow(), SW_HIDE);
    ASSERT_TRUE(WaitFor([] { return !IsWindowVisible(MainWindow()); }, 5000));
    ASSERT_TRUE(second.start(KestrelExe(), L""));
    EXPECT_EQ(second.wait(20000), 0u);
    EXPECT_TRUE(WaitFor([] { return IsWindowVisible(MainWindow()); }, 20000));
    EXPECT_EQ(OwnerOf(MainWindow()), first.id());
}

TEST_F(KestrelStartup, SecondInstanceAtLogonEndsSilently) {
    StartFirst();
    ShowWindow(MainWindow(), SW_HIDE);
    ASSERT_TRUE(WaitFor([] { return !IsWindowVisible(MainWindow()); }, 5000));
    for (const wchar_t* sw : {L"/A", L"/a /r"}) {
        ASSERT_TRUE(second.start(KestrelExe(), sw));
        EXPECT_EQ(second.wait(10000), 0u);
        Sleep(300);
        EXPECT_FALSE(IsWindowVisible(MainWindow()));
        EXPECT_TRUE(first.running());
    }
}

TEST_F(KestrelStartup, AtLogonStaysHiddenUntilAskedFor) {
    ASSERT_TRUE(first.start(KestrelExe(), L"/A"));
    ASSERT_TRUE(WaitFor([] { return MainWindow() != nullptr; }, 20000));
    Sleep(1500);  // past the first idle, when a hidden dialog would show
    EXPECT_FALSE(IsWindowVisible(MainWindow()));
    ASSERT_TRUE(second.start(KestrelExe(), L""));
    EXPECT_EQ(second.wait(20000), 0u);
    EXPECT_TRUE(WaitFor([] { return IsWindowVisible(MainWindow()); }, 20000));
}

// Quit as the notification-area menu does it (WM_CLOSE): the program ends with
// 0, not with the class layer's code for a dialog whose shut-down work was
// skipped (the test run asks for that code).
TEST_F(KestrelStartup, QuitEndsWithEveryDialogsShutDownWorkDone) {
    StartFirst();
    PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(first.wait(20000), 0u);
    EXPECT_EQ(MainWindow(), nullptr);
}

TEST_F(KestrelStartup, RestartClosesTheFirstAndStarts) {
    StartFirst();
    ASSERT_TRUE(second.start(KestrelExe(), L"/R"));
    EXPECT_NE(first.wait(20000), static_cast<DWORD>(STILL_ACTIVE)) << "the first instance did not close";
    ASSERT_TRUE(WaitFor([&] { return MainWindow() && OwnerOf(MainWindow()) == second.id(); }, 20000));
    EXPECT_TRUE(second.running());
}

TEST_F(KestrelStartup, RestartGivesUpAfterTenCloseRequests) {
    // A running instance that never closes: the mutex and a "Corvane" dialog
    // window of this thread, whose queue keeps every WM_CLOSE unanswered.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Kestrel");
    HWND stubborn = CreateWindowExW(0, L"#32770", L"Corvane", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
    ASSERT_NE(stubborn, nullptr);
    DWORD started = GetTickCount();
    ASSERT_TRUE(second.start(KestrelExe(), L"/r"));
    auto secondWindow = [&]() -> HWND {
        HWND w = nullptr;
        while ((w = FindWindowExW(nullptr, w, L"#32770", L"Corvane")) != nullptr) {
            if (OwnerOf(w) == second.id()) return w;
        }
        return nullptr;
    };
    // Wait without pumping, so the close requests stay queued.
    while (!secondWindow() && GetTickCount() - started < 30000) Sleep(100);
    ASSERT_NE(secondWindow(), nullptr) << "the restarting instance did not start";
    EXPECT_GE(GetTickCount() - started, 9000u);
    int closes = 0;
    MSG msg;
    while (PeekMessageW(&msg, stubborn, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++closes;
    EXPECT_EQ(closes, 10);
    DestroyWindow(stubborn);
    CloseHandle(mutex);
}

TEST_F(KestrelStartup, WithoutAWindowTheSecondInstanceStartsFully) {
    // Holding the mutex without any window, like a first instance still starting.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Kestrel");
    ASSERT_NE(mutex, nullptr);
    ASSERT_TRUE(second.start(KestrelExe(), L""));
    EXPECT_TRUE(WaitFor([&] { return MainWindow() && OwnerOf(MainWindow()) == second.id(); }, 20000));
    CloseHandle(mutex);
}

}  // namespace
