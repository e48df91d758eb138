// The fan-curve editor, the strip chart and the small tile on a skinned page
// under Xvfb, at both scales: a synthetic drag within the editor's limits
// and its notification, the chart's scrolling line, the small tile's two
// modes and its presses passed on to the page.
#include "WidgetFixture.h"

#include "progwide/ProgramValues.h"
#include "skin/CHistogramCtrl.h"
#include "skin/CPolycurveCtrl.h"
#include "skin/CSmallCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace widgettest;
using skintest::Argb;
using skintest::Pump;

// Colour expected under each movable handle of the editor, compared as a COLORREF against captured
// pixels.
constexpr COLORREF kHandle = 0x53C00F;
constexpr COLORREF kEditorGrid = 0x404040;  // the editor's own grid and axis colours
constexpr COLORREF kEditorAxis = 0xC0C0C0;
// Tick length in pixels: y-axis ticks are expected this wide, and x-axis ticks one pixel shorter,
// below the axis line.
constexpr int kEditorTick = 3;
constexpr COLORREF kChartBackground = RGB(16, 16, 24);
constexpr COLORREF kChartGrid = RGB(48, 48, 64);
constexpr COLORREF kChartPen = RGB(0, 255, 0);
constexpr COLORREF kSmallBackground = RGB(90, 30, 30);
constexpr COLORREF kSmallIcon = RGB(250, 200, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Each widget has its own control id, so what it posts to the page can be told apart.
constexpr UINT kEditorId = 12500;
constexpr UINT kChartId = 12501;
constexpr UINT kValueTileId = 12502;
constexpr UINT kDotId = 12503;

// Builds the temporary skin folder that every test of the suite shares: the page background, the
// chart's rectangle, and the small tiles' positions, images and icon keys. Members are built in
// declaration order, so the GDI+ session exists before any image is written and outlives the
// folder.
class WidgetSkin {
public:
    WidgetSkin() {
        skin_.image(L"DIALOG", L"ControlBK", L"page.png", 900, 560, Argb(kPageBackground));
        // Left, top, right, bottom in unscaled page pixels; the chart's client size is checked
        // against the scaled differences of these edges.
        skin_.set(L"Status", L"HistogramTest", L"560, 40, 860, 200");
        // Only a position is given, so the tile's size is expected to come from its 120 by 40
        // background image.
        skin_.set(L"Ledcontrol", L"IconTextTest", L"560, 260");
        skin_.image(L"Ledcontrol", L"IconTextTestBK", L"small_bg.png", 120, 40, Argb(kSmallBackground));
        skin_.image(L"Ledcontrol", L"Small1Icon", L"small_icon.png", 40, 40, Argb(kSmallIcon));
        // This icon key is numbered 15, and the value tile test expects IconPath(14) to return
        // this file inside the skin folder, so the index is one below the key's number.
        skin_.set(L"Ledcontrol", L"Small15Icon", L"i15.png");
        for (const wchar_t* key : {L"Small16Icon", L"Small17Icon", L"Small18Icon"}) skin_.set(L"Ledcontrol", key, L"over.png");
        // The colour dot gets a full rectangle, and its width is expected to be the scaled
        // difference of left and right, not the 44-pixel width of the ring image.
        skin_.set(L"Ledcontrol", L"DotTest", L"720, 260, 760, 300");
        skin_.image(L"Ledcontrol", L"DotTestBK", L"ring.png", 44, 44, Argb(kSmallBackground));
        skin_.set(L"Ledcontrol", L"NoBackground", L"720, 320");
    }
    const skintest::TempSkinFolder& folder() const { return skin_; }

private:
    GdiplusSession gdiplus_;
    skintest::TempSkinFolder skin_;
};

// Runs once per ScaleCase, and each test gets a fresh page holding the fan-curve editor, the strip
// chart, a value tile and a colour dot, all created in the page's creation callback at the page's
// UiScale.
class EditorChartWindowTest : public testing::TestWithParam<ScaleCase> {
protected:
    // The skin folder is built once for the suite and shared by both scale instances;
    // TearDownTestSuite deletes it and clears the pointer.
    static void SetUpTestSuite() { skin_ = new WidgetSkin(); }
    static void TearDownTestSuite() {
        delete skin_;
        skin_ = nullptr;
    }
    void SetUp() override {
        scale_ = GetParam().scale;
        // The callback runs while the page opens, so every widget exists once Open returns; its
        // results are stored in members and checked only afterwards.
        page_ = std::make_unique<WidgetPage>(skin_->folder(), GetParam().shrink, [this](WidgetPage& p) {
            double s = p.UiScale;
            // The editor gets a 500 by 300 rectangle in unscaled page pixels, with each side
            // scaled by S.
            RECT editorRect{S(20, s), S(20, s), S(520, s), S(320, s)};
            editorMade_ = editor_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, editorRect, &p, kEditorId, s, 0);
            // The chart gets a range of 0 to 100, which the expected rows in the chart test are
            // derived from.
            chartMade_ = chart_.CreateFromSkin(&p, kChartId, SkinFilePath, s, L"Status", L"HistogramTest", 0, 100,
                                               kChartGrid, kChartBackground, 1, kChartPen);
            valueMade_ = value_.CreateFromSkin(&p, kValueTileId, SkinFilePath, L"Ledcontrol", L"IconTextTest", UiFolder,
                                               s, 0, 0, 7);
            dotMade_ = dot_.CreateFromSkin(&p, kDotId, SkinFilePath, L"Ledcontrol", L"DotTest", UiFolder, s, 0, 1,
                                           0x00336699);
        });
        ASSERT_TRUE(page_->Open());
        // The editor and chart return BOOL 1 on success, while the small tiles are expected to
        // return 0 here; SmallTileDefaults shows a tile returning 1 when its background can't be
        // loaded.
        ASSERT_EQ(1, editorMade_);
        ASSERT_EQ(1, chartMade_);
        ASSERT_EQ(0, valueMade_);
        ASSERT_EQ(0, dotMade_);
    }
    void TearDown() override { page_.reset(); }

    static WidgetSkin* skin_;
    double scale_ = 1.0;
    CPolycurveCtrl editor_;
    CHistogramCtrl chart_;
    CSmallCtrl value_;
    CSmallCtrl dot_;
    // Each result starts at a value the asserts in SetUp reject, so a callback that never ran
    // fails the test instead of passing it.
    BOOL editorMade_ = 0, chartMade_ = 0;
    int valueMade_ = -1, dotMade_ = -1;
    std::unique_ptr<WidgetPage> page_;
};

