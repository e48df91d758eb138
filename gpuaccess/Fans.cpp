/*
 * Reads and sets a GPU's fan duty, RPM, control mode, fan curve and fan-stop state through
 * versioned driver records: each driver call gets an NvRecord stamped with its version, is made
 * through NvCall by function id, and has its fields read at fixed byte offsets. The newer cooler
 * interface (information, status and control records) is tried first. A not-supported answer to
 * the information read switches the getters and SetFanSpeedNvAPI to the legacy settings, level,
 * restore and tachometer calls. A fan number maps to a cooler id for cooler entries and to a
 * policy index for fan-curve and arbiter entries, and both mappings depend on how many coolers the
 * card reports. SetFanSpeedNvAPI returns the duty it reads back, and the legacy path polls for it
 * with a sleep function that one process-wide atomic holds.
 */
#include "gpuaccess/Fans.h"

#include <atomic>
#include <cstdint>
#include <limits>

#include "gpuaccess/NvApiFrame.h"

namespace {

// Function identifiers passed to NvCall; each selects one driver entry point used below.
constexpr uint32_t kNvIdCoolerInfo = 0xFB85B01E;
constexpr uint32_t kNvIdCoolerStatus = 0x35AED5E8;
constexpr uint32_t kNvIdCoolerControlGet = 0x814B209F;
constexpr uint32_t kNvIdCoolerControlSet = 0xA58971A5;
constexpr uint32_t kNvIdLegacySettings = 0xDA141340;
constexpr uint32_t kNvIdLegacyLevelSet = 0x891FA0AE;
constexpr uint32_t kNvIdLegacyRestore = 0x8F6ED0FB;
constexpr uint32_t kNvIdLegacyTach = 0x5F608315;
constexpr uint32_t kNvIdFanPolicyInfo = 0x52B76D12;
constexpr uint32_t kNvIdFanPolicyGet = 0xE543C540;
constexpr uint32_t kNvIdFanPolicySet = 0xC181947A;
constexpr uint32_t kNvIdArbiterInfo = 0xDDDFDA38;
constexpr uint32_t kNvIdArbiterGet = 0x600F612E;
constexpr uint32_t kNvIdArbiterSet = 0x44CD3014;

// Clamps a count the driver reports to the number of entries a record layout holds, so the entry
// loops stop there; a reported 40 coolers is read as 32.
uint32_t Capped(uint32_t count, uint32_t capacity) { return count < capacity ? count : capacity; }

// Cooler information.
constexpr uint32_t kInfoVersion = NvRecordVersion(1, 1580);
// Byte offsets in the cooler information record: entries start at 44 and are 48 bytes apart, so
// entry 2 begins at 44 + 96 = 140. Bit 0 of the flags word marks the record valid.
constexpr uint32_t kInfoFlags = 4;
constexpr uint32_t kInfoCount = 8;
constexpr uint32_t kInfoEntries = 44;
constexpr uint32_t kInfoEntrySize = 48;
constexpr uint32_t kInfoRangeFlags = 4;
constexpr uint32_t kInfoMinRpm = 8;
constexpr uint32_t kInfoMaxRpm = 12;
constexpr uint32_t kCoolerCapacity = 32;

// Cooler status, in the information's order.
constexpr uint32_t kStatusVersion = NvRecordVersion(1, 1704);
// Status entries start at 40 and are 52 bytes apart; they are indexed by the information entry's
// position, not searched by cooler id.
constexpr uint32_t kStatusCount = 4;
constexpr uint32_t kStatusEntries = 40;
constexpr uint32_t kStatusEntrySize = 52;
constexpr uint32_t kStatusRpm = 4;
constexpr uint32_t kStatusMinLevel = 8;
constexpr uint32_t kStatusMaxLevel = 12;
constexpr uint32_t kStatusLevel = 16;

// Cooler control.
constexpr uint32_t kControlVersion = NvRecordVersion(1, 1452);
// Control entries start at 44 and are 44 bytes apart; bit 0 of an entry's flags at +8 marks the
// cooler as held at its written level.
constexpr uint32_t kControlFlags = 4;
constexpr uint32_t kControlCount = 8;
constexpr uint32_t kControlEntries = 44;
constexpr uint32_t kControlEntrySize = 44;
constexpr uint32_t kControlLevel = 4;
constexpr uint32_t kControlEntryFlags = 8;

// Legacy cooler settings, level write, restore and tachometer.
constexpr uint32_t kLegacyV4 = NvRecordVersion(4, 1368);
constexpr uint32_t kLegacyV3 = NvRecordVersion(3, 1288);
// Every legacy call passes kAllCoolers, and the legacy settings record is read at fixed offsets
// with no per-cooler entries.
constexpr uint32_t kAllCoolers = 7;
constexpr uint32_t kLegacyCount = 4;
constexpr uint32_t kLegacyDefaultMin = 16;
constexpr uint32_t kLegacyDefaultMax = 20;
constexpr uint32_t kLegacyMin = 24;
constexpr uint32_t kLegacyMax = 28;
constexpr uint32_t kLegacyLevel = 32;
constexpr uint32_t kLegacyDefaultPolicy = 36;
constexpr uint32_t kLegacyPolicy = 40;
constexpr uint32_t kLevelWriteVersion = NvRecordVersion(1, 164);
constexpr uint32_t kLevelWriteLevel = 4;
constexpr uint32_t kLevelWritePolicy = 8;
constexpr uint32_t kManualPolicy = 1;
// Up to 19 waits of 101 ms, about 1.9 s in all, for a legacy read-back to match the written duty.
constexpr int kLegacyPolls = 19;
constexpr unsigned kLegacyPollMs = 101;

// Fan-policy information and control.
constexpr uint32_t kPolicyInfoV2 = NvRecordVersion(2, 76);
constexpr uint32_t kPolicyInfoV1 = NvRecordVersion(1, 60);
// Policy information entries are 16 bytes from offset 20, at most 2. Control entries are 52 bytes
// from offset 20, at most 3, and each holds a policy index byte and three 12-byte points:
// temperature times 256, duty as a fraction of 65536, and speed.
constexpr uint32_t kPolicyInfoFlags = 4;
constexpr uint32_t kPolicyInfoCount = 8;
constexpr uint32_t kPolicyInfoEntries = 20;
constexpr uint32_t kPolicyInfoEntrySize = 16;
constexpr uint32_t kPolicyInfoCapacity = 2;
constexpr uint32_t kPolicyV2 = NvRecordVersion(2, 220);
constexpr uint32_t kPolicyV1 = NvRecordVersion(1, 56);
constexpr uint32_t kPolicyCount = 4;
constexpr uint32_t kPolicyEntries = 20;
constexpr uint32_t kPolicyEntrySize = 52;
constexpr uint32_t kPolicyPoints = 4;
constexpr uint32_t kPointSize = 12;
constexpr uint32_t kPointDuty = 4;
constexpr uint32_t kPointSpeed = 8;
constexpr uint32_t kPolicyFlags = 216;
constexpr uint32_t kPolicyCapacity = 3;
constexpr int kCurvePoints = 3;
constexpr int kTemperatureScale = 256;
constexpr uint64_t kFullDuty = 65536;

// Fan-arbiter information and control.
constexpr uint32_t kArbiterInfoVersion = NvRecordVersion(1, 1316);
// Arbiter information entries (40 bytes from 40, at most 31) carry a present bit in their first
// word and the policy index at +4. Control entries (8 bytes from 36, at most 32) carry the index
// in their first byte and the fan-stop bit at +4.
constexpr uint32_t kArbiterInfoCount = 4;
constexpr uint32_t kArbiterInfoEntries = 40;
constexpr uint32_t kArbiterInfoEntrySize = 40;
constexpr uint32_t kArbiterInfoIndex = 4;
constexpr uint32_t kArbiterInfoCapacity = 31;
constexpr uint32_t kArbiterVersion = NvRecordVersion(1, 292);
constexpr uint32_t kArbiterCount = 4;
constexpr uint32_t kArbiterEntries = 36;
constexpr uint32_t kArbiterEntrySize = 8;
constexpr uint32_t kArbiterFlags = 4;
constexpr uint32_t kArbiterCapacity = 32;

// The default wait. g_pollSleep is atomic, so SetFanPollSleep can swap it while a legacy write is
// polling on another thread.
void SleepFor(unsigned milliseconds) { Sleep(milliseconds); }
std::atomic<FanPollSleep> g_pollSleep{SleepFor};

// The cooler id of `fan` on a card that reports `count` coolers.
uint32_t CoolerIdOf(int fan, uint32_t count) {
    // Fan 2 gets id 2 only on a card with two or more coolers, so on a one-cooler card fans 1 and
    // 2 both reach cooler 1. Every other nonzero fan number maps to 1.
    if (fan == 0) return 0;
    if (fan == 2) return count > 1 ? 2 : 1;
    return 1;
}

// The fan-policy and arbiter index of `fan` (fan 0 is refused by the callers).
uint32_t PolicyIndexOf(int fan, uint32_t count) { return fan == 2 && count > 1 ? 1 : 0; }

// Byte offset of entry i in each record. PolicyPoint skips the 4-byte index word and adds 12 per
// point, so point 2 of entry 1 sits at 20 + 52 + 4 + 24 = 100.
uint32_t InfoEntry(uint32_t i) { return kInfoEntries + kInfoEntrySize * i; }
uint32_t StatusEntry(uint32_t i) { return kStatusEntries + kStatusEntrySize * i; }
uint32_t ControlEntry(uint32_t i) { return kControlEntries + kControlEntrySize * i; }
uint32_t PolicyEntry(uint32_t i) { return kPolicyEntries + kPolicyEntrySize * i; }
uint32_t PolicyPoint(uint32_t entry, uint32_t k) { return entry + kPolicyPoints + kPointSize * k; }

// A record read with its status, as the cooler functions test it directly.
int ReadRecord(uint32_t id, NvPhysicalGpuHandle handle, NvRecord& record, uint32_t version) {
    // Clearing first keeps fields from an earlier read or another version out of this one, since
    // the version fallbacks read into the same record again.
    record.clear();
    record.setVersion(version);
    return NvCall(id, handle, record.data());
}

// The index of the first entry whose id is `id` (ids `stride` bytes apart
// from `first`), or -1.
int FindEntry(const NvRecord& record, uint32_t first, uint32_t stride, uint32_t count, uint32_t id) {
    // Returns the first match, so duplicate ids resolve to the lowest entry.
    for (uint32_t i = 0; i < count; ++i) {
        if (record.u32(first + stride * i) == id) return static_cast<int>(i);
    }
    return -1;
}

// The information entry of `fan`, the first when no entry carries its id.
uint32_t InfoIndexOf(const NvRecord& info, int fan) {
    // Maps by the capped information count. When no entry has the fan's id, entry 0 is used, so a
    // missing cooler reads as the first cooler rather than failing.
    uint32_t count = Capped(info.u8(kInfoCount), kCoolerCapacity);
    int found = FindEntry(info, kInfoEntries, kInfoEntrySize, count, CoolerIdOf(fan, count));
    return found < 0 ? 0 : static_cast<uint32_t>(found);
}

bool InfoValid(const NvRecord& info) { return (info.u32(kInfoFlags) & 1) != 0; }

// Version 4 when it answers with coolers and a default maximum, else version 3.
bool ReadLegacySettings(NvPhysicalGpuHandle handle, NvRecord& record) {
    // A version-4 answer with zero coolers or a zero default maximum counts as unusable and falls
    // back to version 3. The version-3 result rests on CheckNvAPIStatus alone, so it can succeed
    // with a zero count, which some callers then check.
    record.clear();
    record.setVersion(kLegacyV4);
    int status = NvCall(kNvIdLegacySettings, handle, kAllCoolers, record.data());
    if (status == kNvStatusOk && record.u32(kLegacyCount) != 0 && record.u32(kLegacyDefaultMax) != 0) return true;
    record.clear();
    record.setVersion(kLegacyV3);
    return CheckNvAPIStatus(NvCall(kNvIdLegacySettings, handle, kAllCoolers, record.data())) == 0;
}

// A return of 0 covers both a failed call and a reading of 0 RPM.
unsigned long LegacyTach(NvPhysicalGpuHandle handle) {
    uint32_t rpm = 0;
    if (CheckNvAPIStatus(NvCall(kNvIdLegacyTach, handle, &rpm)) != 0) return 0;
    return rpm;
}

// The cooler count that the policy and arbiter functions map by; the
// status of this read does not matter to them.
uint32_t ControlCoolerCount(NvPhysicalGpuHandle handle) {
    NvRecord control(NvRecordSize(kControlVersion));
    ReadRecord(kNvIdCoolerControlGet, handle, control, kControlVersion);
    return Capped(control.u8(kControlCount), kCoolerCapacity);
}

// Tach readings: what 2 and 3 the information's RPM range, others the
// status's RPM. `bothCounts` also asks the status for a count.
unsigned long TachReading(int gpu, int fan, int what, bool bothCounts) {
    // A failed information read falls back to the legacy tachometer only for the current reading.
    // The status read must succeed even for range readings, which then come from the information
    // record alone.
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    bool range = what == kFanMinimum || what == kFanMaximum;
    NvRecord info(NvRecordSize(kInfoVersion));
    if (ReadRecord(kNvIdCoolerInfo, handle, info, kInfoVersion) != kNvStatusOk) return range ? 0 : LegacyTach(handle);
    if (!InfoValid(info)) return 0;
    NvRecord status(NvRecordSize(kStatusVersion));
    if (ReadRecord(kNvIdCoolerStatus, handle, status, kStatusVersion) != kNvStatusOk) return 0;
    if (info.u8(kInfoCount) == 0) return 0;
    uint32_t i = InfoIndexOf(info, fan);
    if (range) {
        uint32_t entry = InfoEntry(i);
        // The range is reported only when bit 0 of the entry's range flags is set; otherwise the
        // result is 0.
        if ((info.u32(entry + kInfoRangeFlags) & 1) == 0) return 0;
        return info.u32(entry + (what == kFanMinimum ? kInfoMinRpm : kInfoMaxRpm));
    }
    // Only the three-argument GetTachReadingNvAPI refuses a status with no entries; the
    // two-argument form reads entry i's RPM regardless.
    if (bothCounts && status.u8(kStatusCount) == 0) return 0;
    return status.u32(StatusEntry(i) + kStatusRpm);
}

// Writes one cooler control entry; the automatic form also clears bit 0 of +4.
int WriteCoolerControl(NvPhysicalGpuHandle handle, uint32_t coolerId, uint32_t level, bool manual) {
    NvRecord control(NvRecordSize(kControlVersion));
    control.setVersion(kControlVersion);
    control.put32(kControlFlags, control.u32(kControlFlags) & ~1u);
    // A count of 1, with entry 0 addressed by cooler id, changes only that cooler on each call.
    control.put8(kControlCount, 1);
    control.put32(ControlEntry(0), coolerId);
    control.put32(ControlEntry(0) + kControlLevel, level);
    control.put32(ControlEntry(0) + kControlEntryFlags, manual ? 1u : 0u);
    return NvCall(kNvIdCoolerControlSet, handle, control.data());
}

int SetLegacyFanSpeed(int gpu, NvPhysicalGpuHandle handle, int mode, int fan, int duty) {
    NvRecord settings(NvRecordSize(kLegacyV4));
    if (!ReadLegacySettings(handle, settings) || settings.u32(kLegacyCount) == 0) return 0;
    // Any mode but manual restores the driver's control through the restore call with a null
    // record, then reports the fan's current reading.
    if (mode != kFanModeManual) {
        if (CheckNvAPIStatus(NvCall(kNvIdLegacyRestore, handle, static_cast<uint32_t*>(nullptr), 0u)) != 0) return 0;
        return GetFanSpeedNvAPI(gpu, fan, kFanCurrent);
    }
    NvRecord level(NvRecordSize(kLevelWriteVersion));
    level.setVersion(kLevelWriteVersion);
    // The legacy level write carries the duty and the manual policy for all coolers, so `fan` only
    // chooses which reading is polled.
    level.put32(kLevelWriteLevel, static_cast<uint32_t>(duty));
    level.put32(kLevelWritePolicy, kManualPolicy);
    if (CheckNvAPIStatus(NvCall(kNvIdLegacyLevelSet, handle, kAllCoolers, level.data())) != 0) return 0;
    // The legacy reading follows the write a little later.
    int value = GetFanSpeedNvAPI(gpu, fan, kFanCurrent);
    // Stops at the first reading equal to duty. After 19 mismatches it returns the last reading,
    // so a caller comparing the result with duty can see the write has not yet taken hold.
    for (int poll = 0; poll < kLegacyPolls && value != duty; ++poll) {
        g_pollSleep.load()(kLegacyPollMs);
        value = GetFanSpeedNvAPI(gpu, fan, kFanCurrent);
    }
    return value;
}

// Steps every fan-policy function shares: the information (version 2, the
// first version where the driver does not support it), the control record
// with the driver's default points, and the cooler count that maps the fan.
// False when the driver's fan curve cannot be used; `legacyControl` tells a
// version-1 control record.
bool ReadDefaultCurve(NvPhysicalGpuHandle handle, NvRecord& control, bool& legacyControl, uint32_t& coolers) {
    NvRecord info(NvRecordSize(kPolicyInfoV2));
    int status = ReadRecord(kNvIdFanPolicyInfo, handle, info, kPolicyInfoV2);
    // Version 2 is tried first, and only a not-supported answer retries version 1; any other
    // failure ends the read.
    if (status == kNvStatusNotSupported) status = ReadRecord(kNvIdFanPolicyInfo, handle, info, kPolicyInfoV1);
    if (CheckNvAPIStatus(status) != 0 || (info.u32(kPolicyInfoFlags) & 1) == 0) return false;
    // A version-1 answer must also list at least one policy entry with bit 0 set among its first
    // two; version 2 needs only the record's flag bit.
    if (info.u32(0) == kPolicyInfoV1) {
        uint32_t count = Capped(info.u8(kPolicyInfoCount), kPolicyInfoCapacity);
        bool inUse = false;
        for (uint32_t i = 0; i < count; ++i) inUse = inUse || (info.u32(kPolicyInfoEntries + kPolicyInfoEntrySize * i) & 1);
        if (!inUse) return false;
    }
    control.clear();
    control.setVersion(kPolicyV2);
    // The flag is set only for the version-2 read. The version-1 retry goes through ReadRecord,
    // whose clear removes it again.
    control.put32(kPolicyFlags, 1);
    status = NvCall(kNvIdFanPolicyGet, handle, control.data());
    if (status == kNvStatusNotSupported) status = ReadRecord(kNvIdFanPolicyGet, handle, control, kPolicyV1);
    if (CheckNvAPIStatus(status) != 0) return false;
    legacyControl = control.u32(0) == kPolicyV1;
    coolers = ControlCoolerCount(handle);
    // A zero cooler count fails the whole read, because the fan-to-policy mapping depends on it.
    return coolers != 0;
}

// The first control entry of policy `index`, or -1.
int FindPolicy(const NvRecord& control, uint32_t index) {
    // The policy index is the entry's first byte; at most 3 entries are searched, and the first
    // match wins.
    uint32_t count = Capped(control.u8(kPolicyCount), kPolicyCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        if (control.u8(PolicyEntry(i)) == index) return static_cast<int>(i);
    }
    return -1;
}

// The arbiter index of `fan`, when the card has a present arbiter for it.
bool FindArbiter(NvPhysicalGpuHandle handle, int fan, uint32_t& index) {
    // The cooler count is read before fan 0 is refused. The first entry matching the index
    // decides: if its present bit is clear, the search stops without looking further.
    uint32_t coolers = ControlCoolerCount(handle);
    if (fan == 0) return false;
    index = PolicyIndexOf(fan, coolers);
    NvRecord info(NvRecordSize(kArbiterInfoVersion));
    if (CheckNvAPIStatus(ReadRecord(kNvIdArbiterInfo, handle, info, kArbiterInfoVersion)) != 0) return false;
    uint32_t count = Capped(info.u8(kArbiterInfoCount), kArbiterInfoCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = kArbiterInfoEntries + kArbiterInfoEntrySize * i;
        if (info.u8(entry + kArbiterInfoIndex) == index) return (info.u32(entry) & 1) != 0;
    }
    return false;
}

}  // namespace

