/*
 * Tests the dialog wrapper: handler results returned as window-procedure results, and the modal
 * loop's deferred showing, end codes, owner disabling and quit handling. Also checks which
 * objects' PreTranslateMessage see a message, modeless dialogs' owner default and hide-on-end
 * behaviour, and the order in which window and object are destroyed. TestDialog records what the
 * tests inspect and arms a 5-second timer that ends the dialog with -99, so a loop that never ends
 * fails instead of hanging. Each test makes its own objects, and the late-destroy counter is read
 * before and after so other tests' counts do not matter.
 */
#include "TestResources.h"
#include "TestWindows.h"

#include "classlayer/CDialog.h"
#include "classlayer/CWinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

// A private message that TestDialog answers itself, showing that its return value reaches
// SendMessage unchanged.
constexpr UINT kQuestion = WM_APP + 7;
// Id of the 5000 ms timer that ends a stuck dialog.
constexpr UINT_PTR kSafetyTimer = 99;

// A test dialog: hooks for the moments the tests look at, and a safety timer
// so a broken loop fails the test instead of hanging it.
class TestDialog : public CDialog {
public:
    // log may be null; the edit shares it and logs under the name "child".
    explicit TestDialog(UINT id = IDD_MODAL_TEST, CWnd* parent = nullptr, EventLog* log = nullptr)
        : CDialog(id, parent), log_(log), edit_(log, "child") {}

    std::function<void(TestDialog&)> onInit;
    std::function<void(TestDialog&, UINT, WPARAM)> onMessage;
    bool initBound = false;
    bool destroyed = false;
    bool shownBeforeEnd = false;

    CWnd& edit() { return edit_; }

    BOOL OnInitDialog() override {
        // True only if the object was already bound to its handle by the time WM_INITDIALOG is
        // handled.
        initBound = FromHandlePermanent(m_hWnd) == this;
        // Subclassing the edit puts its PreTranslateMessage into the walk that the modal-loop test
        // logs.
        edit_.SubclassDlgItem(IDC_TEST_EDIT, this);
        SetTimer(kSafetyTimer, 5000);
        if (onInit) onInit(*this);
        return CDialog::OnInitDialog();
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (log_ && msg->message == kMarker) log_->push_back("dialog");
        return CDialog::PreTranslateMessage(msg);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // -99 is a code no test expects, so a hang becomes a failed comparison instead of a stuck
        // run.
        if (message == WM_TIMER && wParam == kSafetyTimer) {
            EndDialog(-99);
            return 0;
        }
        if (message == kQuestion) return 0x12345678;
        if (message == WM_DESTROY) destroyed = true;
        // Set by any show; tests that end the dialog during OnInitDialog expect it to stay false.
        if (message == WM_SHOWWINDOW && wParam) shownBeforeEnd = true;
        // Only application messages and WM_TIMER reach the hook, so tests see just the messages
        // they post or the timers they set.
        if (onMessage && message >= WM_APP) onMessage(*this, message, wParam);
        if (onMessage && message == WM_TIMER) onMessage(*this, message, wParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    EventLog* log_;
    ChildWindow edit_;
};

// The class-name check shows the dialog is made with the system dialog class "#32770", not a class
// of its own.
TEST(DialogTest, ResultsOfHandlersAreTheWindowProceduresResults) {
    TestDialog dialog(IDD_MODELESS_TEST);
    ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST));
    EXPECT_TRUE(dialog.initBound);
    EXPECT_EQ(::SendMessageW(dialog.m_hWnd, kQuestion, 0, 0), 0x12345678);
    wchar_t className[32];
    GetClassNameW(dialog.m_hWnd, className, 32);
    EXPECT_STREQ(className, L"#32770");
}

