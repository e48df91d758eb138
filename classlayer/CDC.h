// Device contexts. Every object selected through SelectObject is deselected
// (the DC's original put back) before the DC is released, so a wrapped GDI
// object can always be deleted afterwards.
#pragma once

#include <windows.h>

class CWnd;
class CGdiObject;

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    // Attach takes ownership: the DC is deleted with the object unless detached.
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(HDC dc);
    BOOL CreateCompatibleDC(const CDC* dc) { return CreateCompatibleDC(dc ? dc->m_hDC : nullptr); }
    BOOL DeleteDC();

    HGDIOBJ SelectObject(HGDIOBJ object);
    HGDIOBJ SelectObject(const CGdiObject* object);
    HGDIOBJ SelectStockObject(int index);
    void RestoreSelections();
    int SaveDC();
    BOOL RestoreDC(int saved);

    BOOL BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop);
    BOOL TransparentBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                        COLORREF transparent);
    BOOL AlphaBlend(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend);
    void FillRect(const RECT* rect, HBRUSH brush);
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT* rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
    POINT MoveTo(int x, int y);
    BOOL LineTo(int x, int y);
    BOOL Polyline(const POINT* points, int count);
    int DrawText(const wchar_t* text, int count, LPRECT rect, UINT format);
    BOOL TextOut(int x, int y, const wchar_t* text, int count);
    SIZE GetTextExtent(const wchar_t* text, int count) const;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const;
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    int GetDeviceCaps(int index) const;

private:
    HGDIOBJ m_original[4] = {};  // bitmap, font, pen, brush before our first selection
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND m_hWnd;
};

// The client area DC (the screen for a null window).
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};

// The whole-window DC (the screen for a null window).
class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;

private:
    HWND m_hWnd;
};

// An off-screen DC with its own bitmap compatible with `compatible`.
class CMemoryDC : public CDC {
public:
    CMemoryDC(HDC compatible, int width, int height);
    ~CMemoryDC() override;
    bool IsValid() const { return m_hDC && m_bitmap; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HBITMAP m_bitmap = nullptr;
    int m_width;
    int m_height;
};
