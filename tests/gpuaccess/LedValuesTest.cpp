// The suite's lighting guard values: the programs' copy and the simulated
// controllers' copy must agree byte for byte.
#include <gtest/gtest.h>

#include <cstring>

#include "gpuaccess/LedControllerValues.h"
#include "simulated/nvapi/SimLedValues.h"

namespace {

// Each pair is compared over the programs' own length, and the static_assert after it stops the
// build if the simulated copy has a different length, so memcmp never compares spans of unequal
// size.
TEST(LedValues, ProgramsAndSimulatedControllersAgree) {
    EXPECT_EQ(memcmp(LedIdText, nvsim::kLedIdText, sizeof LedIdText), 0);
    static_assert(sizeof LedIdText == sizeof nvsim::kLedIdText, "identification text length");
    EXPECT_EQ(memcmp(LedSaveSequence, nvsim::kLedSaveSequence, sizeof LedSaveSequence), 0);
    static_assert(sizeof LedSaveSequence == sizeof nvsim::kLedSaveSequence, "save sequence length");
    EXPECT_EQ(memcmp(LegacyCommitPattern, nvsim::kLegacyCommitPattern, sizeof LegacyCommitPattern), 0);
    static_assert(sizeof LegacyCommitPattern == sizeof nvsim::kLegacyCommitPattern, "commit pattern length");
    EXPECT_EQ(MakerSubsystemVendor, nvsim::kMakerVendor);
    EXPECT_EQ(SisterSubsystemVendor, nvsim::kSisterVendor);
    EXPECT_EQ(NvidiaSubsystemVendor, nvsim::kNvidiaVendor);
    EXPECT_EQ(memcmp(WingDualBoardsFrom2300, nvsim::kWingDualBoards2300, sizeof WingDualBoardsFrom2300), 0);
    EXPECT_EQ(WingDualBoardFrom2400, nvsim::kWingDualBoard2400);
    EXPECT_EQ(memcmp(MonoZoneBoards, nvsim::kMonoZoneBoards, sizeof MonoZoneBoards), 0);
}

// The forms the controllers' documentation gives the values.
TEST(LedValues, HaveTheirForms) {
    // Every byte of the identification text must be an uppercase letter, A to Z.
    for (unsigned char c : LedIdText) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    // The save sequence has spaces at bytes 0 and 7, four uppercase letters in bytes 1 to 4, and
    // bytes 5 and 6 outside printable ASCII (0x20..0x7E).
    EXPECT_EQ(LedSaveSequence[0], ' ');
    EXPECT_EQ(LedSaveSequence[7], ' ');
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(LedSaveSequence[i] >= 'A' && LedSaveSequence[i] <= 'Z');
    for (int i = 5; i <= 6; ++i) EXPECT_FALSE(LedSaveSequence[i] >= 0x20 && LedSaveSequence[i] < 0x7F);
    // The two vendor values must differ.
    EXPECT_NE(MakerSubsystemVendor, SisterSubsystemVendor);
}

}  // namespace
