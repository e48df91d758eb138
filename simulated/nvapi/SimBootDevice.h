// The boot loader as a device on the card's bus. It listens to the
// application's save register for the knock, answers at 0xB2 while it runs,
// and after a good Run gives the application the version of the image it
// started.
#pragma once

#include "simulated/nvapi/I2cDevice.h"
#include "simulated/nvapi/SimBoot.h"
#include "simulated/nvapi/SimLighting.h"

namespace nvsim {

constexpr uint8_t kLedBootAddress = 0xB2;

class SimBootLoaderDevice : public I2cDevice {
public:
    SimBootLoaderDevice(SimBootModel& boot, SimLedMcu& mcu) : boot_(boot), mcu_(mcu) {}
    uint8_t address() const override { return kLedBootAddress; }
    bool answers() const override { return boot_.present != 0 && boot_.mode == kBootModeLoader; }
    int32_t write(const I2cTransfer& t) override;
    int32_t read(const I2cTransfer& t) override;
    void observeWrite(const I2cTransfer& t) override;

private:
    SimBootModel& boot_;
    SimLedMcu& mcu_;
};

}  // namespace nvsim
