// The fan-curve editor's point rules and percent maths, the strip chart's
// sample-to-row maths and the small tile's rectangle and disc, as tables.
#include "skin/CHistogramCtrl.h"
#include "skin/CPolycurveCtrl.h"
#include "skin/CSmallCtrl.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// RECT has no operator==, so the tests compare it field by field.
bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(EditorTables, PlotIsInsetAndAMultipleOfTenAtEitherScale) {
    // At scale 1 the 500 x 300 client loses 45 left, 35 top, 25 right and 45 bottom, leaving a 430
    // x 220 plot; at 1280/1920 the plot is 450 x 250.
    RECT at1 = PolycurvePlotRect(RECT{0, 0, 500, 300}, 1.0);
    EXPECT_TRUE(Same(RECT{45, 35, 475, 255}, at1));
    RECT at0667 = PolycurvePlotRect(RECT{0, 0, 500, 300}, 1280 / 1920.0);
    EXPECT_TRUE(Same(RECT{30, 20, 480, 270}, at0667));
    EXPECT_TRUE(PolycurveHasPlot(at1));
    // Too small for any plot: no area, and no percent maths.
    RECT tiny = PolycurvePlotRect(RECT{0, 0, 50, 60}, 1.0);
    EXPECT_FALSE(PolycurveHasPlot(tiny));
    POINT none = PolycurvePercentOf(tiny, POINT{10, 10});
    EXPECT_EQ(0, none.x);
    EXPECT_EQ(0, none.y);
}

TEST(EditorTables, DefaultDistributionOfSevenAndFivePoints) {
    const RECT plot{45, 35, 475, 255};
    POINT p[7];
    PolycurveDefaultPoints(plot, 255, 35, 7, p);
    // Ends sit on the plot's left and right edges, and inner points fall at 10, 30, 50, 70 and 90
    // % of the 430-pixel width; rows climb from the lower limit 255 to the upper limit 35 in steps
    // of 55 = 220 / 4.
    const POINT seven[7] = {{45, 255}, {88, 255}, {174, 200}, {260, 145}, {346, 90}, {432, 35}, {475, 35}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seven[i].x, p[i].x);
        EXPECT_EQ(seven[i].y, p[i].y);
    }
    POINT pct = PolycurvePercentOf(plot, p[1]);
    EXPECT_EQ(10, pct.x);
    EXPECT_EQ(0, pct.y);
    pct = PolycurvePercentOf(plot, p[5]);
    EXPECT_EQ(90, pct.x);
    EXPECT_EQ(100, pct.y);
    POINT q[5];
    // With five points, q[2] lands at 50 % (x 260), halfway between rows 230 and 60, that is 145.
    PolycurveDefaultPoints(plot, 230, 60, 5, q);
    EXPECT_EQ(260, q[2].x);
    EXPECT_EQ(230 - (230 - 60) / 2, q[2].y);
    EXPECT_EQ(230, q[1].y);
    EXPECT_EQ(60, q[3].y);
}

TEST(EditorTables, PercentRoundsUpToPixelsAndTruncatesBack) {
    const RECT plot{45, 35, 475, 255};
    struct Case {
        POINT percent;
        POINT pixel;
    } cases[] = {{{50, 50}, {260, 145}}, {{33, 77}, {187, 85}}, {{0, 0}, {45, 255}}, {{100, 100}, {475, 35}}};
    for (const Case& c : cases) {
        POINT px = PolycurvePixelOf(plot, c.percent);
        EXPECT_EQ(c.pixel.x, px.x);
        EXPECT_EQ(c.pixel.y, px.y);
        POINT back = PolycurvePercentOf(plot, px);
        EXPECT_EQ(c.percent.x, back.x);
        EXPECT_EQ(c.percent.y, back.y);
    }
    EXPECT_EQ(255 - (30 * 220 + 99) / 100, PolycurveLimitRow(plot, 30));
}

// A 400-pixel plot (c = 5) with neighbours at 25 % and 75 %.
struct DragCase {
    const char* name;
    POINT neighbourLeft;
    POINT neighbourRight;
    // Index of the dragged point; the neighbours overwrite p[s - 1] and p[s + 1] of the base
    // curve.
    int s;
    POINT cursor;
    bool fixedEnds;
    POINT landed;
};