// A null sleep restores the default Sleep-based wait instead of storing null.
void SetFanPollSleep(FanPollSleep sleep) { g_pollSleep.store(sleep ? sleep : SleepFor); }

int GetFanSpeedModeNvAPI(int gpu, int fan, int what) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kInfoVersion));
    int status = ReadRecord(kNvIdCoolerInfo, handle, info, kInfoVersion);
    // On the legacy interface, what 1 gives the default policy. Any other what gives the current
    // policy only when it differs from the default, else 0; for example, policy 1 with default 1
    // reads 0.
    if (status == kNvStatusNotSupported) {
        NvRecord legacy(NvRecordSize(kLegacyV4));
        if (!ReadLegacySettings(handle, legacy) || legacy.u32(kLegacyCount) == 0) return 0;
        uint32_t defaultPolicy = legacy.u32(kLegacyDefaultPolicy), policy = legacy.u32(kLegacyPolicy);
        if (what == 1) return static_cast<int>(defaultPolicy);
        if (what == kFanCoolerCount) return 0;
        return policy != defaultPolicy ? static_cast<int>(policy) : 0;
    }
    if (status != kNvStatusOk || !InfoValid(info)) return 0;
    NvRecord control(NvRecordSize(kControlVersion));
    if (ReadRecord(kNvIdCoolerControlGet, handle, control, kControlVersion) != kNvStatusOk) return 0;
    // Here the cooler id is mapped by the control record's count, not the information's, and a fan
    // without an entry reads entry 0's mode. On this path what 1 reads 0.
    uint32_t count = Capped(control.u8(kControlCount), kCoolerCapacity);
    if (count == 0) return 0;
    int found = FindEntry(control, kControlEntries, kControlEntrySize, count, CoolerIdOf(fan, count));
    uint32_t i = found < 0 ? 0 : static_cast<uint32_t>(found);
    if (what == kFanCoolerCount) return static_cast<int>(count);
    if (what == 1) return 0;
    return control.u32(ControlEntry(i) + kControlEntryFlags) & 1;
}

