// A device on a simulated card's I2C bus.
//
// A device is a small object over its own plain state in the card model
// (`SimCard::lighting` or a model of its own): the bus builds the card's
// devices for each transfer and hands the transfer to the one whose address
// it names. Adding a device to the bus is one more object in `I2cBus`.
//
// Rules every device keeps:
// - `write` and `read` return kOk (0) when the device acknowledged the whole
//   transfer, or a negative status (the caller sees the transfer fail).
// - A device that does not answer at the moment (absent, or switched to
//   another mode) returns false from `answers`; the bus then fails the
//   transfer as it does for an address nobody holds.
// - A transfer is atomic: the bus runs under the machine's lock, so the UI
//   thread and a worker never interleave inside one transfer.
// - `read` writes at most `size` bytes to `data` and only on success.
#pragma once

#include <cstdint>

namespace nvsim {

struct I2cTransfer {
    int card;
    uint8_t address;        // 8-bit form (7-bit address shifted left by one)
    uint32_t registerSize;  // bytes of register address; 0: none
    uint32_t reg;           // the register address, cut to registerSize bytes
    uint8_t* data;          // null when size is 0
    uint32_t size;
};

class I2cDevice {
public:
    virtual ~I2cDevice() = default;
    virtual uint8_t address() const = 0;
    virtual bool answers() const = 0;
    virtual int32_t write(const I2cTransfer& t) = 0;
    virtual int32_t read(const I2cTransfer& t) = 0;
    // Every acknowledged write on the bus, whichever device took it, for a
    // device that reacts to another device's traffic. Most ignore it.
    virtual void observeWrite(const I2cTransfer&) {}
};

}  // namespace nvsim
