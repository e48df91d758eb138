/*
 * Tests that the application object registers itself as the current application only while it
 * lives. Also covers the wait-cursor counter stopping at zero, SkipProgramName stripping the
 * program name from a command line, and the named mutex reporting whether its name already
 * existed. Each test builds its own objects, and inner scopes make destructors run before the
 * checks that follow them.
 */
#include "classlayer/CNamedMutex.h"
#include "classlayer/CWinApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The inner scope ends app's life, so the checks after it see the registration cleared by its
// destructor.
TEST(WinAppTest, TheApplicationRegistersItselfWhileItLives) {
    {
        CWinApp app(L"Test");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
        ASSERT_NE(app.m_lpCmdLine, nullptr);
        // EXPECT_EQ compares pointers here, so m_lpCmdLine must point into the process command
        // line itself, just past the program name, not into a copy.
        EXPECT_EQ(app.m_lpCmdLine, SkipProgramName(GetCommandLineW()));
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// After two begins and three ends the count is 0, and one more begin gives 1, so the surplus end
// is dropped rather than kept.
TEST(WinAppTest, WaitCursorCountNeverGoesBelowZero) {
    CWinApp app;
    app.BeginWaitCursor();
    app.BeginWaitCursor();
    EXPECT_EQ(app.WaitCursorCount(), 2);
    app.EndWaitCursor();
    app.EndWaitCursor();
    app.EndWaitCursor();
    EXPECT_EQ(app.WaitCursorCount(), 0);
    app.BeginWaitCursor();
    EXPECT_EQ(app.WaitCursorCount(), 1);  // one end, not a stored surplus, balances it
    app.EndWaitCursor();
    EXPECT_EQ(app.WaitCursorCount(), 0);
}

struct CommandLineCase {
    const wchar_t* line;
    const wchar_t* arguments;
};

class SkipProgramNameTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(SkipProgramNameTest, LeavesTheArguments) {
    EXPECT_STREQ(SkipProgramName(GetParam().line), GetParam().arguments);
}

// The quoted path holds a space inside the quotes, which must not end the name. Leading and mixed
// tab and space separators are skipped before the arguments, and an empty line stays empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, SkipProgramNameTest,
    ::testing::Values(CommandLineCase{L"Kestrel.exe", L""},
                      CommandLineCase{L"Kestrel.exe /A /G2", L"/A /G2"},
                      CommandLineCase{L"\"C:\\Program Files\\Kestrel.exe\" /R", L"/R"},
                      CommandLineCase{L"\"C:\\Program Files\\Kestrel.exe\"", L""},
                      CommandLineCase{L"  Kestrel.exe \t /install", L"/install"},
                      CommandLineCase{L"", L""}));

// Null is treated like an empty line and yields an empty string, not null.
TEST(SkipProgramNameTest, NullIsEmpty) {
    EXPECT_STREQ(SkipProgramName(nullptr), L"");
}

// The process id in the name keeps runs in other processes apart. The second Create opens the same
// object and reports that it existed. Once both go out of scope the name is free again, so the
// third Create makes a new object.
TEST(NamedMutexTest, SecondCreateSeesTheFirstAndClosingFreesTheName) {
    std::wstring name = L"Corvane.Test.Mutex." + std::to_wstring(GetCurrentProcessId());
    {
        CNamedMutex first;
        ASSERT_TRUE(first.Create(name.c_str(), true));
        EXPECT_FALSE(first.AlreadyExisted());
        CNamedMutex second;
        ASSERT_TRUE(second.Create(name.c_str(), false));
        EXPECT_TRUE(second.AlreadyExisted());
    }
    CNamedMutex again;
    ASSERT_TRUE(again.Create(name.c_str(), false));
    EXPECT_FALSE(again.AlreadyExisted());
}

}  // namespace
