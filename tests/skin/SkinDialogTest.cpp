// The skinned dialog base under Xvfb: styles, the first paint's placement and
// size, pixels from the cached background, the background service for
// controls, page and main window roles, and the keys it swallows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "SkinFixtures.h"
#include "classlayer/CDialog.h"
#include "progwide/ProgramValues.h"
#include "skin/CCDlg.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

namespace {

using skintest::CaptureClient;
using skintest::kKeyWord;
using skintest::Pixels;
using skintest::TempFolder;
using testsupport::WaitFor;

constexpr UINT kMainTemplate = 102;
constexpr UINT kPageTemplate = 132;
// Opaque ARGB; captured pixels are ORed with 0xFF000000 before comparison, so only the colour
// channels count.
constexpr DWORD kRed = 0xFFFF0000;
constexpr DWORD kGreen = 0xFF00FF00;
constexpr DWORD kBlue = 0xFF0000FF;

// 240 x 120: red, green and blue quarters and a transparent one (bottom right).
DWORD Quarters(int x, int y) {
    // A transparent source pixel is expected on screen as kKeyWord, not black.
    if (y < 60) return x < 120 ? kRed : kGreen;
    return x < 120 ? kBlue : 0x00000000;
}

// A skinned dialog as the main program's pages derive it: its own OnInitDialog,
// PreTranslateMessage and WM_PAINT chain to the base. It swallows
// WM_NCLBUTTONDOWN so that no test enters the system's move loop.
class ProbeDlg : public CCDlg {
public:
    using CCDlg::CCDlg;

    // The base runs first, so the skin is set up before the call is counted and afterInit starts
    // its timer.
    BOOL OnInitDialog() override {
        BOOL result = CCDlg::OnInitDialog();
        ++initCalls;
        if (afterInit) afterInit(*this);
        return result;
    }
    // Counted before the base decides, so keys the base swallows are counted too.
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message == WM_KEYDOWN) ++keyDowns;
        return CCDlg::PreTranslateMessage(msg);
    }

    // Like the fan and lighting pages and the main window: own handlers for
    // the press, the system commands and WM_DESTROY that call the base ones.
    bool ownHandlers = false;
    int initCalls = 0;
    int keyDowns = 0;
    int ownHandlerCalls = 0;
    int paints = 0;
    int step = 0;
    // wParam and lParam of each WM_NCLBUTTONDOWN this window received, in order.
    std::vector<std::pair<WPARAM, LPARAM>> dragRequests;
    std::function<void(ProbeDlg&)> afterInit;
    // Run on WM_TIMER instead of the base handling.
    std::function<void(ProbeDlg&)> onTimer;

protected:
    // WM_PAINT calls the base painter directly; the three own-handler messages reach the base
    // handlers through this switch only when ownHandlers is set, otherwise they fall to the base
    // WindowProc, so one class tests both routes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT:
            CCDlg::OnPaint();
            ++paints;
            return 0;
        case WM_NCLBUTTONDOWN:
            dragRequests.emplace_back(wParam, lParam);
            return 0;
        case WM_TIMER:
            if (onTimer) onTimer(*this);
            return 0;
        case WM_LBUTTONDOWN:
            if (!ownHandlers) break;
            ++ownHandlerCalls;
            CCDlg::OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
            return 0;
        case WM_SYSCOMMAND:
            if (!ownHandlers) break;
            ++ownHandlerCalls;
            CCDlg::OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_DESTROY:
            if (!ownHandlers) break;
            ++ownHandlerCalls;
            CCDlg::OnDestroy();
            return 0;
        default:
            break;
        }
        return CCDlg::WindowProc(message, wParam, lParam);
    }
};

