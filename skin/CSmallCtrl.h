// Small tile of the lighting page: a value tile (a number with an icon and
// the unit "'C" on a skin background) or a colour dot (a filled circle in a
// lighting colour). Left presses go on to the parent, which decides what a
// press on the tile means.
#pragma once

#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CWnd.h"

#include <windows.h>

#include <memory>

constexpr int kSmallTileIconPaths = 15;
constexpr int kSmallTileIconKeys = 18;

// The tile's skin rectangle: x and y always scaled; r only when it is greater
// than x + 1 and b only when greater than y + 1 (compared before scaling); a
// missing r is x + 1 and a missing b y + 1.
RECT SmallTileSkinRect(const long* numbers, int count, double scale);

class CSmallCtrl : public CWnd {
public:
    CSmallCtrl();
    ~CSmallCtrl() override;

    // 0 on success, 1 on failure. Mode 0 value tile, 1 colour dot.
    int CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, const wchar_t* section, const wchar_t* key,
                       const wchar_t* uiFolder, double scale, int fontOffset, int mode, int initial);
    void SetValue(int value);
    void SetLedColor(COLORREF color);
    int RenderTile();
    static RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile, double scale);
    // A disc of radius min(w, h) / 2 - 2 around the rectangle's centre, pixel
    // by pixel.
    static void FillCircle(CDC& dc, const RECT& rect, COLORREF color);

    int GetMode() const { return m_mode; }
    int GetValue() const { return m_value; }
    COLORREF GetLedColor() const { return m_color; }
    const wchar_t* IconPath(int index) const;
    const wchar_t* BackgroundPath() const { return m_backgroundPath; }
    const RECT& ValueRect() const { return m_valueRect; }
    const POINT& IconPosition() const { return m_iconPosition; }
    const RECT& UnitRect() const { return m_unitRect; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();
    void OnLButtonDown();
    void ScaleLayout();

    double m_scale = 1.0;
    RECT m_client{0, 0, 0, 0};
    CFont m_valueFont;
    CFont m_unitFont;
    CFont m_smallFont;
    std::unique_ptr<CMemoryDC> m_picture;
    wchar_t m_backgroundPath[260];
    wchar_t m_iconPaths[kSmallTileIconPaths][260];
    int m_mode = 0;
    int m_value = 0;
    int m_iconIndex = 0;
    COLORREF m_color = 0;
    COLORREF m_textColor = 0xFFFFFF;
    RECT m_valueRect{45, 7, 84, 27};
    POINT m_iconPosition{0, 0};
    RECT m_unitRect{92, 9, 107, 29};
};
