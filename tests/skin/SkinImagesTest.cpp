// Skin images: GDI+ decoding and scaling, the conversion over the key colour,
// list fallback and image regions, on PNG and JPG files drawn at run time.
#include <gtest/gtest.h>

#include <string>

#include "SkinFixtures.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

namespace {

using skintest::kKeyWord;
using skintest::Pixels;
using skintest::ReadPixels;
using skintest::TempFolder;

// The ratio for a 1920-wide skin shrunk to 1280. For example 300 x 100 becomes 200 x 66.67, which
// the tests expect as 200 x 66.
constexpr double kDefaultScale = 1280.0 / 1920.0;
constexpr DWORD kOpaqueRed = 0xFFFF0000;
constexpr DWORD kTransparent = 0x00FFFFFF;  // white, fully transparent

// Left half transparent, right half opaque red, one half-red pixel at (0, 0).
DWORD HalfAndHalf(int width, int x, int y) {
    // At width 40 this makes x 0..19 transparent and x 20..39 opaque red. The one pixel at (0, 0)
    // is 0x80FF0000, so the partly transparent path is exercised too.
    if (x == 0 && y == 0) return 0x80FF0000;
    return x < width / 2 ? kTransparent : kOpaqueRed;
}

class SkinImageTest : public testing::Test {
protected:
    // One GdiplusSession for the whole suite, because every fixture test needs GDI+ to write and
    // decode images. SetUp fails each test early if startup did not succeed.
    static void SetUpTestSuite() { session = new GdiplusSession; }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(session->started()); }

    // Writes a HalfAndHalf image of the given size into the test's temporary folder and returns
    // its path. A failed write is recorded but does not stop the test.
    std::wstring png(const wchar_t* name, int width, int height) {
        std::wstring path = folder.file(name);
        EXPECT_TRUE(skintest::WritePng(path, width, height, [width](int x, int y) { return HalfAndHalf(width, x, y); }));
        return path;
    }

    static GdiplusSession* session;
    TempFolder folder;
};

GdiplusSession* SkinImageTest::session = nullptr;

struct CompositeCase {
    DWORD argb;
    DWORD result;
};

class CompositeTable : public testing::TestWithParam<CompositeCase> {};

TEST_P(CompositeTable, BlendsOverKeyWithFullAlpha) {
    EXPECT_EQ(CompositeOverSkinKey(GetParam().argb), GetParam().result);
}

// The expected words match a rounded per-channel blend over the key. For 0x80FF0000 the red
// channel is (255*128 + 0x04*127) / 255 = 130 = 0x82. For alpha 1 each channel lands one above the
// key's (05 19 31 against 04 18 30), so a nearly invisible pixel no longer reads as the key. Fully
// transparent input of any colour becomes the key, and an opaque pixel stays unchanged.
INSTANTIATE_TEST_SUITE_P(Pixels, CompositeTable,
                         testing::Values(CompositeCase{0x00FFFFFF, kKeyWord}, CompositeCase{0x00000000, kKeyWord},
                                         CompositeCase{0xFF123456, 0xFF123456}, CompositeCase{0xFF041830, kKeyWord},
                                         CompositeCase{0x80FF0000, 0xFF820C18},    // 50 % red over the key
                                         CompositeCase{0x01FFFFFF, 0xFF051931}));  // barely visible: no longer the key

TEST(KeyedBitmap, HonoursRowStride) {
    // Two rows of two pixels, each row padded to 16 bytes.
    DWORD source[8] = {0xFF010203, 0x00000000, 0xDEADBEEF, 0xDEADBEEF,
                       0xFF0A0B0C, 0xFFFFFFFF, 0xDEADBEEF, 0xDEADBEEF};
    // The stride of 16 bytes is four DWORDs per row, so the two DEADBEEF padding words at the end
    // of each row must be skipped. If they were read, they would appear as the second row.
    HBITMAP bitmap = CreateKeyedBitmap(source, 2, 2, 16);
    ASSERT_NE(bitmap, nullptr);
    Pixels p = ReadPixels(bitmap);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.at(0, 0), 0xFF010203u);
    // 0x00000000 is fully transparent, so it becomes the key word. The opaque white at (1, 1)
    // stays white.
    EXPECT_EQ(p.at(1, 0), kKeyWord);
    EXPECT_EQ(p.at(0, 1), 0xFF0A0B0Cu);
    EXPECT_EQ(p.at(1, 1), 0xFFFFFFFFu);
    DeleteObject(bitmap);
    // A zero width gives no bitmap.
    EXPECT_EQ(CreateKeyedBitmap(source, 0, 2, 16), nullptr);
}

