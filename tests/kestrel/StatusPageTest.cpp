// The status page as a user meets it: the real Kestrel.exe under Wine on the
// simulated card, its timer and page slider driven by window messages, its
// text lines and charts read back from the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"
#include "SimDriver.h"
#include "WindowCapture.h"
#include "skin/SkinFiles.h"

namespace {

using testsupport::KestrelSession;

constexpr UINT kStatusTimer = 12305;
constexpr UINT kChartTimer = 16900;
constexpr UINT kFirstLabel = 12570;
constexpr UINT kFirstChart = 12579;
constexpr UINT kPageSlider = 12588;
constexpr int kCharts = 9;

class StatusPageTest : public testsupport::KestrelTest {
protected:
    void Open(const std::string& scenario, const std::wstring& exe = testsupport::KestrelExe()) {
        kestrel.scenario(scenario);
        ASSERT_TRUE(kestrel.start(L"", true, exe));
        page = kestrel.page(testsupport::StatusPage);
        ASSERT_NE(page, nullptr);
    }
    std::wstring Line(int chart) const { return testsupport::WindowText(kestrel.item(page, kFirstLabel + chart)); }
    HWND Chart(int chart) const { return kestrel.item(page, kFirstChart + chart); }
    void Tick() const { kestrel.timer(page, kStatusTimer); }
    void ScrollCharts() const {
        for (int i = 0; i < kCharts; ++i) kestrel.timer(Chart(i), kChartTimer);
    }
    HWND page = nullptr;
};

// Distinct readings on a card with two coolers, held still. The first fan
// line reads the second cooler (55 %), the second line the first (35 %).
const char kTwoFanCard[] =
    "card clock_current[0]=1755000 clock_base[0]=1530000 clock_boost[0]=1935000 clock_current[4]=10251000 "
    "clock_base[4]=10001000 clock_boost[4]=10401000 sensor_c[0]=61 cooler_auto_level[0]=35 cooler_auto_level[1]=55 "
    "rail_uv=875000 channel_draw[0]=68000 usage_percent[0]=33 usage_percent[1]=21";

struct LineCase {
    const char* what;
    std::string scenario;
    const wchar_t* unit;  // "TemperatureUnit", or null
    std::vector<std::wstring> lines;
    // Stored in profile 1, which the start applies: offsets the card carries
    // stay on it only when the profile holds them too.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> profile = {};
};

class StatusLineTable : public StatusPageTest, public testing::WithParamInterface<LineCase> {};

TEST_P(StatusLineTable, AfterOneTick) {
    const LineCase& c = GetParam();
    if (c.unit) KestrelSession::setSetting(L"TemperatureUnit", c.unit);
    kestrel.scenario(c.scenario);
    for (const auto& value : c.profile) kestrel.setCardValue(0, value.first, value.second);
    Open(c.scenario);
    Tick();
    for (int i = 0; i < kCharts; ++i) {
        if (i >= static_cast<int>(c.lines.size()) || c.lines[i].empty()) continue;
        EXPECT_EQ(Line(i), c.lines[i]) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLineTable,
    testing::Values(
        LineCase{"long forms", kTwoFanCard, nullptr,
                 {L"GPU Clock : 1755 MHz      Base : 1530 MHz   Boost : 1935 MHz",
                  L"Memory Clock : 10251 MHz      Base : 10001 MHz   Boost : 10401 MHz", L"GPU Tempature : 61 'C",
                  L"Fan Speed : 55 % / 1650 rpm", L"Fan2 Speed : 35 % / 1120 rpm", L"GPU Voltage : 0.875 V      Base : 1.050 V", L"Power Usage : 68 %",
                  L"GPU Usage : 33 %", L"Memory Usage : 21 %"}},
        LineCase{"offsets on the curve's top points", std::string(kTwoFanCard) +
                     " point_offset[126]=100000 point_offset[146]=-50000", nullptr,
                 {L"GPU Clock : 1755 MHz      Base : 1630 MHz   Boost : 2035 MHz",
                  L"Memory Clock : 10251 MHz      Base : 9951 MHz   Boost : 10351 MHz"},
                 {{L"UserMode1CClkDelta2", L"100"}, {L"UserMode1MClkDelta2", L"-50"}}},
        LineCase{"Fahrenheit", std::string(kTwoFanCard) + " sensor_c[0]=65", L"1",
                 {L"", L"", L"GPU Tempature : 149 'F"}},
        LineCase{"one cooler", "card coolers=one cooler_auto_level[0]=35", nullptr,
                 {L"", L"", L"", L"Fan Speed : 35 % / 1120 rpm", L"Fan2 Speed : 0 %"}}),
    [](const testing::TestParamInfo<LineCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Chart indices in creation order.
enum { GpuClk, MemClk, Temp, Fan, Fan2, Volt, Power, GpuUsage, MemUsage };
const wchar_t* const kChartKeys[kCharts] = {L"HistogramGpuClk",    L"HistogramMemClk",  L"HistogramTempature",
                                            L"HistogramFanSpeed",  L"HistogramFan2Speed", L"HistogramGpuVolt",
                                            L"HistogramPwrUsage",  L"HistogramGpuUsage", L"HistogramMemUsage"};

bool SameOrigin(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

TEST_F(StatusPageTest, PageSliderShowsFourChartsAtATime) {
    Open("card");
    kestrel.showPage(testsupport::StatusPage);
    ASSERT_TRUE(IsWindowVisible(page));
    // The first view: four charts at their own places, the rest hidden.
    for (int i = 0; i < kCharts; ++i) {
        bool first = i == GpuClk || i == MemClk || i == Temp || i == Fan;
        EXPECT_EQ(IsWindowVisible(Chart(i)) != FALSE, first) << "chart " << i;
        EXPECT_EQ(IsWindowVisible(kestrel.item(page, kFirstLabel + i)) != FALSE, first) << "label " << i;
        if (first) {
            EXPECT_TRUE(SameOrigin(testsupport::ChildOrigin(Chart(i)),
                                   testsupport::SkinOrigin(L"Status", kChartKeys[i])))
                << "chart " << i;
        }
    }
    struct PositionCase {
        int position;
        std::vector<int> slots;  // the chart in slot 0, 1, 2, 3
    };
    const PositionCase cases[] = {
        {2, {MemClk, Fan, Volt, GpuUsage}},
        {3, {Volt, GpuUsage, Power, MemUsage}},
        {4, {Power, MemUsage, Fan2}},
        {1, {GpuClk, Temp, MemClk, Fan}},
    };
    HWND slider = kestrel.item(page, kPageSlider);
    ASSERT_NE(slider, nullptr);
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        SendMessageW(slider, TBM_SETPOS, TRUE, c.position);
        SendMessageW(page, WM_VSCROLL, MAKEWPARAM(TB_THUMBPOSITION, c.position), reinterpret_cast<LPARAM>(slider));
        for (int i = 0; i < kCharts; ++i) {
            auto at = std::find(c.slots.begin(), c.slots.end(), i);
            bool shown = at != c.slots.end();
            EXPECT_EQ(IsWindowVisible(Chart(i)) != FALSE, shown) << "chart " << i;
            EXPECT_EQ(IsWindowVisible(kestrel.item(page, kFirstLabel + i)) != FALSE, shown) << "label " << i;
            if (!shown) continue;
            int slot = static_cast<int>(at - c.slots.begin()) + 1;
            std::wstring chartSlot = L"Histogram" + std::to_wstring(slot);
            std::wstring labelSlot = L"TextStatic" + std::to_wstring(slot);
            EXPECT_TRUE(SameOrigin(testsupport::ChildOrigin(Chart(i)), testsupport::SkinOrigin(L"Status", chartSlot.c_str())))
                << "chart " << i << " in slot " << slot;
            EXPECT_TRUE(SameOrigin(testsupport::ChildOrigin(kestrel.item(page, kFirstLabel + i)),
                                   testsupport::SkinOrigin(L"Status", labelSlot.c_str())))
                << "label " << i << " in slot " << slot;
        }
    }
}

// A second card with readings of its own; its sensor tops out at 90 'C where
// the first card's does at 127, and its memory runs from 6001 to 10001 MHz
// where the first card's does from 405 to 11501, so its temperature and
// memory charts have ranges of their own.
const char kSecondCard[] =
    "card clock_current[0]=1410000 clock_base[0]=1245000 clock_boost[0]=1620000 clock_current[4]=7001000 "
    "clock_base[4]=6801000 clock_boost[4]=7201000 sensor_c[0]=45 sensor_max[0]=90 cooler_auto_level[0]=40 "
    "cooler_auto_level[1]=70 rail_uv=950000 channel_draw[0]=47000 usage_percent[0]=76 usage_percent[1]=12 "
    "legacy_min[0][1]=6001000 legacy_max[2][1]=10001000";

constexpr COLORREF kLineOnScreen = RGB(0x05, 0xCE, 0xFC);
// The charts of the first view.
const int kDrawn[] = {GpuClk, MemClk, Temp, Fan};

// The rows of a chart where the screen shows its line, from the chart's top.
std::vector<int> LineRows(const testsupport::WindowCapture& shot, HWND main, HWND chart) {
    RECT m = testsupport::WindowRectOf(main), r = testsupport::WindowRectOf(chart);
    std::vector<int> rows;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (shot.pixel(x - m.left, y - m.top) == kLineOnScreen) rows.push_back(y - r.top);
        }
    }
    return rows;
}

TEST_F(StatusPageTest, APickedCardEmptiesTheChartsAndShowsItsReadingsFromTheNextTick) {
    KestrelSession::setSetting(L"Interval", L"600");  // only the posted ticks run
    Open(std::string(kTwoFanCard) + "\n" + kSecondCard);
    kestrel.showPage(testsupport::StatusPage);
    ASSERT_TRUE(IsWindowVisible(page));
    Tick();
    ScrollCharts();
    testsupport::WindowCapture shot = kestrel.capture();
    for (int i : kDrawn) EXPECT_FALSE(LineRows(shot, kestrel.main(), Chart(i)).empty()) << "chart " << i;
    // Readings of the first card wait in the charts' queues.
    Tick();
    std::vector<std::wstring> first;
    for (int i = 0; i < kCharts; ++i) first.push_back(Line(i));
    EXPECT_EQ(first[Temp], L"GPU Tempature : 61 'C");

    testsupport::PickCard(kestrel, 2);
    if (HasFatalFailure()) return;
    // The new card's profile is applied behind the wait box. Under Wine the
    // main window comes back above its pages when the box goes; the page's
    // button brings the page to the front again, as a user would.
    EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the wait box";
    kestrel.showPage(testsupport::StatusPage);
    // The lines keep the last tick's readings; the charts start empty, and
    // the first card's queued readings are not drawn either.
    for (int i = 0; i < kCharts; ++i) EXPECT_EQ(Line(i), first[i]) << "line " << i;
    shot = kestrel.capture();
    for (int i : kDrawn) EXPECT_TRUE(LineRows(shot, kestrel.main(), Chart(i)).empty()) << "chart " << i;
    ScrollCharts();
    shot = kestrel.capture();
    for (int i : kDrawn) EXPECT_TRUE(LineRows(shot, kestrel.main(), Chart(i)).empty()) << "chart " << i;

    Tick();
    const wchar_t* const second[kCharts] = {
        L"GPU Clock : 1410 MHz      Base : 1245 MHz   Boost : 1620 MHz",
        L"Memory Clock : 7001 MHz      Base : 6801 MHz   Boost : 7201 MHz", L"GPU Tempature : 45 'C",
        L"Fan Speed : 70 % / 2100 rpm", L"Fan2 Speed : 40 % / 1280 rpm", L"GPU Voltage : 0.950 V      Base : 1.050 V",
        L"Power Usage : 47 %", L"GPU Usage : 76 %", L"Memory Usage : 12 %"};
    for (int i = 0; i < kCharts; ++i) EXPECT_EQ(Line(i), second[i]) << "line " << i;
    // 45 'C on the second card's range of 1 to 90 'C: half way up; 7001 MHz
    // on its memory range of 6001 to 10001 MHz: a quarter of the way up.
    ScrollCharts();
    shot = kestrel.capture();
    struct Height {
        int chart;
        int above;  // the reading above the chart's floor
        int span;   // the chart's range
    };
    for (const Height& h : {Height{Temp, 45, 90}, Height{MemClk, 1001, 4001}}) {
        SCOPED_TRACE(testing::Message() << "chart " << h.chart);
        RECT client{};
        GetClientRect(Chart(h.chart), &client);
        const int row = client.bottom - client.bottom * h.above / h.span;
        std::vector<int> rows = LineRows(shot, kestrel.main(), Chart(h.chart));
        ASSERT_FALSE(rows.empty()) << "the chart shows no line";
        auto [top, bottom] = std::minmax_element(rows.begin(), rows.end());
        EXPECT_NEAR(*top, row, 2) << "the line's top is not at " << h.above << " of " << h.span;
        EXPECT_NEAR(*bottom, row, 2) << "the line's bottom is not at " << h.above << " of " << h.span;
    }
}

// Moves the simulator's clock, so that drifting readings move between ticks.
void SetSimulatedTime(uint32_t ms) {
    auto machineOf = reinterpret_cast<NvSimMachineFn>(GetProcAddress(GetModuleHandleW(L"nvapi64.dll"), "NvSim_Machine"));
    auto lock = reinterpret_cast<NvSimLockFn>(GetProcAddress(GetModuleHandleW(L"nvapi64.dll"), "NvSim_Lock"));
    auto unlock = reinterpret_cast<NvSimUnlockFn>(GetProcAddress(GetModuleHandleW(L"nvapi64.dll"), "NvSim_Unlock"));
    ASSERT_TRUE(machineOf && lock && unlock);
    lock();
    machineOf()->live.clockMs = ms;
    unlock();
}

TEST_F(StatusPageTest, ScreenshotsWithMovingCharts) {
    struct Size {
        int shrink;
        const wchar_t* copy;
        const wchar_t* file;
    };
    const Size sizes[] = {{0, nullptr, L"kestrel_status_page_1280.png"},
                          {1920, L"kestrel_status1920", L"kestrel_status_page_1920.png"}};
    for (const Size& size : sizes) {
        std::wstring exe = size.copy ? testsupport::ProgramCopy(size.copy, size.shrink, false) : testsupport::KestrelExe();
        Open("machine drift=3 drift_time=1\ncard", exe);
        kestrel.showPage(testsupport::StatusPage);
        ASSERT_TRUE(IsWindowVisible(page));
        std::vector<std::wstring> seen;
        for (int k = 0; k < 60; ++k) {
            SetSimulatedTime(1 + 1500u * k);
            Tick();
            ScrollCharts();
            std::wstring usage = Line(GpuUsage);
            if (seen.empty() || seen.back() != usage) seen.push_back(usage);
        }
        EXPECT_GT(seen.size(), 5u) << "the GPU usage line follows the drifting reading";
        // The line is drawn in its own colour over the chart's background.
        testsupport::WindowCapture shot = kestrel.capture();
        RECT main = testsupport::WindowRectOf(kestrel.main());
        RECT chart = testsupport::WindowRectOf(Chart(Temp));
        OffsetRect(&chart, -main.left, -main.top);
        EXPECT_GT(shot.countPixels(RGB(0x05, 0xCE, 0xFC), &chart), 100) << "the temperature chart shows its line";
        EXPECT_TRUE(shot.savePng(size.file));
        ASSERT_EQ(kestrel.quit(), 0u);
    }
}

// The smallest window with the largest font: every line the first view shows,
// with five-digit clocks, lies within its label as the page's font draws it.
TEST_F(StatusPageTest, AtTheSmallestSizeWithTheLargestFontEveryLineFitsItsLabel) {
    std::wstring exe = testsupport::ProgramCopy(L"kestrel_status1024", 1024, false);
    std::wstring cfg = exe.substr(0, exe.rfind(L'\\') + 1) + L"UI\\Kestrel.cfg";
    ASSERT_TRUE(WritePrivateProfileStringW(L"DIALOG", L"Offset", L"3", cfg.c_str()));
    Open(std::string(kTwoFanCard) + " clock_current[0]=10251000 clock_base[0]=10101000 clock_boost[0]=10401000", exe);
    kestrel.showPage(testsupport::StatusPage);
    ASSERT_TRUE(IsWindowVisible(page));
    Tick();
    EXPECT_EQ(Line(GpuClk), L"GPU Clock : 10251 MHz      Base : 10101 MHz   Boost : 10401 MHz");
    EXPECT_EQ(Line(MemClk), L"Memory Clock : 10251 MHz      Base : 10001 MHz   Boost : 10401 MHz");
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateSkinFont(SkinFontHeight(18, 1024 / 1920.0, 3));
    HGDIOBJ old = SelectObject(dc, font);
    for (int i : {GpuClk, MemClk, Temp, Fan}) {
        HWND label = kestrel.item(page, kFirstLabel + i);
        RECT client{}, text{0, 0, 0, 0};
        GetClientRect(label, &client);
        std::wstring line = Line(i);
        DrawTextW(dc, line.c_str(), -1, &text, DT_SINGLELINE | DT_CALCRECT);
        EXPECT_LE(text.right, client.right) << "line " << i << ": " << testing::PrintToString(line);
        EXPECT_LE(text.bottom, client.bottom) << "line " << i;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    EXPECT_TRUE(kestrel.capture().savePng(L"kestrel_status_page_1024_font3.png"));
}

}  // namespace
