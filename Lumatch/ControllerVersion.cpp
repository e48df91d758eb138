#include "Lumatch/ControllerVersion.h"

#include <cstring>

#include "Lumatch/BootProtocol.h"
#include "Lumatch/LumatchI2C.h"

// Until the lighting layer lands: the microcontroller path only.
int ReadControllerVersion(int gpu) {
    unsigned char block[16] = {};
    for (unsigned int i = 0; i < 16; ++i) {
        if (!I2CReadNvAPI(gpu, &block[i], kLumatchMcuAddress, 0xF0 + i, 1, 1)) return -1;
    }
    return 1000 * (block[12] & 0x0F) + 100 * (block[13] & 0x0F) + 10 * (block[14] & 0x0F) + (block[5] & 3);
}