int GetFanSpeedNvAPI(int gpu, int fan, int what) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kInfoVersion));
    int status = ReadRecord(kNvIdCoolerInfo, handle, info, kInfoVersion);
    if (status == kNvStatusNotSupported) {
        NvRecord legacy(NvRecordSize(kLegacyV4));
        if (!ReadLegacySettings(handle, legacy)) return 0;
        // The legacy range is the narrower of the default and current limits: a default of 30–100
        // with a current 25–90 gives a minimum of 30 and a maximum of 90.
        uint32_t defaultMin = legacy.u32(kLegacyDefaultMin), currentMin = legacy.u32(kLegacyMin);
        uint32_t defaultMax = legacy.u32(kLegacyDefaultMax), currentMax = legacy.u32(kLegacyMax);
        switch (what) {
        case kFanMinimum: return static_cast<int>(defaultMin > currentMin ? defaultMin : currentMin);
        case kFanMaximum: return static_cast<int>(defaultMax < currentMax ? defaultMax : currentMax);
        case kFanCoolerCount: return 0;
        // Any other what, kFanCurrent included, reads the legacy level.
        default: return static_cast<int>(legacy.u32(kLegacyLevel));
        }
    }
    if (status != kNvStatusOk || !InfoValid(info)) return 0;
    NvRecord coolerStatus(NvRecordSize(kStatusVersion));
    NvRecord control(NvRecordSize(kControlVersion));
    if (ReadRecord(kNvIdCoolerStatus, handle, coolerStatus, kStatusVersion) != kNvStatusOk) return 0;
    if (ReadRecord(kNvIdCoolerControlGet, handle, control, kControlVersion) != kNvStatusOk) return 0;
    // The count and index come from the information record, and the status and control entries are
    // read at that same index i.
    uint32_t count = Capped(info.u8(kInfoCount), kCoolerCapacity);
    if (count == 0) return 0;
    uint32_t i = InfoIndexOf(info, fan);
    switch (what) {
    case kFanMinimum: return static_cast<int>(coolerStatus.u32(StatusEntry(i) + kStatusMinLevel));
    case kFanMaximum: return static_cast<int>(coolerStatus.u32(StatusEntry(i) + kStatusMaxLevel));
    case kFanCoolerCount: return static_cast<int>(count);
    default: break;
    }
    // A cooler held at a written level reports that level; otherwise, or when the control record
    // has no entries, the status level is reported.
    if (control.u8(kControlCount) > 0 && (control.u32(ControlEntry(i) + kControlEntryFlags) & 1) != 0) {
        return static_cast<int>(control.u32(ControlEntry(i) + kControlLevel));
    }
    return static_cast<int>(coolerStatus.u32(StatusEntry(i) + kStatusLevel));
}

