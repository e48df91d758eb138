// What the two tile controls (the monitoring tile and the small tile) share:
// a static part rendered once into an off-screen picture from skin images,
// and a paint that adds the live text and shows the result keyed on
// SkinKeyColor, so that the picture's key-coloured parts show the dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "classlayer/CDC.h"

// Draws the image at `path`, scaled, at (x, y) of `dc` with AlphaBlend at
// constant alpha 255 (and the image's own alpha when `perPixelAlpha`).
// False when the image yields no bitmap or the blend fails.
bool BlendSkinImage(HDC dc, const wchar_t* path, int x, int y, double scale, bool perPixelAlpha);

// A fresh client-sized picture for `window`, compatible with its DC and in
// the transparent background mode; null when it cannot be made.
std::unique_ptr<CMemoryDC> NewTilePicture(HWND window, int width, int height);

// Copies `picture` into a scratch picture, lets `addText` draw on it, and
// shows the result on `paintDC` keyed on SkinKeyColor over the parent
// dialog's background (Wine ignores WS_EX_COMPOSITED, so the dialog does not
// repaint under a child by itself).
void PresentTile(HWND window, HDC paintDC, const CMemoryDC& picture, const std::function<void(CDC&)>& addText);

// "%4d" of value: right-aligned in four characters, wider numbers in full.
struct TileValueText {
    wchar_t text[16];
};
TileValueText FormatTileValue(long long value);
