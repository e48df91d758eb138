/*
 * Checks the command-line helpers: the upper-cased copy of a line and the parser that picks the
 * card from the last /G switch in it.
 */
#include <gtest/gtest.h>

#include <string>

#include "gpuaccess/CommandLine.h"

namespace {

struct CardCase {
    const wchar_t* line;
    int expected;
};

TEST(CommandLine, CardSwitchLastNumberFoundWins) {
    // Each expected value is the number minus one, so "/G25" gives 24; "/G100" gives 9, as if only
    // "10" were read.
    const CardCase cases[] = {
        {L"", 0},          {L"/G1", 0},      {L"/G", 0},        {L"/g3", 2},      {L"/G3", 2},
        {L"/G25", 24},     {L"/G100", 9},    {L"/G99", 98},     {L"/A /G7 /R", 6}, {L"x/G2y", 1},
        {L"/G2 /G30", 29}, {L"/G30 /G2", 29},
    };
    for (const CardCase& c : cases) {
        wchar_t copy[260];
        UpperCaseCommandLineCopy(c.line, copy);
        EXPECT_EQ(ParseCardSwitchLastFound(copy, 99), c.expected) << std::wstring(c.line).c_str();
    }
}

TEST(CommandLine, CopyIsCutAt259AndUpperCasesAsciiOnly) {
    std::wstring line(300, L'a');
    line += L"/install";
    wchar_t copy[260];
    UpperCaseCommandLineCopy(line.c_str(), copy);
    EXPECT_EQ(wcslen(copy), 259u);
    EXPECT_EQ(copy[0], L'A');
    // The switch started past character 259, so the cut copy no longer holds it.
    EXPECT_FALSE(HasSwitch(copy, L"/INSTALL"));

    UpperCaseCommandLineCopy(L"/install \u00e9", copy);
    EXPECT_STREQ(copy, L"/INSTALL \u00e9");
    EXPECT_TRUE(HasSwitch(copy, L"/INSTALL"));
}

}  // namespace
