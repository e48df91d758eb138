/*
 * Draws a voltage/frequency chart into an off-screen memory image and copies that image to the
 * screen on each paint. Create sizes the image to the client area and works out the plot
 * rectangle. SetPoint stores one point's raw values and caches its pixel positions for both
 * curves. Render redraws everything into the image and invalidates the window; mouse moves choose
 * the hovered point and render again so the read-out follows it. Nothing is drawn until Create has
 * built the image, and SetPoint places points using the plot rectangle as it is at the time of the
 * call.
 */
#include "vireo/CPolycurve2Ctrl.h"

#include <cwchar>

#include "classlayer/CGdiObject.h"
#include "vireo/resource.h"

namespace {

// Values reach this format already divided by 1000, so 850000 µV prints as 850 mV. The trailing
// line end is cut off by DrawnLength before drawing.
constexpr wchar_t kReadoutFormat[] = L"GPU voltage: %3dmV default: %4dMHz overclock: %4dMHz (+%3dMHz)\n";

// The text without a trailing line end, which is no glyph to draw.
int DrawnLength(const wchar_t* text) {
    int n = static_cast<int>(wcslen(text));
    // For "ab\n" n is 3 and 2 is returned; an empty string gives 0.
    return (n > 0 && text[n - 1] == L'\n') ? n - 1 : n;
}

}  // namespace

// The memory image is released in the destructor body, before the CWnd base is destroyed.
CPolycurve2Ctrl::~CPolycurve2Ctrl() { m_image.reset(); }

void CPolycurve2Ctrl::SetCaptions(const wchar_t* x, const wchar_t* y) {
    // A null caption becomes empty. wcsncpy leaves no terminator when the source fills all 259
    // characters, so the next line writes one.
    wcsncpy(m_xCaption, x ? x : L"", 259);
    m_xCaption[259] = L'\0';
    wcsncpy(m_yCaption, y ? y : L"", 259);
    m_yCaption[259] = L'\0';
}

void CPolycurve2Ctrl::SetPoint(int k, int microvolts, int defaultKHz, int overclockKHz) {
    // An index outside the chart is ignored without any error.
    if (k < 0 || k >= kChartPoints) return;
    m_voltage[k] = microvolts;
    m_default[k] = defaultKHz;
    m_overclock[k] = overclockKHz;
    // Both curves share one x per index; the cached pixel positions do not follow later changes of
    // m_plot.
    int x = ChartPointX(m_plot, k);
    m_defaultPoints[k] = POINT{x, ChartPointY(m_plot, defaultKHz)};
    m_overclockPoints[k] = POINT{x, ChartPointY(m_plot, overclockKHz)};
}

int CPolycurve2Ctrl::Create(const RECT& rect, CWnd* parent) {
    const wchar_t* cls = RegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursorW(nullptr, IDC_ARROW));
    // Returns 0 when the class cannot be registered or the child window cannot be created; no
    // image exists in either case.
    if (!cls || !CreateEx(0, cls, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, IDC_CHART)) return 0;
    GetClientRect(&m_client);
    m_plot = PlotRectFromClient(m_client);
    CClientDC window(this);
    // The image matches the client area. If it is invalid, m_image stays null, so every drawing
    // method does nothing and OnPaint copies nothing.
    auto image = std::make_unique<CMemoryDC>(window.GetSafeHdc(), m_client.right - m_client.left,
                                             m_client.bottom - m_client.top);
    if (!image->IsValid()) return 0;
    image->SetBkColor(kChartBackground);
    m_image = std::move(image);
    Invalidate();
    // Rendering here means the first paint already shows the grid and axes, before any point is
    // set.
    Render();
    return 1;
}

void CPolycurve2Ctrl::DrawPoint(POINT point, COLORREF color) {
    if (!m_image) return;
    CBrush brush(color);
    // FillRect leaves out the right and bottom edges, so this fills the 4-by-4 pixels from x-2 to
    // x+1.
    RECT square{point.x - 2, point.y - 2, point.x + 2, point.y + 2};
    m_image->FillRect(&square, brush);
}

void CPolycurve2Ctrl::DrawCurve(const POINT* points, COLORREF color) {
    if (!m_image) return;
    CPen pen(PS_SOLID, 1, color);
    // The old pen is put back before the temporary pen goes out of scope, so the DC is never left
    // holding a destroyed pen.
    HGDIOBJ old = ::SelectObject(*m_image, pen);
    // Always reads kChartPoints entries, so the array passed in must hold that many.
    m_image->Polyline(points, kChartPoints);
    ::SelectObject(*m_image, old);
}