class SkinDialogTest : public testing::Test {
protected:
    // One GDI+ session per test suite, including each table suite derived from this fixture; it is
    // deleted when the suite ends.
    static void SetUpTestSuite() { session = new GdiplusSession; }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(session->started());
        // A 240 x 120 PNG of Quarters in a temporary folder, and a skin file whose one entry
        // places the page title label.
        quarters = folder.file(L"quarters.png");
        ASSERT_TRUE(skintest::WritePng(quarters, 240, 120, Quarters));
        skinFile = folder.file(L"Kestrel.cfg");
        skintest::WriteIni(skinFile, L"Static", L"TextDlgLabel", L"30, 15, 300, 60");
        // SkinFilePath is global; TearDown empties it so no test reads another's file.
        wcscpy_s(SkinFilePath, skinFile.c_str());
    }
    void TearDown() override { SkinFilePath[0] = L'\0'; }

    // Shows the window so that it gets its first paint, and pumps.
    static void PaintFirstTime(CCDlg& dialog) {
        // SW_SHOWNA shows without activating, and UpdateWindow sends the first WM_PAINT before
        // returning.
        dialog.ShowWindow(SW_SHOWNA);
        dialog.UpdateWindow();
        Pump(50);
    }
    static void Pump(DWORD ms) {
        // GetTickCount differences are unsigned, so a wrap of the counter still gives the elapsed
        // time; the timeout leaves a second's slack over ms.
        DWORD start = GetTickCount();
        WaitFor([start, ms] { return GetTickCount() - start >= ms; }, ms + 1000);
    }
    static RECT WindowRect(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    static GdiplusSession* session;
    TempFolder folder;
    std::wstring quarters;
    std::wstring skinFile;
};

GdiplusSession* SkinDialogTest::session = nullptr;

// ---- Placement and DPI --------------------------------------------------

struct PlacementCase {
    // Setup rectangle, window size, and the expected top-left on a 1920 x 1080 screen.
    SkinSetupRect setup;
    int width;
    int height;
    POINT at;
};

class PlacementTable : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTable, CentresOnlyForAllZeroSetup) {
    const PlacementCase& c = GetParam();
    // Only an all-zero setup centres: 1280 x 720 gives ((1920 - 1280) / 2, (1080 - 720) / 2) =
    // (320, 180), and 301 x 151 gives 809.5 and 464.5, expected as 810 and 465. Any non-zero field
    // places the window at the setup's left and top, even a negative left.
    POINT at = ChooseSkinDialogPosition(c.setup, c.width, c.height, 1920, 1080);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
}

INSTANTIATE_TEST_SUITE_P(Setups, PlacementTable,
                         testing::Values(PlacementCase{{0, 0, 0, 0}, 1280, 720, {320, 180}},
                                         PlacementCase{{0, 0, 0, 0}, 301, 151, {810, 465}},
                                         PlacementCase{{0, 0, 1920, 1080}, 1280, 720, {0, 0}},
                                         PlacementCase{{0, 50, 0, 0}, 1280, 720, {0, 50}},
                                         PlacementCase{{0, 0, 0, 1}, 1280, 720, {0, 0}},
                                         PlacementCase{{-20, 40, 5, 5}, 100, 100, {-20, 40}}));

struct DpiCase {
    int dpi;
    double factor;
};

class DpiTable : public testing::TestWithParam<DpiCase> {};

// 144 gives 1.5 and 120 gives 1.25; 72 would give 0.75 and, like 0, yields 1.0.
TEST_P(DpiTable, FactorIsDpiOver96AtLeastOne) { EXPECT_DOUBLE_EQ(ComputeDpiFactor(GetParam().dpi), GetParam().factor); }

INSTANTIATE_TEST_SUITE_P(Desktops, DpiTable,
                         testing::Values(DpiCase{96, 1.0}, DpiCase{144, 1.5}, DpiCase{120, 1.25}, DpiCase{72, 1.0},
                                         DpiCase{0, 1.0}));

// ---- Creation -----------------------------------------------------------

