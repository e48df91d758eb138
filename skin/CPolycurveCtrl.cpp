/*
 * Keeps a fan curve of m_count points in client pixels inside the plot rectangle, with pure
 * helpers doing all geometry so the control itself only stores state and draws. Create computes
 * the plot and limit rows, resets the points to their default layout and makes a memory picture;
 * every change then goes through Render, which redraws the whole picture and invalidates, and
 * OnPaint only copies it to the screen. Mouse handlers pick an inner handle, drag it under
 * PolycurveDragTo's rules while the mouse is captured, and report the drag's end to the parent
 * once capture is lost.
 */
#include "skin/CPolycurveCtrl.h"

#include <cwchar>

#include "skin/SkinFiles.h"

namespace {

constexpr int kHandleHalf = 3;
constexpr int kTick = 3;

int Scaled(int v, double scale) { return static_cast<int>(v * scale + 0.5); }

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// Copies at most 259 characters and always writes the terminator, so a longer or null title is cut
// or emptied rather than overrunning the 260-character field.
void CopyTitle(wchar_t (&destination)[260], const wchar_t* text) {
    wcsncpy(destination, text ? text : L"", 259);
    destination[259] = L'\0';
}

int PlotWidth(const RECT& plot) { return plot.right - plot.left; }
int PlotHeight(const RECT& plot) { return plot.bottom - plot.top; }

int PercentX(const RECT& plot, int x) { return (x - plot.left) * 100 / PlotWidth(plot); }

}  // namespace

// Worked example at scale 1 for a 400 x 300 client: left 45, bottom 255, right 45 + (333 / 10) *
// 10 = 375, top 255 - (226 / 10) * 10 = 35, so the plot is 330 x 220.
RECT PolycurvePlotRect(const RECT& client, double scale) {
    RECT plot = client;
    int m = Scaled(45, scale);
    plot.left += m;
    plot.bottom -= m;
    plot.right = plot.left + ((plot.right - Scaled(23, scale) - plot.left + 1) / 10) * 10;
    plot.top = plot.bottom - ((plot.bottom - Scaled(30, scale) - plot.top + 1) / 10) * 10;
    return plot;
}

bool PolycurveHasPlot(const RECT& plot) { return PlotWidth(plot) > 0 && PlotHeight(plot) > 0; }

// With the plot from 45 to 375, pixel x 210 gives (165 * 100) / 330 = 50 %; y grows upward in
// percent while rows grow downward, hence bottom minus y.
POINT PolycurvePercentOf(const RECT& plot, POINT p) {
    if (!PolycurveHasPlot(plot)) return POINT{0, 0};
    return POINT{(p.x - plot.left) * 100 / PlotWidth(plot), (plot.bottom - p.y) * 100 / PlotHeight(plot)};
}

// Adding 99 before dividing rounds up, so 50 % on a 330-wide plot is 45 + 16599 / 100 = 210, which
// maps back to 50 % through PolycurvePercentOf.
POINT PolycurvePixelOf(const RECT& plot, POINT percent) {
    return POINT{plot.left + (PlotWidth(plot) * percent.x + 99) / 100,
                 plot.bottom - (PlotHeight(plot) * percent.y + 99) / 100};
}

int PolycurveLimitRow(const RECT& plot, int percent) { return plot.bottom - (percent * PlotHeight(plot) + 99) / 100; }

// Counts outside 2..256 leave the array untouched. For n = 7 on the 330-wide plot at left 45:
// p[1].x = 78, p[5].x = 342, and the inner three step by 264 / 4 = 66 to 144, 210, 276, with rows
// moving from lower to upper in equal quarters.
void PolycurveDefaultPoints(const RECT& plot, int lower, int upper, int n, POINT* p) {
    if (n < kPolycurveMinPoints || n > kPolycurveMaxPoints) return;
    int w = PlotWidth(plot);
    p[0] = POINT{plot.left, lower};
    p[n - 1] = POINT{plot.right, upper};
    if (n < 3) return;  // no inner point: the ends stay the ends
    p[1] = POINT{plot.left + (w * 10 + 99) / 100, lower};
    p[n - 2] = POINT{plot.left + (w * 90 + 99) / 100, upper};
    // The loop runs only for n >= 4, so n - 3 is never zero when it divides.
    for (int k = 1; k <= n - 4; ++k) {
        p[k + 1] = POINT{p[1].x + k * (p[n - 2].x - p[1].x) / (n - 3), p[1].y - k * (p[1].y - p[n - 2].y) / (n - 3)};
    }
}

