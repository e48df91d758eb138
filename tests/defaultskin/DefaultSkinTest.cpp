// The default skin as the build installs it beside the programs: every key
// the dialogs read is there, every image it names decodes, fits the layout and
// is transparent only where a hole is meant.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <memory>
#include <set>

#include "SkinInventory.h"
#include "Artifacts.h"
#include "TestImages.h"
#include "TestImages.h"

namespace {

constexpr DWORD kKeyRgb = 0x041830;  // RGB(4, 24, 48) as 0xRRGGBB
// Check boxes are sized by this fixed square in design pixels, not by an image; PlaceOf builds
// their box from it.
constexpr int kCheckBoxSide = 13;

std::wstring UiFolder() { return testsupport::ProgramFolder() + L"UI\\"; }
std::wstring CfgPath() { return UiFolder() + L"Kestrel.cfg"; }
std::wstring LocPath() { return UiFolder() + L"Kestrel.loc"; }

// An absent key or file reads as an empty string, which the tests treat as missing. Values longer
// than 259 characters are cut off at the buffer.
std::wstring Read(const std::wstring& section, const std::wstring& key, const std::wstring& file) {
    wchar_t buffer[260] = L"";
    GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer, 260, file.c_str());
    return buffer;
}

std::wstring Cfg(const std::wstring& section, const std::wstring& key) { return Read(section, key, CfgPath()); }

// Splits on spaces, commas, tabs and line breaks; the appended space flushes the last token.
// Example: "10, 20,30 40" gives {10, 20, 30, 40}. A token that is not a number becomes 0 through
// wcstol.
std::vector<long> Numbers(const std::wstring& value) {
    std::vector<long> out;
    std::wstring token;
    for (wchar_t ch : value + L" ") {
        if (ch == L' ' || ch == L',' || ch == L'\t' || ch == L'\n' || ch == L'\r') {
            if (!token.empty()) out.push_back(wcstol(token.c_str(), nullptr, 10));
            token.clear();
        } else {
            token += ch;
        }
    }
    return out;
}

// Right and bottom are exclusive, so two boxes that only touch do not overlap. Inside accepts
// right == w, which means a box exactly as wide as a picture still fits.
struct Box {
    long left = 0, top = 0, right = 0, bottom = 0;
    long Width() const { return right - left; }
    long Height() const { return bottom - top; }
    bool Inside(long w, long h) const { return left >= 0 && top >= 0 && right <= w && bottom <= h; }
    bool Overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
};

std::wstring Describe(const Box& b) {
    return L"(" + std::to_wstring(b.left) + L"," + std::to_wstring(b.top) + L"," + std::to_wstring(b.right) + L"," +
           std::to_wstring(b.bottom) + L")";
}

// A decoded image as 32-bit ARGB rows.
struct Picture {
    int width = 0, height = 0;
    std::vector<DWORD> argb;
    // Rows are packed width pixels apart with no padding, which is the stride Decode asks for.
    // Callers keep x in [0, width) and y in [0, height).
    DWORD At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    // Alpha is the top byte of the 0xAARRGGBB value.
    BYTE Alpha(int x, int y) const { return static_cast<BYTE>(At(x, y) >> 24); }
};

// A missing or undecodable file comes back as null rather than as an empty bitmap.
std::unique_ptr<Gdiplus::Bitmap> Open(const std::wstring& name) {
    auto bitmap = std::make_unique<Gdiplus::Bitmap>((UiFolder() + name).c_str());
    if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) return nullptr;
    return bitmap;
}

// Results are cached by file name for the whole process, failures included. Each image is decoded
// once however many tests ask for it, and a failed name stays null.
const Picture* Decode(const std::wstring& name) {
    static std::map<std::wstring, std::unique_ptr<Picture>> cache;
    auto found = cache.find(name);
    if (found != cache.end()) return found->second.get();
    std::unique_ptr<Picture> picture;
    if (auto bitmap = Open(name)) {
        picture = std::make_unique<Picture>();
        picture->width = static_cast<int>(bitmap->GetWidth());
        picture->height = static_cast<int>(bitmap->GetHeight());
        picture->argb.resize(static_cast<size_t>(picture->width) * picture->height);
        Gdiplus::Rect all(0, 0, picture->width, picture->height);
        Gdiplus::BitmapData data{};
        data.Width = picture->width;
        data.Height = picture->height;
        // A stride of width * 4 bytes, together with the caller-supplied buffer
        // (ImageLockModeUserInputBuf), makes GDI+ write the pixels, converted to 32bpp ARGB,
        // straight into argb in the layout Picture::At reads.
        data.Stride = picture->width * 4;
        data.PixelFormat = PixelFormat32bppARGB;
        data.Scan0 = picture->argb.data();
        if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                             PixelFormat32bppARGB, &data) != Gdiplus::Ok)
            picture.reset();
        else
            bitmap->UnlockBits(&data);
    }
    // A null result is also stored, so a missing image is not opened again.
    return (cache[name] = std::move(picture)).get();
}

