/*
 * Builds throwaway skin folders for the control tests. TempSkinFolder makes a uniquely named
 * directory under the temp path and names a skin file inside it. set writes section/key values
 * into that file through the profile API, and image writes a flat PNG into the folder, then
 * records its name under a key. The destructor deletes the whole tree, and Pump dispatches queued
 * messages for a bounded time so controls can paint before their pixels are read.
 */
#include "SkinFixture.h"

#include "TestImages.h"

#include <gdiplus.h>

#include <vector>

namespace skintest {


bool WriteFlatPng(const std::wstring& path, int width, int height, DWORD fill, RECT hole) {
    Gdiplus::Bitmap bitmap(width, height, PixelFormat32bppARGB);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Hole bounds are half-open, so the default empty RECT clears nothing; a hole
            // {2,2,4,4} clears the four pixels with x and y in 2..3.
            bool inHole = x >= hole.left && x < hole.right && y >= hole.top && y < hole.bottom;
            bitmap.SetPixel(x, y, Gdiplus::Color(inHole ? 0x00000000 : fill));
        }
    }
    return testsupport::SaveImage(bitmap, path);
}

TempSkinFolder::TempSkinFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    folder_ = std::wstring(temp) + L"skinctl-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    skinFile_ = folder_ + L"Kestrel.cfg";
}

TempSkinFolder::~TempSkinFolder() { testsupport::RemoveFolderTree(folder_); }

void TempSkinFolder::set(const wchar_t* section, const wchar_t* key, const std::wstring& value) const {
    WritePrivateProfileStringW(section, key, value.c_str(), skinFile_.c_str());
}

void TempSkinFolder::image(const wchar_t* section, const wchar_t* key, const std::wstring& name, int width,
                           int height, DWORD fill, RECT hole) const {
    WriteFlatPng(path(name), width, height, fill, hole);
    set(section, key, name);
}

void Pump(DWORD ms) {
    // One message at a time against the clock: a window that never stops
    // asking for paint must not keep this from returning.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            Sleep(2);
        }
    }
}

}  // namespace skintest
