// The V/F chart: drawn into an off-screen image (grid, axes, labels, the
// default and the overclocked curve, the hover read-out) and copied to the
// screen when painted.
#pragma once

#include <memory>

#include "classlayer/CDC.h"
#include "classlayer/CWnd.h"
#include "vireo/ChartGeometry.h"

constexpr COLORREF kChartBackground = 0x000000;
constexpr COLORREF kChartGrid = 0x404040;
constexpr COLORREF kChartAxes = 0xC0C0C0;
constexpr COLORREF kChartCaptions = 0xD0D0D0;
constexpr COLORREF kDefaultCurveColor = 0x53C00F;
constexpr COLORREF kOverclockCurveColor = 0x290FC0;

class CPolycurve2Ctrl : public CWnd {
public:
    CPolycurve2Ctrl() = default;
    ~CPolycurve2Ctrl() override;

    // 1 on success, 0 on failure.
    int Create(const RECT& rect, CWnd* parent);
    void Render();
    void DrawPoint(POINT point, COLORREF color);
    void DrawCurve(const POINT* points, COLORREF color);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetCaptions(const wchar_t* x, const wchar_t* y);
    // Point k of the curve: voltage in microvolts, the two frequencies in kHz.
    void SetPoint(int k, int microvolts, int defaultKHz, int overclockKHz);

    const PlotRect& Plot() const { return m_plot; }
    const POINT* DefaultPoints() const { return m_defaultPoints; }
    const POINT* OverclockPoints() const { return m_overclockPoints; }
    int HoverIndex() const { return m_hover; }
    // The off-screen image, for checking what was drawn.
    const CDC* Image() const { return m_image.get(); }

private:
    void OnPaint();
    void OnMouseMove(int x);
    void DrawLabels(CDC& dc, const std::vector<int>& columns, const std::vector<int>& rows);

    std::unique_ptr<CMemoryDC> m_image;
    RECT m_client{};
    PlotRect m_plot{};
    wchar_t m_xCaption[260] = L"";
    wchar_t m_yCaption[260] = L"";
    int m_voltage[kChartPoints] = {};
    int m_default[kChartPoints] = {};
    int m_overclock[kChartPoints] = {};
    POINT m_defaultPoints[kChartPoints] = {};
    POINT m_overclockPoints[kChartPoints] = {};
    int m_hover = -1;
};
