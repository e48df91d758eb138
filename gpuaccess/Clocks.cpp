/*
 * Reads and writes one card's clock and voltage settings through driver calls that exchange
 * fixed-layout NvRecord buffers. Most getters fill a record by handing NvCallLadder a list of
 * record versions, newest first, then walk its states and entries by byte offset, cutting every
 * driver count with Capped before indexing. The driver's values are in kHz or µV and are divided
 * by 1000 on the way out, except the p-state information voltage; setters multiply MHz or mV by
 * 1000. Each setter builds a fresh record holding only the one changed entry, writes it, and
 * returns the value read back through the matching getter, so 0 means either failure or a true
 * zero.
 */
#include "gpuaccess/Clocks.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "gpuaccess/NvApiFrame.h"

namespace {

// Driver call ids, each passed as the first argument of NvCall.
constexpr uint32_t kNvIdAllClockFrequencies = 0xDCB616C3;
constexpr uint32_t kNvIdLegacyClockTableGet = 0x1EA54A3B;
constexpr uint32_t kNvIdLegacyClockTableSet = 0x07BCF4AC;
constexpr uint32_t kNvIdCurrentPstate = 0x927DA4F6;
constexpr uint32_t kNvIdPstates20Get = 0x6FF81213;
constexpr uint32_t kNvIdPstates20Set = 0x0F4DAE6B;
constexpr uint32_t kNvIdPstatesInfo = 0xBA94C56E;
constexpr uint32_t kNvIdVoltageSteps = 0x28766157;

constexpr int kKilo = 1000;
constexpr int kStatusEmptySlot = -8;  // what the driver would answer for no handle

// Every count the driver reports is cut to what its record can hold, so a
// wrong count never reads one entry as another.
uint32_t Capped(uint32_t count, uint32_t capacity) { return count < capacity ? count : capacity; }

// All-clocks record.
constexpr uint32_t kAllClocksV3 = NvRecordVersion(3, 264);
constexpr uint32_t kAllClocksV2 = NvRecordVersion(2, 264);
constexpr uint32_t kAllClocksV1 = NvRecordVersion(1, 264);
// All-clocks layout: the clock-type selector sits at 4, followed by 8-byte per-domain entries from
// offset 8, each with flags at +0 and kHz at +4; domain indexes run up to 31.
constexpr uint32_t kAllClocksType = 4;
constexpr uint32_t kAllClocksDomains = 8;
constexpr uint32_t kAllClocksDomainSize = 8;
constexpr uint32_t kAllClocksKHz = 4;
constexpr int kAllClocksCapacity = 32;

// Legacy per-state clock table.
constexpr uint32_t kLegacyV2 = NvRecordVersion(2, 10868);
constexpr uint32_t kLegacyV1 = NvRecordVersion(1, 10868);
// Legacy table layout: state count at 4, clock count at 12, and entries from 28, with each state
// spanning 904 bytes and each clock entry 28 bytes, domain at +0. For example, state 1, clock 2
// sits at 28 + 904 + 56 = 988.
constexpr uint32_t kLegacyStateCount = 4;
constexpr uint32_t kLegacyClockCount = 12;
constexpr uint32_t kLegacyEntries = 28;
constexpr uint32_t kLegacyStateSize = 904;
constexpr uint32_t kLegacyEntrySize = 28;
constexpr uint32_t kLegacyCurrent = 8;  // then default, minimum, maximum, 4 bytes apart
constexpr uint32_t kLegacyStateCapacity = 12;
constexpr uint32_t kLegacyEntryCapacity = 32;
// Offsets in the one-entry write record that SetClockNvAPI builds: entry count, state index, a
// zeroed word, domain, kHz, and a flags word whose bit 0 it sets.
constexpr uint32_t kLegacyWriteCount = 12;
constexpr uint32_t kLegacyWriteState = 20;
constexpr uint32_t kLegacyWriteReserved = 24;
constexpr uint32_t kLegacyWriteDomain = 28;
constexpr uint32_t kLegacyWriteKHz = 36;
constexpr uint32_t kLegacyWriteFlags = 52;

// Performance-state record of the Pstates20 functions.
constexpr uint32_t kPs20V3 = NvRecordVersion(3, 7416);
constexpr uint32_t kPs20V2 = NvRecordVersion(2, 7416);
// Version 1 is 7316 bytes, exactly the offset of the over-voltage count, so a version-1 record
// ends just before the over-voltage section; versions 2 and 3 are 7416 bytes.
constexpr uint32_t kPs20V1 = NvRecordVersion(1, 7316);
// Every Pstates20 read allocates this largest size, so any accepted version fits.
constexpr uint32_t kPs20LargestSize = 7416;
// Flags word; its bit 0 must be set for GetPstates20NvAPI to report clock values.
constexpr uint32_t kPs20Flags = 4;
constexpr uint32_t kPs20StateCount = 8;
constexpr uint32_t kPs20ClockCount = 12;
constexpr uint32_t kPs20VoltageCount = 16;
constexpr uint32_t kPs20States = 20;
// Each state spans 456 bytes from offset 20, with its state number at +0, 44-byte clock entries
// from +8 and 24-byte base-voltage entries from +360. At most 16 states, 8 clocks and 4 voltages
// are read.
constexpr uint32_t kPs20StateSize = 456;
constexpr uint32_t kPs20StateClocks = 8;
constexpr uint32_t kPs20ClockSize = 44;
constexpr uint32_t kPs20StateVoltages = 360;
constexpr uint32_t kPs20VoltageSize = 24;
constexpr uint32_t kPs20StateCapacity = 16;
constexpr uint32_t kPs20ClockCapacity = 8;
constexpr uint32_t kPs20VoltageCapacity = 4;
// Clock entry fields.
constexpr uint32_t kPs20ClockKind = 4;
constexpr uint32_t kPs20ClockOffset = 12;
constexpr uint32_t kPs20ClockOffsetMin = 16;
constexpr uint32_t kPs20ClockOffsetMax = 20;
constexpr uint32_t kPs20ClockFrequency = 24;  // or the range's minimum
constexpr uint32_t kPs20ClockRangeMax = 28;
// Clock entry kind: 0 is a single frequency, and 1 is a range whose minimum shares the frequency
// field and whose maximum sits at +28.
constexpr uint32_t kPs20KindSingle = 0;
constexpr uint32_t kPs20KindRange = 1;
// Base-voltage entry fields.
constexpr uint32_t kPs20Voltage = 8;
constexpr uint32_t kPs20VoltageOffset = 12;
constexpr uint32_t kPs20VoltageOffsetMin = 16;
constexpr uint32_t kPs20VoltageOffsetMax = 20;
// Over-voltage section (versions 3 and 2).
constexpr uint32_t kPs20OverVoltageCount = 7316;
// Over-voltage entries are 24 bytes each from offset 7320, with the domain at +0 and the value,
// minimum and maximum at +12, +16 and +20; at most 4 are read.
constexpr uint32_t kPs20OverVoltages = 7320;
constexpr uint32_t kPs20OverVoltageSize = 24;
constexpr uint32_t kPs20OverVoltageValue = 12;
constexpr uint32_t kPs20OverVoltageMin = 16;
constexpr uint32_t kPs20OverVoltageMax = 20;
constexpr uint32_t kPs20OverVoltageCapacity = 4;

// Performance-state information record.
constexpr uint32_t kInfoV3 = NvRecordVersion(3, 9364);
constexpr uint32_t kInfoV2 = NvRecordVersion(2, 9364);
// Version 1 is smaller at 6288 bytes, but reads still allocate 9364.
constexpr uint32_t kInfoV1 = NvRecordVersion(1, 6288);
constexpr uint32_t kInfoLargestSize = 9364;
constexpr uint32_t kInfoStateCount = 8;
constexpr uint32_t kInfoClockCount = 12;
constexpr uint32_t kInfoStates = 20;
// Each information state spans 584 bytes from offset 20, with 12-byte clock entries from +8 and
// 12-byte voltage entries from +392; every entry holds its domain at +0 and its value at +8.
constexpr uint32_t kInfoStateSize = 584;
constexpr uint32_t kInfoClocks = 8;
constexpr uint32_t kInfoVoltages = 392;
constexpr uint32_t kInfoEntrySize = 12;
constexpr uint32_t kInfoValue = 8;
constexpr uint32_t kInfoStateCapacity = 16;
constexpr uint32_t kInfoClockCapacity = 32;
constexpr uint32_t kInfoVoltageCapacity = 16;

// Voltage-step record.
constexpr uint32_t kStepsVersion = NvRecordVersion(1, 140);
// Voltage-step record: count at 8, then 8-byte entries from 12, each with the domain at +0 and the
// step in µV at +4.
constexpr uint32_t kStepsCount = 8;
constexpr uint32_t kSteps = 12;
constexpr uint32_t kStepSize = 8;
constexpr uint32_t kStepValue = 4;
constexpr uint32_t kStepsCapacity = 16;
constexpr int kFallbackStepUv = 6250;

// Division truncates toward zero: -1500 kHz gives -1 MHz, and 999 kHz gives 0.
int SignedToMega(int32_t kilo) { return kilo / kKilo; }
// The unsigned value is divided before the cast, so 1999999 kHz gives 1999 MHz.
int UnsignedToMega(uint32_t kilo) { return static_cast<int>(kilo / kKilo); }

// ---- Pstates20 record ----

uint32_t Ps20State(uint32_t s) { return kPs20States + kPs20StateSize * s; }
// Clock 1 of state 0 sits at 20 + 8 + 44 = 72.
uint32_t Ps20Clock(uint32_t s, uint32_t c) { return Ps20State(s) + kPs20StateClocks + kPs20ClockSize * c; }
// Voltage 0 of state 0 sits at 20 + 360 = 380.
uint32_t Ps20Voltage(uint32_t s, uint32_t v) { return Ps20State(s) + kPs20StateVoltages + kPs20VoltageSize * v; }
// Over-voltage entry 1 starts at 7320 + 24 = 7344.
uint32_t Ps20OverVoltage(uint32_t k) { return kPs20OverVoltages + kPs20OverVoltageSize * k; }

// When the slot has no handle, returns kStatusEmptySlot before any driver call, so the caller's
// status check sees the status that a driver call without a handle would give.
int ReadPstates20(int gpu, NvRecord& record, std::initializer_list<uint32_t> versions) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return kStatusEmptySlot;
    return NvCallLadder(record, versions, [&](uint8_t* r) { return NvCall(kNvIdPstates20Get, handle, r); });
}

