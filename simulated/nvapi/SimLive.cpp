#include "simulated/nvapi/SimLive.h"

#include <windows.h>

#include <cmath>

namespace nvsim {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Gentle amplitudes at drift 1.
constexpr double kDrawWaveMilli = 6000;
constexpr double kUsageWave = 10;
constexpr double kTemperatureWave = 2;
constexpr double kClockWaveKHz = 15000;
constexpr double kFanWave = 3;
// The card's thermal behaviour: degC per milli-percent of draw above or below
// its resting draw, and per percent of fan level above or below the driver's.
constexpr double kHeatPerMilli = 1.0 / 4000;
constexpr double kCoolingPerLevel = 1.0 / 6;
// Held at its temperature target, the card gives up 2 % of its graphics clock
// per degree it would run above it, down to half.
constexpr double kThrottlePerDegree = 0.02;
constexpr double kDeepestThrottle = 0.5;
// Each percent of over-voltage lifts the core voltage by 0.5 mV.
constexpr uint32_t kOverVoltageMicrovoltsPerPercent = 500;

double Seconds(const SimMachine& m) {
    uint64_t ms = m.live.clockMs != 0 ? m.live.clockMs : GetTickCount64();
    return static_cast<double>(ms) / 1000.0;
}

// A slow wave in -1..1, different per card and per quantity.
double Wave(const SimMachine& m, int card, double periodSeconds, double phase) {
    if (m.live.drift == 0) return 0;
    double t = Seconds(m);
    double v = 0.7 * std::sin(2 * kPi * t / periodSeconds + phase + card * 1.7) +
               0.3 * std::sin(2 * kPi * t / (periodSeconds * 0.37) + phase * 2.3 + card);
    return v * m.live.drift;
}

double UsageWave(const SimMachine& m, int card) { return Wave(m, card, 23, 0.0); }
double TemperatureWave(const SimMachine& m, int card) { return Wave(m, card, 61, 1.1); }

uint32_t Clamp(double v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return static_cast<uint32_t>(std::lround(v));
}

const SimCard& Card(const SimMachine& m, int card) { return m.cards[card]; }

// What channel `channelIndex` would draw without a limit, at this moment.
double DemandMilli(const SimMachine& m, int card, uint32_t channelIndex) {
    const SimPowerModel& p = Card(m, card).power;
    if (channelIndex >= static_cast<uint32_t>(kPowerChannels)) return 0;
    double base = p.channels[channelIndex].drawMilli;
    if (base == 0) return 0;
    return base + kDrawWaveMilli * UsageWave(m, card);
}

// The first policy's limit caps every channel: the card's whole power.
double CappedMilli(const SimMachine& m, int card, double demand) {
    const SimPowerModel& p = Card(m, card).power;
    if (p.policyCount == 0) return demand;
    double limit = p.policies[0].limitMilli;
    return demand > limit ? limit : demand;
}

// How far the card is held below what it asks for (1 when it is not).
double PowerThrottle(const SimMachine& m, int card) {
    double demand = DemandMilli(m, card, 0);
    if (demand <= 0) return 1;
    return CappedMilli(m, card, demand) / demand;
}

double DriverLevel(const SimFanModel& f, uint32_t coolerIndex, double celsius);

// The temperature drop that fans under manual control give against the level
// the driver would keep.
double ManualCooling(const SimCard& c) {
    const SimFanModel& f = c.fans;
    if (f.legacy) {
        if (f.legacyPolicy == f.legacyDefaultPolicy) return 0;
        return (static_cast<double>(f.legacyLevel) - f.legacyAutoLevel) * kCoolingPerLevel;
    }
    uint32_t n = f.coolerCount < static_cast<uint32_t>(kSimCoolers) ? f.coolerCount : kSimCoolers;
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const SimCooler& k = f.coolers[i];
        if (k.manual) sum += (static_cast<double>(k.setLevel) - DriverLevel(f, i, c.power.sensors[0].currentC)) * kCoolingPerLevel;
    }
    return n == 0 ? 0 : sum / n;
}

// The fan curve of `pt` at `celsius`, in percent.
double CurveLevel(const SimFanPoint* pt, double celsius) {
    auto duty = [](const SimFanPoint& q) { return q.duty * 100.0 / 65536.0; };
    auto temp = [](const SimFanPoint& q) { return q.temperature / 256.0; };
    if (celsius <= temp(pt[0])) return duty(pt[0]);
    for (int k = 1; k < kFanCurvePoints; ++k) {
        if (celsius <= temp(pt[k])) {
            double span = temp(pt[k]) - temp(pt[k - 1]);
            double f = span <= 0 ? 1 : (celsius - temp(pt[k - 1])) / span;
            return duty(pt[k - 1]) + f * (duty(pt[k]) - duty(pt[k - 1]));
        }
    }
    return duty(pt[kFanCurvePoints - 1]);
}

