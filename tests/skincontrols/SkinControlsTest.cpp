// The skinned labels, pictures, slider and buttons on a skinned dialog under
// Xvfb, checked by the pixels they put on screen, at UiScale 1.0 and at the
// default 0.6667 (a control that ignored its scale would pass at 1 alone).
// Every skin image is a flat colour generated here, so each state's pixels
// are exact away from the images' edges.
#include "SkinFixture.h"
#include "WindowCapture.h"

#include "progwide/ProgramValues.h"
#include "skin/CButtonCtrl.h"
#include "skin/CCButton.h"
#include "skin/CCDlg.h"
#include "skin/CControlStatic.h"
#include "skin/CSliderControl2.h"
#include "skin/CTransparentStatic2.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

using skintest::Argb;
using testsupport::WindowCapture;

// The window width the skin is shrunk to, and its scale.
struct Scale {
    int shrink;
    double value;
    const char* name;
};
const Scale kScales[] = {{1920, 1.0, "scale1"}, {1280, 1280 / 1920.0, "scale0_6667"}};

int S(long v, double scale) { return ScaleSkinCoordinate(v, scale); }
int Side(int v, double scale) { return ScaleSkinImageSide(v, scale); }

constexpr UINT kTemplateId = 100;
constexpr UINT_PTR kTestTimer = 77;

