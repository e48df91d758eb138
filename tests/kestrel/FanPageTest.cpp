// The fan page and the fan tick of the real Kestrel under Wine on the
// simulated card: the modes as the user picks them, what they store and what
// the card's fans then do, the one-cooler card, the swapped key sets, the
// duty slider, and the tick on two cards. A default card has two coolers
// with the driver's fan policy: its first fan is cooler 2 (duty 30 to 100 %,
// 600 to 3000 rpm, resting at 47 %), policy and arbiter 1.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"
#include "ProgramCopies.h"
#include "Kestrel/FanCurve.h"

namespace {

using testsupport::IsChecked;
using testsupport::KestrelSession;
using testsupport::WindowRectOf;
using testsupport::WindowText;

constexpr uint32_t kCoolerControlSet = 0xA58971A5;
constexpr UINT kTimerFan = 12304;
constexpr UINT kRestoreAll = 12317;

// The first fan's controls, then the second fan's.
constexpr UINT kAuto1 = 12421, kFixed1 = 12422, kUser1 = 12423, kFanStop1 = 12427, kSlider1 = 12429;
constexpr UINT kValue1 = 12435, kPercent1 = 12436, kRpm1 = 12437, kFanStopLabel1 = 12445;
constexpr UINT kAuto2 = 12424, kFixed2 = 12425, kUser2 = 12426, kFanStop2 = 12428;
constexpr UINT kOverclockSave = 12416;
constexpr UINT kFirstProfileButton = 12330;
const UINT kSecondFanControls[] = {12424, 12425, 12426, 12428, 12430, 12438, 12439,
                                   12440, 12441, 12442, 12443, 12444, 12446};

std::wstring PointText(int temperature, int duty) {
    wchar_t text[kFanPointTextLength];
    EncodeFanCurvePoint(POINT{temperature, duty}, text, kFanPointTextLength);
    return text;
}

class FanPageTest : public testsupport::KestrelTest {
protected:
    // A fan value as the card holds it and as its active profile 1 holds
    // it, so that the profile applied at start brings the same.
    void Store(int card, const std::wstring& name, const std::wstring& value) {
        kestrel.setCardValue(card, name.c_str(), value);
        kestrel.setCardValue(card, (L"UserMode1" + name).c_str(), value);
    }
    void StoreCurve(int card, const std::vector<POINT>& points, const wchar_t* prefix = L"FanCrvPt") {
        for (size_t i = 0; i < points.size(); ++i) {
            Store(card, prefix + std::to_wstring(i + 1), PointText(points[i].x, points[i].y));
        }
    }
    HWND OpenFanPage() {
        kestrel.showPage(testsupport::FanPage);
        HWND page = kestrel.page(testsupport::FanPage);
        EXPECT_NE(page, nullptr);
        kestrel.sync(page);
        return page;
    }
    bool Shown(HWND page, UINT id) { return IsWindowVisible(kestrel.item(page, id)) != FALSE; }
    bool Enabled(HWND page, UINT id) { return IsWindowEnabled(kestrel.item(page, id)) != FALSE; }
    // Writes of one level only (the 5-second timer may add its own).
    static void ExpectOnly(const std::vector<uint32_t>& levels, uint32_t level) {
        EXPECT_FALSE(levels.empty());
        for (uint32_t l : levels) EXPECT_EQ(l, level);
    }
    void Remove(int card, const std::wstring& name) {
        for (const std::wstring& n : {name, L"UserMode1" + name}) {
            HKEY key = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, kestrel.cardKey(card).c_str(), 0, KEY_SET_VALUE, &key) != 0) return;
            RegDeleteValueW(key, n.c_str());
            RegCloseKey(key);
        }
    }
    std::wstring Value(const wchar_t* name, int card = 0) { return kestrel.cardValue(card, name); }
    nvsim::SimCooler Cooler(int card, int index) { return kestrel.sim().snapshot()->cards[card].fans.coolers[index]; }
    // The levels written to cooler `id` of `card` since the log was cleared.
    std::vector<uint32_t> LevelsWritten(int card, uint32_t id) {
        std::vector<uint32_t> levels;
        for (const auto& c : kestrel.sim().calls(kCoolerControlSet)) {
            if (c.card == card && c.args[1] == id) levels.push_back(c.args[2]);
        }
        return levels;
    }
};

