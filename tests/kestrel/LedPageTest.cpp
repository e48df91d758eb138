// The lighting page as a user meets it: the real Kestrel.exe under Wine on a
// simulated card with a lighting controller, driven by the page's own
// messages (slider notifications, clicks on the dots, the picker's cursor
// messages, button commands), read back from the card's stored values and
// the controller's I2C writes.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "ProgramCopies.h"
#include "Kestrel/LedColorEditor.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"

namespace {

using namespace testsupport;

const char kArgbCard[] = "card sensor_c[0]=60\nmcu variant=2 version=\"240\" argb=1";
const char kLegacyCard[] = "card\nmcu present=0\nzones supported=0\nlegacy present=1 version=\"2.1\"";

constexpr UINT kStillDot = 12555;
constexpr UINT kNvCtrlDot = 12556;
constexpr UINT kPicker = 12546;
constexpr UINT kSaveToFlash = 12465;
constexpr UINT kApplyToFlash = 12466;

class LedPageTest : public KestrelTest {
protected:
    HWND Page() const { return kestrel.page(LightingPage); }
    HWND Item(UINT id) const { return kestrel.item(Page(), id); }
    std::wstring Stored(const wchar_t* name) { return kestrel.cardValue(0, name); }
    void Start(const char* scenario, const std::wstring& arguments = L"",
               const std::wstring& exe = KestrelExe()) {
        kestrel.scenario(scenario);
        ASSERT_TRUE(kestrel.start(arguments, true, exe));
        kestrel.showPage(LightingPage);
        kestrel.sync(Page());
    }
    // A slider moved by the user: its position, then the notification.
    void Slide(UINT id, int position) {
        HWND slider = Item(id);
        ASSERT_NE(slider, nullptr) << id;
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(Page(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
    }
    // A left press on the page at the centre of control `id`.
    void ClickOn(UINT id) {
        POINT c = ClientCentre(id);
        SendMessageW(Page(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        // The press also starts the window drag, which waits for the release
        // among the queued mouse messages.
        PostMessageW(Page(), WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        kestrel.sync(Page());
    }
    POINT ClientCentre(UINT id) const {
        RECT r = WindowRectOf(Item(id));
        POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(Page(), &c);
        return c;
    }
    // The picker's cursor message with the cursor at (x, y) of the picker.
    void CursorOnPicker(int x, int y, UINT mouse) {
        HWND picker = Item(kPicker);
        POINT at{x, y};
        ClientToScreen(picker, &at);
        // A move as the mouse makes it, so that the program reads the same cursor.
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
        move.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &move, sizeof move);
        WaitFor([&] {
            POINT now{};
            GetCursorPos(&now);
            return now.x == at.x && now.y == at.y;
        }, 2000);
        SendMessageW(Page(), WM_SETCURSOR, reinterpret_cast<WPARAM>(picker), MAKELPARAM(HTCLIENT, mouse));
    }
    // The page repaints what the editor changed once its queue is idle.
    void SaveScreen(const wchar_t* name) {
        // Escape ends the window drag that the clicks on the page started.
        keybd_event(VK_ESCAPE, 0, 0, 0);
        keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
        RedrawWindow(Page(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        kestrel.sync(Page());
        Sleep(1500);
        WindowCapture shot = kestrel.capture();
        EXPECT_TRUE(shot.savePng(name));
        // The page as it stands on the screen: never buried under the main
        // window nor left black.
        RECT main = WindowRectOf(kestrel.main()), page = WindowRectOf(Page());
        for (HWND w = GetWindow(Page(), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
            EXPECT_NE(w, kestrel.main()) << "the main window covers the page";
        }
        RECT area{page.left - main.left, page.top - main.top, page.right - main.left, page.bottom - main.top};
        const int pixels = (area.right - area.left) * (area.bottom - area.top);
        EXPECT_LT(shot.countPixels(RGB(0, 0, 0), &area), pixels / 10) << "the page area is black";
    }
    bool Visible(UINT id) const { return IsWindowVisible(Item(id)) != FALSE; }
    // The controller's writes since the log was cleared, as "W 92 E0 = 01 00 04 1E".
    std::vector<std::string> Writes() { return kestrel.i2cWrites(true); }
    std::string LastWrite() {
        std::vector<std::string> w = Writes();
        return w.empty() ? std::string() : w.back();
    }
};

TEST_F(LedPageTest, SlidersStoreTheirValuesAndSendTheMode) {
    Start(kArgbCard);
    struct Row {
        UINT modeButton;
        UINT slider;
        int position;
        const wchar_t* name;
        const wchar_t* stored;
        const char* sent;  // one of the writes; null: only that something was sent
    };
    const Row rows[] = {
        {12453, 12472, 11, L"LedCtrlCycleSpeed", L"4", "W 92 E0 = 01 00 04 1E"},      // 15 - 11
        {12453, 12472, 2, L"LedCtrlCycleSpeed", L"13", "W 92 E0 = 01 00 0D 1E"},
        {12453, 12471, 1, L"LedCtrlCycleDirection", L"1", "W 92 E0 = 01 01 0D 1E"},
        {12454, 12474, 5, L"LedCtrlStrobeSpeed", L"2", nullptr},                         // 7 - 5
        {12454, 12473, 1, L"LedCtrlStrobeDirection", L"1", nullptr},
        {12452, 12470, 4900, L"LedCtrlBreathSpeed", L"10", nullptr},                     // 4900 - 4900 + 10
        {12452, 12470, 10, L"LedCtrlBreathSpeed", L"4900", nullptr},
        {12450, 12485, 55, L"LedCtrlRainbowBright", L"55", "W 92 6C = FF 00 00 37"},
        {12450, 12486, 3, L"LedCtrlRainbowSpeed", L"3", nullptr},
        {12457, 12479, 50, L"LedCtrlTwinkleSpeed", L"150", nullptr},                     // 200 - 50
        {12456, 12478, 15, L"LedCtrlColorBlockingSpeed", L"0", nullptr},
        {12456, 12476, 1, L"LedCtrlColorBlockingFlow", L"1", nullptr},
        {12456, 12477, 1, L"LedCtrlColorBlockingDirectiion", L"1", nullptr},
        {12458, 12481, 3, L"LedCtrlWaveSpeed", L"12", nullptr},
        {12458, 12480, 1, L"LedCtrlWaveDirectiion", L"1", nullptr},
        {12459, 12483, 0, L"LedCtrlWingSpreadSpeed", L"15", nullptr},
        {12459, 12482, 1, L"LedCtrlWingSpreadDirectiion", L"1", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.name)) + " at " + std::to_string(r.position));
        kestrel.command(Page(), r.modeButton);
        kestrel.sim().clearLog();
        Slide(r.slider, r.position);
        EXPECT_EQ(Stored(r.name), r.stored);
        if (r.sent) {
            // Among the writes: the lighting tick may write after the slider (the rainbow's next colour).
            std::vector<std::string> w = Writes();
            EXPECT_NE(std::find(w.begin(), w.end(), std::string(r.sent)), w.end()) << testing::PrintToString(w);
        } else {
            EXPECT_FALSE(Writes().empty()) << "nothing sent";
        }
    }
    // The single-colour brightness slider does nothing on a colour controller,
    // and the hidden amount slider nothing anywhere.
    kestrel.command(Page(), 12449);
    const std::wstring still = Stored(L"LedCtrlColor");
    for (UINT slider : {12468u, 12475u}) {
        kestrel.sim().clearLog();
        Slide(slider, 3);
        EXPECT_TRUE(Writes().empty()) << slider;
        EXPECT_EQ(Stored(L"LedCtrlColor"), still);
    }
}

TEST_F(LedPageTest, SevenClicksOnTheNvidiaControlDotComeBackToTheStart) {
    Start(kLegacyCard);
    kestrel.command(Page(), 12451);
    ASSERT_TRUE(Visible(kNvCtrlDot));
    const std::wstring first = Stored(L"LedCtrlNVColor");
    std::vector<std::wstring> seen;
    for (int i = 0; i < 7; ++i) {
        kestrel.sim().clearLog();
        ClickOn(kNvCtrlDot);
        kestrel.sync(Page());
        seen.push_back(Stored(L"LedCtrlNVColor"));
        EXPECT_FALSE(Writes().empty()) << "click " << i << " sent nothing";
        EXPECT_NE(seen.back(), L"0") << "black is never reached";
    }
    EXPECT_EQ(seen.back(), first);
    for (int i = 0; i + 1 < 7; ++i) EXPECT_NE(seen[i], first) << i;
}

TEST_F(LedPageTest, PowerOnDefaultSavesOnceAndASecondPressOnlyClearsTheMark) {
    Start(kArgbCard);
    kestrel.command(Page(), 12453);
    kestrel.sim().clearLog();
    kestrel.command(Page(), kSaveToFlash);
    EXPECT_TRUE(IsChecked(Item(kSaveToFlash)));
    auto saved = [&] {
        int n = 0;
        for (const std::string& w : Writes()) n += w.rfind("W 92 FB =", 0) == 0;
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return saved() == 8; }, 10000)) << saved() << " save bytes";
    EXPECT_EQ(Writes().front(), "W 92 FB = 20");
    EXPECT_EQ(Writes().back(), "W 92 FB = 20");
    // The wait box comes and goes with the job.
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(kestrel.main()) != FALSE; }, 10000));
    kestrel.sim().clearLog();
    kestrel.command(Page(), kSaveToFlash);
    EXPECT_FALSE(IsChecked(Item(kSaveToFlash)));
    Sleep(500);
    EXPECT_TRUE(Writes().empty());
    // A mode command, a slider or a click clears the mark too.
    kestrel.command(Page(), kSaveToFlash);
    ASSERT_TRUE(IsChecked(Item(kSaveToFlash)));
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(kestrel.main()) != FALSE && saved() == 8; }, 10000));
    ClickOn(12527);  // the separator: no dot there
    EXPECT_FALSE(IsChecked(Item(kSaveToFlash)));
    EXPECT_FALSE(Visible(kApplyToFlash));
}

