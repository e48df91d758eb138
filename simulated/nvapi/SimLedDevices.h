// The two lighting controllers on a simulated card's I2C bus.
#pragma once

#include "simulated/nvapi/I2cDevice.h"
#include "simulated/nvapi/SimBoot.h"
#include "simulated/nvapi/SimLighting.h"

namespace nvsim {

constexpr uint8_t kLedMcuAddress = 0x92;
constexpr uint8_t kLegacyLedAddress = 0x10;

// Microcontroller registers with a meaning of their own; the rest is a plain
// register file with auto-increment.
constexpr uint32_t kMcuEffectBlock = 0x60;
constexpr uint32_t kMcuEffectBlockSize = 22;
constexpr uint32_t kMcuColorTable = 0xB0;
constexpr uint32_t kMcuColorTableSize = 16;
constexpr uint32_t kMcuCommand = 0xE0;
constexpr uint32_t kMcuArgbStatus = 0xEF;
constexpr uint32_t kMcuIdBlock = 0xF0;
constexpr uint32_t kMcuSave = 0xFB;

// The LED microcontroller: identification block at 0xF0 (one 16-byte read or
// single bytes), command register 0xE0 (one transfer is one command), ARGB
// status 0xEF (bit 7 set: automatic ARGB off), and the save register 0xFB,
// where the save sequence stores the running effect as the power-on default.
// Writes to other registers between the save bytes do not disturb it.
class SimLedMcuDevice : public I2cDevice {
public:
    // The application is silent while the boot loader below it runs.
    explicit SimLedMcuDevice(SimLedMcu& state, const SimBootModel* boot = nullptr) : s_(state), boot_(boot) {}
    uint8_t address() const override { return kLedMcuAddress; }
    bool answers() const override { return s_.present != 0 && !(boot_ && boot_->mode == kBootModeLoader); }
    int32_t write(const I2cTransfer& t) override;
    int32_t read(const I2cTransfer& t) override;

private:
    void takeSaveByte(uint8_t byte);
    SimLedMcu& s_;
    const SimBootModel* boot_;
};

// The legacy controller: sixteen one-byte registers (0..6 the initial block,
// 7..11 the maker's name, 12..14 the version text, 12..15 the commit area).
// A four-byte write to register 3 is a colour and leaves the registers alone.
class SimLegacyLedDevice : public I2cDevice {
public:
    explicit SimLegacyLedDevice(SimLegacyLed& state) : s_(state) {}
    uint8_t address() const override { return kLegacyLedAddress; }
    bool answers() const override { return s_.present != 0; }
    int32_t write(const I2cTransfer& t) override;
    int32_t read(const I2cTransfer& t) override;

private:
    SimLegacyLed& s_;
};

// Builds an identification block: variant (low five bits of byte 5), the
// maker's name and three version digits ("240" for 2.4.0).
void FillLedIdBlock(SimLedMcu& mcu, uint8_t variant, const char* digits);
// Puts the version text (" 1.", "2.0" or "2.1") and, unless fresh, the
// initial block and the maker's name into the legacy registers.
void FillLegacyRegisters(SimLegacyLed& legacy, const char* version, bool fresh);

}  // namespace nvsim
