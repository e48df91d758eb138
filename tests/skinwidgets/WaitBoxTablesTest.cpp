// The wait box's command rules, its tick and its placement, as tables.
#include "skin/WaitBoxDlg.h"

#include <gtest/gtest.h>

namespace {

// One row of the command table: the values before, the command and its value, the values expected
// after it, and the four effect flags ApplyWaitBoxCommand is expected to raise.
struct CommandCase {
    const char* name;
    WaitBoxValues before;
    int command;
    int value;
    WaitBoxValues after;
    bool start;
    bool reposition;
    bool setRange;
    bool setPosition;
};

// period, threshold, min, max, position
const CommandCase kCommands[] = {
    {"finish fills the bar", {200, 150, 0, 15, 7}, WaitBoxFinish, 9, {200, 150, 0, 15, 15}, false, false, false, true},
    {"start from min", {300, 150, 3, 15, 11}, WaitBoxStart, 0, {300, 150, 3, 15, 3}, true, false, false, true},
    {"pos within", {200, 150, 2, 15, 4}, WaitBoxSetPos, 9, {200, 150, 2, 15, 9}, false, false, false, true},
    {"pos above max", {200, 150, 0, 15, 4}, WaitBoxSetPos, 40, {200, 150, 0, 15, 15}, false, false, false, true},
    {"pos below min", {200, 150, 5, 15, 6}, WaitBoxSetPos, 2, {200, 150, 5, 15, 5}, false, false, false, true},
    {"period", {200, 150, 0, 15, 0}, WaitBoxSetPeriod, 350, {350, 150, 0, 15, 0}, false, false, false, false},
    {"period floor", {200, 150, 0, 15, 0}, WaitBoxSetPeriod, 50, {100, 150, 0, 15, 0}, false, false, false, false},
    {"min", {200, 150, 0, 15, 0}, WaitBoxSetMin, 4, {200, 150, 4, 15, 0}, false, false, true, false},
    {"max below min", {200, 150, 15, 20, 15}, WaitBoxSetMax, 10, {200, 150, 9, 10, 15}, false, false, true, false},
    {"threshold raised to the span", {200, 50, 0, 15, 0}, WaitBoxSetMax, 80, {200, 80, 0, 80, 0}, false, false, true,
     false},
    {"threshold", {200, 50, 0, 15, 0}, WaitBoxSetJumpThreshold, 150, {200, 150, 0, 15, 0}, false, false, false, false},
    {"threshold below the span", {200, 50, 0, 15, 0}, WaitBoxSetJumpThreshold, 4, {200, 15, 0, 15, 0}, false, false,
     false, false},
    {"reposition", {200, 150, 0, 15, 6}, WaitBoxReposition, 0, {200, 150, 0, 15, 6}, false, true, false, false},
    {"unknown command applies the rules", {60, 150, 0, 15, 6}, 8, 0, {100, 150, 0, 15, 6}, false, false, false,
     false},
    {"owner changes no value", {200, 150, 0, 15, 6}, WaitBoxSetOwner, 0, {200, 150, 0, 15, 6}, false, false, false,
     false},
};

// Each row runs on its own copy of the values, and SCOPED_TRACE puts the row's name on any
// failure. Rows chain the rules: "max below min" drops max to 10 and pulls min to 9; "threshold
// raised to the span" lifts the threshold from 50 to the new span of 80; "threshold below the
// span" raises 4 to 15; a period of 50 becomes 100; an unknown command 8 still lifts a period of
// 60 to 100.
TEST(WaitBoxTables, CommandsAndTheRulesAfterThem) {
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        WaitBoxValues v = c.before;
        // Only the value struct is changed; the returned flags say which window work the caller
        // must do, and the owner command sets none of them.
        WaitBoxEffects e = ApplyWaitBoxCommand(v, c.command, c.value);
        EXPECT_EQ(c.after.period, v.period);
        EXPECT_EQ(c.after.jumpThreshold, v.jumpThreshold);
        EXPECT_EQ(c.after.minimum, v.minimum);
        EXPECT_EQ(c.after.maximum, v.maximum);
        EXPECT_EQ(c.after.position, v.position);
        EXPECT_EQ(c.start, e.start);
        EXPECT_EQ(c.reposition, e.reposition);
        EXPECT_EQ(c.setRange, e.setRange);
        EXPECT_EQ(c.setPosition, e.setPosition);
    }
}

// The first rows expect one step per tick up to 14 and a stop there. At the maximum 15 the tick
// reports finished. From tick 150, the jump threshold, onward the rows expect fullBarFirst.
TEST(WaitBoxTables, TickClimbsToOneBelowMaxAndOnlyAFullBarEnds) {
    struct Case {
        int position;
        int ticks;
        int next;
        bool finished;
        bool full;
    } cases[] = {
        {0, 1, 1, false, false},   {13, 14, 14, false, false}, {14, 15, 14, false, false},
        {15, 16, 15, true, false}, {3, 150, 4, false, true},   {14, 151, 14, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " tick " << c.ticks);
        // The main window's configuration (period 200, threshold 150, range 0 to 15), changing
        // only the position from row to row.
        WaitBoxTickStep step = WaitBoxTick(WaitBoxValues{200, 150, 0, 15, c.position}, c.ticks);
        EXPECT_EQ(c.next, step.next);
        EXPECT_EQ(c.finished, step.finished);
        EXPECT_EQ(c.full, step.fullBarFirst);
    }
    // With the main window's settings the bar reaches 14 after 14 ticks (2.8 s).
    WaitBoxValues v{200, 150, 0, 15, 0};
    int ticks = 0;
    while (v.position < 14) v.position = WaitBoxTick(v, ++ticks).next;
    EXPECT_EQ(14, ticks);
}

// The box's corner is the owner's corner plus half the room left on each side, in integer
// division.
TEST(WaitBoxTables, PlacementCentresOnTheOwnerInIntegerHalves) {
    // x: 1281 wide less 200 leaves 1081, halved to 540, so 640; y comes out at 50 + 340 = 390.
    POINT p = WaitBoxPlacement(RECT{100, 50, 1381, 771}, 200, 40);
    EXPECT_EQ(100 + 1081 / 2, p.x);
    EXPECT_EQ(50 + 680 / 2, p.y);
    // A box wider than its owner: the halves truncate toward zero.
    p = WaitBoxPlacement(RECT{10, 10, 111, 31}, 200, 40);
    // In C++, -99 / 2 is -49 and not -50, so x is -39, and y is 10 + (-9) = 1.
    EXPECT_EQ(10 + (-99) / 2, p.x);
    EXPECT_EQ(10 + (-19) / 2, p.y);
    // A full-screen owner: (1920 - 200) / 2 = 860 and (1080 - 40) / 2 = 520.
    p = WaitBoxPlacement(RECT{0, 0, 1920, 1080}, 200, 40);
    EXPECT_EQ(860, p.x);
    EXPECT_EQ(520, p.y);
}

}  // namespace
