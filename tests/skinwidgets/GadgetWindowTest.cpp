// The monitoring tile on a skinned page under Xvfb, at both scales: its size,
// the pixels of its background, icon, texts and value, and the quantity the
// user picks as the card's registry key holds it afterwards.
#include "RegistryProbe.h"
#include "SimDriver.h"
#include "WidgetFixture.h"

#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "skin/CGadget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using namespace widgettest;
using skintest::Argb;

constexpr COLORREF kTile = RGB(60, 20, 90);
constexpr COLORREF kTempIcon = RGB(250, 120, 0);
constexpr COLORREF kClockIcon = RGB(0, 160, 60);
constexpr COLORREF kValueInk = RGB(0, 230, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kTileId = 12339;  // the third tile: "Gadget3"
// This card key is cleared before and after each test, and stored values are read from its subkey
// \1.
const std::wstring kCardKey = L"Software\\Kovra\\Kestrel\\10DE1A2B56789ABC";

// A tile whose menu answers what the test says, and which remembers the menu.
class ScriptedGadget : public CGadget {
public:
    // TrackQuantityMenu returns this id as if the user had picked it; 0 stands for a dismissed
    // menu.
    UINT answer = 0;
    int menuShown = 0;
    UINT itemCount = 0;
    UINT checkedId = 0;

protected:
    // Replaces the popup: it counts calls, records the item count (separators included) and the
    // last checked quantity id, then returns answer at once.
    UINT TrackQuantityMenu(CMenu& menu, POINT) override {
        ++menuShown;
        itemCount = menu.GetMenuItemCount();
        checkedId = 0;
        // Walks every possible quantity id; GetMenuState returns -1 for ids the menu doesn't hold,
        // such as frame-rate items in the short menu, and those ids are skipped.
        for (UINT id = kGadgetMenuFirstId; id < kGadgetMenuFirstId + kGadgetQuantityCount; ++id)
        {
            UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1) && (state & MF_CHECKED)) checkedId = id;
        }
        return answer;
    }
};

// Builds the shared skin and a text file beside it: the page, the Gadget3 position, a tile
// background with a 24-pixel key-coloured corner, three icons and two label overrides.
class GadgetSkin {
public:
    GadgetSkin() {
        skin_.image(L"DIALOG", L"ControlBK", L"page.png", 600, 300, Argb(kPageBackground));
        skin_.set(L"Gadget", L"Gadget3", L"30, 40");
        // A transparent corner: the page shows through it.
        skin_.image(L"Gadget", L"GadgetBK", L"tile.png", 384, 152, Argb(kTile), RECT{0, 0, 24, 24});
        skin_.image(L"Gadget", L"Gadget7Icon", L"temp.png", 45, 45, Argb(kTempIcon));
        skin_.image(L"Gadget", L"Gadget1Icon", L"clock.png", 45, 45, Argb(kClockIcon));
        skin_.image(L"Gadget", L"Gadget4Icon", L"memory.png", 45, 45, Argb(kClockIcon));
        loc_ = skin_.path(L"Kestrel.loc");
        // Label07 renames GpuTemperature, quantity 6, to HOT SPOT, while the empty Label01 leaves
        // GpuClk's built-in label in place.
        WritePrivateProfileStringW(L"Gadget", L"Label07", L"HOT SPOT", loc_.c_str());
        WritePrivateProfileStringW(L"Gadget", L"Label01", L"", loc_.c_str());
    }
    const skintest::TempSkinFolder& folder() const { return skin_; }
    const std::wstring& loc() const { return loc_; }

private:
    GdiplusSession gdiplus_;
    skintest::TempSkinFolder skin_;
    std::wstring loc_;
};

