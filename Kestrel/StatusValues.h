// The status page's rules apart from its windows: the charts' ranges, what a
// tick queues on each chart, the nine text lines and the page slider's slots.
#pragma once

#include <array>
#include <string>

// The charts in creation order (ids 12579.., labels 12570..).
enum StatusChart {
    ChartGpuClock,
    ChartMemoryClock,
    ChartTemperature,
    ChartFanDuty,
    ChartFan2Duty,
    ChartVoltage,
    ChartPower,
    ChartGpuUsage,
    ChartMemoryUsage,
    kStatusChartCount
};

struct ChartRange {
    int minimum;
    int maximum;
};
using StatusRanges = std::array<ChartRange, kStatusChartCount>;

// The driver's answers that the ranges rest on (failures as the layer gives them).
struct StatusRangeReadings {
    int baseClock;            // graphics base, MHz
    int boostClock;           // graphics boost
    int stateRangeMax;        // performance state 0, graphics: frequency or range maximum
    int stateRangeMin;        // ... range minimum
    int stateOffsetMax;       // ... offset maximum
    int stateOffsetMin;       // ... offset minimum
    int legacyTopMax;         // legacy table, graphics, top state's maximum
    int legacyLowMin;         // legacy table, graphics, low state's minimum
    int memoryLowMin;         // legacy table, memory, low state's minimum
    int memoryTopMax;         // legacy table, memory, top state's maximum
    int temperatureMax;       // sensor 0's default maximum
    int powerMax;             // the maximum power limit, percent
};

// The legacy table's state indices from the driver's state count: the top
// state and the one three below it (both 0 when there are too few).
struct StatusStateIndices {
    int top;
    int low;
};
StatusStateIndices StatusStates(int stateCount);

StatusRanges ComputeStatusRanges(const StatusRangeReadings& r);

// One tick's readings (raw, as the driver layer gives them).
struct StatusReadings {
    int gpuClock;
    int memoryClock;
    int temperature;
    int fanDuty;
    unsigned long fanSpeed;
    int fan2Duty;
    unsigned long fan2Speed;
    int voltage;  // mV
    int power;    // percent
    long gpuUsage;
    long memoryUsage;
    int baseClock;  // graphics base and boost, memory base and boost, offsets added
    int boostClock;
    int memoryBase;
    int memoryBoost;
    int stateVoltage;  // performance state 0's voltage, mV
};

// What a tick queues on a chart: the sample, or nothing.
struct ChartSample {
    bool queued;
    unsigned value;
};
using StatusSamples = std::array<ChartSample, kStatusChartCount>;
StatusSamples StatusTickSamples(const StatusReadings& r, bool twoFans, bool powerLimitKnown);

// Whether the text lines must be rewritten after a tick, against what they showed last.
bool StatusTextsChanged(const StatusReadings& now, const StatusReadings& shown);

// The fourteen texts of the text file's "Status" section, in the order of kStatusTextKeys.
constexpr int kStatusTextCount = 14;
struct StatusTextKey {
    const wchar_t* key;
    const wchar_t* builtIn;
};
extern const StatusTextKey kStatusTextKeys[kStatusTextCount];
using StatusTextSet = std::array<std::wstring, kStatusTextCount>;

using StatusLines = std::array<std::wstring, kStatusChartCount>;
StatusLines FormatStatusLines(const StatusReadings& r, const StatusTextSet& texts, int temperatureUnit);

// The page slider (positions 1..4) over the display order: the chart at
// display position k, and the slot (0..3) it takes at slider position p, or
// -1 when it is hidden there.
constexpr int kStatusDisplayCount = 9;
constexpr int kStatusSlotCount = 4;
StatusChart StatusChartAt(int displayPosition);
int StatusSlotOf(int displayPosition, int sliderPosition);