TEST(EditorTables, DragRulesKeepAWholePercentAndTheCurveRising) {
    const RECT plot{0, 0, 400, 200};
    // One percent spans 4 of the 400 pixels, so a cursor on the left neighbour's x 100 (25 %) is
    // pushed to 104, the first pixel of 26 %, and one on the right neighbour's x 300 is held at
    // 299. Rows are clamped between the neighbours' rows 150 and 50.
    const DragCase cases[] = {
        {"onto the left neighbour: first pixel of the next percent", {100, 150}, {300, 50}, 2, {100, 100}, true,
         {104, 100}},
        {"one pixel from the next percent", {103, 150}, {300, 50}, 2, {101, 100}, true, {104, 100}},
        {"onto the right neighbour", {100, 150}, {300, 50}, 2, {300, 100}, true, {299, 100}},
        {"above the next point stops at its duty", {100, 150}, {300, 50}, 2, {200, 10}, true, {200, 50}},
        {"below the previous point stops at its duty", {100, 150}, {300, 50}, 2, {200, 190}, true, {200, 150}},
        {"outside the plot is held to it", {100, 150}, {300, 50}, 2, {-80, 900}, true, {104, 150}},
        {"fixed first inner point stays on the lower limit", {0, 190}, {300, 50}, 1, {150, 120}, true, {150, 190}},
        {"free first inner point", {0, 190}, {300, 50}, 1, {150, 120}, false, {150, 120}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        POINT p[5] = {{0, 190}, {50, 190}, {200, 100}, {350, 20}, {400, 20}};
        p[c.s - 1] = c.neighbourLeft;
        p[c.s + 1] = c.neighbourRight;
        POINT landed = PolycurveDragTo(plot, 190, 20, p, 5, c.s, c.cursor, c.fixedEnds);
        EXPECT_EQ(c.landed.x, landed.x);
        EXPECT_EQ(c.landed.y, landed.y);
    }
    // The last inner point with fixed ends stays on the upper limit.
    POINT p[5] = {{0, 190}, {50, 190}, {200, 100}, {350, 20}, {400, 20}};
    // Point 3 is the last inner point of five; with fixed ends it keeps the upper-limit row 20
    // although the cursor is at row 150.
    POINT landed = PolycurveDragTo(plot, 190, 20, p, 5, 3, POINT{330, 150}, true);
    EXPECT_EQ(20, landed.y);
    // No plot: the point stays.
    landed = PolycurveDragTo(RECT{10, 10, 10, 10}, 10, 10, p, 5, 2, POINT{0, 0}, true);
    EXPECT_EQ(200, landed.x);
}

TEST(EditorTables, HandlesAreHitInsideTheirSixPixelsFirstOneFirst) {
    // The expectations fit a hit box from 3 pixels before to 2 pixels after each inner point on
    // both axes. (102,102) lies in both boxes but point 1 is returned. 0 means no hit, and the end
    // points are never returned.
    const POINT p[5] = {{0, 0}, {100, 100}, {104, 100}, {300, 50}, {400, 0}};
    EXPECT_EQ(1, PolycurveHitHandle(p, 5, POINT{97, 97}));
    EXPECT_EQ(1, PolycurveHitHandle(p, 5, POINT{102, 102}));  // also inside handle 2: the first wins
    EXPECT_EQ(2, PolycurveHitHandle(p, 5, POINT{106, 100}));
    EXPECT_EQ(0, PolycurveHitHandle(p, 5, POINT{108, 100}));
    EXPECT_EQ(0, PolycurveHitHandle(p, 5, POINT{100, 103}));  // bottom edge excluded
    EXPECT_EQ(0, PolycurveHitHandle(p, 5, POINT{400, 0}));    // the ends have none
    EXPECT_EQ(0, PolycurveHitHandle(p, 5, POINT{1, 1}));
}

TEST(EditorTables, AxisRangesGridAndReadout) {
    // Ranges accepted here have lo below hi and a positive step no larger than hi - lo: 100 passes
    // for 0..100, while 0 and 101 fail.
    EXPECT_TRUE(PolycurveAxisRangeValid(0, 100, 10));
    EXPECT_TRUE(PolycurveAxisRangeValid(0, 100, 100));
    EXPECT_FALSE(PolycurveAxisRangeValid(5, 5, 1));
    EXPECT_FALSE(PolycurveAxisRangeValid(0, 100, 0));
    EXPECT_FALSE(PolycurveAxisRangeValid(0, 100, 101));  // no interval at all: a division by zero
    EXPECT_FALSE(PolycurveAxisRangeValid(INT_MIN, INT_MAX, -1));
    // Pixels per step: 430 * 10 / 100 = 43; 5 * 1 / 100 would be 0 and comes back as 1.
    EXPECT_EQ(43, PolycurveGridSpacing(430, 0, 100, 10));
    EXPECT_EQ(1, PolycurveGridSpacing(5, 0, 100, 1));  // crowded: never 0
    // The y percent comes first and the x value as degrees, each padded to three characters; with
    // true, y 50 % of 1200..3200 shows as 2200rpm.
    EXPECT_EQ(L"2200rpm @  50'C", PolycurveReadout(POINT{50, 50}, true, 1200, 3200));
    EXPECT_EQ(L" 35% @  50'C", PolycurveReadout(POINT{50, 35}, false, 0, 100));
}

TEST(EditorTables, CountsAndIndicesOutsideTheirBoundsAreRefused) {
    CPolycurveCtrl editor;  // no window: only the bookkeeping
    EXPECT_EQ(7, editor.GetPointCount());
    editor.SetPointCount(1);
    editor.SetPointCount(257);
    EXPECT_EQ(7, editor.GetPointCount());
    editor.SetPointCount(5);
    EXPECT_EQ(5, editor.GetPointCount());
    EXPECT_EQ(0, editor.SetPoint(0, POINT{10, 10}));
    EXPECT_EQ(0, editor.SetPoint(4, POINT{10, 10}));
    EXPECT_EQ(0, editor.SetPoint(-3, POINT{10, 10}));
    POINT out{7, 7};
    EXPECT_EQ(0, editor.GetPoint(5, &out));
    EXPECT_EQ(0, out.x);
    out = POINT{7, 7};
    editor.GetDefaultPoint(9, &out);
    EXPECT_EQ(0, out.x);
    EXPECT_EQ(0, out.y);
    editor.SetAxisRange(1, 0, 50, 60);
    int lo = 0, hi = 0, step = 0;
    editor.GetAxisRange(1, &lo, &hi, &step);
    EXPECT_EQ(100, hi);
    EXPECT_EQ(10, step);
    editor.SetAxisRange(0, 1200, 3200, 250);
    editor.GetAxisRange(0, &lo, &hi, &step);
    EXPECT_EQ(1200, lo);
    EXPECT_EQ(3200, hi);
    EXPECT_EQ(250, step);
}

TEST(ChartTables, SamplesToRows) {
    // Span is hi - lo + 1, and 0 when lo > hi; the whole int range, 2^32 values, is held at
    // 0xFFFFFFFF instead of wrapping to 0.
    EXPECT_EQ(101u, HistogramSpan(0, 100));
    EXPECT_EQ(1u, HistogramSpan(7, 7));
    EXPECT_EQ(0u, HistogramSpan(10, 5));  // no span: nothing is plotted
    EXPECT_EQ(0xFFFFFFFFu, HistogramSpan(INT_MIN, INT_MAX));
    // Queued values are value - minimum + 1 in 64 bits; anything at or below minimum - 1 gives 0.
    EXPECT_EQ(101u, HistogramQueued(100, 0));
    EXPECT_EQ(1u, HistogramQueued(0, 0));
    EXPECT_EQ(0u, HistogramQueued(29, 30));  // minimum - 1
    EXPECT_EQ(0u, HistogramQueued(3, 30));   // below it: the same, not a wrapped giant
    EXPECT_EQ(0x100000000ull, HistogramQueued(0xFFFFFFFFu, 0));
    // The average is the truncated mean, 0 for an empty list: (0 + 2) / 2 = 1.
    EXPECT_EQ(21u, HistogramAverage({31, 21, 11}));
    EXPECT_EQ(0u, HistogramAverage({}));
    EXPECT_EQ(1u, HistogramAverage({0, 2}));  // minimum - 1 lowers the others' average
    // Sums past 32 bits do not wrap.
    EXPECT_EQ(0xFFFFFFF0ull, HistogramAverage({0xFFFFFFF0ull, 0xFFFFFFF0ull, 0xFFFFFFF0ull}));

    int row = -7;
    // Row = height - height * value / span, held at the top: value 101 of 101 gives 0, value 1
    // gives 202 - 2 = 200. A zero value or zero span returns false and leaves row as it was.
    EXPECT_TRUE(HistogramRow(202, 101, 101, &row));
    EXPECT_EQ(0, row);
    EXPECT_TRUE(HistogramRow(202, 1, 101, &row));
    EXPECT_EQ(200, row);
    EXPECT_TRUE(HistogramRow(202, 21, 101, &row));
    EXPECT_EQ(202 - 202 * 21 / 101, row);
    EXPECT_TRUE(HistogramRow(202, 5000000000ull, 101, &row));  // above the maximum: the top
    EXPECT_EQ(0, row);
    row = 33;
    EXPECT_FALSE(HistogramRow(202, 0, 101, &row));
    EXPECT_FALSE(HistogramRow(202, 50, 0, &row));
    EXPECT_EQ(33, row);
    // Heights and averages whose product passes 32 bits.
    EXPECT_TRUE(HistogramRow(30000, 0xFFFFFFF0ull, 0xFFFFFFFFu, &row));
    EXPECT_EQ(1, row);
}

TEST(ChartTables, GridPhaseAndItsLine) {
    // The expected phases fit a step of 3 back modulo 13: 10 to 7, 13 to 10, 0 to 10, 1 to 11.
    EXPECT_EQ(10, HistogramNextGridPhase(0));
    EXPECT_EQ(10, HistogramNextGridPhase(13));
    EXPECT_EQ(7, HistogramNextGridPhase(10));
    EXPECT_EQ(11, HistogramNextGridPhase(1));
    // The line sits at width - (width - phase) % 13: 100 - 90 % 13 = 100 - 12 = 88.
    EXPECT_EQ(88, HistogramGridLineX(100, 10));
    EXPECT_EQ(100 - (100 - 7) % 13, HistogramGridLineX(100, 7));
}

TEST(SmallTileTables, RectangleScalesRightAndBottomOnlyWhenGiven) {
    const double s = 1280 / 1920.0;
    struct Case {
        long n[4];
        int count;
        RECT r;
    } cases[] = {
        {{10, 20, 0, 0}, 2, {7, 13, 11, 21}},
        {{10, 20, 50, 60}, 4, {7, 13, 33, 40}},
        {{10, 20, 11, 80}, 4, {7, 13, 11, 53}},
        {{0, 0, 0, 0}, 0, {0, 0, 1, 1}},
        {{LONG_MAX, 5, 0, 0}, 2, {32767, 3, 32767, 6}},
    };
    for (const Case& c : cases) {
        // At scale 2/3 the given coordinates are rounded to nearest (10, 20, 50 and 80 become 7,
        // 13, 33 and 53). LONG_MAX is held at 32767, and a count of 0 gives {0,0,1,1}.
        RECT r = SmallTileSkinRect(c.n, c.count, s);
        EXPECT_TRUE(Same(c.r, r)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

TEST(SmallTileTables, FilledCircleIsAWholeDisc) {
    for (int side : {40, 27, 9}) {
        SCOPED_TRACE(side);
        // A 3-pixel black margin surrounds the tile, and every pixel is checked against a disc of
        // radius side / 2 - 2 around the tile centre. A missing or stray blue pixel fails; for
        // side 40 that is radius 18 at (23, 23).
        CMemoryDC dc(nullptr, side + 6, side + 6);
        ASSERT_TRUE(dc.IsValid());
        RECT all{0, 0, side + 6, side + 6};
        dc.FillSolidRect(&all, RGB(0, 0, 0));
        RECT tile{3, 3, 3 + side, 3 + side};
        CSmallCtrl::FillCircle(dc, tile, RGB(0, 0, 255));
        int r = side / 2 - 2, cx = (3 + 3 + side) / 2, cy = cx;
        int wrong = 0;
        for (int y = 0; y < side + 6; ++y)
            for (int x = 0; x < side + 6; ++x) {
                bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
                bool blue = dc.GetPixel(x, y) == RGB(0, 0, 255);
                if (inside != blue) ++wrong;
            }
        EXPECT_EQ(0, wrong);
    }
}

}  // namespace
