/*
 * Fills one card's monitor readings from driver calls, with fallbacks for the clocks and the
 * voltage. Base and boost clocks are reported with the VF offset of their domain's last curve
 * point added, and the two offsets themselves fill the last two slots.
 */
#include "Kestrel/MonitorPoll.h"

#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/VfCurve.h"

namespace {

constexpr int kGraphics = 0;
constexpr int kMemory = 4;
constexpr int kCurrent = 0;
constexpr int kBase = 1;
constexpr int kBoost = 2;

// The current clock, or the current performance state's clock when the
// driver reports none.
int CurrentClock(int gpu, int domain) {
    // A reported 0 means no current clock, so the clock of the current performance state is used
    // instead.
    int mhz = GetAllClockFrequenciesNvAPI(gpu, domain, kCurrent);
    if (mhz == 0) mhz = GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain);
    return mhz;
}

}  // namespace

void ReadMonitorValues(int gpu, int* r) {
    // Zeroing first leaves every slot that is not read below, such as the three FrameView-only
    // ones, at 0.
    for (int i = 0; i < kMonitorReadingCount; ++i) r[i] = 0;
    r[GpuBaseClk] = GetAllClockFrequenciesNvAPI(gpu, kGraphics, kBase);
    r[GpuBoostClk] = GetAllClockFrequenciesNvAPI(gpu, kGraphics, kBoost);
    r[MemoryBaseClk] = GetAllClockFrequenciesNvAPI(gpu, kMemory, kBase);
    r[MemoryBoostClk] = GetAllClockFrequenciesNvAPI(gpu, kMemory, kBoost);
    // The offset of each domain's last curve point.
    r[kGraphicsVfOffset] = clientClkControl(gpu, clientClkInfo(gpu, kGraphics, 0, kVfLastPoint));
    r[kMemoryVfOffset] = clientClkControl(gpu, clientClkInfo(gpu, kMemory, 0, kVfLastPoint));
    // For example, a graphics base clock of 1500 with a last-point offset of +100 reads as 1600.
    r[GpuBaseClk] += r[kGraphicsVfOffset];
    r[GpuBoostClk] += r[kGraphicsVfOffset];
    r[MemoryBaseClk] += r[kMemoryVfOffset];
    r[MemoryBoostClk] += r[kMemoryVfOffset];

    // The tiles' first fan is the card's fan 2, their second fan its fan 1.
    r[FanDuty] = GetFanSpeedNvAPI(gpu, 2, kFanCurrent);
    r[Fan2Duty] = GetFanSpeedNvAPI(gpu, 1, kFanCurrent);
    r[PowerUsage] = ClientPowerTopologyGetStatusNvAPI(gpu, 0);
    r[GpuClk] = CurrentClock(gpu, kGraphics);
    r[MemoryClk] = CurrentClock(gpu, kMemory);
    r[GpuUsage] = static_cast<int>(GetUtilizationNvAPI(gpu, kGraphics));
    r[MemUsage] = static_cast<int>(GetUtilizationNvAPI(gpu, kMemory));
    // A negative result means the source had no voltage. The three sources are tried in turn, and
    // a negative result from the last one stays.
    r[CoreVoltage] = getVoltages2(gpu);
    if (r[CoreVoltage] < 0) r[CoreVoltage] = GetVoltageDomainsStatusNvAPI(gpu);
    if (r[CoreVoltage] < 0) r[CoreVoltage] = GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), 0);
    r[GpuTemperature] = ReadTemperatureNvAPI(gpu, 0, 0);
    // Fan 1's tach goes to the second tile fan and fan 2's to the first, matching the duty mapping
    // above.
    r[Fan2Rpm] = static_cast<int>(GetTachReadingNvAPI(gpu, 1));
    r[FanRpm] = static_cast<int>(GetTachReadingNvAPI(gpu, 2));
}