// The policy index that drives cooler `coolerIndex`: the first fan's policy
// 0, the second's 1, as the fan functions map them.
const SimFanPolicy* PolicyOfCooler(const SimFanModel& f, uint32_t coolerIndex) {
    uint32_t n = f.policyCount < static_cast<uint32_t>(kFanPolicies) ? f.policyCount : kFanPolicies;
    for (uint32_t i = 0; i < n; ++i) {
        if (f.policies[i].index == coolerIndex) return &f.policies[i];
    }
    return nullptr;
}

// The level the driver keeps a cooler at by itself: on its policy's default
// curve at `celsius`, unless the scenario fixed a level.
double DriverLevel(const SimFanModel& f, uint32_t coolerIndex, double celsius) {
    const SimCooler& k = f.coolers[coolerIndex];
    if (k.autoLevel != 0) return k.autoLevel;
    const SimFanPolicy* policy = PolicyOfCooler(f, coolerIndex);
    return policy ? CurveLevel(policy->defaults, celsius) : k.minLevel;
}

bool FanStopped(const SimFanModel& f, uint32_t coolerIndex, int32_t celsius) {
    uint32_t n = f.arbiterCount < static_cast<uint32_t>(kFanArbiters) ? f.arbiterCount : kFanArbiters;
    for (uint32_t i = 0; i < n; ++i) {
        const SimFanArbiter& a = f.arbiters[i];
        if (a.index == coolerIndex && a.present) return a.fanStop && celsius < f.fanStopBelowC;
    }
    return false;
}

// The offset of performance state 0's entry for `domain`.
int32_t StateOffsetKHz(const SimCard& c, uint32_t domain) {
    uint32_t states = c.ps20StateCount < static_cast<uint32_t>(kPs20States) ? c.ps20StateCount : kPs20States;
    uint32_t clocks = c.ps20ClockCount < static_cast<uint32_t>(kPs20Clocks) ? c.ps20ClockCount : kPs20Clocks;
    for (uint32_t s = 0; s < states; ++s) {
        if (c.ps20[s].number != 0) continue;
        for (uint32_t k = 0; k < clocks; ++k) {
            if (c.ps20[s].clocks[k].domain == domain) return c.ps20[s].clocks[k].offsetKHz;
        }
    }
    return 0;
}

// The offset of the top point of the curve run of `domain`.
int32_t CurveOffsetKHz(const SimCard& c, uint32_t domain) {
    for (int i = 0; i < kVfDomainEntries; ++i) {
        const SimVfDomain& d = c.vf.domains[i];
        if ((c.vf.domainMask >> i & 1) == 0 || d.type != 0 || d.domain != domain) continue;
        return d.lastPoint < static_cast<uint32_t>(kVfPoints) ? c.vf.points[d.lastPoint].offsetKHz : 0;
    }
    return 0;
}

// How far the offsets written since the scenario move the clock of `domain`
// (0 graphics, 4 memory).
double AppliedOffsetKHz(const SimCard& c, uint32_t domain) {
    bool memory = domain == 4;
    double state = static_cast<double>(StateOffsetKHz(c, domain)) - (memory ? c.resting.memoryKHz : c.resting.graphicsKHz);
    double curve = static_cast<double>(CurveOffsetKHz(c, domain)) -
                   (memory ? c.resting.curveMemoryKHz : c.resting.curveGraphicsKHz);
    return state + curve;
}

}  // namespace

void KeepRestingOffsets(SimCard& c) {
    c.resting = SimRestingOffsets{StateOffsetKHz(c, 0), StateOffsetKHz(c, 4), CurveOffsetKHz(c, 0), CurveOffsetKHz(c, 4)};
}

uint32_t LiveDrawMilli(const SimMachine& m, int card, uint32_t channelIndex) {
    double demand = DemandMilli(m, card, channelIndex);
    if (demand <= 0) return 0;
    return Clamp(CappedMilli(m, card, demand), 0, 4e9);
}

namespace {

// What sensor `sensor` would read if the driver did not hold the GPU at its
// temperature target.
double FreeSensorC(const SimMachine& m, int card, uint32_t sensor) {
    const SimCard& c = Card(m, card);
    double t = c.power.sensors[sensor].currentC + kTemperatureWave * TemperatureWave(m, card);
    if (sensor == 0) {
        double rest = c.power.channels[0].drawMilli;
        if (rest > 0) t += (LiveDrawMilli(m, card, 0) - rest) * kHeatPerMilli;
        t -= ManualCooling(c);
    }
    return t;
}

// How far the driver lowers the clocks to hold the GPU at its temperature
// target (1 while the GPU stays below it).
double ThermalThrottle(const SimMachine& m, int card) {
    const SimPowerModel& p = Card(m, card).power;
    if (p.thermalCount == 0) return 1;
    double above = FreeSensorC(m, card, 0) - p.thermal[0].target / 256.0;
    if (above <= 0) return 1;
    double factor = 1 - above * kThrottlePerDegree;
    return factor < kDeepestThrottle ? kDeepestThrottle : factor;
}

}  // namespace

