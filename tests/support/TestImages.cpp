/*
 * Starts and stops GDI+ for a scope, saves an image with the encoder whose MIME type matches, and
 * deletes a folder tree. GdiplusScope must be alive while SaveImage runs.
 */
#include "TestImages.h"

#include <vector>

namespace testsupport {

GdiplusScope::GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    // ok_ records success, so the destructor shuts down only a startup that worked.
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

GdiplusScope::~GdiplusScope() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
}

namespace {
bool FindEncoder(const wchar_t* mimeType, CLSID* clsid) {
    UINT count = 0, bytes = 0;
    // The buffer holds the ImageCodecInfo array and the strings it points into, so it is sized by
    // bytes, not by count.
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    std::vector<BYTE> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        // The MIME type must match exactly, including case.
        if (wcscmp(codecs[i].MimeType, mimeType) == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}
}  // namespace

bool SaveImage(Gdiplus::Image& image, const std::wstring& path, const wchar_t* mimeType) {
    CLSID encoder;
    return FindEncoder(mimeType, &encoder) && image.Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
}

void RemoveFolderTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Skipping "." and ".." keeps the recursion from walking into the folder itself or its
            // parent.
            if (name == L"." || name == L"..") continue;
            std::wstring full = folder + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolderTree(full + L"\\");
            } else {
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // The folder is removed after its contents. Any failure along the way is ignored.
    RemoveDirectoryW(folder.c_str());
}

}  // namespace testsupport