WidgetSkin* EditorChartWindowTest::skin_ = nullptr;

// Gives the file-name suffix for saved shots: any scale below 1 is labelled 0.6667, and every
// other scale is labelled 1.
std::wstring ScaleSuffix(double scale) { return scale < 1 ? L"0.6667" : L"1"; }

// A fresh editor has seven points, numbered 0 to 6; only the inner five draw a handle, and the
// plot's left and top must match PolycurvePlotRect.
TEST_P(EditorChartWindowTest, FreshEditorShowsHandlesOnTheInnerPointsOnly) {
    RECT client;
    editor_.GetClientRect(&client);
    RECT plot = PolycurvePlotRect(client, scale_);
    const RECT& p = editor_.PlotRect();
    EXPECT_EQ(plot.left, p.left);
    EXPECT_EQ(plot.top, p.top);
    EXPECT_EQ(0, (p.right - p.left) % 10);
    SaveControlShot(editor_, *page_, L"skinwidgets-editor-" + ScaleSuffix(scale_) + L".png");
    Shot shot = ShotOf(editor_, *page_);
    for (int i = 1; i <= 5; ++i) {
        POINT pt = editor_.PixelPoint(i);
        // Each handle is sampled two pixels up and left of its point's pixel.
        EXPECT_EQ(kHandle, shot.at(pt.x - 2, pt.y - 2)) << i;
    }
    POINT first = editor_.PixelPoint(0), last = editor_.PixelPoint(6);
    // The two ends are sampled two pixels off on a diagonal, and neither may show the handle
    // colour.
    EXPECT_NE(kHandle, shot.at(first.x + 2, first.y - 2));
    EXPECT_NE(kHandle, shot.at(last.x - 2, last.y + 2));
    POINT pct;
    // GetPoint returns 1 and gives the point in percent; point 3 of a fresh editor sits at 50 on
    // both axes.
    ASSERT_EQ(1, editor_.GetPoint(3, &pct));
    EXPECT_EQ(50, pct.x);
    EXPECT_EQ(50, pct.y);
}