unsigned long GetTachReadingNvAPI(int gpu, int fan) { return TachReading(gpu, fan, kFanCurrent, false); }

unsigned long GetTachReadingNvAPI(int gpu, int fan, int what) { return TachReading(gpu, fan, what, true); }

int SetFanSpeedNvAPI(int gpu, int mode, int fan, int duty) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord info(NvRecordSize(kInfoVersion));
    int status = ReadRecord(kNvIdCoolerInfo, handle, info, kInfoVersion);
    // Only a not-supported information read takes the legacy path; other failures return 0.
    if (status == kNvStatusNotSupported) return SetLegacyFanSpeed(gpu, handle, mode, fan, duty);
    if (status != kNvStatusOk || !InfoValid(info)) return 0;
    uint32_t count = Capped(info.u8(kInfoCount), kCoolerCapacity);
    uint32_t coolerId = CoolerIdOf(fan, count);
    // Manual writes need an information entry with the cooler's id, unlike the getters, which fall
    // back to entry 0. A duty of 0 is written with the hold flag cleared, which hands the fan
    // back.
    if (mode == kFanModeManual) {
        if (FindEntry(info, kInfoEntries, kInfoEntrySize, count, coolerId) < 0) return 0;
        if (WriteCoolerControl(handle, coolerId, static_cast<uint32_t>(duty), duty != 0) != kNvStatusOk) return 0;
        // For a held cooler this reads the control level just written.
        return GetFanSpeedNvAPI(gpu, fan, kFanCurrent);
    }
    if (ReadRecord(kNvIdCoolerInfo, handle, info, kInfoVersion) != kNvStatusOk || !InfoValid(info)) return 0;
    // The automatic form writes level 0 with the hold flag cleared for the mapped cooler.
    if (CheckNvAPIStatus(WriteCoolerControl(handle, coolerId, 0, false)) != 0) return 0;
    return GetFanSpeedNvAPI(gpu, fan, kFanCurrent);
}