// Only inner points are tested, so the two end points can never be grabbed; each handle is a
// half-open 6 x 6 square, the same square DrawHandlesAndCurve fills.
int PolycurveHitHandle(const POINT* p, int n, POINT c) {
    for (int i = 1; i <= n - 2; ++i) {
        if (p[i].x - kHandleHalf <= c.x && c.x < p[i].x + kHandleHalf && p[i].y - kHandleHalf <= c.y &&
            c.y < p[i].y + kHandleHalf)
            return i;
    }
    return 0;
}

POINT PolycurveDragTo(const RECT& plot, int lower, int upper, const POINT* p, int n, int s, POINT cursor,
                      bool fixedEnds) {
    // An end point or an out-of-range index is not moved: the stored point, or (0, 0) for an index
    // outside the array, comes back unchanged.
    if (s < 1 || s > n - 2 || !PolycurveHasPlot(plot)) return s >= 0 && s < n ? p[s] : POINT{0, 0};
    int x = Clamp(cursor.x, plot.left, plot.right);
    // Rows run downward, so the upper limit is the smaller row and the point is held between the
    // two limit rows.
    int y = Clamp(cursor.y, upper, lower);
    if (fixedEnds && s == 1) y = lower;
    if (fixedEnds && s == n - 2) y = upper;
    // c is the most pixels that can lie within one whole percent of the width; on a 330-wide plot
    // c is 4.
    int c = PlotWidth(plot) / 100 + 1;
    const POINT& before = p[s - 1];
    const POINT& after = p[s + 1];
    // Searches for the first pixel past the left neighbour whose whole percent is higher, capped
    // at c. With before.x = 78 (10 %), pixels 79 to 81 still give 10 % and 82 gives 11 %, so x
    // becomes 82.
    if (x < before.x + c) {
        int k = 1;
        while (k <= c && PercentX(plot, before.x + k) <= PercentX(plot, before.x)) ++k;
        x = before.x + (k <= c ? k : c);
    }
    if (x > after.x - c) {
        int k = 1;
        while (k <= c && PercentX(plot, after.x - k) >= PercentX(plot, after.x)) ++k;
        x = after.x - (k <= c ? k : c);
    }
    // Keeps the curve rising: the point may not sit higher than its right neighbour nor lower than
    // its left one.
    if (y < after.y) y = after.y;
    if (y > before.y) y = before.y;
    return POINT{x, y};
}

// For 330 pixels and 0..100 in steps of 10: 10 intervals, spacing 331 / 10 = 33, so lines fall at
// 45, 78, ... 375.
int PolycurveGridSpacing(int pixels, int minimum, int maximum, int step) {
    int intervals = step > 0 ? (maximum - minimum) / step : 0;
    if (intervals < 1) intervals = 1;
    int spacing = (pixels + 1) / intervals;
    return spacing < 1 ? 1 : spacing;
}

bool PolycurveAxisRangeValid(int minimum, int maximum, int step) {
    // The span is taken in 64 bits so that extreme ranges such as INT_MIN..INT_MAX cannot overflow
    // in the comparison.
    return minimum < maximum && step > 0 && static_cast<long long>(step) <= static_cast<long long>(maximum) - minimum;
}

std::wstring PolycurveReadout(POINT percent, bool rpm, int yMinimum, int yMaximum) {
    wchar_t text[64];
    if (rpm) {
        // In RPM mode the y percent is mapped onto the y axis range: 0..3000 at 50 % reads
        // 1500rpm.
        long long value = yMinimum + static_cast<long long>(yMaximum - yMinimum) * percent.y / 100;
        swprintf(text, 64, L"%4lldrpm @ %3d'C", value, static_cast<int>(percent.x));
    } else {
        swprintf(text, 64, L"%3d%% @ %3d'C", static_cast<int>(percent.y), static_cast<int>(percent.x));
    }
    return text;
}