TEST_F(FanPageTest, UserOnAPolicyCardRunsThreePointsInTheDriver) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    StoreCurve(0, {{30, 20}, {55, 50}, {80, 90}});
    HWND page = OpenFanPage();
    // The RPM editor is the one shown, disabled until User.
    EXPECT_TRUE(IsChecked(kestrel.item(page, kAuto1)));
    EXPECT_TRUE(Shown(page, kRpm1));
    EXPECT_FALSE(Shown(page, kPercent1));
    EXPECT_FALSE(Enabled(page, kRpm1));
    EXPECT_FALSE(Shown(page, kFanStopLabel1));
    // The default key set: the first fan on the left.
    RECT pageRect = WindowRectOf(page);
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kAuto1)).left - pageRect.left, 16);
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kAuto2)).left - pageRect.left, 544);

    kestrel.sim().clearLog();
    kestrel.command(page, kUser1);
    EXPECT_TRUE(IsChecked(kestrel.item(page, kUser1)));
    EXPECT_FALSE(IsChecked(kestrel.item(page, kAuto1)));
    EXPECT_TRUE(Enabled(page, kRpm1));
    EXPECT_TRUE(Shown(page, kFanStopLabel1));
    EXPECT_EQ(Value(L"FanCtrlMode"), L"3");
    EXPECT_EQ(Value(L"FanCrvPt1"), L"0300002000");
    EXPECT_EQ(Value(L"FanCrvPt2"), L"0550005000");
    EXPECT_EQ(Value(L"FanCrvPt3"), L"0800009000");
    EXPECT_FALSE(kestrel.cardValueExists(0, L"FanCrvPt4"));
    EXPECT_EQ(Value(L"FanStop"), L"1");
    // Each point's share of the fan's duty (30-100 %) and speed (600-3000 rpm).
    auto machine = kestrel.sim().snapshot();
    const nvsim::SimFanModel& fans = machine->cards[0].fans;
    const struct {
        int temperature, duty;
        uint32_t speed;
    } sent[3] = {{30, 44, 1080}, {55, 65, 1800}, {80, 93, 2760}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fans.policies[1].points[k].temperature, sent[k].temperature * 256) << k;
        EXPECT_EQ(fans.policies[1].points[k].duty, static_cast<uint32_t>(sent[k].duty) * 65536 / 100) << k;
        EXPECT_EQ(fans.policies[1].points[k].speed, sent[k].speed) << k;
    }
    EXPECT_EQ(fans.coolers[1].manual, 0u);  // the driver runs the curve
    EXPECT_EQ(fans.arbiters[1].fanStop, 1u);

    // Fan stop off, applied at once.
    kestrel.command(page, kFanStop1);
    EXPECT_EQ(Value(L"FanStop"), L"0");
    EXPECT_EQ(kestrel.sim().snapshot()->cards[0].fans.arbiters[1].fanStop, 0u);

    // Auto: the driver's default points are stored (40, 62 and 84 degrees at
    // 900, 1830 and 3000 rpm), its default curve and fan stop are back.
    kestrel.command(page, kAuto1);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"0");
    EXPECT_EQ(Value(L"FanCrvPt1"), L"0400001200");
    EXPECT_EQ(Value(L"FanCrvPt2"), L"0620005100");
    EXPECT_EQ(Value(L"FanCrvPt3"), L"0840010000");
    machine = kestrel.sim().snapshot();
    EXPECT_EQ(machine->cards[0].fans.policies[1].points[0].temperature, 40 * 256);
    EXPECT_EQ(machine->cards[0].fans.arbiters[1].fanStop, 1u);
    EXPECT_FALSE(Shown(page, kFanStopLabel1));
    EXPECT_FALSE(Enabled(page, kRpm1));
}

TEST_F(FanPageTest, UserOnACardWithoutPolicyRunsFivePointsFromTheTemperature) {
    kestrel.scenario("card fan_policy_flags=0");  // 52 degrees
    ASSERT_TRUE(kestrel.start());
    const std::vector<POINT> curve = {{20, 35}, {35, 45}, {50, 60}, {65, 80}, {80, 95}};
    StoreCurve(0, curve);
    HWND page = OpenFanPage();
    EXPECT_TRUE(Shown(page, kPercent1));
    EXPECT_FALSE(Shown(page, kRpm1));
    kestrel.command(page, kUser1);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"2");
    for (size_t i = 0; i < curve.size(); ++i) {
        std::wstring name = L"FanCrvPt" + std::to_wstring(i + 1);
        EXPECT_EQ(Value(name.c_str()), PointText(curve[i].x, curve[i].y)) << i;
    }
    // 52 degrees between (50, 60) and (65, 80): 62.67, rounded up.
    nvsim::SimCooler first = Cooler(0, 1);
    EXPECT_EQ(first.manual, 1u);
    EXPECT_EQ(first.setLevel, 63u);
    kestrel.saveScreenshot(L"kestrel_fan_page_1280.png");

    // Auto keeps the user's curve where the driver has none to give.
    kestrel.command(page, kAuto1);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"0");
    EXPECT_EQ(Value(L"FanCrvPt1"), L"0200003500");
    EXPECT_EQ(Cooler(0, 1).manual, 0u);
}

TEST_F(FanPageTest, FullSizePageShowsTheDriverCurve) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start(L"", true, testsupport::KestrelAt(L"kestrel_fan1920")));
    StoreCurve(0, {{30, 20}, {55, 50}, {80, 90}});
    HWND page = OpenFanPage();
    kestrel.command(page, kUser1);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"3");
    RECT pageRect = WindowRectOf(page);
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kAuto1)).left - pageRect.left, 24);  // unscaled
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kRpm1)).right - pageRect.left, 760);
    kestrel.saveScreenshot(L"kestrel_fan_page_1920.png");
}