std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return s;
}

// Case-insensitive check of the last four characters. The value must be longer than the extension,
// so ".png" on its own does not count.
bool NamesImage(const std::wstring& value) {
    std::wstring v = Lower(value);
    auto ends = [&](const wchar_t* ext) { return v.size() > 4 && v.compare(v.size() - 4, 4, ext) == 0; };
    return ends(L".png") || ends(L".jpg");
}

// The names come back as a list of null-terminated strings ended by an empty one. n counts the
// characters written, and the loop stops at n or at the first empty name. The 64K-character buffer
// limits how much is read.
std::vector<std::wstring> Sections() {
    std::vector<wchar_t> buffer(1 << 16);
    DWORD n = GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()), CfgPath().c_str());
    std::vector<std::wstring> out;
    for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p; p += wcslen(p) + 1) out.push_back(p);
    return out;
}

// Every (section, key, value) of the skin file whose value names an image.
struct ImageRef {
    std::wstring section, key, file;
};
// Each section's entries arrive in the same list format as key=value strings. The line is split at
// the first '=', and only entries whose value ends in an image extension are kept.
std::vector<ImageRef> ImageRefs() {
    std::vector<ImageRef> out;
    std::vector<wchar_t> buffer(1 << 16);
    for (const auto& section : Sections()) {
        DWORD n = GetPrivateProfileSectionW(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                            CfgPath().c_str());
        for (const wchar_t* p = buffer.data(); p < buffer.data() + n && *p; p += wcslen(p) + 1) {
            std::wstring line = p;
            size_t eq = line.find(L'=');
            if (eq != std::wstring::npos && NamesImage(line.substr(eq + 1)))
                out.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
        }
    }
    return out;
}

// Every button has the N, H and D keys; toggles add TN, TH and TD, and U is added only when the
// control has a disabled image. The key test requires these keys, and the outline test compares
// the images they name.
std::vector<std::wstring> ButtonSuffixes(const SkinControl& c) {
    std::vector<std::wstring> s = {L"N", L"H", L"D"};
    if (c.toggles) s.insert(s.end(), {L"TN", L"TH", L"TD"});
    if (c.disabledImage) s.push_back(L"U");
    return s;
}

// The control's place at design size, as the toolkit sizes it.
Box PlaceOf(const SkinControl& c) {
    // resize pads missing numbers with 0, so a key that gives only x and y starts out as a
    // zero-size box until its kind sizes it.
    std::vector<long> v = Numbers(Cfg(c.section, c.key));
    v.resize(4, 0);
    Box b{v[0], v[1], v[2], v[3]};
    // The box takes its size from the image when it decodes and otherwise shrinks to zero size at
    // its origin. Example: origin (100, 40) with a 60x24 image gives (100, 40, 160, 64).
    auto sized = [&](const std::wstring& image) {
        const Picture* p = Decode(image);
        b.right = b.left + (p ? p->width : 0);
        b.bottom = b.top + (p ? p->height : 0);
    };
    switch (c.kind) {
    case ControlKind::Button: sized(Cfg(c.section, c.key + L"N")); break;
    // Every tile takes its size from the shared gadget background, whatever its own key.
    case ControlKind::Tile: sized(Cfg(L"Gadget", L"GadgetBK")); break;
    case ControlKind::ValueTile: sized(Cfg(c.section, c.key + L"BK")); break;
    case ControlKind::CheckBox:
        b.right = b.left + kCheckBoxSide;
        b.bottom = b.top + kCheckBoxSide;
        break;
    case ControlKind::Picture:
        // The Photo control keeps the rectangle its four numbers give; other pictures take their
        // size from their first image, key + "0".
        if (c.section != L"Photo") sized(Cfg(c.section, c.key + L"0"));
        break;
    // Labels and the remaining kinds keep the rectangle exactly as read.
    default: break;
    }
    return b;
}

