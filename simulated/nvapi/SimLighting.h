// The card's lighting as the simulated driver keeps it: the driver's
// illumination zones (current and default settings) and the devices on the
// card's I2C bus. Plain data: it lives in the shared machine.
#pragma once

#include <cstdint>

namespace nvsim {

// Illumination zones, as the zone-control record lays them out.
constexpr int kZoneCapacity = 32;
constexpr int kZoneEntryBytes = 200;
struct SimZone {
    uint32_t type;         // 1 RGB, 3 RGBW, 4 single colour
    uint32_t controlMode;  // 0 manual, 1 piecewise linear
    uint8_t data[kZoneEntryBytes - 8];
};
struct SimZoneControl {
    uint32_t count;
    SimZone zones[kZoneCapacity];
};
struct SimZones {
    uint32_t supported;      // 0: every zone call answers "not supported"
    uint32_t reportedCount;  // what the driver says the zone count is (0: the real one)
    SimZoneControl current;
    SimZoneControl defaults;
    uint32_t sets;           // zone-control writes taken
};

// The effect that the microcontroller runs, as a save stores it.
struct SimLedEffect {
    uint8_t block[22];       // registers 0x60..0x75
    uint8_t colorTable[16];  // registers 0xB0..0xBF
    uint8_t command[16];     // the last command written to 0xE0
    uint32_t commandSize;
};

// The LED microcontroller at 8-bit address 0x92.
struct SimLedMcu {
    uint32_t present;        // answers at its address
    uint32_t argb;           // has the ARGB status register 0xEF
    uint8_t idBlock[16];     // registers 0xF0..0xFF, read-only
    uint8_t regs[256];       // the register file (effect block, colour table, ...)
    uint8_t argbInput;       // low bits of 0xEF: what the ARGB input reports
    uint8_t autoOff;         // bit 7 of 0xEF: automatic ARGB switched off
    uint8_t reserved[2];
    uint8_t command[16];     // the last command written to 0xE0, one transfer one command
    uint32_t commandSize;
    uint32_t commandCount;
    uint8_t saveHistory[8];  // the last eight bytes written to 0xFB, newest last
    uint32_t saveCount;      // save sequences completed
    SimLedEffect powerOnDefault;
};

// The legacy register-file controller at 8-bit address 0x10.
struct SimLegacyLed {
    uint32_t present;
    uint32_t readOnly;       // takes no writes: a fresh device then never shows its name
    uint8_t regs[16];
    uint8_t colour[4];       // the last four-byte write to register 3
    uint32_t colourWrites;
    uint8_t commitBytes[4];  // the last bytes that reached register 15, newest last
    uint32_t commitWrites;
    uint32_t committed;      // the commit pattern arrived in order
};

struct SimLighting {
    SimZones zones;
    SimLedMcu mcu;
    SimLegacyLed legacy;
};

// Every transfer on the cards' I2C buses, in order, for tests to read back.
constexpr int kI2cLogCapacity = 2048;
constexpr int kI2cLogBytes = 136;
struct SimI2cTransferLog {
    uint32_t seq;        // the driver call's number in the machine's call log
    int32_t card;
    uint32_t write;      // 1 write, 0 read
    uint32_t port;
    uint32_t address;    // 8-bit form
    uint32_t registerSize;
    uint32_t reg;
    uint32_t size;       // data bytes asked for
    int32_t status;
    uint32_t threadId;
    uint64_t timeUs;     // monotonic, shared by every process of the machine
    uint8_t bytes[kI2cLogBytes];  // written, or read back on success
};
struct SimI2cLog {
    uint32_t count;  // entries written; the newest kI2cLogCapacity are kept
    SimI2cTransferLog entries[kI2cLogCapacity];
};

}  // namespace nvsim