// A stored curve is taken point by point: a missing or 0 point, one that is
// no decimal, or one that does not rise with the others gives the default
// point (the editor's even rise from 10 to 90 degrees, from the minimum to
// the maximum duty) where it fits; a temperature is held within 0..100 and a
// duty within the fan's range.
TEST_F(FanPageTest, StoredCurvesArePointByPoint) {
    kestrel.scenario("card fan_policy_flags=0");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    const std::wstring defaults[5] = {L"0100003000", L"0300004700", L"0500006500", L"0700008200", L"0900010000"};
    const std::wstring user[5] = {L"0200003500", L"0350004500", L"0500006000", L"0650008000", L"0800009500"};
    struct Row {
        const char* what;
        int index;               // the point (1..5) given instead of the user's
        const wchar_t* text;     // null: missing
        const wchar_t* becomes;  // null: the default point
    };
    const Row rows[] = {
        {"whole", 0, nullptr, nullptr},
        {"above 100 %", 3, L"0500010100", L"0500010000"},
        {"above 100 degrees", 5, L"1500009500", L"1000009500"},
        {"missing", 4, nullptr, nullptr},
        {"a zero", 2, L"0000000000", nullptr},
        // 100 degrees after 35 does not rise with 65 and 80: the point goes,
        // and the default 50 lies between 35 and 65.
        {"out of order", 3, L"1500006000", nullptr},
        {"no decimal", 2, L"35x", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (int i = 1; i <= 5; ++i) {
            std::wstring name = L"FanCrvPt" + std::to_wstring(i);
            if (i != r.index) Store(0, name, user[i - 1]);
            else if (r.text) Store(0, name, r.text);
            else Remove(0, name);
        }
        kestrel.command(page, kAuto1);
        SendMessageW(page, WM_SHOWWINDOW, TRUE, 0);  // the refresh loads the stored curve
        kestrel.command(page, kUser1);               // and User stores what the editor holds
        for (int i = 1; i <= 5; ++i) {
            std::wstring name = L"FanCrvPt" + std::to_wstring(i);
            std::wstring expected = user[i - 1];
            if (i == r.index) expected = r.becomes ? r.becomes : defaults[i - 1];
            EXPECT_EQ(Value(name.c_str()), expected) << i;
        }
    }
}

TEST_F(FanPageTest, OneCoolerCardHidesAndNeverWritesTheSecondFan) {
    kestrel.scenario("card coolers=one");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    for (UINT id : kSecondFanControls) EXPECT_FALSE(Shown(page, id)) << id;
    EXPECT_TRUE(Shown(page, kAuto1));
    for (UINT id : {kFixed1, kAuto1, kUser1}) kestrel.command(page, id);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"3");
    // Restore All selects both fans' Auto: the first fan's is stored, the
    // second fan's set stays hidden.
    PostMessageW(kestrel.main(), WM_COMMAND, kRestoreAll, 0);
    HWND box = nullptr;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (box = FindWindowW(L"#32770", L"Restore All - Corvane")) != nullptr; },
                                     5000));
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !IsWindow(box); }, 5000));
    kestrel.sync(kestrel.main());
    for (UINT id : kSecondFanControls) EXPECT_FALSE(Shown(page, id)) << id;
    EXPECT_EQ(Value(L"FanCtrlMode"), L"0");
    for (const wchar_t* name : {L"Fan2CtrlMode", L"Fan2Stop", L"Fan2CrvPt1"}) {
        EXPECT_FALSE(kestrel.cardValueExists(0, name)) << std::wstring(name).c_str();
    }
}

TEST_F(FanPageTest, FanSwapTradesTheKeySetsButNotTheFans) {
    kestrel.setSetting(L"FanSwap", L"1");
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    RECT pageRect = WindowRectOf(page);
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kAuto1)).left - pageRect.left, 544);
    EXPECT_EQ(WindowRectOf(kestrel.item(page, kAuto2)).left - pageRect.left, 16);
    RECT editor = WindowRectOf(kestrel.item(page, kRpm1));
    EXPECT_EQ(editor.left - pageRect.left, 549);  // "Polycurve2" at 824
    kestrel.command(page, kUser1);
    EXPECT_EQ(Value(L"FanCtrlMode"), L"3");
    EXPECT_EQ(Value(L"Fan2CtrlMode"), L"0");
    EXPECT_EQ(kestrel.sim().snapshot()->cards[0].fans.policies[1].custom, 1u);  // the first fan's policy
}

TEST_F(FanPageTest, SliderShowsWhileTrackingAndAppliesAtTheEnd) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    HWND slider = kestrel.item(page, kSlider1);
    EXPECT_FALSE(Enabled(page, kSlider1));
    kestrel.command(page, kFixed1);
    EXPECT_TRUE(Enabled(page, kSlider1));
    EXPECT_EQ(Value(L"FanCtrlMode"), L"1");
    EXPECT_EQ(Cooler(0, 1).setLevel, 47u);  // the duty it had
    struct Row {
        WORD code;
        int position;
        bool applied;
    };
    const Row rows[] = {
        {TB_THUMBTRACK, 72, false}, {TB_ENDTRACK, 72, true},     {TB_LINEDOWN, 81, false},
        {TB_THUMBPOSITION, 64, true}, {TB_PAGEUP, 40, false},     {TB_ENDTRACK, 40, true},
    };
    uint32_t level = 47;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        kestrel.sim().clearLog();
        SendMessageW(slider, TBM_SETPOS, TRUE, r.position);
        SendMessageW(page, WM_HSCROLL, MAKEWPARAM(r.code, r.position), reinterpret_cast<LPARAM>(slider));
        EXPECT_EQ(WindowText(kestrel.item(page, kValue1)), std::to_wstring(r.position));
        if (r.applied) level = static_cast<uint32_t>(r.position);
        EXPECT_EQ(LevelsWritten(0, 2).size(), r.applied ? 1u : 0u);
        EXPECT_EQ(Cooler(0, 1).setLevel, level);
    }
}

TEST_F(FanPageTest, ClicksOnTheDisabledSliderAndCurveChooseTheirMode) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    auto clickOn = [&](UINT id) {
        RECT r = WindowRectOf(kestrel.item(page, id));
        POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(page, &at);
        SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(kestrel.main(), WM_LBUTTONUP, 0, 0);  // ends the page drag that follows
        kestrel.sync(kestrel.main());
    };
    clickOn(kSlider1);
    EXPECT_TRUE(IsChecked(kestrel.item(page, kFixed1)));
    EXPECT_EQ(Value(L"FanCtrlMode"), L"1");
    clickOn(kRpm1);
    EXPECT_TRUE(IsChecked(kestrel.item(page, kUser1)));
    EXPECT_EQ(Value(L"FanCtrlMode"), L"3");
    // The second fan's set counts too.
    clickOn(12430);
    EXPECT_EQ(Value(L"Fan2CtrlMode"), L"1");
}