TEST_F(SkinDialogTest, SetupNormalisesAndInitSetsScaleFontAndText) {
    ProbeDlg dialog(kMainTemplate);
    // Arguments as these tests use them: title, image, setup rect, margin, shrink, font offset,
    // show command and a page flag; margin and shrink of 0 become 1920 and 1280.
    dialog.SetupSkin(L"Corvane", quarters.c_str(), {0, 0, 0, 0}, 0, 0, 2, SW_HIDE, 0);
    EXPECT_EQ(dialog.Margin, 1920);
    EXPECT_EQ(dialog.Shrink, 1280);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    EXPECT_EQ(dialog.initCalls, 1);
    // 1280 / 1920 = 0.6667, the scale later sizes are multiplied by.
    EXPECT_DOUBLE_EQ(dialog.UiScale, 1280.0 / 1920.0);
    EXPECT_EQ(dialog.FontOffset, 2);
    EXPECT_GE(dialog.DpiFactor, 1.0);
    EXPECT_DOUBLE_EQ(dialog.DpiFactor, ComputeDpiFactor(dialog.Dpi));

    LOGFONTW font{};
    ASSERT_NE(dialog.TitleFont(), nullptr);
    GetObjectW(dialog.TitleFont(), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, 32);
    EXPECT_EQ(font.lfWeight, 900);
    EXPECT_STREQ(font.lfFaceName, L"Arial");

    wchar_t text[64] = L"";
    GetWindowTextW(dialog.m_hWnd, text, 64);
    EXPECT_STREQ(text, L"Corvane");
    // The template's OK, Cancel and the item with id -1 exist but are hidden, both in state and in
    // their style bits.
    for (int id : {IDOK, IDCANCEL, -1}) {
        HWND item = GetDlgItem(dialog.m_hWnd, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_FALSE(IsWindowVisible(item)) << id;
        EXPECT_FALSE(GetWindowLongPtrW(item, GWL_STYLE) & WS_VISIBLE) << id;
    }
}

TEST_F(SkinDialogTest, ShrinkAboveMarginFallsBackAndScaleIsCapped) {
    ProbeDlg capped(kMainTemplate);
    // A shrink of 2560 is kept with margin 3840, but the expected scale is 1.0, not above it.
    capped.SetupSkin(L"", quarters.c_str(), {0, 0, 0, 0}, 3840, 2560, 0, SW_HIDE, 0);
    ASSERT_TRUE(capped.Create(kMainTemplate));
    EXPECT_EQ(capped.Shrink, 2560);
    EXPECT_DOUBLE_EQ(capped.UiScale, 1.0);

    ProbeDlg fallback(kMainTemplate);
    // A shrink of 1920 above the margin of 1600 falls back to 1280, with the same scale as the
    // defaults.
    fallback.SetupSkin(L"", quarters.c_str(), {0, 0, 0, 0}, 1600, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(fallback.Create(kMainTemplate));
    EXPECT_EQ(fallback.Shrink, 1280);
    EXPECT_DOUBLE_EQ(fallback.UiScale, 1280.0 / 1920.0);
}

TEST_F(SkinDialogTest, OverlongTitleIsCutTo259Characters) {
    std::wstring title(300, L'T');
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(title.c_str(), quarters.c_str(), {0, 0, 0, 0}, 0, 0, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    // 300 characters in, 259 set as the window text.
    EXPECT_EQ(GetWindowTextLengthW(dialog.m_hWnd), 259);
}

struct RoleCase {
    const char* label;
    int isPage;
    DWORD exPresent;
    DWORD exAbsent;
};

class RoleTable : public SkinDialogTest, public testing::WithParamInterface<RoleCase> {};

// Both roles are borderless layered popups; only the app-window and tool-window bits differ by
// role.
TEST_P(RoleTable, BorderlessLayeredPopupWithRoleStyles) {
    const RoleCase& c = GetParam();
    ProbeDlg main(kMainTemplate);
    main.SetupSkin(L"Main", quarters.c_str(), {0, 0, 0, 0}, 0, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(main.Create(kMainTemplate));
    ProbeDlg page(kPageTemplate, &main);
    page.SetupSkin(L"Page", quarters.c_str(), {0, 0, 0, 0}, 0, 1920, 0, SW_HIDE, 1);
    ASSERT_TRUE(page.Create(kPageTemplate, &main));
    HWND window = c.isPage ? page.m_hWnd : main.m_hWnd;

    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);
    LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(ex & WS_EX_LAYERED);
    EXPECT_TRUE(ex & WS_EX_COMPOSITED);
    EXPECT_FALSE(ex & (WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
    EXPECT_EQ(ex & c.exPresent, static_cast<LONG_PTR>(c.exPresent));
    EXPECT_EQ(ex & c.exAbsent, 0);

    BYTE alpha = 0;
    DWORD flags = 0;
    // Alpha 255 with LWA_ALPHA alone: the layered window is drawn fully opaque, with no colour
    // key.
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 255);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));

    wchar_t className[16] = L"";
    GetClassNameW(window, className, 16);
    // #32770 is the system dialog class: the skinned window is still an ordinary dialog.
    EXPECT_STREQ(className, L"#32770");
}

INSTANTIATE_TEST_SUITE_P(Roles, RoleTable,
                         testing::Values(RoleCase{"main", 0, WS_EX_APPWINDOW, WS_EX_TOOLWINDOW},
                                         RoleCase{"page", 1, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW}));

TEST_F(SkinDialogTest, OnlyPageGetsScaledTitleLabelOwnedByMainWindow) {
    ProbeDlg main(kMainTemplate);
    main.SetupSkin(L"Main", quarters.c_str(), {0, 0, 0, 0}, 0, 0, 0, SW_HIDE, 0);
    ASSERT_TRUE(main.Create(kMainTemplate));
    ProbeDlg page(kPageTemplate, &main);
    page.SetupSkin(L"Overclocking", quarters.c_str(), {0, 0, 0, 0}, 0, 0, 0, SW_HIDE, 1);
    ASSERT_TRUE(page.Create(kPageTemplate, &main));

    // The main window gets no title label; only the page does.
    EXPECT_EQ(GetDlgItem(main.m_hWnd, kPageTitleLabelId), nullptr);
    EXPECT_EQ(main.TitleLabel(), nullptr);
    HWND label = GetDlgItem(page.m_hWnd, kPageTitleLabelId);
    ASSERT_NE(label, nullptr);
    // For a popup, GetParent returns the owner, here the main window.
    EXPECT_EQ(GetParent(page.m_hWnd), main.m_hWnd);
    wchar_t text[64] = L"";
    GetWindowTextW(label, text, 64);
    EXPECT_STREQ(text, L"Overclocking");
    RECT r{};
    GetWindowRect(label, &r);
    // The label's rectangle in page client coordinates: each number of the skin entry times 2/3,
    // 30 to 20, 15 to 10, 300 to 200, 60 to 40.
    MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 20);  // "30, 15, 300, 60" at 0.6667
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), page.TitleFont());
}