// The WM_APP + 1 posted during init is handled before the loop's first idle, while the dialog is
// still hidden. A 20 ms timer later finds it visible, so DoModal shows the dialog at idle time.
// After DoModal returns, the window is destroyed and m_hWnd is cleared.
TEST(DialogTest, DoModalShowsAtFirstIdleAndReturnsTheEndDialogCode) {
    TestDialog dialog;
    bool visibleBeforeIdle = true, visibleAfterIdle = false;
    dialog.onInit = [](TestDialog& d) { d.PostMessage(WM_APP + 1); };
    dialog.onMessage = [&](TestDialog& d, UINT message, WPARAM wParam) {
        if (message == WM_APP + 1) {
            visibleBeforeIdle = d.IsWindowVisible() != FALSE;
            d.SetTimer(1, 20);
        } else if (message == WM_TIMER && wParam == 1) {
            visibleAfterIdle = d.IsWindowVisible() != FALSE;
            d.EndDialog(4711);
        }
    };
    EXPECT_EQ(dialog.DoModal(), 4711);
    EXPECT_FALSE(visibleBeforeIdle);
    EXPECT_TRUE(visibleAfterIdle);
    EXPECT_TRUE(dialog.destroyed);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Ending inside OnInitDialog means the dialog is never shown, and DoModal returns the code at
// once.
TEST(DialogTest, EndDialogDuringInitEndsWithoutShowing) {
    TestDialog dialog;
    dialog.onInit = [](TestDialog& d) { d.EndDialog(3); };
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_FALSE(dialog.shownBeforeEnd);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// The owner is already disabled when OnInitDialog runs and is the dialog's GW_OWNER; after DoModal
// it is enabled again.
TEST(DialogTest, OwnerIsDisabledWhileModalAndEnabledAfter) {
    TopWindow owner;
    ASSERT_TRUE(owner.CreateTop());
    TestDialog dialog(IDD_MODAL_TEST, &owner);
    bool ownerEnabledDuring = true;
    HWND ownerSeen = nullptr;
    dialog.onInit = [&](TestDialog& d) {
        ownerEnabledDuring = owner.IsWindowEnabled() != FALSE;
        ownerSeen = ::GetWindow(d.m_hWnd, GW_OWNER);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_EQ(ownerSeen, owner.m_hWnd);
    EXPECT_TRUE(owner.IsWindowEnabled());
}

// A WM_QUIT ends the modal loop with -1. The quit message is still in the queue afterwards with
// its exit code 5, for the outer loop to read.
TEST(DialogTest, QuitRequestEndsTheLoopAndIsKeptForTheOuterLoop) {
    TestDialog dialog;
    dialog.onInit = [](TestDialog&) { PostQuitMessage(5); };
    EXPECT_EQ(dialog.DoModal(), -1);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
}

struct EndCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool toEdit;
    INT_PTR expected;
};

class DialogEndTest : public ::testing::TestWithParam<EndCase> {};

// One message is posted from OnInitDialog to the dialog or to its edit. The modal loop must turn
// close, commands and Enter or Escape in the edit into the given end code.
TEST_P(DialogEndTest, EndsWithTheExpectedCode) {
    const EndCase& c = GetParam();
    TestDialog dialog;
    dialog.onInit = [&c](TestDialog& d) {
        HWND target = c.toEdit ? d.edit().m_hWnd : d.m_hWnd;
        ::PostMessageW(target, c.message, c.wParam, 0);
    };
    EXPECT_EQ(dialog.DoModal(), c.expected);
}

// The last argument turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Messages, DialogEndTest,
    ::testing::Values(EndCase{"Close", WM_CLOSE, 0, false, IDCANCEL},
                      EndCase{"OkCommand", WM_COMMAND, IDOK, false, IDOK},
                      EndCase{"CancelCommand", WM_COMMAND, IDCANCEL, false, IDCANCEL},
                      EndCase{"EscapeInEdit", WM_KEYDOWN, VK_ESCAPE, true, IDCANCEL},
                      EndCase{"EnterInEdit", WM_KEYDOWN, VK_RETURN, true, IDOK}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Who sees a message in PreTranslateMessage during DoModal, depending on which
// window is the application's main window.
TEST(DialogTest, ModalLoopWalksFromTheTargetUpToTheMainWindow) {
    // Runs twice with fresh objects: first with the dialog as main window, then with its owner as
    // main window.
    for (bool dialogIsMain : {true, false}) {
        SCOPED_TRACE(dialogIsMain ? "dialog is the main window" : "owner is the main window");
        CWinApp app;
        EventLog log;
        TopWindow owner(&log, "owner");
        ASSERT_TRUE(owner.CreateTop());
        TestDialog dialog(IDD_MODAL_TEST, &owner, &log);
        app.m_pMainWnd = dialogIsMain ? static_cast<CWnd*>(&dialog) : &owner;
        dialog.onMessage = [](TestDialog& d, UINT message, WPARAM) {
            if (message == WM_APP + 2) d.EndDialog(IDOK);
        };
        // The marker reaches the edit first; the end request follows it.
        dialog.onInit = [](TestDialog& d) {
            // Posting to the edit makes the child the message's target, where the walk starts.
            d.edit().PostMessage(kMarker);
            d.PostMessage(WM_APP + 2);
        };
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The walk runs from the edit to its dialog, and on to the owner only when the owner is
        // the main window.
        EventLog expected{"child", "dialog"};
        if (!dialogIsMain) expected.push_back("owner");
        // Each object once, even when the main window is itself owned.
        EXPECT_EQ(log, expected);
    }
}

// A message for a child of a top-level window other than the main one walks otherChild, other,
// then main. For a child of main it walks mainChild and main, with main logged once.
// AfxPreTranslateMessage returns false because each window here returns FALSE.
TEST(PreTranslateWalkTest, OtherTopLevelWindowsGiveTheMainWindowTheLastWord) {
    CWinApp app;
    EventLog log;
    TopWindow main(&log, "main");
    ASSERT_TRUE(main.CreateTop());
    ChildWindow mainChild(&log, "mainChild");
    ASSERT_TRUE(mainChild.CreateChild(&main, 1));
    TopWindow other(&log, "other");  // like the wait box: no owner
    ASSERT_TRUE(other.CreateTop());
    ChildWindow otherChild(&log, "otherChild");
    ASSERT_TRUE(otherChild.CreateChild(&other, 2));
    app.m_pMainWnd = &main;

    // Fields in order: hwnd, message, wParam, lParam, time, point.
    MSG msg{otherChild.m_hWnd, kMarker, 0, 0, 0, {0, 0}};
    EXPECT_FALSE(AfxPreTranslateMessage(&msg));
    EXPECT_EQ(log, (EventLog{"otherChild", "other", "main"}));

    log.clear();
    msg.hwnd = mainChild.m_hWnd;
    EXPECT_FALSE(AfxPreTranslateMessage(&msg));
    EXPECT_EQ(log, (EventLog{"mainChild", "main"}));
}

struct OwnerCase {
    const char* name;
    bool mainHasWindow;
};

class ModelessOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

// If the main window object has no window yet, Create leaves the dialog with no owner; otherwise
// the main window owns it.
TEST_P(ModelessOwnerTest, OwnerDefaultsToTheMainWindowWhenItHasOne) {
    CWinApp app;
    TopWindow main;
    if (GetParam().mainHasWindow) {
        ASSERT_TRUE(main.CreateTop());
    }
    app.m_pMainWnd = &main;
    TestDialog page(IDD_MODELESS_TEST);
    ASSERT_TRUE(page.Create(IDD_MODELESS_TEST));
    EXPECT_EQ(::GetWindow(page.m_hWnd, GW_OWNER), GetParam().mainHasWindow ? main.m_hWnd : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Mains, ModelessOwnerTest,
                         ::testing::Values(OwnerCase{"MainWindowCreated", true},
                                           OwnerCase{"MainWindowNotYetCreated", false}),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) {
                             return std::string(info.param.name);
                         });

// For both WM_CLOSE and IDOK a modeless dialog only hides, keeps its window and gets no
// WM_DESTROY, so it can be shown again.
TEST(ModelessDialogTest, EndingHidesAndKeepsTheDialog) {
    TestDialog box(IDD_MODELESS_TEST);
    ASSERT_TRUE(box.Create(IDD_MODELESS_TEST));
    for (UINT message : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_COMMAND)}) {
        box.ShowWindow(SW_SHOW);
        ASSERT_TRUE(box.IsWindowVisible());
        box.SendMessage(message, message == WM_COMMAND ? IDOK : 0);
        EXPECT_FALSE(box.IsWindowVisible());
        EXPECT_TRUE(box.IsWindow());
        EXPECT_FALSE(box.destroyed);
    }
}

// Destroying the object destroys its window; the owner can still be destroyed normally afterwards.
TEST(ModelessDialogTest, DeletingTheObjectDestroysItsWindowOnce) {
    TopWindow main;
    ASSERT_TRUE(main.CreateTop());
    HWND page = nullptr;
    {
        TestDialog dialog(IDD_MODELESS_TEST, &main);
        ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST, &main));
        page = dialog.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(page));
    EXPECT_TRUE(main.DestroyWindow());
}

