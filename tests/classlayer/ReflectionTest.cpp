/*
 * Tests that notifications Windows sends to a control's parent reach the control's own object:
 * owner draw, control colour and custom draw. These do not reach the parent's WindowProc, while
 * controls without an object still do. Also tests GDI wrappers undoing selections and memory DCs.
 * ShownParent creates a visible top window for each test, and Paint forces a synchronous repaint
 * of it and its children, then pumps the queue. Tests clear parent.seen before acting, so Saw
 * reports only what followed.
 */
#include "TestWindows.h"

#include "WindowCapture.h"
#include "classlayer/CButton.h"
#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CSliderCtrl.h"
#include "classlayer/CStatic.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// True if the message reached wnd's WindowProc since seen was last cleared.
bool Saw(const TopWindow& wnd, UINT message) {
    return std::find(wnd.seen.begin(), wnd.seen.end(), message) != wnd.seen.end();
}

// Counts draws, keeps the last item's control type and window, and fills the item rectangle black.
class DrawnButton : public CButton {
public:
    int draws = 0;
    UINT lastType = 0;
    HWND lastItem = nullptr;
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        ++draws;
        lastType = item->CtlType;
        lastItem = item->hwndItem;
        FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

class ShownParent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTop());
        parent.UpdateWindow();
    }
    void Paint() {
        // RDW_UPDATENOW paints before returning, so the draw and custom-draw notifications have
        // already arrived.
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpPending();
    }
    TopWindow parent;
};

using ReflectionTest = ShownParent;

// With a button object, WM_DRAWITEM goes to DrawItem as ODT_BUTTON for that button and never
// reaches the parent's WindowProc.
TEST_F(ReflectionTest, OwnerDrawButtonDrawsItselfBeforeTheParentSeesIt) {
    DrawnButton button;
    ASSERT_TRUE(button.Create(L"b", WS_VISIBLE | BS_OWNERDRAW, RECT{10, 10, 60, 40}, &parent, 21));
    parent.seen.clear();
    Paint();
    EXPECT_GT(button.draws, 0);
    EXPECT_EQ(button.lastType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(button.lastItem, button.m_hWnd);
    EXPECT_FALSE(Saw(parent, WM_DRAWITEM));
}

// A raw button has no object to pass the message to, so the parent's WindowProc receives
// WM_DRAWITEM.
TEST_F(ReflectionTest, ControlsWithoutAnObjectStillReachTheParent) {
    HWND raw = CreateWindowExW(0, L"BUTTON", L"raw", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 50, 50, 30,
                               parent.m_hWnd, reinterpret_cast<HMENU>(22), nullptr, nullptr);
    ASSERT_NE(raw, nullptr);
    parent.seen.clear();
    Paint();
    EXPECT_TRUE(Saw(parent, WM_DRAWITEM));
}

// When answer is true, CtlColor sets a transparent background and returns its red brush; otherwise
// it returns null.
class ColouredStatic : public CStatic {
public:
    explicit ColouredStatic(bool answer) : answer_(answer) { brush.CreateSolidBrush(RGB(200, 0, 0)); }
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override {
        lastCtlColor = ctlColor;
        if (!answer_) return nullptr;
        dc->SetBkMode(TRANSPARENT);
        return brush;
    }
    CBrush brush;
    UINT lastCtlColor = 0xFFFF;

private:
    bool answer_;
};

// The brush returned by CtlColor becomes the parent's SendMessage result, and painting uses it, so
// the centre pixel is red. The capture is also saved to a PNG file.
TEST_F(ReflectionTest, StaticsBrushIsTheParentsAnswerAndPaintsIt) {
    ColouredStatic label(true);
    ASSERT_TRUE(label.Create(L"", WS_VISIBLE | SS_LEFT, RECT{10, 10, 90, 40}, &parent));
    HDC dc = ::GetDC(label.m_hWnd);
    LRESULT answer = parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(label.m_hWnd));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    ::ReleaseDC(label.m_hWnd, dc);
    EXPECT_EQ(answer, reinterpret_cast<LRESULT>(static_cast<HBRUSH>(label.brush)));
    EXPECT_EQ(label.lastCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));

    Paint();
    auto capture = testsupport::WindowCapture::Of(label.m_hWnd);
    ASSERT_TRUE(capture.valid());
    capture.savePng(L"classlayer_static_ctlcolor.png");
    EXPECT_EQ(capture.pixel(capture.width() / 2, capture.height() / 2), RGB(200, 0, 0));
}