constexpr COLORREF kBackground = RGB(20, 60, 100);
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHover = RGB(0, 200, 0);
constexpr COLORREF kDown = RGB(0, 0, 200);
constexpr COLORREF kToggledNormal = RGB(200, 200, 0);
constexpr COLORREF kToggledHover = RGB(0, 200, 200);
constexpr COLORREF kToggledDown = RGB(200, 0, 200);
constexpr COLORREF kDisabled = RGB(128, 128, 128);
constexpr COLORREF kCaptionImage = RGB(64, 64, 64);
constexpr COLORREF kIcon = RGB(0, 150, 75);
constexpr COLORREF kPhoto = RGB(255, 128, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kChannel = 0xFAC000;
constexpr COLORREF kPositionPart = 0xFFFFFF;

enum ControlId : UINT {
    kLabelId = 1001,
    kPlainId,
    kCaptionId,
    kTabId,
    kSyncId,
    kModeId,
    kIconId,
    kPhotoId,
    kSliderId,
};

// The skin every test dialog is built from, at UiScale 1.0.
class TestSkin {
public:
    TestSkin() {
        const RECT hole{10, 5, 20, 15};
        skin_.image(L"DIALOG", L"ControlBK", L"bg.png", 420, 260, Argb(kBackground));
        skin_.set(L"Static", L"TextDlgLabel", L"10, 4, 300, 30");
        skin_.set(L"Test", L"TestLabel", L"10, 40, 210, 64");

        skin_.set(L"Test", L"ButtonPlain", L"10, 80");
        skin_.image(L"Test", L"ButtonPlainN", L"plain_n.png", 40, 20, Argb(kNormal), hole);
        skin_.image(L"Test", L"ButtonPlainH", L"plain_h.png", 40, 20, Argb(kHover), hole);
        skin_.image(L"Test", L"ButtonPlainD", L"plain_d.png", 40, 20, Argb(kDown), hole);
        skin_.set(L"Test", L"ButtonPlainCR", L"FFFFFF FFFFFF FFFFFF");

        skin_.set(L"Test", L"ButtonCaption", L"60, 80");
        skin_.image(L"Test", L"ButtonCaptionN", L"caption_n.png", 80, 24, Argb(kCaptionImage));
        skin_.set(L"Test", L"ButtonCaptionCR", L"FFFFFF");
        skin_.set(L"Test", L"ButtonCaptionFT", L"5");

        // Toggled images larger than the plain ones: the shape changes.
        skin_.set(L"Test", L"ButtonTab", L"150, 80");
        skin_.set(L"Test", L"ButtonTabN", L"plain_n.png");
        skin_.set(L"Test", L"ButtonTabH", L"plain_h.png");
        skin_.set(L"Test", L"ButtonTabD", L"plain_d.png");
        skin_.image(L"Test", L"ButtonTabTN", L"tab_tn.png", 48, 24, Argb(kToggledNormal));
        skin_.image(L"Test", L"ButtonTabTH", L"tab_th.png", 48, 24, Argb(kToggledHover));
        skin_.image(L"Test", L"ButtonTabTD", L"tab_td.png", 48, 24, Argb(kToggledDown));

        skin_.set(L"Test", L"ButtonSync", L"210, 80");
        for (const wchar_t* key : {L"ButtonSyncN", L"ButtonSyncH", L"ButtonSyncD"})
            skin_.set(L"Test", key, L"plain_n.png");
        for (const wchar_t* key : {L"ButtonSyncTN", L"ButtonSyncTH", L"ButtonSyncTD"})
            skin_.set(L"Test", key, L"tab_tn.png");

        // A smaller disabled image: the uncovered part must show the dialog.
        skin_.set(L"Test", L"ButtonMode", L"270, 80");
        skin_.set(L"Test", L"ButtonModeN", L"plain_n.png");
        skin_.set(L"Test", L"ButtonModeH", L"plain_h.png");
        skin_.set(L"Test", L"ButtonModeD", L"plain_d.png");
        skin_.image(L"Test", L"ButtonModeU", L"mode_u.png", 30, 16, Argb(kDisabled));

        skin_.set(L"Test", L"Icon", L"10, 120, 110, 220");
        skin_.image(L"Test", L"Icon0", L"icon.png", 30, 30, Argb(kIcon), RECT{10, 10, 20, 20});
        skin_.set(L"Test", L"Photo", L"130, 120, 230, 220");
        skin_.image(L"Test", L"Photo0", L"photo.png", 400, 300, Argb(kPhoto));
        skin_.set(L"Test", L"SliderTest", L"250, 130, 410, 160");
    }

    const skintest::TempSkinFolder& folder() const { return skin_; }

private:
    GdiplusSession gdiplus_;
    skintest::TempSkinFolder skin_;
};

struct Click {
    UINT id;
    UINT code;
    int toggleState;  // of the sender when the parent got it
};

// A skinned page that holds one of each control and records what they send.
class ControlsDialog : public CCDlg {
public:
    ControlsDialog(const skintest::TempSkinFolder& skin, int shrink) : CCDlg(kTemplateId), skin_(skin) {
        wcscpy(SkinFilePath, skin.skinFile().c_str());
        wcscpy(UiFolder, skin.folder().c_str());
        SetupSkin(L"SKIN TEST", skin.path(L"bg.png").c_str(), SkinSetupRect{40, 40, 0, 0}, 1920, shrink, 0, 0, 1);
    }
    ~ControlsDialog() override { DestroyWindow(); }

    BOOL OnInitDialog() override {
        CCDlg::OnInitDialog();
        font_.Attach(CreateSkinFont(20));
        const wchar_t* file = skin_.skinFile().c_str();
        const wchar_t* folder = skin_.folder().c_str();
        label.CreateFromSkin(L"MMMMMMMMMMMMMMMMMMMM", SS_LEFT, this, kLabelId, file, L"Test", L"TestLabel", font_,
                             UiScale, kWhite);
        plain.CreateFromSkin(L"Plain", this, kPlainId, file, L"Test", L"ButtonPlain", folder, font_, UiScale, 0, 0);
        caption.CreateFromSkin(L"GO", this, kCaptionId, file, L"Test", L"ButtonCaption", folder, font_, UiScale, 0, 0);
        tab.CreateFromSkin(L"Tab", this, kTabId, file, L"Test", L"ButtonTab", folder, font_, UiScale, 0, 2);
        sync.CreateFromSkin(L"Sync", this, kSyncId, file, L"Test", L"ButtonSync", folder, UiScale, 0, 1);
        mode.CreateFromSkinEx(L"Mode", this, kModeId, file, L"Test", L"ButtonMode", folder, font_, UiScale, 0, 2, 1);
        icon.CreateFromSkin(L"Icon", this, kIconId, file, L"Test", L"Icon", folder, UiScale, 1, 0, 0);
        photo.CreateFromSkin(L"Photo", this, kPhotoId, file, L"Test", L"Photo", folder, UiScale, 1, 0, 1);
        slider.CreateFromSkin(0, this, kSliderId, file, L"Test", L"SliderTest", UiScale, 0xEBEBEB, 0xFFFFFF,
                              kPositionPart, kChannel, 0, 100, 25);
        return TRUE;
    }

    // Created hidden; the first paint caches the background and leaves it
    // hidden, as the main window's pages are, until shown again.
    bool Open() {
        if (!Create(kTemplateId)) return false;
        ShowWindow(SW_SHOW);
        skintest::Pump(150);
        ShowWindow(SW_SHOWNOACTIVATE);
        skintest::Pump(300);
        return HasBackground() && IsWindowVisible();
    }

    CTransparentStatic2 label;
    CButtonCtrl plain;
    CButtonCtrl caption;
    CButtonCtrl tab;
    CCButton sync;
    CButtonCtrl mode;
    CControlStatic icon;
    CControlStatic photo;
    CSliderControl2 slider;

    std::vector<Click> clicks;
    std::vector<int> scrollCodes;
    std::vector<MSG> posted;
    int timerTicks = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                auto* button = dynamic_cast<CButtonCtrl*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
                clicks.push_back(Click{LOWORD(wParam), HIWORD(wParam), button ? button->GetToggleState() : -1});
            }
            break;
        case WM_HSCROLL:
            if (reinterpret_cast<HWND>(lParam) == slider.m_hWnd) scrollCodes.push_back(LOWORD(wParam));
            break;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONUP:
            posted.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
            return 0;
        case WM_TIMER:
            if (wParam == kTestTimer) ++timerTicks;
            break;
        default:
            if (message == SkinClickMessage()) {
                posted.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
                return 0;
            }
            break;
        }
        return CCDlg::WindowProc(message, wParam, lParam);
    }

