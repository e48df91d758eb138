// A skinned page to host the toolkit's controls under Xvfb, at UiScale 1.0
// or at 0.6667 (the default 1280-wide window), over a flat background colour
// so that every pixel the controls leave shows exactly that colour.
#pragma once

#include "SkinFixture.h"
#include "WindowCapture.h"

#include "skin/CCDlg.h"
#include "skin/SkinImages.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace widgettest {

constexpr COLORREF kPageBackground = RGB(20, 60, 100);

// The window width a skin is shrunk to and the scale that gives.
struct ScaleCase {
    int shrink;
    double scale;
    const char* name;
};
extern const ScaleCase kScaleCases[2];
std::string ScaleName(const ScaleCase& c);

// A design coordinate at the scale, as the toolkit scales it.
int S(long v, double scale);
// An image side at the scale.
int SideAt(int v, double scale);

// The page: created hidden, shown without activation; `populate` makes its
// controls in OnInitDialog. Posted mouse messages to it are recorded.
class WidgetPage : public CCDlg {
public:
    WidgetPage(const skintest::TempSkinFolder& skin, int shrink, std::function<void(WidgetPage&)> populate);
    ~WidgetPage() override;

    BOOL OnInitDialog() override;
    bool Open();

    std::vector<MSG> posted;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void(WidgetPage&)> populate_;
};

// A control's rectangle in its page's client coordinates.
RECT PlaceInPage(const CWnd& control, const CWnd& page);
SIZE SizeOf(const CWnd& control);
// A page capture and the control's place in it.
struct Shot {
    testsupport::WindowCapture capture;
    RECT place;
    COLORREF at(int x, int y) const { return capture.pixel(place.left + x, place.top + y); }
    // Pixels of `color` in a rectangle of control coordinates.
    int count(COLORREF color, RECT area) const;
};
Shot ShotOf(const CWnd& control, const CWnd& page);

// A page capture cut to the control, saved as an artefact.
void SaveControlShot(const CWnd& control, const CWnd& page, const std::wstring& name);

}  // namespace widgettest