// ---- First paint --------------------------------------------------------

TEST_F(SkinDialogTest, FirstPaintCentresAndSizesToScaledImageThenHides) {
    std::wstring big = folder.file(L"big.png");
    // An image the size of the screen: at scale 2/3 it becomes 1280 x 720, centred at (320, 180).
    ASSERT_TRUE(skintest::WritePng(big, 1920, 1080, [](int, int) { return 0xFF204060; }));
    // The placement numbers hold only on a 1920 x 1080 screen.
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", big.c_str(), {0, 0, 0, 0}, 0, 0, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    ASSERT_GE(dialog.paints, 1);
    RECT r = WindowRect(dialog.m_hWnd);
    EXPECT_EQ(r.left, 320);
    EXPECT_EQ(r.top, 180);
    EXPECT_EQ(r.right - r.left, 1280);
    EXPECT_EQ(r.bottom - r.top, 720);
    RECT client{};
    GetClientRect(dialog.m_hWnd, &client);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 720);
    EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd));  // ShowCommand 0
    // The decoded background is kept after the first paint.
    EXPECT_TRUE(dialog.HasBackground());
}

struct SetupCase {
    SkinSetupRect setup;
    int showCommand;
    POINT at;
    bool visible;
};

class SetupTable : public SkinDialogTest, public testing::WithParamInterface<SetupCase> {};