TEST_F(LedPageTest, ADotClickAndADragOverThePickerChangeTheStoredColour) {
    Start(kArgbCard);
    kestrel.command(Page(), 12449);  // Still
    ASSERT_TRUE(Visible(kStillDot));
    EXPECT_FALSE(Visible(kPicker));
    ClickOn(kStillDot);
    ASSERT_TRUE(Visible(kPicker));
    for (UINT id : {12528u, 12529u, 12530u, 12531u, 12540u, 12534u}) EXPECT_TRUE(Visible(id)) << id;
    // No W or LOGO row, nor RESET, off an NVIDIA reference board.
    for (UINT id : {12532u, 12533u, 12464u}) EXPECT_FALSE(Visible(id)) << id;
    // The Still colour 0x00C845: its largest channel 200 is the L value.
    EXPECT_EQ(WindowText(Item(12537)), L"200");
    RECT picker{};
    GetClientRect(Item(kPicker), &picker);
    const int cx = (picker.right - 1) / 2, cy = (picker.bottom - 1) / 2;
    // Wine gives the program the desktop's cursor, which another process
    // cannot move here: the picks are checked at wherever it stands.
    auto expected = [&](int value) {
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(Item(kPicker), &at);
        unsigned long colour = 0;
        WheelPointToColor(at, POINT{cx, cy}, static_cast<unsigned char>(255 - value), colour);
        return colour;
    };
    auto bytes = [](unsigned long c) {
        char text[32];
        snprintf(text, sizeof text, "W 92 6C = %02lX %02lX %02lX ", c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
        return std::string(text);
    };
    const std::wstring before = Stored(L"LedCtrlColor");
    kestrel.sim().clearLog();
    CursorOnPicker(cx, cy, WM_MOUSEMOVE);  // not pressed: nothing picked
    EXPECT_EQ(Stored(L"LedCtrlColor"), before);
    EXPECT_TRUE(Writes().empty());
    CursorOnPicker(cx + cy, cy, WM_LBUTTONDOWN);
    unsigned long picked = expected(200);
    ASSERT_NE(std::to_wstring(picked), before) << "the cursor stands where the colour is the same";
    EXPECT_EQ(Stored(L"LedCtrlColor"), std::to_wstring(picked));
    EXPECT_EQ(WindowText(Item(12534)), std::to_wstring(picked & 0xFF));
    EXPECT_EQ(WindowText(Item(12536)), std::to_wstring(picked >> 16 & 0xFF));
    ASSERT_FALSE(Writes().empty());
    EXPECT_EQ(LastWrite().substr(0, 19), bytes(picked)) << LastWrite();
    // L moved while the marker stays: the same point, darker.
    Slide(12531, 100);
    picked = expected(100);
    EXPECT_EQ(Stored(L"LedCtrlColor"), std::to_wstring(picked));
    EXPECT_EQ(Stored(L"LedCtrlbrightnessPct"), L"100");
    EXPECT_EQ(LastWrite().substr(0, 19), bytes(picked)) << LastWrite();
    // The R slider sets the colour; after the release a move picks nothing.
    CursorOnPicker(cx, 0, WM_LBUTTONUP);
    Slide(12528, 17);
    const std::wstring slid = Stored(L"LedCtrlColor");
    EXPECT_EQ(std::stoul(slid) & 0xFF, 17u);
    kestrel.sim().clearLog();
    CursorOnPicker(cx - cy, cy, WM_MOUSEMOVE);
    EXPECT_EQ(Stored(L"LedCtrlColor"), slid);
    EXPECT_TRUE(Writes().empty());
    SaveScreen(L"kestrel_lighting_editor_1280.png");
}

TEST_F(LedPageTest, AHiddenColourEditorLeavesThePageAsDrawnFresh) {
    Start(kArgbCard);
    kestrel.command(Page(), 12449);  // Still
    ClickOn(kStillDot);
    ASSERT_TRUE(Visible(kPicker));
    // Escape ends the window drag that the click started; then the wheel is drawn.
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    kestrel.sync(Page());
    Sleep(1000);
    RECT wheel = WindowRectOf(Item(kPicker));
    MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&wheel), 2);
    const WindowCapture open = WindowCapture::Of(Page());
    kestrel.command(Page(), 12453);  // Cycle: the editor goes
    ASSERT_FALSE(Visible(kPicker));
    kestrel.sync(Page());
    Sleep(1000);
    const WindowCapture hidden = WindowCapture::Of(Page());
    RedrawWindow(Page(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kestrel.sync(Page());
    const WindowCapture fresh = WindowCapture::Of(Page());
    ASSERT_TRUE(open.valid() && hidden.valid() && fresh.valid());
    auto differing = [&](const WindowCapture& shot) {
        int n = 0;
        for (int y = wheel.top; y < wheel.bottom; ++y) {
            for (int x = wheel.left; x < wheel.right; ++x) n += shot.pixel(x, y) != fresh.pixel(x, y);
        }
        return n;
    };
    const int wheelArea = (wheel.right - wheel.left) * (wheel.bottom - wheel.top);
    ASSERT_GT(differing(open), wheelArea / 2) << "the wheel was never drawn";
    const int left = differing(hidden);
    if (left) hidden.savePng(L"kestrel_lighting_editor_trace.png");
    EXPECT_EQ(left, 0) << "pixels of the wheel's area left from the hidden editor";
}

TEST_F(LedPageTest, ThresholdSliderKeepsTheThresholdsRising) {
    Start(kArgbCard);
    kestrel.command(Page(), 12448);  // GPU Temperature
    ClickOn(12548);  // threshold A
    ASSERT_TRUE(Visible(12484));
    EXPECT_FALSE(Visible(kPicker));
    Slide(12484, 100);
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureA"), L"98");
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureB"), L"99");
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureC"), L"100");
    ClickOn(12550);  // threshold C
    Slide(12484, 0);
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureA"), L"0");
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureB"), L"1");
    EXPECT_EQ(Stored(L"LedCtrlGpuTemperatureC"), L"2");
}

TEST_F(LedPageTest, FirmwareUpgradeStartsTheFlashingToolForTheCardAndCloses) {
    const std::wstring exe = KestrelCopy(L"kestrel_lumatch_stub");
    const std::wstring ui = exe.substr(0, exe.size() - std::wstring(L"Kestrel.exe").size()) + L"UI\\";
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"kestrel_lumatch_stub.exe").c_str(), (ui + L"Lumatch.exe").c_str(),
                          FALSE));
    const std::wstring notes = ui + L"lumatch-args.txt";
    DeleteFileW(notes.c_str());
    Start(kArgbCard, L"", exe);
    kestrel.command(Page(), 12463);
    EXPECT_EQ(kestrel.process().wait(15000), 0u) << "the program keeps the I2C bus";
    std::wstring line;
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream in(notes.c_str(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        line.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        return !line.empty();
    }, 5000)) << "the flashing tool did not start";
    EXPECT_NE(line.find(L"Lumatch.exe"), std::wstring::npos) << line.c_str();
    EXPECT_EQ(line.substr(line.size() - 3), L"/G1") << line.c_str();
}

