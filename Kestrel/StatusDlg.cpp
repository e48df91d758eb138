/*
 * Runs the status page: one chart with a label per reading, with chart ranges derived from the
 * selected card's limits in CreateCharts and UpdateStatusRanges. If the Host reports cards, a
 * TIMER_STATUS timer fires every PollInterval seconds. On each tick, OnStatusTick reads the card
 * into m_last, queues samples into the charts, and rewrites the label texts when they differ from
 * the last shown readings in m_shown. The vertical page slider moves the charts into the skin's
 * numbered slots, or hides them. SelectedGpu is read on every call, so the card being viewed can
 * change between ticks.
 */
#include "Kestrel/StatusDlg.h"

#include <algorithm>
#include <string>

#include "Kestrel/CKsDlg.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/resource.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/VfCurve.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

namespace {

constexpr UINT kFirstLabelId = 12570;
constexpr UINT kFirstChartId = 12579;
constexpr UINT kPageSliderId = 12588;

// Passed to every chart at creation as its grid, background and line colours.
constexpr COLORREF kGridColor = 0x001901;
constexpr COLORREF kBackgroundColor = 0x010101;
constexpr COLORREF kLineColor = 0xFCCE05;
constexpr int kLineWidth = 2;
constexpr COLORREF kLabelColor = 0xFFFFFF;

struct ChartKeys {
    const wchar_t* chart;
    const wchar_t* label;
    const wchar_t* initialText;
};
// In creation order, as StatusChart.
const ChartKeys kChartKeys[kStatusChartCount] = {
    {L"HistogramGpuClk", L"TextStaticGpuClk", L"GPU CLOCK:"},
    {L"HistogramMemClk", L"TextStaticMemClk", L"MEMORY CLOCK:"},
    {L"HistogramTempature", L"TextStaticGpuTemp", L"GPU TEMPERATURE:"},
    {L"HistogramFanSpeed", L"TextStaticFanSpeed", L"FAN SPEED:"},
    {L"HistogramFan2Speed", L"TextStaticFan2Speed", L"FAN2 SPEED:"},
    {L"HistogramGpuVolt", L"TextStaticGpuVolt", L"GPU VOLTAGE:"},
    {L"HistogramPwrUsage", L"TextStaticPwrUsage", L"POWER USAGE:"},
    {L"HistogramGpuUsage", L"TextStaticGpuUsage", L"GPU USAGE:"},
    {L"HistogramMemUsage", L"TextStaticMemUsage", L"MEM USAGE:"},
};

// The charts that the first view hides.
const StatusChart kHiddenAtFirst[] = {ChartVoltage, ChartPower, ChartGpuUsage, ChartMemoryUsage, ChartFan2Duty};

// The primary fan chart and the second fan chart depend on this count, both in ReadCard and in the
// samples.
bool TwoOrMoreCoolers(int gpu) { return GetFanSpeedModeNvAPI(gpu, 0, kFanCoolerCount) > 1; }
bool PowerLimitKnown(int gpu) { return ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, 0, 3) > 0; }

// Reads the limits that ComputeStatusRanges turns into each chart's minimum and maximum. Negative
// base and boost clocks are taken as 0.
StatusRangeReadings ReadRangeReadings(int gpu) {
    StatusStateIndices states = StatusStates(GetPstatesLevelNvAPI(gpu));
    StatusRangeReadings r{};
    r.baseClock = std::max(GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBase), 0);
    r.boostClock = std::max(GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBoost), 0);
    r.stateRangeMax = GetPstates20NvAPI(gpu, kClockGraphics, 0, 9);
    r.stateRangeMin = GetPstates20NvAPI(gpu, kClockGraphics, 0, 8);
    r.stateOffsetMax = GetPstates20NvAPI(gpu, kClockGraphics, 0, 3);
    r.stateOffsetMin = GetPstates20NvAPI(gpu, kClockGraphics, 0, 2);
    r.legacyTopMax = GetClockNvAPI(gpu, kClockGraphics, states.top, 3);
    r.legacyLowMin = GetClockNvAPI(gpu, kClockGraphics, states.low, 2);
    r.memoryLowMin = GetClockNvAPI(gpu, kClockMemory, states.low, 2);
    r.memoryTopMax = GetClockNvAPI(gpu, kClockMemory, states.top, 3);
    r.temperatureMax = ReadTemperatureNvAPI(gpu, kTemperatureSensorGpu, 3);
    r.powerMax = ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, 0, 3);
    return r;
}