void CPolycurve2Ctrl::DrawLabels(CDC& dc, const std::vector<int>& columns, const std::vector<int>& rows) {
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    const int overhang = metrics.tmOverhang;
    const PlotRect& p = m_plot;

    dc.SetTextColor(kChartCaptions);
    dc.TextOut(1, 1, m_yCaption, static_cast<int>(wcslen(m_yCaption)));
    SIZE xCaption = dc.GetTextExtent(m_xCaption, static_cast<int>(wcslen(m_xCaption)));
    // The caption is centred under the plot: with a plot from 40 to 440 and a caption 100 wide, x
    // is 40 + 150 = 190. It sits 3 px above the client bottom.
    dc.TextOut(p.left + (p.right - p.left - xCaption.cx) / 2, m_client.bottom - xCaption.cy - 3, m_xCaption,
               static_cast<int>(wcslen(m_xCaption)));

    dc.SetTextColor(kChartAxes);
    wchar_t text[128];
    for (size_t column = 0; column < columns.size(); ++column) {
        // Each column is labelled with the voltage, in mV, of the point that ColumnLabelPoint
        // picks for it.
        int n = swprintf(text, 128, L"%4d", m_voltage[ColumnLabelPoint(static_cast<int>(column))] / 1000);
        SIZE size = dc.GetTextExtent(text, n);
        dc.TextOut(columns[column] - size.cx / 2 - overhang, p.bottom + 3, text, n);
    }
    // The first row gets kChartTopMHz, and each row after it gets kChartStepMHz less.
    int value = kChartTopMHz;
    for (int y : rows) {
        int n = swprintf(text, 128, L"%3d", value);
        SIZE size = dc.GetTextExtent(text, n);
        dc.TextOut(p.left - overhang - size.cx - 3, y - size.cy / 2, text, n);
        value -= kChartStepMHz;
    }
    // m_hover starts at -1, so no read-out appears until the mouse has chosen a point.
    if (m_hover >= 0 && m_hover < kChartPoints) {
        int h = m_hover;
        // The gain is subtracted in kHz and then divided: 1950000 − 1800000 = 150000 gives +150.
        // Division truncates.
        swprintf(text, 128, kReadoutFormat, m_voltage[h] / 1000, m_default[h] / 1000, m_overclock[h] / 1000,
                 (m_overclock[h] - m_default[h]) / 1000);
        int n = DrawnLength(text);
        SIZE size = dc.GetTextExtent(text, n);
        dc.TextOut(p.right - overhang - size.cx - 3, 5, text, n);
    }
}

// Redraws the whole image on every call; nothing from the previous frame is kept.
void CPolycurve2Ctrl::Render() {
    if (!m_image) return;
    CDC& dc = *m_image;
    dc.FillSolidRect(&m_client, kChartBackground);
    const PlotRect& p = m_plot;
    std::vector<int> columns = GridColumns(p);
    std::vector<int> rows = GridRows(p);
    {
        CPen grid(PS_DOT, 1, kChartGrid);
        HGDIOBJ old = ::SelectObject(dc, grid);
        // The mode stays in the DC, so the label text drawn later also has no background box.
        dc.SetBkMode(TRANSPARENT);
        for (int x : columns) {
            dc.MoveTo(x, p.top);
            dc.LineTo(x, p.bottom);
        }
        for (int y : rows) {
            dc.MoveTo(p.left, y);
            dc.LineTo(p.right, y);
        }
        ::SelectObject(dc, old);
    }
    {
        CPen axes(PS_SOLID, 1, kChartAxes);
        HGDIOBJ old = ::SelectObject(dc, axes);
        dc.MoveTo(p.left, p.top);
        // Both axes run 3 px past the plot, matching the tick marks below.
        dc.LineTo(p.left, p.bottom + 3);
        dc.MoveTo(p.left - 3, p.bottom);
        dc.LineTo(p.right, p.bottom);
        for (int x : columns) {
            dc.MoveTo(x, p.bottom);
            dc.LineTo(x, p.bottom + 3);
        }
        for (int y : rows) {
            dc.MoveTo(p.left - 3, y);
            dc.LineTo(p.left, y);
        }
        ::SelectObject(dc, old);
    }
    {
        CFont font;
        font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Shell Dlg 2");
        HGDIOBJ old = ::SelectObject(dc, font);
        DrawLabels(dc, columns, rows);
        ::SelectObject(dc, old);
    }
    // Overclock markers and line are drawn last, so they cover the default curve wherever the two
    // meet.
    for (const POINT& point : m_defaultPoints) DrawPoint(point, kDefaultCurveColor);
    DrawCurve(m_defaultPoints, kDefaultCurveColor);
    for (const POINT& point : m_overclockPoints) DrawPoint(point, kOverclockCurveColor);
    DrawCurve(m_overclockPoints, kOverclockCurveColor);
    // Invalidation is what makes OnPaint copy the new image to the screen.
    Invalidate(TRUE);
}

LRESULT CPolycurve2Ctrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE:
        // The short cast keeps negative x coordinates signed; y is not used.
        OnMouseMove(static_cast<short>(LOWORD(lParam)));
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CPolycurve2Ctrl::OnPaint() {
    CPaintDC dc(this);
    // The paint DC is built before the check so the update region is validated even without an
    // image; otherwise WM_PAINT would keep coming.
    if (!m_image) return;
    dc.BitBlt(0, 0, m_client.right - m_client.left, m_client.bottom - m_client.top, *m_image, 0, 0, SRCCOPY);
}

void CPolycurve2Ctrl::OnMouseMove(int x) {
    int found = HoverIndexAt(m_overclockPoints, kChartPoints, x);
    // A miss (negative) keeps the last hovered point, and the same point again causes no
    // re-render.
    if (found < 0 || found == m_hover) return;
    m_hover = found;
    Render();
}
