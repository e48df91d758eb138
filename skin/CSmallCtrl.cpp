/*
 * Shows a small skinned tile window whose look is kept in a memory picture. CreateFromSkin reads
 * the placement, the background and icon paths and the fonts, creates the child window and calls
 * RenderTile. RenderTile draws the background and then either a colour disc or the icon and unit
 * into a new client-sized picture. OnPaint presents that picture, and for a value tile it writes
 * the number with the value font. SetValue and SetLedColor act only in their own mode and render
 * again; left presses are reposted to the parent.
 */
#include "skin/CSmallCtrl.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"
#include "skin/SkinTile.h"

namespace {

constexpr wchar_t kDefaultBackground[] = L"led-temperature_bg.png";
constexpr COLORREF kUnitColor = 0xFFFFFF;
constexpr int kValueFontHeight = 24;
constexpr int kUnitFontHeight = 21;
constexpr int kSmallFontHeight = 18;

bool MakeFont(CFont& font, int designHeight, double scale, int fontOffset) {
    HFONT made = CreateSkinFont(SkinFontHeight(designHeight, scale, fontOffset));
    return made && font.Attach(made);
}

}  // namespace

// Example at scale 0.5: "10 20" gives r = 11 and b = 21, which are not above x + 1 and y + 1, so
// the result is (5, 10, 11, 21), with right and bottom in design pixels. "10 20 100 50" gives (5,
// 10, 50, 25).
RECT SmallTileSkinRect(const long* n, int count, double scale) {
    // 64-bit so that "x + 1" cannot overflow at the saturated maximum.
    long long x = count > 0 ? n[0] : 0;
    long long y = count > 1 ? n[1] : 0;
    long long r = count > 2 ? n[2] : x + 1;
    long long b = count > 3 ? n[3] : y + 1;
    // Right and bottom left unscaled: the same scale factor 1.
    return RECT{ScaleSkinCoordinate(x, scale), ScaleSkinCoordinate(y, scale),
                ScaleSkinCoordinate(r, r > x + 1 ? scale : 1.0), ScaleSkinCoordinate(b, b > y + 1 ? scale : 1.0)};
}

RECT CSmallCtrl::ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile, double scale) {
    long numbers[4] = {0, 0, 0, 0};
    int count = ReadSkinDecimals(section, key, skinFile, numbers, 4);
    // ReadSkinDecimals returns how many tokens the value held, which can be more than the four it
    // wrote. The count is capped so SmallTileSkinRect reads only filled entries.
    return SmallTileSkinRect(numbers, count > 4 ? 4 : count, scale);
}

void CSmallCtrl::FillCircle(CDC& dc, const RECT& rect, COLORREF color) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Example: a 40 by 40 client gives r = 18, inner = 13 and half = 12. The rings then cover
    // offsets 13 to 18 from the centre and the square covers -12 to 12. A side below 4 makes r
    // negative and nothing is drawn.
    int r = (w < h ? w : h) / 2 - 2;
    if (r < 0) return;
    int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    int inner = static_cast<int>(std::ceil(r / 1.414213562373096));
    // Each ring row i sets four mirrored spans (above, below, left and right), so only the part
    // from 45 degrees outward is computed.
    for (int i = r; i >= inner; --i) {
        int reach = static_cast<int>(std::sqrt(static_cast<double>(r) * r - static_cast<double>(i) * i));
        for (int j = -reach; j <= reach; ++j) {
            dc.SetPixel(cx + j, cy + i, color);
            dc.SetPixel(cx + j, cy - i, color);
            dc.SetPixel(cx + i, cy + j, color);
            dc.SetPixel(cx - i, cy + j, color);
        }
    }
    // The square inside the rings, its edge included: without the edge a
    // ring of unfilled pixels would remain between square and rings.
    int half = static_cast<int>(r * 0.707106781186548);
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) dc.SetPixel(x, y, color);
}

CSmallCtrl::CSmallCtrl() {
    wcscpy(m_backgroundPath, kDefaultBackground);
    for (auto& path : m_iconPaths) path[0] = L'\0';
}

CSmallCtrl::~CSmallCtrl() {
    DestroyWindow();
}

const wchar_t* CSmallCtrl::IconPath(int index) const {
    return index >= 0 && index < kSmallTileIconPaths ? m_iconPaths[index] : L"";
}