// The domain's current clock, or the clock of the current performance state.
int CurrentClock(int gpu, int domain) {
    // A current clock of 0 falls back to the clock of the current performance state.
    int clock = GetAllClockFrequenciesNvAPI(gpu, domain, kClockCurrent);
    return clock != 0 ? clock : GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain);
}

int CurrentVoltage(int gpu) {
    // Tries three sources in turn and moves to the next while the result is negative. If all three
    // fail, the result stays negative.
    int mv = getVoltages2(gpu);
    if (mv < 0) mv = GetVoltageDomainsStatusNvAPI(gpu);
    if (mv < 0) mv = GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), kVoltageCore);
    return mv;
}

// Which readings exist on the card, so that their charts scroll.
bool ReadingExists(int gpu, StatusChart chart) {
    // Only charts whose reading exists get an update interval in StartChartTimers. The fan-duty
    // chart always does; the second fan only with two or more coolers.
    switch (chart) {
    case ChartGpuClock:
    case ChartMemoryClock: {
        int domain = chart == ChartGpuClock ? kClockGraphics : kClockMemory;
        return GetAllClockFrequenciesNvAPI(gpu, domain, kClockCurrent) > 0 ||
               GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain) > 0;
    }
    case ChartTemperature:
        return ReadTemperatureNvAPI(gpu, kTemperatureSensorGpu, 0) > 0;
    case ChartFanDuty:
        return true;
    case ChartFan2Duty:
        return TwoOrMoreCoolers(gpu);
    case ChartVoltage:
        return getVoltages2(gpu) >= 0 || GetVoltageDomainsStatusNvAPI(gpu) >= 0 ||
               GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), kVoltageCore) > 0;
    case ChartPower:
        return PowerLimitKnown(gpu);
    case ChartGpuUsage:
        return GetUtilizationNvAPI(gpu, 0) >= 0;
    case ChartMemoryUsage:
        return GetUtilizationNvAPI(gpu, 4) >= 0;
    default:
        return false;
    }
}

}  // namespace

StatusDlg::StatusDlg(CWnd* parent) : CPageDlg(IDD_STATUS_PAGE, parent) {}

StatusDlg::~StatusDlg() = default;

BOOL StatusDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    // Charts come before StartChartTimers and labels come before the hiding loop, since both act
    // on the created windows. ReadSlots runs last, for OnVScroll.
    CreateCharts();
    StartChartTimers();
    CreateLabels();
    for (StatusChart chart : kHiddenAtFirst) ShowChart(chart, false);
    CreatePageSlider();
    ReadSlots();
    // The page timer runs only when the Host reports a card. Its period is PollInterval seconds;
    // for example, 2 gives 2000 ms.
    if (Host && Host->CardCount() > 0) SetTimer(TIMER_STATUS, static_cast<UINT>(PollInterval) * 1000u);
    return TRUE;
}

void StatusDlg::CreateCharts() {
    StatusRanges ranges = ComputeStatusRanges(ReadRangeReadings(SelectedGpu));
    // Index i of m_charts, m_labels and kChartKeys is StatusChart i, which lets ShowChart index
    // these arrays by chart.
    for (int i = 0; i < kStatusChartCount; ++i) {
        // A chart whose range is empty stays uncoloured; the page goes on.
        m_charts[i].CreateFromSkin(this, kFirstChartId + i, SkinFilePath, UiScale, L"Status", kChartKeys[i].chart,
                                   ranges[i].minimum, ranges[i].maximum, kGridColor, kBackgroundColor, kLineWidth,
                                   kLineColor);
    }
}

void StatusDlg::StartChartTimers() {
    for (int i = 0; i < kStatusChartCount; ++i) {
        if (ReadingExists(SelectedGpu, static_cast<StatusChart>(i))) {
            m_charts[i].SetUpdateInterval(static_cast<UINT>(PollInterval) * 1000u);
        }
    }
}

