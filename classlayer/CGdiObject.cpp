/*
 * Implements the owning GDI wrappers. Each Create method passes the new handle to Attach, which
 * deletes the previous object first. The destructor, DeleteObject and move assignment all delete
 * through Detach, so m_hObject is null afterwards. Moves hand the handle over and leave the source
 * empty.
 */
#include "classlayer/CGdiObject.h"

#include <utility>

CGdiObject::~CGdiObject() {
    DeleteObject();
}

CGdiObject::CGdiObject(CGdiObject&& other) noexcept : m_hObject(other.Detach()) {}

CGdiObject& CGdiObject::operator=(CGdiObject&& other) noexcept {
    if (this != &other) {
        DeleteObject();
        // The self-check matters: without it DeleteObject would delete the handle and Detach would
        // then take back null.
        m_hObject = other.Detach();
    }
    return *this;
}

BOOL CGdiObject::Attach(HGDIOBJ object) {
    // A null handle, such as the result of a failed Create call, keeps the current object.
    if (!object) return FALSE;
    DeleteObject();
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return std::exchange(m_hObject, nullptr);
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Returns FALSE for an empty wrapper; otherwise the handle is cleared before deletion,
    // whatever ::DeleteObject returns.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, void* buffer) const {
    // 0 for an empty wrapper, the same value as a failed GetObjectW.
    return m_hObject ? ::GetObjectW(m_hObject, size, buffer) : 0;
}

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* info) const {
    return GetObject(sizeof(BITMAP), info);
}

SIZE CBitmap::GetSize() const {
    BITMAP info{};
    if (!GetBitmap(&info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, const wchar_t* faceName) {
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                                charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) {
    return Attach(::CreateFontIndirectW(font));
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

int CRgn::CombineRgn(HRGN a, HRGN b, int mode) {
    // This region is the destination; a and b may be this region's own handle.
    if (!m_hObject) return ERROR;
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a, b, mode);
}