// `what` picks the field: 0 is the offset, 2 the offset minimum, 3 the offset maximum, 8 the
// frequency or range minimum, and 9 the range maximum. A single-frequency entry answers 8 and 9
// alike, and an unknown kind or `what` gives 0.
int Ps20ClockValue(const NvRecord& r, uint32_t entry, int what) {
    switch (what) {
    case 0: return SignedToMega(r.i32(entry + kPs20ClockOffset));
    case 2: return SignedToMega(r.i32(entry + kPs20ClockOffsetMin));
    case 3: return SignedToMega(r.i32(entry + kPs20ClockOffsetMax));
    case 8:
    case 9: {
        uint32_t kind = r.u32(entry + kPs20ClockKind);
        if (kind == kPs20KindSingle) return SignedToMega(r.i32(entry + kPs20ClockFrequency));
        if (kind == kPs20KindRange) {
            return SignedToMega(r.i32(entry + (what == 8 ? kPs20ClockFrequency : kPs20ClockRangeMax)));
        }
        return 0;
    }
    default: return 0;
    }
}

// Uses the same `what` codes as the clock reader, plus 1 for the base voltage itself, which is an
// unsigned µV field.
int Ps20VoltageValue(const NvRecord& r, uint32_t entry, int what) {
    switch (what) {
    case 0: return SignedToMega(r.i32(entry + kPs20VoltageOffset));
    case 1: return UnsignedToMega(r.u32(entry + kPs20Voltage));
    case 2: return SignedToMega(r.i32(entry + kPs20VoltageOffsetMin));
    case 3: return SignedToMega(r.i32(entry + kPs20VoltageOffsetMax));
    default: return 0;
    }
}

