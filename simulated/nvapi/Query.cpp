// The driver's one export, and the extra exports that tests use to set up the
// simulated machine and read it back.
#include <windows.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "simulated/nvapi/SimControl.h"
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

// Lookup searches these lists in this order and returns the first entry whose id matches.
EntryList (*const kAreas[])() = {
    FrameEntries,
    CardFactsEntries,
    ClockEntries,
    PowerEntries,
    FanEntries,
    VfCurveEntries,
    DriverSettingsEntries,
    LightingEntries,
    ScannerEntries,
    MemoryBusEntries,
};

// The lists are rebuilt and scanned linearly on every lookup; an id that no area holds gives null.
void* Lookup(uint32_t id) {
    for (auto area : kAreas) {
        EntryList list = area();
        for (size_t i = 0; i < list.count; ++i) {
            if (list.entries[i].id == id) return list.entries[i].function;
        }
    }
    return nullptr;
}

}  // namespace
}  // namespace nvsim

extern "C" {

__declspec(dllexport) void* __cdecl nvapi_QueryInterface(uint32_t id) {
    // Every query is counted, unknown ids included, with an atomic increment.
    InterlockedIncrement(reinterpret_cast<volatile LONG*>(&nvsim::Machine().queries));
    return nvsim::Lookup(id);
}

__declspec(dllexport) int __cdecl NvSim_Configure(const char* scenario) {
    // The scenario is parsed into a scratch copy, so a bad scenario leaves the live machine
    // untouched; a nonzero result is the number of the first bad line, and a good parse replaces
    // the whole machine under the lock.
    std::vector<uint8_t> scratch(sizeof(nvsim::SimMachine));
    auto* parsed = reinterpret_cast<nvsim::SimMachine*>(scratch.data());
    int bad = nvsim::ParseScenario(scenario, *parsed);
    if (bad != 0) return bad;
    nvsim::SimMachine& m = nvsim::Machine();
    nvsim::LockMachine();
    memcpy(&m, parsed, sizeof m);
    nvsim::UnlockMachine();
    return 0;
}

__declspec(dllexport) nvsim::SimMachine* __cdecl NvSim_Machine() { return &nvsim::Machine(); }

__declspec(dllexport) void __cdecl NvSim_Lock() {
    nvsim::Machine();
    nvsim::LockMachine();
}

__declspec(dllexport) void __cdecl NvSim_Unlock() { nvsim::UnlockMachine(); }

__declspec(dllexport) void __cdecl NvSim_LockVfWrites() { nvsim::LockVfWrites(); }

__declspec(dllexport) void __cdecl NvSim_UnlockVfWrites() { nvsim::UnlockVfWrites(); }

__declspec(dllexport) void __cdecl NvSim_ClearLog() {
    nvsim::SimMachine& m = nvsim::Machine();
    nvsim::LockMachine();
    // Clears the call log, the recorded records and the I2C log; the rest of the machine keeps its
    // state.
    m.logCount = 0;
    memset(m.log, 0, sizeof m.log);
    memset(m.records, 0, sizeof m.records);
    memset(&m.i2cLog, 0, sizeof m.i2cLog);
    nvsim::UnlockMachine();
}

__declspec(dllexport) void* __cdecl NvSim_HandleOf(int card) { return nvsim::HandleOfCard(card); }

}  // extern "C"