// On show each fan's tick follows its control and its stored mode: under
// manual control User for the software curve, else Fixed; under the driver's
// control User for the driver curve, else Auto. The two fans are kept under
// different control and in different modes, so that one read for the other
// shows.
TEST_F(FanPageTest, ShownPageTicksEachFansModeFromItsControl) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    struct Fan {
        UINT boxes[3];  // Auto, Fixed, User
        const wchar_t* mode;
    };
    const Fan fans[2] = {{{kAuto1, kFixed1, kUser1}, L"FanCtrlMode"}, {{kAuto2, 12425, kUser2}, L"Fan2CtrlMode"}};
    const int kAuto = 0, kFixed = 1, kUser = 2;
    const int ticked[2][4] = {
        {kAuto, kAuto, kAuto, kUser},     // the driver's control, modes 0 to 3
        {kFixed, kFixed, kUser, kFixed},  // manual control
    };
    for (int firstManual : {1, 0}) {
        const int manual[2] = {firstManual, 1 - firstManual};
        for (int mode = 0; mode < 4; ++mode) {
            const int modes[2] = {mode, 3 - mode};
            for (int f = 0; f < 2; ++f) kestrel.setCardValue(0, fans[f].mode, std::to_wstring(modes[f]));
            // Set again each round: the fan tick takes a fan in mode 2 under
            // manual control. The first fan is cooler 2, the second cooler 1.
            kestrel.sim().configure("card cooler_manual[1]=" + std::to_string(manual[0]) + " cooler_level[1]=47" +
                                    " cooler_manual[0]=" + std::to_string(manual[1]) + " cooler_level[0]=52");
            SendMessageW(page, WM_SHOWWINDOW, TRUE, 0);
            for (int f = 0; f < 2; ++f) {
                SCOPED_TRACE(testing::Message() << "fan " << f + 1 << " manual " << manual[f] << " mode " << modes[f]);
                int expected = ticked[manual[f]][modes[f]];
                for (int box = 0; box < 3; ++box) {
                    EXPECT_EQ(IsChecked(kestrel.item(page, fans[f].boxes[box])), box == expected) << box;
                }
            }
        }
    }
}

