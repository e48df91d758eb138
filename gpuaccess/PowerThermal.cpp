/*
 * Reads and sets a card's power and thermal policies through driver records. Each public call
 * takes the card's handle from the slot table, fills an NvRecord with a version word and input
 * fields, calls the driver by interface id and reads fields back at fixed offsets. A status read
 * comes after an information read, whose entry ids tell the driver which policies to report.
 * Setters either check the information first or read the result back. Power values travel in
 * milli-percent and temperatures in 1/256 °C; the rounding helpers turn them into whole percents
 * and degrees.
 */
#include "gpuaccess/PowerThermal.h"

#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>

#include "gpuaccess/NvApiFrame.h"

namespace {

constexpr uint32_t kNvIdPowerInfo = 0x34206D86;
constexpr uint32_t kNvIdPowerStatusGet = 0x70916171;
constexpr uint32_t kNvIdPowerStatusSet = 0xAD95F5ED;
constexpr uint32_t kNvIdTopologyInfo = 0xA4DFD3F2;
constexpr uint32_t kNvIdTopologyStatus = 0xEDCF624E;
constexpr uint32_t kNvIdThermalInfo = 0x0D258BB5;
constexpr uint32_t kNvIdThermalStatusGet = 0xE9C425A1;
constexpr uint32_t kNvIdThermalStatusSet = 0x34C0B13D;
constexpr uint32_t kNvIdThermalSettings = 0xE3640A56;

constexpr int kMilli = 1000;
constexpr int kTemperatureScale = 256;

// Limits a count the driver reported to the entries this code reads, so a count byte of, say, 200
// still walks only 4 entries.
uint32_t Capped(uint32_t count, uint32_t capacity) { return count < capacity ? count : capacity; }

// Power policies information.
constexpr uint32_t kPowerInfoV2 = NvRecordVersion(2, 2248);
constexpr uint32_t kPowerInfoV1 = NvRecordVersion(1, 184);
constexpr uint32_t kPowerInfoFlags = 4;
constexpr uint32_t kPowerInfoCount = 5;
// Entries follow an 8-byte header: 8 + 4*560 = 2248, so the four entries read here end exactly at
// version 2's size.
constexpr uint32_t kPowerInfoEntries = 8;
constexpr uint32_t kPowerInfoEntrySize = 560;
// Within an entry the policy id sits at 0, the key at 8, and the minimum, default and maximum in
// milli-percent at 16, 28 and 40.
constexpr uint32_t kPowerInfoKey = 8;
constexpr uint32_t kPowerInfoMin = 16;
constexpr uint32_t kPowerInfoDefault = 28;
constexpr uint32_t kPowerInfoMax = 40;
constexpr uint32_t kPowerInfoCapacity = 4;

// Power policies status.
constexpr uint32_t kPowerStatusVersion = NvRecordVersion(2, 1368);
constexpr uint32_t kPowerStatusCount = 4;
// 8 + 4*340 = 1368, so the four status entries fill the record exactly.
constexpr uint32_t kPowerStatusEntries = 8;
constexpr uint32_t kPowerStatusEntrySize = 340;
constexpr uint32_t kPowerStatusFlags = 8;
constexpr uint32_t kPowerStatusLimit = 12;
constexpr uint32_t kPowerStatusCapacity = 4;

// Power topology information and status.
constexpr uint32_t kTopologyInfoVersion = NvRecordVersion(1, 24);
constexpr uint32_t kTopologyInfoFlags = 4;
constexpr uint32_t kTopologyInfoCount = 5;
constexpr uint32_t kTopologyInfoIds = 8;
constexpr uint32_t kTopologyInfoCapacity = 4;
constexpr uint32_t kTopologyStatusVersion = NvRecordVersion(1, 72);
constexpr uint32_t kTopologyStatusCount = 4;
// 8 + 4*16 = 72, so the four topology status entries fill the record exactly.
constexpr uint32_t kTopologyStatusEntries = 8;
constexpr uint32_t kTopologyStatusEntrySize = 16;
constexpr uint32_t kTopologyStatusDraw = 8;
constexpr uint32_t kTopologyStatusCapacity = 4;

// Thermal policies information.
constexpr uint32_t kThermalInfoV3 = NvRecordVersion(3, 1400);
constexpr uint32_t kThermalInfoV2 = NvRecordVersion(2, 104);
constexpr uint32_t kThermalInfoV1 = NvRecordVersion(1, 88);
constexpr uint32_t kThermalInfoFlags = 4;
constexpr uint32_t kThermalInfoCount = 5;
// 8 + 4*348 = 1400, so the four information entries end at version 3's size.
constexpr uint32_t kThermalInfoEntries = 8;
constexpr uint32_t kThermalInfoEntrySize = 348;
constexpr uint32_t kThermalInfoSensor = 8;
constexpr uint32_t kThermalInfoMin = 12;
constexpr uint32_t kThermalInfoDefault = 16;
constexpr uint32_t kThermalInfoMax = 20;
constexpr uint32_t kThermalInfoEntryFlags = 24;
constexpr uint32_t kThermalInfoCapacity = 4;
// An information entry whose sensor field holds this value matches every sensor id in
// ClientThermalPoliciesGetInfo.
constexpr uint32_t kAnySensor = 255;

// Thermal policies status.
constexpr uint32_t kThermalStatusVersion = NvRecordVersion(3, 1352);
constexpr uint32_t kThermalStatusCount = 4;
// 8 + 4*336 = 1352, so the four status entries fill the record exactly.
constexpr uint32_t kThermalStatusEntries = 8;
constexpr uint32_t kThermalStatusEntrySize = 336;
constexpr uint32_t kThermalStatusTarget = 8;
constexpr uint32_t kThermalStatusFlags = 12;
constexpr uint32_t kThermalStatusCapacity = 4;

// Thermal settings of all sensors.
constexpr uint32_t kThermalSettingsV2 = NvRecordVersion(2, 68);
constexpr uint32_t kThermalSettingsV1 = NvRecordVersion(1, 68);
constexpr uint32_t kAllSensors = 15;
constexpr uint32_t kSensorEntries = 8;
constexpr uint32_t kSensorEntrySize = 20;
constexpr uint32_t kSensorDefaultMin = 4;
constexpr uint32_t kSensorDefaultMax = 8;
constexpr uint32_t kSensorCurrent = 12;
// 8 + 3*20 = 68, so sensors 0 to 2 are exactly the entries the 68-byte settings record holds.
constexpr int kSensorCapacity = 3;

// Entry i starts at 8 + size*i; for example, power information entry 2 starts at 8 + 560*2 = 1128.
uint32_t PowerInfoEntry(uint32_t i) { return kPowerInfoEntries + kPowerInfoEntrySize * i; }
uint32_t PowerStatusEntry(uint32_t i) { return kPowerStatusEntries + kPowerStatusEntrySize * i; }
uint32_t ThermalInfoEntry(uint32_t i) { return kThermalInfoEntries + kThermalInfoEntrySize * i; }
uint32_t ThermalStatusEntry(uint32_t i) { return kThermalStatusEntries + kThermalStatusEntrySize * i; }

// Milli-percent to percent: truncated, or rounded up for a minimum.
int PercentDown(uint32_t milli) { return static_cast<int>(milli / kMilli); }
// For example, 50500 milli-percent gives 50 down but 51 up.
int PercentUp(uint32_t milli) { return static_cast<int>(milli / kMilli + (milli % kMilli != 0 ? 1 : 0)); }
// 1/256 degC to degC: truncated toward zero, or one more for a minimum that
// leaves a remainder.
int CelsiusDown(int32_t raw) { return raw / kTemperatureScale; }
// For example, a raw 640 (2.5 °C) gives 2 down and 3 up.
int CelsiusUp(int32_t raw) { return raw / kTemperatureScale + (raw % kTemperatureScale != 0 ? 1 : 0); }

// Tries each version in order until the driver stops answering -9; true only when the final status
// is OK. Callers size the record for version 2, the largest.
bool ReadPowerInfo(NvPhysicalGpuHandle handle, NvRecord& record, std::initializer_list<uint32_t> versions) {
    int status = NvCallLadder(record, versions, [&](uint8_t* r) { return NvCall(kNvIdPowerInfo, handle, r); });
    return CheckNvAPIStatus(status) == 0;
}

// The policies' current limits, asked for the policies the information names.
bool ReadPowerStatus(NvPhysicalGpuHandle handle, NvRecord& status) {
    NvRecord info(NvRecordSize(kPowerInfoV2));
    if (!ReadPowerInfo(handle, info, {kPowerInfoV2, kPowerInfoV1})) return false;
    // Capped at the 4 entries the status record holds, whatever the information's count byte says.
    uint32_t count = Capped(info.u8(kPowerInfoCount), kPowerStatusCapacity);
    // A zero flags byte or an empty list leaves nothing to ask, so no status call is made.
    if (info.u8(kPowerInfoFlags) == 0 || count == 0) return false;
    status.setVersion(kPowerStatusVersion);
    status.put8(kPowerStatusCount, static_cast<uint8_t>(count));
    // Status entry i asks for the policy whose id information entry i carries.
    for (uint32_t i = 0; i < count; ++i) status.put32(PowerStatusEntry(i), info.u32(PowerInfoEntry(i)));
    return CheckNvAPIStatus(NvCall(kNvIdPowerStatusGet, handle, status.data())) == 0;
}

bool ReadThermalInfo(NvPhysicalGpuHandle handle, NvRecord& record, std::initializer_list<uint32_t> versions) {
    int status = NvCallLadder(record, versions, [&](uint8_t* r) { return NvCall(kNvIdThermalInfo, handle, r); });
    if (CheckNvAPIStatus(status) != 0) return false;
    // A successful call still fails here unless bit 0 of the flags byte is set and at least one
    // entry is listed.
    return (record.u8(kThermalInfoFlags) & 1) != 0 && record.u8(kThermalInfoCount) != 0;
}

// The first information entry of `controller`, or -1.
int FirstThermalEntry(const NvRecord& info, int controller) {
    uint32_t count = Capped(info.u8(kThermalInfoCount), kThermalInfoCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        if (info.u32(ThermalInfoEntry(i)) == static_cast<uint32_t>(controller)) return static_cast<int>(i);
    }
    return -1;
}

// The first status entry of `controller` among those the driver listed, or -1.
int FirstThermalStatusEntry(const NvRecord& status, int controller) {
    uint32_t count = Capped(status.u8(kThermalStatusCount), kThermalStatusCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        if (status.u32(ThermalStatusEntry(i)) == static_cast<uint32_t>(controller)) return static_cast<int>(i);
    }
    return -1;
}

// `what` picks the field: 1 the default, 2 the minimum rounded up, 3 the maximum, 4 bit 0 of the
// entry's flags, anything else 0; for example, a raw maximum of 22784 gives 89 °C.
int ThermalInfoValue(const NvRecord& info, uint32_t entry, int what) {
    switch (what) {
    case 1: return CelsiusDown(info.i32(entry + kThermalInfoDefault));
    case 2: return CelsiusUp(info.i32(entry + kThermalInfoMin));
    case 3: return CelsiusDown(info.i32(entry + kThermalInfoMax));
    case 4: return info.u8(entry + kThermalInfoEntryFlags) & 1;
    default: return 0;
    }
}

int ThermalStatusValue(const NvRecord& status, uint32_t entry, int what) {
    // `what` 0 gives the current target in whole degrees; any other value gives bit 0 of the
    // status flags, which ClientThermalPoliciesGetInfo asks for as 5.
    if (what == 0) return CelsiusDown(status.i32(entry + kThermalStatusTarget));
    return status.u8(entry + kThermalStatusFlags) & 1;
}

}  // namespace

