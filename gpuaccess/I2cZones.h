// Raw I2C transfers to the devices on a card's I2C bus, and the driver's
// illumination zones. None of these tests the card slot first.
#pragma once

#include <cstdint>

// I2C transfers: 1 when the driver acknowledged the transfer, 0 on failure
// (a failed read leaves `data` as the driver left it). The device address is
// in 8-bit form; a register-address size of 0 sends no register, a data size
// of 0 no data. Port 0 is the driver's default port.
int I2CReadNvAPI(int gpu, unsigned char* data, unsigned char address, unsigned int reg, unsigned char registerSize,
                 unsigned char dataSize, unsigned char port);
int I2CWriteNvAPI(int gpu, const unsigned char* data, unsigned char address, unsigned int reg,
                  unsigned char registerSize, unsigned char dataSize, unsigned char port);

// The driver's illumination-zone control record.
constexpr int kIllumZoneCapacity = 32;
constexpr uint32_t kIllumZoneTypeRgb = 1;
constexpr uint32_t kIllumZoneTypeRgbw = 3;
constexpr uint32_t kIllumZoneTypeSingleColor = 4;
constexpr uint32_t kIllumZoneManual = 0;
constexpr uint32_t kIllumZonePiecewiseLinear = 1;
constexpr uint32_t kIllumZoneDefaultFlag = 1;  // on a read: the driver's defaults, not the current settings

struct NvIllumZone {
    uint32_t type;
    uint32_t controlMode;
    // Manual RGB: red, green, blue, brightness %. Manual RGBW: red, green,
    // blue, white, brightness. Manual single colour: brightness 0..127.
    uint8_t data[192];
};

struct NvIllumZoneControl {
    uint32_t version;
    uint32_t flags;
    uint32_t numZones;  // as the driver reports it: never trust it past kIllumZoneCapacity
    uint8_t reserved[64];
    NvIllumZone zones[kIllumZoneCapacity];
};
static_assert(sizeof(NvIllumZoneControl) == 6476, "zone-control record layout");

// The zone functions return the driver's raw status (0 success); -1 marks a
// call refused before anything was written.
//
// Reads the current settings, or the defaults with `defaultFlag`, into
// `control` (not zeroed first), or into a record of its own when it is null.
int GetIllumZoneControl(int gpu, NvIllumZoneControl* control, int defaultFlag);

// Sets zone `zone` (1..32), or every zone for 0, to manual colours from
// `colours` (0xWWBBGGRR words; `colourCount` of them). For zone 0 the card's
// zone i takes colours[i]; zones past the caller's colours take colours[0],
// the main colour. With `restore` the colours are ignored and the driver's
// default settings are written back, unless reading them failed.
int SetIllumZoneColors(int gpu, int zone, const unsigned long* colours, int colourCount, int restore,
                       int brightness);

// Zone 0 breathes between colours A and B with the two durations.
int SetIllumZoneBreathing(int gpu, unsigned long colourA, unsigned long colourB, int duration1, int duration2);