void StatusDlg::CreateLabels() {
    for (int i = 0; i < kStatusTextCount; ++i) {
        m_texts[i] = ReadSkinText(L"Status", kStatusTextKeys[i].key, kStatusTextKeys[i].builtIn, TextFilePath);
    }
    // If the font cannot be made, m_font stays without a handle and the labels are created with it
    // as it is.
    HFONT font = CreateSkinFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset));
    if (font) m_font.Attach(font);
    for (int i = 0; i < kStatusChartCount; ++i) {
        m_labels[i].CreateFromSkin(kChartKeys[i].initialText, SS_LEFT, this, kFirstLabelId + i, SkinFilePath,
                                   L"Status", kChartKeys[i].label, m_font, UiScale, kLabelColor);
    }
}

void StatusDlg::CreatePageSlider() {
    // A vertical slider with range 1..4, starting at 1. Its position picks the slot layout in
    // OnVScroll.
    m_pageSlider.CreateFromSkin(TBS_VERT, this, kPageSliderId, SkinFilePath, L"Status", L"SliderPage", UiScale,
                                0xEBEBEB, 0xFFFFFF, 0xFFFFFF, 0xFAC000, 1, 4, 1);
}

void StatusDlg::ReadSlots() {
    for (int n = 1; n <= kStatusSlotCount; ++n) {
        std::wstring chart = L"Histogram" + std::to_wstring(n), label = L"TextStatic" + std::to_wstring(n);
        // Slots n = 1..kStatusSlotCount come from "Histogram<n>" and "TextStatic<n>"; only the
        // top-left points are kept.
        RECT c = ReadSkinRect(L"Status", chart.c_str(), SkinFilePath, UiScale, MissingSkinRect::OnePixel);
        RECT l = ReadSkinRect(L"Status", label.c_str(), SkinFilePath, UiScale, MissingSkinRect::OnePixel);
        m_chartSlots[n - 1] = POINT{c.left, c.top};
        m_labelSlots[n - 1] = POINT{l.left, l.top};
    }
}

void StatusDlg::ShowChart(StatusChart chart, bool show) {
    int command = show ? SW_SHOW : SW_HIDE;
    // Either window may not have been created, so each one is checked before it is shown or
    // hidden.
    if (m_charts[chart].m_hWnd) m_charts[chart].ShowWindow(command);
    if (m_labels[chart].m_hWnd) m_labels[chart].ShowWindow(command);
}

void StatusDlg::UpdateStatusRanges() {
    // Recomputes the ranges for the currently selected card, then resets every chart.
    StatusRanges ranges = ComputeStatusRanges(ReadRangeReadings(SelectedGpu));
    for (int i = 0; i < kStatusChartCount; ++i) m_charts[i].SetRange(ranges[i].minimum, ranges[i].maximum);
    for (CHistogramCtrl& chart : m_charts) chart.Reset();
}

