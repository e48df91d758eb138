// Pixels of a window for tests: capture, read, save as PNG for a person to look at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class CaptureSource {
    Screen,       // BitBlt from the window's DC after UpdateWindow: what is on screen
    PrintWindow,  // asks the window to draw itself (WM_PRINT); works while covered
};

class WindowCapture {
public:
    WindowCapture() = default;
    // The client area (or the whole window) of `window`; invalid on failure.
    static WindowCapture Of(HWND window, bool clientOnly = true, CaptureSource source = CaptureSource::Screen);

    bool valid() const { return width_ > 0 && height_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // RGB(r, g, b) of a pixel; CLR_INVALID outside the capture.
    COLORREF pixel(int x, int y) const;
    // How many pixels are exactly `color`; in `area` (capture coordinates) when given.
    int countPixels(COLORREF color, const RECT* area = nullptr) const;
    // Copies `other` over this capture with its top-left corner at (x, y),
    // clipped to this capture: how a window looks with an owned one on top.
    void paste(const WindowCapture& other, int x, int y);
    // Writes ArtifactPath(fileName) as PNG through GDI+; false on failure.
    bool savePng(const std::wstring& fileName) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;  // top-down, 0x00RRGGBB
};

}  // namespace testsupport