TEST_F(LedPageTest, FullSizeScreenshotWithTheColourEditorOpen) {
    Start(kArgbCard, L"", KestrelAt(L"kestrel1920led"));
    kestrel.command(Page(), 12449);
    ClickOn(kStillDot);
    ASSERT_TRUE(Visible(kPicker));
    EXPECT_EQ(WindowRectOf(kestrel.main()).right - WindowRectOf(kestrel.main()).left, 1920);
    SaveScreen(L"kestrel_lighting_editor_1920.png");
}

// Texts Kestrel does not write, in the card's key and its profile 1: a Cycle
// direction of "2" and automatic ARGB of "2" read as their bit 0 (0, off) at
// the start, on the page and in the page's next command alike, and again at
// the next start. Profile 2 holds a mode none of the page's: its apply sends
// no mode, the page shows none and the lighting tick leaves the controller.
TEST_F(LedPageTest, StoredTextsReadAlikeFromTheStartToThePagesNextCommand) {
    const char kAutoArgbCard[] = "card sensor_c[0]=60\nmcu variant=6 version=\"240\" argb=1";
    kestrel.scenario(kAutoArgbCard);
    for (const wchar_t* prefix : {L"", L"UserMode1"}) {
        const std::wstring p = prefix;
        kestrel.setCardValue(0, (p + L"LedCtrlMode").c_str(), L"5");
        kestrel.setCardValue(0, (p + L"LedCtrlCycleDirection").c_str(), L"2");
        kestrel.setCardValue(0, (p + L"LedCtrlCycleSpeed").c_str(), L"9");
        kestrel.setCardValue(0, (p + L"LedCtrlAutoARGB").c_str(), L"2");
    }
    kestrel.setCardValue(0, L"UserMode2LedCtrlMode", L"-5");
    auto has = [](const std::vector<std::string>& writes, const char* write) {
        return std::find(writes.begin(), writes.end(), std::string(write)) != writes.end();
    };
    auto startSends = [&](const char* step) {
        SCOPED_TRACE(step);
        std::vector<std::string> w = Writes();
        EXPECT_TRUE(has(w, "W 92 E0 = 01 00 09 1E")) << testing::PrintToString(w);
        EXPECT_FALSE(has(w, "W 92 E0 = 01 01 09 1E"));
        EXPECT_TRUE(has(w, "W 92 EF = 80")) << "automatic ARGB off";
        EXPECT_FALSE(has(w, "W 92 EF = 00"));
        EXPECT_TRUE(IsChecked(Item(12453))) << "Cycle";
        EXPECT_EQ(SendMessageW(Item(12471), TBM_GETPOS, 0, 0), 0) << "the direction slider";
        EXPECT_FALSE(IsChecked(Item(12461))) << "Auto ARGB Sync";
    };
    Start(kAutoArgbCard);
    startSends("start");

    kestrel.sim().clearLog();
    kestrel.command(Page(), 12453);
    std::vector<std::string> w = Writes();
    EXPECT_EQ(LastWrite(), "W 92 E0 = 01 00 09 1E") << testing::PrintToString(w);
    EXPECT_TRUE(has(w, "W 92 EF = 80"));
    EXPECT_FALSE(has(w, "W 92 EF = 00"));
    EXPECT_EQ(Stored(L"LedCtrlCycleDirection"), L"0");
    EXPECT_EQ(Stored(L"LedCtrlAutoARGB"), L"0");

    // Profile 2: no mode is sent, none is shown, and the ticks after it send none.
    kestrel.sim().clearLog();
    kestrel.command(kestrel.main(), 12331);
    EXPECT_TRUE(WaitBoxCameAndWent(kestrel));
    EXPECT_EQ(Stored(L"LedCtrlMode"), L"-5");
    for (int tick = 0; tick < 6; ++tick) kestrel.timer(kestrel.main(), 12306);
    for (const std::string& write : Writes()) EXPECT_NE(write.rfind("W 92 E0", 0), 0u) << write;
    for (UINT id = 12447; id <= 12460; ++id) EXPECT_FALSE(IsChecked(Item(id))) << id;
    EXPECT_FALSE(Visible(12472)) << "no mode's sliders";
    SaveScreen(L"kestrel_led_page_no_mode.png");

    // Profile 1 again, and the next start.
    kestrel.command(kestrel.main(), 12330);
    EXPECT_TRUE(WaitBoxCameAndWent(kestrel));
    ASSERT_EQ(kestrel.quit(), 0u);
    kestrel.sim().configure(kAutoArgbCard);
    kestrel.setCardValue(0, L"LedCtrlCycleDirection", L"2");
    ASSERT_TRUE(kestrel.start());
    kestrel.showPage(LightingPage);
    kestrel.sync(Page());
    startSends("the next start");
}