TEST_F(SkinImageTest, UnscaledPngKeepsPixelsAndKeysTransparency) {
    std::wstring path = png(L"half.png", 40, 20);
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadScaledBitmapEx(path.c_str(), &bitmap, &width, &height, 1.0));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    Pixels p = ReadPixels(bitmap);
    ASSERT_EQ(p.width, 40);
    ASSERT_EQ(p.height, 20);
    // This is (0, 0), the 0x80FF0000 pixel, blended as in the CompositeTable case.
    EXPECT_EQ(p.at(0, 0), 0xFF820C18u);  // partly transparent: blended, drawn
    EXPECT_EQ(p.at(5, 10), kKeyWord);
    EXPECT_EQ(p.at(19, 19), kKeyWord);
    EXPECT_EQ(p.at(20, 0), kOpaqueRed);
    EXPECT_EQ(p.at(39, 19), kOpaqueRed);
    // The loaded bitmap is fully opaque everywhere: transparency survives only as the key colour.
    for (DWORD word : p.words) ASSERT_EQ(word >> 24, 0xFFu);
    DeleteObject(bitmap);
}

TEST_F(SkinImageTest, ScaledPngTruncatesSizeAndKeepsKeyInside) {
    std::wstring path = png(L"wide.png", 300, 100);
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadScaledBitmapEx(path.c_str(), &bitmap, &width, &height, kDefaultScale));
    // The sizes are truncated and not rounded: 100 * 1280 / 1920 = 66.67 gives 66.
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 66);
    Pixels p = ReadPixels(bitmap);
    ASSERT_EQ(p.width, 200);
    ASSERT_EQ(p.height, 66);
    // Interior pixels only: edges depend on the platform's resampler.
    EXPECT_EQ(p.at(40, 33), kKeyWord);
    EXPECT_EQ(p.at(160, 33), kOpaqueRed);
    for (DWORD word : p.words) ASSERT_EQ(word >> 24, 0xFFu);
    DeleteObject(bitmap);
}

TEST_F(SkinImageTest, JpegLoadsAndScales) {
    std::wstring path = folder.file(L"bg.jpg");
    // JPEG has no alpha channel, so a flat opaque colour is used.
    ASSERT_TRUE(skintest::WriteJpeg(path, 96, 54, [](int, int) { return 0xFF2040C0; }));
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(LoadScaledBitmap(path.c_str(), &bitmap, 0.5));
    Pixels p = ReadPixels(bitmap);
    EXPECT_EQ(p.width, 48);
    EXPECT_EQ(p.height, 27);
    DWORD centre = p.at(24, 13);
    // A tolerance of 6 per channel allows for JPEG compression changing the flat colour.
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 0x20, 6);
    EXPECT_NEAR(static_cast<int>(centre & 0xFF), 0xC0, 6);
    DeleteObject(bitmap);
}

// Loads reuse the decoded pixels of a file only while it is unchanged.
TEST_F(SkinImageTest, AFileRewrittenOnDiskIsDecodedAgain) {
    const std::wstring path = png(L"again.png", 40, 20);
    auto red = [](int, int) { return 0xFFC02010; };
    auto blue = [](int x, int) { return x < 30 ? 0xFF1030C0 : 0xFF20A040; };
    // Overwrites the HalfAndHalf image that png() just wrote, so the first loads see a flat red
    // image.
    ASSERT_TRUE(skintest::WritePng(path, 40, 20, red));
    // Two loads in a row, so the second one can be served from whatever the first one decoded.
    for (int round = 0; round < 2; ++round) {
        HBITMAP bitmap = nullptr;
        ASSERT_TRUE(LoadScaledBitmap(path.c_str(), &bitmap, 1.0));
        EXPECT_EQ(ReadPixels(bitmap).at(35, 10), 0xFFC02010u) << round;
        DeleteObject(bitmap);
    }
    // Gives the rewrite a later file time than the first write. A rewrite within the same clock
    // tick might look unchanged.
    Sleep(20);
    // The new image has a different width (48) as well as new colours, so both the size and the
    // pixels show whether the file was decoded again.
    ASSERT_TRUE(skintest::WritePng(path, 48, 20, blue));
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    ASSERT_TRUE(LoadScaledBitmapEx(path.c_str(), &bitmap, &width, &height, 1.0));
    EXPECT_EQ(width, 48);
    Pixels p = ReadPixels(bitmap);
    EXPECT_EQ(p.at(10, 10), 0xFF1030C0u);
    EXPECT_EQ(p.at(35, 10), 0xFF20A040u);
    DeleteObject(bitmap);
    // A file that is gone loads nothing, whatever was decoded before.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    // The bitmap from the previous load was deleted above. After this call the variable must be
    // null, not left holding the stale handle.
    EXPECT_FALSE(LoadScaledBitmap(path.c_str(), &bitmap, 1.0));
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(SkinImageTest, MeasuringOnlyMakesNoBitmap) {
    std::wstring path = png(L"wide.png", 300, 100);
    int width = 0, height = 0;
    // A null bitmap pointer asks only for the scaled size: 300 x 100 gives 200 x 66, as in the
    // scaled load.
    EXPECT_TRUE(LoadScaledBitmapEx(path.c_str(), nullptr, &width, &height, kDefaultScale));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 66);
}

