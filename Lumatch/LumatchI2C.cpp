/*
 * Gives the tool port-free reads and writes: each forwards its arguments unchanged to the suite's
 * overload that takes a port, always with port 1, and returns that call's result.
 */
#include "Lumatch/LumatchI2C.h"

#include "gpuaccess/I2cZones.h"

namespace {
constexpr unsigned char kLumatchPort = 1;
}

int I2CReadNvAPI(int gpu, unsigned char* data, unsigned char deviceAddress, unsigned int registerAddress,
                 unsigned char registerSize, unsigned char dataSize) {
    return I2CReadNvAPI(gpu, data, deviceAddress, registerAddress, registerSize, dataSize, kLumatchPort);
}

int I2CWriteNvAPI(int gpu, unsigned char* data, unsigned char deviceAddress, unsigned int registerAddress,
                  unsigned char registerSize, unsigned char dataSize) {
    return I2CWriteNvAPI(gpu, data, deviceAddress, registerAddress, registerSize, dataSize, kLumatchPort);
}