// Labels the skin deliberately gives no room (the never-shown clock display).
bool GivenNoRoom(const SkinControl& c) {
    // Only a Label at exactly (0, 0, 1, 1) counts as given no room; PageControlsLieOnThePage
    // exempts such labels from its minimum size.
    Box b = PlaceOf(c);
    return c.kind == ControlKind::Label && b.left == 0 && b.top == 0 && b.right == 1 && b.bottom == 1;
}

class DefaultSkin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Drawing text brings up Wine's desktop process, which would otherwise
        // inherit our output and keep the test runner waiting after we end.
        for (DWORD id : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
            SetHandleInformation(GetStdHandle(id), HANDLE_FLAG_INHERIT, 0);
        // Started once for the whole suite because every test decodes through GDI+. The Decode
        // cache holds plain pixel copies, so it does not depend on the session.
        session_ = new testsupport::GdiplusScope();
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    static testsupport::GdiplusScope* session_;

    // The main window's background and the page background. The layout test sizes the window from
    // the first and places the pages with the second.
    const Picture* Main() const { return Decode(Cfg(L"DIALOG", L"Info")); }
    const Picture* Page() const { return Decode(Cfg(L"DIALOG", L"ControlBK")); }
};
testsupport::GdiplusScope* DefaultSkin::session_ = nullptr;

TEST_F(DefaultSkin, TextFileHoldsEveryTextTheDialogsRead) {
    // Checks the text file for every entry SkinTexts lists. The failure message narrows the names
    // one character at a time, which reads correctly for ASCII keys.
    for (const auto& t : SkinTexts())
        EXPECT_FALSE(Read(t.section, t.key, LocPath()).empty()) << "[" << std::string(t.section.begin(), t.section.end())
                                                                << "] " << std::string(t.key.begin(), t.key.end());
}

TEST_F(DefaultSkin, SkinFileHoldsEveryKeyTheDialogsRead) {
    for (const char* key : {"Info", "Margin", "Shrink", "Offset", "ControlBK", "Control"})
        EXPECT_FALSE(Cfg(L"DIALOG", std::wstring(key, key + strlen(key))).empty()) << key;
    EXPECT_FALSE(Cfg(L"Gadget", L"GadgetBK").empty());
    // The eighteen gadget icon keys are numbered from 1.
    for (int n = 1; n <= 18; ++n) EXPECT_FALSE(Cfg(L"Gadget", L"Gadget" + std::to_wstring(n) + L"Icon").empty()) << n;
    EXPECT_FALSE(Cfg(L"Photo", L"Photo0").empty());
    EXPECT_FALSE(Cfg(L"Ledcontrol", L"Small1Icon").empty());
    for (const auto& c : SkinControls()) {
        std::string name(c.section.begin(), c.section.end());
        name += "/" + std::string(c.key.begin(), c.key.end());
        std::vector<long> v = Numbers(Cfg(c.section, c.key));
        // Buttons, check boxes and tiles give only an x, y origin because their size comes from an
        // image or from the fixed square. Every other kind needs all four numbers.
        bool rectangle = c.kind != ControlKind::Button && c.kind != ControlKind::CheckBox &&
                         c.kind != ControlKind::Tile && c.kind != ControlKind::ValueTile;
        EXPECT_GE(v.size(), rectangle ? 4u : 2u) << name;
        if (c.kind == ControlKind::Button) {
            for (const auto& s : ButtonSuffixes(c)) {
                EXPECT_FALSE(Cfg(c.section, c.key + s).empty()) << name << " " << std::string(s.begin(), s.end());
            }
            if (c.caption) {
                // A captioned button must give exactly 37 as its FT value and a non-empty CR
                // value.
                EXPECT_EQ(Numbers(Cfg(c.section, c.key + L"FT")), std::vector<long>{37}) << name;
                EXPECT_EQ(Cfg(c.section, c.key + L"CR").empty(), false) << name;
            }
        }
        if (c.kind == ControlKind::ValueTile || c.kind == ControlKind::ColourDot) {
            EXPECT_FALSE(Cfg(c.section, c.key + L"BK").empty()) << name;
        }
        // Picture keys are numbered from 0, one for each picture c.pictures counts.
        for (int i = 0; i < c.pictures; ++i) EXPECT_FALSE(Cfg(c.section, c.key + std::to_wstring(i)).empty()) << name;
    }
}

