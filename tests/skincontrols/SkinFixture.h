// Skin folders made at run time: flat-colour PNG images and a skin file, so
// that pixel checks on the drawn controls are exact.
#pragma once

#include <windows.h>

#include <string>

namespace skintest {

// Opaque ARGB colour from a COLORREF.
constexpr DWORD Argb(COLORREF c) {
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Writes a PNG of width x height in `fill` (ARGB); `hole` (in image
// pixels, may be empty) is fully transparent.
bool WriteFlatPng(const std::wstring& path, int width, int height, DWORD fill, RECT hole = RECT{0, 0, 0, 0});

// A fresh folder under the temporary folder, removed with everything in it.
class TempSkinFolder {
public:
    TempSkinFolder();
    ~TempSkinFolder();
    TempSkinFolder(const TempSkinFolder&) = delete;
    TempSkinFolder& operator=(const TempSkinFolder&) = delete;

    // The folder with a trailing backslash, as UiFolder holds it.
    const std::wstring& folder() const { return folder_; }
    const std::wstring& skinFile() const { return skinFile_; }
    std::wstring path(const std::wstring& name) const { return folder_ + name; }

    void set(const wchar_t* section, const wchar_t* key, const std::wstring& value) const;
    // A flat image in the folder, named in the skin file under section/key.
    void image(const wchar_t* section, const wchar_t* key, const std::wstring& name, int width, int height,
               DWORD fill, RECT hole = RECT{0, 0, 0, 0}) const;

private:
    std::wstring folder_;
    std::wstring skinFile_;
};

// Runs the thread's messages for about `ms` milliseconds.
void Pump(DWORD ms);

}  // namespace skintest
