#include "Lumatch/LumatchI2C.h"

#include <cstdint>

#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/NvRecord.h"

// Stand-in until the suite's transfer functions exist: the same record.
namespace {

constexpr uint32_t kI2cRead = 0x4D7B0709;
constexpr uint32_t kI2cWrite = 0x283AC65A;

int Transfer(uint32_t id, int gpu, unsigned char* data, unsigned char address, unsigned int reg,
             unsigned char regSize, unsigned char size) {
    NvRecord record(64);
    record.setVersion(0x30040);
    record.put8(9, address);
    uint32_t regWord = reg;
    void* regPointer = regSize ? &regWord : nullptr;
    void* dataPointer = size ? data : nullptr;
    memcpy(record.data() + 16, &regPointer, sizeof regPointer);
    record.put32(24, regSize);
    memcpy(record.data() + 32, &dataPointer, sizeof dataPointer);
    record.put32(40, size);
    record.put32(44, 0xFFFF);
    record.put8(52, 1);
    record.put32(56, 1);
    uint32_t one = 1;
    return CheckNvAPIStatus(NvCall(id, SlotHandle(gpu), record.data(), &one)) == 0 ? 1 : 0;
}

}  // namespace

int I2CReadNvAPI(int gpu, unsigned char* data, unsigned char address, unsigned int reg, unsigned char regSize,
                 unsigned char size) {
    return Transfer(kI2cRead, gpu, data, address, reg, regSize, size);
}

int I2CWriteNvAPI(int gpu, unsigned char* data, unsigned char address, unsigned int reg, unsigned char regSize,
                  unsigned char size) {
    return Transfer(kI2cWrite, gpu, data, address, reg, regSize, size);
}
