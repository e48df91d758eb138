// Clock frequencies and performance states.
#include <cstring>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"
#include "simulated/nvapi/SimLive.h"

namespace nvsim {
namespace {

constexpr uint32_t kAllClockFrequencies = 0xDCB616C3;

// +4 bits 0..3: 0 current, 1 base, 2 boost. Domain d at +8+8d: +0 bit0
// present, +4 kHz.
int32_t __cdecl GetAllClockFrequencies(void* gpu, void* record) {
    // Three version words are accepted, and the code below does not branch on which one was given.
    CallScope call(kAllClockFrequencies, gpu, true, record, {0x30108, 0x20108, 0x10108});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    // Only the low four bits select the kind and higher bits are ignored. For example, 0x12 reads
    // as 2, the boost value.
    uint32_t type = r.u32(4) & 0xF;
    // The kind is recorded before validation, so a refused call still shows what was asked for.
    call.arg(0, type);
    if (type > 2) return call.finish(kInvalidArgument);
    for (int d = 0; d < kClockDomains; ++d) {
        const SimClockDomain& k = call.card().clocks[d];
        uint32_t off = 8 + 8 * static_cast<uint32_t>(d);
        r.put32(off, k.present ? 1u : 0u);
        // Absent domains read 0 kHz for every kind. Kind 0 asks LiveClockKHz for the present
        // value, while kinds 1 and 2 read the stored base and boost.
        r.put32(off + 4, !k.present ? 0 : type == 0 ? LiveClockKHz(call.machine(), call.cardIndex(), d) : type == 1 ? k.baseKHz : k.boostKHz);
    }
    return kOk;
}

constexpr uint32_t kLegacyTableGet = 0x1EA54A3B;
constexpr uint32_t kLegacyTableSet = 0x07BCF4AC;
constexpr uint32_t kCurrentPstate = 0x927DA4F6;
constexpr uint32_t kPstates20Get = 0x6FF81213;
constexpr uint32_t kPstates20Set = 0x0F4DAE6B;
constexpr uint32_t kPstatesInfo = 0xBA94C56E;
constexpr uint32_t kVoltageSteps = 0x28766157;

// Caps each stored count at its array size, so the loops below never index past the card's fixed
// arrays.
uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Legacy table, 10868 bytes: +4 states, +12 clocks per state; entry (s, c) at
// +28 + 904s + 28c: +0 domain, +8 current, +12 default, +16 min, +20 max kHz.
uint32_t LegacyEntry(uint32_t s, uint32_t c) { return 28 + 904 * s + 28 * c; }

int32_t __cdecl GetLegacyClockTable(void* gpu, int32_t which, void* record) {
    CallScope call(kLegacyTableGet, gpu, true, record, {0x22A74, 0x12A74});
    // `which` is recorded before the ok check, so failed calls still carry it. It plays no other
    // part in the read.
    call.arg(0, static_cast<uint32_t>(which));
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimCard& c = call.card();
    // The count fields come from Reported. The entries actually written are the stored counts
    // capped by the array sizes, and the two need not match.
    r.put32(4, Reported(c.legacyStateCount, c.legacyStatesReported));
    r.put32(12, Reported(c.legacyClockCount, c.legacyClocksReported));
    for (uint32_t s = 0; s < Min(c.legacyStateCount, kLegacyStates); ++s) {
        for (uint32_t e = 0; e < Min(c.legacyClockCount, kLegacyClocks); ++e) {
            const SimLegacyClock& k = c.legacy[s][e];
            // For example, state 1, clock 2 lands at 28 + 904 + 56 = 988.
            uint32_t off = LegacyEntry(s, e);
            r.put32(off, k.domain);
            r.putI32(off + 8, k.currentKHz);
            r.putI32(off + 12, k.defaultKHz);
            r.putI32(off + 16, k.minKHz);
            r.putI32(off + 20, k.maxKHz);
        }
    }
    return kOk;
}

// Write form: +12 entries, +20 state index, entries from +28 (+0 domain,
// +8 kHz, +24 bit0 = apply); the state's current clock of that domain changes.
int32_t __cdecl SetLegacyClockTable(void* gpu, int32_t which, void* record) {
    CallScope call(kLegacyTableSet, gpu, true, record, {0x22A74});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    SimCard& c = call.card();
    // The state index is taken from +20 and the entry count from +12.
    uint32_t state = r.u32(20);
    uint32_t entries = r.u32(12);
    call.arg(0, state);
    // Arguments 1 and 2 are the domain (+28) and kHz (+36) of the first written entry.
    call.arg(1, r.u32(28));
    call.arg(2, r.u32(36));
    call.arg(3, static_cast<uint32_t>(which));
    // A state past the stored count, or more than kLegacyClocks entries, is refused before
    // anything is copied.
    if (state >= Min(c.legacyStateCount, kLegacyStates) || entries > kLegacyClocks) return call.finish(kInvalidArgument);
    // Edits go to a copy of the state's row. An unknown domain partway through then leaves the
    // card's table unchanged.
    SimLegacyClock changed[kLegacyClocks];
    memcpy(changed, c.legacy[state], sizeof changed);
    for (uint32_t e = 0; e < entries; ++e) {
        // Written entries are read from state 0's slots whatever state +20 names. Entry 2, for
        // example, is read from 84.
        uint32_t off = LegacyEntry(0, e);
        // Entries without bit 0 of +24 set are skipped. They need not name a known domain.
        if ((r.u32(off + 24) & 1) == 0) continue;
        SimLegacyClock* target = nullptr;
        for (uint32_t k = 0; k < Min(c.legacyClockCount, kLegacyClocks) && !target; ++k) {
            // The lookup is by domain, not position. If two stored clocks share a domain, only the
            // first is changed.
            if (changed[k].domain == r.u32(off)) target = &changed[k];
        }
        if (!target) return call.finish(kInvalidArgument);
        // Only currentKHz changes; the default, min and max stay as stored.
        target->currentKHz = r.i32(off + 8);
    }
    // The row is copied back only after every applied entry has found its domain.
    memcpy(c.legacy[state], changed, sizeof changed);
    return kOk;
}

int32_t __cdecl GetCurrentPstate(void* gpu, uint32_t* state) {
    CallScope call(kCurrentPstate, gpu, true);
    if (!call.ok()) return call.status();
    if (!state) return call.finish(kInvalidArgument);
    *state = call.card().currentPstate;
    return kOk;
}

// Pstates20 record (7416 bytes; version 1: 7316): +4 flags, +8 states,
// +12 clocks, +16 base voltages; states from +20, 456 bytes; clocks from
// state +8 (44 bytes), base voltages from state +360 (24 bytes); over-voltage
// section from +7316 (count) and +7320 (24-byte entries).
uint32_t Ps20State(uint32_t s) { return 20 + 456 * s; }
// For example, state 1, clock 2 is at 20 + 456 + 8 + 88 = 572.
uint32_t Ps20Clock(uint32_t s, uint32_t c) { return Ps20State(s) + 8 + 44 * c; }
// For example, state 0, voltage 1 is at 20 + 360 + 24 = 404.
uint32_t Ps20Voltage(uint32_t s, uint32_t v) { return Ps20State(s) + 360 + 24 * v; }
// Entries follow the count at 7316, so entry 1 is at 7344.
uint32_t OverVoltageEntry(uint32_t k) { return 7320 + 24 * k; }

int32_t __cdecl GetPstates20(void* gpu, void* record) {
    CallScope call(kPstates20Get, gpu, true, record, {0x31CF8, 0x21CF8, 0x11C94});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimCard& c = call.card();
    r.put32(4, c.ps20Flags);
    r.put32(8, Reported(c.ps20StateCount, c.ps20StatesReported));
    r.put32(12, Reported(c.ps20ClockCount, c.ps20ClocksReported));
    r.put32(16, Reported(c.ps20VoltageCount, c.ps20VoltagesReported));
    for (uint32_t s = 0; s < Min(c.ps20StateCount, kPs20States); ++s) {
        const SimPs20State& st = c.ps20[s];
        r.put32(Ps20State(s), st.number);
        for (uint32_t k = 0; k < Min(c.ps20ClockCount, kPs20Clocks); ++k) {
            const SimPs20Clock& e = st.clocks[k];
            uint32_t off = Ps20Clock(s, k);
            r.put32(off, e.domain);
            r.put32(off + 4, e.kind);
            // Offsets and frequencies are written signed, while the voltage microvolts at +8 is
            // unsigned.
            r.putI32(off + 12, e.offsetKHz);
            r.putI32(off + 16, e.offsetMinKHz);
            r.putI32(off + 20, e.offsetMaxKHz);
            r.putI32(off + 24, e.frequencyKHz);
            r.putI32(off + 28, e.rangeMaxKHz);
        }
        for (uint32_t v = 0; v < Min(c.ps20VoltageCount, kPs20Voltages); ++v) {
            const SimPs20Voltage& e = st.voltages[v];
            uint32_t off = Ps20Voltage(s, v);
            r.put32(off, e.domain);
            r.put32(off + 8, e.microvolts);
            r.putI32(off + 12, e.offsetUV);
            r.putI32(off + 16, e.offsetMinUV);
            r.putI32(off + 20, e.offsetMaxUV);
        }
    }
    // Version 1 records end at 7316, so nothing past that point is written for them.
    if (call.versionNumber() < 2) return kOk;  // no over-voltage section
    r.put32(7316, Reported(c.overVoltageCount, c.overVoltagesReported));
    for (uint32_t k = 0; k < Min(c.overVoltageCount, kOverVoltages); ++k) {
        const SimOverVoltage& e = c.overVoltage[k];
        uint32_t off = OverVoltageEntry(k);
        r.put32(off, e.domain);
        r.put32(off + 12, e.microvolts);
        r.put32(off + 16, e.minUV);
        r.put32(off + 20, e.maxUV);
    }
    return kOk;
}

// Stored states are matched by number, not position, so the written states may come in any order.
SimPs20State* FindState(SimCard& c, uint32_t number) {
    for (uint32_t s = 0; s < Min(c.ps20StateCount, kPs20States); ++s) {
        if (c.ps20[s].number == number) return &c.ps20[s];
    }
    return nullptr;
}

// Both bounds are inclusive.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Applies one written state to `c`; false when it names something the card
// lacks or a value outside its range.
bool ApplyPs20State(SimCard& c, Record& r, uint32_t s, uint32_t clocks, uint32_t voltages) {
    // Written state s is matched to a stored state through the number at its own +0.
    SimPs20State* st = FindState(c, r.u32(Ps20State(s)));
    if (!st) return false;
    for (uint32_t k = 0; k < clocks; ++k) {
        uint32_t off = Ps20Clock(s, k);
        SimPs20Clock* e = nullptr;
        for (uint32_t i = 0; i < Min(c.ps20ClockCount, kPs20Clocks) && !e; ++i) {
            if (st->clocks[i].domain == r.u32(off)) e = &st->clocks[i];
        }
        int32_t offset = r.i32(off + 12);
        // An unknown domain or an offset outside min..max fails. Clocks applied earlier in the
        // same state have already changed `c`, which is why the caller passes a copy.
        if (!e || !InRange(offset, e->offsetMinKHz, e->offsetMaxKHz)) return false;
        e->offsetKHz = offset;
    }
    for (uint32_t v = 0; v < voltages; ++v) {
        uint32_t off = Ps20Voltage(s, v);
        SimPs20Voltage* e = nullptr;
        for (uint32_t i = 0; i < Min(c.ps20VoltageCount, kPs20Voltages) && !e; ++i) {
            if (st->voltages[i].domain == r.u32(off)) e = &st->voltages[i];
        }
        int32_t offset = r.i32(off + 12);
        if (!e || !InRange(offset, e->offsetMinUV, e->offsetMaxUV)) return false;
        e->offsetUV = offset;
    }
    return true;
}

// Each entry's +12 value must lie inclusively within the matched entry's minUV..maxUV, and it then
// becomes that entry's microvolts.
bool ApplyOverVoltage(SimCard& c, Record& r, uint32_t count) {
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t off = OverVoltageEntry(k);
        SimOverVoltage* e = nullptr;
        for (uint32_t i = 0; i < Min(c.overVoltageCount, kOverVoltages) && !e; ++i) {
            if (c.overVoltage[i].domain == r.u32(off)) e = &c.overVoltage[i];
        }
        uint32_t value = r.u32(off + 12);
        if (!e || value < e->minUV || value > e->maxUV) return false;
        e->microvolts = value;
    }
    return true;
}

// Writes offsets (and, from version 2, the over-voltage limit); all or nothing.
int32_t __cdecl SetPstates20(void* gpu, void* record) {
    CallScope call(kPstates20Set, gpu, true, record, {0x31CF8, 0x21CF8, 0x11C94});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t states = r.u32(8), clocks = r.u32(12), voltages = r.u32(16);
    // Before version 2 the count is taken as 0, so ApplyOverVoltage changes nothing.
    uint32_t overVoltages = call.versionNumber() >= 2 ? r.u32(7316) : 0;
    call.arg(0, states);
    call.arg(1, clocks);
    call.arg(2, voltages);
    call.arg(3, overVoltages);
    // A card in debug mode refuses the write after the arguments have been recorded, and before
    // any range check.
    if (call.card().debugMode) return call.finish(kDebugMode);
    // These limits keep the loops inside the record layout and the card's arrays.
    if (states > kPs20States || clocks > kPs20Clocks || voltages > kPs20Voltages || overVoltages > kOverVoltages) {
        return call.finish(kInvalidArgument);
    }
    // Being static, the copy outlives the call and is shared by every caller.
    static SimCard changed;  // the machine's lock is held: one writer at a time
    changed = call.card();
    for (uint32_t s = 0; s < states; ++s) {
        if (!ApplyPs20State(changed, r, s, clocks, voltages)) return call.finish(kInvalidArgument);
    }
    if (!ApplyOverVoltage(changed, r, overVoltages)) return call.finish(kInvalidArgument);
    // The copy is written back only after every state and over-voltage entry has passed. Any
    // failure returns earlier and leaves the card as it was.
    call.card() = changed;
    return kOk;
}

// P-state information (9364 bytes; version 1: 6288): +8 states, +12 clocks;
// states from +20, 584 bytes: +0 number, clocks from +8 and voltages from
// +392, 12 bytes each: +0 domain, +8 kHz or mV.
int32_t __cdecl GetPstatesInfo(void* gpu, void* record) {
    CallScope call(kPstatesInfo, gpu, true, record, {0x32494, 0x22494, 0x11890});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimCard& c = call.card();
    r.put32(8, Reported(c.infoStateCount, c.infoStatesReported));
    r.put32(12, Reported(c.infoClockCount, c.infoClocksReported));
    for (uint32_t s = 0; s < Min(c.infoStateCount, kInfoStates); ++s) {
        // For example, state 2 begins at 1188, and its clock 1 is at 1208 with its value at 1216.
        uint32_t base = 20 + 584 * s;
        r.put32(base, c.info[s].number);
        for (uint32_t k = 0; k < Min(c.infoClockCount, kInfoClocks); ++k) {
            r.put32(base + 8 + 12 * k, c.info[s].clocks[k].domain);
            r.putI32(base + 8 + 12 * k + 8, c.info[s].clocks[k].value);
        }
        // The voltage loop uses infoVoltageCount, but no voltage count is written to the record.
        for (uint32_t v = 0; v < Min(c.infoVoltageCount, kInfoVoltages); ++v) {
            r.put32(base + 392 + 12 * v, c.info[s].voltages[v].domain);
            r.putI32(base + 392 + 12 * v + 8, c.info[s].voltages[v].value);
        }
    }
    return kOk;
}

// Voltage steps, 140 bytes: +8 count, from +12 8-byte entries (+0 domain, +4 µV).
int32_t __cdecl GetVoltageSteps(void* gpu, void* record) {
    CallScope call(kVoltageSteps, gpu, true, record, {0x1008C});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimCard& c = call.card();
    r.put32(8, Reported(c.voltageStepCount, c.voltageStepsReported));
    // For example, entry 3's domain is at 36 and its step at 40.
    for (uint32_t k = 0; k < Min(c.voltageStepCount, kVoltageSteps); ++k) {
        r.put32(12 + 8 * k, c.voltageSteps[k].domain);
        r.put32(16 + 8 * k, c.voltageSteps[k].stepUV);
    }
    return kOk;
}

// Every handler appears once, paired with the id its CallScope uses.
const Entry kEntries[] = {
    MakeEntry(kAllClockFrequencies, &GetAllClockFrequencies),
    MakeEntry(kLegacyTableGet, &GetLegacyClockTable),
    MakeEntry(kLegacyTableSet, &SetLegacyClockTable),
    MakeEntry(kCurrentPstate, &GetCurrentPstate),
    MakeEntry(kPstates20Get, &GetPstates20),
    MakeEntry(kPstates20Set, &SetPstates20),
    MakeEntry(kPstatesInfo, &GetPstatesInfo),
    MakeEntry(kVoltageSteps, &GetVoltageSteps),
};

}  // namespace

EntryList ClockEntries() { return MakeList(kEntries); }

}  // namespace nvsim
