// Card facts: identity, BIOS, bus, memory, shader counts, driver version and usage.
#include <cstring>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"
#include "simulated/nvapi/SimLive.h"

namespace nvsim {
namespace {

constexpr uint32_t kPciIdentifiers = 0x2DDFB66E;
constexpr uint32_t kFullName = 0xCEEE8E9F;

int32_t __cdecl GetPciIdentifiers(void* gpu, uint32_t* device, uint32_t* subsystem, uint32_t* revision,
                                  uint32_t* extDevice) {
    // The third argument is true here and false in the driver-wide GetDriverVersion. The scope is
    // opened before the null checks, so even an argument failure ends through call.finish with
    // this entry's id.
    CallScope call(kPciIdentifiers, gpu, true);
    // When the scope reports failure, its own status is returned and no output pointer is touched.
    if (!call.ok()) return call.status();
    // All four outputs are required. A single null pointer fails the whole call before any value
    // is written.
    if (!device || !subsystem || !revision || !extDevice) return call.finish(kInvalidArgument);
    const SimCard& c = call.card();
    *device = c.pciDevice;
    *subsystem = c.pciSubsystem;
    *revision = c.pciRevision;
    *extDevice = c.pciExtDevice;
    // Unlike the CardWord getters, these four values are not recorded with call.arg.
    return kOk;
}

// The driver fills a 64-byte ANSI text; a 64-character name has no terminator.
int32_t __cdecl GetFullName(void* gpu, char* name) {
    CallScope call(kFullName, gpu, true);
    if (!call.ok()) return call.status();
    if (!name) return call.finish(kInvalidArgument);
    const SimCard& c = call.card();
    // The whole 64-byte buffer is zeroed before the copy. A 10-character name therefore leaves
    // bytes 10 to 63 as zero, and bytes past the copied name never hold stale caller data.
    memset(name, 0, 64);
    // strnlen caps the copy at 64 bytes even if c.name has no terminator within that length.
    memcpy(name, c.name, strnlen(c.name, 64));
    return kOk;
}

constexpr uint32_t kBiosRevision = 0xACC3DA0A;
constexpr uint32_t kBiosOemRevision = 0x2D43FB31;
constexpr uint32_t kBusType = 0x1BB18724;
constexpr uint32_t kPcieLanes = 0xD048C3B1;
constexpr uint32_t kDriverVersion = 0x2926AAAD;
constexpr uint32_t kCoreCount = 0xC7026A87;
constexpr uint32_t kPartitionCount = 0x86F05D7A;
constexpr uint32_t kRamType = 0x57F7CAAC;
constexpr uint32_t kShaderPipes = 0x63E2F56F;
constexpr uint32_t kShaderSubPipes = 0x0BE17923;
constexpr uint32_t kUsage = 0x60DED2ED;
constexpr uint32_t kFrameBufferSize = 0x46FBEB03;

// One 32-bit word of the card, picked by `field`.
template <uint32_t Id, class Field>
int32_t CardWord(void* gpu, uint32_t* out, Field field) {
    // Id is a template parameter, so each getter gets its own instantiation bound to one entry id.
    // `field` can be any callable that takes a const SimCard&.
    CallScope call(Id, gpu, true);
    if (!call.ok()) return call.status();
    if (!out) return call.finish(kInvalidArgument);
    *out = static_cast<uint32_t>(field(call.card()));
    // The value is recorded as argument 0 only after it has been written, so failed calls record
    // nothing here.
    call.arg(0, *out);
    return kOk;
}

int32_t __cdecl GetBiosRevision(void* gpu, uint32_t* out) {
    return CardWord<kBiosRevision>(gpu, out, [](const SimCard& c) { return c.biosRevision; });
}
int32_t __cdecl GetBiosOemRevision(void* gpu, uint32_t* out) {
    return CardWord<kBiosOemRevision>(gpu, out, [](const SimCard& c) { return c.biosOemRevision; });
}
int32_t __cdecl GetBusType(void* gpu, uint32_t* out) {
    return CardWord<kBusType>(gpu, out, [](const SimCard& c) { return c.busType; });
}
int32_t __cdecl GetPcieLanes(void* gpu, uint32_t* out) {
    return CardWord<kPcieLanes>(gpu, out, [](const SimCard& c) { return c.pcieLanes; });
}
int32_t __cdecl GetCoreCount(void* gpu, uint32_t* out) {
    return CardWord<kCoreCount>(gpu, out, [](const SimCard& c) { return c.coreCount; });
}
int32_t __cdecl GetPartitionCount(void* gpu, uint32_t* out) {
    return CardWord<kPartitionCount>(gpu, out, [](const SimCard& c) { return c.partitionCount; });
}
int32_t __cdecl GetRamType(void* gpu, uint32_t* out) {
    return CardWord<kRamType>(gpu, out, [](const SimCard& c) { return c.ramType; });
}
int32_t __cdecl GetShaderPipes(void* gpu, uint32_t* out) {
    return CardWord<kShaderPipes>(gpu, out, [](const SimCard& c) { return c.shaderPipes; });
}
int32_t __cdecl GetShaderSubPipes(void* gpu, uint32_t* out) {
    return CardWord<kShaderSubPipes>(gpu, out, [](const SimCard& c) { return c.shaderSubPipes; });
}
int32_t __cdecl GetFrameBufferSize(void* gpu, uint32_t* out) {
    // The card keeps this size in KB, and it is passed on unchanged.
    return CardWord<kFrameBufferSize>(gpu, out, [](const SimCard& c) { return c.frameBufferKB; });
}

// Driver-wide: the version number and a 64-byte branch text; no card.
int32_t __cdecl GetDriverVersion(uint32_t* version, char* branch) {
    // No card handle is given. The values come from call.machine(), which is shared by every card.
    CallScope call(kDriverVersion, nullptr, false);
    if (!call.ok()) return call.status();
    if (!version || !branch) return call.finish(kInvalidArgument);
    const SimMachine& m = call.machine();
    *version = m.driverVersion;
    // As in GetFullName, the 64-byte branch buffer is zeroed first, then filled with at most 64
    // bytes and no forced terminator.
    memset(branch, 0, 64);
    memcpy(branch, m.driverBranch, strnlen(m.driverBranch, 64));
    call.arg(0, *version);
    return kOk;
}

// Usage record 0x10048: +4 flags; from +8 GPU, frame buffer, video engine and
// bus interface, 8 bytes each: +0 bit0 present, +4 percent.
int32_t __cdecl GetUsage(void* gpu, void* record) {
    // The record comes with the one version word it may carry. call.record() is used only after
    // call.ok() has passed.
    CallScope call(kUsage, gpu, true, record, {0x10048});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimCard& c = call.card();
    // Only +4 is written before the domains; bytes 0 to 3 are left as the caller gave them.
    r.put32(4, c.usageFlags);
    for (int u = 0; u < kUsageDomains; ++u) {
        // Domain u starts at 8 + 8u. Domain 0 is at 8, and domain 3 is at 32 with its percent at
        // 36.
        uint32_t off = 8 + 8 * static_cast<uint32_t>(u);
        r.put32(off, c.usage[u].present ? 1u : 0u);
        // The percent is computed by LiveUsagePercent at call time, not read from a stored field.
        // It is written for absent domains too.
        r.put32(off + 4, LiveUsagePercent(call.machine(), call.cardIndex(), u));
    }
    return kOk;
}

// Each getter is paired with the same id constant its CallScope uses. A getter left out of this
// table cannot be reached through CardFactsEntries.
const Entry kEntries[] = {
    MakeEntry(kPciIdentifiers, &GetPciIdentifiers),
    MakeEntry(kFullName, &GetFullName),
    MakeEntry(kBiosRevision, &GetBiosRevision),
    MakeEntry(kBiosOemRevision, &GetBiosOemRevision),
    MakeEntry(kBusType, &GetBusType),
    MakeEntry(kPcieLanes, &GetPcieLanes),
    MakeEntry(kDriverVersion, &GetDriverVersion),
    MakeEntry(kCoreCount, &GetCoreCount),
    MakeEntry(kPartitionCount, &GetPartitionCount),
    MakeEntry(kRamType, &GetRamType),
    MakeEntry(kShaderPipes, &GetShaderPipes),
    MakeEntry(kShaderSubPipes, &GetShaderSubPipes),
    MakeEntry(kUsage, &GetUsage),
    MakeEntry(kFrameBufferSize, &GetFrameBufferSize),
};

}  // namespace

EntryList CardFactsEntries() { return MakeList(kEntries); }

}  // namespace nvsim
