// Skin images: decoded with GDI+ (PNG, JPG), scaled, and converted to a
// bitmap over SkinKeyColor so that controls can draw them keyed on it.
//
// The conversion is our own rather than Bitmap::GetHBITMAP: under Wine 8.0
// GetHBITMAP keeps the source alpha, which AlphaBlend with AC_SRC_ALPHA then
// turns into a tint. Ours composites every pixel over the key colour and
// writes alpha 255 into a top-down 32-bpp DIB section, so fully transparent
// pixels become exactly the key colour and partly transparent ones are
// blended with it, the same on every platform.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

// GDI+ for the lifetime of the object (the application holds one; so do
// tests).
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

// One ARGB pixel composited over SkinKeyArgb; the result has alpha 255.
DWORD CompositeOverSkinKey(DWORD argb);

// A top-down 32-bpp DIB section of width x height made from ARGB pixels
// (`stride` in bytes between rows), each composited over the key colour.
// The caller owns the bitmap; null on failure.
HBITMAP CreateKeyedBitmap(const void* argbPixels, int width, int height, int stride);

// Loads the image at `path`, scales it to int(w * scale) x int(h * scale) and
// converts it over the key colour. The caller owns *bitmap. False (and
// *bitmap null) when the file is missing or cannot be decoded, or the scaled
// size is empty.
bool LoadScaledBitmap(const wchar_t* path, HBITMAP* bitmap, double scale);

// The same, also reporting the scaled size (0 x 0 on failure). With a null
// `bitmap` it only measures.
bool LoadScaledBitmapEx(const wchar_t* path, HBITMAP* bitmap, int* width, int* height, double scale);

// The loaders keep the pixels of recently decoded files (a few megabytes),
// reused while a file's time and size stay the same. A program calls this
// once its windows are built, to give that memory back.
void ReleaseSkinImageCache();

// The size an image is to be drawn at, from its own size.
using SkinImageSizer = std::function<SIZE(int width, int height)>;

// Loads the image at `path` resampled once, at high quality, to the size that
// `sizer` gives for it, so that it can be drawn 1:1 afterwards; converted
// over the key colour like LoadScaledBitmapEx. False (and *bitmap null, size
// 0 x 0) when the file is missing or undecodable or the size is empty.
bool LoadSizedBitmap(const wchar_t* path, HBITMAP* bitmap, int* width, int* height, const SkinImageSizer& sizer);

// The region of a keyed bitmap: its whole rectangle less every horizontal
// run of SkinKeyColor pixels. The caller owns the region; null on failure.
HRGN BuildImageRegion(HBITMAP keyedBitmap);

// With applyFlag 1 the window takes the shape of the unscaled image (the
// window then owns the region); any other flag does nothing. True when a
// region was set.
bool ApplyImageRegion(HWND window, const wchar_t* path, int applyFlag);

// A list of images loaded in order (the seven button states, the pictures of
// a picture control). An entry whose image yields no bitmap shares the bitmap
// of the entry loaded just before it; shared bitmaps are released once. A
// null path leaves its entry out of the loading: it stays empty and is not
// "the entry before" for the next one.
class SkinBitmapList {
public:
    SkinBitmapList() = default;
    ~SkinBitmapList();
    SkinBitmapList(const SkinBitmapList&) = delete;
    SkinBitmapList& operator=(const SkinBitmapList&) = delete;
    SkinBitmapList(SkinBitmapList&& other) noexcept;
    SkinBitmapList& operator=(SkinBitmapList&& other) noexcept;

    // Releases what the list holds, then loads `count` entries at `scale`.
    void Load(const wchar_t* const* paths, size_t count, double scale);
    // The same with each image resampled to the size `sizer` gives for it.
    void LoadSized(const wchar_t* const* paths, size_t count, const SkinImageSizer& sizer);
    void Release();

    size_t count() const { return entries_.size(); }
    // Null for an empty entry or an index out of range.
    HBITMAP bitmap(size_t index) const;
    // Scaled size of the entry's bitmap; 0 x 0 when empty.
    SIZE size(size_t index) const;
    // How many distinct bitmaps the list owns.
    size_t ownedCount() const;

private:
    struct Entry {
        HBITMAP bitmap = nullptr;
        SIZE size{0, 0};
        bool owned = false;
    };
    using Loader = std::function<bool(const wchar_t* path, HBITMAP* bitmap, int* width, int* height)>;
    void LoadWith(const wchar_t* const* paths, size_t count, const Loader& loader);

    std::vector<Entry> entries_;
};
