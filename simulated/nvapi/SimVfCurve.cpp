#include "simulated/nvapi/SimVfCurve.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimModel.h"

namespace nvsim {

namespace {

constexpr uint32_t kGraphicsFirst = 0, kGraphicsLast = 79;
constexpr uint32_t kMemoryFirst = 80, kMemoryLast = 99;

}  // namespace

void FillDefaultVfCurve(SimVfCurveModel& vf) {
    memset(&vf, 0, sizeof vf);
    vf.domainMask = 0x3;
    vf.domains[0] = SimVfDomain{0, 0, -500000, 1000000, kGraphicsFirst, kGraphicsLast};
    vf.domains[1] = SimVfDomain{0, 4, -1000000, 3000000, kMemoryFirst, kMemoryLast};
    // The graphics curve rises from 810 MHz at 700 mV in 25 MHz and 6.25 mV steps.
    for (uint32_t p = kGraphicsFirst; p <= kGraphicsLast; ++p) {
        vf.points[p] = SimVfPoint{1, 0, 0, 0, static_cast<int32_t>(810000 + 25000 * p), 700000 + 6250 * p};
    }
    for (uint32_t p = kMemoryFirst; p <= kMemoryLast; ++p) {
        vf.points[p] = SimVfPoint{1, 0, 0, 0, 10501000, 1350000};
    }
    vf.railId = 0;
    vf.railMicrovolts = 987500;
    vf.voltageCount = 1;
    vf.voltages[0] = SimVfVoltage{0, 987500};
    vf.overVoltagePercent = 0;
}

namespace {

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