void SetFanCurveNvAPI(int gpu, int temperature1, unsigned long duty1, unsigned long speed1, int temperature2,
                      unsigned long duty2, unsigned long speed2, int temperature3, unsigned long duty3,
                      unsigned long speed3, unsigned char policyIndex) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    NvRecord info(NvRecordSize(kPolicyInfoV2));
    // Writes one policy entry with three points for policyIndex. A failed information read, or a
    // clear flag bit 0, returns before anything is written.
    int status = ReadRecord(kNvIdFanPolicyInfo, handle, info, kPolicyInfoV2);
    if (status == kNvStatusNotSupported) status = ReadRecord(kNvIdFanPolicyInfo, handle, info, kPolicyInfoV1);
    if (status != kNvStatusOk) {
        CheckNvAPIStatus(status);
        return;
    }
    if ((info.u32(kPolicyInfoFlags) & 1) == 0) return;

    const int temperatures[kCurvePoints] = {temperature1, temperature2, temperature3};
    const unsigned long duties[kCurvePoints] = {duty1, duty2, duty3};
    const unsigned long speeds[kCurvePoints] = {speed1, speed2, speed3};
    NvRecord control(NvRecordSize(kPolicyV2));
    control.setVersion(kPolicyV2);
    control.put8(kPolicyCount, 1);
    uint32_t entry = PolicyEntry(0);
    control.put8(entry, policyIndex);
    for (int k = 0; k < kCurvePoints; ++k) {
        // A point the record cannot hold (a garbled stored curve) loads nothing.
        int64_t raw = static_cast<int64_t>(temperatures[k]) * kTemperatureScale;
        // Temperature is stored times 256 and duty as a percentage of 65536, so 60 degrees at 50
        // percent becomes 15360 and 32768. Widening to 64 bits lets the range test catch overflow
        // before the narrowing casts.
        uint64_t duty = static_cast<uint64_t>(duties[k]) * kFullDuty / 100;
        if (raw < std::numeric_limits<int32_t>::min() || raw > std::numeric_limits<int32_t>::max() ||
            duty > std::numeric_limits<uint32_t>::max()) {
            return;
        }
        uint32_t point = PolicyPoint(entry, static_cast<uint32_t>(k));
        control.putI32(point, static_cast<int32_t>(raw));
        control.put32(point + kPointDuty, static_cast<uint32_t>(duty));
        control.put32(point + kPointSpeed, static_cast<uint32_t>(speeds[k]));
    }
    // The status only goes to CheckNvAPIStatus; callers get no result.
    CheckNvAPIStatus(NvCall(kNvIdFanPolicySet, handle, control.data()));
}

