/*
 * Routes each transfer to the first device, in the order the constructor adds them, whose address
 * matches and that answers; a write that device acknowledges is then shown to every device, the
 * target included, through observeWrite.
 */
#include "simulated/nvapi/I2cBus.h"

namespace nvsim {

I2cBus::I2cBus(SimCard& card)
    : mcu_(card.lighting.mcu, &card.boot), legacy_(card.lighting.legacy), boot_(card.boot, card.lighting.mcu) {
    devices_[count_++] = &mcu_;
    devices_[count_++] = &legacy_;
    devices_[count_++] = &boot_;
}

I2cDevice* I2cBus::find(uint8_t address) {
    for (int i = 0; i < count_; ++i) {
        if (devices_[i]->address() == address && devices_[i]->answers()) return devices_[i];
    }
    return nullptr;
}

int32_t I2cBus::write(const I2cTransfer& t) {
    I2cDevice* device = find(t.address);
    if (!device) return kError;
    int32_t status = device->write(t);
    if (status != kOk) return status;
    for (int i = 0; i < count_; ++i) devices_[i]->observeWrite(t);
    return kOk;
}

int32_t I2cBus::read(const I2cTransfer& t) {
    I2cDevice* device = find(t.address);
    if (!device) return kError;
    return device->read(t);
}

}  // namespace nvsim