struct BadImageCase {
    const char* label;
    const wchar_t* name;     // in the temp folder; null for an empty path
    const char* contents;    // null: no file
};

class BadImageTable : public SkinImageTest, public testing::WithParamInterface<BadImageCase> {};

TEST_P(BadImageTable, YieldsNoBitmapAndZeroSize) {
    const BadImageCase& c = GetParam();
    // A null name keeps the path empty, so the "empty path" case passes an empty string rather
    // than a folder path.
    std::wstring path = c.name ? folder.file(c.name) : std::wstring();
    if (c.contents) skintest::WriteBytes(path, c.contents);
    // The out-parameters are seeded with non-null and negative values, so the test proves a failed
    // load overwrites them with null and 0 instead of leaving them untouched.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    int width = -1, height = -1;
    EXPECT_FALSE(LoadScaledBitmapEx(path.c_str(), &bitmap, &width, &height, 1.0)) << c.label;
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    width = height = -1;
    // The measuring-only form must also report 0 x 0 on failure.
    EXPECT_FALSE(LoadScaledBitmapEx(path.c_str(), nullptr, &width, &height, 1.0));
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadImageTable,
                         testing::Values(BadImageCase{"missing", L"missing.png", nullptr},
                                         BadImageCase{"garbage", L"broken.png", "not an image at all"},
                                         BadImageCase{"truncated", L"cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
                                         BadImageCase{"empty file", L"empty.png", ""},
                                         BadImageCase{"empty path", nullptr, nullptr}));

TEST_F(SkinImageTest, ScaleThatLeavesNoPixelsFails) {
    std::wstring path = png(L"tiny.png", 2, 2);
    HBITMAP bitmap = nullptr;
    int width = -1, height = -1;
    // 2 * 0.4 = 0.8 truncates to 0, so the load fails and reports width 0 instead of making an
    // empty bitmap.
    EXPECT_FALSE(LoadScaledBitmapEx(path.c_str(), &bitmap, &width, &height, 0.4));
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(width, 0);
}

TEST_F(SkinImageTest, ListEntryTakesBitmapLoadedJustBefore) {
    std::wstring a = png(L"a.png", 10, 10);
    std::wstring b = png(L"b.png", 20, 10);
    std::wstring missing = folder.file(L"none.png");
    // Entries 1 and 5 are a missing file and entry 3 is an empty string; these reuse the bitmap
    // loaded just before them. A null entry at 4 is skipped and gets no bitmap.
    const wchar_t* paths[] = {a.c_str(), missing.c_str(), b.c_str(), L"", nullptr, missing.c_str()};
    SkinBitmapList list;
    list.Load(paths, 6, 1.0);
    ASSERT_EQ(list.count(), 6u);
    ASSERT_NE(list.bitmap(0), nullptr);
    ASSERT_NE(list.bitmap(2), nullptr);
    EXPECT_NE(list.bitmap(0), list.bitmap(2));
    // A reused entry also takes its source's size: entry 1 reports 10, the width of a.png.
    EXPECT_EQ(list.bitmap(1), list.bitmap(0));
    EXPECT_EQ(list.size(1).cx, 10);
    EXPECT_EQ(list.bitmap(3), list.bitmap(2));
    EXPECT_EQ(list.bitmap(4), nullptr);  // not loaded at all
    EXPECT_EQ(list.bitmap(5), list.bitmap(2));
    EXPECT_EQ(list.size(5).cx, 20);
    // Only the two bitmaps that were actually loaded are owned. Reused entries share those handles
    // and are never deleted twice.
    EXPECT_EQ(list.ownedCount(), 2u);
    // An index past the end gives null.
    EXPECT_EQ(list.bitmap(6), nullptr);

    HBITMAP first = list.bitmap(0);
    HBITMAP second = list.bitmap(2);
    // After Release the list is empty. Both owned handles are gone: GetObjectType returns 0 for a
    // deleted GDI object.
    list.Release();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetObjectType(second), 0u);
}