private:
    const skintest::TempSkinFolder& skin_;
    CFont font_;
};

// Where a control lies in its dialog's client area.
RECT PlaceInDialog(const CWnd& control, const CWnd& dialog) {
    RECT r;
    control.GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

SIZE SizeOf(const CWnd& control) {
    RECT r;
    control.GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// A control's pixel (control coordinates) as the dialog shows it.
COLORREF PixelOf(const CWnd& control, const ControlsDialog& dialog, int x, int y) {
    RECT r = PlaceInDialog(control, dialog);
    return WindowCapture::Of(dialog.m_hWnd).pixel(r.left + x, r.top + y);
}

// The slider's channel as drawn: the trackbar's channel through the rule.
RECT DrawnChannel(const CSliderControl2& slider) {
    RECT channel{};
    slider.SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    return SliderChannelRect(channel);
}

class SkinControlsTest : public testing::TestWithParam<Scale> {
protected:
    static void SetUpTestSuite() { skin_ = new TestSkin(); }
    static void TearDownTestSuite() {
        delete skin_;
        skin_ = nullptr;
    }
    void SetUp() override {
        s = GetParam().value;
        dialog_ = std::make_unique<ControlsDialog>(skin_->folder(), GetParam().shrink);
        ASSERT_TRUE(dialog_->Open());
        SetCursorPos(1900, 1060);
        skintest::Pump(100);
    }
    void TearDown() override { dialog_.reset(); }

    // Puts the real cursor over a control and lets hover tracking see it.
    void HoverOver(CWnd& control) {
        RECT r;
        control.GetWindowRect(&r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        skintest::Pump(200);
    }
    void MoveAway() {
        SetCursorPos(1900, 1060);
        skintest::Pump(250);
    }

    static TestSkin* skin_;
    std::unique_ptr<ControlsDialog> dialog_;
    double s = 1.0;
};

TestSkin* SkinControlsTest::skin_ = nullptr;

TEST_P(SkinControlsTest, DialogShowsEveryControlOverItsBackground) {
    ControlsDialog& d = *dialog_;
    WindowCapture shot = WindowCapture::Of(d.m_hWnd);
    ASSERT_TRUE(shot.valid());
    shot.savePng(std::wstring(L"skincontrols-dialog-") + (s < 1 ? L"0.6667" : L"1") + L".png");

    // The page's title label: white text over the background.
    RECT title{S(10, s), S(4, s), S(300, s), S(30, s)};
    EXPECT_GT(shot.countPixels(kWhite, &title), 0);

    // A button takes its image's size; its key-coloured hole shows the dialog.
    EXPECT_EQ(Side(40, s), SizeOf(d.plain).cx);
    EXPECT_EQ(Side(20, s), SizeOf(d.plain).cy);
    EXPECT_EQ(kNormal, PixelOf(d.plain, d, S(3, s), S(3, s)));
    EXPECT_EQ(kBackground, PixelOf(d.plain, d, S(15, s), S(10, s)));

    // A picture without fixed size takes its picture's size, hole and all.
    EXPECT_EQ(Side(30, s), SizeOf(d.icon).cx);
    EXPECT_EQ(Side(30, s), SizeOf(d.icon).cy);
    EXPECT_EQ(kIcon, PixelOf(d.icon, d, S(3, s), S(3, s)));
    EXPECT_EQ(kBackground, PixelOf(d.icon, d, S(15, s), S(15, s)));

    // 400 x 300 fitted into the skin rectangle (100 x 100 at scale 1: drawn
    // at (0, 12), 100 x 75), resampled once and drawn 1:1.
    SIZE box = SizeOf(d.photo);
    EXPECT_EQ(S(230, s) - S(130, s), box.cx);
    RECT fit = FitPictureRect(box.cx, box.cy, 400, 300);
    if (s == 1.0) {
        EXPECT_EQ(12, fit.top);
        EXPECT_EQ(87, fit.bottom);
    }
    int mid = box.cx / 2;
    EXPECT_EQ(kBackground, PixelOf(d.photo, d, mid, fit.top - 3));
    EXPECT_EQ(kPhoto, PixelOf(d.photo, d, mid, fit.top + 1));
    EXPECT_EQ(kPhoto, PixelOf(d.photo, d, mid, fit.bottom - 2));
    EXPECT_EQ(kBackground, PixelOf(d.photo, d, mid, fit.bottom + 3));
    // The whole fitted area is the photo's own colour: no fringe.
    RECT place = PlaceInDialog(d.photo, d);
    RECT inner{place.left + fit.left, place.top + fit.top, place.left + fit.right, place.top + fit.bottom};
    EXPECT_EQ((fit.right - fit.left) * (fit.bottom - fit.top), shot.countPixels(kPhoto, &inner));

    // The slider: the dialog's own background around a two-colour channel.
    EXPECT_EQ(kBackground, PixelOf(d.slider, d, 1, 1));
    RECT channel = DrawnChannel(d.slider);
    EXPECT_EQ(kChannel, PixelOf(d.slider, d, channel.left + 3, channel.top));
    EXPECT_EQ(kPositionPart, PixelOf(d.slider, d, channel.right - 4, channel.top));
}

TEST_P(SkinControlsTest, SliderThumbFollowsTheScaleAndTicksShowOverTheBackground) {
    ControlsDialog& d = *dialog_;
    RECT thumb;
    d.slider.GetThumbRect(&thumb);
    EXPECT_EQ(SliderThumbLength(s), thumb.bottom - thumb.top);
    if (s < 1.0) {
        EXPECT_LT(thumb.right - thumb.left, 11);  // the trackbar's own size at every width
    }
    RECT place = PlaceInDialog(d.slider, d);
    WindowCapture shot = WindowCapture::Of(d.m_hWnd);
    RECT round = SliderThumbSquare(thumb);
    OffsetRect(&round, place.left, place.top);
    EXPECT_GT(shot.countPixels(0xEBEBEB, &round), 0);
    // Background, channel, position part and thumb, and the trackbar's own
    // tick marks at the first and the last position, below the thumb, in
    // one dark colour of their own (the system's, so read from the picture).
    int middle = (place.right - place.left) / 2;
    int ticksLeft = 0, ticksRight = 0, stray = 0;
    COLORREF tick = CLR_INVALID;
    for (int y = place.top; y < place.bottom; ++y) {
        for (int x = place.left; x < place.right; ++x) {
            COLORREF c = shot.pixel(x, y);
            if (c == kBackground || c == kChannel || c == kPositionPart || c == 0xEBEBEB) continue;
            if (tick == CLR_INVALID) tick = c;
            if (c != tick || y - place.top < thumb.bottom) {
                ++stray;
                continue;
            }
            ++(x - place.left < middle ? ticksLeft : ticksRight);
        }
    }
    EXPECT_GT(ticksLeft, 1);
    EXPECT_GT(ticksRight, 1);
    EXPECT_EQ(0, stray);
    EXPECT_LT(GetRValue(tick) + GetGValue(tick) + GetBValue(tick), 3 * 0xEB);  // a mark, not the thumb's light
}

TEST_P(SkinControlsTest, PlainButtonShowsHoverAndDownAndKeepsNormalWhenDisabled) {
    ControlsDialog& d = *dialog_;
    HoverOver(d.plain);
    EXPECT_EQ(kHover, PixelOf(d.plain, d, S(3, s), S(3, s)));
    EXPECT_EQ(kBackground, PixelOf(d.plain, d, S(15, s), S(10, s)));

    d.plain.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    skintest::Pump(100);
    EXPECT_EQ(kDown, PixelOf(d.plain, d, S(3, s), S(3, s)));
    d.plain.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MoveAway();
    EXPECT_EQ(kNormal, PixelOf(d.plain, d, S(3, s), S(3, s)));

    d.plain.EnableWindow(FALSE);
    skintest::Pump(100);
    EXPECT_EQ(kNormal, PixelOf(d.plain, d, S(3, s), S(3, s)));
    EXPECT_EQ(0, d.plain.GetToggleMode());
}

TEST_P(SkinControlsTest, ToggledButtonShowsToggledImagesOfItsOwnShape) {
    ControlsDialog& d = *dialog_;
    EXPECT_EQ(2, d.tab.GetToggleMode());
    EXPECT_EQ(BST_UNCHECKED, d.tab.SendMessage(BM_GETCHECK));
    d.tab.SetToggleState(5);
    EXPECT_EQ(1, d.tab.GetToggleState());
    EXPECT_EQ(BST_CHECKED, d.tab.SendMessage(BM_GETCHECK));
    skintest::Pump(150);
    EXPECT_EQ(Side(48, s), SizeOf(d.tab).cx);
    EXPECT_EQ(Side(24, s), SizeOf(d.tab).cy);
    const int fx = S(44, s), fy = S(21, s);  // inside the toggled image only
    EXPECT_EQ(kToggledNormal, PixelOf(d.tab, d, fx, fy));

    HoverOver(d.tab);
    EXPECT_EQ(kToggledHover, PixelOf(d.tab, d, fx, fy));
    d.tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    skintest::Pump(100);
    EXPECT_EQ(kToggledDown, PixelOf(d.tab, d, fx, fy));
    d.tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    MoveAway();
    // A program-toggled button does not flip on a click.
    EXPECT_EQ(1, d.tab.GetToggleState());

    // Back to the smaller plain image: the uncovered strip shows the dialog.
    d.tab.SetToggleState(0);
    skintest::Pump(150);
    EXPECT_EQ(Side(40, s), SizeOf(d.tab).cx);
    RECT place = PlaceInDialog(d.tab, d);
    WindowCapture shot = WindowCapture::Of(d.m_hWnd);
    EXPECT_EQ(kNormal, shot.pixel(place.left + S(3, s), place.top + S(3, s)));
    EXPECT_EQ(kBackground, shot.pixel(place.left + fx, place.top + fy));
}

TEST_P(SkinControlsTest, ToggledStateWithoutToggleImagesFallsBackInsteadOfVanishing) {
    ControlsDialog& d = *dialog_;
    d.plain.SetToggleState(1);
    skintest::Pump(150);
    EXPECT_EQ(Side(40, s), SizeOf(d.plain).cx);
    EXPECT_EQ(Side(20, s), SizeOf(d.plain).cy);
    EXPECT_EQ(kNormal, PixelOf(d.plain, d, S(3, s), S(3, s)));
    HoverOver(d.plain);
    EXPECT_EQ(kHover, PixelOf(d.plain, d, S(3, s), S(3, s)));
}

TEST_P(SkinControlsTest, DisabledModeButtonShowsItsDisabledImageAndPressedWins) {
    ControlsDialog& d = *dialog_;
    d.mode.EnableWindow(FALSE);
    skintest::Pump(150);
    EXPECT_EQ(Side(30, s), SizeOf(d.mode).cx);
    EXPECT_EQ(Side(16, s), SizeOf(d.mode).cy);
    RECT place = PlaceInDialog(d.mode, d);
    WindowCapture shot = WindowCapture::Of(d.m_hWnd);
    EXPECT_EQ(kDisabled, shot.pixel(place.left + S(3, s), place.top + S(3, s)));
    EXPECT_EQ(kBackground, shot.pixel(place.left + S(35, s), place.top + S(18, s)));

    // Pushed while disabled (the program can set it): pressed wins.
    d.mode.SetState(TRUE);
    skintest::Pump(150);
    EXPECT_EQ(kDown, PixelOf(d.mode, d, S(3, s), S(3, s)));
    d.mode.SetState(FALSE);
    d.mode.EnableWindow(TRUE);
    skintest::Pump(150);
    EXPECT_EQ(kNormal, PixelOf(d.mode, d, S(3, s), S(3, s)));
}

TEST_P(SkinControlsTest, CaptionIsDrawnOnlyWithATextFormat) {
    ControlsDialog& d = *dialog_;
    WindowCapture shot = WindowCapture::Of(d.m_hWnd);
    RECT withFormat = PlaceInDialog(d.caption, d);
    RECT withoutFormat = PlaceInDialog(d.plain, d);
    EXPECT_GT(shot.countPixels(kWhite, &withFormat), 0);
    EXPECT_EQ(0, shot.countPixels(kWhite, &withoutFormat));
}

TEST_P(SkinControlsTest, ClickToggleFlipsBeforeTheParentHearsTheClick) {
    ControlsDialog& d = *dialog_;
    EXPECT_EQ(1, d.sync.GetToggleMode());
    d.sync.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(1u, d.clicks.size());
    EXPECT_EQ(static_cast<UINT>(kSyncId), d.clicks[0].id);
    EXPECT_EQ(1, d.clicks[0].toggleState);
    skintest::Pump(150);
    EXPECT_EQ(kToggledNormal, PixelOf(d.sync, d, S(3, s), S(3, s)));

    d.sync.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(2u, d.clicks.size());
    EXPECT_EQ(0, d.clicks[1].toggleState);
}

// The button's state and the clicks its parent heard never disagree: it
// flips exactly when it reports a click.
TEST_P(SkinControlsTest, ClickToggleFlipsOnlyWithAClick) {
    ControlsDialog& d = *dialog_;
    // A release whose press began elsewhere: no click, no flip.
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0, d.sync.GetToggleState());
    // A press dragged off the button and released outside.
    d.sync.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 200));
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(0, d.sync.GetToggleState());
    EXPECT_TRUE(d.clicks.empty());
    // A click and a fast double click: one click heard, one flip.
    d.sync.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    d.sync.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(static_cast<int>(d.clicks.size() % 2), d.sync.GetToggleState());
    // The space bar clicks, and flips.
    size_t before = d.clicks.size();
    int state = d.sync.GetToggleState();
    d.sync.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    d.sync.SendMessage(WM_KEYUP, VK_SPACE, 0);
    ASSERT_EQ(before + 1, d.clicks.size());
    EXPECT_EQ(state ^ 1, d.sync.GetToggleState());
    EXPECT_EQ(state ^ 1, d.clicks.back().toggleState);
    ReleaseCapture();
}