StatusReadings StatusDlg::ReadCard() const {
    const int gpu = SelectedGpu;
    StatusReadings r{};
    r.gpuClock = CurrentClock(gpu, kClockGraphics);
    r.memoryClock = CurrentClock(gpu, kClockMemory);
    r.temperature = ReadTemperatureNvAPI(gpu, kTemperatureSensorGpu, 0);
    if (TwoOrMoreCoolers(gpu)) {
        // With two or more coolers, the primary fan reading comes from fan index 2 and the second
        // fan from index 1. Otherwise, only index 0 is read and the second fan fields keep their
        // zero.
        r.fanDuty = GetFanSpeedNvAPI(gpu, 2, kFanCurrent);
        r.fan2Duty = GetFanSpeedNvAPI(gpu, 1, kFanCurrent);
        r.fanSpeed = GetTachReadingNvAPI(gpu, 2);
        r.fan2Speed = GetTachReadingNvAPI(gpu, 1);
    } else {
        r.fanDuty = GetFanSpeedNvAPI(gpu, 0, kFanCurrent);
        r.fanSpeed = GetTachReadingNvAPI(gpu, 0);
    }
    r.voltage = CurrentVoltage(gpu);
    r.power = ClientPowerTopologyGetStatusNvAPI(gpu, kPowerChannelTotal);
    // The offset at the last curve point is tried first. If it is 0, the state offset is used
    // instead. The memory offset has no such fallback.
    int graphicsOffset = clientClkControl(gpu, clientClkInfo(gpu, kClockGraphics, 0, kVfLastPoint));
    if (graphicsOffset == 0) graphicsOffset = GetPstates20NvAPI(gpu, kClockGraphics, 0, 0);
    int memoryOffset = clientClkControl(gpu, clientClkInfo(gpu, kClockMemory, 0, kVfLastPoint));
    // Base and boost clocks are shown with the offset applied. For example, a base of 1500 with an
    // offset of 100 gives 1600.
    r.baseClock = GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBase) + graphicsOffset;
    r.boostClock = GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBoost) + graphicsOffset;
    r.memoryBase = GetAllClockFrequenciesNvAPI(gpu, kClockMemory, kClockBase) + memoryOffset;
    r.memoryBoost = GetAllClockFrequenciesNvAPI(gpu, kClockMemory, kClockBoost) + memoryOffset;
    r.stateVoltage = GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 1);
    r.gpuUsage = GetUtilizationNvAPI(gpu, 0);
    r.memoryUsage = GetUtilizationNvAPI(gpu, 4);
    return r;
}

void StatusDlg::OnStatusTick() {
    const int gpu = SelectedGpu;
    // m_last holds the newest reading on every tick. Samples are queued only where
    // StatusTickSamples marks them.
    m_last = ReadCard();
    StatusSamples samples = StatusTickSamples(m_last, TwoOrMoreCoolers(gpu), PowerLimitKnown(gpu));
    for (int i = 0; i < kStatusChartCount; ++i) {
        if (samples[i].queued) m_charts[i].AddSample(samples[i].value);
    }
    if (StatusTextsChanged(m_last, m_shown)) {
        UpdateStatusTexts();
        // m_shown is updated only after the texts are written, so the next comparison is against
        // what the labels show.
        m_shown = m_last;
    }
}

void StatusDlg::UpdateStatusTexts() {
    StatusLines lines = FormatStatusLines(m_last, m_texts, TemperatureUnit);
    for (int i = 0; i < kStatusChartCount; ++i) {
        if (m_labels[i].m_hWnd) m_labels[i].SetWindowText(lines[i].c_str());
    }
}

void StatusDlg::OnVScroll(HWND from) {
    // Scroll messages from other sources are ignored here. WindowProc still passes them to the
    // base class.
    if (!m_pageSlider.m_hWnd || from != m_pageSlider.m_hWnd) return;
    int position = m_pageSlider.GetPos();
    for (int k = 0; k < kStatusDisplayCount; ++k) {
        StatusChart chart = StatusChartAt(k);
        // A negative slot means chart k is not on this page position, so it is hidden. Otherwise,
        // SWP_SHOWWINDOW shows it and moves it without resizing.
        int slot = StatusSlotOf(k, position);
        if (slot < 0) {
            ShowChart(chart, false);
            continue;
        }
        const UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW;
        m_charts[chart].SetWindowPos(HWND(nullptr), m_chartSlots[slot].x, m_chartSlots[slot].y, 0, 0, flags);
        m_labels[chart].SetWindowPos(HWND(nullptr), m_labelSlots[slot].x, m_labelSlots[slot].y, 0, 0, flags);
        // Called after each move, so the label's background matches its new place.
        m_labels[chart].ResetBackground();
    }
}

void StatusDlg::OnDestroy() {
    CPageDlg::OnDestroy();
    // The base class is destroyed first, and then the page's TIMER_STATUS timer is stopped.
    KillTimer(TIMER_STATUS);
}

LRESULT StatusDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        // Timers other than TIMER_STATUS go to the base class.
        if (wParam != TIMER_STATUS) break;
        OnStatusTick();
        return 0;
    case WM_VSCROLL:
        OnVScroll(reinterpret_cast<HWND>(lParam));
        break;  // then the default processing
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        break;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}
