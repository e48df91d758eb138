/*
 * Builds the files and pixel checks that the skin tests use: a private temporary folder, INI,
 * UTF-16 and raw byte files, and PNG or JPEG images whose pixels come from a callback. Images are
 * drawn into a locked 32-bpp ARGB GDI+ bitmap and saved through testsupport::SaveImage, so a GDI+
 * session must already be running when WritePng or WriteJpeg is called. Going the other way,
 * ReadPixels turns any HBITMAP into top-down 32-bit words. CaptureClient copies a window's client
 * area into a bitmap and reads it back through ReadPixels. SavePixelsPng writes such a capture out
 * again through WritePng.
 */
#include "SkinFixtures.h"

#include "TestImages.h"

#include <gdiplus.h>

#include <memory>

namespace skintest {

namespace {

// Shared by WritePng and WriteJpeg, which differ only in the MIME type. Returns false when GDI+
// cannot create or lock the bitmap, and otherwise returns the result of the save.
bool WriteImage(const std::wstring& file, int width, int height, const PixelSource& pixel, const wchar_t* mime) {
    Gdiplus::Bitmap image(width, height, PixelFormat32bppARGB);
    if (image.GetLastStatus() != Gdiplus::Ok) return false;
    Gdiplus::Rect area(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&area, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
    for (int y = 0; y < height; ++y) {
        // Rows are found through Stride and not through width * 4, because GDI+ may lay the rows
        // out with more bytes than the pixels need.
        DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    // The bits must be unlocked before saving, or the image would not yet hold the written pixels.
    image.UnlockBits(&data);
    return testsupport::SaveImage(image, file, mime);
}

}  // namespace

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, base);
    // Tries name after name until CreateDirectoryW succeeds. Adding attempt to the tick count
    // changes the name when a folder with that name already exists, for example one left by an
    // earlier run in the same millisecond.
    for (unsigned attempt = 0;; ++attempt) {
        std::wstring candidate = std::wstring(base) + L"skintest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            // The trailing backslash lets file() build a path by plain concatenation.
            path_ = candidate + L"\\";
            return;
        }
    }
}

TempFolder::~TempFolder() { testsupport::RemoveFolderTree(path_); }

void WriteIni(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(section, key, value, file.c_str());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());  // flush the profile cache
}

void WriteUtf16File(const std::wstring& file, const std::wstring& text) {
    // FF FE is the little-endian byte order mark. The text's wchar_t units are then copied byte
    // for byte, which gives UTF-16LE on Windows.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    WriteBytes(file, bytes);
}

void WriteBytes(const std::wstring& file, const std::string& bytes) {
    // CREATE_ALWAYS truncates an existing file, so rewriting a fixture replaces it completely. A
    // path that cannot be opened is skipped silently, with no error reported.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(handle);
}

bool WritePng(const std::wstring& file, int width, int height, const PixelSource& pixel) {
    return WriteImage(file, width, height, pixel, L"image/png");
}

bool WriteJpeg(const std::wstring& file, int width, int height, const PixelSource& pixel) {
    return WriteImage(file, width, height, pixel, L"image/jpeg");
}

Pixels ReadPixels(HBITMAP bitmap) {
    Pixels result;
    BITMAP info{};
    // A null or invalid bitmap gives a Pixels with width 0, height 0 and no words.
    if (!bitmap || GetObjectW(bitmap, sizeof(info), &info) == 0) return result;
    result.width = info.bmWidth;
    // A DIB section can report a negative height when it is stored top-down; only its size matters
    // here.
    result.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = result.width;
    // A negative biHeight asks GetDIBits for top-down rows, so words[y * width + x] is row y
    // counted from the top, whatever the source's own row order.
    request.bmiHeader.biHeight = -result.height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    result.words.resize(static_cast<size_t>(result.width) * result.height);
    HDC screen = GetDC(nullptr);
    // GetDIBits converts the bitmap to 32-bit BI_RGB words, one per pixel. This is the layout that
    // Pixels::at indexes.
    GetDIBits(screen, bitmap, 0, result.height, result.words.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return result;
}

Pixels CaptureClient(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    Pixels result;
    // A hidden or zero-sized window gives an empty capture and allocates no GDI objects.
    if (client.right < 1 || client.bottom < 1) return result;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    // The bitmap is taken out of the memory DC before ReadPixels, because GetDIBits needs a bitmap
    // that is not selected into any device context.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, source);
    result = ReadPixels(bitmap);
    DeleteObject(bitmap);
    return result;
}

bool SavePixelsPng(const Pixels& pixels, const std::wstring& file) {
    // Width 0 is what ReadPixels and CaptureClient return on failure, so an empty capture is
    // refused before GDI+ is asked to save it.
    if (pixels.width < 1) return false;
    return WritePng(file, pixels.width, pixels.height,
                    [&pixels](int x, int y) { return pixels.at(x, y) | 0xFF000000u; });
}

}  // namespace skintest
