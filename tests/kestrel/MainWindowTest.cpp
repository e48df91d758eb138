// The main window as a user meets it: the real Kestrel.exe under Wine on the
// simulated driver, driven by window messages from this process (no timer is
// waited for: a posted WM_TIMER runs the same handler).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "ProgramCopies.h"

namespace {

using namespace testsupport;

constexpr uint32_t kUnloadId = 0xD22BDD7E;
constexpr uint32_t kVfPointsSet = 0x0733E009;
constexpr uint32_t kI2cWrite = 0x283AC65A;
constexpr uint32_t kCoolerControlSet = 0xA58971A5;
constexpr uint32_t kFanPolicySet = 0xC181947A;
constexpr UINT kTimerWarning = 12308;
constexpr UINT kGpuClockSlider = 12395;
constexpr UINT kOverclockSave = 12416;
constexpr wchar_t kDebugModeCaption[] = L"NVIDIA Control Panel - Debug Mode";
constexpr UINT kAboutItem = 16;          // the system menu's About command
constexpr int kAboutVersionText = 1001;  // the About box's name and version

class MainWindowTest : public KestrelTest {
protected:
    HWND main() const { return kestrel.main(); }
    HWND Page(int index) const { return kestrel.page(index); }
    // The start-up profile apply writes the card through jobs of its own:
    // once they have ended, the card is set up as the test needs it.
    void ConfigureAfterStartUp(const std::string& scenario) {
        ASSERT_TRUE(WaitFor([this] { return SendMessageW(main(), kKestrelBusyCount, 0, 0) == 0; }, 20000));
        kestrel.scenario(scenario);
    }
    void ExpectCentred() const {
        RECT r = WindowRectOf(main());
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    }
};

TEST_F(MainWindowTest, TwoCardsGiveTheSkinnedWindowItsPagesAndLiveName) {
    SimDriver& sim = kestrel.sim();
    sim.configure("card name=\"NVIDIA GeForce RTX 4070 Ti\" clock_current[0]=2463000 clock_current[4]=9001000 "
                  "usage_percent[0]=64 usage_percent[1]=48 rail_uv=1012500\n"
                  "card name=\"NVIDIA GeForce RTX 4060\" clock_current[0]=1650000");
    // No poll of its own before the placeholders are read, however slow the start.
    KestrelSession::setSetting(L"Interval", L"600");
    ASSERT_TRUE(kestrel.start());
    // Borderless, sized to the 1920 x 1080 background at 1280 / 1920, centred.
    RECT r = WindowRectOf(main());
    EXPECT_EQ(r.right - r.left, 1280);
    EXPECT_EQ(r.bottom - r.top, 720);
    EXPECT_EQ(GetWindowLongW(main(), GWL_STYLE) & WS_CAPTION, 0);
    ExpectCentred();
    // Six owned pages with their titles, at the skin's page offset (304, 512) x 0.6667.
    for (int i = 0; i < 6; ++i) {
        HWND page = Page(i);
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(GetWindow(page, GW_OWNER), main());
        RECT p = WindowRectOf(page);
        EXPECT_EQ(p.left - r.left, 203) << i;
        EXPECT_EQ(p.top - r.top, 341) << i;
    }
    EXPECT_EQ(kestrel.visiblePage(), 1) << "the overclocking page opens first";
    // One tool per button with a tip, the photo, and the card name with two cards.
    HWND tips = OwnedWindow(main(), nullptr, TOOLTIPS_CLASSW);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 32);
    // Placeholders until the first poll, then the selected card's readings.
    const wchar_t* const before[8] = {L"q=0 v=1177", L"q=6 v=26", L"q=7 v=1212", L"q=8 v=115",
                                      L"q=3 v=3505", L"q=11 v=104", L"q=9 v=130", L"q=10 v=27"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(WindowText(GetDlgItem(main(), 12337 + i)), before[i]) << i;
    HWND name = GetDlgItem(main(), 12345);
    EXPECT_EQ(WindowText(name), L"GeForce RTX\u2122");
    SendMessageW(main(), WM_TIMER, 12303, 0);
    EXPECT_EQ(WindowText(name), L"NVIDIA GeForce RTX 4070 Ti");
    struct TileCase {
        int tile;
        const wchar_t* text;
    };
    const TileCase after[] = {{0, L"q=0 v=2463"}, {2, L"q=7 v=1012"}, {4, L"q=3 v=9001"}, {6, L"q=9 v=64"},
                              {7, L"q=10 v=48"}};
    for (const TileCase& t : after) EXPECT_EQ(WindowText(GetDlgItem(main(), 12337 + t.tile)), t.text) << t.tile;
    kestrel.saveScreenshot(L"kestrel_main_1280.png");
}

TEST_F(MainWindowTest, WithoutACardNothingPeriodicRuns) {
    SimDriver& sim = kestrel.sim();
    sim.configure("machine no_cards=1");
    ASSERT_TRUE(kestrel.start());
    for (int i = 0; i < 6; ++i) EXPECT_NE(Page(i), nullptr) << i;
    HWND tips = OwnedWindow(main(), nullptr, TOOLTIPS_CLASSW);
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(SendMessageW(tips, TTM_GETTOOLCOUNT, 0, 0), 31);
    sim.clearLog();
    SendMessageW(main(), WM_TIMER, 12303, 0);  // even a poll asked for reads no card
    EXPECT_EQ(WindowText(GetDlgItem(main(), 12345)), L"GeForce RTX\u2122");
    EXPECT_EQ(WindowText(GetDlgItem(main(), 12337)), L"q=0 v=1177");
    for (const auto& call : sim.allCalls()) EXPECT_LT(call.card, 0) << std::hex << call.id;
}

TEST_F(MainWindowTest, AtLogonStaysInTheNotificationAreaUntilClicked) {
    ASSERT_TRUE(kestrel.start(L"/A", false));
    for (DWORD start = GetTickCount(); GetTickCount() - start < 1500; Sleep(15)) {
        ASSERT_FALSE(IsWindowVisible(main())) << "shown at logon";
    }
    // The start-up paints come by posted messages; the click must come after them.
    ASSERT_TRUE(WaitFor(
        [this] {
            RECT r = WindowRectOf(main());
            return r.right - r.left == 1280;
        },
        20000));
    ASSERT_TRUE(kestrel.drainPosted());
    EXPECT_FALSE(IsWindowVisible(main())) << "shown at logon";
    // Before the third paint the wait-box handshake is ignored.
    EXPECT_EQ(SendMessageW(main(), kKestrelWaitBoxStatus, 0x00060005, 0x00080007), 1);
    EXPECT_TRUE(IsWindowEnabled(main()));
    SendMessageW(main(), kKestrelTrayNotify, 0, MAKELPARAM(WM_LBUTTONUP, 2));  // another icon
    EXPECT_FALSE(IsWindowVisible(main()));
    SendMessageW(main(), kKestrelTrayNotify, 0, MAKELPARAM(WM_LBUTTONUP, 1));
    EXPECT_TRUE(IsWindowVisible(main()));
    ExpectCentred();
    EXPECT_EQ(kestrel.visiblePage(), 1);
}

TEST_F(MainWindowTest, PageCommandsShowOnePageAndTheTrayBringsItBack) {
    ASSERT_TRUE(kestrel.start());
    for (int i : {0, 2, 3, 4, 5, 1}) {
        SendMessageW(main(), WM_COMMAND, MAKEWPARAM(kKestrelPages[i].button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(main(), kKestrelPages[i].button)));
        EXPECT_EQ(kestrel.visiblePage(), i) << "button " << kKestrelPages[i].button;
    }
    // Hidden with Close and back from the icon: the page chosen last.
    for (int i : {5, 3}) {
        SendMessageW(main(), WM_COMMAND, kKestrelPages[i].button, 0);
        SendMessageW(main(), WM_COMMAND, 12315, 0);
        EXPECT_FALSE(IsWindowVisible(main()));
        EXPECT_EQ(kestrel.visiblePage(), -1);
        SendMessageW(main(), kKestrelTrayNotify, 0, MAKELPARAM(WM_LBUTTONUP, 1));
        EXPECT_TRUE(IsWindowVisible(main()));
        EXPECT_EQ(kestrel.visiblePage(), i);
    }
    // The page follows its window.
    RECT before = WindowRectOf(Page(3));
    RECT r = WindowRectOf(main());
    SetWindowPos(main(), nullptr, r.left - 40, r.top + 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after = WindowRectOf(Page(3));
    EXPECT_EQ(after.left - before.left, -40);
    EXPECT_EQ(after.top - before.top, 25);

}

// A window of this process with the menu styles of `like` and the About item
// appended to its system menu, as Kestrel's window should have it. It runs
// on a thread of its own, so that its menu loop runs while the test looks.
class LookAlikeWindow {
public:
    LookAlikeWindow(HWND like, const wchar_t* aboutText) : thread_([this, like, aboutText] { Run(like, aboutText); }) {
        WaitFor([this] { return window_.load() != nullptr; }, 5000);
    }
    ~LookAlikeWindow() {
        if (window_.load()) PostMessageW(window_.load(), WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_.load(); }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(w, message, wParam, lParam);
    }
    void Run(HWND like, const wchar_t* aboutText) {
        WNDCLASSW cls{};
        cls.lpfnWndProc = Proc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"KestrelLookAlike";
        RegisterClassW(&cls);
        const LONG menuStyles = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CAPTION;
        RECT r = WindowRectOf(like);
        HWND w = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP | (GetWindowLongW(like, GWL_STYLE) & menuStyles),
                                 r.left, r.top, 200, 100, nullptr, nullptr, cls.hInstance, nullptr);
        if (!w) {
            window_ = HWND_MESSAGE;
            return;
        }
        HMENU system = GetSystemMenu(w, FALSE);
        AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(system, MF_STRING, kAboutItem, aboutText);
        ShowWindow(w, SW_SHOWNOACTIVATE);
        window_ = w;
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    std::atomic<HWND> window_{nullptr};
    std::thread thread_;
};

// The system menu of `window` opened as Alt+Space opens it.
HWND OpenSystemMenu(HWND window) {
    PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    HWND menu = nullptr;
    WaitFor(
        [&] {
            menu = OwnedWindow(window, nullptr, L"#32768");
            return menu && IsWindowVisible(menu);
        },
        5000);
    return menu;
}

bool CloseSystemMenu(HWND window, HWND menu) {
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(window, WM_CANCELMODE, 0, 0);
    return WaitFor([&] { return !IsWindowVisible(menu); }, 5000);
}

// The open menu's pixels once it has painted.
WindowCapture MenuShot(HWND menu) {
    RedrawWindow(menu, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Sleep(300);
    return WindowCapture::Of(menu, false);
}

// The system menu reads as the look-alike's; its About item opens the About
// box over a disabled window, which works on once the box is gone; minimise
// leaves the program running with its icon in the notification area; any
// other command takes the default way, so close ends the program.
TEST_F(MainWindowTest, SystemMenuAboutMinimiseAndClose) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    {
        LookAlikeWindow lookAlike(main(), L"&About Kestrel...");
        ASSERT_NE(lookAlike.window(), HWND_MESSAGE);
        ASSERT_NE(lookAlike.window(), nullptr);
        HWND expectedMenu = OpenSystemMenu(lookAlike.window());
        ASSERT_NE(expectedMenu, nullptr);
        WindowCapture expected = MenuShot(expectedMenu);
        expected.savePng(L"kestrel_system_menu_expected.png");
        ASSERT_TRUE(CloseSystemMenu(lookAlike.window(), expectedMenu));
        HWND menu = OpenSystemMenu(main());
        ASSERT_NE(menu, nullptr) << "no system menu";
        WindowCapture shot = MenuShot(menu);
        shot.savePng(L"kestrel_system_menu.png");
        ASSERT_TRUE(expected.valid());
        EXPECT_EQ(shot.width(), expected.width());
        EXPECT_EQ(shot.height(), expected.height());
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) differing += shot.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << "the system menu differs from the expected one";
        // The last item, chosen from the keyboard, opens the About box.
        PostMessageW(main(), WM_KEYDOWN, VK_END, 0);
        PostMessageW(main(), WM_CHAR, '\r', 0);
    }
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "from the menu" : "posted id with low bits");
        if (!byKey) PostMessageW(main(), WM_SYSCOMMAND, kAboutItem | 0x000F, 0);  // the low four bits do not count
        HWND about = nullptr;
        ASSERT_TRUE(WaitFor(
            [&] {
                about = OwnedWindow(main(), L"About Kestrel");
                return about && IsWindowVisible(about) && GetDlgItem(about, IDOK);
            },
            5000))
            << "no About box";
        EXPECT_EQ(WindowText(GetDlgItem(about, kAboutVersionText)), L"Kestrel, Version 4.16");
        EXPECT_FALSE(IsWindowEnabled(main())) << "the About box is not modal";
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(about, IDOK)));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(about); }, 5000));
        kestrel.sync(main());
        EXPECT_TRUE(IsWindowEnabled(main()));
    }
    // The window works on after the box.
    kestrel.showPage(FanPage);
    EXPECT_EQ(kestrel.visiblePage(), FanPage);
    // A page told to minimise only hides.
    SendMessageW(Page(FanPage), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(Page(FanPage)));
    EXPECT_FALSE(IsIconic(Page(FanPage)));
    EXPECT_FALSE(IsIconic(main()));
    kestrel.showPage(FanPage);
    // Hot enough for the warning box (no target holds it below 100 degC).
    ConfigureAfterStartUp("card thermal_target[0]=25600 sensor_c[0]=88");
    kestrel.timer(main(), kTimerWarning);
    HWND warning = OwnedWindow(main(), L"Warning");
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(IsWindowVisible(warning));
    // Minimised, the pages and the warning go with the window; the program and its icon stay.
    SendMessageW(main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(main()));
    EXPECT_EQ(kestrel.visiblePage(), -1);
    EXPECT_FALSE(IsWindowVisible(warning));
    EXPECT_TRUE(kestrel.process().running());
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = main();
    icon.uID = 1;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "no icon in the notification area";
    // The icon's click brings the window back with its page.
    SendMessageW(main(), kKestrelTrayNotify, 0, MAKELPARAM(WM_LBUTTONUP, 1));
    EXPECT_FALSE(IsIconic(main()));
    EXPECT_TRUE(IsWindowVisible(main()));
    EXPECT_EQ(kestrel.visiblePage(), FanPage);
    EXPECT_TRUE(IsWindowVisible(warning)) << "the warning box stayed hidden";
    PostMessageW(main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(kestrel.process().wait(15000), 0u);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the icon outlived the program";
}