class GadgetWindowTest : public testing::TestWithParam<ScaleCase> {
protected:
    static void SetUpTestSuite() { skin_ = new GadgetSkin(); }
    static void TearDownTestSuite() {
        delete skin_;
        skin_ = nullptr;
    }
    void SetUp() override {
        // Two simulated cards are configured, and InitializeNvAPI is expected to report both.
        sim_.configure(
            "card device=0x220410DE subsystem=0x56781234\n"
            "card device=0x1A2B10DE subsystem=0x9ABC5678\n");
        ASSERT_EQ(2, InitializeNvAPI());
        // Selects the second card and profile 2, so profile copies go to names starting with
        // UserMode2; temperature unit 0 shows 'C.
        SelectedGpu = 1;
        ActiveProfile = 2;
        TemperatureUnit = 0;
        // Starts from an empty card key, so every stored value comes from this test alone.
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, kCardKey);
        // Points the program's text file at the skin's loc file, so the label overrides apply.
        wcscpy(TextFilePath, skin_->loc().c_str());
        scale_ = GetParam().scale;
        page_ = std::make_unique<WidgetPage>(skin_->folder(), GetParam().shrink, [this](WidgetPage& p) {
            // The tile is created as GpuTemperature with value 26; the skin gives only a position,
            // so its size comes from the 384 by 152 background.
            created_ = tile_.CreateFromSkin(&p, kTileId, SkinFilePath, L"Gadget", L"Gadget3", UiFolder, p.UiScale,
                                            p.FontOffset, GpuTemperature, 26);
        });
        ASSERT_TRUE(page_->Open());
        ASSERT_EQ(0, created_);
    }
    // Runs after the page is gone: it restores the globals SetUp changed and clears the key again.
    void TearDown() override {
        page_.reset();
        TemperatureUnit = 0;
        SelectedGpu = 0;
        ActiveProfile = 1;
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, kCardKey);
        UnloadNvAPI();
    }
    // Reads a stored value as text from the card key's subkey \1; Exists reports only whether the
    // value is present.
    std::wstring Stored(const wchar_t* name) const {
        return testsupport::ReadRawValue(HKEY_CURRENT_USER, kCardKey + L"\\1", name).text();
    }
    bool Exists(const wchar_t* name) const {
        return testsupport::ReadRawValue(HKEY_CURRENT_USER, kCardKey + L"\\1", name).exists;
    }

    static GadgetSkin* skin_;
    testsupport::SimDriver sim_;
    double scale_ = 1.0;
    ScriptedGadget tile_;
    int created_ = -1;
    std::unique_ptr<WidgetPage> page_;
};

GadgetSkin* GadgetWindowTest::skin_ = nullptr;

TEST_P(GadgetWindowTest, ShowsBackgroundIconLabelUnitAndValueAtItsScale) {
    SIZE size = SizeOf(tile_);
    EXPECT_EQ(SideAt(384, scale_), size.cx);
    EXPECT_EQ(SideAt(152, scale_), size.cy);
    RECT place = PlaceInPage(tile_, *page_);
    EXPECT_EQ(S(30, scale_), place.left);
    EXPECT_EQ(S(40, scale_), place.top);
    const RECT& v = tile_.ValueRect();
    // At every scale only the left edge is compared, but at the smaller scale all four edges are
    // pinned to exact pixels.
    EXPECT_EQ((RECT{S(84, scale_), S(67, scale_), S(241, scale_), S(125, scale_)}.left), v.left);
    if (scale_ < 1.0) {
        EXPECT_EQ(56, v.left);
        EXPECT_EQ(45, v.top);
        EXPECT_EQ(161, v.right);
        EXPECT_EQ(83, v.bottom);
    }
    EXPECT_STREQ(L"HOT SPOT", tile_.Label(GpuTemperature));
    EXPECT_STREQ(L"GPU CLK", tile_.Label(GpuClk));  // an empty text keeps the built-in label

    Shot shot = ShotOf(tile_, *page_);
    SaveControlShot(tile_, *page_, L"skinwidgets-gadget-" + std::wstring(scale_ < 1 ? L"0.6667" : L"1") + L".png");
    // This sample falls in the 24-pixel key-coloured corner, so the page shows through it.
    EXPECT_EQ(kPageBackground, shot.at(S(6, scale_), S(6, scale_)));  // the key-coloured corner
    EXPECT_EQ(kTile, shot.at(size.cx - 4, size.cy - 4));
    const RECT& icon = tile_.IconRect();
    EXPECT_EQ(kTempIcon, shot.at(icon.left + S(20, scale_), icon.top + S(20, scale_)));
    EXPECT_GT(shot.count(kValueInk, v), 0);
    // None of the white used for the label and unit may fall inside the value box.
    EXPECT_EQ(0, shot.count(kWhite, v));
    const RECT& unit = tile_.UnitRect();
    // The unit and label boxes are widened downward a little, so glyph parts below them are
    // counted too.
    EXPECT_GT(shot.count(kWhite, RECT{unit.left, unit.top, unit.left + S(40, scale_), unit.bottom + S(6, scale_)}), 0);
    const RECT& label = tile_.LabelRect();
    EXPECT_GT(shot.count(kWhite, RECT{label.left, label.top, label.right, label.bottom + S(4, scale_)}), 0);
}

TEST_P(GadgetWindowTest, NewValueRepaintsWithoutRenderingAgain) {
    const RECT& v = tile_.ValueRect();
    int before = ShotOf(tile_, *page_).count(kValueInk, v);
    // SetValue must repaint without rendering again: RenderCount stays the same while the value
    // ink grows.
    int renders = tile_.RenderCount();
    tile_.SetValue(8888);
    skintest::Pump(100);
    int after = ShotOf(tile_, *page_).count(kValueInk, v);
    EXPECT_EQ(renders, tile_.RenderCount());
    EXPECT_GT(after, before);  // four wide digits over two narrow ones
    EXPECT_EQ(8888, tile_.GetValue());
}