int ClientPowerPoliciesGetInfoNvAPI(int gpu, int policyId, int key, int what) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kPowerInfoV2));
    if (!ReadPowerInfo(handle, info, {kPowerInfoV2, kPowerInfoV1})) return 0;
    uint32_t count = Capped(info.u8(kPowerInfoCount), kPowerInfoCapacity);
    int result = 0;
    // Every entry is scanned, so when several entries match both policy and key, the last one's
    // value is returned; no match gives 0.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = PowerInfoEntry(i);
        if (info.u32(entry) != static_cast<uint32_t>(policyId)) continue;
        if (info.u32(entry + kPowerInfoKey) != static_cast<uint32_t>(key)) continue;
        switch (what) {
        // For example, a maximum field of 114000 answers 114.
        case 1: result = PercentDown(info.u32(entry + kPowerInfoDefault)); break;
        case 2: result = PercentUp(info.u32(entry + kPowerInfoMin)); break;
        case 3: result = PercentDown(info.u32(entry + kPowerInfoMax)); break;
        default: result = 0; break;
        }
    }
    return result;
}

int ClientPowerPoliciesGetStatusNvAPI(int gpu, int policyId) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord status(NvRecordSize(kPowerStatusVersion));
    // The status asks only for the policies the information lists, so any other policy id gives 0.
    if (!ReadPowerStatus(handle, status)) return 0;
    uint32_t count = Capped(status.u8(kPowerStatusCount), kPowerStatusCapacity);
    int result = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = PowerStatusEntry(i);
        // The last entry with this policy id wins; its milli-percent limit becomes a truncated
        // percent.
        if (status.u32(entry) == static_cast<uint32_t>(policyId)) result = PercentDown(status.u32(entry + kPowerStatusLimit));
    }
    return result;
}

