// The monitor poll's readings: one int per tile quantity, then the two VF
// offsets.
#pragma once

// Until the tile control lands its own definition, the quantities it numbers.
enum GadgetQuantity {
    GpuClk = 0,
    GpuBaseClk,
    GpuBoostClk,
    MemoryClk,
    MemoryBaseClk,
    MemoryBoostClk,
    GpuTemperature,
    CoreVoltage,
    PowerUsage,
    GpuUsage,
    MemUsage,
    FanDuty,
    FanRpm,
    Fan2Duty,
    Fan2Rpm,
    TGPWatts,
    AvgFPS,
    FPS99,
};

constexpr int kMonitorQuantities = 18;
constexpr int kGraphicsVfOffset = 18;
constexpr int kMemoryVfOffset = 19;
constexpr int kMonitorReadingCount = 20;