// Every command of both fans' sets is handled: the mode stored live and in
// the active profile, the fan that follows, and both fan-stop buttons.
TEST_F(FanPageTest, EveryCommandOfBothFansIsHandled) {
    kestrel.scenario("card");
    ASSERT_TRUE(kestrel.start());
    HWND page = OpenFanPage();
    struct Row {
        UINT id;
        const wchar_t* name;
        const wchar_t* value;
        bool profiled;  // the mode is copied into the active profile
        int cooler;     // index of the fan's cooler
        uint32_t manual, fanStop;
    };
    const Row rows[] = {
        {kFixed1, L"FanCtrlMode", L"1", true, 1, 1, 1},   {12425, L"Fan2CtrlMode", L"1", true, 0, 1, 1},
        {kUser1, L"FanCtrlMode", L"3", true, 1, 0, 1},    {kUser2, L"Fan2CtrlMode", L"3", true, 0, 0, 1},
        {kFanStop1, L"FanStop", L"0", false, 1, 0, 0},    {12428, L"Fan2Stop", L"0", false, 0, 0, 0},
        {kAuto1, L"FanCtrlMode", L"0", true, 1, 0, 1},    {kAuto2, L"Fan2CtrlMode", L"0", true, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        kestrel.command(page, r.id);
        EXPECT_EQ(Value(r.name), r.value);
        if (r.profiled) {
            EXPECT_EQ(Value((L"UserMode1" + std::wstring(r.name)).c_str()), r.value);
        }
        auto machine = kestrel.sim().snapshot();
        const nvsim::SimFanModel& card = machine->cards[0].fans;
        EXPECT_EQ(card.coolers[r.cooler].manual, r.manual);
        EXPECT_EQ(card.arbiters[r.cooler].fanStop, r.fanStop);
    }
}

// The tick drives every card's software-curve fans from that card's own
// temperature and each fan's own curve, and leaves the other modes alone.
TEST_F(FanPageTest, TickFollowsEachCardsOwnTemperature) {
    // Fans under manual control cool the simulated card against the level
    // its driver keeps; each card's resting levels are the duties expected
    // here, so that the temperatures stay where the scenario puts them.
    const std::string machine0 = "card fan_policy_flags=0 sensor_c[0]=52 cooler_auto_level[0]=66 "
                                 "cooler_auto_level[1]=63\n";
    const std::string unlimited = " thermal_target[0]=25600";  // no target holds the second card back
    // The third card runs both fans on curves of their own.
    const std::string machine2 = "\ncard fan_policy_flags=0 sensor_c[0]=60 cooler_auto_level[0]=58 "
                                 "cooler_auto_level[1]=74";
    kestrel.scenario(machine0 + "card fan_policy_flags=0 sensor_c[0]=70 cooler_auto_level[1]=65" + unlimited +
                     machine2);
    const std::vector<POINT> curve0 = {{20, 35}, {35, 45}, {50, 60}, {65, 80}, {80, 95}};
    const std::vector<POINT> curve1 = {{30, 40}, {45, 50}, {60, 55}, {75, 70}, {90, 90}};
    const std::vector<POINT> curve2 = {{25, 32}, {40, 42}, {55, 52}, {70, 68}, {85, 88}};
    for (int card : {0, 1, 2}) {
        Store(card, L"FanCtrlMode", L"2");
        StoreCurve(card, card == 1 ? curve1 : curve0);
    }
    Store(2, L"Fan2CtrlMode", L"2");
    StoreCurve(2, curve2, L"Fan2CrvPt");
    Store(0, L"Fan2CtrlMode", L"1");  // fixed: the tick leaves it
    kestrel.setCardValue(0, L"UserMode1FS2", L"66");
    ASSERT_TRUE(kestrel.start());
    EXPECT_EQ(Cooler(0, 0).setLevel, 66u);  // the apply at start
    // 52 degrees on curve 0: 62.67 rounded up; 70 degrees on curve 1: 65.
    EXPECT_EQ(Cooler(0, 1).setLevel, 63u);
    EXPECT_EQ(Cooler(1, 1).setLevel, 65u);
    // 60 degrees: 73.33 on curve 0 for the first fan, 57.33 on curve 2 for the second.
    EXPECT_EQ(Cooler(2, 1).setLevel, 74u);
    EXPECT_EQ(Cooler(2, 0).setLevel, 58u);

    kestrel.sim().clearLog();
    kestrel.timer(kestrel.main(), kTimerFan);
    ExpectOnly(LevelsWritten(0, 2), 63);
    ExpectOnly(LevelsWritten(1, 2), 65);
    EXPECT_TRUE(LevelsWritten(0, 1).empty());  // mode 1 waits for the next apply
    EXPECT_TRUE(LevelsWritten(1, 1).empty());  // no mode stored
    ExpectOnly(LevelsWritten(2, 2), 74);
    ExpectOnly(LevelsWritten(2, 1), 58);

    // Only the second card warms: only its duty follows.
    kestrel.sim().configure(machine0 + "card fan_policy_flags=0 sensor_c[0]=84 cooler_auto_level[1]=82" + unlimited +
                            machine2);
    kestrel.sim().clearLog();
    kestrel.timer(kestrel.main(), kTimerFan);
    ExpectOnly(LevelsWritten(0, 2), 63);
    ExpectOnly(LevelsWritten(1, 2), 82);  // 70 + 12 between (75, 70) and (90, 90)
    EXPECT_EQ(Cooler(0, 1).setLevel, 63u);
    EXPECT_EQ(Cooler(1, 1).setLevel, 82u);
}

// The apply at start sets each fixed-duty fan from its own card's active
// profile, held within the fan's range; a value not above 0 sets nothing.
TEST_F(FanPageTest, FixedDutyOfTheActiveProfileOnApply) {
    struct Row {
        const char* what;
        const wchar_t* stored;  // null: missing
        int profile;
        bool set;
        uint32_t level;
    };
    const Row rows[] = {
        {"inside", L"55", 1, true, 55},  {"above the maximum", L"150", 2, true, 100},
        {"below the minimum", L"12", 3, true, 30}, {"zero", L"0", 4, false, 0},
        {"negative", L"-5", 5, false, 0}, {"missing", nullptr, 6, false, 0},
    };
    std::string scenario;
    for (size_t i = 0; i < std::size(rows); ++i) scenario += "card\n";
    // Two more cards: the driver's curve with fan stop off, and Auto on a
    // card whose fan stop and curve were left changed.
    const int driverCurve = static_cast<int>(std::size(rows)), automatic = driverCurve + 1;
    scenario += "card\ncard arbiter_fan_stop[1]=0 fan_policy_custom[1]=1 curve_temp[1][0]=5120\n";
    kestrel.scenario(scenario);
    Store(driverCurve, L"FanCtrlMode", L"3");
    kestrel.setCardValue(driverCurve, L"FanStop", L"0");
    Store(automatic, L"FanCtrlMode", L"0");
    for (size_t i = 0; i < std::size(rows); ++i) {
        int card = static_cast<int>(i);
        const Row& r = rows[i];
        std::wstring profile = L"UserMode" + std::to_wstring(r.profile);
        kestrel.setCardValue(card, L"UserModeActive", std::to_wstring(r.profile));
        kestrel.setCardValue(card, L"FanCtrlMode", L"1");
        kestrel.setCardValue(card, (profile + L"FanCtrlMode").c_str(), L"1");
        if (r.stored) kestrel.setCardValue(card, (profile + L"FS").c_str(), r.stored);
        // Another profile's value is not this card's.
        std::wstring other = L"UserMode" + std::to_wstring(r.profile % 6 + 1) + L"FS";
        kestrel.setCardValue(card, other.c_str(), L"77");
    }
    ASSERT_TRUE(kestrel.start());
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        nvsim::SimCooler first = Cooler(static_cast<int>(i), 1);
        EXPECT_EQ(first.manual, rows[i].set ? 1u : 0u);
        if (rows[i].set) {
            EXPECT_EQ(first.setLevel, rows[i].level);
        }
        EXPECT_TRUE(kestrel.sim().snapshot()->cards[i].fans.coolers[0].manual == 0);  // no second mode stored
    }
    auto machine = kestrel.sim().snapshot();
    const nvsim::SimFanModel& curve = machine->cards[driverCurve].fans;
    EXPECT_EQ(curve.policies[1].custom, 1u);
    EXPECT_EQ(curve.arbiters[1].fanStop, 0u);
    EXPECT_EQ(curve.coolers[1].manual, 0u);
    const nvsim::SimFanModel& restored = machine->cards[automatic].fans;
    EXPECT_EQ(restored.policies[1].custom, 0u);
    EXPECT_EQ(restored.policies[1].points[0].temperature, 40 * 256);
    EXPECT_EQ(restored.arbiters[1].fanStop, 1u);
}

// ---- A user's curve with a bad point, through the steps a user takes -------

// Both fans' stored curves, five texts each ("" for a missing point), and the
// points they are read as.
struct CurveCase {
    const char* what;
    const wchar_t* stored[2][5];
    const wchar_t* chosen[2][5];
};

