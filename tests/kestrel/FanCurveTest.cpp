// The fan curves as numbers: stored point texts both ways, the interpolation
// over a point list, the driver points as shares and the fixed duty of a
// profile, as tables.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Kestrel/FanCurve.h"
#include "Kestrel/FanDlg.h"

namespace {

TEST(FanCurvePoint, EncodesTenDigits) {
    struct Case {
        POINT point;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{60, 45}, L"0600004500"},
        {{0, 1}, L"0000000100"},
        {{100, 100}, L"1000010000"},
        {{7, 93}, L"0070009300"},
    };
    for (const Case& c : cases) {
        wchar_t text[kFanPointTextLength];
        EncodeFanCurvePoint(c.point, text, kFanPointTextLength);
        EXPECT_EQ(std::wstring(c.text), text) << c.point.x << "," << c.point.y;
        POINT back{-1, -1};
        ASSERT_EQ(FanPointText::Point, DecodeFanCurvePoint(text, &back));
        EXPECT_EQ(c.point.x, back.x);
        EXPECT_EQ(c.point.y, back.y);
    }
}

TEST(FanCurvePoint, DecodesOrReadsAsMissing) {
    using T = FanPointText;
    struct Case {
        const wchar_t* text;
        T kind;
        POINT point;
    };
    const Case cases[] = {
        {L"0600004500", T::Point, {60, 45}},
        {L"600004500", T::Point, {60, 45}},   // leading zeros are not needed
        {L"0600004599", T::Point, {60, 45}},  // the last two digits are below a percent
        {L"0600104500", T::Point, {60, 45}},  // digits between the fields are not read
        {L" 0600004500 ", T::Point, {60, 45}},
        {L"1010004500", T::Point, {100, 45}},  // 101 degrees, held
        {L"9990004500", T::Point, {100, 45}},
        {L"0600010100", T::Point, {60, 101}},  // the duty is held where the fan's range is known
        {L"0600099900", T::Point, {60, 999}},
        {L"0000000000", T::Missing, {}},  // 0 is a missing point
        {L"0", T::Missing, {}},
        {L"", T::Missing, {}},
        {L"  ", T::Missing, {}},
        {L"abc", T::Missing, {}},  // no decimal reads as 0
        {L"-600004500", T::Missing, {}},
        {L"+600004500", T::Missing, {}},
        {L"0600004500x", T::Missing, {}},
        {L"06000 04500", T::Missing, {}},
        {L"99999999999999999999999", T::Missing, {}},
    };
    for (const Case& c : cases) {
        POINT out{-7, -7};
        EXPECT_EQ(c.kind, DecodeFanCurvePoint(c.text, &out)) << std::string(c.text, c.text + wcslen(c.text));
        if (c.kind == T::Point) {
            EXPECT_EQ(c.point.x, out.x) << std::string(c.text, c.text + wcslen(c.text));
            EXPECT_EQ(c.point.y, out.y) << std::string(c.text, c.text + wcslen(c.text));
        } else {
            EXPECT_EQ(-7, out.x);  // no point: the caller's stays
        }
    }
}

