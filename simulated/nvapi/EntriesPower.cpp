// Power and thermal policies, the power topology and the temperature sensors.
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"
#include "simulated/nvapi/SimLive.h"

namespace nvsim {
namespace {

constexpr uint32_t kPowerInfo = 0x34206D86;
constexpr uint32_t kPowerStatusGet = 0x70916171;
constexpr uint32_t kPowerStatusSet = 0xAD95F5ED;
constexpr uint32_t kTopologyInfo = 0xA4DFD3F2;
constexpr uint32_t kTopologyStatus = 0xEDCF624E;
constexpr uint32_t kThermalInfo = 0x0D258BB5;
constexpr uint32_t kThermalStatusGet = 0xE9C425A1;
constexpr uint32_t kThermalStatusSet = 0x34C0B13D;
constexpr uint32_t kThermalSettings = 0xE3640A56;

constexpr uint32_t kAllSensors = 15;
// Entries each record holds.
constexpr uint32_t kRecordPolicies = 4;

uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Power policies info (2248 bytes; version 1: 184): +4 flags byte, +5 count;
// 560-byte entries from +8: +0 id, +8 second key, +16 min, +28 default, +40 max.
int32_t __cdecl GetPowerInfo(void* gpu, void* record) {
    CallScope call(kPowerInfo, gpu, true, record, {0x208C8, 0x100B8});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimPowerModel& p = call.card().power;
    r.put8(4, static_cast<uint8_t>(p.powerInfoFlags));
    r.put8(5, static_cast<uint8_t>(Reported(p.policyCount, p.policiesReported)));
    for (uint32_t i = 0; i < Min(p.policyCount, kPowerPolicies); ++i) {
        const SimPowerPolicy& e = p.policies[i];
        uint32_t off = 8 + 560 * i;
        r.put32(off, e.id);
        r.put32(off + 8, e.key);
        r.put32(off + 16, e.minMilli);
        r.put32(off + 28, e.defaultMilli);
        r.put32(off + 40, e.maxMilli);
    }
    return kOk;
}

SimPowerPolicy* FindPolicy(SimPowerModel& p, uint32_t id) {
    for (uint32_t i = 0; i < Min(p.policyCount, kPowerPolicies); ++i) {
        if (p.policies[i].id == id) return &p.policies[i];
    }
    return nullptr;
}

// Power policies status (1368 bytes): +4 count byte; 340-byte entries from +8:
// +0 id, +8 flags, +12 limit. The caller names the policies it asks about.
int32_t __cdecl GetPowerStatus(void* gpu, void* record) {
    CallScope call(kPowerStatusGet, gpu, true, record, {0x20558});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    if (count > kRecordPolicies) return call.finish(kInvalidArgument);
    for (uint32_t i = 0; i < count; ++i) {
        const SimPowerPolicy* e = FindPolicy(call.card().power, r.u32(8 + 340 * i));
        if (e) r.put32(8 + 340 * i + 12, e->limitMilli);
    }
    return kOk;
}

// Every entry names a known policy and a limit within its range, or nothing changes.
int32_t __cdecl SetPowerStatus(void* gpu, void* record) {
    CallScope call(kPowerStatusSet, gpu, true, record, {0x20558});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    call.arg(1, r.u32(8));
    call.arg(2, r.u32(20));
    if (count == 0 || count > kRecordPolicies) return call.finish(kInvalidArgument);
    SimPowerModel changed = call.card().power;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off = 8 + 340 * i;
        SimPowerPolicy* e = FindPolicy(changed, r.u32(off));
        uint32_t limit = r.u32(off + 12);
        if (!e || limit < e->minMilli || limit > e->maxMilli) return call.finish(kInvalidArgument);
        e->limitMilli = limit;
    }
    call.card().power = changed;
    return kOk;
}

// Topology information (24 bytes): +4 flags byte, +5 count, channel ids from +8.
int32_t __cdecl GetTopologyInfo(void* gpu, void* record) {
    CallScope call(kTopologyInfo, gpu, true, record, {0x10018});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimPowerModel& p = call.card().power;
    r.put8(4, static_cast<uint8_t>(p.topologyFlags));
    r.put8(5, static_cast<uint8_t>(Reported(p.channelCount, p.channelsReported)));
    for (uint32_t i = 0; i < Min(p.channelCount, kPowerChannels); ++i) r.put32(8 + 4 * i, p.channels[i].id);
    return kOk;
}

// Topology status (72 bytes): +4 count byte; 16-byte entries from +8: +0
// channel id (the caller's), +8 the draw in milli-percent.
int32_t __cdecl GetTopologyStatus(void* gpu, void* record) {
    CallScope call(kTopologyStatus, gpu, true, record, {0x10048});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    if (count > static_cast<uint32_t>(kPowerChannels)) return call.finish(kInvalidArgument);
    const SimPowerModel& p = call.card().power;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = r.u32(8 + 16 * i);
        for (uint32_t k = 0; k < Min(p.channelCount, kPowerChannels); ++k) {
            if (p.channels[k].id == id) {
                r.put32(8 + 16 * i + 8, LiveDrawMilli(call.machine(), call.cardIndex(), k));
                break;
            }
        }
    }
    return kOk;
}

