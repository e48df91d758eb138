/*
 * Draws a scrolling line graph. AddSample queues values, and each timer tick averages the queue,
 * scrolls a persistent picture left by kHistogramStep pixels, adds a grid column and plots one
 * segment near the right edge. OnPaint only copies that picture. Create, CreateFromSkin and Redraw
 * draw the grid from scratch, and m_gridPhase tracks where the next vertical grid line enters. The
 * timer runs only after SetUpdateInterval with a non-zero interval. Colour changes stop it and
 * restart it.
 */
#include "skin/CHistogramCtrl.h"

#include "skin/SkinFiles.h"

// Counts both ends. Example: 0..100 gives 101, and maximum < minimum gives 0. Results above 32
// bits are clamped.
uint32_t HistogramSpan(int minimum, int maximum) {
    long long span = static_cast<long long>(maximum) - minimum + 1;
    if (span <= 0) return 0;
    return span > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(span);
}

uint64_t HistogramQueued(uint32_t value, int minimum) {
    // Shifts values so the minimum maps to 1 and anything below it to 0. Example: minimum 0 and
    // value 50 give 51.
    long long queued = static_cast<long long>(value) - (static_cast<long long>(minimum) - 1);
    return queued > 0 ? static_cast<uint64_t>(queued) : 0;
}

uint64_t HistogramAverage(const std::deque<uint64_t>& samples) {
    // Truncated integer mean. An empty queue gives 0.
    if (samples.empty()) return 0;
    uint64_t sum = 0;
    for (uint64_t s : samples) sum += s;  // at most 33 bits each: no wrap for any real queue
    return sum / samples.size();
}

bool HistogramRow(int height, uint64_t average, uint32_t span, int* row) {
    // Returns false for no data, an empty range or a negative height, leaving *row unchanged.
    if (average == 0 || span == 0 || height < 0) return false;
    // Values above the range are clamped to the top row, 0.
    if (average > span) average = span;
    *row = static_cast<int>(height - static_cast<uint64_t>(height) * average / span);
    return true;
}

// Each tick the phase moves left by one step and wraps by one grid interval.
int HistogramNextGridPhase(int phase) {
    phase -= kHistogramStep;
    return phase < 0 ? phase + kHistogramGrid : phase;
}

int HistogramGridLineX(int right, int phase) {
    // A non-negative remainder makes the result the largest x <= right with x = phase modulo
    // kHistogramGrid.
    int back = (right - phase) % kHistogramGrid;
    if (back < 0) back += kHistogramGrid;
    return right - back;
}

CHistogramCtrl::~CHistogramCtrl() {
    DestroyWindow();
}

BOOL CHistogramCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    const wchar_t* windowClass = RegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    // Creation failure returns 0 before any drawing.
    if (!CreateEx(0, windowClass, L"", style, rect, parent, id)) return 0;
    GetClientRect(&m_client);
    BOOL drawn = DrawGrid();
    // A new control starts with no update timer.
    m_interval = 0;
    KillTimer(kHistogramTimerId);
    return drawn;
}

BOOL CHistogramCtrl::CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, double scale,
                                    const wchar_t* section, const wchar_t* key, int minimum, int maximum,
                                    COLORREF gridColor, COLORREF backgroundColor, int penWidth, COLORREF penColor) {
    RECT place = ReadSkinRect(section, key, skinFile, scale, MissingSkinRect::OnePixel);
    // The window is created before the range is checked, so minimum >= maximum fails with the
    // window already there.
    if (!Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, parent, id) || minimum >= maximum) return 0;
    SetRange(minimum, maximum);
    if (!SetGridColor(gridColor) || !SetBackgroundColor(backgroundColor)) return 0;
    SetLinePen(penWidth, penColor);
    return 1;
}

void CHistogramCtrl::SetRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_span = HistogramSpan(minimum, maximum);
}

// The newest sample goes to the front.
void CHistogramCtrl::AddSample(uint32_t value) { m_samples.push_front(HistogramQueued(value, m_minimum)); }

// An interval of 0 only stops the timer. The previous interval is returned.
UINT CHistogramCtrl::SetUpdateInterval(UINT milliseconds) {
    UINT previous = m_interval;
    m_interval = milliseconds;
    KillTimer(kHistogramTimerId);
    if (milliseconds) SetTimer(kHistogramTimerId, milliseconds);
    return previous;
}

void CHistogramCtrl::Reset() {
    // Redraw(false) leaves any running timer alone.
    m_samples.clear();
    Redraw(false);
}

int CHistogramCtrl::SetBackgroundColor(COLORREF color) {
    KillTimer(kHistogramTimerId);
    m_backgroundColor = color;
    return Redraw(true);
}

