// The one reading of the stored decimal texts, as a table of texts for each
// kind: what a missing, empty, signed, junk-ended, overflowing or 0 text
// means for a signed number, an unsigned number, a switch, a curve point and
// the active profile.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Kestrel/StoredValues.h"

namespace {

std::string Shown(const wchar_t* text) { return text ? std::string(text, text + wcslen(text)) : "(missing)"; }

constexpr long kUntouched = 424242;

struct Row {
    const wchar_t* text;
    bool isSigned;  // holds a signed number
    long signedValue;
    bool isUnsigned;
    unsigned long unsignedValue;
    int flag;  // -1: holds no switch
};

const Row kRows[] = {
    {L"0", true, 0, true, 0, 0},
    {L"1", true, 1, true, 1, 1},
    {L"2", true, 2, true, 2, 0},
    {L"3", true, 3, true, 3, 1},
    {L"4021", true, 4021, true, 4021, 1},
    {L"007", true, 7, true, 7, 1},
    {L" 45\t", true, 45, true, 45, 1},  // blanks around the digits
    {L"-5", true, -5, false, 0, -1},     // a sign: only the signed kind
    {L"+5", true, 5, false, 0, -1},
    {L"-0", true, 0, false, 0, -1},
    {L"2147483647", true, 2147483647, true, 2147483647ul, 1},
    {L"2147483648", false, 0, true, 2147483648ul, 0},  // past the signed range
    {L"-2147483648", true, -2147483647L - 1, false, 0, -1},
    {L"-2147483649", false, 0, false, 0, -1},
    {L"4294967295", false, 0, true, 4294967295ul, 1},
    {L"4294967296", false, 0, false, 0, -1},  // past 32 bits
    {L"123456789012345678901234567890", false, 0, false, 0, -1},
    {L"", false, 0, false, 0, -1},
    {L"  ", false, 0, false, 0, -1},
    {L"123x", false, 0, false, 0, -1},  // junk after the digits
    {L"x123", false, 0, false, 0, -1},
    {L"12 3", false, 0, false, 0, -1},
    {L"-", false, 0, false, 0, -1},
    {L"0x10", false, 0, false, 0, -1},
    {L"1.5", false, 0, false, 0, -1},
    {nullptr, false, 0, false, 0, -1},  // no text at all
};

TEST(StoredValues, NumbersAndSwitchesOfEveryKind) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(Shown(r.text));
        long s = kUntouched;
        EXPECT_EQ(ReadStoredSigned(r.text, &s), r.isSigned);
        EXPECT_EQ(s, r.isSigned ? r.signedValue : kUntouched);  // a text without a number leaves the value
        unsigned long u = kUntouched;
        EXPECT_EQ(ReadStoredUnsigned(r.text, &u), r.isUnsigned);
        EXPECT_EQ(u, r.isUnsigned ? r.unsignedValue : static_cast<unsigned long>(kUntouched));
        int flag = -7;
        EXPECT_EQ(ReadStoredFlag(r.text, &flag), r.flag >= 0);
        EXPECT_EQ(flag, r.flag >= 0 ? r.flag : -7);
    }
}

TEST(StoredValues, TheActiveProfileIsOneOfTheSix) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"1", 1},  {L"4", 4},   {L"6", 6},   {L" 3 ", 3}, {L"0", 1},
        {L"7", 1},  {L"9", 1},   {L"-5", 1},  {L"4294967291", 1},
        {L"2147483647", 1}, {L"123456789012345678901234567890", 1},
        {L"3x", 1}, {L"", 1},    {nullptr, 1},
    };
    for (auto [text, profile] : cases) EXPECT_EQ(StoredActiveProfile(text), profile) << Shown(text);
}

}  // namespace