CPolycurveCtrl::CPolycurveCtrl() {
    CopyTitle(m_xTitle, L"Temerpature, ('C)");
    CopyTitle(m_yTitle, L"Fan Speed, (%)");
}

CPolycurveCtrl::~CPolycurveCtrl() {
    DestroyWindow();
}

BOOL CPolycurveCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, double scale, int fontOffset) {
    const wchar_t* windowClass = RegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    // On failure nothing else is set up and Render later returns 0 because there is no picture.
    if (!CreateEx(0, windowClass, L"", style, rect, parent, id)) return 0;
    GetClientRect(&m_client);
    m_plot = PolycurvePlotRect(m_client, scale);
    // The limits start at the plot's bottom and top rows; SetLimit moves them later.
    m_lower = m_plot.bottom;
    m_upper = m_plot.top;
    HFONT font = ::CreateFontW(fontOffset + Scaled(17, scale), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH, L"MS Shell Dlg 2");
    if (font) m_font.Attach(font);
    ResetPoints();
    CClientDC client(this);
    // The picture matches the client size and is compatible with the window's DC; without it
    // Render draws nothing.
    auto picture = std::make_unique<CMemoryDC>(client.GetSafeHdc(), m_client.right, m_client.bottom);
    if (!picture->IsValid()) return 0;
    picture->SetBkColor(m_backgroundColor);
    m_picture = std::move(picture);
    Invalidate(TRUE);
    Render();
    return 1;
}

void CPolycurveCtrl::SetPointCount(int n) {
    if (n < kPolycurveMinPoints || n > kPolycurveMaxPoints) return;
    m_count = n;
    // Points are not redistributed here, only a selection beyond the new count is dropped.
    if (m_selected >= n) m_selected = 0;
}

int CPolycurveCtrl::SetLimit(int upper, int percent) {
    int row = PolycurveLimitRow(m_plot, percent);
    // A nonzero upper sets the upper limit row, zero the lower; either way the points return to
    // their defaults, discarding any dragged positions.
    if (upper) m_upper = row;
    else m_lower = row;
    ResetPoints();
    return Render();
}

void CPolycurveCtrl::SetAxisRange(int xAxis, int minimum, int maximum, int step) {
    if (!PolycurveAxisRangeValid(minimum, maximum, step)) return;
    (xAxis ? m_x : m_y) = AxisRange{minimum, maximum, step};
}

void CPolycurveCtrl::GetAxisRange(int xAxis, int* minimum, int* maximum, int* step) const {
    const AxisRange& range = xAxis ? m_x : m_y;
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = range.step;
}

void CPolycurveCtrl::SetAxisTitle(int yAxis, const wchar_t* text) { CopyTitle(yAxis ? m_yTitle : m_xTitle, text); }

int CPolycurveCtrl::SetPoint(int index, POINT percent) {
    if (index < 1 || index > m_count - 2) return 0;
    // The percent is converted as given; the limits and the rising-curve rule that a drag keeps
    // are not applied here.
    m_points[index] = PolycurvePixelOf(m_plot, percent);
    Render();
    return 1;
}

int CPolycurveCtrl::GetPoint(int index, POINT* percent) const {
    if (!percent) return 0;
    if (index < 0 || index >= m_count) {
        *percent = POINT{0, 0};
        return 0;
    }
    *percent = PolycurvePercentOf(m_plot, m_points[index]);
    return 1;
}

void CPolycurveCtrl::GetDefaultPoint(int index, POINT* percent) const {
    if (!percent) return;
    if (index < 0 || index >= m_count) {
        *percent = POINT{0, 0};
        return;
    }
    // The defaults are computed into a scratch array so that the current points stay as they are.
    POINT scratch[kPolycurveMaxPoints];
    PolycurveDefaultPoints(m_plot, m_lower, m_upper, m_count, scratch);
    *percent = PolycurvePercentOf(m_plot, scratch[index]);
}

void CPolycurveCtrl::ResetPoints() { PolycurveDefaultPoints(m_plot, m_lower, m_upper, m_count, m_points); }

POINT CPolycurveCtrl::PixelPoint(int index) const {
    return index >= 0 && index < m_count ? m_points[index] : POINT{0, 0};
}