class FanCurveJourneyTest : public FanPageTest {
protected:
    static constexpr const wchar_t* kPointNames[2] = {L"FanCrvPt", L"Fan2CrvPt"};
    static constexpr const wchar_t* kModeNames[2] = {L"FanCtrlMode", L"Fan2CtrlMode"};

    std::wstring PointName(int fan, int i, const wchar_t* profile = L"") {
        return profile + std::wstring(kPointNames[fan]) + std::to_wstring(i + 1);
    }
    // The curves as the card and its profile 1 hold them, `points` points a fan.
    void StoreCurves(const CurveCase& c, int points, const wchar_t* mode) {
        for (int fan = 0; fan < 2; ++fan) {
            Store(0, kModeNames[fan], mode);
            for (int i = 0; i < points; ++i) {
                if (*c.stored[fan][i]) Store(0, PointName(fan, i), c.stored[fan][i]);
                else Remove(0, PointName(fan, i));
            }
        }
    }
    // The live curves are the chosen points; the profile's good points are
    // still there (its bad ones may since have been saved over).
    void ExpectCurves(const CurveCase& c, int points, const char* step) {
        SCOPED_TRACE(step);
        for (int fan = 0; fan < 2; ++fan) {
            for (int i = 0; i < points; ++i) {
                SCOPED_TRACE(testing::Message() << "fan " << fan + 1 << " point " << i + 1);
                EXPECT_EQ(Value(PointName(fan, i).c_str()), c.chosen[fan][i]);
                if (DecodeFanCurvePoint(c.stored[fan][i], nullptr) == FanPointText::Point &&
                    std::wstring(c.stored[fan][i]) == c.chosen[fan][i]) {
                    EXPECT_EQ(Value(PointName(fan, i, L"UserMode1").c_str()), c.chosen[fan][i]);
                }
            }
        }
    }
    void ApplyProfileOne() {
        kestrel.command(kestrel.main(), kFirstProfileButton);
        EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the profile's wait box";
    }
    void SaveOnTheOverclockingPage() {
        kestrel.showPage(testsupport::OverclockPage);
        kestrel.command(kestrel.page(testsupport::OverclockPage), kOverclockSave);
        EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the Save's wait box";
    }
};

// Software curves on both fans of a card without the driver's fan policy, at
// 60 degrees: every curve below keeps (40, 47) and (72, 80), so both fans run
// at 68 %, the level that holds the card at 60 degrees. The editor's default
// points are (10, 30), (30, 47), (50, 65), (70, 82) and (90, 100).
TEST_F(FanCurveJourneyTest, ABadPointCostsOnlyItselfOnEveryStep) {
    kestrel.scenario("card fan_policy_flags=0 sensor_c[0]=60 cooler_auto_level[0]=68 cooler_auto_level[1]=68");
    const CurveCase cases[] = {
        // (70, 82) does not lie right of 72: a place between 72 and 95, on
        // the line between them. A text with junk after its digits is no point.
        {"the fourth point unreadable",
         {{L"0200003000", L"0400004700", L"0720008000", L"zz", L"0950010000"},
          {L"0200003000", L"0400004700", L"0720008000", L"0850009500x", L"0950010000"}},
         {{L"0200003000", L"0400004700", L"0720008000", L"0830008900", L"0950010000"},
          {L"0200003000", L"0400004700", L"0720008000", L"0830008900", L"0950010000"}}},
        // The first point's default fits before 40; the last one's (90, 100)
        // does not fit after 92.
        {"the first point missing, the last point missing",
         {{L"", L"0400004700", L"0720008000", L"0850009500", L"0950010000"},
          {L"0200003000", L"0400004700", L"0720008000", L"0920009600", L""}},
         {{L"0100003000", L"0400004700", L"0720008000", L"0850009500", L"0950010000"},
          {L"0200003000", L"0400004700", L"0720008000", L"0920009600", L"0960009800"}}},
        // Two missing after 72: room is left for the second, whose default
        // (90, 100) then fits; a last point left of the fourth goes, and no
        // degree is left after 100.
        {"two missing side by side, a last point out of order",
         {{L"0200003000", L"0400004700", L"0720008000", L"", L"0000000000"},
          {L"0200003000", L"0400004700", L"0720008000", L"1000010000", L"0950010000"}},
         {{L"0200003000", L"0400004700", L"0720008000", L"0810008600", L"0900010000"},
          {L"0200003000", L"0400004700", L"0720008000", L"1000010000", L"1000010000"}}},
    };
    auto ticksDriveTheCurves = [&](const CurveCase& c, const char* step) {
        for (int tick = 0; tick < 3; ++tick) {
            kestrel.sim().clearLog();
            kestrel.timer(kestrel.main(), kTimerFan);
            SCOPED_TRACE(step);
            ExpectOnly(LevelsWritten(0, 2), 68);
            ExpectOnly(LevelsWritten(0, 1), 68);
        }
        ExpectCurves(c, 5, step);
    };
    bool started = false;
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.what);
        StoreCurves(c, 5, L"0");
        if (!started) {
            ASSERT_TRUE(kestrel.start());
            started = true;
        } else {
            ApplyProfileOne();
        }
        ExpectCurves(c, 5, "applied");
        HWND page = OpenFanPage();
        kestrel.command(page, kUser1);
        kestrel.command(page, kUser2);
        EXPECT_EQ(Value(L"FanCtrlMode"), L"2");
        EXPECT_EQ(Value(L"Fan2CtrlMode"), L"2");
        ticksDriveTheCurves(c, "User");
        for (UINT id : {kFixed1, kFixed2, kUser1, kUser2}) kestrel.command(page, id);
        ticksDriveTheCurves(c, "Fixed, then User");
        kestrel.command(page, kFanStop1);
        kestrel.command(page, kFanStop2);
        ticksDriveTheCurves(c, "Fan Stop");
        SaveOnTheOverclockingPage();
        ticksDriveTheCurves(c, "Save");
        ApplyProfileOne();
        ticksDriveTheCurves(c, "the profile again");
    }
    ASSERT_EQ(kestrel.quit(), 0u);
    ASSERT_TRUE(kestrel.start());
    ticksDriveTheCurves(cases[std::size(cases) - 1], "the next start");
}

