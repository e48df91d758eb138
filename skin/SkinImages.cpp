/*
 * Turns image files into GDI bitmaps keyed on the skin colour, and builds window regions and
 * bitmap lists from them. A load takes the file's pixels from a process-wide cache of decoded
 * files, which one mutex guards, and wraps them in a GDI+ bitmap that borrows them. It then scales
 * or resamples that bitmap and copies the result into a top-down 32-bpp DIB section, with each
 * pixel composited over SkinKeyArgb. GDI+ must be started, as a GdiplusSession does, before any
 * load. BuildImageRegion reads such a bitmap back, and SkinBitmapList loads several paths in
 * order.
 */
#include "skin/SkinImages.h"

#include <gdiplus.h>

#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "skin/SkinFiles.h"

namespace {

// A rounded blend of one 0–255 channel. With source 200, key 0 and alpha 128, (25600 + 0 + 127) /
// 255 gives 100. Alpha 255 returns the source exactly, and alpha 0 returns the key exactly.
DWORD BlendChannel(DWORD source, DWORD key, DWORD alpha) {
    return (source * alpha + key * (255 - alpha) + 127) / 255;
}

// The scaled copy of `source`, or the source itself when no scaling is
// needed (an exact copy, without the resampler's soft edges).
struct ScaledImage {
    std::unique_ptr<Gdiplus::Bitmap> owned;
    // Either the caller's source or owned.get(); when it is the source, the source must outlive
    // this struct.
    Gdiplus::Bitmap* image = nullptr;
};

// In the same-size case the source is taken by pointer with no copy. Otherwise it is drawn into a
// new 32-bpp ARGB bitmap with Graphics' default interpolation. On failure it returns false and
// leaves result unset.
bool ScaleImage(Gdiplus::Bitmap& source, int width, int height, ScaledImage* result) {
    if (static_cast<int>(source.GetWidth()) == width && static_cast<int>(source.GetHeight()) == height) {
        result->image = &source;
        return true;
    }
    auto scaled = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (scaled->GetLastStatus() != Gdiplus::Ok) return false;
    Gdiplus::Graphics graphics(scaled.get());
    if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    if (graphics.DrawImage(&source, 0, 0, width, height) != Gdiplus::Ok) return false;
    result->owned = std::move(scaled);
    result->image = result->owned.get();
    return true;
}

// A high-quality resample: bicubic, pixel centres aligned, and the edges
// mirrored so that the border pixels do not fade into transparency.
bool ResampleImage(Gdiplus::Bitmap& source, int width, int height, ScaledImage* result) {
    auto sized = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (sized->GetLastStatus() != Gdiplus::Ok) return false;
    Gdiplus::Graphics graphics(sized.get());
    if (graphics.GetLastStatus() != Gdiplus::Ok) return false;
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
    Gdiplus::ImageAttributes edges;
    // Mirroring tiles the source around itself, so the bicubic kernel reads edge pixels instead of
    // transparency when it samples past a border.
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    Gdiplus::Rect to(0, 0, width, height);
    if (graphics.DrawImage(&source, to, 0, 0, static_cast<INT>(source.GetWidth()), static_cast<INT>(source.GetHeight()),
                           Gdiplus::UnitPixel, &edges) != Gdiplus::Ok)
        return false;
    result->owned = std::move(sized);
    result->image = result->owned.get();
    return true;
}

// LockBits in read mode converts any pixel format to 32-bpp ARGB. The stride comes from GDI+, so
// row padding passes to CreateKeyedBitmap. Callers pass the bitmap's own size, and the lock is
// released whether or not a bitmap was made.
HBITMAP ConvertImage(Gdiplus::Bitmap& image, int width, int height) {
    Gdiplus::Rect area(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (image.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        return nullptr;
    }
    HBITMAP bitmap = CreateKeyedBitmap(data.Scan0, width, height, data.Stride);
    image.UnlockBits(&data);
    return bitmap;
}

// ---- Decoded images ------------------------------------------------------------
// A skin draws the same files many times over (every page its background,
// every LED zone its ring), and decoding dominates the start-up; so the
// pixels of recent files are kept, each checked against the file's time and
// size before reuse. The copies are our own: GDI+ would hold the file open.

struct DecodedPixels {
    std::wstring path;
    FILETIME written{};
    ULONGLONG bytes = 0;
    int width = 0;
    int height = 0;
    std::vector<DWORD> argb;  // top-down, width per row
};

// Keeps at most 12 MiB in all. An image over 4 MiB is never stored: 1920 x 1080 is 8,294,400
// bytes, while 1024 x 1024 at exactly 4 MiB still fits.
constexpr size_t kDecodedCacheBytes = 12u << 20;
constexpr size_t kLargestCachedImage = 4u << 20;  // a full-screen background is decoded once anyway

std::mutex& DecodedLock() {
    static std::mutex lock;
    return lock;
}

std::list<std::shared_ptr<const DecodedPixels>>& DecodedCache() {
    static std::list<std::shared_ptr<const DecodedPixels>> cache;  // most recent first
    return cache;
}

// The sum of PixelBytes over the cached entries, kept in step with the list under DecodedLock.
size_t& DecodedCacheSize() {
    static size_t size = 0;
    return size;
}

size_t PixelBytes(const DecodedPixels& pixels) { return pixels.argb.size() * sizeof(DWORD); }

// Compares the exact path text, the last-write time and the 64-bit size joined from its two
// halves, so any change in time or size counts as another file.
bool SameFile(const DecodedPixels& pixels, const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& file) {
    ULONGLONG bytes = (static_cast<ULONGLONG>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
    return pixels.path == path && CompareFileTime(&pixels.written, &file.ftLastWriteTime) == 0 &&
           pixels.bytes == bytes;
}

// ImageLockModeUserInputBuf has GDI+ write the converted pixels straight into argb, whose rows are
// packed at width * 4. The file-backed Bitmap is destroyed on return, so the file is not left
// open. Returns null for an undecodable file or a zero side.
std::shared_ptr<const DecodedPixels> Decode(const std::wstring& path, const WIN32_FILE_ATTRIBUTE_DATA& file) {
    Gdiplus::Bitmap source(path.c_str());
    if (source.GetLastStatus() != Gdiplus::Ok || source.GetWidth() == 0 || source.GetHeight() == 0) return nullptr;
    auto pixels = std::make_shared<DecodedPixels>();
    pixels->path = path;
    pixels->written = file.ftLastWriteTime;
    pixels->bytes = (static_cast<ULONGLONG>(file.nFileSizeHigh) << 32) | file.nFileSizeLow;
    pixels->width = static_cast<int>(source.GetWidth());
    pixels->height = static_cast<int>(source.GetHeight());
    pixels->argb.resize(static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height));
    Gdiplus::BitmapData data{};
    data.Width = static_cast<UINT>(pixels->width);
    data.Height = static_cast<UINT>(pixels->height);
    data.Stride = pixels->width * 4;
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = pixels->argb.data();
    Gdiplus::Rect area(0, 0, pixels->width, pixels->height);
    if (source.LockBits(&area, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                        PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        return nullptr;
    }
    source.UnlockBits(&data);
    return pixels;
}

// Runs with the lock held. The oldest entries are dropped from the back until the total fits
// again. The new entry is at most 4 MiB, so the loop stops before it. Callers keep their
// shared_ptr copies of dropped pixels.
void Remember(const std::shared_ptr<const DecodedPixels>& pixels) {
    auto& cache = DecodedCache();
    size_t& size = DecodedCacheSize();
    if (PixelBytes(*pixels) > kLargestCachedImage) return;
    cache.push_front(pixels);
    size += PixelBytes(*pixels);
    while (size > kDecodedCacheBytes) {
        size -= PixelBytes(*cache.back());
        cache.pop_back();
    }
}

// The pixels of the image file at `path`; null when it is missing or cannot
// be decoded.
std::shared_ptr<const DecodedPixels> DecodedImage(const wchar_t* path) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    // Attributes are read before locking; a missing path returns null without a decode.
    if (!path || !*path || !GetFileAttributesExW(path, GetFileExInfoStandard, &file)) return nullptr;
    const std::wstring name(path);
    std::lock_guard<std::mutex> hold(DecodedLock());
    auto& cache = DecodedCache();
    // Each path has at most one entry, because one is added only after this search found none or
    // erased the stale one, all under the lock.
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if ((*it)->path != name) continue;
        if (SameFile(**it, name, file)) {
            std::shared_ptr<const DecodedPixels> found = *it;
            // A hit moves to the front, which keeps the list in least-recently-used order for
            // Remember.
            cache.splice(cache.begin(), cache, it);
            return found;
        }
        DecodedCacheSize() -= PixelBytes(**it);
        cache.erase(it);  // the file has changed since
        break;
    }
    std::shared_ptr<const DecodedPixels> pixels = Decode(name, file);
    if (pixels) Remember(pixels);
    return pixels;
}

// A GDI+ bitmap over decoded pixels, which it only borrows.
struct SourceImage {
    // This field is declared before bitmap, so it is destroyed after it, and the borrowed buffer
    // outlives the bitmap even if the cache drops the entry.
    std::shared_ptr<const DecodedPixels> pixels;
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
};

bool OpenSourceImage(const wchar_t* path, SourceImage* source) {
    source->pixels = DecodedImage(path);
    if (!source->pixels) return false;
    const DecodedPixels& p = *source->pixels;
    source->bitmap = std::make_unique<Gdiplus::Bitmap>(p.width, p.height, p.width * 4, PixelFormat32bppARGB,
                                                       reinterpret_cast<BYTE*>(const_cast<DWORD*>(p.argb.data())));
    return source->bitmap->GetLastStatus() == Gdiplus::Ok;
}

// Alpha is masked off, so only the colour decides.
bool IsKeyPixel(DWORD bgra) { return (bgra & 0x00FFFFFF) == (SkinKeyArgb & 0x00FFFFFF); }

}  // namespace