TEST_P(SkinControlsTest, LabelChangedFromLongToShortShowsOnlyTheShortText) {
    ControlsDialog& d = *dialog_;
    RECT place = PlaceInDialog(d.label, d);
    RECT rightHalf{place.left + S(60, s), place.top, place.right, place.bottom};
    int area = (rightHalf.right - rightHalf.left) * (rightHalf.bottom - rightHalf.top);
    WindowCapture before = WindowCapture::Of(d.m_hWnd);
    ASSERT_LT(before.countPixels(kBackground, &rightHalf), area);

    d.label.SetWindowText(L"I");
    WindowCapture after = WindowCapture::Of(d.m_hWnd);
    EXPECT_EQ(area, after.countPixels(kBackground, &rightHalf));
    RECT leftPart{place.left, place.top, place.left + S(30, s), place.bottom};
    EXPECT_GT(after.countPixels(kWhite, &leftPart), 0);
}

TEST_P(SkinControlsTest, PictureAndLabelPostTheirDoubleClickAndRightReleaseInScreenCoordinates) {
    ControlsDialog& d = *dialog_;
    d.photo.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(7, 9));
    d.photo.SendMessage(WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(20, 30));
    d.label.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(3, 4));
    d.label.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 2));
    skintest::Pump(100);
    ASSERT_EQ(4u, d.posted.size());
    struct Expected {
        CWnd* control;
        UINT mouse;
        POINT at;
    };
    const Expected expected[] = {{&d.photo, WM_LBUTTONDBLCLK, {7, 9}}, {&d.photo, WM_RBUTTONUP, {20, 30}},
                                 {&d.label, WM_RBUTTONUP, {3, 4}}, {&d.label, WM_LBUTTONDBLCLK, {5, 2}}};
    for (size_t i = 0; i < 4; ++i) {
        POINT at = expected[i].at;
        expected[i].control->ClientToScreen(&at);
        EXPECT_EQ(SkinClickMessage(), d.posted[i].message) << i;
        EXPECT_EQ(MAKEWPARAM(expected[i].mouse, expected[i].control->GetDlgCtrlID()), d.posted[i].wParam) << i;
        EXPECT_EQ(MAKELPARAM(at.x, at.y), d.posted[i].lParam) << i;
    }
    // The dialog's own clicks are its own, not a control's.
    EXPECT_EQ(0u, std::count_if(d.posted.begin(), d.posted.end(),
                                [](const MSG& m) { return m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONUP; }));
}