int CPolycurveCtrl::Render() {
    if (!m_picture) return 0;
    CDC& dc = *m_picture;
    int w = m_client.right, h = m_client.bottom;
    // XOR of the picture with itself leaves every pixel 0, clearing it to black whatever the
    // background colour.
    dc.BitBlt(0, 0, w, h, dc, 0, 0, SRCINVERT);  // black
    if (!PolycurveHasPlot(m_plot)) {
        // A client too small for a plot: nothing to draw, nothing to divide by.
        Invalidate(TRUE);
        return 0;
    }
    // The helpers select pens and a font; restoring the saved state puts the DC's original
    // selections back before those locals are gone.
    int saved = dc.SaveDC();
    DrawGridAndAxes(dc);
    DrawTitlesAndLabels(dc);
    DrawReadout(dc);
    // Drawn last so the handles and curve lie over the grid and text.
    DrawHandlesAndCurve(dc);
    dc.RestoreDC(saved);  // the picture's bitmap stays selected
    Invalidate(TRUE);
    return 1;
}

void CPolycurveCtrl::DrawGridAndAxes(CDC& dc) {
    const RECT& p = m_plot;
    int dx = PolycurveGridSpacing(PlotWidth(p), m_x.minimum, m_x.maximum, m_x.step);
    int dy = PolycurveGridSpacing(PlotHeight(p), m_y.minimum, m_y.maximum, m_y.step);
    CPen grid(PS_DOT, 1, m_gridColor);
    dc.SelectObject(&grid);
    // The grid spacing is at least 1, so these loops always end.
    for (int x = p.left; x <= p.right; x += dx) {
        dc.MoveTo(x, p.top);
        dc.LineTo(x, p.bottom);
    }
    for (int y = p.top; y <= p.bottom; y += dy) {
        dc.MoveTo(p.left, y);
        dc.LineTo(p.right, y);
    }
    CPen axis(PS_SOLID, 1, m_axisColor);
    dc.SelectObject(&axis);
    dc.MoveTo(p.left, p.top);
    // Both axes overshoot the origin by one tick length, forming the corner tick.
    dc.LineTo(p.left, p.bottom + kTick);
    dc.MoveTo(p.left - kTick, p.bottom);
    dc.LineTo(p.right, p.bottom);
    for (int x = p.left; x <= p.right; x += dx) {
        dc.MoveTo(x, p.bottom);
        dc.LineTo(x, p.bottom + kTick);
    }
    for (int y = p.top; y <= p.bottom; y += dy) {
        dc.MoveTo(p.left - kTick, y);
        dc.LineTo(p.left, y);
    }
    dc.SelectStockObject(BLACK_PEN);
}

void CPolycurveCtrl::DrawTitlesAndLabels(CDC& dc) {
    const RECT& p = m_plot;
    if (m_font.GetSafeHandle()) ::SelectObject(dc, m_font);
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    int overhang = metrics.tmOverhang;
    dc.SetTextColor(m_textColor);
    dc.TextOut(1, 1, m_yTitle, static_cast<int>(wcslen(m_yTitle)));
    SIZE title = dc.GetTextExtent(m_xTitle, static_cast<int>(wcslen(m_xTitle)));
    dc.TextOut(p.left + (PlotWidth(p) - title.cx) / 2, m_client.bottom - title.cy - 3, m_xTitle,
               static_cast<int>(wcslen(m_xTitle)));

    dc.SetTextColor(m_axisColor);
    wchar_t text[16];
    int dx = PolycurveGridSpacing(PlotWidth(p), m_x.minimum, m_x.maximum, m_x.step);
    int value = m_x.minimum;
    // X labels start at the axis minimum at the left and rise by one step per grid line; y labels
    // below start at the maximum at the top and fall.
    for (int x = p.left; x <= p.right; x += dx, value += m_x.step) {
        int length = swprintf(text, 16, L"%3d", value);
        SIZE size = dc.GetTextExtent(text, length);
        dc.TextOut(x - size.cx / 2 - overhang, p.bottom + kTick, text, length);
    }
    int dy = PolycurveGridSpacing(PlotHeight(p), m_y.minimum, m_y.maximum, m_y.step);
    value = m_y.maximum;
    for (int y = p.top; y <= p.bottom; y += dy, value -= m_y.step) {
        int length = swprintf(text, 16, L"%3d", value);
        SIZE size = dc.GetTextExtent(text, length);
        dc.TextOut(p.left - overhang - size.cx - kTick, y - size.cy / 2, text, length);
    }
}