// Lines every `spacing` pixels from `first` to at most `last`, as the grid runs.
std::vector<int> LinesEvery(int first, int last, int spacing) {
    std::vector<int> lines;
    // The bound is inclusive: 20 to 120 in steps of 25 gives 20, 45, 70, 95 and 120.
    for (int v = first; v <= last; v += spacing) lines.push_back(v);
    return lines;
}

// A linear search, which is enough because the grid lists hold at most nine entries.
bool OnLine(const std::vector<int>& lines, int v) { return std::find(lines.begin(), lines.end(), v) != lines.end(); }

TEST_P(EditorChartWindowTest, GridAndTicksSitOnTheAxisStepsAndNowhereElse) {
    editor_.SetAxisRange(1, 20, 100, 10);  // eight columns
    editor_.SetAxisRange(0, 0, 100, 20);   // five rows
    // Render is called explicitly after the range changes and returns 1; Pump then lets the
    // repaint reach the screen before the shot is taken.
    ASSERT_EQ(1, editor_.Render());
    Pump(50);
    SaveControlShot(editor_, *page_, L"skinwidgets-editor-grid-" + ScaleSuffix(scale_) + L".png");
    Shot shot = ShotOf(editor_, *page_);
    const RECT& p = editor_.PlotRect();
    const int w = p.right - p.left, h = p.bottom - p.top;
    // The spacings use the same spans as SetAxisRange: (100-20)/10 = 8 intervals give 9 column
    // lines, and 100/20 = 5 intervals give 6 row lines, as asserted below.
    const std::vector<int> columns = LinesEvery(p.left, p.right, PolycurveGridSpacing(w, 20, 100, 10));
    const std::vector<int> rows = LinesEvery(p.top, p.bottom, PolycurveGridSpacing(h, 0, 100, 20));
    ASSERT_EQ(9u, columns.size());
    ASSERT_EQ(6u, rows.size());
    ASSERT_LT(columns.back(), p.right);  // so a line strayed onto the right edge is off the grid
    // The last row line falls exactly on the bottom edge, where the x axis runs.
    ASSERT_EQ(p.bottom, rows.back());

    // The grid is dotted: count along each line; the curve and handles cover a little.
    for (size_t i = 1; i < columns.size(); ++i)  // the first lies under the y axis
        EXPECT_GE(shot.count(kEditorGrid, RECT{columns[i], p.top, columns[i] + 1, p.bottom}), h / 3)
            << "column " << columns[i];
    for (size_t j = 0; j + 1 < rows.size(); ++j)  // the last lies under the x axis
        EXPECT_GE(shot.count(kEditorGrid, RECT{p.left + 1, rows[j], p.right, rows[j] + 1}), w / 3) << "row " << rows[j];
    // Any grid-coloured pixel whose x is on no column line and whose y is on no row line counts as
    // stray; the scan includes all four plot edges.
    int offGrid = 0;
    for (int y = p.top; y <= p.bottom; ++y)
        for (int x = p.left; x <= p.right; ++x)
            if (!OnLine(columns, x) && !OnLine(rows, y) && shot.at(x, y) == kEditorGrid) ++offGrid;
    EXPECT_EQ(0, offGrid);

    // Solid axes, and a tick at every grid line: below the x axis, left of the y axis.
    EXPECT_EQ(h, shot.count(kEditorAxis, RECT{p.left, p.top, p.left + 1, p.bottom}));
    const int middle = (p.left + p.right) / 2;  // the curve runs along the top there
    // Only the stretch from the middle to the right edge is counted, and every pixel of it must be
    // axis colour.
    EXPECT_EQ(p.right - middle, shot.count(kEditorAxis, RECT{middle, p.bottom, p.right, p.bottom + 1}));
    // Each x-axis tick covers the kEditorTick-1 rows below the axis line, at every column line,
    // including the first.
    for (int x : columns)
        EXPECT_EQ(kEditorTick - 1, shot.count(kEditorAxis, RECT{x, p.bottom + 1, x + 1, p.bottom + kEditorTick}))
            << "tick at column " << x;
    // The total over the whole tick strip must equal the per-line count times the number of lines,
    // so no tick pixels may appear between grid lines.
    EXPECT_EQ(static_cast<int>(columns.size()) * (kEditorTick - 1),
              shot.count(kEditorAxis, RECT{p.left, p.bottom + 1, p.right + 1, p.bottom + kEditorTick}));
    // Y-axis ticks are kEditorTick pixels wide, directly left of the plot, with one per row line,
    // including the bottom one.
    for (int y : rows)
        EXPECT_EQ(kEditorTick, shot.count(kEditorAxis, RECT{p.left - kEditorTick, y, p.left, y + 1}))
            << "tick at row " << y;
    EXPECT_EQ(static_cast<int>(rows.size()) * kEditorTick,
              shot.count(kEditorAxis, RECT{p.left - kEditorTick, p.top, p.left, p.bottom + 1}));
}