// A dialog with shut-down work of its own: it reads one of its members
// while handling WM_DESTROY, so the work needs the whole object.
class ShutDownDialog : public CDialog {
public:
    explicit ShutDownDialog(std::string* seen) : CDialog(IDD_MODELESS_TEST), seen_(seen) {}
    // Destroys the window in its own destructor, while name_ and this class's WindowProc still
    // exist, so the WM_DESTROY handler can read name_.
    ~ShutDownDialog() override { DestroyFromDestructor(typeid(ShutDownDialog)); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DESTROY) *seen_ += name_;
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::string* seen_;
    std::string name_ = "whole;";
};

// The same work, but the class leaves its window to the base destructor.
class ForgetfulDialog : public CDialog {
public:
    // Has no destructor of its own, so a window still alive at destruction is left to the base
    // destructor, after this class's part is gone.
    explicit ForgetfulDialog(int* count) : CDialog(IDD_MODELESS_TEST), count_(count) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DESTROY) ++*count_;
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    int* count_;
};

// In either order the WM_DESTROY work runs once. Calling DestroyWindow first leaves nothing for
// the destructor, while destroying the object first lets DestroyFromDestructor do the work with
// the whole object. Neither case raises the late-destroy count.
TEST(DialogDestroyOrderTest, ShutDownWorkRunsOnceWhicheverGoesFirst) {
    int late = CWnd::LateDestroyCount();
    std::string seen;
    HWND window = nullptr;
    {
        ShutDownDialog dialog(&seen);
        ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST));
        window = dialog.m_hWnd;
        EXPECT_TRUE(dialog.DestroyWindow());  // the window first
        EXPECT_EQ("whole;", seen);
    }
    EXPECT_EQ("whole;", seen);
    EXPECT_FALSE(IsWindow(window));
    {
        ShutDownDialog dialog(&seen);  // the object first
        ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST));
        window = dialog.m_hWnd;
    }
    EXPECT_EQ("whole;whole;", seen);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(late, CWnd::LateDestroyCount());
}

