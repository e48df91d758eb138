// The skin and text file readers, the scale and the font rules, over INI
// files written at run time.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "SkinFixtures.h"
#include "skin/SkinFiles.h"

namespace {

using skintest::TempFolder;
using skintest::WriteIni;

// The scale the tests expect when no usable Shrink is given, since the default shrink of 1280 is
// divided by 1920; it works out to about 0.6667.
constexpr double kDefaultScale = 1280.0 / 1920.0;

// RECT has no equality operator, so all four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Formats a rectangle as (left,top,right,bottom) so that a failed comparison prints the rectangle
// that was actually read.
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// gtest builds a new fixture for each test, so each test writes into its own TempFolder, and
// values put by one test never reach another.
class SkinFileTest : public testing::Test {
protected:
    std::wstring skin() const { return folder.file(L"Kestrel.cfg"); }
    // Every value written through put lands in section Test of the skin file, which is the section
    // the table tests read back.
    void put(const wchar_t* key, const wchar_t* value) { WriteIni(skin(), L"Test", key, value); }
    TempFolder folder;
};

// ---- Lists --------------------------------------------------------------

struct ListCase {
    const wchar_t* value;
    std::vector<std::wstring> tokens;
};

class ListTable : public testing::TestWithParam<ListCase> {};

// Each value must split into exactly the listed tokens, in order.
TEST_P(ListTable, SplitsOnRunsOfBlanksCommasTabsAndLineFeeds) {
    EXPECT_EQ(SplitSkinList(GetParam().value), GetParam().tokens);
}

// A run of blanks, commas, tabs, CR or LF counts as one separator, and leading or trailing
// separators add no empty token, so " a,,b\t\tc\r\nd " gives four tokens. A semicolon is not a
// separator, so "0xFF00FF;1" stays whole, and a value with nothing but separators gives no tokens.
INSTANTIATE_TEST_SUITE_P(Values, ListTable,
                         testing::Values(ListCase{L"269, 466", {L"269", L"466"}},
                                         ListCase{L"1,2,3,4", {L"1", L"2", L"3", L"4"}},
                                         ListCase{L" a,,b\t\tc\r\nd ", {L"a", L"b", L"c", L"d"}},
                                         ListCase{L"0xFF00FF;1", {L"0xFF00FF;1"}},
                                         ListCase{L"", {}}, ListCase{L" , \t,\n", {}}));

// ---- Numbers and colours ------------------------------------------------

struct DecimalCase {
    const wchar_t* token;
    long value;
};

class DecimalTable : public testing::TestWithParam<DecimalCase> {};

// Reading stops at the first non-digit, so "12px" gives 12, and "0x1F" gives 0 because the x ends
// it after the leading 0. A token with no digits gives 0. Values beyond the range of long, which
// is 32 bits on Windows, clamp to LONG_MAX or LONG_MIN.
TEST_P(DecimalTable, ReadsLeadingSignAndDigits) { EXPECT_EQ(ParseSkinDecimal(GetParam().token), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Values, DecimalTable,
                         testing::Values(DecimalCase{L"466", 466}, DecimalCase{L"-7", -7}, DecimalCase{L"+5", 5},
                                         DecimalCase{L"12px", 12}, DecimalCase{L"px12", 0}, DecimalCase{L"", 0},
                                         DecimalCase{L"-", 0}, DecimalCase{L"0x1F", 0},
                                         DecimalCase{L"2147483647", LONG_MAX},
                                         DecimalCase{L"99999999999999999999999", LONG_MAX},
                                         DecimalCase{L"-2147483648", LONG_MIN},
                                         DecimalCase{L"-99999999999999999999999", LONG_MIN}));

struct ColorCase {
    const wchar_t* token;
    COLORREF color;
};

class ColorTable : public testing::TestWithParam<ColorCase> {};

// The hex value is used as the COLORREF as written, so "0000FF" equals RGB(255, 0, 0) because
// COLORREF keeps red in the low byte.
TEST_P(ColorTable, ReadsHexadecimalColorrefWithin24Bits) {
    EXPECT_EQ(ParseSkinColor(GetParam().token), GetParam().color);
}

// An optional 0x prefix is accepted, and reading stops at the first non-hex character ("12zz"
// gives 0x12). Only the low 24 bits survive, so "1FF0000" gives 0xFF0000 and even a 20-digit run
// of F gives 0xFFFFFF.
INSTANTIATE_TEST_SUITE_P(Values, ColorTable,
                         testing::Values(ColorCase{L"0000FF", RGB(255, 0, 0)}, ColorCase{L"FFE600", 0xFFE600},
                                         ColorCase{L"0x7A5C00", 0x7A5C00}, ColorCase{L"ffffff", 0xFFFFFF},
                                         ColorCase{L"zz", 0}, ColorCase{L"", 0}, ColorCase{L"12zz", 0x12},
                                         ColorCase{L"1FF0000", 0xFF0000}, ColorCase{L"0x02123456", 0x123456},
                                         ColorCase{L"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFF}));

// ---- Scale, coordinates and fonts ---------------------------------------

struct ScaleCase {
    int margin;
    int shrink;
    int normalizedMargin;
    int normalizedShrink;
    double scale;
};

class ScaleTable : public testing::TestWithParam<ScaleCase> {};

// The scale is the normalized shrink over a fixed 1920, capped at 1; the margin only decides
// whether the shrink is accepted. For example, margin 3840 with shrink 2560 keeps 2560, but
// 2560/1920 is about 1.33, so the scale is capped to 1.0.
TEST_P(ScaleTable, ShrinkOver1920AtMostOne) {
    const ScaleCase& c = GetParam();
    int margin = NormalizeMargin(c.margin);
    EXPECT_EQ(margin, c.normalizedMargin);
    EXPECT_EQ(NormalizeShrink(c.shrink, margin), c.normalizedShrink);
    EXPECT_NEAR(ComputeUiScale(c.margin, c.shrink), c.scale, 0.00005);
}

// A margin of zero or less becomes 1920. A shrink of zero or less, or one above the normalized
// margin, becomes 1280. So margin 1600 with shrink 1920 falls back to 1280 and a scale of about
// 0.6667, while shrink 1920 equal to margin 1920 is kept.
INSTANTIATE_TEST_SUITE_P(Widths, ScaleTable,
                         testing::Values(ScaleCase{0, 1024, 1920, 1024, 0.5333}, ScaleCase{0, 1280, 1920, 1280, 0.6667},
                                         ScaleCase{0, 1366, 1920, 1366, 0.7115}, ScaleCase{0, 1600, 1920, 1600, 0.8333},
                                         ScaleCase{0, 1920, 1920, 1920, 1.0},
                                         ScaleCase{3840, 2560, 3840, 2560, 1.0},    // capped
                                         ScaleCase{0, 2560, 1920, 1280, 0.6667},    // above the margin
                                         ScaleCase{0, 2000, 1920, 1280, 0.6667},
                                         ScaleCase{1600, 1920, 1600, 1280, 0.6667},
                                         ScaleCase{0, 0, 1920, 1280, 0.6667},       // missing
                                         ScaleCase{-1, -1280, 1920, 1280, 0.6667}));  // invalid

// Shrink and Offset are read from the DIALOG section. With no margin written it stays 1920, so the
// scale is 1600/1920, about 0.8333.
TEST_F(SkinFileTest, ScaleComesFromDialogSection) {
    WriteIni(skin(), L"DIALOG", L"Shrink", L"1600");
    WriteIni(skin(), L"DIALOG", L"Offset", L"2");
    SkinScale s = ReadSkinScale(skin().c_str());
    EXPECT_EQ(s.margin, 1920);
    EXPECT_EQ(s.shrink, 1600);
    EXPECT_EQ(s.fontOffset, 2);
    EXPECT_NEAR(s.uiScale, 0.8333, 0.00005);
}

// A missing file gives every default, and the scale must equal 1280.0/1920.0 exactly, not just
// nearly.
TEST_F(SkinFileTest, MissingSkinFileGivesDefaultScale) {
    SkinScale s = ReadSkinScale(folder.file(L"absent.cfg").c_str());
    EXPECT_EQ(s.margin, 1920);
    EXPECT_EQ(s.shrink, 1280);
    EXPECT_EQ(s.fontOffset, 0);
    EXPECT_DOUBLE_EQ(s.uiScale, kDefaultScale);
}

struct CoordinateCase {
    // This is long long so one case can go one past LONG_MAX.
    long long value;
    double scale;
    int scaled;
};

class CoordinateTable : public testing::TestWithParam<CoordinateCase> {};

// The table matches adding 0.5 and truncating toward zero, then clamping to plus or minus 32767.
// For example, 466 times 0.6667 is 310.67 and becomes 311, 3 times 0.5 is 1.5 and becomes 2, and
// -10 times 0.6667 plus 0.5 is -6.17, which truncates to -6. LONG_MIN clamps to -32767, not
// -32768.
TEST_P(CoordinateTable, RoundsHalfUpTruncatesAndClamps) {
    EXPECT_EQ(ScaleSkinCoordinate(GetParam().value, GetParam().scale), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Values, CoordinateTable,
                         testing::Values(CoordinateCase{269, kDefaultScale, 179}, CoordinateCase{466, kDefaultScale, 311},
                                         CoordinateCase{1, kDefaultScale, 1}, CoordinateCase{1, 0.4, 0},
                                         CoordinateCase{3, 0.5, 2}, CoordinateCase{-10, kDefaultScale, -6},
                                         CoordinateCase{1920, 1.0, 1920}, CoordinateCase{LONG_MAX, 1.0, 32767},
                                         CoordinateCase{LONG_MAX + 1LL, kDefaultScale, 32767},
                                         CoordinateCase{LONG_MIN, 1.0, -32767}));

struct ImageSideCase {
    int side;
    double scale;
    int scaled;
};

class ImageSideTable : public testing::TestWithParam<ImageSideCase> {};

// Image sides are truncated without the half added, so 100 times 0.6667 is 66.67 and gives 66. A
// negative side gives 0.
TEST_P(ImageSideTable, TruncatesWithoutRounding) {
    EXPECT_EQ(ScaleSkinImageSide(GetParam().side, GetParam().scale), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Values, ImageSideTable,
                         testing::Values(ImageSideCase{300, kDefaultScale, 200}, ImageSideCase{100, kDefaultScale, 66},
                                         ImageSideCase{1920, kDefaultScale, 1280}, ImageSideCase{1080, kDefaultScale, 720},
                                         ImageSideCase{1, 0.5, 0}, ImageSideCase{5, 1.0, 5}, ImageSideCase{-4, 1.0, 0}));

struct FontCase {
    int design;
    double scale;
    int offset;
    int height;
};

class FontTable : public testing::TestWithParam<FontCase> {};

// The height is the design height times the scale, rounded, plus the offset. For example, 45 times
// 0.6667 is 30, plus an offset of 2 gives 32, and 18 times 0.6667 is 12, plus 3 gives 15.
TEST_P(FontTable, OffsetPlusRoundedScaledHeight) {
    const FontCase& c = GetParam();
    EXPECT_EQ(SkinFontHeight(c.design, c.scale, c.offset), c.height);
}

INSTANTIATE_TEST_SUITE_P(Heights, FontTable,
                         testing::Values(FontCase{45, kDefaultScale, 2, 32}, FontCase{45, kDefaultScale, 0, 30},
                                         FontCase{72, kDefaultScale, 0, 48}, FontCase{21, kDefaultScale, 0, 14},
                                         FontCase{18, kDefaultScale, 3, 15}, FontCase{45, 1024.0 / 1920.0, 0, 24},
                                         FontCase{45, 1.0, 3, 48}));

// A positive lfHeight means cell height in GDI, and a weight of 900 is FW_HEAVY. The caller owns
// the returned HFONT and must free it with DeleteObject, as done below.
TEST(SkinFont, IsArialHeavyWithCellHeight) {
    HFONT font = CreateSkinFont(32);
    ASSERT_NE(font, nullptr);
    LOGFONTW info{};
    ASSERT_EQ(GetObjectW(font, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.lfHeight, 32);
    EXPECT_EQ(info.lfWeight, 900);
    EXPECT_EQ(info.lfCharSet, DEFAULT_CHARSET);
    EXPECT_FALSE(info.lfItalic || info.lfUnderline || info.lfStrikeOut);
    EXPECT_STREQ(info.lfFaceName, L"Arial");
    DeleteObject(font);
}

// ---- Positions and rectangles -------------------------------------------

struct PositionCase {
    const wchar_t* value;  // null: key missing
    double scale;
    RECT rect;
};

// This joins the skin-file fixture with the table parameters, so each case writes its key into a
// fresh file.
class PositionTable : public SkinFileTest, public testing::WithParamInterface<PositionCase> {};

// Only the first two numbers count, as x and y, each scaled like a coordinate. Right and bottom
// are then the scaled point plus 1, so the rectangle is always one pixel.
TEST_P(PositionTable, OnePixelRectangleAtScaledPoint) {
    const PositionCase& c = GetParam();
    if (c.value) put(L"Key", c.value);
    RECT r = ReadSkinPosition(L"Test", L"Key", skin().c_str(), c.scale);
    EXPECT_TRUE(SameRect(r, c.rect)) << Show(r);
}

// A missing or empty key gives {0,0,1,1}, and a lone number leaves y at 0. The last case shows the
// plus 1 comes after clamping, so right reaches 32768. It also shows -5 at scale 1 giving -4,
// because -4.5 truncates toward zero.
INSTANTIATE_TEST_SUITE_P(Values, PositionTable,
                         testing::Values(PositionCase{L"269, 466", kDefaultScale, {179, 311, 180, 312}},
                                         PositionCase{L"269 466 10 20", kDefaultScale, {179, 311, 180, 312}},
                                         PositionCase{L"10", 1.0, {10, 0, 11, 1}},
                                         PositionCase{nullptr, kDefaultScale, {0, 0, 1, 1}},
                                         PositionCase{L"", kDefaultScale, {0, 0, 1, 1}},
                                         PositionCase{L"99999999999, -5", 1.0, {32767, -4, 32768, -3}}));

struct RectCase {
    const wchar_t* value;  // null: key missing
    double scale;
    // Chooses whether an absent or empty key yields an empty rectangle or a one-pixel one.
    MissingSkinRect missing;
    RECT rect;
};

class RectTable : public SkinFileTest, public testing::WithParamInterface<RectCase> {};

// Each edge is scaled on its own. A missing right or bottom defaults to the raw left or top plus 1
// before scaling, so the defaults go through the same rounding and clamping.
TEST_P(RectTable, EdgesScaledEachWithDefaults) {
    const RectCase& c = GetParam();
    if (c.value) put(L"Key", c.value);
    RECT r = ReadSkinRect(L"Test", L"Key", skin().c_str(), c.scale, c.missing);
    EXPECT_TRUE(SameRect(r, c.rect)) << Show(r);
}

// OnePixel at scale 0.4 yields zeros, because the raw 1 scales to 0.9 and truncates to 0. With
// 2147483647, the default right is the raw value plus 1, clamped to 32767, not 32768. In
// "99999999999 0 5", the raw bottom 1 scales to 1.17, which gives 1.
INSTANTIATE_TEST_SUITE_P(
    Values, RectTable,
    testing::Values(RectCase{nullptr, kDefaultScale, MissingSkinRect::Empty, {0, 0, 0, 0}},
                    RectCase{nullptr, kDefaultScale, MissingSkinRect::OnePixel, {0, 0, 1, 1}},
                    RectCase{nullptr, 0.4, MissingSkinRect::OnePixel, {0, 0, 0, 0}},
                    RectCase{L"", kDefaultScale, MissingSkinRect::Empty, {0, 0, 0, 0}},
                    RectCase{L"", kDefaultScale, MissingSkinRect::OnePixel, {0, 0, 1, 1}},
                    RectCase{L"10 20", 1.0, MissingSkinRect::Empty, {10, 20, 11, 21}},
                    RectCase{L"10 20", 1.0, MissingSkinRect::OnePixel, {10, 20, 11, 21}},
                    RectCase{L"10", 1.0, MissingSkinRect::Empty, {10, 0, 11, 1}},
                    RectCase{L"10,20,30,40", 0.5, MissingSkinRect::Empty, {5, 10, 15, 20}},
                    RectCase{L"269\t466\t869,\t566", kDefaultScale, MissingSkinRect::OnePixel, {179, 311, 579, 377}},
                    RectCase{L"2147483647, -2147483648", 1.0, MissingSkinRect::Empty, {32767, -32767, 32767, -32767}},
                    RectCase{L"99999999999 0 5", kDefaultScale, MissingSkinRect::Empty, {32767, 0, 3, 1}}));

// The return value counts the numbers found. Only that many slots are written, so slot 3 keeps its
// -1, and a missing key returns 0.
TEST_F(SkinFileTest, DecimalsReportHowManyTheValueHeld) {
    put(L"Key", L"1, 2, 3");
    long numbers[4] = {-1, -1, -1, -1};
    EXPECT_EQ(ReadSkinDecimals(L"Test", L"Key", skin().c_str(), numbers, 4), 3);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[2], 3);
    EXPECT_EQ(numbers[3], -1);
    EXPECT_EQ(ReadSkinDecimals(L"Test", L"Missing", skin().c_str(), numbers, 4), 0);
}

// ---- Button colours and text format -------------------------------------

struct ColorsCase {
    const wchar_t* value;  // null: key missing
    std::vector<COLORREF> colors;
};

class ColorsTable : public SkinFileTest, public testing::WithParamInterface<ColorsCase> {};

// The key read is the prefix followed by CR, so ButtonCR here. The array is prefilled with
// 0x123456 to show that every slot is overwritten.
TEST_P(ColorsTable, SevenColoursInStateOrderBlackWhenMissing) {
    if (GetParam().value) put(L"ButtonCR", GetParam().value);
    COLORREF colors[SkinImageStateCount];
    for (COLORREF& c : colors) c = 0x123456;
    ReadSkinColors(colors, L"Test", L"Button", skin().c_str());
    EXPECT_EQ(std::vector<COLORREF>(colors, colors + SkinImageStateCount), GetParam().colors);
}

// The first seven colours fill the states in order, and any beyond seven are ignored. Unfilled
// states become 0, and an empty entry between commas is skipped the way list splitting skips it.
// Each colour keeps only 24 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, ColorsTable,
    testing::Values(ColorsCase{L"FFFFFF", {0xFFFFFF, 0, 0, 0, 0, 0, 0}},
                    ColorsCase{L"1 2 3 4 5 6 7 8 9", {1, 2, 3, 4, 5, 6, 7}},
                    ColorsCase{L"0000FF,00FF00,,FF0000", {0xFF, 0xFF00, 0xFF0000, 0, 0, 0, 0}},
                    ColorsCase{L"FF123456", {0x123456, 0, 0, 0, 0, 0, 0}},
                    ColorsCase{nullptr, {0, 0, 0, 0, 0, 0, 0}}));

struct FormatCase {
    const wchar_t* value;  // null: key missing
    bool present;
    UINT format;
};

class FormatTable : public SkinFileTest, public testing::WithParamInterface<FormatCase> {};

// The key is the prefix followed by FT. The format is prefilled with 0xDEAD to show that it is
// left alone when the function returns false.
TEST_P(FormatTable, SingleLineAddedForVerticalPlacement) {
    if (GetParam().value) put(L"ButtonFT", GetParam().value);
    UINT format = 0xDEAD;
    EXPECT_EQ(ReadSkinTextFormat(&format, L"Test", L"Button", skin().c_str()), GetParam().present);
    EXPECT_EQ(format, GetParam().format);
}

// When DT_VCENTER (4) or DT_BOTTOM (8) is set, DT_SINGLELINE (32) is added, so 5 becomes 37 and 8
// becomes 40, while 1 stays 1. A non-numeric value still counts as present and gives 0. An empty
// or missing value returns false and leaves the format untouched.
INSTANTIATE_TEST_SUITE_P(Values, FormatTable,
                         testing::Values(FormatCase{L"5", true, 37}, FormatCase{L"37", true, 37},
                                         FormatCase{L"1", true, 1}, FormatCase{L"8", true, 40},
                                         FormatCase{L"0", true, 0}, FormatCase{L"abc", true, 0},
                                         FormatCase{L"", false, 0xDEAD}, FormatCase{nullptr, false, 0xDEAD}));

// ---- Image paths --------------------------------------------------------

TEST_F(SkinFileTest, ImageNameJoinsFolderIncludingSubFolders) {
    // The value is appended to the folder as written, so a sub-folder in the value carries into
    // the path.
    put(L"Image", L"buttons\\save_n.png");
    wchar_t path[260] = L"default.png";
    EXPECT_TRUE(ReadSkinImagePath(path, 260, L"C:\\Skin\\UI\\", L"Test", L"Image", skin().c_str()));
    EXPECT_STREQ(path, L"C:\\Skin\\UI\\buttons\\save_n.png");
}

// Both an empty value and an absent key return false and keep the caller's default path.
TEST_F(SkinFileTest, MissingOrEmptyImageNameKeepsCallersDefault) {
    put(L"Empty", L"");
    for (const wchar_t* key : {L"Empty", L"Absent"}) {
        wchar_t path[260] = L"C:\\Skin\\UI\\bg.jpg";
        EXPECT_FALSE(ReadSkinImagePath(path, 260, L"C:\\Skin\\UI\\", L"Test", key, skin().c_str()));
        EXPECT_STREQ(path, L"C:\\Skin\\UI\\bg.jpg") << key;
    }
}

// A 240-character folder plus a 20-character name is 260 characters, which leaves no room for the
// terminator in 260 slots. Unlike a missing key, this failure clears the buffer to empty, and a
// later shorter name still succeeds.
TEST_F(SkinFileTest, OverlongImagePathFailsOnlyThatImage) {
    std::wstring folder240 = L"C:\\" + std::wstring(236, L'f') + L"\\";  // 240 characters
    put(L"Long", L"twenty-characters.pn");                               // 260 in all
    put(L"Short", L"a.png");
    wchar_t path[260] = L"default.png";
    EXPECT_FALSE(ReadSkinImagePath(path, 260, folder240.c_str(), L"Test", L"Long", skin().c_str()));
    EXPECT_STREQ(path, L"");
    EXPECT_TRUE(ReadSkinImagePath(path, 260, folder240.c_str(), L"Test", L"Short", skin().c_str()));
    EXPECT_EQ(std::wstring(path), folder240 + L"a.png");
    wchar_t small[8] = L"x";
    // "C:\UI\" plus "a.png" is 11 characters, which does not fit in 8 slots.
    EXPECT_FALSE(ReadSkinImagePath(small, 8, L"C:\\UI\\", L"Test", L"Short", skin().c_str()));
    EXPECT_STREQ(small, L"");
}

// The read keeps 259 characters, which is one 260-slot buffer less its terminator.
TEST_F(SkinFileTest, ValueIsCutAt259Characters) {
    put(L"Long", std::wstring(300, L'7').c_str());
    EXPECT_EQ(ReadSkinValue(L"Test", L"Long", skin().c_str()), std::wstring(259, L'7'));
}

// ---- Text file ----------------------------------------------------------

class TextFileTest : public testing::Test {
protected:
    // Texts live in their own file, apart from the skin file.
    std::wstring texts() const { return folder.file(L"Kestrel.loc"); }
    TempFolder folder;
};

// The built-in text passed in is returned when the file or key is missing. A key that is present
// wins, even over a different built-in.
TEST_F(TextFileTest, MissingFileOrKeyKeepsBuiltInEnglish) {
    EXPECT_EQ(ReadSkinText(L"Gadget", L"Label01", L"GPU CLK", texts().c_str()), L"GPU CLK");
    WriteIni(texts(), L"Gadget", L"Label02", L"MEM");
    EXPECT_EQ(ReadSkinText(L"Gadget", L"Label01", L"GPU CLK", texts().c_str()), L"GPU CLK");
    EXPECT_EQ(ReadSkinText(L"Gadget", L"Label02", L"MEM CLK", texts().c_str()), L"MEM");
}

// An empty value is returned as empty unless the last argument asks for the built-in text instead.
TEST_F(TextFileTest, EmptyValueKeepsBuiltInOnlyWhenAsked) {
    WriteIni(texts(), L"Gadget", L"Label03", L"");
    EXPECT_EQ(ReadSkinText(L"Gadget", L"Label03", L"TEMP", texts().c_str()), L"");
    EXPECT_EQ(ReadSkinText(L"Gadget", L"Label03", L"TEMP", texts().c_str(), true), L"TEMP");
}

TEST_F(TextFileTest, ReadsUtf16TextsVerbatim) {
    // Non-ASCII characters, the degree sign and the percent sign must come back unchanged from a
    // UTF-16 file.
    skintest::WriteUtf16File(texts(), L"[Information]\r\nTitle=Temp\u00E9rature \u00B0C, 100 %\r\n");
    EXPECT_EQ(ReadSkinText(L"Information", L"Title", L"Information", texts().c_str()),
              L"Temp\u00E9rature \u00B0C, 100 %");
}

// The buffer form copies at most the size minus one characters and terminates the result, so 6
// slots give "Infor".
TEST_F(TextFileTest, BufferReadIsCutAndTerminated) {
    WriteIni(texts(), L"Information", L"Title", L"Information page");
    wchar_t buffer[6];
    ReadSkinText(buffer, 6, L"Information", L"Title", L"x", texts().c_str());
    EXPECT_STREQ(buffer, L"Infor");
}

}  // namespace