TEST_P(EditorChartWindowTest, DragMovesAPointWithinItsLimitsAndTellsTheParent) {
    POINT start = editor_.PixelPoint(3);
    POINT left = editor_.PixelPoint(2), right = editor_.PixelPoint(4);
    // SendMessage delivers the press at once, so capture and selection can be checked on the next
    // line; the press on point 3's pixel selects that point and captures the mouse.
    editor_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(editor_.m_hWnd, GetCapture());
    EXPECT_EQ(3, editor_.SelectedPoint());
    // Far left and far up: it stops just right of point 2 and at point 4's duty.
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(left.x - 40, right.y - 60 > 0 ? right.y - 60 : 0));
    POINT moved = editor_.PixelPoint(3);
    EXPECT_GT(moved.x, left.x);
    EXPECT_LE(moved.x - left.x, (editor_.PlotRect().right - editor_.PlotRect().left) / 100 + 1);
    EXPECT_EQ(right.y, moved.y);
    POINT pct2, pct3;
    editor_.GetPoint(2, &pct2);
    editor_.GetPoint(3, &pct3);
    // In percent, point 3 ends exactly one unit right of point 2, so the two points never share an
    // x value.
    EXPECT_EQ(pct2.x + 1, pct3.x);
    // The release ends capture, and the page records the one notification it causes in posted once
    // Pump has run.
    editor_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(moved.x, moved.y));
    EXPECT_EQ(nullptr, GetCapture());
    Pump(50);
    ASSERT_EQ(1u, page_->posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONUP), page_->posted[0].message);
    // The notification carries WM_LBUTTONUP with wParam MK_LBUTTON, even though the real release
    // had wParam 0, and the release point as lParam.
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), page_->posted[0].wParam);
    EXPECT_EQ(MAKELPARAM(moved.x, moved.y), page_->posted[0].lParam);
    // The selection is kept after the release.
    EXPECT_EQ(3, editor_.SelectedPoint());
    SaveControlShot(editor_, *page_, L"skinwidgets-editor-dragged-" + ScaleSuffix(scale_) + L".png");
}

TEST_P(EditorChartWindowTest, DragPassesToTheHandleTheCursorReachesAndFixedEndsHold) {
    POINT first = editor_.PixelPoint(1);
    editor_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.x + 5, first.y - 40));
    EXPECT_EQ(editor_.LowerLimit(), editor_.PixelPoint(1).y);  // fixed end: sideways only
    POINT next = editor_.PixelPoint(2);
    // When the cursor reaches point 2's pixel mid-drag, the selection moves to point 2 without a
    // new press.
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(next.x, next.y));
    EXPECT_EQ(2, editor_.SelectedPoint());
    editor_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(next.x, next.y));
    Pump(30);
    // Passing the drag to another handle posts nothing; only the single release is reported.
    EXPECT_EQ(1u, page_->posted.size());
}

