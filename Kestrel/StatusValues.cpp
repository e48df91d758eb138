/*
 * Turns the driver's readings into what the status page shows, without touching a window: each
 * chart's vertical range, the sample each tick queues on each chart, the nine text lines and the
 * page slider's slots. Every array is indexed by StatusChart, while StatusChartAt and StatusSlotOf
 * work in display order, which differs from it. StatusTextsChanged compares a tick's readings with
 * those the lines were last written for, to tell whether FormatStatusLines must run again.
 */
#include "Kestrel/StatusValues.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>

#include "skin/CGadget.h"

namespace {

constexpr ChartRange kOpenClockRange{1, 9999};
// No graphics clock range starts above this: GraphicsClockRange takes the smaller of it and the
// computed low end.
constexpr int kLowestClockFloor = 139;
constexpr int kHottestChartDegrees = 127;
constexpr int kVoltageChartTopMv = 1350;
constexpr int kPowerChartTopPercent = 500;

// Clamps in long long before the cast, so a negative reading becomes `lowest` instead of wrapping,
// e.g. -5 held within 1..100 gives 1.
unsigned HeldWithin(long long v, long long lowest, long long highest) {
    return static_cast<unsigned>(std::min(std::max(v, lowest), highest));
}

// Upper is the largest of the state maximum, the legacy top maximum and boost plus offset maximum,
// capped at twice the base; lower is the smallest of the matching minima, then at most 139.
// Example: 2100, 1900 and 1800+200 with base 1500 give 2100 (cap 3000); 300, 210 and 1500-200 give
// 210, then 139: range 139..2100.
ChartRange GraphicsClockRange(const StatusRangeReadings& r) {
    int upper = r.stateRangeMax;
    if (upper < r.legacyTopMax) upper = r.legacyTopMax;
    if (upper < r.boostClock + r.stateOffsetMax) upper = r.boostClock + r.stateOffsetMax;
    upper = std::min(upper, 2 * r.baseClock);
    int lower = r.stateRangeMin;
    if (lower > r.legacyLowMin) lower = r.legacyLowMin;
    if (lower > r.baseClock + r.stateOffsetMin) lower = r.baseClock + r.stateOffsetMin;
    lower = std::min(lower, kLowestClockFloor);
    // Zero or failed readings can invert the range, e.g. a base of 0 caps upper at 0, so such a
    // range falls back to 1..9999.
    if (lower >= upper) return kOpenClockRange;
    return {lower, upper};
}

std::wstring Line(const wchar_t* format, ...) {
    wchar_t text[260];
    va_list args;
    va_start(args, format);
    vswprintf(text, 260, format, args);
    va_end(args);
    return text;
}

std::wstring ClockLine(const std::wstring& current, int clock, const std::wstring& baseText, int base,
                       const std::wstring& boostText, int boost) {
    // Base and boost are appended only when both are above zero; otherwise only the current clock
    // shows.
    if (base > 0 && boost > 0) {
        return Line(L"%ls : %d MHz      %ls : %d MHz   %ls : %d MHz", current.c_str(), clock, baseText.c_str(), base,
                    boostText.c_str(), boost);
    }
    return Line(L"%ls : %d MHz", current.c_str(), clock);
}

std::wstring FanLine(const std::wstring& label, int duty, unsigned long speed) {
    if (speed > 0) return Line(L"%ls : %d %% / %lu rpm", label.c_str(), duty, speed);
    return Line(L"%ls : %d %%", label.c_str(), duty);
}

}  // namespace

// FormatStatusLines reads these by position (t[0]..t[13]): three per clock line, two for voltage,
// one for each other line, so the order must stay.
const StatusTextKey kStatusTextKeys[kStatusTextCount] = {
    {L"CurrentCClk", L"GPU Clock"},       {L"BaseCClk", L"Base"},          {L"BoostCClk", L"Boost"},
    {L"CurrentMCLK", L"Memory Clock"},    {L"BaseMCLK", L"Base"},          {L"BoostMCLK", L"Boost"},
    {L"CurrentCTemp", L"GPU Tempature"},  {L"CurrentFanSpd", L"Fan Speed"}, {L"CurrentFan2Spd", L"Fan2 Speed"},
    {L"CurrentCVolt", L"GPU Voltage"},    {L"BaseCVolt", L"Base"},          {L"CurrentPower", L"Power Usage"},
    {L"CurrentCoreUsage", L"GPU Usage"},  {L"CurrentMemoryUsage", L"Memory Usage"},
};

// 8 states give top 7 and low 4; 2 states give top 1 and low 0; 0 or fewer give 0 and 0.
StatusStateIndices StatusStates(int stateCount) {
    int top = stateCount > 0 ? stateCount - 1 : 0;
    return {top, top >= 3 ? top - 3 : 0};
}

StatusRanges ComputeStatusRanges(const StatusRangeReadings& r) {
    StatusRanges ranges{};
    ranges[ChartGpuClock] = GraphicsClockRange(r);
    ranges[ChartMemoryClock] =
        r.memoryLowMin <= 0 || r.memoryTopMax <= 0 ? kOpenClockRange : ChartRange{r.memoryLowMin, r.memoryTopMax};
    // A sensor maximum under 25 degrees, failures included, is replaced by 127.
    ranges[ChartTemperature] = {1, r.temperatureMax < 25 ? kHottestChartDegrees : r.temperatureMax};
    ranges[ChartFanDuty] = {1, 100};
    ranges[ChartFan2Duty] = {1, 100};
    ranges[ChartVoltage] = {450, kVoltageChartTopMv};
    ranges[ChartPower] = {1, r.powerMax <= 0 ? 100 : r.powerMax};
    ranges[ChartGpuUsage] = {1, 100};
    ranges[ChartMemoryUsage] = {1, 100};
    return ranges;
}