int32_t LiveSensorC(const SimMachine& m, int card, uint32_t sensor) {
    const SimCard& c = Card(m, card);
    if (sensor >= static_cast<uint32_t>(kThermalSensors)) return 0;
    double t = FreeSensorC(m, card, sensor);
    // The driver holds the GPU at its temperature target.
    if (sensor == 0 && c.power.thermalCount > 0) {
        double target = c.power.thermal[0].target / 256.0;
        if (t > target) t = target;
    }
    return static_cast<int32_t>(std::lround(t));
}



uint32_t LiveCoolerLevel(const SimMachine& m, int card, uint32_t coolerIndex) {
    const SimFanModel& f = Card(m, card).fans;
    if (coolerIndex >= static_cast<uint32_t>(kSimCoolers)) return 0;
    const SimCooler& k = f.coolers[coolerIndex];
    if (k.manual) return k.setLevel;
    int32_t celsius = LiveSensorC(m, card, 0);
    if (FanStopped(f, coolerIndex, celsius)) return 0;
    const SimFanPolicy* policy = PolicyOfCooler(f, coolerIndex);
    // On a curve the level moves with the temperature; a level the scenario
    // fixed wanders on its own.
    double level = policy && policy->custom ? CurveLevel(policy->points, celsius)
                   : k.autoLevel != 0       ? k.autoLevel + kFanWave * TemperatureWave(m, card)
                                            : DriverLevel(f, coolerIndex, celsius);
    return Clamp(level, k.minLevel, k.maxLevel);
}

uint32_t LiveCoolerRpm(const SimMachine& m, int card, uint32_t coolerIndex) {
    if (coolerIndex >= static_cast<uint32_t>(kSimCoolers)) return 0;
    const SimCooler& k = Card(m, card).fans.coolers[coolerIndex];
    return static_cast<uint32_t>(static_cast<uint64_t>(LiveCoolerLevel(m, card, coolerIndex)) * k.maxRpm / 100);
}

uint32_t LiveLegacyLevel(const SimMachine& m, int card) {
    const SimFanModel& f = Card(m, card).fans;
    if (f.legacyPolicy != f.legacyDefaultPolicy) return f.legacyLevel;
    return Clamp(f.legacyAutoLevel + kFanWave * TemperatureWave(m, card), f.legacyMin, f.legacyMax);
}

uint32_t LiveLegacyRpm(const SimMachine& m, int card) {
    const SimFanModel& f = Card(m, card).fans;
    return static_cast<uint32_t>(static_cast<uint64_t>(LiveLegacyLevel(m, card)) * f.legacyMaxRpm / 100);
}

uint32_t LiveClockKHz(const SimMachine& m, int card, int domain) {
    const SimCard& c = Card(m, card);
    if (domain < 0 || domain >= kClockDomains) return 0;
    double khz = c.clocks[domain].currentKHz;
    // Graphics and processor clocks follow their offsets and sink when the
    // power limit holds the card; the memory clock follows its offsets.
    if (domain == 0 || domain == 7) {
        khz = (khz + AppliedOffsetKHz(c, 0)) * PowerThrottle(m, card) * ThermalThrottle(m, card) +
              kClockWaveKHz * UsageWave(m, card);
    } else if (domain == 4) {
        khz += AppliedOffsetKHz(c, 4);
    }
    return Clamp(khz, 0, 4e9);
}

uint32_t LiveCoreMicrovolts(const SimMachine& m, int card) {
    const SimCard& c = Card(m, card);
    if (c.vf.railMicrovolts != 0) return c.vf.railMicrovolts;  // fixed by the scenario
    const SimVfCurveModel& vf = c.vf;
    const SimVfDomain* run = nullptr;
    for (int i = 0; i < kVfDomainEntries && !run; ++i) {
        if ((vf.domainMask >> i & 1) && vf.domains[i].type == 0 && vf.domains[i].domain == 0) run = &vf.domains[i];
    }
    if (!run) return 0;
    // The point the graphics clock runs at: the first whose frequency, offset
    // included, reaches it; a clock above the curve runs at its top.
    double clock = LiveClockKHz(m, card, 0);
    uint32_t microvolts = 0;
    for (uint32_t p = run->firstPoint; p <= run->lastPoint && p < static_cast<uint32_t>(kVfPoints); ++p) {
        const SimVfPoint& point = vf.points[p];
        if (!point.inUse) continue;
        microvolts = point.microvolts;
        if (static_cast<double>(point.defaultKHz) + point.offsetKHz >= clock) break;
    }
    return microvolts + vf.overVoltagePercent * kOverVoltageMicrovoltsPerPercent;
}

uint32_t LiveUsagePercent(const SimMachine& m, int card, int u) {
    const SimCard& c = Card(m, card);
    if (u < 0 || u >= kUsageDomains) return 0;
    double scale = u == 0 ? kUsageWave : u == 1 ? kUsageWave / 2 : 0;
    return Clamp(c.usage[u].percent + scale * UsageWave(m, card), 0, 100);
}

}  // namespace nvsim