TEST_F(MainWindowTest, BusyCountAndWaitBoxHandshakeBySendMessage) {
    ASSERT_TRUE(kestrel.start());
    struct BusyStep {
        LPARAM lParam;
        LRESULT count;
    };
    const BusyStep steps[] = {
        {0x00010001, 1}, {0x00010001, 2}, {0x00010000, 1},
        {0x00020001, 1},  // not a job message: unchanged
        {0x00010000, 0}, {0x00010000, 0},  // never below zero
        {0x00010001, 1}, {0x00010000, 0},
    };
    for (const BusyStep& s : steps) {
        EXPECT_EQ(SendMessageW(main(), kKestrelBusyCount, 0, s.lParam), s.count) << std::hex << s.lParam;
    }
    // Past the third paint (see Start) the handshake is honoured: the begin
    // starts the wait box over a disabled window, the work done finishes the
    // box, and the box's own finished pair enables the window again.
    HWND box = kestrel.waitBox();
    ASSERT_NE(box, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_FALSE(IsWindowVisible(box));
        EXPECT_EQ(SendMessageW(main(), kKestrelWaitBoxStatus, 0x00060005, 0x00080007), 0);
        EXPECT_FALSE(IsWindowEnabled(main()));
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(IsWindowEnabled(Page(i))) << i;
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(box) != FALSE; }, 5000)) << "no wait box";
        // An unknown pair changes nothing.
        EXPECT_EQ(SendMessageW(main(), kKestrelWaitBoxStatus, 0x00060005, 0x00080008), 0);
        EXPECT_FALSE(IsWindowEnabled(main()));
        EXPECT_EQ(SendMessageW(main(), kKestrelWaitBoxStatus, 0x00010000, 0x00020000), 0);
        // The window is enabled before the pages (the activation lies
        // between), so the pages are waited for too.
        EXPECT_TRUE(WaitFor(
            [&] { return !IsWindowVisible(box) && IsWindowEnabled(main()) && kestrel.enabledPages() == 6; }, 10000))
            << "the box did not finish";
        EXPECT_EQ(kestrel.enabledPages(), 6);
    }
}