// started_ records whether startup succeeded, so the destructor shuts down only a session it
// opened.
GdiplusSession::GdiplusSession() {
    Gdiplus::GdiplusStartupInput input;
    started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
}

GdiplusSession::~GdiplusSession() {
    if (started_) Gdiplus::GdiplusShutdown(token_);
}

// Each colour channel is blended over the key's, and alpha is set to 255. A pixel with alpha 0
// becomes exactly the key colour, which BuildImageRegion and keyed drawing rely on.
DWORD CompositeOverSkinKey(DWORD argb) {
    DWORD alpha = argb >> 24;
    DWORD red = BlendChannel((argb >> 16) & 0xFF, (SkinKeyArgb >> 16) & 0xFF, alpha);
    DWORD green = BlendChannel((argb >> 8) & 0xFF, (SkinKeyArgb >> 8) & 0xFF, alpha);
    DWORD blue = BlendChannel(argb & 0xFF, SkinKeyArgb & 0xFF, alpha);
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Source rows advance by the caller's stride, which may include padding. Target rows are packed at
// width * 4 bytes, since 32-bpp DIB rows need none.
HBITMAP CreateKeyedBitmap(const void* argbPixels, int width, int height, int stride) {
    if (!argbPixels || width < 1 || height < 1) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    // A DIB pixel in memory is B, G, R, A: the same DWORD as GDI+'s ARGB.
    const BYTE* sourceRow = static_cast<const BYTE*>(argbPixels);
    DWORD* target = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y, sourceRow += stride) {
        const DWORD* source = reinterpret_cast<const DWORD*>(sourceRow);
        for (int x = 0; x < width; ++x) *target++ = CompositeOverSkinKey(source[x]);
    }
    GdiFlush();
    return bitmap;
}