// Point by point: a point that reads is kept while it rises with the others;
// of points that do not rise the largest rising set is kept, the earlier
// points on a tie. Every other point takes its default where that lies
// strictly between the points beside it, else a place on the line between
// them that leaves room for the points after it, else the point before it.
TEST(FanCurvePoint, EachPointCostsOnlyItself) {
    using T = FanPointText;
    const POINT stored[7] = {{0, 0}, {20, 31}, {40, 52}, {60, 73}, {70, 84}, {85, 96}, {0, 0}};
    const POINT defaults[7] = {{0, 0}, {10, 34}, {30, 45}, {50, 57}, {70, 68}, {90, 79}, {0, 0}};
    const T P = T::Point, M = T::Missing;
    const POINT keep{-1, 0};
    struct Case {
        const char* what;
        T texts[7];
        POINT replace[7];  // stored point i instead, where x is not -1
        POINT expected[7];
        const wchar_t* text = nullptr;  // point 3 decoded from this stored text instead, when given
    };
    const Case cases[] = {
        {"all stored", {M, P, P, P, P, P, M}, {keep, keep, keep, keep, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {60, 73}, {70, 84}, {85, 90}}},  // 96 held at the maximum
        {"one missing", {M, P, M, P, P, P, M}, {keep, keep, keep, keep, keep, keep, keep},
         {{}, {20, 31}, {30, 45}, {60, 73}, {70, 84}, {85, 90}}},
        {"the last two missing", {M, P, P, P, M, M, M}, {keep, keep, keep, keep, keep, {62, 40}, keep},
         {{}, {20, 31}, {40, 52}, {60, 73}, {70, 68}, {90, 79}}},  // what a missing point held is not read
        {"all missing", {M, M, M, M, M, M, M}, {keep, keep, keep, keep, keep, keep, keep},
         {{}, {10, 34}, {30, 45}, {50, 57}, {70, 68}, {90, 79}}},
        {"below the minimum", {M, P, P, P, P, P, M}, {keep, keep, keep, {60, 12}, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {60, 30}, {70, 84}, {85, 90}}},
        {"a text no decimal", {M, P, P, P, P, P, M}, {keep, keep, keep, keep, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {50, 57}, {70, 84}, {85, 90}}, L"abc"},
        // The default 70 lies left of 72: a place between 72 and 85 instead.
        {"a default out of step", {M, P, P, P, M, P, M}, {keep, keep, keep, {72, 80}, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {72, 80}, {78, 84}, {85, 90}}},
        {"a default on its right neighbour", {M, P, P, M, P, P, M}, {keep, keep, keep, keep, {50, 80}, keep, keep},
         {{}, {20, 31}, {40, 52}, {45, 66}, {50, 80}, {85, 90}}},  // 50 is not strictly before 50
        {"a default on its left neighbour", {M, P, P, M, P, P, M}, {keep, keep, {50, 52}, keep, keep, keep, keep},
         {{}, {20, 31}, {50, 52}, {60, 68}, {70, 84}, {85, 90}}},  // 50 is not strictly after 50
        {"a good point out of order", {M, P, P, P, P, P, M}, {keep, keep, keep, {35, 60}, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {50, 57}, {70, 84}, {85, 90}}},  // 20, 40, 70, 85 rise: 35 goes
        {"an equal temperature", {M, P, P, P, P, P, M}, {keep, keep, keep, {40, 60}, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {50, 57}, {70, 84}, {85, 90}}},  // the earlier of the two stays
        {"a first point past the others", {M, P, P, P, P, P, M}, {keep, {65, 50}, keep, keep, keep, keep, keep},
         {{}, {10, 34}, {40, 52}, {60, 73}, {70, 84}, {85, 90}}},  // four rise without it
        {"two missing side by side", {M, P, M, M, P, P, M}, {keep, {45, 55}, keep, keep, keep, keep, keep},
         {{}, {45, 55}, {53, 64}, {61, 73}, {70, 84}, {85, 90}}},  // room left for the second
        {"no whole degree between", {M, P, P, P, M, P, M}, {keep, keep, keep, {84, 80}, keep, keep, keep},
         {{}, {20, 31}, {40, 52}, {84, 80}, {84, 80}, {85, 90}}},
        {"the last at 100 degrees", {M, P, P, P, P, M, M}, {keep, keep, keep, keep, {100, 88}, keep, keep},
         {{}, {20, 31}, {40, 52}, {60, 73}, {100, 88}, {100, 88}}},
        {"the first missing before 0 degrees", {M, M, P, P, P, P, M}, {keep, keep, {0, 35}, keep, keep, keep, keep},
         {{}, {0, 30}, {0, 35}, {60, 73}, {70, 84}, {85, 90}}},  // the start point (0, minimum)
    };
    for (const Case& c : cases) {
        POINT given[7];
        T texts[7];
        for (int i = 0; i < 7; ++i) {
            given[i] = c.replace[i].x != -1 ? c.replace[i] : stored[i];
            texts[i] = c.texts[i];
        }
        if (c.text) texts[3] = DecodeFanCurvePoint(c.text, &given[3]);
        POINT points[7] = {{1, 2}, {}, {}, {}, {}, {}, {100, 98}};
        ChooseFanCurve(given, texts, defaults, 7, 30, 90, points);
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(c.expected[i].x, points[i].x) << c.what << " " << i;
            EXPECT_EQ(c.expected[i].y, points[i].y) << c.what << " " << i;
        }
        EXPECT_EQ(1, points[0].x) << c.what;
        EXPECT_EQ(98, points[6].y) << c.what;
    }
}

