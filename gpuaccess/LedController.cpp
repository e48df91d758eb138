/*
 * Drives a card's lighting controller, which may be a microcontroller at LedMcuAddress, a legacy
 * controller at LegacyLedAddress, or the driver's illumination zones. All access goes through the
 * I2cZones calls. DetectLedController tries the zone read, then the microcontroller's id block,
 * and falls back to the legacy registers. Its result is a LedControllerCode. Answer maps a code
 * and a PCI subsystem word to capability flags. Every sender reads the card's entry from the
 * LedControllerTable it is given, asks those flags which path applies, and then writes register
 * blocks or a command to McuRegCommand. Most multi-write operations stop at the first failed
 * write.
 */
#include "gpuaccess/LedController.h"

#include <windows.h>

#include <cstring>

#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedControllerValues.h"

namespace {

constexpr unsigned char kLightingPort = 1;
constexpr unsigned char kRegisterSize = 1;

int McuWrite(int gpu, unsigned int reg, const unsigned char* bytes, unsigned char count) {
    return I2CWriteNvAPI(gpu, bytes, LedMcuAddress, reg, kRegisterSize, count, kLightingPort);
}
int McuRead(int gpu, unsigned int reg, unsigned char* bytes, unsigned char count) {
    return I2CReadNvAPI(gpu, bytes, LedMcuAddress, reg, kRegisterSize, count, kLightingPort);
}
int LegacyWrite(int gpu, unsigned int reg, const unsigned char* bytes, unsigned char count) {
    return I2CWriteNvAPI(gpu, bytes, LegacyLedAddress, reg, kRegisterSize, count, kLightingPort);
}
int LegacyRead(int gpu, unsigned int reg, unsigned char* byte) {
    return I2CReadNvAPI(gpu, byte, LegacyLedAddress, reg, kRegisterSize, 1, kLightingPort);
}
template <size_t N>
int McuCommand(int gpu, const unsigned char (&bytes)[N]) {
    // The array's length is the byte count sent, so each command array must hold exactly its
    // command code and parameters.
    return McuWrite(gpu, McuRegCommand, bytes, static_cast<unsigned char>(N));
}

unsigned char Red(unsigned long c) { return static_cast<unsigned char>(c); }
unsigned char Green(unsigned long c) { return static_cast<unsigned char>(c >> 8); }
unsigned char Blue(unsigned long c) { return static_cast<unsigned char>(c >> 16); }
unsigned char Low(int v) { return static_cast<unsigned char>(v); }
unsigned char High(int v) { return static_cast<unsigned char>(v >> 8); }

// The grey of a colour: its green byte in red, green, blue and white.
unsigned long Grey(unsigned long c) {
    unsigned long g = Green(c);
    // Only the green byte counts: 0x00123456 gives 0x34343434.
    return g | g << 8 | g << 16 | g << 24;
}

// ---- Detection ----

// The legacy registers 0..15, one byte per read.
bool ReadLegacyRegisters(int gpu, unsigned char (&regs)[16]) {
    for (unsigned int r = 0; r < 16; ++r) {
        // Any failed read ends detection, leaving the later registers unread.
        if (!LegacyRead(gpu, r, &regs[r])) return false;
    }
    return true;
}

// The id text is expected from register 7 onward.
bool LegacyShowsId(const unsigned char (&regs)[16]) { return memcmp(regs + 7, LedIdText, sizeof LedIdText) == 0; }

LedControllerCode DetectLegacy(int gpu) {
    unsigned char regs[16] = {};
    if (!ReadLegacyRegisters(gpu, regs)) return kNoLedController;
    if (!LegacyShowsId(regs)) {
        // A fresh controller takes the initial block and shows its name from then on.
        const unsigned char block[12] = {0x7F, 0x7F, 0x7F, 0x00, 0xFF, 0x00, 0xFF,
                                         LedIdText[0], LedIdText[1], LedIdText[2], LedIdText[3], LedIdText[4]};
        for (unsigned int part = 0; part < 3; ++part) {
            // Three 4-byte writes go to registers 0, 4 and 8. A failed write stops the loop, but
            // the re-read below still decides the outcome.
            if (!LegacyWrite(gpu, part * 4, block + part * 4, 4)) break;
        }
        if (!ReadLegacyRegisters(gpu, regs)) return kNoLedController;
        if (!LegacyShowsId(regs)) return kNoLedController;
    }
    const char* versions[] = {" 1.", "2.0", "2.1"};
    for (int code = 0; code < 3; ++code) {
        // The version text sits at registers 12..14, and the code is its index: "2.0" gives 1.
        if (memcmp(regs + 12, versions[code], 3) == 0) return code;
    }
    return kNoLedController;
}

LedControllerCode ClassifyZones(const NvIllumZoneControl& control) {
    // The same clamp as ZoneCount, so a reported count above 32 reads only 32 zones.
    uint32_t count = control.numZones < static_cast<uint32_t>(kIllumZoneCapacity) ? control.numZones
                                                                                  : kIllumZoneCapacity;
    // Zero or one zone is not treated as a lighting controller.
    if (count <= 1) return kNoLedController;
    const NvIllumZone& first = control.zones[0];
    if (first.controlMode != kIllumZoneManual) return kNoLedController;
    // Two zones with an RGBW first zone give 10 when the second is a manual single-colour logo
    // zone, and 11 otherwise.
    if (count == 2 && first.type == kIllumZoneTypeRgbw) {
        const NvIllumZone& second = control.zones[1];
        bool logo = second.controlMode == kIllumZoneManual && second.type == kIllumZoneTypeSingleColor;
        return logo ? 10 : 11;
    }
    if (first.type == kIllumZoneTypeRgb || first.type == kIllumZoneTypeRgbw) return 11;
    return kNoLedController;
}

// ---- Capabilities ----

LedControllerInfo InfoOf(const LedControllerTable& page, int gpu) {
    // An index outside the table gives the default record with code -1, which every capability
    // question answers with 0.
    if (gpu < 0 || gpu >= kGpuTableSize) return LedControllerInfo{};
    return page.cards[gpu];
}

bool In(int code, int low, int high) { return code >= low && code <= high; }

template <size_t N>
bool OneOf(uint16_t value, const uint16_t (&list)[N]) {
    for (uint16_t v : list) {
        if (v == value) return true;
    }
    return false;
}

// The vendor is the low half of the subsystem word and the id is the high half.
uint16_t SubsystemVendor(uint32_t word) { return static_cast<uint16_t>(word); }
uint16_t SubsystemId(uint32_t word) { return static_cast<uint16_t>(word >> 16); }

bool MakerBoard(uint32_t word) {
    uint16_t vendor = SubsystemVendor(word);
    return vendor == MakerSubsystemVendor || vendor == SisterSubsystemVendor;
}

bool WingDualBoard(int code, uint32_t word) {
    if (!MakerBoard(word)) return false;
    uint16_t id = SubsystemId(word);
    // Besides the maker's vendor id, each board list also needs a minimum firmware code: 2300 for
    // the list, 2400 for the single board.
    return (In(code, 2300, 2999) && OneOf(id, WingDualBoardsFrom2300)) ||
           (In(code, 2400, 2999) && id == WingDualBoardFrom2400);
}

bool MonoZoneBoard(uint32_t word) {
    bool vendor = MakerBoard(word) || SubsystemVendor(word) == NvidiaSubsystemVendor;
    return vendor && OneOf(SubsystemId(word), MonoZoneBoards);
}

bool Answer(const LedControllerInfo& info, int n) {
    const int c = info.code;
    // The variant is the last decimal digit. For example, 2437 has variant 7, so mcu12 and gen2
    // are true, and Argb, ArgbGen2 and ArgbGen2V7 all answer true.
    const int variant = c % 10;
    const bool mcu12 = In(c, 1000, 2999);
    const bool gen2 = In(c, 2000, 2999) && (variant == 3 || variant == 7);
    switch (n) {
    case LedCapPresent: return true;
    case LedCapLegacy: return In(c, 0, 2);
    case LedCapNvCtrlMode: return c == 2;
    case LedCapMcuRgb: return mcu12 && variant == 0;
    case LedCapMcuMono: return mcu12 && variant == 1;
    case LedCapMcuV100: return c == 1000 || c == 1001;
    case LedCapArgb: return (In(c, 1200, 2999) && variant == 2) || gen2 || (In(c, 2400, 2999) && variant == 6);
    case LedCapArgbGen2:
    case LedCapArgbGen2Alt: return gen2;
    case LedCapArgbGen2V7: return In(c, 2000, 2999) && variant == 7;
    case LedCapPowerOnDefault: return In(c, 1600, 2999);
    case LedCapWingDualEffects: return WingDualBoard(c, info.pciSubsystem);
    case LedCapBlockTwinkleWave: return In(c, 1700, 1999) || In(c, 2300, 2999);
    case LedCapAltBlockPattern: return In(c, 1800, 1999) || In(c, 2400, 2999);
    case LedCapAutoArgb: return In(c, 2400, 2999) && variant == 6;
    case LedCapNvZones: return c == 10 || c == 11;
    case LedCapNvZonesMono: return (c == 10 || c == 11) && MonoZoneBoard(info.pciSubsystem);
    case LedCapEarlyFirmware: return In(c, 1000, 1799) || In(c, 2000, 2399);
    case LedCapNvReference: return c == 10 && SubsystemVendor(info.pciSubsystem) == NvidiaSubsystemVendor;
    default: return false;
    }
}

bool Has(const LedControllerTable& page, int gpu, int n) { return LedControllerHas(page, gpu, n) != 0; }

// The 16-byte colour table: four amounts, then red, green, blue of four colours.
int WriteColorTable(int gpu, const unsigned char amounts[4], const unsigned long colours[4]) {
    unsigned char table[16];
    // Amount i goes to byte i, and colour i to bytes 4 + 3i to 6 + 3i: colour 1 fills bytes 7, 8
    // and 9.
    for (int i = 0; i < 4; ++i) {
        table[i] = amounts[i];
        table[4 + 3 * i] = Red(colours[i]);
        table[5 + 3 * i] = Green(colours[i]);
        table[6 + 3 * i] = Blue(colours[i]);
    }
    return McuWrite(gpu, McuRegColorTable, table, sizeof table);
}

int SendDirectedEffect(int gpu, unsigned char fourth, int direction, int speed, unsigned long colour, int byte7,
                       int byte8) {
    // The command is code, direction as 0 or 1, speed low byte, the effect byte, red, green, blue,
    // then the low bytes of byte7 and byte8.
    const unsigned char command[9] = {McuCmdStrobe, static_cast<unsigned char>(direction != 0 ? 1 : 0), Low(speed),
                                      fourth, Red(colour), Green(colour), Blue(colour), Low(byte7), Low(byte8)};
    return McuCommand(gpu, command);
}

// A colour channel scaled by a brightness percentage, rounded, kept in a byte.
unsigned char Scaled(unsigned char channel, int brightness) {
    // The +50 rounds to nearest: 200 at 50% gives (10000 + 50) / 100 = 100. Results above 255,
    // such as 255 at 150%, are clamped.
    int v = (channel * brightness + 50) / 100;
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

}  // namespace

LedControllerCode DetectLegacyLedController(int gpu) { return DetectLegacy(gpu); }

LedControllerCode DetectLedController(int gpu) {
    NvIllumZoneControl zones{};
    // The microcontroller and the zones are tried only when the default zone read succeeds;
    // otherwise only the legacy registers are probed.
    if (GetIllumZoneControl(gpu, &zones, 1) != 0) return DetectLegacy(gpu);
    unsigned char id[16] = {};
    // A failed read zeroes the id, so the name check fails and detection falls through to the zone
    // layout.
    if (!McuRead(gpu, McuRegIdBlock, id, sizeof id)) memset(id, 0, sizeof id);
    if (memcmp(id + 6, LedIdText, sizeof LedIdText) == 0) {
        // Only the low nibbles of bytes 12..14 are used, plus the low five bits of byte 5. For
        // example, bytes 2, 4, 0 and 3 give 2403.
        return (id[12] & 15) * 1000 + (id[13] & 15) * 100 + (id[14] & 15) * 10 + (id[5] & 0x1F);
    }
    return ClassifyZones(zones);
}

bool LedControllerCodeValid(LedControllerCode code) {
    // -1 and every value outside these ranges are invalid.
    return In(code, 0, 2) || code == 10 || code == 11 || In(code, 1000, 9999);
}

int LedControllerHas(const LedControllerTable& page, int gpu, int n) {
    LedControllerInfo info = InfoOf(page, gpu);
    if (!LedControllerCodeValid(info.code)) return 0;
    return Answer(info, n) ? 1 : 0;
}

int LedReadArgbStatus(const LedControllerTable& page, int gpu) {
    if (!Has(page, gpu, LedCapArgb)) return 255;
    unsigned char status = 0;
    // A failed read gives the same 255 as an incapable controller.
    if (!McuRead(gpu, McuRegArgbStatus, &status, 1)) return 255;
    return status;
}

void LedSendArgbSync(const LedControllerTable& page, int gpu) {
    if (!Has(page, gpu, LedCapArgb)) return;
    const unsigned char command[1] = {McuCmdArgbSync};
    McuCommand(gpu, command);
}

int LedStopEffect(const LedControllerTable& page, int gpu) {
    LedControllerCode code = InfoOf(page, gpu).code;
    // Only microcontroller codes that are neither the RGB nor the mono variant take the stop
    // writes.
    bool stoppable = LedControllerCodeValid(code) && code >= 1000 && !Has(page, gpu, LedCapMcuRgb) &&
                     !Has(page, gpu, LedCapMcuMono);
    if (!stoppable) return 1;
    const unsigned char zero[1] = {McuCmdStop};
    if (!McuCommand(gpu, zero)) return 1;
    // The stop command is sent first, then the effect byte at 0x60 is cleared. 0 is returned only
    // if both writes succeed.
    return McuWrite(gpu, McuRegEffectBlock, zero, 1) ? 0 : 1;
}

void LedSetAutoArgb(const LedControllerTable& page, int gpu, int on) {
    if (!Has(page, gpu, LedCapAutoArgb)) return;
    unsigned char status = 0;
    if (!McuRead(gpu, McuRegArgbStatus, &status, 1)) return;
    // Turning it on clears bit 7 and turning it off sets it: 0x85 with on gives 0x05.
    status = on ? (status & 0x7F) : (status | 0x80);
    McuWrite(gpu, McuRegArgbStatus, &status, 1);
}

void LedSendColorBlocking(const LedControllerTable& page, int gpu, const unsigned char amounts[4], int flow,
                          int direction, int speed, const unsigned long colours[4]) {
    // The colour table must be in place before the command that uses it, so a failed table write
    // sends no command.
    if (!WriteColorTable(gpu, amounts, colours)) return;
    unsigned char pattern = 3;
    // Flow picks pattern 1 or 0 by direction. Without flow, controllers with the alternate pattern
    // get 3 or 2, and all others get 3.
    if (flow) pattern = direction ? 1 : 0;
    else if (Has(page, gpu, LedCapAltBlockPattern)) pattern = direction ? 3 : 2;
    const unsigned char command[3] = {McuCmdColorTable, pattern, Low(speed)};
    McuCommand(gpu, command);
}

int LedSendCycle(const LedControllerTable&, int gpu, int direction, int speed, int third) {
    const unsigned char command[4] = {McuCmdCycle, static_cast<unsigned char>(direction != 0 ? 1 : 0), Low(speed),
                                      Low(third)};
    return McuCommand(gpu, command);
}

void LedSendDualColor(const LedControllerTable& page, int gpu, const unsigned char amounts[4],
                      const unsigned long colours[4]) {
    if (!WriteColorTable(gpu, amounts, colours)) return;
    const unsigned char command[3] = {McuCmdColorTable,
                                      static_cast<unsigned char>(Has(page, gpu, LedCapAltBlockPattern) ? 4 : 3), 4};
    McuCommand(gpu, command);
}

int LegacyLedSetNvColor(const LedControllerTable&, int gpu, int index) {
    // Only the low three bits of the index count: index 9 writes 0xFE to the fourth byte.
    const unsigned char colour[4] = {0, 0, 0, static_cast<unsigned char>(0xFF - (index & 7))};
    return LegacyWrite(gpu, 3, colour, 4);
}

void LedSetStaticColor(const LedControllerTable& page, int gpu, unsigned long colour, int, int brightness,
                       int colourOnly) {
    const bool argb = Has(page, gpu, LedCapArgb);
    // An ARGB controller is stopped first unless only the colour is being changed.
    if (!colourOnly && argb) {
        const unsigned char stop[1] = {McuCmdStop};
        McuCommand(gpu, stop);
    }
    if (Has(page, gpu, LedCapMcuRgb) || Has(page, gpu, LedCapMcuMono) || argb) {
        if (Has(page, gpu, LedCapMcuMono)) colour = Grey(colour);
        if (!colourOnly) {
            const unsigned char staticEffect[1] = {0x01};
            // Effect byte 1 selects the static effect. If that write fails, the colour is not
            // written.
            if (!McuWrite(gpu, McuRegEffectBlock, staticEffect, 1)) return;
        }
        const unsigned char bytes[4] = {Red(colour), Green(colour), Blue(colour), Low(brightness)};
        McuWrite(gpu, McuRegColor, bytes, 4);
        return;
    }
    if (Has(page, gpu, LedCapNvReference) || Has(page, gpu, LedCapNvZones)) {
        if (Has(page, gpu, LedCapNvZonesMono)) {
            colour = Grey(colour);
            // Mono zone cards also get full brightness, whatever brightness was passed.
            brightness = 100;
        }
        // Zone 0 takes the colour. Only a code-10 card has a logo zone, its
        // zone 1, which takes the logo value; on any other card zone 1 is
        // lit like the rest, with the colour.
        const unsigned long colours[2] = {colour, static_cast<unsigned long>(page.nvLogo)};
        const bool logoZone = InfoOf(page, gpu).code == 10;
        SetIllumZoneColors(gpu, 0, colours, logoZone ? 2 : 1, 0, brightness);
        return;
    }
    if (Has(page, gpu, LedCapLegacy)) {
        // The legacy path scales each channel by brightness itself and sends 0xFF as the fourth
        // byte.
        const unsigned char bytes[4] = {Scaled(Red(colour), brightness), Scaled(Green(colour), brightness),
                                        Scaled(Blue(colour), brightness), 0xFF};
        LegacyWrite(gpu, 3, bytes, 4);
    }
}

int LedSendStrobe(const LedControllerTable&, int gpu, int direction, int speed, unsigned long colour, int byte7,
                  int byte8) {
    // Strobe and Wing Spread differ only in this effect byte: 0x00 here, 0x09 for Wing Spread.
    return SendDirectedEffect(gpu, 0x00, direction, speed, colour, byte7, byte8);
}

int LedSendWingSpread(const LedControllerTable&, int gpu, int direction, int speed, unsigned long colour, int byte7,
                      int byte8) {
    return SendDirectedEffect(gpu, 0x09, direction, speed, colour, byte7, byte8);
}

void LegacyLedCommit(const LedControllerTable& page, int gpu) {
    if (!LedControllerHas(page, gpu, LedCapPresent)) return;
    unsigned char area[4] = {};
    for (unsigned int r = 0; r < 4; ++r) {
        // Registers 12..15 are read first, so the first three bytes are written back unchanged.
        if (!LegacyRead(gpu, 12 + r, &area[r])) return;
    }
    for (unsigned char byte : LegacyCommitPattern) {
        area[3] = byte;
        // Each pattern byte replaces only the fourth byte. Any failed write ends the sequence.
        if (!LegacyWrite(gpu, 12, area, 4)) return;
        // The pause makes the whole commit take 100 ms per pattern byte.
        Sleep(100);
    }
}

void LedSendTwinkle(const LedControllerTable&, int gpu, int speed, unsigned long colourA, unsigned long colourB) {
    // Each colour carries a fixed brightness of 100.
    const unsigned char colours[8] = {Red(colourA), Green(colourA), Blue(colourA), 100,
                                      Red(colourB), Green(colourB), Blue(colourB), 100};
    if (!McuWrite(gpu, McuRegColor, colours, sizeof colours)) return;
    const unsigned char command[3] = {McuCmdTwinkle, 0, Low(speed)};
    McuCommand(gpu, command);
}

int LedSendWave(const LedControllerTable&, int gpu, int direction, int speed, int byte3) {
    const unsigned char command[4] = {McuCmdWave, Low(direction), Low(speed), Low(byte3)};
    return McuCommand(gpu, command);
}

int LedWriteBreathBlock(const LedControllerTable&, int gpu, unsigned long colourA, unsigned long colourB, int speed1,
                        int speed2) {
    // The 16-bit speeds are stored low byte first, speed2 before speed1. Each colour's brightness
    // byte is 100 unless the colour is black.
    const unsigned char block[22] = {0x22, 0x01, Low(speed2), High(speed2), Low(speed1), High(speed1),
                                     100, 0, 100, 0, 0, 0,
                                     Red(colourA), Green(colourA), Blue(colourA),
                                     static_cast<unsigned char>(colourA != 0 ? 100 : 0),
                                     Red(colourB), Green(colourB), Blue(colourB),
                                     static_cast<unsigned char>(colourB != 0 ? 100 : 0), 0, 0};
    int result = 0;
    for (unsigned int i = 0; i < sizeof block; ++i) {
        // Each byte goes to its own register, from 0x60 upward, in one write per byte. The loop
        // stops at the first failure, so the result is 1 only when all 22 writes succeeded.
        result = McuWrite(gpu, McuRegEffectBlock + i, block + i, 1);
        if (!result) break;
    }
    return result;
}