TEST_F(MainWindowTest, ProfileButtonAppliesAndComesBack) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    // A click while the start-up apply's jobs still run is ignored.
    ConfigureAfterStartUp("card");
    HWND box = kestrel.waitBox();
    ASSERT_NE(box, nullptr);
    for (UINT id : {12331u, 12334u, 12330u}) {
        SCOPED_TRACE(id);
        bool disabledSeen = false, boxSeen = false;
        kestrel.command(main(), id);
        ASSERT_TRUE(WaitFor(
            [&] {
                disabledSeen = disabledSeen || !IsWindowEnabled(main());
                boxSeen = boxSeen || IsWindowVisible(box);
                return boxSeen && IsWindowEnabled(main()) && !IsWindowVisible(box);
            },
            10000));
        EXPECT_TRUE(disabledSeen);
        for (UINT b = 12330; b <= 12335; ++b) {
            EXPECT_TRUE(IsWindowEnabled(kestrel.item(main(), b))) << b;
            EXPECT_EQ(IsChecked(kestrel.item(main(), b)), b == id) << b;
        }
    }
}

TEST_F(MainWindowTest, QuitResetsTheCardAndUnloadsTheDriverLast) {
    SimDriver& sim = kestrel.sim();
    // A controller with automatic ARGB that the user had switched off.
    const std::string scenario =
        "card name=\"NVIDIA GeForce RTX 4070 Ti\" point_offset[126]=75000 point_offset[146]=-30000\n"
        "mcu variant=6 version=\"240\" auto_off=1";
    sim.configure(scenario);
    KestrelSession::setSetting(L"QuitState", L"1");
    ASSERT_TRUE(kestrel.start());
    ConfigureAfterStartUp(scenario);
    sim.clearLog();
    PostMessageW(main(), WM_CLOSE, 0, 0);
    ASSERT_EQ(kestrel.process().wait(15000), 0u);
    auto calls = sim.allCalls();
    ASSERT_FALSE(calls.empty());
    // Offsets back to 0 on both clock domains of the selected card: the two
    // curve points that carried one.
    std::vector<int> resetAt;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].id == kVfPointsSet) resetAt.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(resetAt.size(), 2u);
    // Automatic ARGB back on, after the offsets and before the driver goes.
    int autoArgbAt = -1;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].id == kI2cWrite) autoArgbAt = static_cast<int>(i);
    }
    ASSERT_GE(autoArgbAt, 0) << "no controller write at shut-down";
    if (!resetAt.empty()) {
        EXPECT_GT(autoArgbAt, resetAt.back());
    }
    EXPECT_EQ(calls.back().id, kUnloadId) << "the driver goes last";
    EXPECT_EQ(sim.calls(kUnloadId).size(), 1u);
    for (const auto& c : calls) EXPECT_EQ(c.flags & nvsim::kLogAfterUnload, 0u) << std::hex << c.id;
    auto snapshot = sim.snapshot();
    EXPECT_EQ(snapshot->cards[0].vf.points[126].offsetKHz, 0);
    EXPECT_EQ(snapshot->cards[0].vf.points[146].offsetKHz, 0);
    // The lighting too: the reset defaults stored, and the controller's
    // factory Cycle sent before automatic ARGB goes back on.
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlBreathSpeed"), L"2800");
    const nvsim::SimI2cLog& i2c = snapshot->i2cLog;
    int cycleAt = -1, lastWrite = -1;
    uint32_t cycleSeq = 0;
    for (uint32_t i = 0; i < i2c.count && i < nvsim::kI2cLogCapacity; ++i) {
        const nvsim::SimI2cTransferLog& e = i2c.entries[i];
        if (!e.write) continue;
        lastWrite = static_cast<int>(i);
        const uint8_t cycle[4] = {0x01, 0x00, 0x04, 0x1E};
        if (cycleAt < 0 && e.reg == 0xE0 && e.size == 4 && memcmp(e.bytes, cycle, 4) == 0) {
            cycleAt = static_cast<int>(i);
            cycleSeq = e.seq;
        }
    }
    EXPECT_GE(cycleAt, 0) << "no factory lighting effect at quit";
    EXPECT_LT(cycleAt, lastWrite);
    // In the order fan, lighting, overclocking.
    uint32_t lastFanSeq = 0, firstCurveSeq = UINT32_MAX;
    for (const auto& c : calls) {
        if (c.id == kCoolerControlSet || c.id == kFanPolicySet) lastFanSeq = std::max(lastFanSeq, c.seq);
        if (c.id == kVfPointsSet) firstCurveSeq = std::min(firstCurveSeq, c.seq);
    }
    EXPECT_GT(lastFanSeq, 0u) << "no fan reset";
    EXPECT_LT(lastFanSeq, cycleSeq) << "the fans come before the lighting";
    EXPECT_LT(cycleSeq, firstCurveSeq) << "the lighting comes before the clocks";
}

