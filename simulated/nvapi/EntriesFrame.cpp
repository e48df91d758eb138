// Initialise, unload and the two card enumerations.
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kInitialize = 0x0150E828;
constexpr uint32_t kUnload = 0xD22BDD7E;
constexpr uint32_t kEnumPhysical = 0xE5AC921F;
constexpr uint32_t kEnumComputeOnly = 0xD9930B07;
// At most this many handles are written to the caller's array, whatever the card count.
constexpr int kEnumCapacity = 64;

int32_t __cdecl Initialize() {
    // The initialise entry is the one call that works before initialisation.
    bool wasInitialized = ApiInitialized();
    // Set before the scope is built so the call is checked as an initialised one; if either the
    // scope or the configured initStatus fails, the earlier flag is put back, so a failed call
    // leaves a fresh API uninitialised and an initialised one still initialised.
    SetApiInitialized(true);
    CallScope call(kInitialize, nullptr, false);
    int32_t status = call.status();
    if (status == kOk) status = call.machine().initStatus;
    if (status != kOk) SetApiInitialized(wasInitialized);
    return call.finish(status);
}

int32_t __cdecl Unload() {
    CallScope call(kUnload, nullptr, false);
    // Marks the API unloaded whatever the scope's status, and that status is returned unchanged.
    MarkApiUnloaded();
    return call.status();
}

// Shared by both enumeration entries: the scope and argument checks come first, then the machine's
// configured status for this kind, then a walk of the cards in index order.
int32_t Enumerate(uint32_t id, CardKind kind, void** handles, uint32_t* count) {
    CallScope call(id, nullptr, false);
    if (!call.ok()) return call.status();
    if (!handles || !count) return call.finish(kInvalidArgument);
    SimMachine& m = call.machine();
    int32_t configured = kind == kPhysical ? m.physicalEnumStatus : m.computeEnumStatus;
    if (configured != kOk) return call.finish(configured);
    uint32_t n = 0;
    for (uint32_t i = 0; i < m.cardCount; ++i) {
        if (m.cards[i].kind != kind) continue;
        // n counts every matching card, but only the first 64 get a handle: with 70 physical
        // cards, slots 0 to 63 are filled, n is 70 and the reported count is 64.
        if (n < kEnumCapacity) handles[n] = HandleOfCard(static_cast<int>(i));
        ++n;
    }
    // A negative override means none; an override of 100 with three matching cards still writes
    // only those three handles.
    int32_t override = kind == kPhysical ? m.physicalCountOverride : m.computeCountOverride;
    // An override reports a count the array cannot hold; the array itself is
    // never written past its 64 slots.
    *count = override >= 0 ? static_cast<uint32_t>(override) : (n < kEnumCapacity ? n : kEnumCapacity);
    call.arg(0, *count);
    return kOk;
}

int32_t __cdecl EnumPhysicalGpus(void** handles, uint32_t* count) {
    return Enumerate(kEnumPhysical, kPhysical, handles, count);
}

int32_t __cdecl EnumComputeOnlyGpus(void** handles, uint32_t* count) {
    return Enumerate(kEnumComputeOnly, kComputeOnly, handles, count);
}

const Entry kEntries[] = {
    MakeEntry(kInitialize, &Initialize),
    MakeEntry(kUnload, &Unload),
    MakeEntry(kEnumPhysical, &EnumPhysicalGpus),
    MakeEntry(kEnumComputeOnly, &EnumComputeOnlyGpus),
};

}  // namespace

EntryList FrameEntries() { return MakeList(kEntries); }

}  // namespace nvsim
