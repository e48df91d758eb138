/*
 * Checks the setting rules against tables of inputs and expected results: how the poll interval
 * edit text becomes a number, how the stored warning value maps to four checkbox states and back,
 * how a click on one warning box changes the others, and how screen sizes and font offsets map to
 * slider positions and back. Each test walks its case array and streams the input into the failure
 * message so a failing row names itself. Round trips such as WarnMsgFor of WarningBoxesFor tie the
 * two directions of each mapping together.
 */
#include <gtest/gtest.h>

#include "Kestrel/SettingRules.h"

namespace {

// Empty, zero and non-numeric text all give 1; values from 1 to 99 pass through; anything above
// 99, a negative number and a number too long for an int all give 99, so "-5" lands on the top,
// not the bottom.
TEST(SettingRules, PollIntervalFromTheEdit) {
    const struct {
        const wchar_t* text;
        int interval;
    } cases[] = {
        {L"", 1},    {L"0", 1},    {L"abc", 1}, {L"1", 1},         {L"7", 7},
        {L"99", 99}, {L"100", 99}, {L"120", 99}, {L"-5", 99},      {L"99999999999", 99},
    };
    for (const auto& c : cases) EXPECT_EQ(PollIntervalFromText(c.text), c.interval) << "text " << c.text;
}

// Value 1 ticks only the high-temperature box, 2 only the stopped-fan box, and 3 both, with the
// switch ticked and the sub-boxes shown; 0, 7 and -1 all clear everything.
TEST(SettingRules, WarningBoxesOfTheStoredValue) {
    const struct {
        long warnMsg;
        WarningBoxes boxes;
    } cases[] = {
        {0, {false, false, false, false}}, {1, {true, false, true, true}}, {2, {true, true, false, true}},
        {3, {true, true, true, true}},     {7, {false, false, false, false}}, {-1, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        WarningBoxes b = WarningBoxesFor(c.warnMsg);
        EXPECT_EQ(b.main, c.boxes.main) << c.warnMsg;
        EXPECT_EQ(b.stoppedFan, c.boxes.stoppedFan) << c.warnMsg;
        EXPECT_EQ(b.highTemperature, c.boxes.highTemperature) << c.warnMsg;
        EXPECT_EQ(b.subVisible, c.boxes.subVisible) << c.warnMsg;
        // What a refresh shows is stored back unchanged (for the four meaningful values).
        if (c.warnMsg >= 0 && c.warnMsg <= 3) {
            EXPECT_EQ(WarnMsgFor(b), c.warnMsg);
        }
    }
}

// The sub-boxes add up as in the stored value: stopped fan counts 2 and high temperature 1, so
// both give 3. A cleared switch gives 0 even when a sub-box keeps its tick.
TEST(SettingRules, WarningBoxClicks) {
    const struct {
        int id;
        WarningBoxes clicked;  // the boxes' states right after the click flipped one
        WarningBoxes result;
        int warnMsg;
    } cases[] = {
        // The switch ticked: both sub-boxes come ticked and shown.
        {12370, {true, false, false, false}, {true, true, true, true}, 3},
        // The switch cleared: the sub-boxes are hidden and keep their ticks.
        {12370, {false, true, false, true}, {false, true, false, false}, 0},
        // The last sub-box cleared clears the switch.
        {12371, {true, false, false, true}, {false, false, false, false}, 0},
        {12372, {true, false, false, true}, {false, false, false, false}, 0},
        {12371, {true, true, false, true}, {true, true, false, true}, 2},
        {12372, {true, false, true, true}, {true, false, true, true}, 1},
    };
    for (const auto& c : cases) {
        WarningBoxes b = WarningBoxesAfterClick(c.id, c.clicked);
        EXPECT_EQ(b.main, c.result.main) << c.id;
        EXPECT_EQ(b.stoppedFan, c.result.stoppedFan) << c.id;
        EXPECT_EQ(b.highTemperature, c.result.highTemperature) << c.id;
        EXPECT_EQ(b.subVisible, c.result.subVisible) << c.id;
        EXPECT_EQ(WarnMsgFor(b), c.warnMsg) << c.id;
    }
}

// Unlisted widths such as 1440 and 0 fall to the last position, and any position past 4 maps back
// to 1920. Font offsets 0 to 3 keep their own position; every other offset, negative ones
// included, gives 3.
TEST(SettingRules, SliderPositions) {
    const struct {
        int shrink, position;
    } sizes[] = {{1024, 0}, {1280, 1}, {1366, 2}, {1600, 3}, {1920, 4}, {1440, 4}, {0, 4}};
    for (const auto& s : sizes) EXPECT_EQ(ScreenSizePosition(s.shrink), s.position) << s.shrink;
    const int shrinks[] = {1024, 1280, 1366, 1600, 1920};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(ScreenSizeForPosition(p), shrinks[p]);
    EXPECT_EQ(ScreenSizeForPosition(9), 1920);

    const struct {
        int offset, position;
    } fonts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {8, 3}, {9, 3}, {-2, 3}};
    for (const auto& f : fonts) EXPECT_EQ(FontSizePosition(f.offset), f.position) << f.offset;
    for (int p = 0; p <= 3; ++p) EXPECT_EQ(FontOffsetForPosition(p), p);
}

}  // namespace