int ClientPowerPoliciesSetStatusNvAPI(int gpu, int policyId, int percent) {
    // A percent whose milli-percent the record cannot hold is refused.
    if (percent < 0 || static_cast<int64_t>(percent) * kMilli > std::numeric_limits<uint32_t>::max()) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord status(NvRecordSize(kPowerStatusVersion));
    // A one-entry request is built on a fresh zeroed record, with no read of the current status
    // first.
    status.setVersion(kPowerStatusVersion);
    status.put8(kPowerStatusCount, 1);
    status.put32(PowerStatusEntry(0), static_cast<uint32_t>(policyId));
    // Clears bit 0 of the entry's flags; on the freshly zeroed record the flags end up 0.
    status.put32(PowerStatusEntry(0) + kPowerStatusFlags, status.u32(PowerStatusEntry(0) + kPowerStatusFlags) & ~1u);
    // For example, 110 percent goes out as 110000; the check at the top keeps percent*1000 within
    // 32 bits.
    status.put32(PowerStatusEntry(0) + kPowerStatusLimit, static_cast<uint32_t>(percent) * kMilli);
    if (CheckNvAPIStatus(NvCall(kNvIdPowerStatusSet, handle, status.data())) != 0) return 0;
    // Returns the limit the driver now reports, not the requested one, so any failure yields 0.
    return ClientPowerPoliciesGetStatusNvAPI(gpu, policyId);
}