int CSmallCtrl::CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, const wchar_t* section,
                               const wchar_t* key, const wchar_t* uiFolder, double scale, int fontOffset, int mode,
                               int initial) {
    m_scale = scale;
    RECT place = ReadSkinRect(section, key, skinFile, scale);
    std::wstring backgroundKey = std::wstring(key ? key : L"") + L"BK";
    ReadSkinImagePath(m_backgroundPath, 260, uiFolder, section, backgroundKey.c_str(), skinFile);
    // The keys run to "Small18Icon"; the tile keeps the first 15.
    for (int n = 1; n <= kSmallTileIconPaths; ++n) {
        wchar_t name[24];
        swprintf(name, 24, L"Small%dIcon", n);
        ReadSkinImagePath(m_iconPaths[n - 1], 260, uiFolder, section, name, skinFile);
    }
    m_mode = mode;
    // A colour dot takes initial as a colour cut to 24 bits; any other mode takes it as the number
    // shown.
    if (mode == 1) m_color = static_cast<COLORREF>(initial) & 0xFFFFFF;
    else m_value = initial;
    if (!MakeFont(m_valueFont, kValueFontHeight, scale, fontOffset) ||
        !MakeFont(m_unitFont, kUnitFontHeight, scale, fontOffset) ||
        !MakeFont(m_smallFont, kSmallFontHeight, scale, fontOffset))
        return 1;
    int width = 0, height = 0;
    LoadScaledBitmapEx(m_backgroundPath, nullptr, &width, &height, scale);
    const wchar_t* windowClass = RegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    RECT rect = place;
    // Only the colour dot keeps the skin's width and height; other modes size the window to the
    // scaled background image at the skin's top-left corner.
    if (mode != 1) rect = RECT{place.left, place.top, place.left + width, place.top + height};
    if (!CreateEx(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return 1;
    // Scales the layout fields in place from design pixels, so it must run once per control; a
    // second call would scale them again.
    if (mode != 1) ScaleLayout();
    GetClientRect(&m_client);
    return RenderTile();
}

void CSmallCtrl::ScaleLayout() {
    m_valueRect.left = ScaleSkinCoordinate(m_valueRect.left, m_scale);
    m_valueRect.top = ScaleSkinCoordinate(m_valueRect.top, m_scale);
    m_iconPosition.x = ScaleSkinCoordinate(m_iconPosition.x, m_scale);
    m_iconPosition.y = ScaleSkinCoordinate(m_iconPosition.y, m_scale);
    m_unitRect.left = ScaleSkinCoordinate(m_unitRect.left, m_scale);
    m_unitRect.top = ScaleSkinCoordinate(m_unitRect.top, m_scale);
}

void CSmallCtrl::SetValue(int value) {
    if (m_mode != 0) return;
    m_value = value;
    RenderTile();
    Invalidate(FALSE);
}

void CSmallCtrl::SetLedColor(COLORREF color) {
    if (m_mode != 1) return;
    m_color = color & 0xFFFFFF;
    RenderTile();
    Invalidate(TRUE);
}

int CSmallCtrl::RenderTile() {
    // The old picture is dropped first, so any early return leaves none and OnPaint draws nothing.
    m_picture.reset();
    if (!m_hWnd) return 1;
    m_picture = NewTilePicture(m_hWnd, m_client.right, m_client.bottom);
    if (!m_picture) return 1;
    CDC& dc = *m_picture;
    int result = 0;
    if (!BlendSkinImage(dc, m_backgroundPath, 0, 0, m_scale, false)) {
        result = 1;
    } else if (m_mode == 1) {
        FillCircle(dc, m_client, m_color);
    } else if (!BlendSkinImage(dc, m_iconPaths[m_iconIndex], m_iconPosition.x, m_iconPosition.y, m_scale, true)) {
        result = 1;
    } else {
        int saved = dc.SaveDC();
        ::SelectObject(dc, m_unitFont);
        dc.SetTextColor(kUnitColor);
        RECT unit = m_unitRect;
        if (!dc.DrawText(L"'C", -1, &unit, DT_NOCLIP)) result = 1;
        dc.RestoreDC(saved);
    }
    Invalidate(TRUE);
    return result;
}

void CSmallCtrl::OnPaint() {
    // The paint DC is made before the early return, so the paint cycle begins and ends even when
    // there is no picture.
    CPaintDC dc(this);
    if (!m_picture) return;
    // RenderTile puts no number in the picture; this callback draws the value text, and only in
    // mode 0.
    PresentTile(m_hWnd, dc, *m_picture, [&](CDC& picture) {
        int saved = picture.SaveDC();
        ::SelectObject(picture, m_valueFont);
        picture.SetTextColor(m_textColor);
        if (m_mode == 0) {
            TileValueText number = FormatTileValue(m_value);
            RECT where = m_valueRect;
            picture.DrawText(number.text, -1, &where, DT_NOCLIP);
        }
        picture.RestoreDC(saved);
    });
}

void CSmallCtrl::OnLButtonDown() {
    HWND parent = ::GetParent(m_hWnd);
    if (!parent) return;
    // The position is taken from the cursor now and turned into the parent's client coordinates,
    // so the parent handles the press as one on itself at that point.
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(parent, &cursor);
    ::PostMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cursor.x, cursor.y));
}

LRESULT CSmallCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
