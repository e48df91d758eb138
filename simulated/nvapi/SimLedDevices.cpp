/*
 * Implements the transfer handlers of the two simulated lighting controllers over the state
 * structs they are built on. Each read or write first requires a one-byte register address, then
 * treats a zero-length transfer as success without touching state. The microcontroller routes a
 * few registers to their own handling before falling back to its register file, and completes a
 * save when the last eight bytes on its save register match the save sequence. The legacy
 * controller records each value that reaches register 15 and marks a commit when the pattern
 * arrives. The two Fill functions build the identity contents these handlers later return.
 */
#include "simulated/nvapi/SimLedDevices.h"

#include <cstring>

#include "simulated/nvapi/SimLedValues.h"
#include "simulated/nvapi/SimModel.h"

namespace nvsim {

// ---- Microcontroller ----

// Both controllers take a one-byte register address; the real parts misread
// any other size, so the simulated ones refuse it.
constexpr uint32_t kLedRegisterSize = 1;

int32_t SimLedMcuDevice::write(const I2cTransfer& t) {
    if (t.registerSize != kLedRegisterSize) return kError;  // the application always takes a register
    const uint32_t reg = t.reg;
    if (t.size == 0) return kOk;             // register-only write
    // The special registers are checked before the identification-block limit below. The save
    // register 0xFB lies inside that block and would otherwise be refused.
    if (reg == kMcuCommand) {
        if (t.size > sizeof s_.command) return kError;
        // The buffer is cleared before the copy, so a short command does not keep the tail of a
        // longer previous one. commandSize records how many bytes count.
        memset(s_.command, 0, sizeof s_.command);
        memcpy(s_.command, t.data, t.size);
        s_.commandSize = t.size;
        ++s_.commandCount;
        return kOk;
    }
    if (reg == kMcuArgbStatus) {
        if (!s_.argb || t.size != 1) return kError;
        // Only bit 7 is taken from the written byte; the low seven bits report the ARGB input and
        // are left unchanged.
        s_.autoOff = (t.data[0] & 0x80) ? 1 : 0;
        return kOk;
    }
    if (reg == kMcuSave) {
        // Save bytes go only to the save window and never into the register file.
        for (uint32_t i = 0; i < t.size; ++i) takeSaveByte(t.data[i]);
        return kOk;
    }
    if (reg >= kMcuIdBlock) return kError;  // the identification block is read-only
    // A write must end at or before 0xF0. For example, 9 bytes at 0xE8 would reach 0xF1, so the
    // whole write is refused and nothing is copied.
    if (reg + t.size > kMcuIdBlock) return kError;
    memcpy(s_.regs + reg, t.data, t.size);
    return kOk;
}

int32_t SimLedMcuDevice::read(const I2cTransfer& t) {
    if (t.registerSize != kLedRegisterSize) return kError;
    const uint32_t reg = t.reg;
    if (t.size == 0) return kOk;
    if (reg == kMcuArgbStatus) {
        if (!s_.argb || t.size != 1) return kError;
        t.data[0] = static_cast<uint8_t>((s_.autoOff ? 0x80 : 0) | (s_.argbInput & 0x7F));
        return kOk;
    }
    if (reg >= kMcuIdBlock) {
        // The block covers 0xF0..0xFF, so a read must end by 0x100. A one-byte read at 0xF5
        // returns idBlock[5], the variant byte.
        if (reg + t.size > 0x100) return kError;
        memcpy(t.data, s_.idBlock + (reg - kMcuIdBlock), t.size);
        return kOk;
    }
    if (reg + t.size > kMcuIdBlock) return kError;
    memcpy(t.data, s_.regs + reg, t.size);
    return kOk;
}

void SimLedMcuDevice::takeSaveByte(uint8_t byte) {
    // Slides the eight-byte window one place left and puts the new byte last, so the window holds
    // the most recent eight bytes.
    memmove(s_.saveHistory, s_.saveHistory + 1, sizeof s_.saveHistory - 1);
    s_.saveHistory[sizeof s_.saveHistory - 1] = byte;
    if (memcmp(s_.saveHistory, kLedSaveSequence, sizeof kLedSaveSequence) != 0) return;
    SimLedEffect& d = s_.powerOnDefault;
    memcpy(d.block, s_.regs + kMcuEffectBlock, kMcuEffectBlockSize);
    memcpy(d.colorTable, s_.regs + kMcuColorTable, kMcuColorTableSize);
    memcpy(d.command, s_.command, sizeof d.command);
    d.commandSize = s_.commandSize;
    ++s_.saveCount;
    // Clearing the window means the next save needs all eight bytes again; the bytes of a
    // completed sequence cannot count toward a second save.
    memset(s_.saveHistory, 0, sizeof s_.saveHistory);
}

void FillLedIdBlock(SimLedMcu& mcu, uint8_t variant, const char* digits) {
    // Bytes 0..4, 11 and 15 stay zero. The digit loop stops at a null pointer or a terminating
    // NUL, leaving the rest of 12..14 zero.
    memset(mcu.idBlock, 0, sizeof mcu.idBlock);
    mcu.idBlock[5] = variant;
    memcpy(mcu.idBlock + 6, kLedIdText, sizeof kLedIdText);
    for (int i = 0; i < 3 && digits && digits[i]; ++i) mcu.idBlock[12 + i] = static_cast<uint8_t>(digits[i]);
}

// ---- Legacy controller ----

namespace {
constexpr uint32_t kLegacyRegisters = 16;
constexpr uint32_t kLegacyColour = 3;
constexpr uint32_t kLegacyCommitArea = 12;
constexpr uint32_t kLegacyCommitByte = 15;
constexpr uint8_t kLegacyInitialBlock[7] = {0x7F, 0x7F, 0x7F, 0x00, 0xFF, 0x00, 0xFF};
}  // namespace

int32_t SimLegacyLedDevice::write(const I2cTransfer& t) {
    if (t.registerSize != kLedRegisterSize || s_.readOnly) return kError;
    const uint32_t reg = t.reg;
    if (t.size == 0) return kOk;
    // The colour write is tested before the range check and bypasses the register file, so
    // register 3 and the commit window keep their values.
    if (reg == kLegacyColour && t.size == 4) {
        memcpy(s_.colour, t.data, 4);
        ++s_.colourWrites;
        return kOk;
    }
    if (reg >= kLegacyRegisters || reg + t.size > kLegacyRegisters) return kError;
    memcpy(s_.regs + reg, t.data, t.size);
    // Any write that covers register 15 pushes its new value into the commit window. committed is
    // set only when the write starts at 12 and the last four values equal the pattern, and nothing
    // here clears it again.
    if (reg <= kLegacyCommitByte && reg + t.size > kLegacyCommitByte) {
        memmove(s_.commitBytes, s_.commitBytes + 1, sizeof s_.commitBytes - 1);
        s_.commitBytes[sizeof s_.commitBytes - 1] = s_.regs[kLegacyCommitByte];
        ++s_.commitWrites;
        if (reg == kLegacyCommitArea && memcmp(s_.commitBytes, kLegacyCommitPattern, 4) == 0) s_.committed = 1;
    }
    return kOk;
}

int32_t SimLegacyLedDevice::read(const I2cTransfer& t) {
    if (t.registerSize != kLedRegisterSize) return kError;
    if (t.size == 0) return kOk;
    // Reads ignore readOnly, so a read-only device still returns its registers.
    if (t.reg >= kLegacyRegisters || t.reg + t.size > kLegacyRegisters) return kError;
    memcpy(t.data, s_.regs + t.reg, t.size);
    return kOk;
}

void FillLegacyRegisters(SimLegacyLed& legacy, const char* version, bool fresh) {
    // A fresh device holds only the version text. Otherwise registers 0..6 get the initial block
    // and 7..11 the maker's name, while 15 stays zero.
    memset(legacy.regs, 0, sizeof legacy.regs);
    if (!fresh) {
        memcpy(legacy.regs, kLegacyInitialBlock, sizeof kLegacyInitialBlock);
        memcpy(legacy.regs + 7, kLedIdText, sizeof kLedIdText);
    }
    for (int i = 0; i < 3 && version && version[i]; ++i) legacy.regs[12 + i] = static_cast<uint8_t>(version[i]);
}

}  // namespace nvsim
