// The wait box and the warning box as the main window drives them: posted
// commands only, the box's end reported to a spy owner exactly once.
#include "SkinFixture.h"
#include "WindowCapture.h"

#include "skin/SkinDialogs.h"
#include "skin/WaitBoxDlg.h"
#include "skin/WarningMsgDlg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using skintest::Pump;

// One status message as the spy owner received it.
struct Report {
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by SpyProc and the tests and cleared in SetUp, so each test counts only its own reports.
std::vector<Report> g_reports;

// Records every WM_WAITBOXSTATUS and answers 0; all other messages get default handling.
LRESULT CALLBACK SpyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WAITBOXSTATUS) {
        g_reports.push_back(Report{wParam, lParam});
        return 0;
    }
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

// The owner: a plain top-level window in a known place.
HWND MakeOwner(int x, int y, int w, int h, bool visible) {
    // The class is registered once per process by the static initialiser; if that fails the atom
    // stays 0 and every later call returns null.
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = SpyProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"WaitBoxOwnerSpy";
        return RegisterClassW(&wc);
    }();
    if (!atom) return nullptr;
    // A frameless popup, so its window rectangle is exactly x, y, w, h, which the placement checks
    // use.
    return CreateWindowExW(0, L"WaitBoxOwnerSpy", L"owner", WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Each test gets a fresh visible owner at 300,200 sized 640 by 360 and a newly created box;
// Pump(50) lets the creation messages run.
class WaitBoxWindowTest : public testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        owner_ = MakeOwner(300, 200, 640, 360, true);
        ASSERT_NE(nullptr, owner_);
        ASSERT_TRUE(box_.Create(IDD_WAIT_BOX));
        Pump(50);
    }
    void TearDown() override {
        // The box goes before the owner it may point at.
        box_.DestroyWindow();
        if (owner_) DestroyWindow(owner_);
    }
    void Command(WaitBoxCommand command, unsigned value = 0, HWND owner = nullptr) {
        // Commands are posted, so none takes effect until the test pumps messages; the owner
        // travels in wParam, and the command with its value is packed into lParam by
        // WaitBoxCommandParam.
        box_.PostMessage(WM_WAITBOXCOMMAND, reinterpret_cast<WPARAM>(owner), WaitBoxCommandParam(command, value));
    }
    // The main window's configuration, with a quick period.
    void Configure(unsigned period) {
        // Posted messages are handled in order, so the single Pump at the end applies all five
        // settings in this sequence.
        Command(WaitBoxSetOwner, 0, owner_);
        Command(WaitBoxSetPeriod, period);
        Command(WaitBoxSetMin, 0);
        Command(WaitBoxSetMax, 15);
        Command(WaitBoxSetJumpThreshold, 150);
        Pump(30);
    }
    RECT BoxRect() const {
        RECT r;
        box_.GetWindowRect(&r);
        return r;
    }

    HWND owner_ = nullptr;
    WaitBoxDlg box_;
};

// Right after creation, before any command, the box has its fixed 200 by 40 size.
TEST_F(WaitBoxWindowTest, CreatedHiddenBorderlessTopMostAndCentredOnTheScreen) {
    EXPECT_FALSE(box_.IsWindowVisible());
    EXPECT_EQ(0u, box_.GetStyle() & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_NE(0u, box_.GetStyle() & WS_POPUP);
    DWORD ex = box_.GetExStyle();
    EXPECT_NE(0u, ex & WS_EX_TOPMOST);
    EXPECT_NE(0u, ex & WS_EX_LAYERED);
    EXPECT_EQ(0u, ex & (WS_EX_APPWINDOW | WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW));
    RECT r = BoxRect();
    EXPECT_EQ(200, r.right - r.left);
    EXPECT_EQ(40, r.bottom - r.top);
    // Centred horizontally on the primary screen: (screen width - 200) / 2.
    EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - 200) / 2, r.left);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box_, IDOK)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box_, IDCANCEL)));
    int low = -1, high = -1;
    box_.ProgressBar().GetRange(low, high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(15, high);
    // The bar carries kWaitBoxProgressId, the child ID by which a window can be recognised as a
    // wait box.
    EXPECT_EQ(static_cast<UINT>(kWaitBoxProgressId), static_cast<UINT>(box_.ProgressBar().GetDlgCtrlID()));
}

