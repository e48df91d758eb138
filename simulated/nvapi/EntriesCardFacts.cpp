// Card identity: PCI words and the full name.
#include <cstring>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kPciIdentifiers = 0x2DDFB66E;
constexpr uint32_t kFullName = 0xCEEE8E9F;

int32_t __cdecl GetPciIdentifiers(void* gpu, uint32_t* device, uint32_t* subsystem, uint32_t* revision,
                                  uint32_t* extDevice) {
    CallScope call(kPciIdentifiers, gpu, true);
    if (!call.ok()) return call.status();
    if (!device || !subsystem || !revision || !extDevice) return call.finish(kInvalidArgument);
    const SimCard& c = call.card();
    *device = c.pciDevice;
    *subsystem = c.pciSubsystem;
    *revision = c.pciRevision;
    *extDevice = c.pciExtDevice;
    return kOk;
}

// The driver fills a 64-byte ANSI text; a 64-character name has no terminator.
int32_t __cdecl GetFullName(void* gpu, char* name) {
    CallScope call(kFullName, gpu, true);
    if (!call.ok()) return call.status();
    if (!name) return call.finish(kInvalidArgument);
    const SimCard& c = call.card();
    memset(name, 0, 64);
    memcpy(name, c.name, strnlen(c.name, 64));
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kPciIdentifiers, &GetPciIdentifiers),
    MakeEntry(kFullName, &GetFullName),
};

}  // namespace

EntryList CardFactsEntries() { return MakeList(kEntries); }

}  // namespace nvsim