// The out-parameters are reset first, so a false return leaves null and 0 x 0. With a null bitmap
// only the sizes are filled, though the file is still decoded through the cache.
bool LoadScaledBitmapEx(const wchar_t* path, HBITMAP* bitmap, int* width, int* height, double scale) {
    if (bitmap) *bitmap = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
    // An unset or misspelt skin key is common: no decoder for a file that is not there.
    SourceImage opened;
    if (!OpenSourceImage(path, &opened)) return false;
    Gdiplus::Bitmap& source = *opened.bitmap;
    int scaledWidth = ScaleSkinImageSide(opened.pixels->width, scale);
    int scaledHeight = ScaleSkinImageSide(opened.pixels->height, scale);
    if (scaledWidth < 1 || scaledHeight < 1) return false;
    if (!bitmap) {
        if (width) *width = scaledWidth;
        if (height) *height = scaledHeight;
        return true;
    }

    ScaledImage scaled;
    if (!ScaleImage(source, scaledWidth, scaledHeight, &scaled)) return false;
    HBITMAP result = ConvertImage(*scaled.image, scaledWidth, scaledHeight);
    if (!result) return false;
    *bitmap = result;
    if (width) *width = scaledWidth;
    if (height) *height = scaledHeight;
    return true;
}

// All three out-pointers are required. When the sizer returns the natural size, resampling is
// skipped and the source pixels are converted as they are.
bool LoadSizedBitmap(const wchar_t* path, HBITMAP* bitmap, int* width, int* height, const SkinImageSizer& sizer) {
    *bitmap = nullptr;
    *width = *height = 0;
    SourceImage opened;
    if (!OpenSourceImage(path, &opened)) return false;
    Gdiplus::Bitmap& source = *opened.bitmap;
    int naturalWidth = opened.pixels->width, naturalHeight = opened.pixels->height;
    SIZE size = sizer(naturalWidth, naturalHeight);
    if (size.cx < 1 || size.cy < 1) return false;
    ScaledImage sized;
    bool same = size.cx == naturalWidth && size.cy == naturalHeight;
    if (same) sized.image = &source;
    else if (!ResampleImage(source, size.cx, size.cy, &sized)) return false;
    HBITMAP result = ConvertImage(*sized.image, size.cx, size.cy);
    if (!result) return false;
    *bitmap = result;
    *width = size.cx;
    *height = size.cy;
    return true;
}

