// The boot loader as a device on the card's bus. It listens to the
// application's save register for the knock, answers at 0xB2 while it runs,
// and after a good Run gives the application the version of the image it
// started.
#pragma once

#include "simulated/nvapi/I2cDevice.h"
#include "simulated/nvapi/SimBoot.h"
#include "simulated/nvapi/SimLighting.h"

#include <string>
#include <vector>

#include "simulated/nvapi/SimFields.h"

namespace nvsim {

struct SimMachine;

constexpr uint8_t kLedBootAddress = 0xB2;
// Where the default card's application starts; a board of the first
// generation starts it at 0x1C00.
constexpr uint32_t kDefaultAppStart = 0x1000;

//   bootloader card=0 present=1 app_start=0x1C00 mode=loader entry_attempts=7 never_enter=1
//              fault=verify fault_block=2 fault_status=0x5A03 bad_complement=1
// "card" names a card already described (default: the last one); fault is
// one of program, verify, checksum, run.
bool ApplyBootLoaderStatement(SimMachine& m, const std::vector<KeyValue>& pairs);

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
