/*
 * Wraps the driver's I2C read and write and its illumination-zone get and set. Transfer builds a
 * 64-byte I2C record that holds raw pointers to a local register word and to the caller's buffer,
 * then calls the driver with the card's SlotHandle. SetIllumZoneColors reads the current or
 * default zone control first, so each zone's driver-reported type is known when FillManualZone
 * lays out its bytes. It then clamps the zone count and writes the record back.
 * SetIllumZoneBreathing instead builds a fresh one-zone record.
 */
#include "gpuaccess/I2cZones.h"

#include <cstring>

#include "gpuaccess/NvApiFrame.h"

namespace {

constexpr uint32_t kNvIdI2CRead = 0x4D7B0709;
constexpr uint32_t kNvIdI2CWrite = 0x283AC65A;
constexpr uint32_t kNvIdIllumZoneGet = 0x3DBF5764;
constexpr uint32_t kNvIdIllumZoneSet = 0x197D065E;

// I2C transfer record.
constexpr uint32_t kI2cInfoV3 = NvRecordVersion(3, 64);
constexpr uint32_t kI2cAddress = 9;
constexpr uint32_t kI2cRegisterPointer = 16;
constexpr uint32_t kI2cRegisterSize = 24;
constexpr uint32_t kI2cData = 32;
constexpr uint32_t kI2cDataSize = 40;
constexpr uint32_t kI2cSpeedSelector = 44;
constexpr uint32_t kI2cPort = 52;
constexpr uint32_t kI2cPortSet = 56;
constexpr uint32_t kI2cDefaultSpeed = 0xFFFF;

// The version carries sizeof(NvIllumZoneControl), which the header's static_assert pins at 6476
// bytes.
constexpr uint32_t kIllumZoneControlV1 = NvRecordVersion(1, sizeof(NvIllumZoneControl));
constexpr int kRefused = -1;
constexpr int kFullBrightness = 100;

// The pointer bytes are written only if they fit. In the 64-byte record the highest pointer slot
// is offset 32, and 32 + 8 = 40 is within the record.
void PutPointer(NvRecord& record, uint32_t offset, const void* pointer) {
    if (offset + sizeof pointer <= record.size()) memcpy(record.data() + offset, &pointer, sizeof pointer);
}

int Transfer(uint32_t id, int gpu, const unsigned char* data, unsigned char address, unsigned int reg,
             unsigned char registerSize, unsigned char dataSize, unsigned char port) {
    // The record points at this local, so it must stay alive until the NvCall below returns.
    uint32_t registerWord = reg;
    NvRecord info(64);
    info.setVersion(kI2cInfoV3);
    info.put8(kI2cAddress, address);
    // With a size of 0 the pointer is null, so no register address is sent.
    PutPointer(info, kI2cRegisterPointer, registerSize != 0 ? &registerWord : nullptr);
    info.put32(kI2cRegisterSize, registerSize);
    PutPointer(info, kI2cData, dataSize != 0 ? data : nullptr);
    info.put32(kI2cDataSize, dataSize);
    info.put32(kI2cSpeedSelector, kI2cDefaultSpeed);
    info.put8(kI2cPort, port);
    // The port-set flag is raised only for a non-zero port.
    info.put32(kI2cPortSet, port != 0 ? 1 : 0);
    uint32_t one = 1;
    int status = NvCall(id, SlotHandle(gpu), static_cast<void*>(info.data()), &one);
    // Returns 1 on success, the reverse of the zone functions, which return the raw status with 0
    // meaning success.
    return CheckNvAPIStatus(status) == 0 ? 1 : 0;
}

// The driver's zone count, never past the record.
uint32_t ZoneCount(const NvIllumZoneControl& control) {
    // For example, a reported count of 40 becomes 32 and a count of 3 stays 3.
    return control.numZones < static_cast<uint32_t>(kIllumZoneCapacity) ? control.numZones : kIllumZoneCapacity;
}

int SetZoneControl(int gpu, NvIllumZoneControl& control) {
    // The version is stamped again on every write, because the record may have come from the
    // caller or from a read.
    control.version = kIllumZoneControlV1;
    return NvCall(kNvIdIllumZoneSet, SlotHandle(gpu), &control);
}

// Index 0 is the low byte: for 0x00FF8040, byte 0 is 0x40, byte 1 is 0x80 and byte 2 is 0xFF.
uint8_t Byte(unsigned long colour, int index) { return static_cast<uint8_t>(colour >> (8 * index)); }

void FillManualZone(NvIllumZone& zone, unsigned long colour, int brightness) {
    zone.controlMode = kIllumZoneManual;
    // The type is the one the driver reported on the preceding read. Unknown types get only the
    // manual mode, and their data is left as read.
    switch (zone.type) {
    case kIllumZoneTypeRgb:
        for (int i = 0; i < 3; ++i) zone.data[i] = Byte(colour, i);
        // Brightness is truncated to a byte, so 300 becomes 44.
        zone.data[3] = static_cast<uint8_t>(brightness);
        break;
    case kIllumZoneTypeRgbw:
        for (int i = 0; i < 4; ++i) zone.data[i] = Byte(colour, i);
        zone.data[4] = static_cast<uint8_t>(brightness);
        break;
    case kIllumZoneTypeSingleColor:
        // A single-colour zone takes the red byte masked to 0..127, so 0xFF gives 0x7F. The
        // brightness argument is not used for this type.
        zone.data[0] = Byte(colour, 0) & 0x7F;
        break;
    default:
        break;
    }
}

void PutColourAndBrightness(uint8_t* data, unsigned long colour) {
    for (int i = 0; i < 3; ++i) data[i] = Byte(colour, i);
    // Brightness is 100 for any non-black colour and 0 for black.
    data[3] = colour != 0 ? kFullBrightness : 0;
}

void Put16(uint8_t* data, int value) {
    // Stored in host byte order and truncated to 16 bits, so 70000 becomes 4464.
    uint16_t v = static_cast<uint16_t>(value);
    memcpy(data, &v, 2);
}

}  // namespace