// Pixels a caller still holds are freed only when their last shared_ptr goes; the next load
// decodes anew.
void ReleaseSkinImageCache() {
    std::lock_guard<std::mutex> hold(DecodedLock());
    DecodedCache().clear();
    DecodedCacheSize() = 0;
}

// A null bitmap fails here instead of only measuring, as the Ex form would.
bool LoadScaledBitmap(const wchar_t* path, HBITMAP* bitmap, double scale) {
    if (!bitmap) return false;
    return LoadScaledBitmapEx(path, bitmap, nullptr, nullptr, scale);
}

// Pixels are read back as a top-down DIB, so buffer row y is image row y whichever way the bitmap
// is stored. Each horizontal run of key pixels is subtracted from the full rectangle as a
// rectangle one pixel high. In a row of image, key, key, key, image pixels, the run spans x 1 to
// 4, with the right edge exclusive.
HRGN BuildImageRegion(HBITMAP keyedBitmap) {
    BITMAP info{};
    if (!keyedBitmap || GetObjectW(keyedBitmap, sizeof(info), &info) != sizeof(info)) return nullptr;
    int width = info.bmWidth;
    // bmHeight is negative for top-down DIBs such as those CreateKeyedBitmap makes.
    int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    if (width < 1 || height < 1) return nullptr;

    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(request.bmiHeader);
    request.bmiHeader.biWidth = width;
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, keyedBitmap, 0, height, pixels.data(), &request, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != height) return nullptr;

    // The whole image: a region one pixel short on each side would clip the
    // last column and row of every shaped window.
    HRGN region = CreateRectRgn(0, 0, width, height);
    if (!region) return nullptr;
    for (int y = 0; y < height; ++y) {
        const DWORD* row = &pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width;) {
            if (!IsKeyPixel(row[x])) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && IsKeyPixel(row[x])) ++x;
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            if (run) {
                CombineRgn(region, region, run, RGN_DIFF);
                DeleteObject(run);
            }
        }
    }
    return region;
}