TEST_F(WaitBoxWindowTest, StartPositionFinishEndsOnceAndTellsTheOwner) {
    Configure(100);
    EXPECT_EQ(owner_, box_.Owner());
    EXPECT_EQ(100, box_.Period());
    EXPECT_EQ(150, box_.JumpThreshold());
    Command(WaitBoxStart);
    Pump(50);
    ASSERT_TRUE(box_.IsWindowVisible());
    RECT r = BoxRect();
    // Over the owner: 300 + (640 - 200) / 2 = 520 and 200 + (360 - 40) / 2 = 360.
    EXPECT_EQ(300 + (640 - 200) / 2, r.left);
    EXPECT_EQ(200 + (360 - 40) / 2, r.top);

    Pump(450);  // about four ticks
    testsupport::WindowCapture::Of(box_.m_hWnd, false).savePng(L"skinwidgets-waitbox.png");
    // At a 100 ms period, 450 ms should give about four ticks; the range 2 to 6 allows for timer
    // slack.
    int climbed = box_.ProgressBar().GetPos();
    EXPECT_GE(climbed, 2);
    EXPECT_LE(climbed, 6);
    Command(WaitBoxSetPos, 9);
    Pump(30);
    EXPECT_GE(box_.ProgressBar().GetPos(), 9);  // a tick may already have followed
    EXPECT_LE(box_.ProgressBar().GetPos(), 10);
    // 1500 ms is about 15 ticks, more than enough to climb from 9 to 14.
    Pump(1500);  // the bar waits one below the end
    EXPECT_EQ(14, box_.ProgressBar().GetPos());
    EXPECT_TRUE(box_.IsWindowVisible());
    // While the bar waits below the end, the owner hears nothing.
    EXPECT_TRUE(g_reports.empty());

    Command(WaitBoxFinish);
    Pump(500);
    EXPECT_FALSE(box_.IsWindowVisible());
    ASSERT_EQ(1u, g_reports.size());
    // Both parameters of the single report are checked as whole values.
    EXPECT_EQ(static_cast<WPARAM>(0x00020001), g_reports[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(0x00040003), g_reports[0].lParam);
    Pump(400);  // the timer is gone: no second report
    EXPECT_EQ(1u, g_reports.size());
    // A Finish while idle only fills the bar.
    Command(WaitBoxFinish);
    Pump(300);
    EXPECT_EQ(1u, g_reports.size());
    EXPECT_EQ(15, box_.ProgressBar().GetPos());
}

// A position of 40 is clamped to the maximum 15; the full bar then ends the box and reports once.
TEST_F(WaitBoxWindowTest, PositionPastTheEndEndsTheBoxLikeFinish) {
    Configure(100);
    Command(WaitBoxStart);
    Pump(50);
    Command(WaitBoxSetPos, 40);
    Pump(400);
    EXPECT_FALSE(box_.IsWindowVisible());
    EXPECT_EQ(1u, g_reports.size());
}

TEST_F(WaitBoxWindowTest, StartOverAHiddenOwnerShowsTheBoxWhereTheOwnerIs) {
    // The owner is created hidden, so placement must not depend on the owner being shown.
    HWND hidden = MakeOwner(100, 120, 400, 300, false);
    Command(WaitBoxSetOwner, 0, hidden);
    Command(WaitBoxSetOwner, 0, nullptr);  // a null owner keeps the one before
    Command(WaitBoxSetPeriod, 50);          // below the floor: 100
    // Reposition places the still-hidden box over the owner: 100 + (400 - 200) / 2 = 200 and 120 +
    // (300 - 40) / 2 = 250.
    Command(WaitBoxReposition);
    Pump(30);
    EXPECT_EQ(hidden, box_.Owner());
    EXPECT_EQ(100, box_.Period());
    EXPECT_FALSE(box_.IsWindowVisible());
    RECT r = BoxRect();
    EXPECT_EQ(100 + (400 - 200) / 2, r.left);
    EXPECT_EQ(120 + (300 - 40) / 2, r.top);
    Command(WaitBoxStart);
    Pump(50);
    EXPECT_TRUE(box_.IsWindowVisible());
    Command(WaitBoxFinish);
    Pump(400);
    EXPECT_EQ(1u, g_reports.size());
    // TearDown destroys only owner_, so this second owner is removed here.
    DestroyWindow(hidden);
}

TEST_F(WaitBoxWindowTest, RangeRulesReachTheBar) {
    Configure(100);
    // The same rule as the table row: a maximum of 10 at or below the minimum 15 gives a range of
    // 9 to 10.
    Command(WaitBoxSetMin, 15);
    Command(WaitBoxSetMax, 10);
    Pump(30);
    int low = -1, high = -1;
    box_.ProgressBar().GetRange(low, high);
    EXPECT_EQ(9, low);
    EXPECT_EQ(10, high);
    // Enter and Escape do not end the box.
    MSG key{box_.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
    // A true result means the box takes the key itself, and the window still exists afterwards.
    EXPECT_TRUE(box_.PreTranslateMessage(&key));
    key.wParam = VK_RETURN;
    EXPECT_TRUE(box_.PreTranslateMessage(&key));
    EXPECT_TRUE(box_.IsWindow());
}

// Whether `upper` lies above `lower` in the window order.
bool Above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == upper) return true;
    }
    return false;
}

