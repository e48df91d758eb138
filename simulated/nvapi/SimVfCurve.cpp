/*
 * Fills the card's default voltage/frequency model and lists the scenario fields that address it.
 * FillDefaultVfCurve zeroes the whole model, then writes two clock-domain entries, the graphics
 * and memory runs of points they index, and the voltage settings. VfCurveFields maps scenario
 * names onto those members as offsets within SimCard, so a scenario can change any of them after
 * the defaults are in place.
 */
#include "simulated/nvapi/SimVfCurve.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimModel.h"

namespace nvsim {

namespace {

// As on real cards: a graphics run of 127 points with the memory run after it.
constexpr uint32_t kGraphicsFirst = 0, kGraphicsLast = 126;
constexpr uint32_t kMemoryFirst = 127, kMemoryLast = 146;

}  // namespace

void FillDefaultVfCurve(SimVfCurveModel& vf) {
    // Zeroing first leaves points 147..254 with inUse 0, every point offset at 0 and
    // voltageCountReported at 0, which means the real count is reported.
    memset(&vf, 0, sizeof vf);
    // Bits 0 and 1 mark the two entries filled below; entries 2..31 stay zero and unmarked.
    vf.domainMask = 0x3;
    vf.domains[0] = SimVfDomain{0, 0, -500000, 1000000, kGraphicsFirst, kGraphicsLast};
    // The memory entry allows offsets of -1000000..3000000 kHz, twice the graphics entry's reach
    // downward and three times its reach upward.
    vf.domains[1] = SimVfDomain{0, 4, -1000000, 3000000, kMemoryFirst, kMemoryLast};
    // The graphics curve rises from 720 MHz at 700 mV to 2610 MHz at 1100 mV,
    // in 15 MHz and 3.175 mV steps: the card's base (2310), resting (2505)
    // and boost (2610 MHz) clocks are points 106, 119 and 126 of it.
    for (uint32_t p = kGraphicsFirst; p <= kGraphicsLast; ++p) {
        // For example, p = 106 gives 720000 + 1590000 = 2310000 kHz at 700000 + 336550 = 1036550
        // uV.
        vf.points[p] = SimVfPoint{1, 0, 0, 0, static_cast<int32_t>(720000 + 15000 * p), 700000 + 3175 * p};
    }
    for (uint32_t p = kMemoryFirst; p <= kMemoryLast; ++p) {
        // Every memory point carries the same clock and voltage, so the memory run is flat.
        vf.points[p] = SimVfPoint{1, 0, 0, 0, 10501000, 1350000};
    }
    vf.railId = 0;
    vf.railMicrovolts = 0;  // follows the curve
    vf.voltageCount = 1;
    vf.voltages[0] = SimVfVoltage{0, 987500};
    vf.overVoltagePercent = 0;
}

namespace {

// These helpers add offsetof(SimCard, vf), so field offsets are counted from the card's start, as
// the power and fan fields are.
Field Number(const char* name, size_t offset) {
    return Field{name, FieldType::Number, offsetof(SimCard, vf) + offset, 4, 1, 0};
}
Field Array(const char* name, size_t offset, size_t count, size_t stride) {
    return Field{name, FieldType::Number, offsetof(SimCard, vf) + offset, 4, count, stride};
}
Field Domain(const char* name, size_t field) {
    return Array(name, offsetof(SimVfCurveModel, domains) + field, kVfDomainEntries, sizeof(SimVfDomain));
}
Field Point(const char* name, size_t field) {
    return Array(name, offsetof(SimVfCurveModel, points) + field, kVfPoints, sizeof(SimVfPoint));
}
Field Voltage(const char* name, size_t field) {
    return Array(name, offsetof(SimVfCurveModel, voltages) + field, kVfVoltageDomains, sizeof(SimVfVoltage));
}

}  // namespace

FieldList VfCurveFields() {
    static const Field fields[] = {
        Number("vf_mask", offsetof(SimVfCurveModel, domainMask)),
        Domain("vf_type", offsetof(SimVfDomain, type)),
        Domain("vf_domain", offsetof(SimVfDomain, domain)),
        Domain("vf_offset_min", offsetof(SimVfDomain, offsetMinKHz)),
        Domain("vf_offset_max", offsetof(SimVfDomain, offsetMaxKHz)),
        Domain("vf_first", offsetof(SimVfDomain, firstPoint)),
        Domain("vf_last", offsetof(SimVfDomain, lastPoint)),
        Point("point_used", offsetof(SimVfPoint, inUse)),
        Point("point_type", offsetof(SimVfPoint, type)),
        Point("point_control_type", offsetof(SimVfPoint, controlType)),
        Point("point_offset", offsetof(SimVfPoint, offsetKHz)),
        Point("point_khz", offsetof(SimVfPoint, defaultKHz)),
        Point("point_uv", offsetof(SimVfPoint, microvolts)),
        Number("rail_id", offsetof(SimVfCurveModel, railId)),
        Number("rail_uv", offsetof(SimVfCurveModel, railMicrovolts)),
        Number("vdom_count", offsetof(SimVfCurveModel, voltageCount)),
        Number("vdom_count_reported", offsetof(SimVfCurveModel, voltageCountReported)),
        Voltage("vdom_domain", offsetof(SimVfVoltage, domain)),
        Voltage("vdom_uv", offsetof(SimVfVoltage, microvolts)),
        Number("ov_percent", offsetof(SimVfCurveModel, overVoltagePercent)),
    };
    return FieldList{fields, std::size(fields)};
}

}  // namespace nvsim
