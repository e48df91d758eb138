// A simulated card's I2C bus: the devices the card carries, reached on the
// lighting port. A transfer to an address that no answering device holds
// fails with a negative status, as a transfer the bus never acknowledged.
#pragma once

#include "simulated/nvapi/I2cDevice.h"
#include "simulated/nvapi/SimBootDevice.h"
#include "simulated/nvapi/SimLedDevices.h"
#include "simulated/nvapi/SimModel.h"

namespace nvsim {

constexpr uint32_t kLightingPort = 1;

class I2cBus {
public:
    explicit I2cBus(SimCard& card);
    int32_t write(const I2cTransfer& t);
    int32_t read(const I2cTransfer& t);

private:
    I2cDevice* find(uint8_t address);

    // The card's devices; a new device is one more member and one more entry.
    SimLedMcuDevice mcu_;
    SimLegacyLedDevice legacy_;
    SimBootLoaderDevice boot_;
    I2cDevice* devices_[8] = {};
    int count_ = 0;
};

}  // namespace nvsim