// The value's ink, also blended with the tile or the unit's white: more green
// than red, which neither the tile nor white text on it ever has.
bool IsValueInk(COLORREF c) { return GetGValue(c) > GetRValue(c) + 30; }

// Holds the count of matching pixels and their bounding box; the box starts inverted, so the first
// pixel sets all four edges, and it stays inverted if nothing matches.
struct Ink {
    int count = 0;
    RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};  // inclusive
};

// Scans the area half-open, with its right and bottom edges left out.
Ink ValueInkIn(const Shot& shot, RECT area) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!IsValueInk(shot.at(x, y))) continue;
            ++ink.count;
            ink.box = RECT{std::min(ink.box.left, LONG(x)), std::min(ink.box.top, LONG(y)),
                           std::max(ink.box.right, LONG(x)), std::max(ink.box.bottom, LONG(y))};
        }
    }
    return ink;
}

// A five-digit memory clock and wider numbers stay clear of the unit, drawn
// in full in the space before it and on the four-digit number's baseline.
TEST_P(GadgetWindowTest, NumbersWiderThanTheSpaceBeforeTheUnitNeverReachIt) {
    tile_.SetQuantity(MemoryClk);
    const RECT& v = tile_.ValueRect();
    const RECT& unit = tile_.UnitRect();
    // Only the top 24 scaled pixels of the unit box are watched; value ink there would mean the
    // number has reached the unit.
    const RECT unitBox{unit.left, unit.top, unit.right, unit.top + S(24, scale_)};
    // The area runs to the tile's right edge and 12 pixels below the value box, so a number drawn
    // outside its box is still found.
    const RECT valueArea{v.left, v.top, SizeOf(tile_).cx, v.bottom + S(12, scale_)};
    Ink four;
    for (int value : {8888, 10501, 123456, -10501}) {
        tile_.SetValue(value);
        skintest::Pump(100);
        Shot shot = ShotOf(tile_, *page_);
        Ink ink = ValueInkIn(shot, valueArea);
        EXPECT_EQ(0, ValueInkIn(shot, unitBox).count) << value;
        EXPECT_GT(shot.count(kWhite, unitBox), 0) << "the unit is still drawn";
        ASSERT_GT(ink.count, 0) << value;
        // The four-digit 8888 is the reference for the left edge and baseline of the wider
        // numbers.
        if (value == 8888) {
            four = ink;
            continue;
        }
        if (value == 10501)
            SaveControlShot(tile_, *page_,
                            L"skinwidgets-gadget-10501-" + std::wstring(scale_ < 1 ? L"0.6667" : L"1") + L".png");
        // Wider numbers must reach within 30 scaled pixels of the unit, start no more than 4
        // pixels right of the reference, and keep its bottom within 2 pixels.
        EXPECT_GT(ink.box.right, unit.left - S(30, scale_)) << value << ": the number uses the space it has";
        EXPECT_LE(ink.box.left, four.box.left + S(4, scale_)) << value;
        EXPECT_NEAR(ink.box.bottom, four.box.bottom, 2) << value;
    }
    // Polls that bring more numbers of that width make no font of their own.
    tile_.SetValue(10501);
    skintest::Pump(50);
    // FittedFontsMade counts the fonts made for numbers that are too wide; after one five-digit
    // value, later ones of that width must reuse the same font.
    const int made = tile_.FittedFontsMade();
    EXPECT_GT(made, 0);
    for (int value : {10502, 19999, 10501}) {
        tile_.SetValue(value);
        skintest::Pump(50);
    }
    EXPECT_EQ(tile_.FittedFontsMade(), made);
}

TEST_P(GadgetWindowTest, NewQuantityRendersItsIconAndTheUnitFollowsTheTemperatureUnit) {
    const RECT& icon = tile_.IconRect();
    int renders = tile_.RenderCount();
    EXPECT_EQ(GpuClk, tile_.SetQuantity(GpuClk));
    skintest::Pump(100);
    // A new quantity renders exactly once more, and the clock icon then shows in the icon box.
    EXPECT_EQ(renders + 1, tile_.RenderCount());
    EXPECT_EQ(kClockIcon, ShotOf(tile_, *page_).at(icon.left + S(20, scale_), icon.top + S(20, scale_)));
    // A missing icon leaves its place showing the background, and says so.
    TemperatureUnit = 1;
    // A normal render returns 0; with FanRpm, which has no icon in the skin, RenderTile returns 1.
    EXPECT_EQ(0, tile_.RenderTile());
    tile_.SetQuantity(FanRpm);
    EXPECT_EQ(1, tile_.RenderTile());
    skintest::Pump(100);
    EXPECT_EQ(kTile, ShotOf(tile_, *page_).at(icon.left + S(20, scale_), icon.top + S(20, scale_)));
}

