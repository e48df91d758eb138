// The V/F chart's geometry as tables, and what it draws into its image.
#include <gtest/gtest.h>

#include <windows.h>

#include "classlayer/CWnd.h"
#include "vireo/CPolycurve2Ctrl.h"
#include "vireo/ChartGeometry.h"

namespace {

// The plot keeps 40 pixels to the left of it and 40 below it, and its width and height come from
// the client area rounded down. For 759 by 519 the plot runs from 40 to 740, which is 700 wide,
// and from 19 to 479, which is 460 high. A 60 by 60 client leaves a plot of zero size rather than
// a negative one.
TEST(ChartGeometry, PlotRectangleFromTheClientArea) {
    struct Case {
        RECT client;
        PlotRect want;
    } cases[] = {
        {{0, 0, 759, 519}, {40, 19, 740, 479}},
        {{0, 0, 768, 585}, {40, 25, 740, 545}},  // 709 and 526 round down to 700 and 520
        {{5, 7, 105, 107}, {45, 27, 85, 67}},
        {{0, 0, 60, 60}, {40, 20, 40, 20}},
    };
    for (const Case& c : cases) {
        PlotRect p = PlotRectFromClient(c.client);
        SCOPED_TRACE(c.client.right);
        EXPECT_EQ(p.left, c.want.left);
        EXPECT_EQ(p.top, c.want.top);
        EXPECT_EQ(p.right, c.want.right);
        EXPECT_EQ(p.bottom, c.want.bottom);
    }
}

// The first point sits 5 pixels in from the left edge, index 63 sits at the middle (40 + 350 =
// 390), and the last index, 127, lands on the right edge.
TEST(ChartGeometry, PointsSpreadByIndex) {
    const PlotRect plot{40, 19, 740, 479};  // 700 wide
    const struct {
        int k;
        int x;
    } cases[] = {{0, 45}, {1, 51}, {2, 57}, {63, 390}, {125, 729}, {126, 735}, {127, 740}};
    for (const auto& c : cases) EXPECT_EQ(ChartPointX(plot, c.k), c.x) << "k " << c.k;
}

// A frequency becomes whole thousandths of 3205000 kHz, with the remainder dropped, and those
// thousandths become pixels of the height counted up from the bottom. For example, 1900000 kHz is
// 592 thousandths, which is 296 of 500 pixels, so y is 600 - 296 = 304.
TEST(ChartGeometry, FrequencyInThousandthsOfTheTop) {
    const PlotRect plot{40, 100, 740, 600};  // 500 high
    const struct {
        int kHz;
        int y;
    } cases[] = {
        {1602500, 350},  // half the top frequency: 250 above the bottom
        {3205000, 100},  // the top edge
        {0, 600},
        {3204, 600},       // below one thousandth
        {3205, 599},       // one thousandth rounds up to a pixel
        {1900000, 304},    // 592 thousandths: 296 pixels
    };
    for (const auto& c : cases) EXPECT_EQ(ChartPointY(plot, c.kHz), c.y) << c.kHz << " kHz";
}

// A step of 87 over 700 pixels leaves the ninth column at 736, short of the right edge at 740. The
// rows step by 46 and end exactly on the bottom edge at 479.
TEST(ChartGeometry, GridEightColumnsTenRowsOrNone) {
    const PlotRect plot{40, 19, 740, 479};
    std::vector<int> columns = GridColumns(plot), rows = GridRows(plot);
    EXPECT_EQ(columns, (std::vector<int>{40, 127, 214, 301, 388, 475, 562, 649, 736}));
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.front(), 19);
    EXPECT_EQ(rows[1], 65);
    EXPECT_EQ(rows.back(), 479);
    // Too small for a step of a pixel: no lines rather than a loop that never ends.
    EXPECT_TRUE(GridColumns(PlotRect{40, 10, 46, 60}).empty());
    // The row check uses a height of 8, which gets no step and so no rows. The column check below
    // shows that a width of 7 still gets a one-pixel step and eight columns.
    EXPECT_TRUE(GridRows(PlotRect{40, 10, 140, 18}).empty());
    EXPECT_EQ(GridColumns(PlotRect{40, 10, 47, 60}).size(), 8u);
}

// Column c is labelled with point 16c - 1, held between 0 and 126. A point is hovered when the
// cursor is within 2 pixels of its x, whatever the point's y. Where two points share an x, as the
// last two do at 57, the lower index is returned.
TEST(ChartGeometry, ColumnLabelsAndHover) {
    const int want[] = {0, 15, 31, 47, 63, 79, 95, 111, 126, 126, 126};
    for (int column = 0; column < 11; ++column) EXPECT_EQ(ColumnLabelPoint(column), want[column]) << column;
    const POINT points[] = {{45, 0}, {51, 0}, {57, 0}, {57, 9}};
    const struct {
        int cursor;
        int index;
    } cases[] = {{45, 0}, {43, 0}, {47, 0}, {42, -1}, {48, -1}, {49, 1}, {53, 1}, {54, -1}, {55, 2}, {57, 2}, {60, -1}};
    for (const auto& c : cases) EXPECT_EQ(HoverIndexAt(points, 4, c.cursor), c.index) << "cursor " << c.cursor;
}

// The chart is created as a child, so every window test first makes an 800 by 600 popup parent
// from a freshly registered class.
class ChartWindow : public testing::Test {
protected:
    void SetUp() override {
        const wchar_t* cls = CWnd::RegisterWndClass(0);
        ASSERT_TRUE(parent.CreateEx(0, cls, L"chart", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr));
    }
    CWnd parent;
};