TEST_P(EditorChartWindowTest, DragCutShortByAnotherWindowEndsAsARelease) {
    POINT start = editor_.PixelPoint(3);
    editor_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    // This is the last cursor position of the drag; the notification is expected to report it,
    // because the real release never reaches the editor.
    const LPARAM cursor = MAKELPARAM(start.x + 4, start.y - 6);
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, cursor);
    POINT moved = editor_.PixelPoint(3);
    // This confirms the move really changed the point, so the later checks that it stays put mean
    // something.
    ASSERT_NE(start.y, moved.y);
    // A window on top takes the mouse in the middle of the drag.
    HWND other = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"on top", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    // Scope guard: its destructor releases capture and destroys the popup on every exit path,
    // including a failed ASSERT.
    struct Gone {
        HWND window;
        ~Gone() {
            ReleaseCapture();
            DestroyWindow(window);
        }
    } gone{other};
    // Taking capture away from the editor ends its drag, and Pump then delivers the notification
    // it posts.
    SetCapture(other);
    EXPECT_EQ(other, GetCapture());
    Pump(50);
    ASSERT_EQ(1u, page_->posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONUP), page_->posted[0].message);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), page_->posted[0].wParam);
    EXPECT_EQ(cursor, page_->posted[0].lParam);
    // The drag is over: later moves and the late release change and tell nothing.
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(moved.x + 9, moved.y - 9));
    editor_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(moved.x + 9, moved.y - 9));
    Pump(30);
    EXPECT_EQ(1u, page_->posted.size());
    // The point stays where the cut-short drag left it.
    EXPECT_EQ(moved.x, editor_.PixelPoint(3).x);
    EXPECT_EQ(moved.y, editor_.PixelPoint(3).y);
    // Releasing the popup's capture afterwards must not produce a second notification either.
    ReleaseCapture();
    Pump(30);
    EXPECT_EQ(1u, page_->posted.size());
}

TEST_P(EditorChartWindowTest, PressOutsideTheHandlesNeitherCapturesNorTells) {
    POINT start = editor_.PixelPoint(3);
    // A press 20 pixels right of point 3 misses every handle, so nothing is captured, moved or
    // posted.
    editor_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y));
    EXPECT_EQ(nullptr, GetCapture());
    editor_.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 60, start.y));
    editor_.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 60, start.y));
    Pump(30);
    EXPECT_TRUE(page_->posted.empty());
    EXPECT_EQ(start.x, editor_.PixelPoint(3).x);
}

TEST_P(EditorChartWindowTest, LimitsResetThePointsAndSetPointStaysInside) {
    // Setting the limits re-places the points: point 1 and end point 0 take the lower limit of 30,
    // and point 5 takes the upper limit of 80.
    editor_.SetLimit(0, 30);
    editor_.SetLimit(1, 80);
    POINT pct;
    editor_.GetPoint(1, &pct);
    EXPECT_EQ(30, pct.y);
    editor_.GetPoint(5, &pct);
    EXPECT_EQ(80, pct.y);
    editor_.GetPoint(0, &pct);
    EXPECT_EQ(30, pct.y);  // the end moves with its limit
    // SetPoint accepts an inner point inside the limits and returns 1; for index 6, the last end
    // point, it returns 0.
    EXPECT_EQ(1, editor_.SetPoint(2, POINT{33, 60}));
    editor_.GetPoint(2, &pct);
    EXPECT_EQ(33, pct.x);
    EXPECT_EQ(60, pct.y);
    EXPECT_EQ(0, editor_.SetPoint(6, POINT{33, 60}));
    POINT def;
    // The defaults are kept apart from the current points, so setting point 2 leaves its default x
    // unchanged.
    editor_.GetDefaultPoint(2, &def);
    EXPECT_NE(33, def.x);
}

TEST(EditorWithoutPlot, TinyEditorDrawsNothingAndDividesByNothing) {
    GdiplusSession gdiplus;
    skintest::TempSkinFolder skin;
    skin.image(L"DIALOG", L"ControlBK", L"page.png", 200, 200, Argb(kPageBackground));
    CPolycurveCtrl tiny;
    int made = -1;
    // A 40 by 40 editor leaves no plot: Render and SetLimit return 0, press, drag and release move
    // nothing, and GetPoint still succeeds.
    WidgetPage page(skin, 1920, [&](WidgetPage& p) {
        made = tiny.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 50, 50}, &p, 12600, 1.0, 0);
    });
    ASSERT_TRUE(page.Open());
    EXPECT_EQ(1, made);
    EXPECT_EQ(0, tiny.Render());
    EXPECT_EQ(0, tiny.SetLimit(1, 50));
    tiny.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    tiny.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 25));
    tiny.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(25, 25));
    Pump(30);
    // This is seeded with 5 so the test can see GetPoint overwrite the x with 0.
    POINT pct{5, 5};
    EXPECT_EQ(1, tiny.GetPoint(3, &pct));
    EXPECT_EQ(0, pct.x);
}