TEST_F(DefaultSkin, EveryImageItNamesExistsAndDecodes) {
    auto refs = ImageRefs();
    // Requiring more than 100 references means an unreadable skin file fails here instead of the
    // loop passing with nothing to check.
    ASSERT_GT(refs.size(), 100u);
    for (const auto& r : refs) {
        const Picture* p = Decode(r.file);
        ASSERT_NE(p, nullptr) << std::string(r.file.begin(), r.file.end());
        EXPECT_GT(p->width * p->height, 0);
    }
}

TEST_F(DefaultSkin, TransparencyIsEitherAHoleOrOpaqueArt) {
    // Partly transparent pixels would be blended with the key colour when
    // converted and show a dark fringe; art in the key colour would be a hole.
    std::set<std::wstring> opaque = {Cfg(L"DIALOG", L"Info"), Cfg(L"DIALOG", L"ControlBK"),
                                     Cfg(L"Ledcontrol", L"Small1Icon")};
    // Backgrounds, the small LED icon and the gadget icons must be fully opaque; the other images
    // may have holes.
    for (int n = 1; n <= 18; ++n) opaque.insert(Cfg(L"Gadget", L"Gadget" + std::to_wstring(n) + L"Icon"));
    for (const auto& r : ImageRefs()) {
        const Picture* p = Decode(r.file);
        ASSERT_NE(p, nullptr);
        // For each pixel: alpha strictly between 0 and 255 counts as partial, an opaque pixel
        // whose RGB equals the key colour counts as key art, and alpha 0 counts as a hole.
        int partial = 0, keyArt = 0, holes = 0;
        for (DWORD px : p->argb) {
            BYTE a = static_cast<BYTE>(px >> 24);
            if (a != 0 && a != 255) ++partial;
            if (a == 255 && (px & 0xFFFFFF) == kKeyRgb) ++keyArt;
            if (a == 0) ++holes;
        }
        std::string name(r.file.begin(), r.file.end());
        EXPECT_EQ(partial, 0) << name;
        EXPECT_EQ(keyArt, 0) << name;
        if (opaque.count(r.file)) {
            EXPECT_EQ(holes, 0) << name;
        }
    }
}

TEST_F(DefaultSkin, ShapedControlsHaveHolesAtTheirCornersOnly) {
    for (const auto& c : SkinControls()) {
        std::vector<std::wstring> images;
        if (c.kind == ControlKind::Button)
            for (const auto& s : ButtonSuffixes(c)) images.push_back(Cfg(c.section, c.key + s));
        // Colour dots and value tiles are checked by their BK background, buttons by every state
        // image.
        if (c.kind == ControlKind::ColourDot || c.kind == ControlKind::ValueTile)
            images.push_back(Cfg(c.section, c.key + L"BK"));
        for (const auto& name : images) {
            const Picture* p = Decode(name);
            ASSERT_NE(p, nullptr);
            std::string n(name.begin(), name.end());
            // The top-left and top-right corners must be fully transparent and the centre fully
            // opaque. The gadget tile below is checked at its top-left corner and centre only.
            EXPECT_EQ(p->Alpha(0, 0), 0) << n;
            EXPECT_EQ(p->Alpha(p->width - 1, 0), 0) << n;
            EXPECT_EQ(p->Alpha(p->width / 2, p->height / 2), 255) << n;
        }
    }
    const Picture* tile = Decode(Cfg(L"Gadget", L"GadgetBK"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->Alpha(0, 0), 0);
    EXPECT_EQ(tile->Alpha(tile->width / 2, tile->height / 2), 255);
}

TEST_F(DefaultSkin, ButtonStatesShareOneOutline) {
    for (const auto& c : SkinControls()) {
        if (c.kind != ControlKind::Button) continue;
        const Picture* normal = Decode(Cfg(c.section, c.key + L"N"));
        ASSERT_NE(normal, nullptr);
        for (const auto& s : ButtonSuffixes(c)) {
            const Picture* p = Decode(Cfg(c.section, c.key + s));
            ASSERT_NE(p, nullptr);
            std::string n(c.key.begin(), c.key.end());
            ASSERT_EQ(p->width, normal->width) << n;
            ASSERT_EQ(p->height, normal->height) << n;
            int differ = 0;
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x) differ += (p->Alpha(x, y) == 0) != (normal->Alpha(x, y) == 0);
            EXPECT_EQ(differ, 0) << n;
        }
    }
}