int getFanPolicyControlNvAPI(int gpu, int fan, int unused, int point, POINT* out) {
    (void)unused;
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    NvRecord control(NvRecordSize(kPolicyV2));
    bool legacyControl = false;
    uint32_t coolers = 0;
    // Every failure returns 1: no usable curve, a version-1 control record, fan 0, a point outside
    // 0–2, or no entry for the fan's policy index.
    if (!ReadDefaultCurve(handle, control, legacyControl, coolers)) return 1;
    if (legacyControl || fan == 0) return 1;
    if (point < 0 || point >= kCurvePoints) return 1;
    int found = FindPolicy(control, PolicyIndexOf(fan, coolers));
    if (found < 0) return 1;
    uint32_t at = PolicyPoint(PolicyEntry(static_cast<uint32_t>(found)), static_cast<uint32_t>(point));
    if (out) {
        // Integer division truncates toward zero, so a stored 15488 reads as 60 and -640 reads as
        // -2.
        out->x = control.i32(at) / kTemperatureScale;
        out->y = static_cast<LONG>(control.u32(at + kPointSpeed));
    }
    return 0;
}

int setFanPolicyControlDefaultNvAPI(int gpu, int fan) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    NvRecord control(NvRecordSize(kPolicyV2));
    bool legacyControl = false;
    uint32_t coolers = 0;
    if (!ReadDefaultCurve(handle, control, legacyControl, coolers)) return 1;
    if (fan == 0 || legacyControl) return 1;
    uint32_t index = PolicyIndexOf(fan, coolers);
    // Without an entry of this fan's own there is nothing to restore: writing
    // entry 0 as it stands would give this fan another fan's curve.
    int found = FindPolicy(control, index);
    if (found < 0) return 1;
    // The fan's three points are copied word by word into entry 0. The record is then cut to that
    // single entry, relabelled with the fan's index, so only this fan's curve is sent back.
    uint32_t from = PolicyEntry(static_cast<uint32_t>(found)), to = PolicyEntry(0);
    for (uint32_t k = 0; k < static_cast<uint32_t>(kCurvePoints); ++k) {
        for (uint32_t word = 0; word < kPointSize; word += 4) {
            control.put32(PolicyPoint(to, k) + word, control.u32(PolicyPoint(from, k) + word));
        }
    }
    control.setVersion(kPolicyV2);
    control.put8(kPolicyCount, 1);
    control.put8(to, static_cast<uint8_t>(index));
    // Bit 0 is ORed in on the write, whatever the read returned in that word.
    control.put32(kPolicyFlags, control.u32(kPolicyFlags) | 1u);
    if (CheckNvAPIStatus(NvCall(kNvIdFanPolicySet, handle, control.data())) != 0) return 1;
    return 0;
}