// VF jobs held at their first curve-point write: one ends while the window
// is in the notification area, and one is still held when the window closes.
TEST_F(MainWindowTest, HeldProfileJobsEndHiddenAndHoldTheCloseOnlySoLong) {
    const std::string curve = "card point_offset[126]=75000";
    kestrel.scenario(curve);
    ASSERT_TRUE(kestrel.start());
    ConfigureAfterStartUp(curve);
    SimDriver& sim = kestrel.sim();
    auto busy = [this] { return SendMessageW(main(), kKestrelBusyCount, 0, 0); };
    auto profileButtonsEnabled = [this] {
        int enabled = 0;
        for (UINT b = 12330; b <= 12335; ++b) enabled += IsWindowEnabled(kestrel.item(main(), b)) ? 1 : 0;
        return enabled;
    };
    // Profile 2 stores no offset: its job takes the curve's 75 MHz back to 0.
    sim.holdVfWrites(true);
    kestrel.command(main(), 12331);
    EXPECT_TRUE(WaitFor([&] { return busy() > 0; }, 5000));
    EXPECT_EQ(profileButtonsEnabled(), 0);
    kestrel.command(main(), 12315);
    EXPECT_FALSE(IsWindowVisible(main()));
    sim.holdVfWrites(false);
    // The count reaches 0 before the buttons are enabled in the same handler.
    EXPECT_TRUE(WaitFor([&] { return busy() == 0 && profileButtonsEnabled() == 6; }, 10000));
    SendMessageW(main(), kKestrelTrayNotify, 0, MAKELPARAM(WM_LBUTTONUP, 1));
    EXPECT_TRUE(IsWindowVisible(main()));
    EXPECT_EQ(profileButtonsEnabled(), 6) << "the job that ended hidden left the profile buttons off";

    // Held through the close: 64 x 100 ms for it in all, then the window goes.
    ConfigureAfterStartUp(curve);
    sim.holdVfWrites(true);
    kestrel.command(main(), 12332);
    EXPECT_TRUE(WaitFor([&] { return busy() > 0; }, 5000));
    sim.clearLog();
    const DWORD asked = GetTickCount();
    PostMessageW(main(), WM_CLOSE, 0, 0);
    // 64 waits of 100 ms, which a loaded machine stretches, then the rest of the close.
    const bool closed = WaitFor([this] { return !IsWindow(main()); }, 15000);
    const DWORD took = GetTickCount() - asked;
    // Let the abandoned job go on while the program ends: none of its calls
    // may find the driver gone.
    sim.holdVfWrites(false);
    EXPECT_TRUE(closed) << "the close waited " << took << " ms";
    EXPECT_GE(took, 6000u) << "the close did not wait for the job";
    EXPECT_EQ(kestrel.process().wait(15000), 0u);
    auto calls = sim.allCalls();
    for (const auto& c : calls) EXPECT_EQ(c.flags & nvsim::kLogAfterUnload, 0u) << std::hex << c.id;
    if (!sim.calls(kUnloadId).empty()) {
        EXPECT_EQ(calls.back().id, kUnloadId);
    }
}