// When only the base destructor destroys the window, this class's WindowProc does not run, so
// count stays 1 and the late-destroy count rises by one.
TEST(DialogDestroyOrderTest, AWindowThatOutlivesItsDerivedPartIsCounted) {
    int late = CWnd::LateDestroyCount();
    int count = 0;
    HWND window = nullptr;
    {
        ForgetfulDialog dialog(&count);
        ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST));
        dialog.DestroyWindow();
    }
    EXPECT_EQ(1, count);
    EXPECT_EQ(late, CWnd::LateDestroyCount());
    {
        ForgetfulDialog dialog(&count);
        ASSERT_TRUE(dialog.Create(IDD_MODELESS_TEST));
        window = dialog.m_hWnd;
    }
    EXPECT_EQ(1, count);  // skipped: its class had gone already
    EXPECT_EQ(late + 1, CWnd::LateDestroyCount());
    EXPECT_FALSE(IsWindow(window));

    // The program's end tells a test run about it, and nobody else.
    SetEnvironmentVariableW(L"CORVANE_LATE_DESTROY_CHECK", nullptr);
    // With the check variable unset, the code given passes through. With it set, after the late
    // destroy counted above, ProgramExitCode returns kLateDestroyExitCode for both 0 and 3.
    EXPECT_EQ(3, ProgramExitCode(3));
    SetEnvironmentVariableW(L"CORVANE_LATE_DESTROY_CHECK", L"1");
    EXPECT_EQ(kLateDestroyExitCode, ProgramExitCode(0));
    EXPECT_EQ(kLateDestroyExitCode, ProgramExitCode(3));
}

}  // namespace