// Over-voltage fields are unsigned; `what` 1 has no field here and gives 0.
int OverVoltageValue(const NvRecord& r, uint32_t entry, int what) {
    switch (what) {
    case 0: return UnsignedToMega(r.u32(entry + kPs20OverVoltageValue));
    case 2: return UnsignedToMega(r.u32(entry + kPs20OverVoltageMin));
    case 3: return UnsignedToMega(r.u32(entry + kPs20OverVoltageMax));
    default: return 0;
    }
}

// The write of one Pstates20 setter: debug mode and other failures give false.
bool WritePstates20(NvPhysicalGpuHandle handle, NvRecord& record) {
    // The raw status is tested for debug mode before CheckNvAPIStatus sees it.
    int status = NvCall(kNvIdPstates20Set, handle, record.data());
    if (IsDebugModeNvAPI(status) != 0) return false;
    return CheckNvAPIStatus(status) == 0;
}

// ---- P-state information record ----

uint32_t InfoState(uint32_t s) { return kInfoStates + kInfoStateSize * s; }
// Clock 0 of information state 1 sits at 20 + 584 + 8 = 612.
uint32_t InfoClock(uint32_t s, uint32_t c) { return InfoState(s) + kInfoClocks + kInfoEntrySize * c; }
// Voltage 1 of information state 0 sits at 20 + 392 + 12 = 424.
uint32_t InfoVoltage(uint32_t s, uint32_t v) { return InfoState(s) + kInfoVoltages + kInfoEntrySize * v; }

