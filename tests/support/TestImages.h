// Image files and folders that tests make and clean up.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include <string>

namespace testsupport {

// GDI+ for the lifetime of the object.
class GdiplusScope {
public:
    GdiplusScope();
    ~GdiplusScope();
    GdiplusScope(const GdiplusScope&) = delete;
    GdiplusScope& operator=(const GdiplusScope&) = delete;
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

// Saves `image` in the format of `mimeType` ("image/png", "image/jpeg", ...).
bool SaveImage(Gdiplus::Image& image, const std::wstring& path, const wchar_t* mimeType = L"image/png");
// Deletes a folder (path ending with a backslash) and all it holds.
void RemoveFolderTree(const std::wstring& folder);

}  // namespace testsupport