// Reads from the chart's picture device context rather than the screen, so the checks don't depend
// on painting.
COLORREF ChartPixel(const CHistogramCtrl& chart, int x, int y) { return GetPixel(chart.Picture(), x, y); }

TEST_P(EditorChartWindowTest, ChartGridScrollsAndThePlottedRowsFollowTheSamples) {
    RECT c;
    chart_.GetClientRect(&c);
    EXPECT_EQ(S(860, scale_) - S(560, scale_), c.right);
    EXPECT_EQ(S(200, scale_) - S(40, scale_), c.bottom);
    // A fresh picture is already drawn, with grid colour on the lines through x 12 and y 12 and
    // background between them.
    EXPECT_EQ(kChartGrid, ChartPixel(chart_, 12, 5));
    EXPECT_EQ(kChartGrid, ChartPixel(chart_, 5, 12));
    EXPECT_EQ(kChartBackground, ChartPixel(chart_, 5, 5));

    // H and R are the client height and width; row 0 is the top.
    int H = c.bottom, R = c.right;
    // 100 is the top of the range, so it plots at row 0, and the first tick draws a flat segment
    // ending at R-13.
    chart_.AddSample(100);
    chart_.ScrollAndPlot();
    EXPECT_EQ(0, chart_.CurrentRow());
    EXPECT_EQ(kChartPen, ChartPixel(chart_, R - 13, 0));  // the first segment is flat
    chart_.AddSample(0);
    chart_.ScrollAndPlot();
    // The expected rows fit H - H*(v+1)/101 for the range 0 to 100: v=0 gives H - H/101, and v=100
    // gives 0.
    int bottomRow = H - H / 101;
    EXPECT_EQ(bottomRow, chart_.CurrentRow());
    EXPECT_EQ(kChartPen, ChartPixel(chart_, R - 16, 0));  // moved 3 to the left
    chart_.AddSample(0);
    chart_.ScrollAndPlot();
    EXPECT_EQ(kChartPen, ChartPixel(chart_, R - 13, bottomRow));
    EXPECT_NE(kChartPen, ChartPixel(chart_, R - 13, bottomRow - 2));
    for (unsigned v : {10u, 20u, 30u}) chart_.AddSample(v);
    chart_.ScrollAndPlot();
    // Three samples queued before one tick are plotted as one row; H - H*21/101 fits their mean of
    // 20 in the same formula, and the queue is empty afterwards.
    EXPECT_EQ(H - H * 21 / 101, chart_.CurrentRow());
    EXPECT_EQ(0u, chart_.QueuedSamples());
    int row = chart_.CurrentRow();
    chart_.ScrollAndPlot();  // nothing queued: flat
    EXPECT_EQ(row, chart_.CurrentRow());
    chart_.AddSample(5000);  // above the range: the top, not a wrapped row
    chart_.ScrollAndPlot();
    EXPECT_EQ(0, chart_.CurrentRow());
    Pump(50);
    SaveControlShot(chart_, *page_, L"skinwidgets-chart-" + ScaleSuffix(scale_) + L".png");
    EXPECT_GT(ShotOf(chart_, *page_).count(kChartPen, RECT{0, 0, R, H}), 0);

    // A range change keeps the picture; a reset starts it empty.
    chart_.SetRange(50, 60);
    // The first segment ended at R-13, and five more ticks of three pixels each followed, so the
    // pixel checked is R-14-15.
    const int firstSegment = R - 14 - 5 * 3;  // after six ticks
    EXPECT_EQ(kChartPen, ChartPixel(chart_, firstSegment, 0));
    chart_.Reset();
    // After Reset, the current row is H+1, just below the picture, and the pen colour is gone from
    // the picture and, after a repaint, from the screen.
    EXPECT_EQ(H + 1, chart_.CurrentRow());
    EXPECT_NE(kChartPen, ChartPixel(chart_, firstSegment, 0));
    Pump(50);
    EXPECT_EQ(0, ShotOf(chart_, *page_).count(kChartPen, RECT{0, 0, R, H}));
}

