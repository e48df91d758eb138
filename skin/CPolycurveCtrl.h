// Fan-curve editor: a polyline of n points over temperature (x) and fan speed
// in percent or RPM (y). The inner points carry square handles that the user
// drags; a drag keeps the curve rising and at least one whole percent of
// temperature between neighbours, and its end (the release, or the mouse
// taken by another window) is posted to the parent as WM_LBUTTONUP in the
// editor's client coordinates. Points are kept in client
// pixels and handed out in whole percent of the plot.
#pragma once

#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CWnd.h"

#include <windows.h>

#include <memory>
#include <string>

constexpr int kPolycurveMaxPoints = 256;
constexpr int kPolycurveMinPoints = 2;

// ---- Geometry, pure ---------------------------------------------------------

// The plot inside a client rectangle at the UI scale: inset by 45 s on the
// left and at the bottom, about 23 s and 30 s on the right and at the top,
// width and height whole multiples of 10.
RECT PolycurvePlotRect(const RECT& client, double scale);
// Whether a plot has an area to draw and divide by.
bool PolycurveHasPlot(const RECT& plot);
// Pixels to whole percent of the plot (truncating); (0, 0) without a plot.
POINT PolycurvePercentOf(const RECT& plot, POINT pixel);
// Percent to pixels, rounding up.
POINT PolycurvePixelOf(const RECT& plot, POINT percent);
// The limit row for a percent of the plot height.
int PolycurveLimitRow(const RECT& plot, int percent);
// The default distribution of n points: flat on the lower limit up to 10 %
// of the width, equal steps to the upper limit at 90 %, flat after.
void PolycurveDefaultPoints(const RECT& plot, int lower, int upper, int n, POINT* points);
// The inner handle (1 to n-2) under the cursor, first hit first; 0 for none.
int PolycurveHitHandle(const POINT* points, int n, POINT cursor);
// Where a dragged point s lands for the cursor, under the drag rules.
POINT PolycurveDragTo(const RECT& plot, int lower, int upper, const POINT* points, int n, int s, POINT cursor,
                      bool fixedEnds);
// Grid spacing for an axis of `pixels` (+1) split into range / step
// intervals; at least 1 so that a crowded axis never stalls the drawing.
int PolycurveGridSpacing(int pixels, int minimum, int maximum, int step);
// Whether an axis range is accepted: minimum < maximum, 0 < step <= the span.
bool PolycurveAxisRangeValid(int minimum, int maximum, int step);
// The readout of a point at (x%, y%).
std::wstring PolycurveReadout(POINT percent, bool rpm, int yMinimum, int yMaximum);

class CPolycurveCtrl : public CWnd {
public:
    CPolycurveCtrl();
    ~CPolycurveCtrl() override;

    // 1, or 0 when the window, the memory picture or its bitmap cannot be made.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, double scale, int fontOffset);
    // From 2 to 256; other counts are refused. Points move at the next
    // SetLimit or ResetPoints.
    void SetPointCount(int n);
    int GetPointCount() const { return m_count; }
    int SetLimit(int upper, int percent);
    // Refused unless minimum < maximum and 0 < step <= maximum - minimum.
    void SetAxisRange(int xAxis, int minimum, int maximum, int step);
    void SetAxisTitle(int yAxis, const wchar_t* text);
    void SetFixedEnds(int flag) { m_fixedEnds = flag ? 1 : 0; }
    void SetRpmMode(int flag) { m_rpm = flag ? 1 : 0; }
    // Inner points only (1 to n-2); 0 and nothing changed otherwise.
    int SetPoint(int index, POINT percent);
    int GetPoint(int index, POINT* percent) const;
    // (0, 0) for an index outside 0..n-1.
    void GetDefaultPoint(int index, POINT* percent) const;
    void ResetPoints();
    // 1, or 0 when there is no picture, no plot area or a pen cannot be made.
    int Render();

    int SelectedPoint() const { return m_selected; }
    const RECT& PlotRect() const { return m_plot; }
    int LowerLimit() const { return m_lower; }
    int UpperLimit() const { return m_upper; }
    // The point in client pixels.
    POINT PixelPoint(int index) const;
    const wchar_t* AxisTitle(int yAxis) const { return yAxis ? m_yTitle : m_xTitle; }
    void GetAxisRange(int xAxis, int* minimum, int* maximum, int* step) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct AxisRange {
        int minimum;
        int maximum;
        int step;
    };
    void OnPaint();
    void OnLButtonDown(POINT at);
    void OnMouseMove(POINT at);
    void OnLButtonUp(LPARAM at);
    void OnCaptureChanged(HWND gainer);
    void DrawGridAndAxes(CDC& dc);
    void DrawTitlesAndLabels(CDC& dc);
    void DrawReadout(CDC& dc);
    void DrawHandlesAndCurve(CDC& dc);

    int m_count = 7;
    POINT m_points[kPolycurveMaxPoints] = {};
    int m_selected = 0;
    LPARAM m_dragEnd = 0;  // the cursor at the drag's last step, for the parent
    std::unique_ptr<CMemoryDC> m_picture;
    RECT m_client{0, 0, 0, 0};
    RECT m_plot{0, 0, 0, 0};
    int m_lower = 0;
    int m_upper = 0;
    COLORREF m_backgroundColor = 0x000000;
    COLORREF m_gridColor = 0x404040;
    COLORREF m_textColor = 0xD0D0D0;
    COLORREF m_curveColor = 0x53C00F;
    COLORREF m_handleColor = 0x53C00F;
    COLORREF m_axisColor = 0xC0C0C0;
    wchar_t m_xTitle[260];
    wchar_t m_yTitle[260];
    CFont m_font;
    AxisRange m_x{0, 100, 10};
    AxisRange m_y{0, 100, 10};
    int m_fixedEnds = 1;
    int m_rpm = 0;
};