bool ReadPstatesInfo(int gpu, NvRecord& record, std::initializer_list<uint32_t> versions) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    int status = NvCallLadder(record, versions, [&](uint8_t* r) { return NvCall(kNvIdPstatesInfo, handle, r); });
    // Only a passing status check makes the record's contents meaningful to the callers.
    return CheckNvAPIStatus(status) == 0;
}

// ---- Legacy table ----

uint32_t LegacyEntry(uint32_t s, uint32_t c) { return kLegacyEntries + kLegacyStateSize * s + kLegacyEntrySize * c; }

// GetClockNvAPI calls this with both versions, and SetClockNvAPI with version 2 only.
int ReadLegacyTable(NvPhysicalGpuHandle handle, NvRecord& record, std::initializer_list<uint32_t> versions) {
    return NvCallLadder(record, versions,
                        [&](uint8_t* r) { return NvCall(kNvIdLegacyClockTableGet, handle, -1, r); });
}

// The driver's voltage step for `domain`; a failed query, a missing entry
// and a step of 0 all fall back to the usual 6250 µV.
int VoltageStepUv(NvPhysicalGpuHandle handle, int domain) {
    NvRecord record(NvRecordSize(kStepsVersion));
    record.setVersion(kStepsVersion);
    if (CheckNvAPIStatus(NvCall(kNvIdVoltageSteps, handle, record.data())) != 0) return kFallbackStepUv;
    // Entries are matched by their domain word, and the first match decides.
    uint32_t count = Capped(record.u32(kStepsCount), kStepsCapacity);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t entry = kSteps + kStepSize * k;
        if (record.u32(entry) != static_cast<uint32_t>(domain)) continue;
        int32_t step = record.i32(entry + kStepValue);
        // A zero or negative step falls back to 6250 µV, which also keeps OverVoltageMicrovolts
        // from dividing by zero.
        return step > 0 ? step : kFallbackStepUv;
    }
    return kFallbackStepUv;
}

// Whole steps of `stepUv`, rounded to the nearest, in µV.
long long OverVoltageMicrovolts(int mv, int stepUv) {
    // mv 1104 with step 6250 gives 1104000 / 6250 = 176.64, which rounds to 177 steps, or 1106250
    // µV; mv 1101 gives 176.16, which rounds to 176 steps, or 1100000 µV.
    long long steps = std::llround(static_cast<double>(mv) * kKilo / stepUv);
    return steps * stepUv;
}

}  // namespace

