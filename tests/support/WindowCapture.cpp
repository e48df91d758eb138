/*
 * Copies a window's pixels into a vector of 0x00RRGGBB values, either from PrintWindow or from a
 * BitBlt of the window's device context. The copy goes through a top-down 32-bit DIB section in a
 * memory DC. A capture whose window is invalid, has no size or fails to copy keeps its default
 * size and no pixels. paste overlays one capture on another and clips to the target. pixel and
 * countPixels read colours as COLORREF, and savePng writes a PNG into the artefact folder.
 */
#include "WindowCapture.h"

#include "Artifacts.h"
#include "TestImages.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstring>

namespace testsupport {
namespace {

}  // namespace

WindowCapture WindowCapture::Of(HWND window, bool clientOnly, CaptureSource source) {
    WindowCapture capture;
    if (!IsWindow(window)) return capture;
    RECT rect{};
    if (clientOnly) GetClientRect(window, &rect);
    else {
        GetWindowRect(window, &rect);
        // The window rectangle is moved to the origin, so right and bottom give the width and
        // height.
        OffsetRect(&rect, -rect.left, -rect.top);
    }
    int width = rect.right, height = rect.bottom;
    // A missing or zero-sized window returns the capture unchanged.
    if (width <= 0 || height <= 0) return capture;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows top-down, so pixel (x, y) sits at index y * width + x.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!memory || !dib) {
        if (dib) DeleteObject(dib);
        if (memory) DeleteDC(memory);
        return capture;
    }
    HGDIOBJ old = SelectObject(memory, dib);
    bool copied = false;
    if (source == CaptureSource::PrintWindow) {
        copied = PrintWindow(window, memory, clientOnly ? PW_CLIENTONLY : 0) != FALSE;
    } else {
        // UpdateWindow makes pending paints happen before the screen DC is copied.
        UpdateWindow(window);
        HDC screen = clientOnly ? GetDC(window) : GetWindowDC(window);
        copied = screen && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        if (screen) ReleaseDC(window, screen);
    }
    // GdiFlush finishes batched GDI drawing before the DIB bits are read.
    GdiFlush();
    if (copied) {
        capture.width_ = width;
        capture.height_ = height;
        capture.pixels_.resize(static_cast<size_t>(width) * height);
        std::memcpy(capture.pixels_.data(), bits, capture.pixels_.size() * sizeof(uint32_t));
        // The top byte is cleared, so comparisons depend only on red, green and blue.
        for (uint32_t& p : capture.pixels_) p &= 0x00FFFFFF;
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    return capture;
}

void WindowCapture::paste(const WindowCapture& other, int x, int y) {
    for (int row = 0; row < other.height_; ++row) {
        int ty = y + row;
        // Rows and columns outside this capture are skipped. With x = -2, the first two columns of
        // `other` are dropped.
        if (ty < 0 || ty >= height_) continue;
        for (int col = 0; col < other.width_; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= width_) continue;
            pixels_[static_cast<size_t>(ty) * width_ + tx] = other.pixels_[static_cast<size_t>(row) * other.width_ + col];
        }
    }
}

COLORREF WindowCapture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
    uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
    // The DIB keeps blue in the low byte and COLORREF keeps red there, so 0x00112233 becomes
    // RGB(0x11, 0x22, 0x33).
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int WindowCapture::countPixels(COLORREF color, const RECT* area) const {
    RECT all{0, 0, width_, height_};
    RECT r = all;
    // A null area counts the whole capture. An area that misses it counts 0, and a partial one is
    // clipped.
    if (area && !IntersectRect(&r, area, &all)) return 0;
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (pixel(x, y) == color) ++count;
    return count;
}

bool WindowCapture::savePng(const std::wstring& fileName) const {
    if (!valid()) return false;
    GdiplusScope gdiplus;
    if (!gdiplus.ok()) return false;
    // The Bitmap takes a writable BYTE pointer, so it gets a copy and this method stays const. The
    // stride is four bytes per pixel, and 32bppRGB ignores the top byte.
    std::vector<uint32_t> copy(pixels_);
    Gdiplus::Bitmap bitmap(width_, height_, width_ * 4, PixelFormat32bppRGB,
                           reinterpret_cast<BYTE*>(copy.data()));
    return SaveImage(bitmap, ArtifactPath(fileName));
}

}  // namespace testsupport
