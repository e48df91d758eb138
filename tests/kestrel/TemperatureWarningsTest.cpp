// The warning the 30-second check chooses, as a table.
#include <gtest/gtest.h>

#include <vector>

#include "Kestrel/TemperatureWarnings.h"

namespace {

// Each row holds a name for failure output, the cards as passed to the check, the suppression bits
// and the warning expected.
struct WarningCase {
    const char* what;
    std::vector<CardHeat> cards;
    // Bit 1 silences the high-temperature warning and bit 2 the stopped-fan one, as the rows with
    // 1, 2 and 3 show.
    long warnMsg;
    TemperatureWarning expected;
};

class WarningTable : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningTable, ChoosesTheBoxText) {
    const WarningCase& c = GetParam();
    // The empty row passes a count of 0.
    EXPECT_EQ(ChooseTemperatureWarning(c.cards.data(), static_cast<int>(c.cards.size()), c.warnMsg), c.expected);
}

// The rows pin the rules: 85 degrees or more warns high, 75 or more with a fan reading of 0 warns
// of a stopped fan, and high wins when both appear.
INSTANTIATE_TEST_SUITE_P(
    Warnings, WarningTable,
    testing::Values(
        WarningCase{"hot card, fans spinning", {{90, 1800}}, 0, HighTemperatureWarning},
        WarningCase{"exactly 85", {{85, 1500}}, 0, HighTemperatureWarning},
        WarningCase{"84 with fans", {{84, 1500}}, 0, NoTemperatureWarning},
        WarningCase{"hot wins over stopped", {{80, 0}, {86, 900}}, 0, HighTemperatureWarning},
        WarningCase{"hot suppressed, stopped shown", {{86, 1200}, {80, 0}}, 1, StoppedFanWarning},
        WarningCase{"hot and stopped fans on one card", {{88, 0}}, 1, NoTemperatureWarning},
        WarningCase{"exactly 75, fans stopped", {{75, 0}}, 0, StoppedFanWarning},
        WarningCase{"74, fans stopped", {{74, 0}}, 0, NoTemperatureWarning},
        WarningCase{"75, one fan turning", {{75, 1}}, 0, NoTemperatureWarning},
        WarningCase{"stopped suppressed", {{80, 0}}, 2, NoTemperatureWarning},
        WarningCase{"both suppressed", {{90, 0}, {80, 0}}, 3, NoTemperatureWarning},
        WarningCase{"unreadable card (0 degrees)", {{0, 0}}, 0, NoTemperatureWarning},
        WarningCase{"no card", {}, 0, NoTemperatureWarning}));

// The texts are compared character for character, so any change to the wording fails here.
TEST(WarningTexts, AreTheProgramsOwn) {
    EXPECT_STREQ(TemperatureWarningText(HighTemperatureWarning),
                 L"The GPU temperature is relatively high please check fan setting and ventilation of your PC "
                 L"environment.");
    EXPECT_STREQ(TemperatureWarningText(StoppedFanWarning),
                 L"We have detected the fan is not spinning please check fan setting.");
    EXPECT_STREQ(TemperatureWarningText(NoTemperatureWarning), L"");
}

}  // namespace