int GetAllClockFrequenciesNvAPI(int gpu, int domain, int clockType) {
    // Rejects domains beyond the record's 32 entries before any driver call.
    if (domain < 0 || domain >= kAllClocksCapacity) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord record(NvRecordSize(kAllClocksV3));
    int status = NvCallLadder(record, {kAllClocksV3, kAllClocksV2, kAllClocksV1}, [&](uint8_t* r) {
        // Only the low 4 bits of the type field carry `clockType`, written just before each driver
        // call with the upper bits kept, so clockType 17 is sent as 1.
        record.put32(kAllClocksType, (record.u32(kAllClocksType) & ~0xFu) | (static_cast<uint32_t>(clockType) & 0xFu));
        return NvCall(kNvIdAllClockFrequencies, handle, r);
    });
    if (CheckNvAPIStatus(status) != 0) return 0;
    uint32_t entry = kAllClocksDomains + kAllClocksDomainSize * static_cast<uint32_t>(domain);
    // Bit 0 of the domain's flags marks it as present; otherwise 0 is returned.
    if ((record.u32(entry) & 1) == 0) return 0;
    return UnsignedToMega(record.u32(entry + kAllClocksKHz));
}

int GetClockNvAPI(int gpu, int domain, int stateIndex, int what) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord record(NvRecordSize(kLegacyV2));
    if (CheckNvAPIStatus(ReadLegacyTable(handle, record, {kLegacyV2, kLegacyV1})) != 0) return 0;
    // The state and entry counts are capped at 12 and 32 before indexing.
    uint32_t states = Capped(record.u32(kLegacyStateCount), kLegacyStateCapacity);
    if (stateIndex < 0 || static_cast<uint32_t>(stateIndex) >= states) return 0;
    uint32_t entries = Capped(record.u32(kLegacyClockCount), kLegacyEntryCapacity);
    // `what` 0 to 3 reads the current, default, minimum or maximum value at +8, +12, +16 or +20;
    // any other value reads the current one.
    uint32_t field = kLegacyCurrent + 4 * static_cast<uint32_t>(what >= 0 && what <= 3 ? what : 0);
    for (uint32_t c = 0; c < entries; ++c) {
        uint32_t entry = LegacyEntry(static_cast<uint32_t>(stateIndex), c);
        // The first entry whose domain word matches decides the result.
        if (record.u32(entry) == static_cast<uint32_t>(domain)) return SignedToMega(record.i32(entry + field));
    }
    return 0;
}

int SetClockNvAPI(int gpu, int domain, int stateIndex, int mhz) {
    // This range check comes before mhz * kKilo is stored below.
    if (!FitsThousandfold(mhz)) return 0;
    // The state index is held to the 12 states the table can hold, not to the count the driver
    // reports.
    if (stateIndex < 0 || static_cast<uint32_t>(stateIndex) >= kLegacyStateCapacity) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord table(NvRecordSize(kLegacyV2));
    // This read only confirms that the table can be fetched as version 2 with at least one state;
    // its entries are not used.
    if (CheckNvAPIStatus(ReadLegacyTable(handle, table, {kLegacyV2})) != 0) return 0;
    if (table.u32(kLegacyStateCount) == 0) return 0;
    NvRecord write(NvRecordSize(kLegacyV2));
    write.setVersion(kLegacyV2);
    write.put32(kLegacyWriteCount, 1);
    write.put32(kLegacyWriteState, static_cast<uint32_t>(stateIndex));
    write.put32(kLegacyWriteReserved, 0);
    write.put32(kLegacyWriteDomain, static_cast<uint32_t>(domain));
    write.putI32(kLegacyWriteKHz, mhz * kKilo);
    // Sets bit 0 of the flags word and keeps the other bits.
    write.put32(kLegacyWriteFlags, write.u32(kLegacyWriteFlags) | 1u);
    if (CheckNvAPIStatus(NvCall(kNvIdLegacyClockTableSet, handle, 0, write.data())) != 0) return 0;
    // Returns the current clock read back in MHz, so a change the driver did not apply shows in
    // the result.
    return GetClockNvAPI(gpu, domain, stateIndex, 0);
}

int GetCurrentPstateNvAPI(int gpu) {
    uint32_t state = 0;
    // A failed read returns 0, the same as state 0.
    if (CheckNvAPIStatus(NvCall(kNvIdCurrentPstate, SlotHandle(gpu), &state)) != 0) return 0;
    return static_cast<int>(state);
}