TEST_F(MainWindowTest, FullSizeSkinFillsTheScreen) {
    SimDriver& sim = kestrel.sim();
    sim.configure("card");  // readings held still
    ASSERT_TRUE(kestrel.start(L"", true, testsupport::KestrelAt(L"kestrel1920")));
    RECT r = WindowRectOf(main());
    EXPECT_EQ(r.right - r.left, 1920);
    EXPECT_EQ(r.bottom - r.top, 1080);
    RECT page = WindowRectOf(Page(1));
    EXPECT_EQ(page.left - r.left, 304);  // the skin's offset unscaled
    EXPECT_EQ(page.top - r.top, 512);
    SendMessageW(main(), WM_TIMER, 12303, 0);
    EXPECT_EQ(WindowText(GetDlgItem(main(), 12337)), L"q=0 v=2505");
    kestrel.saveScreenshot(L"kestrel_main_1920.png");
}

TEST_F(MainWindowTest, RestoreAllAsksAndResetsOnYesOnly) {
    SimDriver& sim = kestrel.sim();
    sim.configure("card point_offset[126]=60000");
    const wchar_t profileTile[] = L"12";
    const std::wstring card = kestrel.cardKey(0);
    ASSERT_TRUE(WriteRawValue(HKEY_CURRENT_USER, card, L"UserMode1Gadget1", REG_SZ, profileTile, sizeof profileTile));
    ASSERT_TRUE(kestrel.start());
    ConfigureAfterStartUp("card point_offset[126]=60000");
    ASSERT_EQ(ReadRawValue(HKEY_CURRENT_USER, card, L"Gadget1").text(), L"12");
    for (int answer : {IDNO, IDYES}) {
        sim.clearLog();
        PostMessageW(main(), WM_COMMAND, 12317, 0);
        HWND box = nullptr;
        HWND text = nullptr;
        // The box gets its caption before its text.
        ASSERT_TRUE(WaitFor(
            [&] {
                box = FindWindowW(L"#32770", L"Restore All - Corvane");
                text = box ? FindWindowExW(box, nullptr, L"Static", nullptr) : nullptr;
                while (text && WindowText(text).empty()) text = FindWindowExW(box, text, L"Static", nullptr);
                return text != nullptr && IsWindowVisible(box);
            },
            5000));
        EXPECT_EQ(WindowText(text), L"Do you want to reset all settings ?\n");
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
        SendMessageW(main(), WM_NULL, 0, 0);
        if (answer == IDYES) {
            // The curve is written by a worker of its own.
            EXPECT_TRUE(WaitFor([&] { return sim.snapshot()->cards[0].vf.points[126].offsetKHz == 0; }, 10000));
        }
        size_t resets = sim.calls(kVfPointsSet).size();
        std::wstring tile1 = ReadRawValue(HKEY_CURRENT_USER, card, L"Gadget1").text();
        if (answer == IDNO) {
            EXPECT_EQ(resets, 0u);
            EXPECT_EQ(tile1, L"12");
            EXPECT_EQ(WindowText(GetDlgItem(main(), 12337)).substr(0, 5), L"q=12 ");
            continue;
        }
        EXPECT_EQ(resets, 1u);
        const wchar_t* const defaults[8] = {L"0", L"6", L"7", L"8", L"3", L"11", L"9", L"10"};
        for (int n = 1; n <= 8; ++n) {
            EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, card, (L"Gadget" + std::to_wstring(n)).c_str()).text(),
                      defaults[n - 1]);
        }
        EXPECT_EQ(WindowText(GetDlgItem(main(), 12337)).substr(0, 4), L"q=0 ");
        EXPECT_EQ(sim.snapshot()->cards[0].vf.points[126].offsetKHz, 0);
    }
}