TEST_P(EditorChartWindowTest, ChartTimerScrollsAndSurvivesAColourChange) {
    RECT c;
    chart_.GetClientRect(&c);
    // SetUpdateInterval returns the previous interval: 0 before any timer, and 40 when the timer
    // is turned off at the end.
    EXPECT_EQ(0u, chart_.SetUpdateInterval(40));
    chart_.AddSample(100);
    // Sample 100 plots at row 0, so the scrolled segment is searched for in the top two rows, left
    // of R-30.
    Pump(600);
    // Ten ticks or so have moved the first segment well left of where it began.
    RECT left{0, 0, c.right - 30, 2};
    EXPECT_GT(ShotOf(chart_, *page_).count(kChartPen, left), 0);
    // Changing the background returns 1 and recolours the picture at once, and the timer keeps
    // scrolling afterwards.
    EXPECT_EQ(1, chart_.SetBackgroundColor(RGB(40, 0, 0)));
    EXPECT_EQ(RGB(40, 0, 0), ChartPixel(chart_, 5, 5));
    chart_.AddSample(100);
    Pump(600);
    EXPECT_GT(ShotOf(chart_, *page_).count(kChartPen, left), 0);
    EXPECT_EQ(40u, chart_.SetUpdateInterval(0));
}

// Equal minimum and maximum (5 and 5) make creation return 0, yet the window exists and its
// picture stays black instead of taking the background colour.
TEST(ChartCreation, EqualMinimumAndMaximumFailsUncoloured) {
    GdiplusSession gdiplus;
    skintest::TempSkinFolder skin;
    skin.image(L"DIALOG", L"ControlBK", L"page.png", 200, 200, Argb(kPageBackground));
    skin.set(L"Status", L"H", L"10, 10, 110, 60");
    CHistogramCtrl chart;
    BOOL made = 2;
    WidgetPage page(skin, 1920, [&](WidgetPage& p) {
        made = chart.CreateFromSkin(&p, 12601, SkinFilePath, 1.0, L"Status", L"H", 5, 5, kChartGrid,
                                    kChartBackground, 1, kChartPen);
    });
    ASSERT_TRUE(page.Open());
    EXPECT_EQ(0, made);
    EXPECT_TRUE(chart.IsWindow());
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(chart.Picture(), 5, 5));
}

TEST_P(EditorChartWindowTest, ValueTileShowsIconValueAndUnitAtItsScale) {
    SIZE size = SizeOf(value_);
    EXPECT_EQ(SideAt(120, scale_), size.cx);
    EXPECT_EQ(SideAt(40, scale_), size.cy);
    // The value text starts 45 and the unit 92 unscaled pixels from the tile's left edge.
    EXPECT_EQ(S(45, scale_), value_.ValueRect().left);
    EXPECT_EQ(S(92, scale_), value_.UnitRect().left);
    SaveControlShot(value_, *page_, L"skinwidgets-smalltile-" + ScaleSuffix(scale_) + L".png");
    Shot shot = ShotOf(value_, *page_);
    EXPECT_EQ(kSmallIcon, shot.at(S(10, scale_), S(20, scale_)));
    EXPECT_EQ(kSmallBackground, shot.at(size.cx - 3, size.cy - 3));
    const RECT& v = value_.ValueRect();
    // Digits are counted only up to the unit's start, so the unit's white pixels are left out.
    RECT digits{v.left, 0, S(92, scale_), size.cy};
    int before = shot.count(kWhite, digits);
    EXPECT_GT(before, 0);
    const RECT& u = value_.UnitRect();
    EXPECT_GT(shot.count(kWhite, RECT{u.left, 0, size.cx, size.cy}), 0);
    // A five-digit value must draw more white in the same span than the value the tile was created
    // with.
    value_.SetValue(12345);
    Pump(50);
    EXPECT_GT(ShotOf(value_, *page_).count(kWhite, RECT{0, 0, S(92, scale_), size.cy}), before);
    value_.SetLedColor(0xFF);  // not a colour dot: nothing
    EXPECT_EQ(0u, value_.GetLedColor());
    // IconPath(14) joins the skin folder and the file of key Small15Icon, whereas IconPath(15) is
    // expected to be an empty string.
    EXPECT_STREQ((skin_->folder().folder() + L"i15.png").c_str(), value_.IconPath(14));
    EXPECT_STREQ(L"", value_.IconPath(15));
}