int GetPstates20NvAPI(int gpu, int domain, int state, int what) {
    NvRecord record(kPs20LargestSize);
    if (CheckNvAPIStatus(ReadPstates20(gpu, record, {kPs20V3, kPs20V1})) != 0) return 0;
    // Without bit 0 of the flags word, no clock values are reported.
    if ((record.u32(kPs20Flags) & 1) == 0) return 0;
    uint32_t states = Capped(record.u32(kPs20StateCount), kPs20StateCapacity);
    uint32_t clocks = Capped(record.u32(kPs20ClockCount), kPs20ClockCapacity);
    int result = 0;
    // Every state with the requested number is scanned and the last matching clock entry wins,
    // unlike the voltage reader, which stops at the first such state.
    for (uint32_t s = 0; s < states; ++s) {
        if (record.u32(Ps20State(s)) != static_cast<uint32_t>(state)) continue;
        for (uint32_t c = 0; c < clocks; ++c) {
            uint32_t entry = Ps20Clock(s, c);
            if (record.u32(entry) == static_cast<uint32_t>(domain)) result = Ps20ClockValue(record, entry, what);
        }
    }
    return result;
}

int GetPstates20VoltageNvAPI(int gpu, int voltageDomain, int state, int what) {
    NvRecord record(kPs20LargestSize);
    if (CheckNvAPIStatus(ReadPstates20(gpu, record, {kPs20V3, kPs20V1})) != 0) return 0;
    uint32_t states = Capped(record.u32(kPs20StateCount), kPs20StateCapacity);
    uint32_t voltages = Capped(record.u32(kPs20VoltageCount), kPs20VoltageCapacity);
    for (uint32_t s = 0; s < states; ++s) {
        if (record.u32(Ps20State(s)) != static_cast<uint32_t>(state)) continue;
        for (uint32_t v = 0; v < voltages; ++v) {
            uint32_t entry = Ps20Voltage(s, v);
            if (record.u32(entry) == static_cast<uint32_t>(voltageDomain)) return Ps20VoltageValue(record, entry, what);
        }
        return 0;  // only the first state of that number counts
    }
    return 0;
}

int GetPstates20VoltageMaxNvAPI(int gpu, int voltageDomain, int what) {
    NvRecord record(kPs20LargestSize);
    if (CheckNvAPIStatus(ReadPstates20(gpu, record, {kPs20V3, kPs20V2, kPs20V1})) != 0) return 0;
    if (record.u32(0) == kPs20V1) return 0;  // the oldest record has no over-voltage section
    // At most 4 entries are read, and the first matching domain decides.
    uint32_t count = Capped(record.u32(kPs20OverVoltageCount), kPs20OverVoltageCapacity);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t entry = Ps20OverVoltage(k);
        if (record.u32(entry) == static_cast<uint32_t>(voltageDomain)) return OverVoltageValue(record, entry, what);
    }
    return 0;
}

int GetPstatesClockNvAPI(int gpu, int state, int domain) {
    NvRecord record(kInfoLargestSize);
    // Only version 3 is accepted here; across all matching states, the last matching clock entry
    // wins.
    if (!ReadPstatesInfo(gpu, record, {kInfoV3})) return 0;
    uint32_t states = Capped(record.u32(kInfoStateCount), kInfoStateCapacity);
    uint32_t clocks = Capped(record.u32(kInfoClockCount), kInfoClockCapacity);
    int result = 0;
    for (uint32_t s = 0; s < states; ++s) {
        if (record.u32(InfoState(s)) != static_cast<uint32_t>(state)) continue;
        for (uint32_t c = 0; c < clocks; ++c) {
            uint32_t entry = InfoClock(s, c);
            if (record.u32(entry) == static_cast<uint32_t>(domain)) result = SignedToMega(record.i32(entry + kInfoValue));
        }
    }
    return result;
}

int GetPstatesLevelNvAPI(int gpu) {
    NvRecord record(kInfoLargestSize);
    if (!ReadPstatesInfo(gpu, record, {kInfoV3, kInfoV2, kInfoV1})) return 0;
    // Returns the number of states, capped at 16, or 0 when the read fails.
    return static_cast<int>(Capped(record.u32(kInfoStateCount), kInfoStateCapacity));
}