int I2CReadNvAPI(int gpu, unsigned char* data, unsigned char address, unsigned int reg, unsigned char registerSize,
                 unsigned char dataSize, unsigned char port) {
    return Transfer(kNvIdI2CRead, gpu, data, address, reg, registerSize, dataSize, port);
}

int I2CWriteNvAPI(int gpu, const unsigned char* data, unsigned char address, unsigned int reg,
                  unsigned char registerSize, unsigned char dataSize, unsigned char port) {
    return Transfer(kNvIdI2CWrite, gpu, data, address, reg, registerSize, dataSize, port);
}

int GetIllumZoneControl(int gpu, NvIllumZoneControl* control, int defaultFlag) {
    NvIllumZoneControl own{};
    // With a null control the read lands in a local record and is thrown away, but its status is
    // still returned.
    NvIllumZoneControl& record = control ? *control : own;
    // Only the default-flag bit is changed; other flag bits come from whatever the caller's record
    // held.
    record.flags = (record.flags & ~kIllumZoneDefaultFlag) | (defaultFlag ? kIllumZoneDefaultFlag : 0);
    record.version = kIllumZoneControlV1;
    return NvCall(kNvIdIllumZoneGet, SlotHandle(gpu), &record);
}

int SetIllumZoneColors(int gpu, int zone, const unsigned long* colours, int colourCount, int restore,
                       int brightness) {
    NvIllumZoneControl control{};
    if (restore) {
        // A failed read of the defaults must not write an empty record back.
        int status = GetIllumZoneControl(gpu, &control, 1);
        if (status != 0) return status;
        // The count is clamped before write-back, so a driver-reported count above 32 is never
        // sent on.
        control.numZones = ZoneCount(control);
        return SetZoneControl(gpu, control);
    }
    int status = GetIllumZoneControl(gpu, &control, 0);
    if (status != 0) return status;
    const uint32_t count = ZoneCount(control);
    // Zone 0 means every zone. A zone number above the card's count is refused, e.g. zone 3 on a
    // two-zone card, and so is a null or empty colour list.
    if (!colours || colourCount < 1 || zone < 0 || zone > kIllumZoneCapacity || static_cast<uint32_t>(zone) > count) {
        return kRefused;
    }
    unsigned long table[kIllumZoneCapacity] = {};
    if (zone > 0) {
        // A single zone always takes colours[0], stored at index zone - 1.
        table[zone - 1] = colours[0];
    } else {
        // Zones past the caller's colours take the main colour.
        for (uint32_t i = 0; i < count; ++i) {
            // For example, colours {A, B} on a three-zone card give A, B, A.
            table[i] = i < static_cast<uint32_t>(colourCount) ? colours[i] : colours[0];
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        // When a single zone is chosen, the other zones keep the settings just read.
        if (zone == 0 || i == static_cast<uint32_t>(zone - 1)) FillManualZone(control.zones[i], table[i], brightness);
    }
    control.numZones = count;
    return SetZoneControl(gpu, control);
}

int SetIllumZoneBreathing(int gpu, unsigned long colourA, unsigned long colourB, int duration1, int duration2) {
    NvIllumZoneControl control{};
    // Only zone 0 is described, and the rest of the record stays zeroed.
    control.numZones = 1;
    NvIllumZone& zone = control.zones[0];
    zone.type = kIllumZoneTypeRgb;
    zone.controlMode = kIllumZonePiecewiseLinear;
    // Zone data offsets: colour A at 0, colour B at 4, then the cycle.
    PutColourAndBrightness(zone.data + 0, colourA);
    PutColourAndBrightness(zone.data + 4, colourB);
    const uint32_t two = 2;
    // Bytes 8..11 hold the 32-bit value 2, right after the two 4-byte colour entries.
    memcpy(zone.data + 8, &two, 4);
    zone.data[12] = 1;
    // Duration 2 goes before duration 1 in the record: offset 14, then 16, with full brightness at
    // 18 and 20.
    Put16(zone.data + 14, duration2);
    Put16(zone.data + 16, duration1);
    Put16(zone.data + 18, kFullBrightness);
    Put16(zone.data + 20, kFullBrightness);
    return SetZoneControl(gpu, control);
}