int CHistogramCtrl::SetGridColor(COLORREF color) {
    KillTimer(kHistogramTimerId);
    m_gridColor = color;
    return Redraw(true);
}

int CHistogramCtrl::Redraw(bool colourChange) {
    // The phase is restored when drawing fails, in which case no picture is left.
    int previousPhase = m_gridPhase;
    m_gridPhase = kHistogramGrid;
    // DrawGrid builds a picture only when none exists, so the old one is released first.
    m_picture.reset();
    int drawn = DrawGrid();
    if (!drawn) m_gridPhase = previousPhase;
    // Colour setters kill the timer first. It is restarted here when an interval is set.
    if (colourChange && m_interval) SetTimer(kHistogramTimerId, m_interval);
    return drawn;
}

void CHistogramCtrl::SetLinePen(int width, COLORREF color) {
    CPen pen(PS_SOLID, width, color);
    // An invalid pen keeps the previous pen.
    if (pen.GetSafeHandle()) m_linePen = std::move(pen);
}

void CHistogramCtrl::DrawLine(int x0, int y0, int x1, int y1, const CPen& pen) {
    m_picture->SelectObject(&pen);
    m_picture->MoveTo(x0, y0);
    m_picture->LineTo(x1, y1);
    // The stock pen is selected back so the caller's temporary pen is not left selected in the DC.
    m_picture->SelectStockObject(BLACK_PEN);
}

int CHistogramCtrl::DrawGrid() {
    if (m_picture || !m_hWnd) return 0;
    CClientDC client(this);
    auto picture = std::make_unique<CMemoryDC>(client.GetSafeHdc(), m_client.right, m_client.bottom);
    if (!picture->IsValid()) return 0;
    m_picture = std::move(picture);
    const RECT& c = m_client;
    m_picture->FillSolidRect(&c, m_backgroundColor);
    CPen grid(PS_SOLID, 1, m_gridColor);
    // Starting at -1 matches the x - 1 used for grid lines added while scrolling.
    for (int x = c.left - 1; x < c.right; x += kHistogramGrid) DrawLine(x, c.top, x, c.bottom, grid);
    for (int y = c.top - 1; y < c.bottom; y += kHistogramGrid) DrawLine(c.left, y, c.right, y, grid);
    // bottom + 1 marks "no previous point" for ScrollAndPlot.
    m_previousRow = m_currentRow = c.bottom + 1;
    Invalidate(TRUE);
    return 1;
}

void CHistogramCtrl::ScrollAndPlot() {
    if (!m_picture) return;
    const RECT& c = m_client;
    int w = c.right - c.left, h = c.bottom - c.top;
    m_picture->FillSolidRect(c.right - kHistogramStep, c.top, kHistogramStep, h, m_backgroundColor);
    // Copies the picture onto itself shifted left by kHistogramStep.
    m_picture->BitBlt(0, 0, w, h, *m_picture, kHistogramStep, 0, SRCCOPY);

    CPen grid(PS_SOLID, 1, m_gridColor);
    m_gridPhase = HistogramNextGridPhase(m_gridPhase);
    int x = HistogramGridLineX(c.right, m_gridPhase);
    DrawLine(x - 1, c.top, x - 1, c.bottom, grid);
    // Only the newly exposed right six pixels need the horizontal grid lines drawn again.
    for (int y = c.top - 1; y < c.bottom; y += kHistogramGrid) DrawLine(c.right - 6, y, c.right, y, grid);

    // Oldest first, as they came.
    uint64_t average = HistogramAverage(m_samples);
    // Ticks with no queued samples give an average of 0. HistogramRow then keeps m_currentRow, so
    // the line continues flat.
    m_samples.clear();
    HistogramRow(c.bottom, average, m_span, &m_currentRow);
    // The first point after the grid was drawn starts its segment at itself.
    if (m_previousRow == c.bottom + 1) m_previousRow = m_currentRow;
    DrawLine(c.right - 14, m_previousRow, c.right - 11, m_currentRow, m_linePen);
    m_previousRow = m_currentRow;
    Invalidate(TRUE);
}

void CHistogramCtrl::OnPaint() {
    CPaintDC dc(this);
    // Nothing is drawn before the picture exists.
    if (m_picture) dc.BitBlt(0, 0, m_client.right, m_client.bottom, *m_picture, 0, 0, SRCCOPY);
}

void CHistogramCtrl::OnTimer() { ScrollAndPlot(); }

LRESULT CHistogramCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    // Every WM_TIMER scrolls the graph, whatever its timer id.
    case WM_TIMER:
        OnTimer();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