int ClientPowerTopologyGetStatusNvAPI(int gpu, int channelId) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kTopologyInfoVersion));
    info.setVersion(kTopologyInfoVersion);
    if (CheckNvAPIStatus(NvCall(kNvIdTopologyInfo, handle, info.data())) != 0) return 0;
    // Capped at the 4 status entries; the ids come from a packed array of 4-byte words at offset
    // 8, while status entries lie 16 bytes apart.
    uint32_t count = Capped(info.u8(kTopologyInfoCount), kTopologyStatusCapacity);
    if (info.u8(kTopologyInfoFlags) == 0 || count == 0) return 0;
    NvRecord status(NvRecordSize(kTopologyStatusVersion));
    status.setVersion(kTopologyStatusVersion);
    status.put8(kTopologyStatusCount, static_cast<uint8_t>(count));
    for (uint32_t i = 0; i < Capped(count, kTopologyInfoCapacity); ++i) {
        // For example, the id at information offset 8 + 4*2 = 16 goes to status entry 2 at 8 +
        // 16*2 = 40.
        status.put32(kTopologyStatusEntries + kTopologyStatusEntrySize * i, info.u32(kTopologyInfoIds + 4 * i));
    }
    if (CheckNvAPIStatus(NvCall(kNvIdTopologyStatus, handle, status.data())) != 0) return 0;
    uint32_t entries = Capped(status.u8(kTopologyStatusCount), kTopologyStatusCapacity);
    int result = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t entry = kTopologyStatusEntries + kTopologyStatusEntrySize * i;
        // The last entry whose id matches gives its draw, truncated from milli-percent to percent.
        if (status.u32(entry) == static_cast<uint32_t>(channelId)) result = PercentDown(status.u32(entry + kTopologyStatusDraw));
    }
    return result;
}

