// Scenario names, resting defaults and cooler presets of the power, thermal
// and cooler side of a card.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimFields.h"

namespace nvsim {
namespace {

// Each helper builds one 32-bit scenario field, the 4 matching every member these tables reach,
// with offsets counted from the start of SimCard, so a field names one place in a whole card.
// Number is a single value: count 1, stride 0.
Field Number(const char* name, size_t offset) { return Field{name, FieldType::Number, offset, 4, 1, 0}; }
Field Array(const char* name, size_t offset, size_t count, size_t stride) {
    return Field{name, FieldType::Number, offset, 4, count, stride};
}
// Table2 adds a second index inside the first: count2 entries, stride2 bytes apart, within each of
// the count records.
Field Table2(const char* name, size_t offset, size_t count, size_t stride, size_t count2, size_t stride2) {
    return Field{name, FieldType::Number, offset, 4, count, stride, count2, stride2};
}

// Base offsets of the power and fan models inside SimCard; every helper below adds a member offset
// to one of them.
constexpr size_t kPower = offsetof(SimCard, power);
constexpr size_t kFans = offsetof(SimCard, fans);

// The index range is the array capacity kPowerPolicies, not policyCount, and power_limit[1] lies
// sizeof(SimPowerPolicy) bytes past power_limit[0]; the other array helpers follow the same
// pattern.
Field PowerPolicy(const char* name, size_t field) {
    return Array(name, kPower + offsetof(SimPowerModel, policies) + field, kPowerPolicies, sizeof(SimPowerPolicy));
}
Field Channel(const char* name, size_t field) {
    return Array(name, kPower + offsetof(SimPowerModel, channels) + field, kPowerChannels, sizeof(SimPowerChannel));
}
Field Thermal(const char* name, size_t field) {
    return Array(name, kPower + offsetof(SimPowerModel, thermal) + field, kThermalPolicies, sizeof(SimThermalPolicy));
}
Field Sensor(const char* name, size_t field) {
    return Array(name, kPower + offsetof(SimPowerModel, sensors) + field, kThermalSensors, sizeof(SimThermalSensor));
}
Field PowerNumber(const char* name, size_t field) { return Number(name, kPower + field); }
Field FanNumber(const char* name, size_t field) { return Number(name, kFans + field); }
Field Cooler(const char* name, size_t field) {
    return Array(name, kFans + offsetof(SimFanModel, coolers) + field, kSimCoolers, sizeof(SimCooler));
}
Field FanPolicy(const char* name, size_t field) {
    return Array(name, kFans + offsetof(SimFanModel, policies) + field, kFanPolicies, sizeof(SimFanPolicy));
}
// "name[policy][point]".
Field FanPoint(const char* name, size_t points, size_t field) {
    // The base already includes the offset of the points or defaults array, so curve_temp[1][2] is
    // policy 1's record plus two SimFanPoint strides plus the temperature member.
    return Table2(name, kFans + offsetof(SimFanModel, policies) + points + field, kFanPolicies, sizeof(SimFanPolicy),
                  kFanCurvePoints, sizeof(SimFanPoint));
}
Field Arbiter(const char* name, size_t field) {
    return Array(name, kFans + offsetof(SimFanModel, arbiters) + field, kFanArbiters, sizeof(SimFanArbiter));
}

// The table is built once, on the first call, and lives for the whole program; n receives its
// length. Names map one-to-one onto model members, so a new member of SimPowerModel or SimFanModel
// needs a row here before scenarios can set it.
const Field* Table(size_t& n) {
    static const Field fields[] = {
        PowerNumber("power_flags", offsetof(SimPowerModel, powerInfoFlags)),
        PowerNumber("power_policies", offsetof(SimPowerModel, policyCount)),
        PowerPolicy("power_id", offsetof(SimPowerPolicy, id)),
        PowerPolicy("power_key", offsetof(SimPowerPolicy, key)),
        PowerPolicy("power_min", offsetof(SimPowerPolicy, minMilli)),
        PowerPolicy("power_default", offsetof(SimPowerPolicy, defaultMilli)),
        PowerPolicy("power_max", offsetof(SimPowerPolicy, maxMilli)),
        PowerPolicy("power_limit", offsetof(SimPowerPolicy, limitMilli)),
        PowerNumber("topology_flags", offsetof(SimPowerModel, topologyFlags)),
        PowerNumber("channels", offsetof(SimPowerModel, channelCount)),
        Channel("channel_id", offsetof(SimPowerChannel, id)),
        Channel("channel_draw", offsetof(SimPowerChannel, drawMilli)),
        PowerNumber("thermal_flags", offsetof(SimPowerModel, thermalFlags)),
        PowerNumber("thermal_policies", offsetof(SimPowerModel, thermalCount)),
        Thermal("thermal_controller", offsetof(SimThermalPolicy, controller)),
        Thermal("thermal_sensor", offsetof(SimThermalPolicy, sensor)),
        Thermal("thermal_min", offsetof(SimThermalPolicy, min)),
        Thermal("thermal_default", offsetof(SimThermalPolicy, defaultTarget)),
        Thermal("thermal_max", offsetof(SimThermalPolicy, max)),
        Thermal("thermal_priority", offsetof(SimThermalPolicy, priorityFlags)),
        Thermal("thermal_target", offsetof(SimThermalPolicy, target)),
        Thermal("thermal_prioritise", offsetof(SimThermalPolicy, prioritise)),
        Thermal("thermal_status_unlisted", offsetof(SimThermalPolicy, unlisted)),
        PowerNumber("sensors", offsetof(SimPowerModel, sensorCount)),
        Sensor("sensor_min", offsetof(SimThermalSensor, defaultMinC)),
        Sensor("sensor_max", offsetof(SimThermalSensor, defaultMaxC)),
        Sensor("sensor_c", offsetof(SimThermalSensor, currentC)),
        PowerNumber("power_policies_reported", offsetof(SimPowerModel, policiesReported)),
        PowerNumber("channels_reported", offsetof(SimPowerModel, channelsReported)),
        PowerNumber("thermal_policies_reported", offsetof(SimPowerModel, thermalReported)),

        FanNumber("fan_legacy", offsetof(SimFanModel, legacy)),
        FanNumber("cooler_flags", offsetof(SimFanModel, infoFlags)),
        FanNumber("coolers", offsetof(SimFanModel, coolerCount)),
        Cooler("cooler_id", offsetof(SimCooler, id)),
        Cooler("cooler_rpm_valid", offsetof(SimCooler, rpmRangeValid)),
        Cooler("cooler_min_rpm", offsetof(SimCooler, minRpm)),
        Cooler("cooler_max_rpm", offsetof(SimCooler, maxRpm)),
        Cooler("cooler_min_level", offsetof(SimCooler, minLevel)),
        Cooler("cooler_max_level", offsetof(SimCooler, maxLevel)),
        Cooler("cooler_auto_level", offsetof(SimCooler, autoLevel)),
        Cooler("cooler_manual", offsetof(SimCooler, manual)),
        Cooler("cooler_level", offsetof(SimCooler, setLevel)),
        FanNumber("legacy_count", offsetof(SimFanModel, legacyCount)),
        FanNumber("legacy_default_min", offsetof(SimFanModel, legacyDefaultMin)),
        FanNumber("legacy_default_max", offsetof(SimFanModel, legacyDefaultMax)),
        FanNumber("legacy_min", offsetof(SimFanModel, legacyMin)),
        FanNumber("legacy_max", offsetof(SimFanModel, legacyMax)),
        FanNumber("legacy_level", offsetof(SimFanModel, legacyLevel)),
        FanNumber("legacy_default_policy", offsetof(SimFanModel, legacyDefaultPolicy)),
        FanNumber("legacy_policy", offsetof(SimFanModel, legacyPolicy)),
        FanNumber("legacy_max_rpm", offsetof(SimFanModel, legacyMaxRpm)),
        FanNumber("legacy_auto_level", offsetof(SimFanModel, legacyAutoLevel)),
        FanNumber("legacy_lag", offsetof(SimFanModel, legacyLagPolls)),
        FanNumber("legacy_v4_broken", offsetof(SimFanModel, legacyV4Broken)),
        FanNumber("fan_policy_flags", offsetof(SimFanModel, policyInfoFlags)),
        FanNumber("fan_policy_legacy", offsetof(SimFanModel, policyLegacy)),
        FanNumber("fan_policies", offsetof(SimFanModel, policyCount)),
        FanPolicy("fan_policy_index", offsetof(SimFanPolicy, index)),
        FanPolicy("fan_policy_in_use", offsetof(SimFanPolicy, inUse)),
        FanPolicy("fan_policy_custom", offsetof(SimFanPolicy, custom)),
        FanPoint("curve_temp", offsetof(SimFanPolicy, points), offsetof(SimFanPoint, temperature)),
        FanPoint("curve_duty", offsetof(SimFanPolicy, points), offsetof(SimFanPoint, duty)),
        FanPoint("curve_speed", offsetof(SimFanPolicy, points), offsetof(SimFanPoint, speed)),
        FanPoint("default_temp", offsetof(SimFanPolicy, defaults), offsetof(SimFanPoint, temperature)),
        FanPoint("default_duty", offsetof(SimFanPolicy, defaults), offsetof(SimFanPoint, duty)),
        FanPoint("default_speed", offsetof(SimFanPolicy, defaults), offsetof(SimFanPoint, speed)),
        FanNumber("arbiters", offsetof(SimFanModel, arbiterCount)),
        Arbiter("arbiter_index", offsetof(SimFanArbiter, index)),
        Arbiter("arbiter_present", offsetof(SimFanArbiter, present)),
        Arbiter("arbiter_fan_stop", offsetof(SimFanArbiter, fanStop)),
        FanNumber("fan_stop_below", offsetof(SimFanModel, fanStopBelowC)),
        FanNumber("coolers_reported", offsetof(SimFanModel, coolersReported)),
        FanNumber("info_coolers_reported", offsetof(SimFanModel, infoCoolersReported)),
        FanNumber("status_coolers_reported", offsetof(SimFanModel, statusCoolersReported)),
        FanNumber("control_coolers_reported", offsetof(SimFanModel, controlCoolersReported)),
        FanNumber("fan_policies_reported", offsetof(SimFanModel, policiesReported)),
        FanNumber("arbiters_reported", offsetof(SimFanModel, arbitersReported)),
    };
    n = std::size(fields);
    return fields;
}

// 50 to 114 %, at 100 %, drawing 62 %; a GPU thermal policy of 65 to 90 degC
// aimed at 83 degC; GPU, memory and board sensors.
void FillDefaultPower(SimPowerModel& p) {
    // Power values are in milli-percent: 50000..114000 is 50 % to 114 %, with the limit at its
    // 100000 default, and the single channel draws 62000, below the limit, so the limit does not
    // cut the draw.
    p.powerInfoFlags = 1;
    p.policyCount = 1;
    p.policies[0] = SimPowerPolicy{0, 0, 50000, 100000, 114000, 100000};
    p.topologyFlags = 1;
    p.channelCount = 1;
    p.channels[0] = SimPowerChannel{0, 62000};
    p.thermalFlags = 1;
    p.thermalCount = 1;
    // Thermal temperatures are in 1/256 degC: 65*256 = 16640, 83*256 = 21248 and 90*256 = 23040.
    // The target starts equal to the default, priorityFlags 1 marks prioritising as supported, and
    // unlisted 0 keeps the policy in the status read.
    p.thermal[0] = SimThermalPolicy{1, 0, 65 * 256, 83 * 256, 90 * 256, 1, 83 * 256, 0, 0};
    p.sensorCount = 3;
    // Sensors hold whole degC as default min, default max and current; the first rests at 52, the
    // temperature the fan curves' resting level below is worked out for.
    p.sensors[0] = SimThermalSensor{0, 127, 52};
    p.sensors[1] = SimThermalSensor{0, 105, 60};
    p.sensors[2] = SimThermalSensor{0, 105, 45};
}

// Converts to the fan model's units: temperature in 1/256 degC, and duty as a fraction of 65536
// with integer division, so 57 % becomes 57*65536/100 = 37355 and 100 % becomes exactly 65536.
SimFanPoint Point(int celsius, uint32_t percent, uint32_t rpm) {
    return SimFanPoint{celsius * 256, percent * 65536 / 100, rpm};
}

// One modern cooler, its policy and its arbiter. The driver keeps the cooler
// on its default curve, whose middle point sets the level at the resting 52
// degC (57 % there gives 45 %, 61 % gives 47 %).
void FillCooler(SimFanModel& f, uint32_t i, uint32_t middlePercent, uint32_t maxRpm) {
    f.coolers[i] = SimCooler{i + 1, 1, 600, maxRpm, 30, 100, 0, 0, 0};
    SimFanPolicy& p = f.policies[i];
    p.index = i;
    p.inUse = 1;
    // custom stays 0 and the live points are copied from the defaults below, so the policy starts
    // out on its default curve.
    p.custom = 0;
    // Speeds take the same percent of maxRpm in integer arithmetic: for cooler 0 (3200 rpm, 57 %)
    // the points are 960, 1824 and 3200 rpm at 40, 62 and 84 degC; for cooler 1 (3000 rpm, 61 %)
    // they are 900, 1830 and 3000.
    const SimFanPoint points[kFanCurvePoints] = {Point(40, 30, maxRpm * 30 / 100),
                                                 Point(62, middlePercent, maxRpm * middlePercent / 100),
                                                 Point(84, 100, maxRpm)};
    // Both the live curve and the defaults get the same points, so curve_* and default_* read
    // alike until a scenario changes one of them.
    for (int k = 0; k < kFanCurvePoints; ++k) p.points[k] = p.defaults[k] = points[k];
    f.arbiters[i] = SimFanArbiter{i, 1, 1};
}

void FillTwoCoolers(SimFanModel& f) {
    // Zeroing first clears every field the presets do not set, including the legacy block and
    // every *Reported override, so a preset also wipes anything earlier statements put into the
    // fan model.
    memset(&f, 0, sizeof f);
    f.infoFlags = 1;
    f.coolerCount = 2;
    f.policyInfoFlags = 1;
    f.policyCount = 2;
    f.arbiterCount = 2;
    f.fanStopBelowC = 45;
    FillCooler(f, 0, 57, 3200);
    FillCooler(f, 1, 61, 3000);
}

void FillOneCooler(SimFanModel& f) {
    // Built from the two-cooler preset, so slot 0 is identical in both. Slot 1 is then zeroed
    // rather than only hidden by the counts, so its entries read as zero even at indexes beyond
    // the counts.
    FillTwoCoolers(f);
    f.coolerCount = 1;
    f.policyCount = 1;
    f.arbiterCount = 1;
    memset(&f.coolers[1], 0, sizeof f.coolers[1]);
    memset(&f.policies[1], 0, sizeof f.policies[1]);
    memset(&f.arbiters[1], 0, sizeof f.arbiters[1]);
}

// An older card: the legacy cooler interface, the first version of the fan
// policy records, no arbiters.
void FillLegacyCooler(SimFanModel& f) {
    // Starts from the one-cooler preset to keep fan policy 0 and its curve, then drops the modern
    // coolers and arbiters by count only: their slot-0 data stays in memory while the legacy
    // fields describe the cooler.
    FillOneCooler(f);
    f.legacy = 1;
    f.coolerCount = 0;
    f.arbiterCount = 0;
    f.policyLegacy = 1;
    f.legacyCount = 1;
    f.legacyDefaultMin = 30;
    f.legacyDefaultMax = 100;
    // The current legacy range of 35..95 lies inside the default range of 30..100, and the level
    // starts equal to the automatic level of 40.
    f.legacyMin = 35;
    f.legacyMax = 95;
    f.legacyAutoLevel = 40;
    f.legacyLevel = 40;
    f.legacyDefaultPolicy = 0x20;
    f.legacyPolicy = 0x20;
    f.legacyMaxRpm = 2800;
    f.legacyLagPolls = 3;
}

}  // namespace

// The pointer stays valid for the whole program because the table behind it is a static array.
FieldList PowerFanFields() {
    size_t n = 0;
    const Field* f = Table(n);
    return FieldList{f, n};
}

// The two fillers write disjoint parts of the card, power and fans, so their order does not change
// the result.
void FillDefaultPowerFans(SimCard& c) {
    FillDefaultPower(c.power);
    FillTwoCoolers(c.fans);
}

// Each preset rewrites the whole fan model, so fan fields must be set after it: coolers=one
// followed by cooler_max_rpm[0]=2500 keeps 2500, while the reverse order loses it. Any key other
// than coolers returns false at once.
bool ApplyCoolerPreset(SimCard& c, const char* key, const char* value) {
    if (strcmp(key, "coolers") != 0) return false;
    if (strcmp(value, "two") == 0) FillTwoCoolers(c.fans);
    else if (strcmp(value, "one") == 0) FillOneCooler(c.fans);
    else if (strcmp(value, "legacy") == 0) FillLegacyCooler(c.fans);
    else return false;  // a number: the plain count field
    return true;
}

// Reads NVSIM_DRIFT and falls back to 1. GetEnvironmentVariableA returns 0 when the variable is
// absent, and the size it needs, terminator included, when the text does not fit, so values longer
// than 15 characters also give 1. Otherwise strtoul parses base 10: text without leading digits
// gives 0, and out-of-range numbers give ULONG_MAX.
uint32_t DefaultDrift() {
    char text[16];
    DWORD n = GetEnvironmentVariableA("NVSIM_DRIFT", text, sizeof text);
    if (n == 0 || n >= sizeof text) return 1;
    return static_cast<uint32_t>(strtoul(text, nullptr, 10));
}

}  // namespace nvsim