// The client area matches the first geometry case, so the plot is 460 high. Each overclock
// frequency lies 240000 kHz above its default, which is about 34 pixels higher on the plot.
TEST_F(ChartWindow, CurvesInTheirColoursOverTheGrid) {
    CPolycurve2Ctrl chart;
    ASSERT_EQ(chart.Create(RECT{0, 0, 759, 519}, &parent), 1);
    for (int k = 0; k < kChartPoints; ++k) {
        int kHz = 300000 + 12000 * k;
        chart.SetPoint(k, 700000 + 3000 * k, kHz, kHz + 240000);
    }
    chart.Render();
    const CDC* image = chart.Image();
    ASSERT_NE(image, nullptr);
    // Both series share each index's x, so the two markers at index 63 stand in the same column,
    // and the overclock one sits higher up with a smaller y.
    POINT d = chart.DefaultPoints()[63], o = chart.OverclockPoints()[63];
    EXPECT_EQ(d.x, o.x);
    EXPECT_LT(o.y, d.y - 20);
    EXPECT_EQ(image->GetPixel(d.x, d.y), kDefaultCurveColor);
    // The default marker is a square reaching 2 pixels up and left of its point and 1 pixel down
    // and right of it.
    EXPECT_EQ(image->GetPixel(d.x - 2, d.y - 2), kDefaultCurveColor);
    EXPECT_EQ(image->GetPixel(o.x, o.y), kOverclockCurveColor);
    EXPECT_EQ(image->GetPixel(o.x + 1, o.y + 1), kOverclockCurveColor);
    EXPECT_EQ(image->GetPixel(d.x + 1, d.y + 1), kDefaultCurveColor);
    EXPECT_EQ(image->GetPixel(d.x + 2, d.y + 2), kChartBackground);  // the square leaves out its right and bottom
    // The y axis and the space left of it.
    EXPECT_EQ(image->GetPixel(40, 200), kChartAxes);
    EXPECT_EQ(image->GetPixel(30, 200 + 23), kChartBackground);
}

// Each render starts from the background, so a new result leaves nothing of
// the old one; the y axis's caption stands in the top left corner.
TEST_F(ChartWindow, RenderStartsFromTheBackgroundAndCaptionsTheAxes) {
    // The captions are set before Create. The second render moves every overclock point down to
    // 300000 kHz, so the pixel where the first curve's point 63 stood must be plain background
    // again.
    CPolycurve2Ctrl chart;
    chart.SetCaptions(L"Voltage (mV')", L"Frequency (MHz)");
    ASSERT_EQ(chart.Create(RECT{0, 0, 759, 519}, &parent), 1);
    for (int k = 0; k < kChartPoints; ++k) chart.SetPoint(k, 700000 + 3000 * k, 300000 + 12000 * k, 540000 + 12000 * k);
    chart.Render();
    const CDC* image = chart.Image();
    ASSERT_NE(image, nullptr);
    POINT first = chart.OverclockPoints()[63];
    ASSERT_EQ(image->GetPixel(first.x, first.y), kOverclockCurveColor);
    for (int k = 0; k < kChartPoints; ++k) chart.SetPoint(k, 700000 + 3000 * k, 300000, 300000);
    chart.Render();
    EXPECT_NE(chart.OverclockPoints()[63].y, first.y);
    EXPECT_EQ(image->GetPixel(first.x, first.y), kChartBackground) << "the first result's curve is left";
    int caption = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 150; ++x) caption += image->GetPixel(x, y) == kChartCaptions;
    // The caption is counted rather than matched, so the check depends only on some
    // caption-coloured text landing in the top-left 150 by 16 pixels.
    EXPECT_GT(caption, 20);
}

// Every point has the same values, so the overclock points are spaced as in the geometry test:
// point 1 at 51 and point 2 at 57.
TEST_F(ChartWindow, HoverPicksTheOverclockPointUnderTheCursor) {
    CPolycurve2Ctrl chart;
    ASSERT_EQ(chart.Create(RECT{0, 0, 759, 519}, &parent), 1);
    for (int k = 0; k < kChartPoints; ++k) chart.SetPoint(k, 800000, 1000000, 1100000);
    EXPECT_EQ(chart.HoverIndex(), -1);
    const int x1 = chart.OverclockPoints()[1].x;
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x1 + 2, 100));
    EXPECT_EQ(chart.HoverIndex(), 1);
    // At 54 the geometry lookup finds no point. The index stays 1, so a move over empty space
    // keeps the last hovered point.
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x1 + 3, 100));  // between two points
    EXPECT_EQ(chart.HoverIndex(), 1);
    chart.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(chart.OverclockPoints()[126].x, 100));
    EXPECT_EQ(chart.HoverIndex(), 126);
}

// With a 0 by 0 plot the grid functions return no lines, so Render has to finish and draw no grid
// pixels at all.
TEST_F(ChartWindow, TooSmallForItsGridStillDraws) {
    CPolycurve2Ctrl chart;
    ASSERT_EQ(chart.Create(RECT{0, 0, 60, 60}, &parent), 1);  // a plot of 0 x 0
    chart.Render();
    const CDC* image = chart.Image();
    ASSERT_NE(image, nullptr);
    int grid = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) grid += image->GetPixel(x, y) == kChartGrid;
    EXPECT_EQ(grid, 0);
}

}  // namespace