// Only flag 1 acts. The bitmap is deleted once its region is built. After SetWindowRgn succeeds
// the system owns the region, so the region is deleted only on failure.
bool ApplyImageRegion(HWND window, const wchar_t* path, int applyFlag) {
    if (applyFlag != 1 || !window) return false;
    HBITMAP bitmap = nullptr;
    if (!LoadScaledBitmap(path, &bitmap, 1.0)) return false;
    HRGN region = BuildImageRegion(bitmap);
    DeleteObject(bitmap);
    if (!region) return false;
    if (!SetWindowRgn(window, region, TRUE)) {
        DeleteObject(region);
        return false;
    }
    return true;
}

SkinBitmapList::~SkinBitmapList() { Release(); }

// Clearing other's entries keeps its destructor from deleting the handles now held here.
SkinBitmapList::SkinBitmapList(SkinBitmapList&& other) noexcept : entries_(std::move(other.entries_)) {
    other.entries_.clear();
}

SkinBitmapList& SkinBitmapList::operator=(SkinBitmapList&& other) noexcept {
    if (this != &other) {
        Release();
        entries_ = std::move(other.entries_);
        other.entries_.clear();
    }
    return *this;
}

void SkinBitmapList::Load(const wchar_t* const* paths, size_t count, double scale) {
    LoadWith(paths, count, [scale](const wchar_t* path, HBITMAP* bitmap, int* width, int* height) {
        return LoadScaledBitmapEx(path, bitmap, width, height, scale);
    });
}

void SkinBitmapList::LoadSized(const wchar_t* const* paths, size_t count, const SkinImageSizer& sizer) {
    LoadWith(paths, count, [&sizer](const wchar_t* path, HBITMAP* bitmap, int* width, int* height) {
        return LoadSizedBitmap(path, bitmap, width, height, sizer);
    });
}

// Entries are sized up front, so pointers into them stay valid. A failed load copies the previous
// entry's handle and size without ownership, so Release deletes each handle once. For the paths a,
// b (fails), null, d (fails), entry 1 shares a, entry 2 stays empty and entry 3 also shares a.
void SkinBitmapList::LoadWith(const wchar_t* const* paths, size_t count, const Loader& loader) {
    Release();
    entries_.resize(count);
    const Entry* previous = nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (!paths || !paths[i]) continue;
        Entry& entry = entries_[i];
        int width = 0;
        int height = 0;
        if (loader(paths[i], &entry.bitmap, &width, &height)) {
            entry.size = SIZE{width, height};
            entry.owned = true;
        } else if (previous) {
            entry.bitmap = previous->bitmap;
            entry.size = previous->size;
        }
        previous = &entry;
    }
}

void SkinBitmapList::Release() {
    for (Entry& entry : entries_) {
        if (entry.owned && entry.bitmap) DeleteObject(entry.bitmap);
    }
    entries_.clear();
}

HBITMAP SkinBitmapList::bitmap(size_t index) const {
    return index < entries_.size() ? entries_[index].bitmap : nullptr;
}

SIZE SkinBitmapList::size(size_t index) const {
    return index < entries_.size() ? entries_[index].size : SIZE{0, 0};
}

// Shared entries are not owned, so this counts distinct handles.
size_t SkinBitmapList::ownedCount() const {
    size_t owned = 0;
    for (const Entry& entry : entries_) owned += entry.owned ? 1 : 0;
    return owned;
}
