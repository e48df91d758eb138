// The colour wheel's maths and the threshold rule of the lighting page's
// colour editor, as pure functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "Kestrel/LedColorEditor.h"

namespace {

struct PointCase {
    POINT point;
    unsigned char darkness;
    unsigned long colour;
};

TEST(LedColorWheel, PointToColourOnA201PixelPicker) {
    const POINT centre{100, 100};
    const PointCase cases[] = {
        {{200, 100}, 0, 0x0000FF},   // right: hue 0, rim: red
        {{100, 0}, 0, 0x00FF80},     // above: hue 90
        {{0, 100}, 0, 0xFFFF00},     // left: hue 180, cyan
        {{100, 200}, 0, 0xFF0080},   // below: hue 270
        {{100, 100}, 0, 0xFFFFFF},   // centre: white
        {{100, 100}, 55, 0xC8C8C8},  // darker centre: grey
        {{150, 100}, 0, 0x8080FF},   // half way out: half saturation
        {{200, 100}, 255, 0x000000},
        {{300, 100}, 0, 0x0000FF},   // beyond the rim: saturation 1
    };
    for (const PointCase& c : cases) {
        unsigned long colour = 0xDEADBEEF;
        WheelPointToColor(c.point, centre, c.darkness, colour);
        EXPECT_EQ(colour, c.colour) << c.point.x << "," << c.point.y << " d=" << int(c.darkness);
    }
}

TEST(LedColorWheel, ColourToPointAndDarkness) {
    const POINT centre{100, 100};
    struct Case {
        unsigned long colour;
        POINT point;
        unsigned char darkness;
    };
    const Case cases[] = {
        {0x0000FF, {200, 100}, 0},        // red: rightmost
        {0x00FF00, {50, 13}, 0},          // green: hue 120
        {0xFF0000, {50, 187}, 0},         // blue: hue 240
        {0x808080, {100, 100}, 127},      // grey: centre
        {0x000000, {100, 100}, 255},      // black: centre, L at 0
        {0xAA0000FF, {200, 100}, 0},      // the white byte does not count
        {0x010102, {150, 100}, 253},      // halves in double: acos stays in range
        {0x00FF80, {100, 0}, 0},
    };
    for (const Case& c : cases) {
        POINT p{-1, -1};
        unsigned char d = 7;
        ColorToWheelPoint(p, centre, d, c.colour);
        EXPECT_EQ(p.x, c.point.x) << std::hex << c.colour;
        EXPECT_EQ(p.y, c.point.y) << std::hex << c.colour;
        EXPECT_EQ(d, c.darkness) << std::hex << c.colour;
    }
}

TEST(LedColorWheel, RoundTripKeepsTheColour) {
    const POINT centre{100, 100};
    const unsigned long colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x4500C8, 0xC80045, 0x00C8F8,
                                     0xC60000, 0x80FF40, 0x2040C0, 0xF0F0F0};
    for (unsigned long colour : colours) {
        POINT p{};
        unsigned char d = 0;
        ColorToWheelPoint(p, centre, d, colour);
        unsigned long back = 0;
        WheelPointToColor(p, centre, d, back);
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>(colour >> shift & 0xFF), b = static_cast<int>(back >> shift & 0xFF);
            EXPECT_LE(std::abs(a - b), 6) << std::hex << colour << " -> " << back;
        }
        // Picking the point again gives the same point.
        POINT again{};
        unsigned char d2 = 0;
        ColorToWheelPoint(again, centre, d2, back);
        EXPECT_LE(std::abs(again.x - p.x), 2) << std::hex << colour;
        EXPECT_LE(std::abs(again.y - p.y), 2) << std::hex << colour;
        EXPECT_EQ(d2, d);
    }
}

TEST(LedColorWheel, NonSquarePickerKeepsThePointOnTheDisc) {
    // 301 x 201: centre (150, 100), radius 100; red goes to the rim, not past it.
    POINT p{};
    unsigned char d = 0;
    ColorToWheelPoint(p, POINT{150, 100}, d, 0x0000FF);
    EXPECT_EQ(p.x, 250);
    EXPECT_EQ(p.y, 100);
}

TEST(LedColorWheel, GeometryAndRegion) {
    ColorWheel odd = WheelOf(201, 201);
    EXPECT_EQ(odd.centre.x, 100);
    EXPECT_EQ(odd.radius, 100);
    ColorWheel even = WheelOf(200, 200);
    EXPECT_EQ(even.centre.x, 99);
    EXPECT_EQ(even.centre.y, 99);
    EXPECT_EQ(even.radius, 99);
    EXPECT_EQ(WheelOf(2, 2).radius, 0);
    EXPECT_EQ(WheelOf(201, 120).radius, 59);

    HRGN region = CreateWheelRegion(201, 201);
    ASSERT_NE(region, nullptr);
    struct Pixel {
        int x, y;
        bool inside;
    };
    const Pixel pixels[] = {
        {100, 100, true}, {100, 0, true}, {0, 100, true}, {199, 100, true}, {100, 199, true},
        {200, 100, false},  // the last column never belongs
        {100, 200, false},  // nor the last row
        {0, 0, false},      {28, 28, false}, {172, 172, false}, {170, 170, true}, {30, 30, true},
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(PtInRegion(region, p.x, p.y) != FALSE, p.inside) << p.x << "," << p.y;
        EXPECT_EQ(WheelPixelInside(odd, 201, 201, p.x, p.y), p.inside) << p.x << "," << p.y;
    }
    DeleteObject(region);
}

TEST(LedColorWheel, APickerUnderThreePixelsHasNoDiscAndNoNaN) {
    EXPECT_EQ(CreateWheelRegion(2, 2), nullptr);
    EXPECT_EQ(CreateWheelRegion(0, 0), nullptr);
    // A zero radius would divide 0 by 0: the point counts as the centre.
    unsigned long colour = 0;
    WheelPointToColor(POINT{1, 0}, POINT{0, 0}, 0, colour);
    EXPECT_EQ(colour, 0xFFFFFFu);
    POINT p{9, 9};
    unsigned char d = 0;
    ColorToWheelPoint(p, POINT{0, 0}, d, 0x0000FF);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(LedColorWheel, ThresholdsStayStrictlyRising) {
    struct Case {
        int start[3];
        int k, position;
        int result[3];
    };
    const Case cases[] = {
        {{40, 60, 80}, 0, 100, {98, 99, 100}},  // A to the top pushes B and C
        {{40, 60, 80}, 2, 0, {0, 1, 2}},        // C to the bottom pushes B and A
        {{40, 60, 80}, 1, 95, {40, 95, 96}},
        {{40, 60, 80}, 1, 10, {9, 10, 80}},
        {{40, 60, 80}, 1, 0, {0, 1, 80}},       // B no lower than 1
        {{40, 60, 80}, 1, 100, {40, 99, 100}},  // nor higher than 99
        {{40, 60, 80}, 0, 50, {50, 60, 80}},    // nothing to push
        {{40, 60, 80}, 2, 61, {40, 60, 61}},
        {{40, 60, 80}, 2, 60, {40, 59, 60}},
        {{10, 11, 12}, 0, 11, {11, 12, 13}},
    };
    for (const Case& c : cases) {
        int t[3] = {c.start[0], c.start[1], c.start[2]};
        ApplyThresholdSlider(t, c.k, c.position);
        EXPECT_EQ(t[0], c.result[0]) << c.k << " to " << c.position;
        EXPECT_EQ(t[1], c.result[1]) << c.k << " to " << c.position;
        EXPECT_EQ(t[2], c.result[2]) << c.k << " to " << c.position;
    }
}

}  // namespace
