// The memory bus width: (handle, width out, second out).
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kMemoryInterface = 0x11104158;

int32_t __cdecl GetMemoryInterface(void* gpu, uint32_t* width, uint32_t* second) {
    CallScope call(kMemoryInterface, gpu, true);
    if (!call.ok()) return call.status();
    // Both out pointers are required; with either missing nothing is written. Only the width is
    // logged; the second value is copied from the card unchanged.
    if (!width || !second) return call.finish(kInvalidArgument);
    *width = call.card().memoryBus.widthBits;
    *second = call.card().memoryBus.second;
    call.arg(0, *width);
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kMemoryInterface, &GetMemoryInterface),
};

}  // namespace

EntryList MemoryBusEntries() { return MakeList(kEntries); }

}  // namespace nvsim
