/*
 * Builds a skinned test page from dialog template 100, with its skin pointed at a temporary folder
 * and its page image, and the caller's populate callback making the controls during OnInitDialog.
 * Open creates and shows the page, then pumps messages so skin and paints settle. Button-down and
 * button-up messages are recorded and swallowed rather than handled. The remaining helpers locate
 * a control inside a capture of its page, count colours there, and save the cut-out as a PNG
 * artefact.
 */
#include "WidgetFixture.h"

#include "Artifacts.h"
#include "TestImages.h"

#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

#include <gdiplus.h>

#include <cwchar>

namespace widgettest {

constexpr UINT kTemplateId = 100;

// The second case's scale is 1280 / 1920, about 0.6667; the names serve as parameter suffixes.
const ScaleCase kScaleCases[2] = {{1920, 1.0, "scale1"}, {1280, 1280 / 1920.0, "scale0_6667"}};

std::string ScaleName(const ScaleCase& c) { return c.name; }

// Both helpers defer to the toolkit's own scaling, so expectations round exactly as the controls
// do.
int S(long v, double scale) { return ScaleSkinCoordinate(v, scale); }

int SideAt(int v, double scale) { return ScaleSkinImageSide(v, scale); }

WidgetPage::WidgetPage(const skintest::TempSkinFolder& skin, int shrink, std::function<void(WidgetPage&)> populate)
    : CCDlg(kTemplateId), populate_(std::move(populate)) {
    // The skin paths go into the program-wide buffers before SetupSkin runs.
    wcscpy(SkinFilePath, skin.skinFile().c_str());
    wcscpy(UiFolder, skin.folder().c_str());
    // 1920 is the design width; shrink is the window width the skin is scaled to.
    SetupSkin(L"WIDGETS", skin.path(L"page.png").c_str(), SkinSetupRect{40, 40, 0, 0}, 1920, shrink, 0, 0, 1);
}

// The window is destroyed with the object, so no page outlives its fixture.
WidgetPage::~WidgetPage() { DestroyWindow(); }

BOOL WidgetPage::OnInitDialog() {
    CCDlg::OnInitDialog();
    // The base initialisation runs first, so the callback sees a skinned page.
    if (populate_) populate_(*this);
    return TRUE;
}

// Shows the page twice, the second time without activation, with pumps in between. Open succeeds
// only if the skin background loaded and the page is visible.
bool WidgetPage::Open() {
    if (!Create(kTemplateId)) return false;
    ShowWindow(SW_SHOW);
    skintest::Pump(150);
    ShowWindow(SW_SHOWNOACTIVATE);
    skintest::Pump(300);
    return HasBackground() && IsWindowVisible();
}

LRESULT WidgetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONUP:
    case WM_LBUTTONDOWN:
        // Recorded with the page handle and answered 0, so the base dialog never acts on mouse
        // buttons.
        posted.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
        return 0;
    default:
        return CCDlg::WindowProc(message, wParam, lParam);
    }
}

// Both corners of the control's screen rectangle are converted to the page's client coordinates.
RECT PlaceInPage(const CWnd& control, const CWnd& page) {
    RECT r;
    control.GetWindowRect(&r);
    page.ScreenToClient(&r);
    return r;
}

SIZE SizeOf(const CWnd& control) {
    RECT r;
    control.GetWindowRect(&r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int Shot::count(COLORREF color, RECT area) const {
    // Shifts the area from control to page coordinates, so that it indexes the page capture.
    OffsetRect(&area, place.left, place.top);
    return capture.countPixels(color, &area);
}

Shot ShotOf(const CWnd& control, const CWnd& page) {
    return Shot{testsupport::WindowCapture::Of(page.m_hWnd), PlaceInPage(control, page)};
}

void SaveControlShot(const CWnd& control, const CWnd& page, const std::wstring& name) {
    Shot shot = ShotOf(control, page);
    int w = shot.place.right - shot.place.left, h = shot.place.bottom - shot.place.top;
    // Nothing is written for an empty control or a failed capture.
    if (w <= 0 || h <= 0 || !shot.capture.valid()) return;
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = shot.at(x, y);
            // Every pixel is copied with full alpha, since the capture holds plain RGB.
            bitmap.SetPixel(x, y, Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    testsupport::SaveImage(bitmap, testsupport::ArtifactPath(name));
}

}  // namespace widgettest