void CPolycurveCtrl::DrawReadout(CDC& dc) {
    // Runs after DrawTitlesAndLabels, so the text is measured and drawn in the font that selected
    // there.
    if (m_selected <= 0 || m_selected >= m_count) return;
    POINT percent = PolycurvePercentOf(m_plot, m_points[m_selected]);
    std::wstring text = PolycurveReadout(percent, m_rpm != 0, m_y.minimum, m_y.maximum);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    SIZE size = dc.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
    dc.SetTextColor(m_axisColor);
    // Right-aligned to the plot's right edge, 5 pixels from the top of the client.
    dc.TextOut(m_plot.right - size.cx - metrics.tmOverhang - 3, 5, text.c_str(), static_cast<int>(text.size()));
}

void CPolycurveCtrl::DrawHandlesAndCurve(CDC& dc) {
    for (int i = 1; i <= m_count - 2; ++i) {
        const POINT& p = m_points[i];
        dc.FillSolidRect(p.x - kHandleHalf, p.y - kHandleHalf, 2 * kHandleHalf, 2 * kHandleHalf, m_handleColor);
    }
    CPen curve(PS_SOLID, 1, m_curveColor);
    dc.SelectObject(&curve);
    // The polyline runs through every point, including the two fixed ends that have no handle.
    dc.Polyline(m_points, m_count);
    dc.SelectStockObject(BLACK_PEN);
}

void CPolycurveCtrl::OnPaint() {
    CPaintDC dc(this);
    if (m_picture) dc.BitBlt(0, 0, m_client.right, m_client.bottom, *m_picture, 0, 0, SRCCOPY);
}

void CPolycurveCtrl::OnLButtonDown(POINT at) {
    // A press away from every inner handle starts no drag.
    int hit = PolycurveHitHandle(m_points, m_count, at);
    if (!hit) return;
    SetCapture();
    // If capture was not obtained no drag starts, since the move and release handlers act only
    // while this window holds the mouse.
    if (::GetCapture() != m_hWnd) return;
    m_dragEnd = MAKELPARAM(at.x, at.y);
    m_selected = hit;
    Render();
}

void CPolycurveCtrl::OnMouseMove(POINT at) {
    // Hovering over a handle selects it even without a drag, which shows its readout.
    int hit = PolycurveHitHandle(m_points, m_count, at);
    if (hit) {
        m_selected = hit;
        Render();
    }
    if (::GetCapture() != m_hWnd) return;
    m_dragEnd = MAKELPARAM(at.x, at.y);
    // The dragged point is replaced by where the drag rules let it land, not by the raw cursor.
    m_points[m_selected] =
        PolycurveDragTo(m_plot, m_lower, m_upper, m_points, m_count, m_selected, at, m_fixedEnds != 0);
    Render();
}

void CPolycurveCtrl::OnLButtonUp(LPARAM at) {
    if (::GetCapture() != m_hWnd) return;
    m_dragEnd = at;
    // Releasing the capture sends WM_CAPTURECHANGED, which posts the end to the parent.
    ReleaseCapture();  // the end of the drag is told on losing the capture
}

// Every drag ends here: by the release above, or when another window takes
// the mouse in the middle of it (a warning box on top, a task switch). Either
// way the parent is told, so that a point moved on screen is never left
// unapplied.
void CPolycurveCtrl::OnCaptureChanged(HWND gainer) {
    // Capture passing to this window itself is not the end of a drag.
    if (gainer == m_hWnd) return;
    // Posted rather than sent, carrying the last drag position in the editor's own client
    // coordinates.
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, WM_LBUTTONUP, MK_LBUTTON, m_dragEnd);
}

LRESULT CPolycurveCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Casting each word to short keeps coordinates negative when a captured cursor is left of or
    // above the window.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        OnPaint();
        // The picture already holds everything, so painting is finished here and not passed on.
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(at);
        break;
    case WM_MOUSEMOVE:
        OnMouseMove(at);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(lParam);
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