TEST_F(MainWindowTest, WarningCheckTable) {
    SimDriver& sim = kestrel.sim();
    const std::string coolSecond = "\ncard";  // 52 degrees, fans turning
    const std::string hot = "card thermal_target[0]=25600 sensor_c[0]=";  // no target holds it below 100
    const std::string stoppedFans = "\nfault id=0x35AED5E8 status=-1 card=0\nfault id=0x5F608315 status=-1 card=0";
    sim.configure("card" + coolSecond);
    ASSERT_TRUE(kestrel.start());
    HWND box = OwnedWindow(main(), L"Warning");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(IsWindowVisible(box));
    const std::wstring high =
        L"The GPU temperature is relatively high please check fan setting and ventilation of your PC environment.";
    const std::wstring stopped = L"We have detected the fan is not spinning please check fan setting.";
    struct Row {
        const char* what;
        std::string scenario;
        const wchar_t* warnMsg;
        bool hideFirst;
        bool visible;
        std::wstring text;
    };
    const Row rows[] = {
        {"hot", hot + "86" + coolSecond, L"0", true, true, high},
        {"open box stays", hot + "50" + coolSecond, L"0", false, true, high},
        {"hot hidden, stopped shown", hot + "80" + stoppedFans + "\n" + hot + "86", L"1", true, true,
         stopped},
        {"75 and stopped", hot + "75" + stoppedFans + coolSecond, L"0", true, true, stopped},
        {"74 and stopped", hot + "74" + stoppedFans + coolSecond, L"0", true, false, L""},
        {"all suppressed", hot + "90" + stoppedFans + coolSecond, L"3", true, false, L""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        sim.configure(r.scenario);
        KestrelSession::setSetting(L"WarnMsg", r.warnMsg);
        if (r.hideFirst) ShowWindow(box, SW_HIDE);
        SendMessageW(main(), WM_TIMER, kTimerWarning, 0);
        EXPECT_EQ(IsWindowVisible(box) != FALSE, r.visible);
        wchar_t text[256] = L"";
        GetDlgItemTextW(box, 1003, text, 256);
        EXPECT_EQ(std::wstring(text), r.text);
    }
}

TEST_F(MainWindowTest, EndOfSessionGivesFirstVersionControllersTheirColourAndTheTickLeavesIt) {
    SimDriver& sim = kestrel.sim();
    sim.configure("card sensor_c[0]=60\nmcu version=\"100\" variant=0\ncard\nmcu variant=6 version=\"240\"");
    // GPU Temperature: the lighting tick repaints the first card every 200 ms.
    kestrel.setCardValue(0, L"LedCtrlMode", L"0");
    ASSERT_TRUE(kestrel.start());
    auto colour = [&sim] {
        auto machine = sim.snapshot();
        const uint8_t* regs = machine->cards[0].lighting.mcu.regs;
        return std::vector<int>(regs + 0x6C, regs + 0x70);
    };
    const std::vector<int> blue{0x00, 0x00, 0xFF, 100}, sessionEnd{0x45, 0xC8, 0x00, 100};
    ASSERT_TRUE(WaitFor([&] { return colour() == blue; }, 5000)) << "the tick does not paint 60 degrees blue";
    sim.clearLog();
    auto before = sim.snapshot();
    EXPECT_EQ(SendMessageW(main(), WM_QUERYENDSESSION, 0, 0), TRUE);
    auto writes = sim.calls(kI2cWrite);
    ASSERT_FALSE(writes.empty());
    for (const auto& w : writes) EXPECT_EQ(w.card, 0) << "only the first-version controller";
    // Static (effect 1), red 0x45, green 0xC8, blue 0, brightness 100.
    auto after = sim.snapshot();
    EXPECT_EQ(after->cards[0].lighting.mcu.regs[0x60], 1);
    EXPECT_EQ(colour(), sessionEnd);
    const uint8_t* other = after->cards[1].lighting.mcu.regs;
    const uint8_t* otherBefore = before->cards[1].lighting.mcu.regs;
    EXPECT_EQ(std::vector<int>(other, other + 256), std::vector<int>(otherBefore, otherBefore + 256));
    // While the session ends, neither the timer's ticks nor sent ones paint over it.
    for (int tick = 0; tick < 3; ++tick) kestrel.timer(main(), 12306);
    Sleep(1000);
    kestrel.sync(main());
    EXPECT_EQ(colour(), sessionEnd);
    EXPECT_EQ(sim.calls(kI2cWrite).size(), writes.size()) << "the tick still writes";
    // The session does not end after all: the tick goes on.
    SendMessageW(main(), WM_ENDSESSION, FALSE, 0);
    kestrel.timer(main(), 12306);
    EXPECT_EQ(colour(), blue);
}

TEST_F(MainWindowTest, TheSwitchedCardIsTheOnePolled) {
    kestrel.scenario("card name=\"NVIDIA GeForce RTX 4070 Ti\" clock_current[0]=2463000 usage_percent[0]=64\n"
                     "card name=\"NVIDIA GeForce RTX 4060\" clock_current[0]=1650000 usage_percent[0]=37");
    ASSERT_TRUE(kestrel.start(L"/G2"));
    kestrel.timer(main(), 12303);
    EXPECT_EQ(WindowText(kestrel.item(main(), 12345)), L"NVIDIA GeForce RTX 4060");
    EXPECT_EQ(WindowText(kestrel.item(main(), 12337)), L"q=0 v=1650");
    EXPECT_EQ(WindowText(kestrel.item(main(), 12343)), L"q=9 v=37");
    for (const auto& call : kestrel.sim().calls(0x60DED2ED /* usage */)) EXPECT_NE(call.card, 0);
}

// The poll runs every "Interval" seconds without being asked: one change of
// a reading marks a poll, the next change shows how long the next one takes.
TEST_F(MainWindowTest, IntervalSetsThePollPeriod) {
    struct Row {
        const wchar_t* interval;
        DWORD shortest;  // ms from one poll to the next, at least and at most
        DWORD longest;   // 0: no poll at all
    };
    const Row rows[] = {
        // Bounds with room for a loaded machine: the poll's timer waits while
        // the window runs its lighting and fan ticks.
        {L"1", 0, 2500},
        {L"0", 2000, 5500},        // below 1: 3 s
        {L"4294968", 0, 0},        // capped: the period must not wrap round to 0.7 s
    };
    auto tile = [this] { return WindowText(kestrel.item(main(), 12337)); };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.interval)));
        kestrel.scenario("card clock_current[0]=1500000");
        KestrelSession::setSetting(L"Interval", r.interval);
        ASSERT_TRUE(kestrel.start());
        kestrel.timer(main(), 12303);
        ASSERT_EQ(tile(), L"q=0 v=1500");
        kestrel.scenario("card clock_current[0]=1725000");
        bool polled = WaitFor([&] { return tile() == L"q=0 v=1725"; }, r.longest ? r.longest + 2500 : 4000);
        EXPECT_EQ(polled, r.longest != 0);
        if (polled) {
            kestrel.scenario("card clock_current[0]=1850000");
            DWORD start = GetTickCount();
            EXPECT_TRUE(WaitFor([&] { return tile() == L"q=0 v=1850"; }, r.longest + 1000));
            DWORD took = GetTickCount() - start;
            EXPECT_GE(took, r.shortest);
            EXPECT_LE(took, r.longest);
        }
        EXPECT_EQ(kestrel.quit(), 0u);
    }
}