// The Wave direction, the Wing Spread direction and the Color Blocking flow,
// each stored as "2" in the card's key and its profile 1, keep their number:
// Wave sends it as it is, Wing Spread sends 1 and Color Blocking takes it as
// flow on (pattern 0 with direction 0). So at the start, from the page's mode
// buttons (which store the "2" again) and after a restart, whose start sends
// the mode chosen last.
TEST_F(LedPageTest, DirectionsAndTheFlowKeepTheirNumberFromTheStartToTheNextStart) {
    const char kCard[] = "card sensor_c[0]=60\nmcu variant=6 version=\"240\" argb=1";
    const wchar_t* const kept[] = {L"LedCtrlWaveDirectiion", L"LedCtrlWingSpreadDirectiion",
                                   L"LedCtrlColorBlockingFlow"};
    for (const wchar_t* prefix : {L"", L"UserMode1"}) {
        const std::wstring p = prefix;
        kestrel.setCardValue(0, (p + L"LedCtrlMode").c_str(), L"12");
        for (const wchar_t* name : kept) {
            kestrel.setCardValue(0, (p + name).c_str(), L"2");
        }
        kestrel.setCardValue(0, (p + L"LedCtrlColorBlockingDirectiion").c_str(), L"0");
    }
    struct Mode {
        UINT button;
        const char* sent;
    };
    const Mode wave{12458, "W 92 E0 = 07 02 04 AA"}, wing{12459, "W 92 E0 = 02 01 04 09 F0 F0 F0 64 05"},
        blocking{12456, "W 92 E0 = 05 00 18"};
    auto sends = [&](const Mode& m, const char* step) {
        SCOPED_TRACE(step);
        std::vector<std::string> w = Writes();
        EXPECT_NE(std::find(w.begin(), w.end(), std::string(m.sent)), w.end()) << testing::PrintToString(w);
        for (const wchar_t* name : kept) {
            EXPECT_EQ(Stored(name), L"2") << std::string(name, name + wcslen(name));
        }
        EXPECT_TRUE(IsChecked(Item(m.button)));
    };
    auto click = [&](const Mode& m, const char* step) {
        kestrel.sim().clearLog();
        kestrel.command(Page(), m.button);
        sends(m, step);
    };
    Start(kCard);
    sends(wave, "start");
    click(wing, "Wing Spread");
    click(blocking, "Color Blocking");
    ASSERT_EQ(kestrel.quit(), 0u);
    Start(kCard);
    sends(blocking, "the next start");
    click(wave, "Wave");
    click(wing, "Wing Spread again");
    // The lighting tick that follows sends nothing more of the effect and keeps what was stored.
    kestrel.sim().clearLog();
    for (int tick = 0; tick < 6; ++tick) kestrel.timer(kestrel.main(), 12306);
    for (const std::string& write : Writes()) EXPECT_NE(write.rfind("W 92 E0", 0), 0u) << write;
    for (const wchar_t* name : kept) {
        EXPECT_EQ(Stored(name), L"2") << "after the ticks";
    }
    EXPECT_TRUE(IsChecked(Item(wing.button)));
}

}  // namespace