TEST_P(EditorChartWindowTest, ColourDotDrawsItsColourMaskedAndIgnoresValues) {
    SIZE size = SizeOf(dot_);
    // The dot's width comes from its skin rectangle, which is 40 unscaled pixels.
    EXPECT_EQ(S(760, scale_) - S(720, scale_), size.cx);
    Shot shot = ShotOf(dot_, *page_);
    // The creation value 0x00336699 is read as a COLORREF, laid out 0x00BBGGRR, so the centre
    // shows red 0x99, green 0x66 and blue 0x33.
    EXPECT_EQ(RGB(0x99, 0x66, 0x33), shot.at(size.cx / 2, size.cy / 2));
    dot_.SetLedColor(0x80FF0000);
    // SetLedColor drops the top byte, keeping 0x80FF0000 as 0xFF0000, which as a COLORREF is pure
    // blue; the corner keeps the ring's background.
    EXPECT_EQ(0xFF0000u, dot_.GetLedColor());
    Pump(50);
    shot = ShotOf(dot_, *page_);
    EXPECT_EQ(RGB(0, 0, 255), shot.at(size.cx / 2, size.cy / 2));
    EXPECT_EQ(kSmallBackground, shot.at(0, 0));
    SaveControlShot(dot_, *page_, L"skinwidgets-colourdot-" + ScaleSuffix(scale_) + L".png");
    // A dot ignores SetValue, so GetValue stays 0.
    dot_.SetValue(55);
    EXPECT_EQ(0, dot_.GetValue());
}

TEST_P(EditorChartWindowTest, PressOnASmallTileReachesThePageAtTheSameScreenPoint) {
    RECT r;
    dot_.GetWindowRect(&r);
    // This screen point lies three and four pixels into the dot, matching the client point (3, 4)
    // sent below.
    POINT screen{r.left + 3, r.top + 4};
    // The cursor is placed on the same point, so the forwarded point agrees whether it comes from
    // the message or from the cursor.
    SetCursorPos(screen.x, screen.y);
    Pump(30);
    dot_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    Pump(30);
    ASSERT_EQ(1u, page_->posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), page_->posted[0].message);
    POINT inPage = screen;
    page_->ScreenToClient(&inPage);
    // The page receives the press at the same screen point, given in its own client coordinates.
    EXPECT_EQ(MAKELPARAM(inPage.x, inPage.y), page_->posted[0].lParam);
    // Parks the cursor far from the widgets for the tests that follow.
    SetCursorPos(1900, 1060);
}

TEST(SmallTileDefaults, MissingBackgroundKeyKeepsTheBareName) {
    GdiplusSession gdiplus;
    skintest::TempSkinFolder skin;
    skin.image(L"DIALOG", L"ControlBK", L"page.png", 200, 200, Argb(kPageBackground));
    skin.set(L"Ledcontrol", L"T", L"10, 10");
    CSmallCtrl tile;
    int made = -1;
    WidgetPage page(skin, 1920, [&](WidgetPage& p) {
        // The skin has no TBK key, so the expected background path is a bare file name with no
        // folder joined.
        made = tile.CreateFromSkin(&p, 12602, SkinFilePath, L"Ledcontrol", L"T", UiFolder, 1.0, 0, 0, 3);
    });
    ASSERT_TRUE(page.Open());
    EXPECT_EQ(1, made);  // the bare name is not there to load
    EXPECT_STREQ(L"led-temperature_bg.png", tile.BackgroundPath());
}

// Each test runs once per entry of kScaleCases and is named by ScaleName.
INSTANTIATE_TEST_SUITE_P(Scales, EditorChartWindowTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return ScaleName(info.param); });

}  // namespace