int ClientThermalPoliciesGetInfo(int gpu, int controllerId, int sensorId, int what) {
    // Takes the slot's handle without the slot test; a null handle is passed on to the driver like
    // any other.
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    NvRecord info(NvRecordSize(kThermalInfoV3));
    // Any of three versions is accepted here; the record is sized for version 3, the largest.
    if (!ReadThermalInfo(handle, info, {kThermalInfoV3, kThermalInfoV2, kThermalInfoV1})) return 0;
    uint32_t count = Capped(info.u8(kThermalInfoCount), kThermalInfoCapacity);
    int result = 0;
    // `what` 1 to 4 answer from the information: an entry counts when its controller matches and
    // its sensor is sensorId or 255, and the last such entry wins.
    if (what >= 1 && what <= 4) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t entry = ThermalInfoEntry(i);
            if (info.u32(entry) != static_cast<uint32_t>(controllerId)) continue;
            uint32_t sensor = info.u32(entry + kThermalInfoSensor);
            if (sensor != static_cast<uint32_t>(sensorId) && sensor != kAnySensor) continue;
            result = ThermalInfoValue(info, entry, what);
        }
    }
    // The status is read for every question; when it fails, no answer stands.
    NvRecord status(NvRecordSize(kThermalStatusVersion));
    status.setVersion(kThermalStatusVersion);
    // The status request lists the same controllers as the information, one id per entry, capped
    // at 4.
    status.put8(kThermalStatusCount, static_cast<uint8_t>(Capped(count, kThermalStatusCapacity)));
    for (uint32_t i = 0; i < Capped(count, kThermalStatusCapacity); ++i) {
        status.put32(ThermalStatusEntry(i), info.u32(ThermalInfoEntry(i)));
    }
    if (CheckNvAPIStatus(NvCall(kNvIdThermalStatusGet, handle, status.data())) != 0) return 0;
    // `what` 0 (current target) and 5 (bit 0 of the flags) answer from the last status entry of
    // this controller; other values keep the information answer.
    if (what == 0 || what == 5) {
        uint32_t entries = Capped(status.u8(kThermalStatusCount), kThermalStatusCapacity);
        for (uint32_t i = 0; i < entries; ++i) {
            uint32_t entry = ThermalStatusEntry(i);
            if (status.u32(entry) == static_cast<uint32_t>(controllerId)) result = ThermalStatusValue(status, entry, what);
        }
    }
    return result;
}

