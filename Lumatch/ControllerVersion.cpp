#include "Lumatch/ControllerVersion.h"

#include <cstring>

#include "Lumatch/LumatchI2C.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/LedControllerValues.h"

namespace {
constexpr unsigned int kIdBlockSize = 16;
}

// Unlike the main program's detection: sixteen one-byte reads, no zone
// classification (a block that cannot be read or does not identify is "no
// device"), and the variant masked with 3.
int ReadControllerVersion(int gpu) {
    NvIllumZoneControl zones{};
    if (GetIllumZoneControl(gpu, &zones, 1) < 0) return DetectLegacyLedController(gpu);
    unsigned char id[kIdBlockSize] = {};
    for (unsigned int i = 0; i < kIdBlockSize; ++i) {
        if (!I2CReadNvAPI(gpu, &id[i], LedMcuAddress, McuRegIdBlock + i, 1, 1)) return -1;
    }
    if (memcmp(id + 6, LedIdText, sizeof LedIdText) != 0) return -1;
    return 1000 * (id[12] & 0x0F) + 100 * (id[13] & 0x0F) + 10 * (id[14] & 0x0F) + (id[5] & 3);
}
