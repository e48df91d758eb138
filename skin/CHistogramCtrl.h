// Strip chart: one reading over time as a line that scrolls from right to
// left over a grid of 13-pixel squares. The owner queues readings; on every
// tick of the chart's own timer the picture moves 3 pixels to the left and
// the average of the readings queued since the last tick is drawn as the
// newest 3-pixel segment near the right edge.
#pragma once

#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CWnd.h"

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>

constexpr UINT kHistogramTimerId = 16900;
constexpr int kHistogramGrid = 13;
constexpr int kHistogramStep = 3;

// The span of a range (maximum - minimum + 1), 0 for a range that has none.
uint32_t HistogramSpan(int minimum, int maximum);
// A sample as queued: value - (minimum - 1), so the minimum maps to 1; a
// reading below minimum - 1 counts as minimum - 1 (0, no reading).
uint64_t HistogramQueued(uint32_t value, int minimum);
// The average of a tick's samples (0 without any).
uint64_t HistogramAverage(const std::deque<uint64_t>& samples);
// The row of an average on a picture `height` pixels high: height -
// height x average / span in 64 bits, the average held within 1..span.
// False (keep the previous row) for an average of 0 or a range without span.
bool HistogramRow(int height, uint64_t average, uint32_t span, int* row);
// The x of the rightmost vertical grid line after the phase moved on.
int HistogramNextGridPhase(int phase);
int HistogramGridLineX(int right, int phase);

class CHistogramCtrl : public CWnd {
public:
    CHistogramCtrl() = default;
    ~CHistogramCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, double scale, const wchar_t* section,
                        const wchar_t* key, int minimum, int maximum, COLORREF gridColor, COLORREF backgroundColor,
                        int penWidth, COLORREF penColor);
    void SetRange(int minimum, int maximum);
    void AddSample(uint32_t value);
    UINT SetUpdateInterval(UINT milliseconds);
    UINT GetUpdateInterval() const { return m_interval; }
    void Reset();
    int SetBackgroundColor(COLORREF color);
    int SetGridColor(COLORREF color);
    void SetLinePen(int width, COLORREF color);
    int DrawGrid();
    void ScrollAndPlot();

    // For owners and tests: the picture (null before creation), the rows.
    HDC Picture() const { return m_picture ? m_picture->GetSafeHdc() : nullptr; }
    int CurrentRow() const { return m_currentRow; }
    int PreviousRow() const { return m_previousRow; }
    size_t QueuedSamples() const { return m_samples.size(); }
    uint32_t Span() const { return m_span; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnTimer();
    int Redraw(bool colourChange);
    void DrawLine(int x0, int y0, int x1, int y1, const CPen& pen);

    UINT m_interval = 0;
    int m_currentRow = 0;
    int m_previousRow = 0;
    int m_minimum = 1;
    uint32_t m_span = 0;
    std::unique_ptr<CMemoryDC> m_picture;
    RECT m_client{0, 0, 0, 0};
    CPen m_linePen{PS_SOLID, 1, 0x00FF00};
    int m_gridPhase = 0;
    COLORREF m_backgroundColor = 0;
    COLORREF m_gridColor = 0;
    std::deque<uint64_t> m_samples;  // newest first
};
