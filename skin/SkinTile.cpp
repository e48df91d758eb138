/*
 * Helpers for tile controls: blending a scaled skin image into a DC, making an off-screen picture
 * for a window, presenting that picture with live text, and formatting a value. A tile renders its
 * static part once into a NewTilePicture. On each paint it passes that picture to PresentTile,
 * which draws the text on a copy so the stored picture stays free of text.
 */
#include "skin/SkinTile.h"

#include <cwchar>

#include "skin/CCDlg.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

bool BlendSkinImage(HDC dc, const wchar_t* path, int x, int y, double scale, bool perPixelAlpha) {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    if (!path || !path[0] || !LoadScaledBitmapEx(path, &bitmap, &width, &height, scale)) return false;
    CBitmap owned;
    owned.Attach(bitmap);
    CDC image;
    if (!image.CreateCompatibleDC(dc)) return false;
    image.SelectObject(&owned);
    // Keyed bitmaps have alpha 255 in every pixel, so even with perPixelAlpha they blend opaquely.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, static_cast<BYTE>(perPixelAlpha ? AC_SRC_ALPHA : 0)};
    return ::AlphaBlend(dc, x, y, width, height, image, 0, 0, width, height, blend) != FALSE;
}

std::unique_ptr<CMemoryDC> NewTilePicture(HWND window, int width, int height) {
    HDC windowDC = ::GetDC(window);
    auto picture = std::make_unique<CMemoryDC>(windowDC, width, height);
    ::ReleaseDC(window, windowDC);
    if (!picture->IsValid()) return nullptr;
    picture->SetBkMode(TRANSPARENT);
    return picture;
}

void PresentTile(HWND window, HDC paintDC, const CMemoryDC& picture, const std::function<void(CDC&)>& addText) {
    int w = picture.Width(), h = picture.Height();
    CMemoryDC scratch(paintDC, w, h);
    CMemoryDC shown(paintDC, w, h);
    if (!scratch.IsValid() || !shown.IsValid()) return;
    scratch.BitBlt(0, 0, w, h, picture.GetSafeHdc(), 0, 0, SRCCOPY);
    scratch.SetBkMode(TRANSPARENT);
    addText(scratch);
    // shown first receives the background. TransparentBlt then copies only scratch pixels that
    // differ from SkinKeyColor, and one final BitBlt puts the tile on paintDC.
    if (!PaintSkinBackground(window, shown.GetSafeHdc())) shown.BitBlt(0, 0, w, h, paintDC, 0, 0, SRCCOPY);
    shown.TransparentBlt(0, 0, w, h, scratch.GetSafeHdc(), 0, 0, w, h, SkinKeyColor);
    ::BitBlt(paintDC, 0, 0, w, h, shown.GetSafeHdc(), 0, 0, SRCCOPY);
}

TileValueText FormatTileValue(long long value) {
    TileValueText out{};
    swprintf(out.text, 16, L"%4lld", value);
    return out;
}