// The driver's curve (mode 3) on a card with its fan policy: three points a
// fan, as shares of the fan's range. The driver's own points lie at 40, 62
// and 84 degrees (12, 51 and 100 %).
TEST_F(FanCurveJourneyTest, ABadPointOfTheDriversCurveCostsOnlyItself) {
    kestrel.scenario("card");
    // The first fan's default (40, 12) does not fit before 35; the second
    // fan's (62, 51) does not fit between 65 and 90.
    const CurveCase c = {"the driver's curve",
                         {{L"", L"0350004000", L"0700008000"}, {L"0650003000", L"x", L"0900010000"}},
                         {{L"0170001900", L"0350004000", L"0700008000"}, {L"0650003000", L"0770006300", L"0900010000"}}};
    StoreCurves(c, 3, L"3");
    auto curvesSent = [&](const char* step) {
        SCOPED_TRACE(step);
        auto machine = kestrel.sim().snapshot();
        const nvsim::SimFanModel& fans = machine->cards[0].fans;
        // The first fan is the card's second cooler, with the second policy.
        const int temperatures[2][3] = {{17, 35, 70}, {65, 77, 90}};
        const int policy[2] = {1, 0};
        for (int fan = 0; fan < 2; ++fan) {
            EXPECT_EQ(fans.policies[policy[fan]].custom, 1u) << fan;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(fans.policies[policy[fan]].points[k].temperature,
                          static_cast<uint32_t>(temperatures[fan][k] * 256))
                    << "fan " << fan + 1 << " point " << k + 1;
            }
        }
        ExpectCurves(c, 3, step);
    };
    ASSERT_TRUE(kestrel.start());
    curvesSent("start");
    HWND page = OpenFanPage();
    EXPECT_TRUE(IsChecked(kestrel.item(page, kUser1)));
    EXPECT_TRUE(IsChecked(kestrel.item(page, kUser2)));
    for (UINT id : {kUser1, kUser2}) kestrel.command(page, id);  // the editors' points stored again
    curvesSent("User");
    ApplyProfileOne();
    curvesSent("the profile again");
    ASSERT_EQ(kestrel.quit(), 0u);
    ASSERT_TRUE(kestrel.start());
    curvesSent("the next start");
}

// Two profiles with their own software curves on both fans, and live curves
// of neither: each profile button brings its profile's points to the live
// values and its duties to the fans, and the ticks after it keep them. At
// 60 degC profile 1 drives the first fan at 75 % and the second at 61 %,
// profile 2 the other way round; the card stays at 60 degC as long as the two
// fans together give what the driver would (68 % each).
TEST_F(FanCurveJourneyTest, EachProfileButtonBringsItsOwnCurves) {
    kestrel.scenario("card fan_policy_flags=0 sensor_c[0]=60 cooler_auto_level[0]=68 cooler_auto_level[1]=68");
    struct Profile {
        const wchar_t* points[2][5];
        uint32_t duty[2];  // first fan, second fan
    };
    const Profile profiles[2] = {
        {{{L"0200003000", L"0400005000", L"0600007500", L"0800009000", L"0950010000"},
          {L"0200003000", L"0400004700", L"0600006100", L"0800008500", L"0950010000"}},
         {75, 61}},
        {{{L"0250003000", L"0450004700", L"0600006100", L"0750008000", L"0900010000"},
          {L"0250003500", L"0450005500", L"0600007500", L"0750008500", L"0900010000"}},
         {61, 75}},
    };
    for (int fan = 0; fan < 2; ++fan) {
        kestrel.setCardValue(0, kModeNames[fan], L"0");
        for (int n = 0; n < 2; ++n) {
            const std::wstring profile = L"UserMode" + std::to_wstring(n + 1);
            kestrel.setCardValue(0, (profile + kModeNames[fan]).c_str(), L"2");
            for (int i = 0; i < 5; ++i) {
                kestrel.setCardValue(0, PointName(fan, i, profile.c_str()).c_str(), profiles[n].points[fan][i]);
            }
        }
        for (int i = 0; i < 5; ++i) kestrel.setCardValue(0, PointName(fan, i).c_str(), L"0300004000");
    }
    kestrel.setCardValue(0, L"UserModeActive", L"2");
    auto expectProfile = [&](int n, const char* step) {
        SCOPED_TRACE(step);
        for (int fan = 0; fan < 2; ++fan) {
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(testing::Message() << "fan " << fan + 1 << " point " << i + 1);
                EXPECT_EQ(Value(PointName(fan, i).c_str()), profiles[n].points[fan][i]);
            }
        }
        for (int tick = 0; tick < 3; ++tick) {
            kestrel.sim().clearLog();
            kestrel.timer(kestrel.main(), kTimerFan);
            ExpectOnly(LevelsWritten(0, 2), profiles[n].duty[0]);
            ExpectOnly(LevelsWritten(0, 1), profiles[n].duty[1]);
        }
    };
    ASSERT_TRUE(kestrel.start());
    expectProfile(1, "start");
    for (int n : {0, 1, 0}) {
        kestrel.command(kestrel.main(), kFirstProfileButton + n);
        ASSERT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the profile's wait box";
        expectProfile(n, n == 0 ? "profile 1" : "profile 2");
    }
}