TEST_F(SkinImageTest, FailedFirstListEntryStaysEmpty) {
    std::wstring a = png(L"a.png", 10, 10);
    std::wstring missing = folder.file(L"none.png");
    const wchar_t* paths[] = {missing.c_str(), missing.c_str(), a.c_str()};
    SkinBitmapList list;
    list.Load(paths, 3, 1.0);
    // With no earlier bitmap to fall back on, the failing first entries stay null with size 0. The
    // later success of entry 2 does not fill them in afterwards.
    EXPECT_EQ(list.bitmap(0), nullptr);
    EXPECT_EQ(list.bitmap(1), nullptr);
    EXPECT_NE(list.bitmap(2), nullptr);
    EXPECT_EQ(list.size(0).cx, 0);
    EXPECT_EQ(list.ownedCount(), 1u);
}

TEST_F(SkinImageTest, ReloadReleasesPreviousBitmaps) {
    std::wstring a = png(L"a.png", 10, 10);
    const wchar_t* paths[] = {a.c_str()};
    SkinBitmapList list;
    list.Load(paths, 1, 1.0);
    HBITMAP old = list.bitmap(0);
    // Loading again at scale 0.5 deletes the previous bitmap and gives a width of 10 * 0.5 = 5.
    list.Load(paths, 1, 0.5);
    EXPECT_EQ(GetObjectType(old), 0u);
    EXPECT_EQ(list.size(0).cx, 5);
    // A move leaves the source list empty, and ownership goes to the new object.
    SkinBitmapList moved(std::move(list));
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(moved.ownedCount(), 1u);
}

// Rows: key pixels at x 2..4 in row 0 and x 0 and 9 in row 2.
DWORD Holes(int x, int y) {
    // Holes are fully transparent, so after loading they become the key colour. The hole at x 9 in
    // row 2 touches the right edge of the image.
    bool hole = (y == 0 && x >= 2 && x <= 4) || (y == 2 && (x == 0 || x == 9));
    return hole ? 0x00000000 : 0xFF808080;
}

TEST_F(SkinImageTest, RegionRemovesKeyRunsAndKeepsLastRowAndColumn) {
    std::wstring path = folder.file(L"shape.png");
    ASSERT_TRUE(skintest::WritePng(path, 10, 4, Holes));
    HBITMAP bitmap = nullptr;
    ASSERT_TRUE(LoadScaledBitmap(path.c_str(), &bitmap, 1.0));
    HRGN region = BuildImageRegion(bitmap);
    DeleteObject(bitmap);
    ASSERT_NE(region, nullptr);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            // A point is inside the region exactly when its pixel is not a hole, checked for every
            // pixel of the 10 x 4 image.
            EXPECT_EQ(PtInRegion(region, x, y) != FALSE, Holes(x, y) != 0) << x << "," << y;
        }
    }
    // Nothing past the image: column 10 and row 4 lie outside the region.
    EXPECT_FALSE(PtInRegion(region, 10, 0));
    EXPECT_FALSE(PtInRegion(region, 0, 4));
    DeleteObject(region);
}

TEST_F(SkinImageTest, WindowTakesImageShapeOnlyWithFlagOne) {
    std::wstring path = folder.file(L"shape.png");
    ASSERT_TRUE(skintest::WritePng(path, 10, 4, Holes));
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // With flag 0 no region is set, even for a valid image. GetWindowRgn returning ERROR means the
    // window still has no region of its own.
    EXPECT_FALSE(ApplyImageRegion(window, path.c_str(), 0));
    EXPECT_EQ(GetWindowRgn(window, probe), ERROR);
    // A missing file fails and leaves the window without a region.
    EXPECT_FALSE(ApplyImageRegion(window, folder.file(L"none.png").c_str(), 1));
    EXPECT_EQ(GetWindowRgn(window, probe), ERROR);
    EXPECT_TRUE(ApplyImageRegion(window, path.c_str(), 1));
    ASSERT_NE(GetWindowRgn(window, probe), ERROR);
    // (3, 0) is one of the row 0 holes. (9, 3) is the bottom-right pixel, which must stay inside
    // the region.
    EXPECT_FALSE(PtInRegion(probe, 3, 0));
    EXPECT_TRUE(PtInRegion(probe, 9, 3));
    DeleteObject(probe);
    DestroyWindow(window);
}

}  // namespace