// A topmost box that no window owns (a warning the user must answer) stays
// above the shown box, also when the box is raised over it, and keeps the focus.
TEST_F(WaitBoxWindowTest, AnUnownedTopmostBoxStaysAboveItAndKeepsTheFocus) {
    Configure(100);
    Command(WaitBoxStart);
    Pump(100);
    ASSERT_TRUE(box_.IsWindowVisible());
    // An unowned, topmost dialog-class window with a caption, standing in for a warning the user
    // must answer.
    HWND warning = CreateWindowExW(WS_EX_TOPMOST, L"#32770", L"warning", WS_POPUP | WS_CAPTION | WS_VISIBLE, 700,
                                   420, 300, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, warning);
    SetForegroundWindow(warning);
    SetActiveWindow(warning);
    Pump(300);  // a few ticks
    EXPECT_EQ(warning, GetActiveWindow());
    EXPECT_TRUE(Above(warning, box_.m_hWnd));
    // The box is raised explicitly without activation; the checks after the next ticks expect the
    // warning above again and still active.
    SetWindowPos(box_.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump(300);
    EXPECT_TRUE(Above(warning, box_.m_hWnd));
    EXPECT_EQ(warning, GetActiveWindow());
    // The warning is removed before Finish so that the report count reflects only the box.
    DestroyWindow(warning);
    Command(WaitBoxFinish);
    Pump(400);
    EXPECT_EQ(1u, g_reports.size());
}

// The warning box is created topmost with its fixed caption and default text; the OK, Close and
// Cancel paths each only hide it, and the window and its changed text survive.
TEST(WarningBoxWindowTest, OkAndCloseHideItAndItComesBackWithItsText) {
    WarningMsgDlg box;
    ASSERT_TRUE(box.Create(IDD_WARNING_BOX));
    EXPECT_NE(0u, box.GetExStyle() & WS_EX_TOPMOST);
    wchar_t caption[32] = L"";
    box.GetWindowText(caption, 32);
    EXPECT_STREQ(L"Warning", caption);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, IDCANCEL)));
    wchar_t text[260] = L"";
    GetDlgItemTextW(box, IDC_WARNING_TEXT, text, 260);
    EXPECT_STREQ(L"The GPU temperature is relatively high please check fan setting and ventilation of your PC "
                 L"environment.",
                 text);

    SetDlgItemTextW(box, IDC_WARNING_TEXT, L"The fan has stopped.");
    box.ShowWindow(SW_SHOW);
    Pump(100);
    testsupport::WindowCapture::Of(box.m_hWnd, false).savePng(L"skinwidgets-warningbox.png");
    // A full BN_CLICKED notification carrying the OK button's handle, as a real click would send.
    box.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    Pump(50);
    EXPECT_FALSE(box.IsWindowVisible());
    ASSERT_TRUE(box.IsWindow());
    box.ShowWindow(SW_SHOW);
    Pump(50);
    GetDlgItemTextW(box, IDC_WARNING_TEXT, text, 260);
    EXPECT_STREQ(L"The fan has stopped.", text);
    box.SendMessage(WM_CLOSE);
    Pump(50);
    EXPECT_FALSE(box.IsWindowVisible());
    box.ShowWindow(SW_SHOW);
    // Cancel is sent with no control handle, since its button is hidden.
    box.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_TRUE(box.IsWindow());
}

// Both boxes destroy their window in their own destructor: dying before the
// window, they still run their shut-down work (the wait box kills its timer).
TEST(BoxDestroyOrderTest, BoxesDyingFirstSkipNoShutDownWork) {
    // A snapshot of the late-destroy counter; an unchanged count afterwards means both windows
    // went in their own destructors.
    int late = CWnd::LateDestroyCount();
    HWND wait = nullptr, warning = nullptr;
    {
        WaitBoxDlg box;
        WarningMsgDlg warn;
        ASSERT_TRUE(box.Create(IDD_WAIT_BOX));
        ASSERT_TRUE(warn.Create(IDD_WARNING_BOX));
        wait = box.m_hWnd;
        warning = warn.m_hWnd;
        // Starting the box leaves a timer running when the scope ends, so the destructor has
        // shut-down work to do.
        box.PostMessage(WM_WAITBOXCOMMAND, 0, WaitBoxCommandParam(WaitBoxStart));
        Pump(50);
    }
    EXPECT_FALSE(IsWindow(wait));
    EXPECT_FALSE(IsWindow(warning));
    EXPECT_EQ(late, CWnd::LateDestroyCount());
}

}  // namespace
