// The overclocking page's value texts and its frame-rate and vireo rules.
#include <gtest/gtest.h>

#include <string>

#include "Kestrel/OverclockValues.h"

namespace {

// Each case is built when the value list is, so the function under test runs once at instantiation
// and the test body only compares that stored result with the expected text; `what` becomes the
// test's name.
struct TextCase {
    const char* what;
    std::wstring shown;
    std::wstring expected;
};

class OcValueTexts : public testing::TestWithParam<TextCase> {};

TEST_P(OcValueTexts, ReadAsThePageShowsThem) { EXPECT_EQ(GetParam().shown, GetParam().expected); }

// The rows trace the texts. A clock offset carries a sign even at 0. Fahrenheit drops the
// fraction: 83 °C is 149.4 + 32 = 181.4, shown as 181. Unit 2 falls back to Celsius. A frame rate
// of 0, or at or above the maximum passed in, reads "MAX". The vireo argument counts cards from 1.
INSTANTIATE_TEST_SUITE_P(
    Table, OcValueTexts,
    testing::Values(TextCase{"positive clock offset", OcClockText(100), L"+100"},
                    TextCase{"zero clock offset", OcClockText(0), L"+0"},
                    TextCase{"negative clock offset", OcClockText(-100), L"-100"},
                    TextCase{"negative voltage offset", OcNumberText(-25), L"-25"},
                    TextCase{"voltage percent", OcNumberText(37), L"37"},
                    TextCase{"Celsius target", OcTemperatureText(83, 0), L"83"},
                    TextCase{"Fahrenheit target", OcTemperatureText(83, 1), L"181"},
                    TextCase{"Fahrenheit rounds down", OcTemperatureText(65, 1), L"149"},
                    TextCase{"Fahrenheit unit", OcTemperatureUnitText(1), L"'F"},
                    TextCase{"Celsius unit", OcTemperatureUnitText(0), L"'C"},
                    TextCase{"any other unit is Celsius", OcTemperatureUnitText(2), L"'C"},
                    TextCase{"a limit", OcFrameRateText(144, kFrameRateSliderMax), L"144"},
                    TextCase{"one below the maximum", OcFrameRateText(1000, kFrameRateSliderMax), L"1000"},
                    TextCase{"the maximum", OcFrameRateText(1001, kFrameRateSliderMax), L"MAX"},
                    TextCase{"above the maximum", OcFrameRateText(5000, kFrameRateSliderMax), L"MAX"},
                    TextCase{"no limit stored", OcFrameRateText(0, kFrameRateSliderMax), L"MAX"},
                    TextCase{"the slider's own maximum counts", OcFrameRateText(300, 300), L"MAX"},
                    TextCase{"first card", OcVireoArguments(0), L"/G1"},
                    TextCase{"third card", OcVireoArguments(2), L"/G3"}),
    [](const testing::TestParamInfo<TextCase>& info) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_', e.g. "one below the maximum" gives one_below_the_maximum; the
        // cast keeps isalnum defined for bytes above 127.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

struct SliderCase {
    const char* what;
    int position;
    int expected;
};

class OcFrameRatePosition : public testing::TestWithParam<SliderCase> {};

// A limit inside the range stands as it is, and one below the minimum is raised to it. No limit
// (0) and a limit above the range both sit at the maximum.
TEST_P(OcFrameRatePosition, StandsForTheDriversLimit) { EXPECT_EQ(GetParam().position, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, OcFrameRatePosition,
    testing::Values(SliderCase{"a limit", OcFrameRateSliderPosition(144, kFrameRateSliderMin, kFrameRateSliderMax), 144},
                    SliderCase{"below the range", OcFrameRateSliderPosition(10, kFrameRateSliderMin, kFrameRateSliderMax),
                               kFrameRateSliderMin},
                    SliderCase{"no limit", OcFrameRateSliderPosition(0, kFrameRateSliderMin, kFrameRateSliderMax),
                               kFrameRateSliderMax},
                    SliderCase{"above the range",
                               OcFrameRateSliderPosition(5000, kFrameRateSliderMin, kFrameRateSliderMax),
                               kFrameRateSliderMax}),
    [](const testing::TestParamInfo<SliderCase>& info) {
        // Same naming rule as the text table above.
        std::string name;
        for (const char* c = info.param.what; *c; ++c) name += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Whether Save writes a limit below the maximum: the slider's position
// against the driver's limit, held within the range until the user moved it.
TEST(OcFrameRateChanged, ComparesWithTheLimitTheSliderCouldShow) {
    // `moved` says whether the user touched the slider; `written` is the expected answer.
    struct Case {
        const char* what;
        int fps;
        long limit;
        bool moved;
        bool written;
    };
    // With a driver limit of 10, the untouched slider rests at the minimum, position 20 here. The
    // limit held within range is also 20, so nothing is written. Once the slider is moved, the
    // same 20 is compared with the raw 10 and is written.
    const Case cases[] = {
        {"moved away and back to the driver's limit", 60, 60, true, false},
        {"moved to another limit", 100, 60, true, true},
        {"moved to the minimum below a lower limit", 20, 10, true, true},
        {"untouched, the lower limit held at the minimum", 20, 10, false, false},
        {"untouched, the driver's limit", 144, 144, false, false},
        {"untouched, the limit changed elsewhere", 144, 90, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OcFrameRateChanged(c.fps, c.limit, c.moved, kFrameRateSliderMin, kFrameRateSliderMax), c.written)
            << c.what;
    }
}

TEST(OcVireoPath, IsInTheSkinFolderAndNeverCut) {
    wchar_t path[260];
    // The skin folder is passed with its trailing backslash, and vireo.exe is appended directly.
    ASSERT_TRUE(OcVireoPath(L"C:\\Kestrel\\UI\\", path, 260));
    EXPECT_STREQ(path, L"C:\\Kestrel\\UI\\vireo.exe");
    // "C:\UI\" + "vireo.exe" needs 16 characters with the null.
    EXPECT_TRUE(OcVireoPath(L"C:\\UI\\", path, 16));
    // One character short fails instead of writing a cut path, and leaves the buffer holding an
    // empty string.
    EXPECT_FALSE(OcVireoPath(L"C:\\UI\\", path, 15));
    EXPECT_STREQ(path, L"");
}

}  // namespace
