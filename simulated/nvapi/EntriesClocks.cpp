// Clock frequencies and performance states.
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kAllClockFrequencies = 0xDCB616C3;

// +4 bits 0..3: 0 current, 1 base, 2 boost. Domain d at +8+8d: +0 bit0
// present, +4 kHz.
int32_t __cdecl GetAllClockFrequencies(void* gpu, void* record) {
    CallScope call(kAllClockFrequencies, gpu, true, record, {0x30108, 0x20108, 0x10108});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    uint32_t type = r.u32(4) & 0xF;
    call.arg(0, type);
    if (type > 2) return call.finish(kInvalidArgument);
    for (int d = 0; d < kClockDomains; ++d) {
        const SimClockDomain& k = call.card().clocks[d];
        uint32_t off = 8 + 8 * static_cast<uint32_t>(d);
        r.put32(off, k.present ? 1u : 0u);
        r.put32(off + 4, !k.present ? 0 : type == 0 ? k.currentKHz : type == 1 ? k.baseKHz : k.boostKHz);
    }
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kAllClockFrequencies, &GetAllClockFrequencies),
};

}  // namespace

EntryList ClockEntries() { return MakeList(kEntries); }

}  // namespace nvsim
