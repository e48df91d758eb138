// The card's voltage/frequency curve and voltages: the clock-domain entries
// with their runs of curve points, every point's offset and default curve,
// the core voltage, the voltage domains and the over-voltage percentage.
#pragma once

#include <cstdint>

#include "simulated/nvapi/SimFields.h"

namespace nvsim {

constexpr int kVfDomainEntries = 32;
constexpr int kVfPoints = 255;
constexpr int kVfVoltageDomains = 16;

struct SimVfDomain {
    uint32_t type;  // only type 0 carries a run of points
    uint32_t domain;
    int32_t offsetMinKHz;
    int32_t offsetMaxKHz;
    uint32_t firstPoint;  // reported as bytes
    uint32_t lastPoint;
};

struct SimVfPoint {
    uint32_t inUse;
    uint32_t type;         // in the point information
    uint32_t controlType;  // in the points control
    int32_t offsetKHz;
    int32_t defaultKHz;
    uint32_t microvolts;
};

struct SimVfVoltage {
    uint32_t domain;
    uint32_t microvolts;
};

struct SimVfCurveModel {
    uint32_t domainMask;  // bit i: domain entry i in use
    SimVfDomain domains[kVfDomainEntries];
    SimVfPoint points[kVfPoints];

    uint32_t railId;  // the first voltage rail of the core voltage record
    uint32_t railMicrovolts;
    uint32_t voltageCount;
    uint32_t voltageCountReported;  // 0: the real count
    SimVfVoltage voltages[kVfVoltageDomains];
    uint32_t overVoltagePercent;
};

// A graphics run of 80 points (0..79) and a memory run of 20 (80..99).
void FillDefaultVfCurve(SimVfCurveModel& vf);

// Scenario keys of a card's curve and voltages ("vf_first[1]=80", "point_offset[7]=-50000").
FieldList VfCurveFields();

}  // namespace nvsim