// Thermal policies info (1400 bytes; version 2: 104, version 1: 88): +4
// flags, +5 count; 348-byte entries from +8: +0 controller, +8 sensor,
// +12 min, +16 default, +20 max (1/256 degC), +24 flags byte.
int32_t __cdecl GetThermalInfo(void* gpu, void* record) {
    CallScope call(kThermalInfo, gpu, true, record, {0x30578, 0x20068, 0x10058});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimPowerModel& p = call.card().power;
    r.put8(4, static_cast<uint8_t>(p.thermalFlags));
    r.put8(5, static_cast<uint8_t>(Reported(p.thermalCount, p.thermalReported)));
    for (uint32_t i = 0; i < Min(p.thermalCount, kThermalPolicies); ++i) {
        const SimThermalPolicy& e = p.thermal[i];
        uint32_t off = 8 + 348 * i;
        r.put32(off, e.controller);
        r.put32(off + 8, e.sensor);
        r.putI32(off + 12, e.min);
        r.putI32(off + 16, e.defaultTarget);
        r.putI32(off + 20, e.max);
        r.put8(off + 24, static_cast<uint8_t>(e.priorityFlags));
    }
    return kOk;
}

SimThermalPolicy* FindThermal(SimPowerModel& p, uint32_t controller) {
    for (uint32_t i = 0; i < Min(p.thermalCount, kThermalPolicies); ++i) {
        if (p.thermal[i].controller == controller) return &p.thermal[i];
    }
    return nullptr;
}

// Thermal policies status (1352 bytes): +4 count byte; 336-byte entries from
// +8: +0 controller, +8 target, +12 flags byte (bit 0 prioritise). A caller
// that names no controller gets every policy the status lists.
int32_t __cdecl GetThermalStatus(void* gpu, void* record) {
    CallScope call(kThermalStatusGet, gpu, true, record, {0x30548});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    SimPowerModel& p = call.card().power;
    uint32_t count = r.u8(4);
    call.arg(0, count);
    if (count > kRecordPolicies) return call.finish(kInvalidArgument);
    if (count == 0) {
        for (uint32_t i = 0; i < Min(p.thermalCount, kThermalPolicies); ++i) {
            if (p.thermal[i].unlisted) continue;
            r.put32(8 + 336 * count, p.thermal[i].controller);
            ++count;
        }
        r.put8(4, static_cast<uint8_t>(count));
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off = 8 + 336 * i;
        const SimThermalPolicy* e = FindThermal(p, r.u32(off));
        if (!e || e->unlisted) continue;
        r.putI32(off + 8, e->target);
        r.put8(off + 12, static_cast<uint8_t>(e->prioritise & 1));
    }
    return kOk;
}

// Takes each entry whole: the target within the policy's range and the
// prioritise bit only where the policy supports it; all or nothing.
int32_t __cdecl SetThermalStatus(void* gpu, void* record) {
    CallScope call(kThermalStatusSet, gpu, true, record, {0x30548});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    call.arg(1, r.u32(8));
    call.arg(2, r.u32(16));
    call.arg(3, r.u8(20));
    if (count == 0 || count > kRecordPolicies) return call.finish(kInvalidArgument);
    SimPowerModel changed = call.card().power;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off = 8 + 336 * i;
        SimThermalPolicy* e = FindThermal(changed, r.u32(off));
        int32_t target = r.i32(off + 8);
        uint32_t prioritise = r.u8(off + 12) & 1;
        if (!e || target < e->min || target > e->max) return call.finish(kInvalidArgument);
        if (prioritise && (e->priorityFlags & 1) == 0) return call.finish(kNotSupported);
        e->target = target;
        e->prioritise = prioritise;
    }
    call.card().power = changed;
    return kOk;
}

// Thermal settings (68 bytes): +4 count; 20-byte sensor entries from +8:
// +0 controller, +4 default min, +8 default max, +12 current degC, +16 target.
int32_t __cdecl GetThermalSettings(void* gpu, uint32_t sensor, void* record) {
    CallScope call(kThermalSettings, gpu, true, record, {0x20044, 0x10044});
    call.arg(0, sensor);
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimPowerModel& p = call.card().power;
    uint32_t count = Min(p.sensorCount, kThermalSensors);
    if (sensor != kAllSensors && sensor >= count) return call.finish(kInvalidArgument);
    uint32_t first = sensor == kAllSensors ? 0 : sensor;
    uint32_t last = sensor == kAllSensors ? count : sensor + 1;
    r.put32(4, last - first);
    for (uint32_t s = first; s < last; ++s) {
        uint32_t off = 8 + 20 * (s - first);
        r.put32(off, 1);  // the GPU's internal controller
        r.putI32(off + 4, p.sensors[s].defaultMinC);
        r.putI32(off + 8, p.sensors[s].defaultMaxC);
        r.putI32(off + 12, LiveSensorC(call.machine(), call.cardIndex(), s));
        r.put32(off + 16, 1);  // the GPU
    }
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kPowerInfo, &GetPowerInfo),
    MakeEntry(kPowerStatusGet, &GetPowerStatus),
    MakeEntry(kPowerStatusSet, &SetPowerStatus),
    MakeEntry(kTopologyInfo, &GetTopologyInfo),
    MakeEntry(kTopologyStatus, &GetTopologyStatus),
    MakeEntry(kThermalInfo, &GetThermalInfo),
    MakeEntry(kThermalStatusGet, &GetThermalStatus),
    MakeEntry(kThermalStatusSet, &SetThermalStatus),
    MakeEntry(kThermalSettings, &GetThermalSettings),
};

}  // namespace

EntryList PowerEntries() { return MakeList(kEntries); }

}  // namespace nvsim
