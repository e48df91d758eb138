// The lighting controllers: detection of a card's controller and its firmware
// (`LedControllerCode`), the capability questions every lighting decision
// rests on, and the register writes of every lighting operation. All I2C
// traffic goes to port 1 with a one-byte register address.
//
// Every operation but the detection takes the lighting page's controller
// table first and the card index second; the table's entry for the card
// decides what is written. Senders without a result ignore a failed write; the
// first failed write of a multi-write operation ends it.
#pragma once

#include <cstdint>

#include "gpuaccess/NvApiFrame.h"

constexpr unsigned char LedMcuAddress = 0x92;     // 7-bit 0x49
constexpr unsigned char LegacyLedAddress = 0x10;  // 7-bit 0x08

// Microcontroller registers.
constexpr unsigned int McuRegEffectBlock = 0x60;  // 22 one-byte registers; 0x60 the effect byte
constexpr unsigned int McuRegColor = 0x6C;        // static colour (4 bytes) or twinkle colours (8)
constexpr unsigned int McuRegColorTable = 0xB0;   // four amounts, then four colours
constexpr unsigned int McuRegCommand = 0xE0;      // command code, then its parameters
constexpr unsigned int McuRegArgbStatus = 0xEF;   // bit 7 clear: automatic ARGB on
constexpr unsigned int McuRegIdBlock = 0xF0;      // 16 bytes
constexpr unsigned int McuRegSave = 0xFB;         // the save sequence, one byte per write

// Microcontroller command codes.
enum McuCmd : unsigned char {
    McuCmdStop = 0x00,
    McuCmdCycle = 0x01,
    McuCmdStrobe = 0x02,  // also Wing Spread
    McuCmdColorTable = 0x05,
    McuCmdTwinkle = 0x06,
    McuCmdWave = 0x07,
    McuCmdArgbSync = 0x80,
};

// -1 none; 0..2 legacy " 1.", "2.0", "2.1"; 10, 11 driver zones;
// 1000..9999 microcontroller (major, minor, third digit, variant).
using LedControllerCode = int;
constexpr LedControllerCode kNoLedController = -1;

struct LedControllerInfo {
    LedControllerCode code = kNoLedController;
    uint32_t pciDevice = 0;     // vendor id low, device id high
    uint32_t pciSubsystem = 0;  // subsystem vendor id low, subsystem id high
};

// The lighting page's table of controller records, with the page's
// "LedCtrlNVLogo" value, which the logo zone of a driver-zone card shows.
struct LedControllerTable {
    LedControllerInfo cards[kGpuTableSize];
    int nvLogo = 100;
};

enum LedCapability {
    LedCapPresent = 0,
    LedCapLegacy = 1,
    LedCapNvCtrlMode = 2,
    LedCapMcuRgb = 3,
    LedCapMcuMono = 4,
    LedCapMcuV100 = 5,
    LedCapArgb = 6,
    LedCapArgbGen2 = 7,
    LedCapArgbGen2Alt = 8,
    LedCapArgbGen2V7 = 9,
    LedCapPowerOnDefault = 10,
    LedCapWingDualEffects = 11,
    LedCapBlockTwinkleWave = 12,
    LedCapAltBlockPattern = 13,
    LedCapAutoArgb = 14,
    LedCapNvZones = 15,
    LedCapNvZonesMono = 16,
    LedCapEarlyFirmware = 17,
    LedCapNvReference = 18,
};

LedControllerCode DetectLedController(int gpu);
// Only the legacy controller at 0x10 (detection's path when the zone read fails).
LedControllerCode DetectLegacyLedController(int gpu);
bool LedControllerCodeValid(LedControllerCode code);
// 1 or 0; every question answers 0 for an invalid code or an unknown number.
int LedControllerHas(const LedControllerTable& page, int gpu, int n);

// 255 when the controller is not ARGB-capable or the read fails.
int LedReadArgbStatus(const LedControllerTable& page, int gpu);
void LedSendArgbSync(const LedControllerTable& page, int gpu);
// 0 when both stop writes succeeded, else 1 (also when nothing is written).
int LedStopEffect(const LedControllerTable& page, int gpu);
void LedSetAutoArgb(const LedControllerTable& page, int gpu, int on);
void LedSendColorBlocking(const LedControllerTable& page, int gpu, const unsigned char amounts[4], int flow,
                          int direction, int speed, const unsigned long colours[4]);
int LedSendCycle(const LedControllerTable& page, int gpu, int direction, int speed, int third);
void LedSendDualColor(const LedControllerTable& page, int gpu, const unsigned char amounts[4],
                      const unsigned long colours[4]);
int LegacyLedSetNvColor(const LedControllerTable& page, int gpu, int index);
void LedSetStaticColor(const LedControllerTable& page, int gpu, unsigned long colour, int ignored, int brightness,
                       int colourOnly);
int LedSendStrobe(const LedControllerTable& page, int gpu, int direction, int speed, unsigned long colour,
                  int byte7, int byte8);
void LegacyLedCommit(const LedControllerTable& page, int gpu);
void LedSendTwinkle(const LedControllerTable& page, int gpu, int speed, unsigned long colourA,
                    unsigned long colourB);
int LedSendWave(const LedControllerTable& page, int gpu, int direction, int speed, int byte3);
int LedSendWingSpread(const LedControllerTable& page, int gpu, int direction, int speed, unsigned long colour,
                      int byte7, int byte8);
// The result of the last write made.
int LedWriteBreathBlock(const LedControllerTable& page, int gpu, unsigned long colourA, unsigned long colourB,
                        int speed1, int speed2);
