// The boot-loader packets, CRC and status answers, the entry delays and the
// stage texts, the choice of image and the command line: pure tables.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "Lumatch/BootProtocol.h"
#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchSwitches.h"
#include "Lumatch/UpgradeSequence.h"

namespace {

using Bytes = std::vector<uint8_t>;

// SealBootCommand fills the 16-byte buffer and returns how many bytes it wrote: 4 for a bare
// command, 16 for a range.
Bytes Sealed(BootCommand packet) {
    uint8_t wire[16];
    size_t n = SealBootCommand(packet, wire);
    return Bytes(wire, wire + n);
}

TEST(BootPackets, WireBytesOfBareAndRangeCommands) {
    struct Case {
        const char* name;
        BootCommand packet;
        Bytes wire;
    };
    // Each packet opens with its command code, 0x81, the code's complement (0x01 gives 0xFE) and
    // 0x7E; a range follows with two bytes, a CRC low byte first, and start and end addresses as
    // 32-bit little-endian words.
    const Case cases[] = {
        {"sync", MakeBareCommand(BootCmdSync), {0x01, 0x81, 0xFE, 0x7E}},
        {"run", MakeBareCommand(BootCmdRun), {0x02, 0x81, 0xFD, 0x7E}},
        {"write 0x1000..0x7FFF", MakeRangeCommand(BootCmdWrite, 0, 0x1000, 0x7FFF),
         {0x04, 0x81, 0xFB, 0x7E, 0x0C, 0x00, 0x9D, 0x9E, 0x00, 0x10, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00}},
        {"erase 0x1000..0x7FFF", MakeRangeCommand(BootCmdErase, 0, 0x1000, 0x7FFF),
         {0x03, 0x81, 0xFC, 0x7E, 0x0C, 0x00, 0x9D, 0x9E, 0x00, 0x10, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00}},
        {"header 0x1020..0x1027", MakeRangeCommand(BootCmdWrite, 0, 0x1020, 0x1027),
         {0x04, 0x81, 0xFB, 0x7E, 0x0C, 0x00, 0x6F, 0x7F, 0x20, 0x10, 0x00, 0x00, 0x27, 0x10, 0x00, 0x00}},
        {"verify 0x1028..0x447F", MakeRangeCommand(BootCmdWrite, 1, 0x1028, 0x447F),
         {0x04, 0x81, 0xFB, 0x7E, 0x0C, 0x01, 0x0A, 0xCB, 0x28, 0x10, 0x00, 0x00, 0x7F, 0x44, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Sealed(c.packet), c.wire);
    }
}

TEST(BootPackets, RangeCommandCarriesFlagCrcAndBothAddresses) {
    Bytes wire = Sealed(MakeRangeCommand(BootCmdWrite, 0, 0x1000, 0x7FFF));
    ASSERT_EQ(wire.size(), 16u);
    EXPECT_EQ(wire[4], 0x0C);
    EXPECT_EQ(wire[5], 0x00);
    // The CRC covers bytes 4..15 with its own field zero.
    Bytes covered(wire.begin() + 4, wire.end());
    // The CRC field is zeroed before the recomputation, as it was when the packet was sealed.
    covered[2] = covered[3] = 0;
    uint16_t crc = Crc16Xmodem(covered.data(), covered.size());
    EXPECT_EQ(wire[6], crc & 0xFF);
    EXPECT_EQ(wire[7], crc >> 8);
    EXPECT_EQ(Bytes(wire.begin() + 8, wire.end()), (Bytes{0x00, 0x10, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x00}));
}

TEST(BootCrc, Crc16XmodemVectors) {
    struct Case {
        std::string data;
        uint16_t crc;
    };
    // "123456789" gives 0x31C3, the usual check value of this CRC; the empty input keeps the
    // initial value 0.
    const Case cases[] = {
        {"abc", 0x9DD6},
        {"123456789", 0x31C3},
        {std::string(128, '\xFF'), 0xEDA9},
        {"", 0x0000},
    };
    for (const Case& c : cases) {
        // The trace is cut to nine characters, so the 128-byte case stays short.
        SCOPED_TRACE(c.data.substr(0, 9));
        EXPECT_EQ(Crc16Xmodem(reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()), c.crc);
    }
}

TEST(BootCrc, DataBlockEndsWithItsCrcLowByteFirst) {
    uint8_t data[kBootBlockData];
    // i * 3 + 1 gives data that varies byte by byte, so a CRC over the wrong bytes would show.
    for (size_t i = 0; i < kBootBlockData; ++i) data[i] = static_cast<uint8_t>(i * 3 + 1);
    BootDataBlock block = MakeBootDataBlock(data);
    const uint8_t* wire = reinterpret_cast<const uint8_t*>(&block);
    EXPECT_EQ(memcmp(wire, data, kBootBlockData), 0);
    uint16_t crc = Crc16Xmodem(data, kBootBlockData);
    EXPECT_NE(crc & 0xFF, crc >> 8);  // a swapped order would show
    // The CRC follows right after the 128 data bytes.
    EXPECT_EQ(wire[128], crc & 0xFF);
    EXPECT_EQ(wire[129], crc >> 8);
}

TEST(BootStatus, AnswersMapToStatusValues) {
    struct Case {
        uint8_t answer[4];
        int value;
    };
    // An answer is the code, 0x5A, the code's complement and 0xA5; codes 1, 2 and 3 give 0, 2 and
    // 3, and any other byte pattern gives 4.
    const Case cases[] = {
        {{0x01, 0x5A, 0xFE, 0xA5}, 0},
        {{0x01, 0x5A, 0x00, 0x00}, 4},  // complement wrong
        {{0x02, 0x5A, 0xFD, 0xA5}, 2},
        {{0x03, 0x5A, 0xFC, 0xA5}, 3},
        {{0x04, 0x5A, 0xFB, 0xA5}, 4},  // a code nobody knows
        {{0x5A, 0x01, 0xA5, 0xFE}, 4},  // the right code in the wrong byte order
        {{0x01, 0x5A, 0xFF, 0xA5}, 4},
        {{0x00, 0x00, 0xFF, 0xFF}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.answer[0]) << " " << int(c.answer[1]) << " "
                                        << int(c.answer[2]) << " " << int(c.answer[3]));
        EXPECT_EQ(BootStatusValue(c.answer), c.value);
    }
}

TEST(BootEntry, DelayTableByAttempt) {
    // Pairs of attempt and wait in milliseconds, at both ends of each step of the table.
    const std::pair<int, DWORD> cases[] = {
        {0, 250},   {3, 250},   {4, 333},   {5, 333},   {6, 500},   {10, 500},  {11, 666},  {15, 666},
        {16, 750},  {20, 750},  {21, 1000}, {25, 1000}, {26, 1250}, {30, 1250}, {31, 1333}, {35, 1333},
        {36, 1500}, {40, 1500}, {41, 1666}, {50, 1666}, {51, 1750}, {60, 1750}, {61, 2000}, {75, 2000},
        {76, 2500}, {90, 2500}, {91, 3000}, {99, 3000},
    };
    for (auto [attempt, delay] : cases) EXPECT_EQ(EntryDelayMs(attempt), delay) << "attempt " << attempt;
    // A hundred attempts of eight waits each: about 22 minutes.
    uint64_t total = 0;
    for (int i = 0; i < kEntryAttempts; ++i) total += 8ull * EntryDelayMs(i);
    // The delays of attempts 0..99 add up to 165321 ms, and eight waits each give 1322568 ms.
    EXPECT_EQ(total, 1322568u);
}

TEST(BootEntry, KnockIsTwoLittleEndianWords) {
    uint8_t knock[8] = {};
    BootLoaderKnock(knock);
    // The knock is two 32-bit words stored low byte first.
    EXPECT_EQ((Bytes(knock, knock + 8)), (Bytes{0x42, 0x4C, 0x44, 0x52, 0x0F, 0xA5, 0x5A, 0x0A}));
}

TEST(UpgradeStages, TextsAndStagesWithout) {
    EXPECT_STREQ(UpgradeStageText(kStageVerifying),
                 L"Verifing F/W... This may take more than one minute.\nDo not interrupt your device while upgrade is "
                 L"in progress.");
    EXPECT_STREQ(UpgradeStageText(kStageRunning), L"F/W upgrade scuccessful!\nPlease restart your system!");
    EXPECT_STREQ(UpgradeStageText(kStageRunFailed), L"F/W upgrade done!\nPlease power cycling your system!");
    EXPECT_STREQ(UpgradeStageText(kStageNoBootLoader),
                 L"F/W upgrade Failed! \nPlease power cycling your system then retry again!");
    // Stage numbers without a text give null.
    for (int stage : {6, 8, 13, -1}) EXPECT_EQ(UpgradeStageText(stage), nullptr) << stage;
    // The kind fills the upper 16 bits and the value the lower 16: busy with 1 gives 0x0E690001,
    // and a verify failure ends in 0x000A.
    EXPECT_EQ(UpgradeStatus(kUpgradeBusy, 1), 0x0E690001);
    EXPECT_EQ(UpgradeStatus(kUpgradeStage, kStageVerifyFailed), 0x0E6B000A);
}

TEST(ImageChoice, VersionAndSwitchesGiveImageAndStart) {
    struct Case {
        int code;
        int force;
        int forced;
        int image;
        bool start;
    };
    // The code's thousands digit picks image 1 or 2, and Start is enabled only when the controller
    // is older or the run is forced; a forced image 2 with force stands in for a major the tool
    // has no image for, as with 3000 or 10000.
    const Case cases[] = {
        {1702, 0, 0, 1, true},   // 1.7 -> 1.8
        {1800, 0, 0, 1, false},  // up to date
        {1800, 1, 0, 1, true},   // forced
        {1802, 1, 2, 1, true},   // "/F2" never overrides the controller's own major
        {1500, 1, 2, 1, true},
        {2302, 0, 0, 2, true},   // 2.3 -> 2.4
        {2406, 0, 0, 2, false},
        {2999, 0, 0, 2, false},
        {2999, 1, 1, 2, true},
        {3000, 0, 0, 0, false},  // a major the tool has no image for
        {3000, 1, 0, 0, false},
        {3000, 1, 2, 2, true},
        {3000, 0, 2, 0, false},  // "/F2" without "/F" cannot happen on the command line, but never forces
        {-1, 1, 1, 1, true},
        {-1, 0, 0, 0, false},
        {2, 1, 0, 0, false},     // legacy controller
        {999, 0, 0, 0, false},
        {10000, 1, 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " force " << c.force << " image " << c.forced);
        FirmwareChoice choice = SelectFirmwareImage(c.code, c.force, c.forced);
        EXPECT_EQ(choice.image, c.image);
        EXPECT_EQ(choice.startEnabled, c.start);
    }
}

TEST(CommandLine, SwitchesOfTheFlashingTool) {
    struct Case {
        const wchar_t* line;
        int gpu;
        int force;
        int image;
    };
    // "/G n" gives n - 1 whatever the case of the letter, the last number found wins, "/F2" wins
    // over "/F1", and a dash is not read as a switch.
    const Case cases[] = {
        {L"", 0, 0, 0},
        {L"/G1", 0, 0, 0},
        {L"/G3", 2, 0, 0},
        {L"/g25", 24, 0, 0},  // contains /G2 too; the last number found wins
        {L"/G99 /G2", 98, 0, 0},
        {L"/f", 0, 1, 0},
        {L"/F1", 0, 1, 1},
        {L"/F2 /F1", 0, 1, 2},  // "/F2" wins
        {L"/G2 /f2", 1, 1, 2},
        {L"-F", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.line, c.line + wcslen(c.line)));
        LumatchSwitches s = ParseLumatchSwitches(c.line);
        EXPECT_EQ(s.selectedGpu, c.gpu);
        EXPECT_EQ(s.forceUpgrade, c.force);
        EXPECT_EQ(s.forcedImage, c.image);
    }
}

TEST(CommandLine, OnlyTheFirst259CharactersAreRead) {
    // 259 spaces push both switches past the part that is read, so nothing is found; with 250
    // spaces they are read and "/G7" gives 6.
    std::wstring line(259, L' ');
    line += L"/F2 /G7";
    LumatchSwitches s = ParseLumatchSwitches(line.c_str());
    EXPECT_EQ(s.forceUpgrade, 0);
    EXPECT_EQ(s.selectedGpu, 0);
    std::wstring shorter(250, L' ');
    shorter += L"/F2 /G7";
    s = ParseLumatchSwitches(shorter.c_str());
    EXPECT_EQ(s.forcedImage, 2);
    EXPECT_EQ(s.selectedGpu, 6);
}

}  // namespace