int GetPstatesVoltageNvAPI(int gpu, int state, int voltageDomain) {
    NvRecord record(kInfoLargestSize);
    if (!ReadPstatesInfo(gpu, record, {kInfoV3, kInfoV2, kInfoV1})) return 0;
    uint32_t states = Capped(record.u32(kInfoStateCount), kInfoStateCapacity);
    // The driver gives no voltage count of its own: the clock count stands in.
    uint32_t voltages = Capped(record.u32(kInfoClockCount), kInfoVoltageCapacity);
    for (uint32_t s = 0; s < states; ++s) {
        if (record.u32(InfoState(s)) != static_cast<uint32_t>(state)) continue;
        for (uint32_t v = 0; v < voltages; ++v) {
            uint32_t entry = InfoVoltage(s, v);
            // Returns the value as the driver stores it, not divided by 1000.
            if (record.u32(entry) == static_cast<uint32_t>(voltageDomain)) return record.i32(entry + kInfoValue);
        }
        return 0;
    }
    return 0;
}

int SetPstates20NvAPI(int gpu, int domain, int state, int offsetMhz) {
    if (!FitsThousandfold(offsetMhz)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord record(NvRecordSize(kPs20V1));
    record.setVersion(kPs20V1);
    // Builds a version-1 record with one state, one clock and no voltages, so only that clock's
    // offset is written; offsetMhz 150 goes out as 150000 kHz.
    record.put32(kPs20StateCount, 1);
    record.put32(kPs20ClockCount, 1);
    record.put32(kPs20VoltageCount, 0);
    record.put32(Ps20State(0), static_cast<uint32_t>(state));
    record.put32(Ps20Clock(0, 0), static_cast<uint32_t>(domain));
    record.putI32(Ps20Clock(0, 0) + kPs20ClockOffset, offsetMhz * kKilo);
    if (!WritePstates20(handle, record)) return 0;
    // Reads back the clock offset (what 0) in MHz.
    return GetPstates20NvAPI(gpu, domain, state, 0);
}

int SetPstates20VoltageNvAPI(int gpu, int voltageDomain, int state, int offsetMv) {
    if (!FitsThousandfold(offsetMv)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    NvRecord record(NvRecordSize(kPs20V1));
    record.setVersion(kPs20V1);
    record.put32(kPs20StateCount, 1);
    record.put32(kPs20ClockCount, 0);
    // Builds one state with one base-voltage entry and no clocks; offsetMv 25 goes out as 25000
    // µV.
    record.put32(kPs20VoltageCount, 1);
    record.put32(Ps20State(0), static_cast<uint32_t>(state));
    record.put32(Ps20Voltage(0, 0), static_cast<uint32_t>(voltageDomain));
    record.putI32(Ps20Voltage(0, 0) + kPs20VoltageOffset, offsetMv * kKilo);
    if (!WritePstates20(handle, record)) return 0;
    // Reads back the voltage offset in mV; a state missing from the record reads as 0.
    return GetPstates20VoltageNvAPI(gpu, voltageDomain, state, 0);
}

int SetPstates20VoltageMaxNvAPI(int gpu, int voltageDomain, int mv) {
    // The limit is an unsigned µV field; whole steps may round it up a little.
    if (mv < 0 || !FitsThousandfold(mv)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    // The step comes from the driver for this domain, or 6250 µV by default; the µV total is
    // checked against INT32_MAX before it goes into the unsigned field.
    long long value = OverVoltageMicrovolts(mv, VoltageStepUv(handle, voltageDomain));
    if (value > INT32_MAX) return 0;
    NvRecord record(NvRecordSize(kPs20V2));
    record.setVersion(kPs20V2);
    // Builds a version-2 record in which only the over-voltage section is filled, with a single
    // entry.
    record.put32(kPs20OverVoltageCount, 1);
    record.put32(Ps20OverVoltage(0), static_cast<uint32_t>(voltageDomain));
    record.put32(Ps20OverVoltage(0) + kPs20OverVoltageValue, static_cast<uint32_t>(value));
    if (!WritePstates20(handle, record)) return 0;
    // Reads back the over-voltage value (what 0) in mV.
    return GetPstates20VoltageMaxNvAPI(gpu, voltageDomain, 0);
}
