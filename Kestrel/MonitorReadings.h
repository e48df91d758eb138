// The monitor poll's readings: one int per tile quantity, then the two VF
// offsets.
#pragma once

#include "skin/CGadget.h"

constexpr int kMonitorQuantities = 18;
constexpr int kGraphicsVfOffset = 18;
constexpr int kMemoryVfOffset = 19;
constexpr int kMonitorReadingCount = 20;

// The tiles' first quantities and the values they show until the first poll.
struct TileDefault {
    int quantity;
    int placeholder;
};
constexpr TileDefault kTileDefaults[kGadgetTileCount] = {
    {GpuClk, 1177},    {GpuTemperature, 26}, {CoreVoltage, 1212}, {PowerUsage, 115},
    {MemoryClk, 3505}, {FanDuty, 104},       {GpuUsage, 130},     {MemUsage, 27},
};