TEST_P(SkinControlsTest, ChannelFollowsPositionSetByTheProgram) {
    ControlsDialog& d = *dialog_;
    RECT channel = DrawnChannel(d.slider);
    int between = channel.left + (channel.right - channel.left) / 2;  // clear of the thumb at 25 and 75
    EXPECT_EQ(kPositionPart, PixelOf(d.slider, d, between, channel.top));
    d.slider.SetPos(75);
    skintest::Pump(150);
    EXPECT_EQ(kChannel, PixelOf(d.slider, d, between, channel.top));
    d.slider.SetRange(5, 5, TRUE);  // empty: must not divide by zero
    skintest::Pump(150);
    EXPECT_EQ(kPositionPart, PixelOf(d.slider, d, channel.right - 4, channel.top));
}

// Drags the thumb to `toX` (slider client coordinates) in steps of `step`
// pixels, pumping between steps.
void DragThumb(CSliderControl2& slider, int toX, int step) {
    RECT thumb;
    slider.GetThumbRect(&thumb);
    int y = (thumb.top + thumb.bottom) / 2;
    int x = (thumb.left + thumb.right) / 2;
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    if ((toX > x) != (step > 0)) step = -step;
    for (; (step > 0) ? x < toX : x > toX; x += step) {
        slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        skintest::Pump(10);
    }
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
}