TEST_P(SetupTable, PlacesAtSetupPointAndAppliesShowCommand) {
    const SetupCase& c = GetParam();
    ProbeDlg dialog(kMainTemplate);
    // Shrink 1920 keeps the 240 x 120 image unscaled; the all-zero case centres it at ((1920 -
    // 240) / 2, (1080 - 120) / 2) = (840, 480).
    dialog.SetupSkin(L"Main", quarters.c_str(), c.setup, 0, 1920, 0, c.showCommand, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    RECT r = WindowRect(dialog.m_hWnd);
    EXPECT_EQ(r.left, c.at.x);
    EXPECT_EQ(r.top, c.at.y);
    EXPECT_EQ(r.right - r.left, 240);
    EXPECT_EQ(r.bottom - r.top, 120);
    EXPECT_EQ(IsWindowVisible(dialog.m_hWnd) != FALSE, c.visible);
}

INSTANTIATE_TEST_SUITE_P(Setups, SetupTable,
                         testing::Values(SetupCase{{0, 0, 1920, 1080}, SW_HIDE, {0, 0}, false},
                                         SetupCase{{0, 50, 0, 0}, SW_HIDE, {0, 50}, false},
                                         SetupCase{{0, 0, 0, 0}, SW_SHOWNA, {840, 480}, true}));

TEST_F(SkinDialogTest, MissingBackgroundLeavesWindowAsItWas) {
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", folder.file(L"absent.png").c_str(), {0, 50, 0, 0}, 0, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    RECT before = WindowRect(dialog.m_hWnd);
    PaintFirstTime(dialog);
    RECT after = WindowRect(dialog.m_hWnd);
    // Without the image the first paint neither moves nor resizes the window.
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));  // not hidden by ShowCommand either
    EXPECT_FALSE(dialog.HasBackground());
    HDC screen = GetDC(nullptr);
    EXPECT_FALSE(dialog.PaintBackgroundUnder(GetDlgItem(dialog.m_hWnd, IDOK), screen));
    ReleaseDC(nullptr, screen);
}

