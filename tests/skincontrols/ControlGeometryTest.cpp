// The drawing rules of the skinned controls that need no window: which
// image a button shows, how a picture is fitted, the slider's thumb and
// channel geometry.
#include "skin/CButtonCtrl.h"
#include "skin/CControlStatic.h"
#include "skin/CSliderControl2.h"

#include <gtest/gtest.h>

namespace {

struct StateCase {
    // The button's inputs to ChooseButtonImageState. hasDisabledImage says whether the skin gave
    // it a disabled image.
    bool hover, toggled, pressed, disabled, hasDisabledImage;
    SkinImageState expected;
};

class ButtonStateTest : public testing::TestWithParam<StateCase> {};

TEST_P(ButtonStateTest, ChoosesTheStateImage) {
    const StateCase& c = GetParam();
    // The cases show the order of the rules. Pressed beats disabled. Disabled takes effect only
    // when a disabled image exists, and otherwise the button keeps its normal or hover image.
    // Toggled chooses the toggled counterpart of normal, hover or down.
    EXPECT_EQ(c.expected, ChooseButtonImageState(c.hover, c.toggled, c.pressed, c.disabled, c.hasDisabledImage));
}

INSTANTIATE_TEST_SUITE_P(
    AllStates, ButtonStateTest,
    testing::Values(StateCase{false, false, false, false, false, SkinNormal},
                    StateCase{true, false, false, false, false, SkinHover},
                    StateCase{true, false, true, false, false, SkinDown},
                    StateCase{false, true, false, false, false, SkinToggledNormal},
                    StateCase{true, true, false, false, false, SkinToggledHover},
                    StateCase{false, true, true, false, false, SkinToggledDown},
                    // A plain disabled button keeps N or H: it has no U image.
                    StateCase{false, false, false, true, false, SkinNormal},
                    StateCase{true, false, false, true, false, SkinHover},
                    StateCase{false, false, false, true, true, SkinDisabled},
                    StateCase{true, true, false, true, true, SkinDisabled},
                    // Pressed wins over disabled.
                    StateCase{false, false, true, true, true, SkinDown},
                    StateCase{false, true, true, true, true, SkinToggledDown}));

struct FallbackCase {
    SkinImageState chosen;
    // One flag for each SkinImageState, telling whether the skin supplied that image.
    bool has[SkinImageStateCount];
    int expected;
};

class ButtonFallbackTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(ButtonFallbackTest, NeverDrawsAStateWithoutImage) {
    const FallbackCase& c = GetParam();
    // The expected value is an int, not a SkinImageState, because -1 stands for "no state can be
    // drawn".
    EXPECT_EQ(c.expected, DrawableButtonImageState(c.chosen, c.has));
}

// kPlain marks only the first three states as available. It is used with toggled states, which
// must fall back to their untoggled counterparts.
constexpr bool kPlain[SkinImageStateCount] = {true, true, true, false, false, false, false};
constexpr bool kAll[SkinImageStateCount] = {true, true, true, true, true, true, true};
constexpr bool kNormalOnly[SkinImageStateCount] = {true, false, false, false, false, false, false};
constexpr bool kNone[SkinImageStateCount] = {};

// Copies the array element by element, because a C array member cannot be set from a reference in
// the aggregate initialiser.
FallbackCase Fallback(SkinImageState chosen, const bool (&has)[SkinImageStateCount], int expected) {
    FallbackCase c{chosen, {}, expected};
    for (int i = 0; i < SkinImageStateCount; ++i) c.has[i] = has[i];
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Images, ButtonFallbackTest,
    testing::Values(Fallback(SkinToggledHover, kAll, SkinToggledHover),
                    // Toggled without toggle images: the untoggled twin.
                    Fallback(SkinToggledNormal, kPlain, SkinNormal),
                    Fallback(SkinToggledHover, kPlain, SkinHover),
                    Fallback(SkinToggledDown, kPlain, SkinDown),
                    // Then the normal image.
                    Fallback(SkinToggledHover, kNormalOnly, SkinNormal),
                    Fallback(SkinDisabled, kNormalOnly, SkinNormal),
                    Fallback(SkinDown, kNormalOnly, SkinNormal),
                    // Nothing at all: nothing to draw, no size to take.
                    Fallback(SkinHover, kNone, -1)));

struct FitCase {
    int itemWidth, itemHeight, width, height;
    RECT expected;
};

class PictureFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(PictureFitTest, FitsIntoTheFixedRectangle) {
    const FitCase& c = GetParam();
    // The picture keeps its aspect ratio and is centred in the box. For 400 x 300 in 100 x 100,
    // the scale is 100 / 400, giving 100 x 75. The top is (100 - 75) / 2 = 12.5, truncated to 12,
    // and the bottom is 12 + 75 = 87. The portrait case is the same with the axes swapped.
    RECT r = FitPictureRect(c.itemWidth, c.itemHeight, c.width, c.height);
    EXPECT_EQ(c.expected.left, r.left);
    EXPECT_EQ(c.expected.top, r.top);
    EXPECT_EQ(c.expected.right, r.right);
    EXPECT_EQ(c.expected.bottom, r.bottom);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PictureFitTest,
                         testing::Values(FitCase{100, 100, 400, 300, RECT{0, 12, 100, 87}},
                                         FitCase{100, 100, 300, 400, RECT{12, 0, 87, 100}},
                                         FitCase{100, 100, 250, 250, RECT{0, 0, 100, 100}},
                                         FitCase{120, 120, 640, 480, RECT{0, 15, 120, 105}}));

TEST(SliderGeometryTest, ThumbBecomesACircleSquareAroundItsCentre) {
    // The side of the square comes from the thumb's width (11), and the square is centred on the
    // thumb's centre. The centre is y (2 + 23) / 2 = 12.5, so the top is 12.5 - 5.5 = 7.
    RECT horizontal = SliderThumbSquare(RECT{40, 2, 51, 23});  // 11 x 21
    EXPECT_EQ(7, horizontal.top);
    EXPECT_EQ(11, horizontal.bottom - horizontal.top);
    EXPECT_EQ(11, horizontal.right - horizontal.left);
    // Here the width is 21. The centre is y 45.5, so the top is 45.5 - 10.5 = 35.
    RECT vertical = SliderThumbSquare(RECT{2, 40, 23, 51});  // 21 x 11
    EXPECT_EQ(21, vertical.bottom - vertical.top);
    EXPECT_EQ(21, vertical.right - vertical.left);
    EXPECT_EQ(35, vertical.top);
}

TEST(SliderGeometryTest, ChannelRectangleForBothOrientations) {
    // The horizontal channel keeps its left and right, and its top moves down to 12.
    RECT horizontal = SliderChannelRect(RECT{8, 10, 208, 14});
    EXPECT_EQ(8, horizontal.left);
    EXPECT_EQ(12, horizontal.top);
    EXPECT_EQ(208, horizontal.right);
    EXPECT_EQ(14, horizontal.bottom);
    // The vertical channel grows by one pixel on the left and right and moves in from the top and
    // bottom, giving 9, 11, 15 and 207.
    RECT vertical = SliderChannelRect(RECT{10, 8, 14, 208});
    EXPECT_EQ(9, vertical.left);
    EXPECT_EQ(11, vertical.top);
    EXPECT_EQ(15, vertical.right);
    EXPECT_EQ(207, vertical.bottom);
}

TEST(SliderGeometryTest, PositionPartStartsAtThePositionsShareOfTheChannel) {
    RECT channel{10, 0, 210, 4};
    // The channel spans 10..210, 200 pixels. Position 25 in 0..100 starts at 10 + 200 * 25 / 100 =
    // 60. The range ends -100 and 100 map to the channel's two edges.
    EXPECT_EQ(60, SliderPositionLeft(channel, 25, 0, 100));
    EXPECT_EQ(10, SliderPositionLeft(channel, -100, -100, 100));
    EXPECT_EQ(210, SliderPositionLeft(channel, 100, -100, 100));
    // An empty range divides by nothing; the part covers the whole channel.
    EXPECT_EQ(10, SliderPositionLeft(channel, 5, 5, 5));
}

}  // namespace