// A fan mode and its profile copy read alike at every step: the tick, the
// page, the Save's copy and the profile's apply take a text of up to 30
// characters and none longer. The mode is "2" (the software curve) followed
// by blanks; the curves give 68 % at 60 degC. The longer texts come first,
// while the fan is still under the driver.
TEST_F(FanCurveJourneyTest, AFanModeAndItsProfileCopyTakeTheSameTexts) {
    kestrel.scenario("card fan_policy_flags=0 sensor_c[0]=60 cooler_auto_level[0]=68 cooler_auto_level[1]=68");
    const CurveCase curve = {"68 % at 60 degC",
                             {{L"0200003000", L"0400004700", L"0720008000", L"0850009500", L"0950010000"},
                              {L"0200003000", L"0400004700", L"0720008000", L"0850009500", L"0950010000"}},
                             {}};
    StoreCurves(curve, 5, L"0");
    auto tickDrives = [&](bool reads, const char* step) {
        SCOPED_TRACE(step);
        kestrel.sim().clearLog();
        kestrel.timer(kestrel.main(), kTimerFan);
        if (reads) {
            ExpectOnly(LevelsWritten(0, 2), 68);
        } else {
            EXPECT_TRUE(LevelsWritten(0, 2).empty()) << "the tick drove a fan whose mode does not read";
        }
    };
    ASSERT_TRUE(kestrel.start());
    for (size_t length : {32u, 31u, 30u, 29u}) {
        SCOPED_TRACE(length);
        const bool reads = length <= 30;
        const std::wstring mode = L"2" + std::wstring(length - 1, L' ');
        kestrel.setCardValue(0, L"FanCtrlMode", mode);
        kestrel.setCardValue(0, L"UserMode1FanCtrlMode", L"0");
        tickDrives(reads, "before");
        HWND page = OpenFanPage();
        EXPECT_EQ(IsChecked(kestrel.item(page, kUser1)), reads);
        EXPECT_EQ(IsChecked(kestrel.item(page, kAuto1)), !reads);

        SaveOnTheOverclockingPage();
        EXPECT_EQ(Value(L"UserMode1FanCtrlMode"), reads ? mode : L"0") << "the Save's copy";

        kestrel.setCardValue(0, L"UserMode1FanCtrlMode", mode);
        ApplyProfileOne();
        EXPECT_EQ(Value(L"FanCtrlMode"), reads ? mode : L"0") << "the apply's copy";
        tickDrives(reads, "after the apply");
    }
}

// "UserModeActive" names one of the six profiles; anything else is profile 1,
// written back as "1", and the fan tick and a Save use profile 1 too. Each
// card holds one such text, its profile 1 a fixed duty of 55 % and the
// profile the text would name another one.
TEST_F(FanPageTest, AnActiveProfileOutsideTheSixIsProfileOne) {
    const wchar_t* const texts[] = {L"-5", L"0", L"7", L"123456789012345678901234567890", L"2x"};
    std::string scenario;
    for (size_t i = 0; i < std::size(texts); ++i) scenario += "card\n";
    kestrel.scenario(scenario);
    for (size_t i = 0; i < std::size(texts); ++i) {
        const int card = static_cast<int>(i);
        kestrel.setCardValue(card, L"UserModeActive", texts[i]);
        Store(card, L"FanCtrlMode", L"1");
        kestrel.setCardValue(card, L"UserMode1FS", L"55");
        for (const wchar_t* other : {L"UserMode-5FS", L"UserMode7FS", L"UserMode2FS", L"UserMode4294967291FS"}) {
            kestrel.setCardValue(card, other, L"90");
        }
    }
    auto expectProfileOne = [&](const char* step) {
        SCOPED_TRACE(step);
        for (size_t i = 0; i < std::size(texts); ++i) {
            const int card = static_cast<int>(i);
            SCOPED_TRACE(std::string(texts[i], texts[i] + wcslen(texts[i])));
            EXPECT_EQ(Value(L"UserModeActive", card), L"1");
            EXPECT_EQ(Cooler(card, 1).manual, 1u);
            EXPECT_EQ(Cooler(card, 1).setLevel, 55u);
        }
    };
    ASSERT_TRUE(kestrel.start());
    expectProfileOne("start");
    EXPECT_TRUE(IsChecked(kestrel.item(kestrel.main(), kFirstProfileButton)));
    // A Save stores the selected card's values under profile 1's names.
    kestrel.showPage(testsupport::OverclockPage);
    kestrel.command(kestrel.page(testsupport::OverclockPage), kOverclockSave);
    EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel));
    EXPECT_EQ(Value(L"UserMode1FS"), L"55");
    EXPECT_TRUE(kestrel.cardValueExists(0, L"UserMode1PowerLimit"));
    for (const wchar_t* other : {L"UserMode-5PowerLimit", L"UserMode0PowerLimit", L"UserMode4294967291PowerLimit"}) {
        EXPECT_FALSE(kestrel.cardValueExists(0, other)) << std::string(other, other + wcslen(other));
    }
    for (int tick = 0; tick < 3; ++tick) kestrel.timer(kestrel.main(), kTimerFan);
    expectProfileOne("the fan tick");
    ASSERT_EQ(kestrel.quit(), 0u);
    // The cards anew, their fans back under the driver: the next start's duty is its own.
    kestrel.sim().configure(scenario);
    ASSERT_TRUE(kestrel.start());
    expectProfileOne("the next start");
}

}  // namespace
