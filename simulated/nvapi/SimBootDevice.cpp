#include "simulated/nvapi/SimBootDevice.h"

#include <cstring>

#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimLedDevices.h"
#include "simulated/nvapi/SimModel.h"

namespace nvsim {

namespace {
// Programming a data block or checking the checksum keeps the controller busy
// for most of the 100 ms that the flashing tool waits: a status read before
// then is not acknowledged.
constexpr uint64_t kProgrammingUs = 90000;
}  // namespace

int32_t SimBootLoaderDevice::write(const I2cTransfer& t) {
    // The boot loader takes no register byte.
    if (t.registerSize != 0) return kError;
    bool programming = (boot_.expect == kExpectBlocks && t.size == kSimBlockSize) ||
                       (boot_.expect == kExpectChecksum && t.size == 2);
    if (!BootLoaderWrite(boot_, t.data, t.size)) return kError;
    if (programming) boot_.busyUntilUs = SimClockMicroseconds() + kProgrammingUs;
    return kOk;
}

int32_t SimBootLoaderDevice::read(const I2cTransfer& t) {
    if (t.registerSize != 0) return kError;
    if (boot_.busyUntilUs != 0 && SimClockMicroseconds() < boot_.busyUntilUs) {
        ++boot_.earlyStatusReads;
        return kError;
    }
    uint32_t handOvers = boot_.handOvers;
    if (!BootLoaderRead(boot_, t.data, t.size)) return kError;
    // The new application identifies with its own version, keeping the
    // board's variant and name.
    if (boot_.handOvers != handOvers && boot_.appVersionKnown) memcpy(mcu_.idBlock + 12, boot_.appDigits, 3);
    return kOk;
}

void SimBootLoaderDevice::observeWrite(const I2cTransfer& t) {
    if (t.address != kLedMcuAddress || t.registerSize == 0 || t.reg != kMcuSave) return;
    for (uint32_t i = 0; i < t.size; ++i) BootLoaderKnockByte(boot_, t.data[i]);
}

}  // namespace nvsim