TEST_P(SkinControlsTest, DragScrollsTheParentAndTheChannelKeepsUp) {
    ControlsDialog& d = *dialog_;
    RECT channel = DrawnChannel(d.slider);
    int from = SliderPositionLeft(channel, d.slider.GetPos(), 0, 100);
    // Steps wider than the thumb: the trackbar itself repaints only the
    // thumb's old and new places, the channel between them is ours.
    DragThumb(d.slider, channel.right - 10, 25);
    skintest::Pump(150);
    EXPECT_GT(d.slider.GetPos(), 80);
    ASSERT_FALSE(d.scrollCodes.empty());
    EXPECT_NE(d.scrollCodes.end(), std::find(d.scrollCodes.begin(), d.scrollCodes.end(), TB_THUMBTRACK));
    EXPECT_EQ(TB_ENDTRACK, d.scrollCodes.back());
    RECT thumb;
    d.slider.GetThumbRect(&thumb);
    RECT place = PlaceInDialog(d.slider, d);
    RECT passed{place.left + from + 1, place.top + channel.top, place.left + thumb.left, place.top + channel.top + 1};
    ASSERT_GT(passed.right, passed.left);
    EXPECT_EQ(passed.right - passed.left, WindowCapture::Of(d.m_hWnd).countPixels(kChannel, &passed));
}

TEST_P(SkinControlsTest, TimersKeepFiringWhileASliderIsShownAndMoved) {
    ControlsDialog& d = *dialog_;
    ASSERT_TRUE(d.slider.IsWindowVisible());
    d.SetTimer(kTestTimer, 50);
    skintest::Pump(500);
    RECT channel = DrawnChannel(d.slider);
    DragThumb(d.slider, channel.left + 20, 4);
    for (int pos = 0; pos <= 100; pos += 20) {
        d.slider.SetPos(pos);
        skintest::Pump(50);
    }
    skintest::Pump(200);
    d.KillTimer(kTestTimer);
    // About 20 ticks of 50 ms in a second or more; a slider that kept
    // itself invalid would leave none.
    EXPECT_GE(d.timerTicks, 12);
}

INSTANTIATE_TEST_SUITE_P(Scales, SkinControlsTest, testing::ValuesIn(kScales),
                         [](const testing::TestParamInfo<Scale>& info) { return std::string(info.param.name); });

}  // namespace
