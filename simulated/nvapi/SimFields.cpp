#include "simulated/nvapi/SimFields.h"

#include <cstring>
#include <iterator>

#include "simulated/nvapi/SimCore.h"

namespace nvsim {
namespace {

Field MachineNumber(const char* name, size_t offset, size_t size) {
    return Field{name, FieldType::Number, offset, size, 1, 0};
}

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
    };
    n = std::size(fields);
    return fields;
}

Field CardNumber(const char* name, size_t offset, size_t size) {
    return Field{name, FieldType::Number, offset, size, 1, 0};
}

// A 32-bit field repeated per element, named "name[i]" in scenarios.
Field CardArray(const char* name, size_t offset, size_t count, size_t stride) {
    return Field{name, FieldType::Number, offset, 4, count, stride};
}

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
    };
    n = std::size(fields);
    return fields;
}

}  // namespace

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

// The card that a bare run and every scenario card start from: a current
// physical card of the board maker, with every record version known.
void FillDefaultCard(SimCard& c, int index) {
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
    for (const auto& k : clocks) {
        c.clocks[k.domain] = SimClockDomain{1, k.current, k.base, k.boost};
    }
    (void)index;
}

void FillDefaultMachine(SimMachine& m) {
    ParseScenario("", m);
}

}  // namespace nvsim