int ClientThermalPoliciesSetStatus(int gpu, int controllerId, float celsius) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kThermalInfoV3));
    // Only version 3 is tried, so a driver that answers -9 to it makes the setter return 0.
    if (!ReadThermalInfo(handle, info, {kThermalInfoV3})) return 0;
    int found = FirstThermalEntry(info, controllerId);
    if (found < 0) return 0;
    uint32_t entry = ThermalInfoEntry(static_cast<uint32_t>(found));
    // A value that no 32-bit target can hold (or that is not a number) is
    // refused before the conversion.
    double scaled = static_cast<double>(celsius) * kTemperatureScale;
    // The bounds are widened by one because the cast truncates: any value strictly between min-1
    // and max+1 truncates into int32 range. A NaN fails both comparisons. For example, 30.5 °C
    // scales to 7808.
    if (!(scaled > std::numeric_limits<int32_t>::min() - 1.0 && scaled < std::numeric_limits<int32_t>::max() + 1.0)) {
        return 0;
    }
    int32_t t = static_cast<int32_t>(scaled);
    // The raw target must lie within the entry's raw minimum and maximum; for example, 7808
    // against bounds 16640 to 22784 is refused.
    if (t > info.i32(entry + kThermalInfoMax) || t < info.i32(entry + kThermalInfoMin)) return 0;
    NvRecord status(NvRecordSize(kThermalStatusVersion));
    status.setVersion(kThermalStatusVersion);
    status.put8(kThermalStatusCount, 1);
    status.put32(ThermalStatusEntry(0), static_cast<uint32_t>(controllerId));
    status.putI32(ThermalStatusEntry(0) + kThermalStatusTarget, t);
    if (CheckNvAPIStatus(NvCall(kNvIdThermalStatusSet, handle, status.data())) != 0) return 0;
    // Reads the target back with `what` 0, so the result is the driver's new target in whole
    // degrees, or 0 on any failure.
    return ClientThermalPoliciesGetInfo(gpu, controllerId, kThermalSensorGpu, 0);
}

int ClientThermalPoliciesSetPrioritize(int gpu, int controllerId, int value) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kThermalInfoV3));
    if (!ReadThermalInfo(handle, info, {kThermalInfoV3})) return 0;
    // Only 0 and 1 are accepted, because the value replaces bit 0 of the flags.
    if (FirstThermalEntry(info, controllerId) < 0 || value < 0 || value > 1) return 0;
    NvRecord status(NvRecordSize(kThermalStatusVersion));
    status.setVersion(kThermalStatusVersion);
    // The status is read with a zero count byte and no ids filled in; the entry found below is
    // sent back whole, current target included.
    if (CheckNvAPIStatus(NvCall(kNvIdThermalStatusGet, handle, status.data())) != 0) return 0;
    // The driver may list another controller first: write back the entry that
    // carries this controller's own target, never another one's.
    int own = FirstThermalStatusEntry(status, controllerId);
    if (own < 0) return 0;
    uint32_t entry = ThermalStatusEntry(0);
    if (own > 0) {
        // The controller's own entry moves to position 0, because the set request carries only one
        // entry.
        memmove(status.data() + entry, status.data() + ThermalStatusEntry(static_cast<uint32_t>(own)),
                kThermalStatusEntrySize);
    }
    // With the count at 1, entries listed after position 0 are not sent back.
    status.put8(kThermalStatusCount, 1);
    status.put32(entry, static_cast<uint32_t>(controllerId));
    uint8_t flags = status.u8(entry + kThermalStatusFlags);
    // For example, flags 0x06 with value 1 become 0x07; the other bits go back unchanged.
    status.put8(entry + kThermalStatusFlags, static_cast<uint8_t>((flags & ~1u) | static_cast<uint32_t>(value)));
    if (CheckNvAPIStatus(NvCall(kNvIdThermalStatusSet, handle, status.data())) != 0) return 0;
    return 1;
}