// An unqueued chart gets no sample this tick. Clock and voltage readings of 0 or less are skipped;
// the other charts are clamped into range, e.g. temperature 0 becomes 1 and 150 becomes 127, with
// the second fan and power only when present.
StatusSamples StatusTickSamples(const StatusReadings& r, bool twoFans, bool powerLimitKnown) {
    StatusSamples s{};
    auto queue = [&](StatusChart chart, unsigned value) { s[chart] = {true, value}; };
    if (r.gpuClock > 0) queue(ChartGpuClock, static_cast<unsigned>(r.gpuClock));
    if (r.memoryClock > 0) queue(ChartMemoryClock, static_cast<unsigned>(r.memoryClock));
    queue(ChartTemperature, HeldWithin(r.temperature, 1, kHottestChartDegrees));
    queue(ChartFanDuty, HeldWithin(r.fanDuty, 1, 100));
    if (twoFans) queue(ChartFan2Duty, HeldWithin(r.fan2Duty, 1, 100));
    if (r.voltage > kVoltageChartTopMv) {
        queue(ChartVoltage, kVoltageChartTopMv);
    } else if (r.voltage > 0) {
        queue(ChartVoltage, static_cast<unsigned>(r.voltage));
    }
    if (powerLimitKnown) queue(ChartPower, HeldWithin(r.power, 1, kPowerChartTopPercent));
    queue(ChartGpuUsage, HeldWithin(r.gpuUsage, 1, 100));
    queue(ChartMemoryUsage, HeldWithin(r.memoryUsage, 1, 100));
    return s;
}

bool StatusTextsChanged(const StatusReadings& now, const StatusReadings& shown) {
    return now.gpuClock != shown.gpuClock || now.memoryClock != shown.memoryClock ||
           now.temperature != shown.temperature || now.fanDuty != shown.fanDuty || now.voltage != shown.voltage ||
           now.power != shown.power || now.gpuUsage != 0 || now.memoryUsage != 0;
}

StatusLines FormatStatusLines(const StatusReadings& r, const StatusTextSet& t, int temperatureUnit) {
    StatusLines lines;
    lines[ChartGpuClock] = ClockLine(t[0], r.gpuClock, t[1], r.baseClock, t[2], r.boostClock);
    lines[ChartMemoryClock] = ClockLine(t[3], r.memoryClock, t[4], r.memoryBase, t[5], r.memoryBoost);
    lines[ChartTemperature] =
        Line(L"%ls : %d %ls", t[6].c_str(),
             static_cast<int>(GadgetShownNumber(GpuTemperature, r.temperature, temperatureUnit)),
             GadgetUnit(GpuTemperature, temperatureUnit));
    lines[ChartFanDuty] = FanLine(t[7], r.fanDuty, r.fanSpeed);
    lines[ChartFan2Duty] = FanLine(t[8], r.fan2Duty, r.fan2Speed);
    // Millivolts print as volts with three decimals, e.g. 1125 as 1.125 V and 1005 as 1.005 V; the
    // base voltage appears only when known.
    if (r.stateVoltage > 0) {
        lines[ChartVoltage] = Line(L"%ls : %d.%03d V      %ls : %d.%03d V", t[9].c_str(), r.voltage / 1000,
                                   r.voltage % 1000, t[10].c_str(), r.stateVoltage / 1000, r.stateVoltage % 1000);
    } else {
        lines[ChartVoltage] = Line(L"%ls : %d.%03d V", t[9].c_str(), r.voltage / 1000, r.voltage % 1000);
    }
    lines[ChartPower] = Line(L"%ls : %d %%", t[11].c_str(), r.power);
    lines[ChartGpuUsage] = Line(L"%ls : %ld %%", t[12].c_str(), r.gpuUsage);
    lines[ChartMemoryUsage] = Line(L"%ls : %ld %%", t[13].c_str(), r.memoryUsage);
    return lines;
}

StatusChart StatusChartAt(int displayPosition) {
    static const StatusChart order[kStatusDisplayCount] = {ChartGpuClock,   ChartTemperature, ChartMemoryClock,
                                                           ChartFanDuty,    ChartVoltage,     ChartGpuUsage,
                                                           ChartPower,      ChartMemoryUsage, ChartFan2Duty};
    // Positions outside 0..8 are clamped, so -1 gives the graphics clock and 20 the second fan.
    return order[std::min(std::max(displayPosition, 0), kStatusDisplayCount - 1)];
}

int StatusSlotOf(int displayPosition, int sliderPosition) {
    // Each slider step moves two charts on: at p=1 positions 0..3 take slots 0..3, at p=2
    // positions 2..5, at p=4 positions 6..8 fill slots 0..2 and slot 3 stays empty. E.g. k=5, p=2
    // gives slot 3; k=1, p=2 gives -1.
    int slot = displayPosition - 2 * sliderPosition + 2;
    return slot >= 0 && slot < kStatusSlotCount ? slot : -1;
}