TEST_F(SkinDialogTest, PaintsCachedBackgroundPixels) {
    ProbeDlg dialog(kMainTemplate);
    // Placed at (100, 100), where it is captured.
    dialog.SetupSkin(L"Main", quarters.c_str(), {100, 100, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    ASSERT_TRUE(IsWindowVisible(dialog.m_hWnd));
    // The image is decoded once: later paints come from the cache.
    ASSERT_TRUE(DeleteFileW(quarters.c_str()));
    dialog.Invalidate(FALSE);
    dialog.UpdateWindow();
    Pump(100);
    Pixels shown = CaptureClient(dialog.m_hWnd);
    skintest::SavePixelsPng(shown, testsupport::ArtifactPath(L"skin_dialog_background.png"));
    ASSERT_EQ(shown.width, 240);
    ASSERT_EQ(shown.height, 120);
    EXPECT_EQ(shown.at(10, 10) | 0xFF000000u, kRed);
    EXPECT_EQ(shown.at(230, 10) | 0xFF000000u, kGreen);
    EXPECT_EQ(shown.at(10, 110) | 0xFF000000u, kBlue);
    EXPECT_EQ(shown.at(230, 110) | 0xFF000000u, kKeyWord);
    // (119, 59) is the last red pixel and (120, 60) the first of the transparent quarter, shown as
    // kKeyWord.
    EXPECT_EQ(shown.at(119, 59) | 0xFF000000u, kRed);
    EXPECT_EQ(shown.at(120, 60) | 0xFF000000u, kKeyWord);
}

// ---- Background service -------------------------------------------------

struct UnderCase {
    int x;
    int y;
    DWORD topLeft;
    DWORD bottomRight;
};

class BackgroundServiceTable : public SkinDialogTest, public testing::WithParamInterface<UnderCase> {};

TEST_P(BackgroundServiceTable, ChildGetsBackgroundAtItsOffset) {
    const UnderCase& c = GetParam();
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", quarters.c_str(), {0, 0, 0, 0}, 0, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    // A 20 x 10 child at the case's offset in dialog coordinates.
    HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, c.x, c.y, 20, 10, dialog.m_hWnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
    ReleaseDC(nullptr, screen);
    // The bitmap is selected back out before it is read or deleted, since GDI does not delete a
    // bitmap still selected into a DC.
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_FALSE(PaintSkinBackground(child, memory));  // nothing cached before the first paint

    PaintFirstTime(dialog);
    EXPECT_TRUE(PaintSkinBackground(child, memory));
    SelectObject(memory, old);
    Pixels under = skintest::ReadPixels(bitmap);
    EXPECT_EQ(under.at(0, 0) | 0xFF000000u, c.topLeft);
    EXPECT_EQ(under.at(19, 9) | 0xFF000000u, c.bottomRight);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

INSTANTIATE_TEST_SUITE_P(Offsets, BackgroundServiceTable,
                         testing::Values(UnderCase{0, 0, kRed, kRed}, UnderCase{110, 55, kRed, kKeyWord},
                                         UnderCase{130, 5, kGreen, kGreen}, UnderCase{5, 100, kBlue, kBlue}));

TEST_F(SkinDialogTest, PrintClientGivesWholeBackground) {
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", quarters.c_str(), {0, 0, 0, 0}, 0, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 240, 120);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // PRF_CLIENT asks for the client area only; the whole 240 x 120 background lands in the
    // bitmap.
    SendMessageW(dialog.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    SelectObject(memory, old);
    Pixels copy = skintest::ReadPixels(bitmap);
    EXPECT_EQ(copy.at(5, 5) | 0xFF000000u, kRed);
    EXPECT_EQ(copy.at(235, 115) | 0xFF000000u, kKeyWord);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// ---- Mouse and system commands ------------------------------------------

struct DragCase {
    const char* label;
    int isPage;
    bool ownHandlers;
};

class DragTable : public SkinDialogTest, public testing::WithParamInterface<DragCase> {};

TEST_P(DragTable, PressOnBackgroundDragsMainWindowFromScreenPoint) {
    ProbeDlg main(kMainTemplate);
    // Main at (10, 10) and page at (400, 300), both shown, so a press on either lands on a visible
    // window.
    main.SetupSkin(L"Main", quarters.c_str(), {10, 10, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    ASSERT_TRUE(main.Create(kMainTemplate));
    ProbeDlg page(kPageTemplate, &main);
    page.SetupSkin(L"Page", quarters.c_str(), {400, 300, 1, 1}, 0, 1920, 0, SW_SHOWNA, 1);
    ASSERT_TRUE(page.Create(kPageTemplate, &main));
    PaintFirstTime(main);
    PaintFirstTime(page);
    ProbeDlg& pressed = GetParam().isPage ? page : main;
    pressed.ownHandlers = GetParam().ownHandlers;

    // A left press on the client area at (25, 7).
    SendMessageW(pressed.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 7));
    // The request may arrive after SendMessage returns, so it is waited for.
    ASSERT_TRUE(WaitFor([&] { return !main.dragRequests.empty(); }, 2000));
    POINT screen{25, 7};
    ClientToScreen(pressed.m_hWnd, &screen);
    // Whichever window was pressed, the main window gets a caption press at the press's screen
    // point, which ProbeDlg records instead of moving; the page gets none.
    EXPECT_EQ(main.dragRequests[0].first, static_cast<WPARAM>(HTCAPTION));
    EXPECT_EQ(main.dragRequests[0].second, MAKELPARAM(screen.x, screen.y));
    EXPECT_TRUE(page.dragRequests.empty());
    EXPECT_EQ(pressed.ownHandlerCalls, GetParam().ownHandlers ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Roles, DragTable, testing::Values(DragCase{"main", 0, false}, DragCase{"page", 1, false},
                                                        DragCase{"main, own handler", 0, true},
                                                        DragCase{"page, own handler", 1, true}));

class OwnHandlerTable : public SkinDialogTest, public testing::WithParamInterface<bool> {};

TEST_P(OwnHandlerTable, MinimiseHidesPageAndIconisesMainWindow) {
    ProbeDlg main(kMainTemplate);
    main.ownHandlers = GetParam();
    main.SetupSkin(L"Main", quarters.c_str(), {10, 10, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    ASSERT_TRUE(main.Create(kMainTemplate));
    ProbeDlg page(kPageTemplate, &main);
    page.SetupSkin(L"Page", quarters.c_str(), {400, 300, 1, 1}, 0, 1920, 0, SW_SHOWNA, 1);
    ASSERT_TRUE(page.Create(kPageTemplate, &main));
    page.ownHandlers = GetParam();
    PaintFirstTime(main);
    PaintFirstTime(page);
    ASSERT_TRUE(IsWindowVisible(page.m_hWnd));

    // The system uses the four low bits of wParam itself; the page's minimise hides it without
    // iconising either window.
    SendMessageW(page.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE | 0x0002, 0);  // low bits do not count
    EXPECT_FALSE(IsWindowVisible(page.m_hWnd));
    EXPECT_FALSE(IsIconic(page.m_hWnd));
    EXPECT_FALSE(IsIconic(main.m_hWnd));

    SendMessageW(main.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(main.m_hWnd));
    SendMessageW(main.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);  // other commands: default processing
    EXPECT_FALSE(IsIconic(main.m_hWnd));
    // Only with own handlers are the base handlers reached through them.
    EXPECT_EQ(page.ownHandlerCalls + main.ownHandlerCalls > 0, GetParam());
}

TEST_P(OwnHandlerTable, DestroyReleasesBackground) {
    ProbeDlg dialog(kMainTemplate);
    dialog.ownHandlers = GetParam();
    dialog.SetupSkin(L"Main", quarters.c_str(), {0, 0, 0, 0}, 0, 1920, 0, SW_HIDE, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    ASSERT_TRUE(dialog.HasBackground());
    EXPECT_TRUE(dialog.DestroyWindow());
    // Destroying releases the cached background and detaches m_hWnd.
    EXPECT_FALSE(dialog.HasBackground());
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.ownHandlerCalls > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(BaseOrOwn, OwnHandlerTable, testing::Bool());

TEST_F(SkinDialogTest, HelpAndEraseAreAnsweredWithoutEffect) {
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", quarters.c_str(), {10, 10, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    ASSERT_TRUE(dialog.Create(kMainTemplate));
    PaintFirstTime(dialog);
    HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, dialog.m_hWnd, 0, {0, 0}};
    // WM_HELP is answered TRUE with no other effect; the window stays visible.
    EXPECT_EQ(SendMessageW(dialog.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help)), TRUE);
    HDC dc = GetDC(dialog.m_hWnd);
    SetPixel(dc, 5, 5, RGB(1, 2, 3));
    // WM_ERASEBKGND returns TRUE without painting, so the pixel set just before survives.
    EXPECT_EQ(SendMessageW(dialog.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), TRUE);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(1, 2, 3));  // nothing erased
    ReleaseDC(dialog.m_hWnd, dc);
    EXPECT_TRUE(IsWindowVisible(dialog.m_hWnd));
}

// ---- Keys through the layer's modal loop --------------------------------

void PostKey(HWND target, WPARAM key) { PostMessageW(target, WM_KEYDOWN, key, 1); }

// Posts Enter, Escape and F1 to the dialog and to one of its buttons, one per
// tick, then ends the dialog with 77 unless a key ended it first.
template <class Dialog>
void RunKeyScript(Dialog& dialog) {
    const WPARAM keys[] = {VK_RETURN, VK_ESCAPE, VK_F1};
    // Post-increment: ticks 0..2 post to the dialog, 3..5 to its Cancel button, tick 6 ends it,
    // leaving step at 7.
    int step = dialog.step++;
    if (step < 6) {
        HWND target = step < 3 ? dialog.m_hWnd : GetDlgItem(dialog.m_hWnd, IDCANCEL);
        // lParam 1 is a repeat count of one.
        PostKey(target, keys[step % 3]);
        return;
    }
    // The timer is killed first so no tick runs the script after EndDialog.
    dialog.KillTimer(1);
    dialog.EndDialog(77);
}

TEST_F(SkinDialogTest, EnterEscapeAndF1DoNotEndModalDialog) {
    ProbeDlg dialog(kMainTemplate);
    dialog.SetupSkin(L"Main", quarters.c_str(), {10, 10, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    dialog.afterInit = [](ProbeDlg& d) { d.SetTimer(1, 30); };
    dialog.onTimer = [](ProbeDlg& d) { RunKeyScript(d); };
    // 77 only if none of the six keys ended the dialog; all six pass through PreTranslateMessage.
    EXPECT_EQ(dialog.DoModal(), 77);
    EXPECT_EQ(dialog.keyDowns, 6);
    EXPECT_EQ(dialog.step, 7);
}

// The same script on the framework's plain dialog ends it at the first Enter:
// the keys do reach the dialog manager unless the skinned base eats them.
class PlainDlg : public CDialogEx {
public:
    using CDialogEx::CDialogEx;
    int step = 0;
    BOOL OnInitDialog() override {
        // Starts the script's timer; returning TRUE leaves the default focus.
        CDialogEx::OnInitDialog();
        SetTimer(1, 30);
        return TRUE;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) {
            RunKeyScript(*this);
            return 0;
        }
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SkinDialogTest, PlainDialogEndsOnEnterForContrast) {
    PlainDlg dialog(kMainTemplate);
    // The first tick's Enter ends it with IDOK, so only one step runs.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.step, 1);
}

TEST_F(SkinDialogTest, PageEatsKeysOfItsChildrenWhenModeless) {
    ProbeDlg main(kMainTemplate);
    main.SetupSkin(L"Main", quarters.c_str(), {10, 10, 1, 1}, 0, 1920, 0, SW_SHOWNA, 0);
    ASSERT_TRUE(main.Create(kMainTemplate));
    ProbeDlg page(kPageTemplate, &main);
    page.SetupSkin(L"Page", quarters.c_str(), {400, 300, 1, 1}, 0, 1920, 0, SW_SHOWNA, 1);
    ASSERT_TRUE(page.Create(kPageTemplate, &main));
    PaintFirstTime(main);
    PaintFirstTime(page);
    HWND child = GetDlgItem(page.m_hWnd, kPageTitleLabelId);
    ASSERT_NE(child, nullptr);
    // Escape addressed to the page's title label, a child of the page.
    MSG msg{child, WM_KEYDOWN, VK_ESCAPE, 1, GetTickCount(), {0, 0}};
    // Walking from the main window, the page's PreTranslateMessage sees the key and the walk
    // reports it handled.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(main.m_hWnd, &msg));
    EXPECT_EQ(page.keyDowns, 1);
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(main.m_hWnd, &msg));
    // Neither key closed or hid the page.
    EXPECT_TRUE(IsWindowVisible(page.m_hWnd));
}

}  // namespace