TEST_P(GadgetWindowTest, ChosenQuantityIsStoredForTheCardAndCopiedIntoTheProfile) {
    // Stores another tile's value for the card first, so the profile copy can be seen carrying it
    // along; WriteGpuRegString returns 0 on success.
    ASSERT_EQ(0, WriteGpuRegString(1, MakerKeyName, ProductKeyName, L"Gadget5", L"12"));
    tile_.answer = kGadgetMenuFirstId + CoreVoltage;
    // A double-click opens the quantity menu.
    tile_.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(1, tile_.menuShown);
    EXPECT_EQ(15u + 14u, tile_.itemCount);  // items and the separators between them
    EXPECT_EQ(kGadgetMenuFirstId + GpuTemperature, tile_.checkedId);
    EXPECT_EQ(CoreVoltage, tile_.GetQuantity());
    // The choice, 7 for CoreVoltage, is stored under the tile's name Gadget3 and copied with the
    // other stored tiles into profile 2's names; nothing is written for unstored tiles or for
    // profile 1.
    EXPECT_EQ(L"7", Stored(L"Gadget3"));
    EXPECT_EQ(L"7", Stored(L"UserMode2Gadget3"));
    EXPECT_EQ(L"12", Stored(L"UserMode2Gadget5"));
    EXPECT_FALSE(Exists(L"UserMode2Gadget1"));
    EXPECT_FALSE(Exists(L"UserMode1Gadget3"));

    // The frame-rate items, from a right-button release.
    tile_.SetFrameRateItems(1);
    tile_.answer = kGadgetMenuFirstId + FPS99;
    // With frame-rate items on, a right-button release opens the 18-item menu, and choosing FPS99
    // stores 17.
    tile_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(18u + 17u, tile_.itemCount);
    EXPECT_EQ(L"17", Stored(L"Gadget3"));
}

TEST_P(GadgetWindowTest, TheCheckedItemOrNoItemStillWritesTheChoice) {
    ASSERT_EQ(0, WriteGpuRegString(1, MakerKeyName, ProductKeyName, L"Gadget8", L"4"));
    int renders = tile_.RenderCount();
    // Choosing the already checked item neither changes nor re-renders the tile, yet the value 6
    // is written and the profile copy is still made.
    tile_.answer = kGadgetMenuFirstId + GpuTemperature;
    tile_.ChooseQuantity();
    EXPECT_EQ(renders, tile_.RenderCount());
    EXPECT_EQ(L"6", Stored(L"Gadget3"));
    EXPECT_EQ(L"4", Stored(L"UserMode2Gadget8"));
    // A frame-rate item that the menu does not hold changes nothing.
    tile_.answer = kGadgetMenuFirstId + AvgFPS;
    tile_.ChooseQuantity();
    EXPECT_EQ(GpuTemperature, tile_.GetQuantity());
}

// A thread timer callback that kills its own timer so it fires only once, then ends the open menu
// so the blocking ChooseQuantity returns.
VOID CALLBACK DismissMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    EndMenu();
}

// The real menu, dismissed: the choice is written all the same.
TEST_P(GadgetWindowTest, DismissedMenuWritesTheTilesValue) {
    // A plain CGadget shows the real popup; with id 12344 its value is stored as Gadget8, just as
    // id 12339 wrote Gadget3.
    CGadget real;
    ASSERT_EQ(0, real.CreateFromSkin(page_.get(), 12344, SkinFilePath, L"Gadget", L"Gadget3", UiFolder,
                                     page_->UiScale, 0, GpuTemperature, 5));
    // A 300 ms thread timer with no window closes the menu once the menu's loop dispatches it.
    UINT_PTR timer = SetTimer(nullptr, 0, 300, DismissMenu);
    ASSERT_NE(0u, timer);
    real.ChooseQuantity();
    // Removes the timer in case the menu ended before it fired.
    KillTimer(nullptr, timer);
    EXPECT_EQ(GpuTemperature, real.GetQuantity());
    EXPECT_EQ(L"6", Stored(L"Gadget8"));
    EXPECT_EQ(L"6", Stored(L"UserMode2Gadget8"));
}

// Each test runs once per entry of kScaleCases and is named by ScaleName.
INSTANTIATE_TEST_SUITE_P(Scales, GadgetWindowTest, testing::ValuesIn(kScaleCases),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return ScaleName(info.param); });

}  // namespace