int getFanArbiterControl(int gpu, int fan, unsigned long* out) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    uint32_t index = 0;
    // Needs both a present arbiter in the information record and a matching control entry; the
    // first entry with the index answers.
    if (!FindArbiter(handle, fan, index)) return 1;
    NvRecord control(NvRecordSize(kArbiterVersion));
    if (CheckNvAPIStatus(ReadRecord(kNvIdArbiterGet, handle, control, kArbiterVersion)) != 0) return 1;
    uint32_t count = Capped(control.u8(kArbiterCount), kArbiterCapacity);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = kArbiterEntries + kArbiterEntrySize * i;
        if (control.u8(entry) != index) continue;
        if (out) *out = control.u32(entry + kArbiterFlags) & 1;
        return 0;
    }
    return 1;
}

void setFanArbiterControl(int gpu, int fan, unsigned char on) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    uint32_t index = 0;
    if (!FindArbiter(handle, fan, index)) return;
    NvRecord control(NvRecordSize(kArbiterVersion));
    // A fresh single-entry record changes only this arbiter's fan-stop bit, and the set's status
    // only goes to CheckNvAPIStatus.
    control.setVersion(kArbiterVersion);
    control.put8(kArbiterCount, 1);
    control.put8(kArbiterEntries, static_cast<uint8_t>(index));
    control.put32(kArbiterEntries + kArbiterFlags, on != 0 ? 1u : 0u);
    CheckNvAPIStatus(NvCall(kNvIdArbiterSet, handle, control.data()));
}
