/*
 * Maps scenario key names to byte offsets inside SimMachine and SimCard, and builds the default
 * card and machine that scenarios start from. The two tables are function-local statics, built on
 * first use and handed out through MachineFields and CardFields as a pointer and a count. A
 * repeated member gets one entry with a count and stride, and a table of states gets a second
 * count and stride, so one name covers every index. FillDefaultCard zeroes the card and then runs
 * the fill helpers in turn, each setting its own area. FillDefaultMachine parses an empty scenario
 * and then sets the drift.
 */
#include "simulated/nvapi/SimFields.h"

#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimBootDevice.h"
#include "simulated/nvapi/SimLightingScenario.h"

namespace nvsim {
namespace {

// Every machine key is a single element, with count 1 and stride 0. The caller passes the byte
// size, which is 4 for each numeric entry below.
Field MachineNumber(const char* name, size_t offset, size_t size) {
    return Field{name, FieldType::Number, offset, size, 1, 0};
}

// Returns the static table and writes its entry count through n. The table lives for the whole
// program, so the returned pointer never dangles.
const Field* MachineTable(size_t& n) {
    static const Field fields[] = {
        MachineNumber("no_cards", offsetof(SimMachine, noCards), 4),
        MachineNumber("init_status", offsetof(SimMachine, initStatus), 4),
        MachineNumber("physical_status", offsetof(SimMachine, physicalEnumStatus), 4),
        MachineNumber("tcc_status", offsetof(SimMachine, computeEnumStatus), 4),
        MachineNumber("physical_count", offsetof(SimMachine, physicalCountOverride), 4),
        MachineNumber("tcc_count", offsetof(SimMachine, computeCountOverride), 4),
        MachineNumber("driver_version", offsetof(SimMachine, driverVersion), 4),
        Field{"driver_branch", FieldType::Text, offsetof(SimMachine, driverBranch), 64, 1, 0},
        MachineNumber("drift", offsetof(SimMachine, live.drift), 4),
        MachineNumber("drift_time", offsetof(SimMachine, live.clockMs), 4),
    };
    n = std::size(fields);
    return fields;
}

// A single card field of the given byte size, the same shape as MachineNumber but with offsets
// counted from the start of SimCard.
Field CardNumber(const char* name, size_t offset, size_t size) {
    return Field{name, FieldType::Number, offset, size, 1, 0};
}

// A 32-bit field repeated per element, named "name[i]" in scenarios.
Field CardArray(const char* name, size_t offset, size_t count, size_t stride) {
    return Field{name, FieldType::Number, offset, 4, count, stride};
}

// A 32-bit field repeated per state and entry, named "name[s][e]".
Field CardTable2(const char* name, size_t offset, size_t count, size_t stride, size_t count2, size_t stride2) {
    // The outer index steps by stride and the inner by stride2, so a key naming [s][e] refers to
    // the bytes at offset + s*stride + e*stride2 within the card.
    return Field{name, FieldType::Number, offset, 4, count, stride, count2, stride2};
}

// SimCard::legacy is indexed [state][clock], so the outer stride is a whole row of kLegacyClocks
// entries and the inner stride is one entry. fieldOffset picks the member inside an entry:
// legacy_max[2][1] names the maxKHz of legacy[2][1].
Field Legacy(const char* name, size_t fieldOffset) {
    return CardTable2(name, offsetof(SimCard, legacy) + fieldOffset, kLegacyStates, sizeof(SimLegacyClock[kLegacyClocks]),
                      kLegacyClocks, sizeof(SimLegacyClock));
}
// The clocks array sits inside each pstate record, so the base adds the offset of clocks within
// SimPs20State. The outer stride is one whole state record and the inner stride one clock entry.
Field Ps20Clock(const char* name, size_t fieldOffset) {
    return CardTable2(name, offsetof(SimCard, ps20) + offsetof(SimPs20State, clocks) + fieldOffset, kPs20States,
                      sizeof(SimPs20State), kPs20Clocks, sizeof(SimPs20Clock));
}
// Same layout as Ps20Clock, but over the voltages array of each state.
Field Ps20Voltage(const char* name, size_t fieldOffset) {
    return CardTable2(name, offsetof(SimCard, ps20) + offsetof(SimPs20State, voltages) + fieldOffset, kPs20States,
                      sizeof(SimPs20State), kPs20Voltages, sizeof(SimPs20Voltage));
}
// Over-voltage entries form a flat array, so there is one index per entry and no inner dimension.
Field OverVoltage(const char* name, size_t fieldOffset) {
    return CardArray(name, offsetof(SimCard, overVoltage) + fieldOffset, kOverVoltages, sizeof(SimOverVoltage));
}
// Info states keep clocks and voltages in separate arrays of the same entry type. InfoClock and
// InfoVoltage therefore share SimInfoEntry as the inner stride and differ only in the array
// offset.
Field InfoClock(const char* name, size_t fieldOffset) {
    return CardTable2(name, offsetof(SimCard, info) + offsetof(SimInfoState, clocks) + fieldOffset, kInfoStates,
                      sizeof(SimInfoState), kInfoClocks, sizeof(SimInfoEntry));
}
Field InfoVoltage(const char* name, size_t fieldOffset) {
    return CardTable2(name, offsetof(SimCard, info) + offsetof(SimInfoState, voltages) + fieldOffset, kInfoStates,
                      sizeof(SimInfoState), kInfoVoltages, sizeof(SimInfoEntry));
}
// Voltage steps and usage domains are flat arrays, like the over-voltage entries.
Field Step(const char* name, size_t fieldOffset) {
    return CardArray(name, offsetof(SimCard, voltageSteps) + fieldOffset, kVoltageSteps, sizeof(SimVoltageStep));
}
Field Usage(const char* name, size_t fieldOffset) {
    return CardArray(name, offsetof(SimCard, usage) + fieldOffset, kUsageDomains, sizeof(SimUsage));
}

// Works the same way as MachineTable. Entries for a repeated member point at element 0 (for
// example clocks[0].currentKHz) and step by the element size, so clock_current[4] reaches the
// clock entry of domain 4.
const Field* CardTable(size_t& n) {
    static const Field fields[] = {
        Field{"name", FieldType::Text, offsetof(SimCard, name), 64, 1, 0},
        CardNumber("device", offsetof(SimCard, pciDevice), 4),
        CardNumber("subsystem", offsetof(SimCard, pciSubsystem), 4),
        CardNumber("revision", offsetof(SimCard, pciRevision), 4),
        CardNumber("ext_device", offsetof(SimCard, pciExtDevice), 4),
        CardNumber("max_version", offsetof(SimCard, maxRecordVersion), 4),
        CardNumber("debug_mode", offsetof(SimCard, debugMode), 4),
        CardArray("clock_present", offsetof(SimCard, clocks[0].present), kClockDomains, sizeof(SimClockDomain)),
        CardArray("clock_current", offsetof(SimCard, clocks[0].currentKHz), kClockDomains, sizeof(SimClockDomain)),
        CardArray("clock_base", offsetof(SimCard, clocks[0].baseKHz), kClockDomains, sizeof(SimClockDomain)),
        CardArray("clock_boost", offsetof(SimCard, clocks[0].boostKHz), kClockDomains, sizeof(SimClockDomain)),

        CardNumber("bios_revision", offsetof(SimCard, biosRevision), 4),
        CardNumber("bios_oem", offsetof(SimCard, biosOemRevision), 4),
        CardNumber("bus_type", offsetof(SimCard, busType), 4),
        CardNumber("pcie_lanes", offsetof(SimCard, pcieLanes), 4),
        CardNumber("ram_type", offsetof(SimCard, ramType), 4),
        CardNumber("frame_buffer_kb", offsetof(SimCard, frameBufferKB), 4),
        CardNumber("partitions", offsetof(SimCard, partitionCount), 4),
        CardNumber("shader_pipes", offsetof(SimCard, shaderPipes), 4),
        CardNumber("shader_subpipes", offsetof(SimCard, shaderSubPipes), 4),
        CardNumber("cores", offsetof(SimCard, coreCount), 4),
        CardNumber("usage_flags", offsetof(SimCard, usageFlags), 4),
        CardNumber("memory_bus_width", offsetof(SimCard, memoryBus.widthBits), 4),
        Usage("usage_present", offsetof(SimUsage, present)),
        Usage("usage_percent", offsetof(SimUsage, percent)),

        CardNumber("pstate", offsetof(SimCard, currentPstate), 4),

        CardNumber("legacy_states", offsetof(SimCard, legacyStateCount), 4),
        CardNumber("legacy_clocks", offsetof(SimCard, legacyClockCount), 4),
        Legacy("legacy_domain", offsetof(SimLegacyClock, domain)),
        Legacy("legacy_current", offsetof(SimLegacyClock, currentKHz)),
        Legacy("legacy_default", offsetof(SimLegacyClock, defaultKHz)),
        Legacy("legacy_min", offsetof(SimLegacyClock, minKHz)),
        Legacy("legacy_max", offsetof(SimLegacyClock, maxKHz)),

        CardNumber("ps20_flags", offsetof(SimCard, ps20Flags), 4),
        CardNumber("ps20_states", offsetof(SimCard, ps20StateCount), 4),
        CardNumber("ps20_clocks", offsetof(SimCard, ps20ClockCount), 4),
        CardNumber("ps20_voltages", offsetof(SimCard, ps20VoltageCount), 4),
        CardArray("ps20_number", offsetof(SimCard, ps20[0].number), kPs20States, sizeof(SimPs20State)),
        Ps20Clock("ps20_clock_domain", offsetof(SimPs20Clock, domain)),
        Ps20Clock("ps20_clock_kind", offsetof(SimPs20Clock, kind)),
        Ps20Clock("ps20_clock_offset", offsetof(SimPs20Clock, offsetKHz)),
        Ps20Clock("ps20_clock_offset_min", offsetof(SimPs20Clock, offsetMinKHz)),
        Ps20Clock("ps20_clock_offset_max", offsetof(SimPs20Clock, offsetMaxKHz)),
        Ps20Clock("ps20_clock_freq", offsetof(SimPs20Clock, frequencyKHz)),
        Ps20Clock("ps20_clock_max", offsetof(SimPs20Clock, rangeMaxKHz)),
        Ps20Voltage("ps20_volt_domain", offsetof(SimPs20Voltage, domain)),
        Ps20Voltage("ps20_volt_uv", offsetof(SimPs20Voltage, microvolts)),
        Ps20Voltage("ps20_volt_offset", offsetof(SimPs20Voltage, offsetUV)),
        Ps20Voltage("ps20_volt_offset_min", offsetof(SimPs20Voltage, offsetMinUV)),
        Ps20Voltage("ps20_volt_offset_max", offsetof(SimPs20Voltage, offsetMaxUV)),
        CardNumber("ov_count", offsetof(SimCard, overVoltageCount), 4),
        OverVoltage("ov_domain", offsetof(SimOverVoltage, domain)),
        OverVoltage("ov_uv", offsetof(SimOverVoltage, microvolts)),
        OverVoltage("ov_min", offsetof(SimOverVoltage, minUV)),
        OverVoltage("ov_max", offsetof(SimOverVoltage, maxUV)),

        CardNumber("info_states", offsetof(SimCard, infoStateCount), 4),
        CardNumber("info_clocks", offsetof(SimCard, infoClockCount), 4),
        CardNumber("info_voltages", offsetof(SimCard, infoVoltageCount), 4),
        CardArray("info_number", offsetof(SimCard, info[0].number), kInfoStates, sizeof(SimInfoState)),
        InfoClock("info_clock_domain", offsetof(SimInfoEntry, domain)),
        InfoClock("info_clock_khz", offsetof(SimInfoEntry, value)),
        InfoVoltage("info_volt_domain", offsetof(SimInfoEntry, domain)),
        InfoVoltage("info_volt_mv", offsetof(SimInfoEntry, value)),

        CardNumber("step_count", offsetof(SimCard, voltageStepCount), 4),
        Step("step_domain", offsetof(SimVoltageStep, domain)),
        Step("step_uv", offsetof(SimVoltageStep, stepUV)),

        CardNumber("legacy_states_reported", offsetof(SimCard, legacyStatesReported), 4),
        CardNumber("legacy_clocks_reported", offsetof(SimCard, legacyClocksReported), 4),
        CardNumber("ps20_states_reported", offsetof(SimCard, ps20StatesReported), 4),
        CardNumber("ps20_clocks_reported", offsetof(SimCard, ps20ClocksReported), 4),
        CardNumber("ps20_voltages_reported", offsetof(SimCard, ps20VoltagesReported), 4),
        CardNumber("ov_count_reported", offsetof(SimCard, overVoltagesReported), 4),
        CardNumber("info_states_reported", offsetof(SimCard, infoStatesReported), 4),
        CardNumber("info_clocks_reported", offsetof(SimCard, infoClocksReported), 4),
        CardNumber("step_count_reported", offsetof(SimCard, voltageStepsReported), 4),
    };
    n = std::size(fields);
    return fields;
}

}  // namespace

// Wraps the static machine table for callers outside this file. n starts at 0 and is set by
// MachineTable.
FieldList MachineFields() {
    size_t n = 0;
    const Field* f = MachineTable(n);
    return FieldList{f, n};
}

FieldList CardFields() {
    size_t n = 0;
    const Field* f = CardTable(n);
    return FieldList{f, n};
}

namespace {

// Sets the card facts that FillDefaultCard's memset left at zero. The frame buffer is 12*1024*1024
// KB, which is 12 GiB. The partition count of 3 goes with the 192-bit memory bus that
// FillDefaultCard sets later.
void FillDefaultFacts(SimCard& c) {
    c.biosRevision = 0x95041A00;
    c.biosOemRevision = 0x4B;
    c.busType = 3;  // PCI Express
    c.pcieLanes = 16;
    c.ramType = 15;  // GDDR6X
    c.frameBufferKB = 12 * 1024 * 1024;
    c.partitionCount = 3;  // 192-bit bus
    c.shaderPipes = 60;
    c.shaderSubPipes = 128;
    c.coreCount = 7680;
    c.usageFlags = 1;
    // One percentage per usage domain, in index order; each domain is also marked present with 1.
    const uint32_t percents[kUsageDomains] = {37, 21, 5, 3};
    for (int u = 0; u < kUsageDomains; ++u) c.usage[u] = SimUsage{1, percents[u]};
}

// Three states by index, slowest first as the driver lists them: an idle, a
// middle and the full-speed state (the last index is the top state).
void FillDefaultLegacyTable(SimCard& c) {
    // Rows are states in index order, and the columns are the two clocks, domain 0 and then domain
    // 4. The top row's current graphics clock, 2505000 kHz, matches the current clock that
    // FillDefaultCard gives domain 0.
    const SimLegacyClock table[3][2] = {
        {{0, 210000, 210000, 210000, 900000}, {4, 405000, 405000, 405000, 405000}},
        {{0, 1200000, 1200000, 210000, 1800000}, {4, 5001000, 5001000, 405000, 5001000}},
        {{0, 2505000, 2310000, 210000, 3105000}, {4, 10501000, 10501000, 405000, 11501000}},
    };
    // These counts bound which table rows and columns a reader treats as filled. The loop below
    // copies exactly 3 by 2 entries.
    c.legacyStateCount = 3;
    c.legacyClockCount = 2;
    for (int s = 0; s < 3; ++s) {
        for (int e = 0; e < 2; ++e) c.legacy[s][e] = table[s][e];
    }
}

// P0 and P8 with graphics ranges and single memory frequencies, one core
// voltage each, a 100 mV over-voltage range, steps of 6250 µV.
void FillDefaultPstates(SimCard& c) {
    c.currentPstate = 0;
    c.ps20Flags = 1;
    c.ps20StateCount = 2;
    c.ps20ClockCount = 2;
    c.ps20VoltageCount = 1;
    c.ps20[0].number = 0;
    // State 8 gets zeros where state 0 has its non-zero ranges. State 8's frequencies, 210000 and
    // 405000 kHz, match the idle row of the legacy table.
    c.ps20[0].clocks[0] = SimPs20Clock{0, 1, 0, -1000000, 1000000, 210000, 2610000};
    c.ps20[0].clocks[1] = SimPs20Clock{4, 0, 0, -1000000, 3000000, 10501000, 0};
    // The 1050000 µV of state 0 and the 700000 µV of state 8 equal the 1050 and 700 mV of the info
    // states numbered 0 and 8 below.
    c.ps20[0].voltages[0] = SimPs20Voltage{0, 1050000, 0, -100000, 100000};
    c.ps20[1].number = 8;
    c.ps20[1].clocks[0] = SimPs20Clock{0, 1, 0, 0, 0, 210000, 900000};
    c.ps20[1].clocks[1] = SimPs20Clock{4, 0, 0, 0, 0, 405000, 0};
    c.ps20[1].voltages[0] = SimPs20Voltage{0, 700000, 0, 0, 0};
    c.overVoltageCount = 1;
    // The last value, 100000 µV, is the 100 mV range named in the function comment.
    c.overVoltage[0] = SimOverVoltage{0, 0, 0, 100000};

    // Info states run fastest first (numbers 0, 5 and 8), the reverse of the legacy table, so info
    // row s matches legacy row 2 - s. For example, info state 5 carries 1200000 and 5001000 kHz,
    // like the legacy middle state.
    c.infoStateCount = 3;
    c.infoClockCount = 2;
    c.infoVoltageCount = 1;
    const uint32_t numbers[3] = {0, 5, 8};
    const int32_t graphics[3] = {2505000, 1200000, 210000};
    const int32_t memory[3] = {10501000, 5001000, 405000};
    const int32_t millivolts[3] = {1050, 875, 700};
    for (int s = 0; s < 3; ++s) {
        c.info[s].number = numbers[s];
        c.info[s].clocks[0] = SimInfoEntry{0, graphics[s]};
        c.info[s].clocks[1] = SimInfoEntry{4, memory[s]};
        c.info[s].voltages[0] = SimInfoEntry{0, millivolts[s]};
    }

    c.voltageStepCount = 1;
    c.voltageSteps[0] = SimVoltageStep{0, 6250};
}

}  // namespace

// The card that a bare run and every scenario card start from: a current
// physical card of the board maker, with every record version known.
void FillDefaultCard(SimCard& c, int index) {
    // Zeroing first means that every count, override and flag not set below starts at 0. It also
    // leaves the clock slots of unlisted domains marked absent.
    memset(&c, 0, sizeof c);
    c.kind = kPhysical;
    strcpy(c.name, "NVIDIA GeForce RTX 4070 Ti");
    c.pciDevice = 0x2F0410DE;
    c.pciSubsystem = 0x04014B56;
    c.pciRevision = 0xA1;
    c.pciExtDevice = 0x2F04;
    // Graphics 0, memory 4, processor 7, video 8 (kHz).
    const struct { int domain; uint32_t current, base, boost; } clocks[] = {
        {0, 2505000, 2310000, 2610000},
        {4, 10501000, 10501000, 10501000},
        {7, 2505000, 2310000, 2610000},
        {8, 1950000, 1800000, 2100000},
    };
    // Each entry is stored at its own domain index. Indices other than 0, 4, 7 and 8 keep the zero
    // from the memset and read as not present.
    for (const auto& k : clocks) {
        c.clocks[k.domain] = SimClockDomain{1, k.current, k.base, k.boost};
    }
    FillDefaultFacts(c);
    FillDefaultLegacyTable(c);
    FillDefaultPstates(c);
    FillDefaultPowerFans(c);
    FillDefaultVfCurve(c.vf);
    FillDefaultLighting(c);
    // 192 bits agrees with the three partitions set in FillDefaultFacts; the memory_bus_width key
    // overrides it.
    c.memoryBus = SimMemoryBusModel{192, 0};
    FillDefaultBootLoader(c.boot, kDefaultAppStart);
    (void)index;
}

// An empty scenario gives the machine whatever parsing sets when there are no statements. The
// drift is written after the parse, so DefaultDrift, which the header says honours NVSIM_DRIFT,
// replaces the parsed value.
void FillDefaultMachine(SimMachine& m) {
    ParseScenario("", m);
    m.live.drift = DefaultDrift();
}

}  // namespace nvsim