// The driver's three points as shares of the fan's range (0..100 %): the
// same rules with the start (0, 0) and the end (100, 100) beside them.
TEST(FanCurvePoint, DriverCurvePointsAlike) {
    using T = FanPointText;
    const T P = T::Point, M = T::Missing;
    struct Case {
        const char* what;
        POINT defaults[5];
        POINT stored[5];
        T texts[5];
        POINT expected[5];
    };
    const Case cases[] = {
        // 62 is not between 65 and 90: halfway, on the line between them.
        {"a default left of its left neighbour", {{}, {40, 12}, {62, 51}, {84, 100}, {}},
         {{}, {65, 30}, {}, {90, 100}, {}}, {M, P, M, P, M}, {{}, {65, 30}, {77, 63}, {90, 100}, {}}},
        {"a default on its left neighbour", {{}, {40, 12}, {62, 51}, {84, 100}, {}},
         {{}, {62, 30}, {}, {90, 100}, {}}, {M, P, M, P, M}, {{}, {62, 30}, {76, 65}, {90, 100}, {}}},
        {"a default on its right neighbour", {{}, {40, 12}, {62, 51}, {84, 100}, {}},
         {{}, {20, 10}, {}, {62, 70}, {}}, {M, P, M, P, M}, {{}, {20, 10}, {41, 40}, {62, 70}, {}}},
        {"a first default on the start", {{}, {0, 12}, {62, 51}, {84, 100}, {}},
         {{}, {}, {62, 40}, {84, 80}, {}}, {M, M, P, P, M}, {{}, {31, 20}, {62, 40}, {84, 80}, {}}},
        {"a last default on the end", {{}, {40, 12}, {62, 51}, {100, 100}, {}},
         {{}, {40, 20}, {62, 40}, {}, {}}, {M, P, P, M, M}, {{}, {40, 20}, {62, 40}, {81, 70}, {}}},
    };
    for (const Case& c : cases) {
        POINT points[5] = {};
        ChooseFanCurve(c.stored, c.texts, c.defaults, 5, 0, 100, points);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(c.expected[i].x, points[i].x) << c.what << " " << i;
            EXPECT_EQ(c.expected[i].y, points[i].y) << c.what << " " << i;
        }
    }
}

TEST(FanCurveInterpolation, Table) {
    // Ends at the fan's range, a rising run, an equal-x step and a falling segment.
    const POINT curve[7] = {{0, 30}, {30, 40}, {70, 75}, {80, 80}, {80, 90}, {90, 70}, {100, 95}};
    struct Case {
        int t;
        int duty;
    };
    const Case cases[] = {
        {-5, 30},   // below the first point
        {0, 30},    // on the first point
        {15, 35},   // 30 + 5
        {29, 40},   // 30 + 9.67 rounded up
        {30, 40},   // on a point
        {31, 41},   // 40.875 rounded up
        {50, 58},   // 57.5 rounded up
        {70, 75},
        {79, 80},   // 79.5 rounded up
        {80, 90},   // both points at 80: the larger duty
        {85, 81},   // falling: 90 - 10, the formula rounds toward the higher duty
        {86, 79},   // 90 - 12 rounded up
        {95, 83},   // 82.5 rounded up
        {100, 95},  // on the last point
        {120, 95},  // above the last point
    };
    for (const Case& c : cases) EXPECT_EQ(c.duty, InterpolateFanPoints(curve, 7, c.t)) << c.t;
}

TEST(FanCurveInterpolation, ShortCurves) {
    const POINT one[1] = {{40, 60}};
    EXPECT_EQ(0, InterpolateFanPoints(one, 1, 50));
    EXPECT_EQ(0, InterpolateFanPoints(one, 0, 50));
    const POINT flat[2] = {{50, 20}, {50, 70}};
    EXPECT_EQ(70, InterpolateFanPoints(flat, 2, 50));
    EXPECT_EQ(20, InterpolateFanPoints(flat, 2, 49));
    EXPECT_EQ(70, InterpolateFanPoints(flat, 2, 51));
    // On the last point of a falling segment: that point's duty, not the larger one.
    const POINT falling[2] = {{50, 70}, {60, 40}};
    EXPECT_EQ(40, InterpolateFanPoints(falling, 2, 60));
}

