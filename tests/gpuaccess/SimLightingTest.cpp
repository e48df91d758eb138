// The simulated lighting controllers as a flashing tool or a test meets them
// through raw transfers: the identification block in both read forms, the
// command register, the ARGB status, the save register and the legacy
// controller's registers.
#include <gtest/gtest.h>

#include <cstring>

#include "LightingFixture.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedControllerValues.h"

namespace {

using gputest::LightingTest;

// Writes to the controller at 0x92 on card 0 with a one-byte register address; the byte count is
// the vector's size. The tests treat 1 as an acknowledged transfer and 0 as a refused one.
int McuWrite(unsigned int reg, std::vector<unsigned char> bytes) {
    return I2CWriteNvAPI(0, bytes.data(), 0x92, reg, 1, static_cast<unsigned char>(bytes.size()), 1);
}
// The matching read: n bytes from register reg into out.
int McuRead(unsigned int reg, unsigned char* out, unsigned char n) { return I2CReadNvAPI(0, out, 0x92, reg, 1, n, 1); }

// The identification block fills 0xF0 to 0xFF. Byte 5 is the variant, bytes 6 to 10 are LedIdText
// and bytes 12 to 14 are the version text. Reading one byte at 0xF0 + i must give whole[i].
TEST_F(LightingTest, IdentificationBlockReadsAlikeWholeAndByteByByte) {
    start("card\nmcu variant=6 version=\"240\"");
    unsigned char whole[16] = {};
    ASSERT_EQ(McuRead(0xF0, whole, 16), 1);
    EXPECT_EQ(whole[5], 6);
    EXPECT_EQ(memcmp(whole + 6, LedIdText, 5), 0);
    EXPECT_EQ(memcmp(whole + 12, "240", 3), 0);
    for (unsigned int i = 0; i < 16; ++i) {
        unsigned char byte = 0xEE;
        ASSERT_EQ(McuRead(0xF0 + i, &byte, 1), 1);
        EXPECT_EQ(byte, whole[i]) << "byte " << i;
    }
    // 0xF8 plus nine bytes would reach 0x100, so the whole read is refused.
    EXPECT_EQ(McuRead(0xF8, whole, 9), 0) << "no register past 0xFF";
    EXPECT_EQ(McuWrite(0xF6, {'X'}), 0) << "read-only";
}

// A transfer to 0xE0 is kept as one command. Nine bytes do not run on into 0xE1, and the next
// transfer replaces the whole command: its size drops to 1, the old second byte is cleared, and
// the count goes to 2.
TEST_F(LightingTest, CommandRegisterTakesOneTransferAsOneCommand) {
    start("card");
    ASSERT_EQ(McuWrite(0xE0, {0x02, 0x01, 0x06, 0x09, 0x11, 0x22, 0x33, 0x64, 0x05}), 1);
    unsigned char next = 0xEE;
    ASSERT_EQ(McuRead(0xE1, &next, 1), 1);
    EXPECT_EQ(next, 0) << "no spill into the registers after 0xE0";
    ASSERT_EQ(McuWrite(0xE0, {0x80}), 1);
    nvsim::SimLedMcu mcu = lighting().mcu;
    EXPECT_EQ(mcu.commandSize, 1u);
    EXPECT_EQ(mcu.command[0], 0x80);
    EXPECT_EQ(mcu.command[1], 0) << "the earlier command is gone";
    EXPECT_EQ(mcu.commandCount, 2u);
}

// Bit 0 of 0xEF reflects the configured input. Writing 0x82 keeps only bit 7 and leaves the input
// bit as it was, so the register reads 0x81 and bit 1 is dropped. With argb=0 the register does
// not answer at all.
TEST_F(LightingTest, ArgbStatusKeepsTheInputAndStoresBitSeven) {
    start("card\nmcu argb_input=1");
    unsigned char status = 0;
    ASSERT_EQ(McuRead(0xEF, &status, 1), 1);
    EXPECT_EQ(status, 0x01);
    ASSERT_EQ(McuWrite(0xEF, {0x82}), 1);
    ASSERT_EQ(McuRead(0xEF, &status, 1), 1);
    EXPECT_EQ(status, 0x81) << "the input bits are the controller's";
    start("card\nmcu argb=0");
    EXPECT_EQ(McuRead(0xEF, &status, 1), 0);
}

// Only the eight LedSaveSequence bytes in order at 0xFB save. A wrong eighth byte saves nothing,
// and the next sequence starts again from its first byte. Writes to other registers in between do
// not break a sequence.
TEST_F(LightingTest, SaveSequenceNeedsAllEightBytesInOrder) {
    start("card");
    for (int i = 0; i < 7; ++i) ASSERT_EQ(McuWrite(0xFB, {LedSaveSequence[i]}), 1);
    ASSERT_EQ(McuWrite(0xFB, {0x00}), 1);
    EXPECT_EQ(lighting().mcu.saveCount, 0u) << "a wrong last byte saves nothing";
    ASSERT_EQ(McuWrite(0x6C, {1, 2, 3, 4}), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(McuWrite(0xFB, {LedSaveSequence[i]}), 1);
    ASSERT_EQ(McuWrite(0xE0, {0x07, 0x00, 0x0B, 0xAA}), 1);  // other registers in between
    for (int i = 4; i < 8; ++i) ASSERT_EQ(McuWrite(0xFB, {LedSaveSequence[i]}), 1);
    nvsim::SimLedMcu mcu = lighting().mcu;
    EXPECT_EQ(mcu.saveCount, 1u);
    // The saved default copies the current command and the register block; the bytes written at
    // 0x6C land at block[12] to block[15].
    EXPECT_EQ(mcu.powerOnDefault.command[0], 0x07);
    EXPECT_EQ(mcu.powerOnDefault.block[12], 1);
    EXPECT_EQ(mcu.powerOnDefault.block[15], 4);
}

// Both controllers take a one-byte register address: any other size would be
// misread by the real parts, so the transfer is not acknowledged and changes
// nothing.
TEST_F(LightingTest, ControllersTakeOnlyAOneByteRegisterAddress) {
    start("card\nmcu present=1\nlegacy present=1 version=\"2.0\"");
    const unsigned char addresses[] = {0x92, 0x10};
    for (unsigned char address : addresses) {
        // Sizes 0 to 4 are tried at register 4 on both controllers; only size 1 is acknowledged
        // for writes and reads alike.
        for (unsigned char size = 0; size <= 4; ++size) {
            unsigned char data[2] = {0x5A, 0x3C};
            unsigned char back[2] = {};
            int expected = size == 1 ? 1 : 0;
            EXPECT_EQ(I2CWriteNvAPI(0, data, address, 4, size, 2, 1), expected) << int(address) << " size " << int(size);
            EXPECT_EQ(I2CReadNvAPI(0, back, address, 4, size, 2, 1), expected) << int(address) << " size " << int(size);
        }
    }
    nvsim::SimLighting state = lighting();
    // Only the size-1 writes landed, so register 4 holds 0x5A and register 5 holds 0x3C.
    EXPECT_EQ(state.mcu.regs[4], 0x5A);
    EXPECT_EQ(state.legacy.regs[4], 0x5A);
    EXPECT_EQ(state.mcu.regs[5], 0x3C);
}

// On the controller at 0x10, four bytes written to register 3 go to the colour latch and count one
// colour write; registers 0 to 6 keep their initial values.
TEST_F(LightingTest, LegacyColourLatchLeavesTheRegisters) {
    start("card\nmcu present=0\nlegacy present=1 version=\"2.0\"");
    unsigned char colour[4] = {0x64, 0x32, 0x00, 0xFF};
    ASSERT_EQ(I2CWriteNvAPI(0, colour, 0x10, 3, 1, 4, 1), 1);
    nvsim::SimLegacyLed legacy = lighting().legacy;
    EXPECT_EQ(memcmp(legacy.colour, colour, 4), 0);
    EXPECT_EQ(legacy.colourWrites, 1u);
    const uint8_t initial[7] = {0x7F, 0x7F, 0x7F, 0x00, 0xFF, 0x00, 0xFF};
    EXPECT_EQ(memcmp(legacy.regs, initial, 7), 0);
    unsigned char byte = 0;
    // Register 16 is past the legacy controller's sixteen, so the read is refused; register 13
    // still answers.
    EXPECT_EQ(I2CReadNvAPI(0, &byte, 0x10, 16, 1, 1, 1), 0) << "sixteen registers only";
    ASSERT_EQ(I2CReadNvAPI(0, &byte, 0x10, 13, 1, 1, 1), 1);
    EXPECT_EQ(byte, '.');
}

}  // namespace
