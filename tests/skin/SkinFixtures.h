// Skin folders made at run time: INI files written through the profile API,
// images drawn and saved with GDI+, and pixel reads of converted bitmaps.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace skintest {

// A fresh folder under the temporary folder (with a trailing backslash),
// removed with its files when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) const { return path_ + name; }

private:
    std::wstring path_;
};

// One key=value line (section created on demand).
void WriteIni(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value);
// A UTF-16LE file with BOM, for texts outside the ANSI page.
void WriteUtf16File(const std::wstring& file, const std::wstring& text);
void WriteBytes(const std::wstring& file, const std::string& bytes);

using PixelSource = std::function<DWORD(int x, int y)>;  // ARGB
// Saves a 32-bpp ARGB image drawn pixel by pixel; false when GDI+ refuses.
bool WritePng(const std::wstring& file, int width, int height, const PixelSource& pixel);
bool WriteJpeg(const std::wstring& file, int width, int height, const PixelSource& pixel);

// The bitmap's pixels as top-down 0xAARRGGBB words, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<DWORD> words;
    DWORD at(int x, int y) const { return words[static_cast<size_t>(y) * width + x]; }
};
Pixels ReadPixels(HBITMAP bitmap);
// The client area of a shown window as on screen.
Pixels CaptureClient(HWND window);
// Keeps a capture for a person to look at (PNG in the artefacts folder).
bool SavePixelsPng(const Pixels& pixels, const std::wstring& file);

// ARGB of SkinKeyColor with alpha 255, as read back from a converted bitmap.
constexpr DWORD kKeyWord = 0xFF041830;

}  // namespace skintest