TEST(FanCurveRanges, DriverSpeedShares) {
    struct Case {
        unsigned long speed, minimum, maximum;
        int share;
    };
    const Case cases[] = {
        {1860, 600, 3200, 48},  // 48.46 truncated
        {600, 600, 3200, 0},
        {3200, 600, 3200, 100},
        {500, 600, 3200, 0},     // below the range
        {3500, 600, 3200, 100},  // above it
        {1500, 0, 0, 0},         // no range: nothing to divide by
        {1500, 3200, 600, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.share, DriverSpeedShare(c.speed, c.minimum, c.maximum)) << c.speed;
    EXPECT_EQ(65, ShareOfRange(50, 30, 100));
    EXPECT_EQ(1900, ShareOfRange(50, 600, 3200));
    EXPECT_EQ(30, ShareOfRange(0, 30, 100));
    EXPECT_EQ(100, ShareOfRange(100, 30, 100));
    EXPECT_EQ(64, ShareOfRange(49, 30, 100));  // 30 + 34.3 truncated
}

TEST(FanCurveRanges, FixedDutyOfAProfile) {
    struct Case {
        long stored;
        int minimum, maximum, duty;
    };
    const Case cases[] = {
        {55, 30, 90, 55},  {95, 30, 90, 90}, {91, 30, 90, 90},           {90, 30, 90, 90},
        {20, 30, 90, 30},  {29, 30, 90, 30}, {30, 30, 90, 30},           {1, 30, 90, 30},
        {0, 30, 90, kNoFixedDuty}, {-5, 30, 90, kNoFixedDuty},
        {40, 0, 0, 0},  // an unreadable range: the maximum rule first
    };
    for (const Case& c : cases) EXPECT_EQ(c.duty, FixedFanDuty(c.stored, c.minimum, c.maximum)) << c.stored;
    EXPECT_EQ(30, HoldWithin(12, 30, 90));
    EXPECT_EQ(90, HoldWithin(95, 30, 90));
    EXPECT_EQ(42, HoldWithin(42, 30, 90));
}

TEST(FanPageRects, SkinNumbersWithTheirDefaults) {
    struct Case {
        const wchar_t* value;
        FanSkinNumbers n;
    };
    const Case cases[] = {
        {L"32, 248, 760, 512", {32, 248, 760, 512}},
        {L"32\t248\n760 512", {32, 248, 760, 512}},
        {L" 32 ,, 108", {32, 108, 33, 109}},
        {L"40", {40, 0, 41, 1}},
        {L"", {0, 0, 1, 1}},
        {L"5, 6, 70", {5, 6, 70, 7}},
    };
    for (const Case& c : cases) {
        FanSkinNumbers n = ParseFanSkinNumbers(c.value);
        EXPECT_EQ(c.n.x, n.x);
        EXPECT_EQ(c.n.y, n.y);
        EXPECT_EQ(c.n.r, n.r);
        EXPECT_EQ(c.n.b, n.b);
    }
}

TEST(FanPageRects, EditorsAndCheckBoxesAtTheirScale) {
    RECT editor = FanEditorRect({32, 248, 760, 512}, 2.0 / 3.0);
    EXPECT_EQ(21, editor.left);  // 21.33
    EXPECT_EQ(165, editor.top);  // 165.33
    EXPECT_EQ(507, editor.right);  // 506.67
    EXPECT_EQ(341, editor.bottom);  // 341.33
    struct Case {
        double scale, dpi;
        RECT box;
    };
    const Case cases[] = {
        {1.0, 1.0, {32, 108, 45, 121}},
        {2.0 / 3.0, 1.0, {21, 72, 34, 85}},  // 21.33 and 72.0
        {1.0, 1.5, {26, 105, 45, 124}},      // 13 x 1.5 = 19.5 wide, right edge kept
        {2.0 / 3.0, 2.0, {8, 66, 34, 92}},
    };
    for (const Case& c : cases) {
        RECT r = FanCheckBoxRect({32, 108, 33, 109}, c.scale, c.dpi);
        EXPECT_EQ(c.box.left, r.left) << c.scale << " " << c.dpi;
        EXPECT_EQ(c.box.top, r.top) << c.scale << " " << c.dpi;
        EXPECT_EQ(c.box.right, r.right) << c.scale << " " << c.dpi;
        EXPECT_EQ(c.box.bottom, r.bottom) << c.scale << " " << c.dpi;
    }
}

}  // namespace