int GetPowerTempLink(int gpu, int powerPolicyId, int controllerId, float powerPercent, float* out) {
    if (!out || std::isnan(powerPercent)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord power(NvRecordSize(kPowerInfoV2));
    // Only version 2 is accepted; the bounds below are raw milli-percent fields.
    if (!ReadPowerInfo(handle, power, {kPowerInfoV2})) return 0;
    if (power.u8(kPowerInfoFlags) == 0) return 0;
    uint32_t powerCount = Capped(power.u8(kPowerInfoCount), kPowerInfoCapacity);
    int found = -1;
    for (uint32_t i = 0; i < powerCount && found < 0; ++i) {
        if (power.u32(PowerInfoEntry(i)) == static_cast<uint32_t>(powerPolicyId)) found = static_cast<int>(i);
    }
    if (found < 0) return 0;
    uint32_t pe = PowerInfoEntry(static_cast<uint32_t>(found));
    // The bounds stay in milli-percent, so powerPercent is scaled by 1000 to compare: 105.5
    // percent becomes 105500.
    double pMin = power.u32(pe + kPowerInfoMin), pDef = power.u32(pe + kPowerInfoDefault), pMax = power.u32(pe + kPowerInfoMax);
    double p = static_cast<double>(powerPercent) * kMilli;
    if (p > pMax || p < pMin) return 0;

    NvRecord thermal(NvRecordSize(kThermalInfoV3));
    thermal.setVersion(kThermalInfoV3);
    // A single version-3 call without the ladder. Bit 0 of the flags must be set, but a zero count
    // is not refused here; FirstThermalEntry then finds nothing and 0 is returned.
    if (CheckNvAPIStatus(NvCall(kNvIdThermalInfo, handle, thermal.data())) != 0) return 0;
    if ((thermal.u8(kThermalInfoFlags) & 1) == 0) return 0;
    int entryIndex = FirstThermalEntry(thermal, controllerId);
    if (entryIndex < 0) return 0;
    uint32_t te = ThermalInfoEntry(static_cast<uint32_t>(entryIndex));
    float tMin = static_cast<float>(thermal.i32(te + kThermalInfoMin)) / kTemperatureScale;
    float tDef = static_cast<float>(thermal.i32(te + kThermalInfoDefault)) / kTemperatureScale;
    float tMax = static_cast<float>(thermal.i32(te + kThermalInfoMax)) / kTemperatureScale;

    float pf = static_cast<float>(p), pMinF = static_cast<float>(pMin), pDefF = static_cast<float>(pDef);
    float pMaxF = static_cast<float>(pMax);
    float t = tDef;
    // Maps power onto temperature piecewise. With power 50000/100000/120000 and temperature
    // 60/83/88 (minimum, default, maximum), 110000 gives 83 + 10000/20000*5 = 85.5, and 75000
    // gives 83 - 25000/50000*23 = 71.5.
    if (p > pDef) {
        // Here pMax >= p > pDef, so the divisor is positive.
        t = tDef + (pf - pDefF) / (pMaxF - pDefF) * (tMax - tDef);
        if (t > tMax) t = tMax;
    } else if (pDef > pMin) {
        // At the default with a default equal to the minimum the target is the default.
        t = tDef - (pDefF - pf) / (pDefF - pMinF) * (tDef - tMin);
        if (t < tMin) t = tMin;
    }
    *out = t;
    return 1;
}

int ReadTemperatureNvAPI(int gpu, int sensor, int what) {
    // Only the 3 sensor entries the 68-byte record holds can be read.
    if (sensor < 0 || sensor >= kSensorCapacity) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord record(NvRecordSize(kThermalSettingsV2));
    // All sensors are asked at once; the ladder tries version 2, then version 1, both 68 bytes.
    int status = NvCallLadder(record, {kThermalSettingsV2, kThermalSettingsV1},
                              [&](uint8_t* r) { return NvCall(kNvIdThermalSettings, handle, kAllSensors, r); });
    if (CheckNvAPIStatus(status) != 0) return 0;
    uint32_t entry = kSensorEntries + kSensorEntrySize * static_cast<uint32_t>(sensor);
    // `what` 2 reads the default minimum, 3 the default maximum, anything else the current value;
    // each is returned as the raw signed field without scaling.
    uint32_t field = what == 2 ? kSensorDefaultMin : what == 3 ? kSensorDefaultMax : kSensorCurrent;
    return record.i32(entry + field);
}