// A tile's pixels as the main window shows them, row by row, and its size.
struct TilePicture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

TilePicture PictureOf(HWND main, HWND tile) {
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowCapture whole = WindowCapture::Of(main);
    RECT r{};
    GetClientRect(tile, &r);
    MapWindowPoints(tile, main, reinterpret_cast<POINT*>(&r), 2);
    TilePicture p;
    if (!whole.valid()) return p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) p.pixels.push_back(whole.pixel(x, y));
    return p;
}

// What a tile paints follows the value it holds: the placeholder and the
// same reading paint the same pixels, another reading others.
TEST_F(MainWindowTest, TilesPaintTheirValue) {
    kestrel.scenario("card clock_current[0]=1177000");
    KestrelSession::setSetting(L"Interval", L"600");
    ASSERT_TRUE(kestrel.start());
    HWND tile = kestrel.item(main(), 12337);
    TilePicture placeholder = PictureOf(main(), tile);
    ASSERT_GT(placeholder.width, 0);
    kestrel.timer(main(), 12303);
    ASSERT_EQ(WindowText(tile), L"q=0 v=1177");
    EXPECT_EQ(PictureOf(main(), tile).pixels, placeholder.pixels);
    kestrel.scenario("card clock_current[0]=2463000");
    kestrel.timer(main(), 12303);
    ASSERT_EQ(WindowText(tile), L"q=0 v=2463");
    EXPECT_NE(PictureOf(main(), tile).pixels, placeholder.pixels);
}

