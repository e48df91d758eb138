// The simulated card's coolers: the current cooler interface (information,
// status, control), or the legacy one on cards whose driver answers "not
// supported" to the current one; the driver's fan curves per policy index and
// the fan-stop arbiters. Levels in percent, curve temperatures in 1/256 degC,
// curve duty in 1/65536.
#pragma once

#include <cstdint>

namespace nvsim {

constexpr int kSimCoolers = 4;
constexpr int kFanPolicies = 3;
constexpr int kFanCurvePoints = 3;
constexpr int kFanArbiters = 4;

struct SimCooler {
    uint32_t id;
    uint32_t rpmRangeValid;
    uint32_t minRpm;
    uint32_t maxRpm;  // the speed at 100 %
    uint32_t minLevel;
    uint32_t maxLevel;
    uint32_t autoLevel;  // the level the driver keeps at rest
    uint32_t manual;
    uint32_t setLevel;  // the level in force under manual control
};

struct SimFanPoint {
    int32_t temperature;
    uint32_t duty;
    uint32_t speed;
};

struct SimFanPolicy {
    uint32_t index;   // 0 first fan, 1 second fan
    uint32_t inUse;   // the legacy information's in-use bit
    uint32_t custom;  // a curve of the user's is loaded
    SimFanPoint points[kFanCurvePoints];
    SimFanPoint defaults[kFanCurvePoints];
};

struct SimFanArbiter {
    uint32_t index;
    uint32_t present;
    uint32_t fanStop;
};

struct SimFanModel {
    uint32_t legacy;  // the cooler information answers -104
    uint32_t infoFlags;  // bit 0: valid
    uint32_t coolerCount;
    SimCooler coolers[kSimCoolers];

    // Legacy interface: the first cooler's levels and policies.
    uint32_t legacyCount;
    uint32_t legacyDefaultMin;
    uint32_t legacyDefaultMax;
    uint32_t legacyMin;
    uint32_t legacyMax;
    uint32_t legacyLevel;
    uint32_t legacyDefaultPolicy;
    uint32_t legacyPolicy;
    uint32_t legacyMaxRpm;
    uint32_t legacyAutoLevel;  // the level the driver keeps at rest
    uint32_t legacyLagPolls;  // reads that still show the old level after a write
    uint32_t legacyLagLeft;
    uint32_t legacyPending;
    uint32_t legacyV4Broken;  // version 4 answers but its +20 reads 0

    uint32_t policyInfoFlags;  // bit 0: valid
    uint32_t policyLegacy;     // policy information and control get answer -104 to version 2
    uint32_t policyCount;
    SimFanPolicy policies[kFanPolicies];

    uint32_t arbiterCount;
    SimFanArbiter arbiters[kFanArbiters];
    int32_t fanStopBelowC;  // fans with fan stop on stand still below this

    uint32_t coolersReported;
    // Counts that one record alone reports (0: as the others), for a driver
    // whose information, status and control records disagree.
    uint32_t infoCoolersReported;
    uint32_t statusCoolersReported;
    uint32_t controlCoolersReported;
    uint32_t policiesReported;
    uint32_t arbitersReported;
};

}  // namespace nvsim
