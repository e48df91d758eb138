/*
 * Wraps a device context handle so that every bitmap, font, pen and brush selected through
 * SelectObject is put back to the DC's own object before the handle is given up. Detach is the
 * single exit: it restores the remembered originals, and DeleteDC, the destructor and each derived
 * destructor go through it before deleting, ending or releasing the DC. CPaintDC, CClientDC and
 * CWindowDC detach and then hand the handle back to the window system instead of deleting it.
 * CMemoryDC creates its own DC and bitmap and deletes the bitmap only after the DC is gone. The
 * drawing methods pass m_hDC straight to the matching GDI call.
 */
#include "classlayer/CDC.h"

#include "classlayer/CGdiObject.h"
#include "classlayer/CWnd.h"

#include <utility>

namespace {

// Maps a GDI object type to its m_original slot; regions, palettes and any other type give -1 and
// are never remembered or restored.
int SlotOf(HGDIOBJ object) {
    switch (::GetObjectType(object)) {
    case OBJ_BITMAP: return 0;
    case OBJ_FONT: return 1;
    case OBJ_PEN: return 2;
    case OBJ_BRUSH: return 3;
    default: return -1;
    }
}

HWND HandleOf(const CWnd* wnd) {
    return wnd ? wnd->m_hWnd : nullptr;
}

}  // namespace

CDC::~CDC() {
    DeleteDC();
}

BOOL CDC::Attach(HDC dc) {
    if (!dc) return FALSE;
    // Any DC already held is deleted (not released) after its selections are restored; a null dc
    // returns FALSE earlier and leaves the current DC untouched.
    DeleteDC();
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    // Selections are restored before the handle leaves, so the caller gets the DC with its
    // original objects and the wrapped objects can be deleted afterwards.
    RestoreSelections();
    return std::exchange(m_hDC, nullptr);
}

BOOL CDC::CreateCompatibleDC(HDC dc) {
    return Attach(::CreateCompatibleDC(dc));
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detach restores the original selections first, so the DC is deleted holding only its own
    // objects.
    return ::DeleteDC(Detach());
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
    if (!m_hDC || !object) return nullptr;
    int slot = SlotOf(object);
    HGDIOBJ previous = ::SelectObject(m_hDC, object);
    // Only the first selection per slot is remembered: selecting pen A and then pen B stores the
    // DC's own pen from the first call, so restoring puts that pen back, not A. For a region GDI
    // returns a region type code rather than a handle, and slot -1 keeps it out.
    if (slot >= 0 && !m_original[slot]) m_original[slot] = previous;
    return previous;
}

HGDIOBJ CDC::SelectObject(const CGdiObject* object) {
    return object ? SelectObject(object->m_hObject) : nullptr;
}

HGDIOBJ CDC::SelectStockObject(int index) {
    return SelectObject(::GetStockObject(index));
}

void CDC::RestoreSelections() {
    for (HGDIOBJ& original : m_original) {
        if (original && m_hDC) ::SelectObject(m_hDC, original);
        // Every slot is cleared even when there is no DC, so a later Attach starts without stale
        // originals.
        original = nullptr;
    }
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

BOOL CDC::BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source, sx, sy, sw, sh, rop);
}

BOOL CDC::TransparentBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                         COLORREF transparent) {
    return ::TransparentBlt(m_hDC, x, y, width, height, source, sx, sy, sw, sh, transparent);
}

BOOL CDC::AlphaBlend(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                     BLENDFUNCTION blend) {
    return ::AlphaBlend(m_hDC, x, y, width, height, source, sx, sy, sw, sh, blend);
}

void CDC::FillRect(const RECT* rect, HBRUSH brush) { ::FillRect(m_hDC, rect, brush); }

// Fills by drawing an empty opaque text run clipped to rect in the background colour; the DC's
// background colour stays set to color afterwards.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color) {
    // For example (10, 20, 30, 40) gives the rectangle {10, 20, 40, 60}.
    RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, color);
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    return ::Rectangle(m_hDC, left, top, right, bottom);
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
    return ::Ellipse(m_hDC, left, top, right, bottom);
}

POINT CDC::MoveTo(int x, int y) {
    // Receives the position before the move from MoveToEx.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }

int CDC::DrawText(const wchar_t* text, int count, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text, count, rect, format);
}

BOOL CDC::TextOut(int x, int y, const wchar_t* text, int count) {
    return ::TextOutW(m_hDC, x, y, text, count);
}

SIZE CDC::GetTextExtent(const wchar_t* text, int count) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, text, count, &size);
    return size;
}

BOOL CDC::GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(HandleOf(wnd)) {
    HDC dc = ::BeginPaint(m_hWnd, &m_ps);
    // A failed BeginPaint attaches nothing.
    if (dc) Attach(dc);
}

CPaintDC::~CPaintDC() {
    // Detach, not DeleteDC: selections are restored while the paint DC is still valid, and m_hDC
    // is null by the time ~CDC runs, so the paint DC is never deleted.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(HandleOf(wnd)) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    // Detaching first restores selections and leaves ~CDC nothing to delete; the DC is then
    // released to the window it came from.
    if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(HandleOf(wnd)) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    if (HDC dc = Detach()) ::ReleaseDC(m_hWnd, dc);
}

CMemoryDC::CMemoryDC(HDC compatible, int width, int height) : m_width(width), m_height(height) {
    // Non-positive sizes or a failed DC leave m_bitmap null, so IsValid reports false.
    if (width <= 0 || height <= 0 || !CreateCompatibleDC(compatible)) return;
    // A bitmap compatible with the memory DC itself would be monochrome.
    HDC screen = compatible ? nullptr : ::GetDC(nullptr);
    m_bitmap = ::CreateCompatibleBitmap(compatible ? compatible : screen, width, height);
    if (screen) ::ReleaseDC(nullptr, screen);
    // Selecting through SelectObject records the memory DC's initial bitmap, which Detach puts
    // back before the DC is deleted.
    if (m_bitmap) SelectObject(m_bitmap);
}

CMemoryDC::~CMemoryDC() {
    DeleteDC();
    // The bitmap is deleted only after DeleteDC has swapped it out of the DC and deleted the DC.
    if (m_bitmap) ::DeleteObject(m_bitmap);
}