// In Fahrenheit the temperature tile paints the converted number: 20 degrees
// Celsius paint as 68 Celsius do, but for the unit.
TEST_F(MainWindowTest, FahrenheitTilePaintsTheConvertedNumber) {
    std::vector<TilePicture> shots;
    for (bool fahrenheit : {false, true}) {
        KestrelSession::setSetting(L"TemperatureUnit", fahrenheit ? L"1" : L"0");
        kestrel.scenario(std::string("card thermal_target[0]=25600 sensor_c[0]=") + (fahrenheit ? "20" : "68"));
        ASSERT_TRUE(kestrel.start());
        kestrel.timer(main(), 12303);
        shots.push_back(PictureOf(main(), kestrel.item(main(), 12338)));
        EXPECT_EQ(kestrel.quit(), 0u);
    }
    ASSERT_GT(shots[0].width, 0);
    ASSERT_EQ(shots[0].width, shots[1].width);
    // The number's part of the tile, below the name and left of the unit.
    const int right = shots[0].width * 60 / 100, top = shots[0].height * 40 / 100;
    int differing = 0, inked = 0;
    for (int y = top; y < shots[0].height; ++y) {
        for (int x = 0; x < right; ++x) {
            differing += shots[0].at(x, y) != shots[1].at(x, y);
            inked += shots[0].at(x, y) != shots[0].at(2, shots[0].height - 3);
        }
    }
    EXPECT_GT(inked, 50) << "no number painted";
    EXPECT_EQ(differing, 0);
}

TEST_F(MainWindowTest, PhotoAndCardNameTakeOnlyTheirOwnClicks) {
    kestrel.scenario("card\ncard name=\"NVIDIA GeForce RTX 4060\"");
    ASSERT_TRUE(kestrel.start());
    HWND photo = kestrel.item(main(), 12347);
    HWND name = kestrel.item(main(), 12345);
    RECT p = WindowRectOf(photo);
    POINT photoCentre{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
    auto openDialog = [] { return FindWindowW(L"#32770", L"Open"); };
    auto menuShown = [] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    };
    // The background, clicked where the photo's screen point would be read
    // as client coordinates: nothing opens.
    for (UINT message : {WM_LBUTTONDBLCLK, WM_RBUTTONUP}) {
        PostMessageW(main(), message, MK_LBUTTON, MAKELPARAM(photoCentre.x, photoCentre.y));
        EXPECT_FALSE(WaitFor([&] { return openDialog() != nullptr || menuShown(); }, 1200)) << message;
    }
    // The card name: the card menu, at the click.
    PostMessageW(name, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    EXPECT_TRUE(WaitFor(menuShown, 5000)) << "no card menu from the card name";
    POINT click{4, 4};
    ClientToScreen(name, &click);
    RECT menu = WindowRectOf(FindWindowW(L"#32768", nullptr));
    EXPECT_EQ(GetSystemMetrics(SM_MENUDROPALIGNMENT) ? menu.right : menu.left, click.x);
    EXPECT_EQ(menu.top, click.y);
    PostMessageW(main(), WM_CANCELMODE, 0, 0);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(WaitFor([&] { return !menuShown(); }, 5000));
    // The photo: the file dialog.
    PostMessageW(photo, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
    HWND dialog = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (dialog = openDialog()) != nullptr; }, 10000)) << "no photo dialog";
    if (dialog) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000));
    }
}

// The first visible top-level window from the top of the z-order.
HWND TopVisibleWindow() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (IsWindowVisible(w)) return w;
    }
    return nullptr;
}

// The card refuses overclocking: the start-up profile apply warns with a box
// of no owner, which the user must see over the main window and its page, and
// the periodic work starts once it is answered.
TEST_F(MainWindowTest, DebugModeWarningComesToTheFrontAndItsAnswerStartsThePolls) {
    kestrel.scenario("card debug_mode=1 clock_current[0]=2463000");
    ASSERT_TRUE(kestrel.start(L"", false));
    HWND box = nullptr;
    auto warningShown = [&] {
        return WaitFor([&] { return IsWindowVisible(box = TopWindowOf(kestrel.process().id(), kDebugModeCaption)); },
                       20000);
    };
    ASSERT_TRUE(warningShown()) << "no debug-mode warning";
    EXPECT_EQ(GetWindow(box, GW_OWNER), nullptr);
    // The start-up paints go on behind the box and show the window with its page.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(main()) && kestrel.visiblePage() == 1; }, 20000));
    Sleep(500);
    EXPECT_EQ(TopVisibleWindow(), box) << "the warning lies under \"" << WindowText(TopVisibleWindow()) << "\"";
    EXPECT_EQ(WindowText(GetDlgItem(main(), 12337)), L"q=0 v=1177") << "a poll ran before the answer";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return WindowText(GetDlgItem(main(), 12337)) == L"q=0 v=2463"; }, 15000))
        << "no poll after the answer";

    // A Save writes the curve from a job of its own, which warns again while
    // the wait box is up: the warning lies over that too.
    HWND clock = GetDlgItem(Page(OverclockPage), kGpuClockSlider);
    SendMessageW(clock, TBM_SETPOS, TRUE, 60);
    SendMessageW(Page(OverclockPage), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(clock));
    kestrel.command(Page(OverclockPage), kOverclockSave);
    ASSERT_TRUE(warningShown()) << "no debug-mode warning on Save";
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(kestrel.waitBox()); }, 5000));
    Sleep(500);
    EXPECT_EQ(TopVisibleWindow(), box) << "the warning lies under \"" << WindowText(TopVisibleWindow()) << "\"";
    // Answered, each time the job warns again, the Save ends.
    EXPECT_TRUE(WaitFor(
        [&] {
            HWND open = TopWindowOf(kestrel.process().id(), kDebugModeCaption);
            if (IsWindowVisible(open)) PostMessageW(open, WM_COMMAND, IDOK, 0);
            return !IsWindowVisible(kestrel.waitBox());
        },
        15000))
        << "the Save did not end";
    // The tests that follow in this program start from the machine this one leaves.
    EXPECT_EQ(kestrel.quit(), 0u);
    kestrel.scenario("card");
}

}  // namespace