TEST_F(DefaultSkin, MainWindowTakesItsSizeFromTheBackgroundAndHoldsThePages) {
    const Picture* main = Main();
    const Picture* page = Page();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main->width, 1920);
    EXPECT_EQ(main->height, 1080);
    std::vector<long> at = Numbers(Cfg(L"DIALOG", L"Control"));
    ASSERT_EQ(at.size(), 2u);
    // The pages fill the page background's size, placed at the x, y that DIALOG/Control gives.
    Box pages{at[0], at[1], at[0] + page->width, at[1] + page->height};
    EXPECT_TRUE(pages.Inside(main->width, main->height)) << Describe(pages).size();
    for (const auto& c : SkinControls()) {
        if (c.surface != Surface::Main) continue;
        Box b = PlaceOf(c);
        std::string n(c.key.begin(), c.key.end());
        EXPECT_TRUE(b.Inside(main->width, main->height)) << n;
        // These three main-window controls may lie over the pages; every other Main control must
        // stay clear of them.
        if (c.key != L"MasterMode" && c.key != L"Profile" && c.key != L"Info") {
            EXPECT_FALSE(b.Overlaps(pages)) << n << " lies under the pages";
        }
    }
}

TEST_F(DefaultSkin, PageControlsLieOnThePage) {
    const Picture* page = Page();
    ASSERT_NE(page, nullptr);
    for (const auto& c : SkinControls()) {
        if (c.surface != Surface::Page) continue;
        Box b = PlaceOf(c);
        std::string n(c.section.begin(), c.section.end());
        n += "/" + std::string(c.key.begin(), c.key.end());
        EXPECT_TRUE(b.Inside(page->width, page->height)) << n;
        // Apart from labels given no room and the fixed-size check boxes, each page control must
        // be at least 4 pixels in each direction.
        if (!GivenNoRoom(c) && c.kind != ControlKind::CheckBox) {
            EXPECT_GE(b.Width(), 4) << n;
            EXPECT_GE(b.Height(), 4) << n;
        }
    }
}

TEST_F(DefaultSkin, TilesFitTheirLayoutAndDoNotOverlap) {
    const Picture* tile = Decode(Cfg(L"Gadget", L"GadgetBK"));
    ASSERT_NE(tile, nullptr);
    // The tile draws its unit up to x 330 and its 72-pixel value from y 67.
    EXPECT_GE(tile->width, 330);
    EXPECT_GE(tile->height, 67 + 72);
    for (int n = 1; n <= 18; ++n) {
        const Picture* icon = Decode(Cfg(L"Gadget", L"Gadget" + std::to_wstring(n) + L"Icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->width, 45);  // the icon rectangle (31, 5, 76, 50)
        EXPECT_EQ(icon->height, 45);
    }
    std::vector<Box> placed;
    for (const auto& c : SkinControls())
        if (c.kind == ControlKind::Tile) placed.push_back(PlaceOf(c));
    // Exactly eight tiles, compared in pairs, so any two that share a pixel fail.
    ASSERT_EQ(placed.size(), 8u);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(placed[i].Overlaps(placed[j])) << i << "," << j;
}

TEST_F(DefaultSkin, PicturesFitTheirRectangles) {
    // Built on the spot because the Photo control is sized from its own numbers alone, as PlaceOf
    // does for that section.
    Box photo = PlaceOf({L"Photo", L"Photo", ControlKind::Picture, Surface::Main});
    EXPECT_EQ(photo.Width(), photo.Height());  // a square frame keeps the user's photo in proportion
    const Picture* wheel = Decode(Cfg(L"Ledcontrol", L"StaticBMP10"));
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->width, wheel->height);
    EXPECT_EQ(wheel->width % 2, 1);  // the wheel's centre is a pixel
    for (const auto& c : SkinControls()) {
        if (c.kind != ControlKind::ColourDot) continue;
        Box b = PlaceOf(c);
        const Picture* ring = Decode(Cfg(c.section, c.key + L"BK"));
        ASSERT_NE(ring, nullptr);
        // Rounding must never leave a strip of the dot without background.
        EXPECT_GE(ring->width, b.Width() + 2);
        EXPECT_GE(ring->height, b.Height() + 2);
        // Each dot's rectangle must also be square.
        EXPECT_EQ(b.Width(), b.Height());
    }
}

}  // namespace