// A null brush from CtlColor lets WM_CTLCOLORSTATIC through to the parent's WindowProc, though
// CtlColor was still called.
TEST_F(ReflectionTest, NoBrushLeavesCtlColorToTheParent) {
    ColouredStatic label(false);
    ASSERT_TRUE(label.Create(L"", WS_VISIBLE, RECT{10, 10, 90, 40}, &parent));
    parent.seen.clear();
    HDC dc = ::GetDC(label.m_hWnd);
    parent.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label.m_hWnd));
    ::ReleaseDC(label.m_hWnd, dc);
    EXPECT_EQ(label.lastCtlColor, static_cast<UINT>(CTLCOLOR_STATIC));
    EXPECT_TRUE(Saw(parent, WM_CTLCOLORSTATIC));
}

// The trackbar sends item notifications only if the reply to its pre-paint
// notification, given by the control object, reached it as the parent's result.
class CountingSlider : public CSliderCtrl {
public:
    explicit CountingSlider(LRESULT prePaintReply) : reply_(prePaintReply) {}
    // Answers only the pre-paint stage with the reply under test and counts item pre-paints.
    void OnCustomDraw(NMHDR* header, LRESULT* result) override {
        auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
        if (draw->dwDrawStage == CDDS_PREPAINT) {
            ++prePaints;
            *result = reply_;
        } else if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
            ++itemPrePaints;
        }
    }
    int prePaints = 0;
    int itemPrePaints = 0;

private:
    LRESULT reply_;
};

struct CustomDrawCase {
    LRESULT reply;
    bool expectItems;
};

class SliderCustomDrawTest : public ShownParent, public ::testing::WithParamInterface<CustomDrawCase> {};

// The pre-paint reply must reach the trackbar as the parent's result. CDRF_NOTIFYITEMDRAW brings
// item pre-paints, CDRF_DODEFAULT brings none. WM_NOTIFY never reaches the parent, and position
// and range stay as set.
TEST_P(SliderCustomDrawTest, ReplyReachesTheTrackbar) {
    CountingSlider slider(GetParam().reply);
    ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, RECT{5, 5, 180, 40}, &parent, 31));
    slider.SetRange(0, 10);
    slider.SetPos(4);
    parent.seen.clear();
    Paint();
    EXPECT_GT(slider.prePaints, 0);
    EXPECT_EQ(slider.itemPrePaints > 0, GetParam().expectItems);
    EXPECT_FALSE(Saw(parent, WM_NOTIFY));
    EXPECT_EQ(slider.GetPos(), 4);
    EXPECT_EQ(slider.GetRangeMax(), 10);
}

INSTANTIATE_TEST_SUITE_P(Replies, SliderCustomDrawTest,
                         ::testing::Values(CustomDrawCase{CDRF_NOTIFYITEMDRAW, true},
                                           CustomDrawCase{CDRF_DODEFAULT, false}));

// The CDC's destructor undoes its selections, so after the scope the bitmap and brush are selected
// nowhere and DeleteObject succeeds.
TEST(GdiWrapperTest, SelectionsAreUndoneSoObjectsCanBeDeleted) {
    CBrush brush(RGB(1, 2, 3));
    CBitmap bitmap;
    HDC screen = ::GetDC(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen, 8, 8));
    ::ReleaseDC(nullptr, screen);
    {
        CDC dc;
        // A memory DC compatible with the screen.
        ASSERT_TRUE(dc.CreateCompatibleDC(static_cast<HDC>(nullptr)));
        dc.SelectObject(&bitmap);
        dc.SelectObject(&brush);
        dc.FillSolidRect(0, 0, 8, 8, RGB(9, 8, 7));
        EXPECT_EQ(dc.GetPixel(3, 3), RGB(9, 8, 7));
    }
    EXPECT_EQ(bitmap.GetSize().cx, 8);
    EXPECT_TRUE(bitmap.DeleteObject());  // fails while still selected somewhere
    EXPECT_TRUE(brush.DeleteObject());
}

// The memory DC's bitmap is 12 by 7 with more than one bit per pixel, so a pixel keeps the exact
// colour set.
TEST(GdiWrapperTest, MemoryDcHasAColourBitmapOfItsSize) {
    CMemoryDC memory(nullptr, 12, 7);
    ASSERT_TRUE(memory.IsValid());
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(memory.Bitmap(), sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, 12);
    EXPECT_EQ(info.bmHeight, 7);
    EXPECT_GT(info.bmBitsPixel, 1);
    memory.SetPixel(2, 2, RGB(10, 200, 30));
    EXPECT_EQ(memory.GetPixel(2, 2), RGB(10, 200, 30));
}

}  // namespace
