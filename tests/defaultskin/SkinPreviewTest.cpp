// Previews of the default skin composed by the toolkit's real controls: the
// main window and each page as skinned dialogs under Xvfb, every control of
// the skin's inventory created from the skin as the programs create it, the
// page placed at its offset, and the two captures saved as one picture.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Artifacts.h"
#include "SkinFixture.h"
#include "SkinInventory.h"
#include "TestImages.h"

#include "progwide/ProgramValues.h"
#include "skin/CButtonCtrl.h"
#include "skin/CCDlg.h"
#include "skin/CControlStatic.h"
#include "skin/CGadget.h"
#include "skin/CHistogramCtrl.h"
#include "skin/CPolycurveCtrl.h"
#include "skin/CSliderControl2.h"
#include "skin/CSmallCtrl.h"
#include "skin/CTransparentStatic2.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

namespace {

// Dialog template id used both by the CCDlg constructor and by Create in Open; the two must name
// the same template, or the dialog is not created.
constexpr UINT kTemplateId = 100;
// Text colour passed to every label the preview creates, so all labels draw in the same white.
constexpr COLORREF kLabelColor = 0xFFFFFF;

// Every skin file, image and text file is looked up in this folder. The trailing backslash lets
// callers append file names directly, as the test does with Kestrel.cfg and Kestrel.loc.
std::wstring Folder() { return testsupport::ProgramFolder() + L"UI\\"; }

// Which page controls a preview shows: one mode's parameters on the lighting
// page, the first chart view on the status page, no hidden control.
bool ShownInPreview(const SkinControl& c) {
    // Keys that are never created on a page, whatever their section.
    static const std::set<std::wstring> hidden = {
        L"TextStaticLedOff", L"TextStaticARGB", L"ButtonFWUpgrade", L"ButtonApplyToFlash", L"ButtonSyncOnOff",
        L"TextStaticARGBSyncOnOff", L"TextStaticPowerOn", L"CheckCurrentCLK", L"CheckBase3DCLK", L"CheckBoost3DCLK"};
    // Hidden keys are checked before the section rules, so they stay out of the Status and
    // Ledcontrol pages as well.
    if (hidden.count(c.key)) return false;
    // On the status page only the four charts, their four labels and the page slider are kept;
    // every other Status control is dropped.
    if (c.section == L"Status")
        return c.key == L"HistogramGpuClk" || c.key == L"HistogramTempature" || c.key == L"HistogramMemClk" ||
               c.key == L"HistogramFanSpeed" || c.key == L"TextStaticGpuClk" || c.key == L"TextStaticGpuTemp" ||
               c.key == L"TextStaticMemClk" || c.key == L"TextStaticFanSpeed" || c.key == L"SliderPage";
    if (c.section == L"Ledcontrol") {
        // The GPU Temperature mode with its colour editor open.
        const std::wstring& k = c.key;
        // A key counts as a mode parameter when it starts with Slider, SoildCircle or IconText. A
        // TextStatic label also counts when it is longer than the bare 10-letter prefix and names
        // a parameter word. For example, "TextStaticSpeedX" is a parameter, but a key that is
        // exactly "TextStatic" is not.
        bool parameter = k.find(L"Slider") == 0 || k.find(L"SoildCircle") == 0 || k.find(L"IconText") == 0 ||
                         (k.find(L"TextStatic") == 0 && k.size() > 10 &&
                          (k.find(L"Speed") != std::wstring::npos || k.find(L"Direct") != std::wstring::npos ||
                           k.find(L"Bright") != std::wstring::npos || k.find(L"Flow") != std::wstring::npos ||
                           k.find(L"Amount") != std::wstring::npos || k == L"TextStaticGpuTemperature"));
        // Controls that are not parameters, such as the mode buttons, are always shown.
        if (!parameter) return true;
        // Of the parameters, only the GPU temperature ones and the colour sliders stay.
        // "SliderColorBlocking..." starts with "SliderColor" too, so the second find is needed to
        // reject that prefix.
        return k.find(L"SoildCircleGpuTempColor") == 0 || k.find(L"IconTextGpuTemp") == 0 ||
               (k.find(L"SliderColor") == 0 && k.find(L"SliderColorBlocking") != 0) || k == L"SliderGpuTemperature" ||
               k == L"TextStaticGpuTemperature";
    }
    // Sections other than Status and Ledcontrol show every control that is not hidden.
    return true;
}

// A skinned surface of the preview with the real controls on it.
class PreviewDialog : public CCDlg {
public:
    // Places the dialog at `at` with a 1×1 rectangle. The test passes its screen width as `shrink`
    // and 1 as `isPage` for the page. It then expects the main client width to come out as the
    // 1920-wide design scaled to that width.
    PreviewDialog(const std::wstring& title, const std::wstring& background, POINT at, int shrink, int isPage)
        : CCDlg(kTemplateId) {
        SetupSkin(title.c_str(), background.c_str(), SkinSetupRect{static_cast<int>(at.x), static_cast<int>(at.y), 1, 1},
                  1920, shrink, 0, SW_SHOWNOACTIVATE, isPage);
    }
    ~PreviewDialog() override {
        DestroyFromDestructor(typeid(PreviewDialog));
    }

    // Both members must be filled before Open, because OnInitDialog reads them while it creates
    // the controls.
    std::vector<SkinControl> controls;
    std::set<std::wstring> toggled;

    // The fonts are made before any control, because buttons and labels take them. Ids run from
    // 2000 in inventory order. `quantity` counts Tile controls, so each tile takes the next
    // monitoring quantity.
    BOOL OnInitDialog() override {
        CCDlg::OnInitDialog();
        captionFont_.Attach(CreateSkinFont(SkinFontHeight(24, UiScale, FontOffset)));
        labelFont_.Attach(CreateSkinFont(SkinFontHeight(20, UiScale, FontOffset)));
        UINT id = 2000;
        int quantity = 0;
        for (const SkinControl& c : controls) Make(c, id++, quantity);
        return TRUE;
    }

    // Creates the dialog modelessly under owner_ (null for the main window), shows it without
    // activating it, and pumps messages so that it paints. It succeeds only when the background
    // image was loaded.
    bool Open() {
        if (!Create(kTemplateId, owner_)) return false;
        ShowWindow(SW_SHOWNOACTIVATE);
        skintest::Pump(200);
        return HasBackground();
    }
    // Must be called before Open, since Create takes the owner at that point.
    void SetOwnerDialog(CWnd* owner) { owner_ = owner; }

private:
    // windows_ owns every control for the dialog's lifetime. A unique_ptr keeps the control at a
    // fixed address while the vector grows, so the returned reference stays valid.
    template <class T>
    T& Add() {
        auto made = std::make_unique<T>();
        T& ref = *made;
        windows_.push_back(std::move(made));
        return ref;
    }

    void Make(const SkinControl& c, UINT id, int& quantity) {
        const wchar_t* file = SkinFilePath;
        const wchar_t* section = c.section.c_str();
        const wchar_t* key = c.key.c_str();
        double s = UiScale;
        switch (c.kind) {
        case ControlKind::Button: {
            // The caption is the inventory text if there is one; otherwise the key is used. rfind
            // returns 0 only when the single "Button" in the key starts it, and then its 6 letters
            // are cut: "ButtonLinked" becomes "Linked".
            std::wstring caption = !c.text.empty() ? c.text : c.key.substr(c.key.rfind(L"Button") == 0 ? 6 : 0);
            auto& b = Add<CButtonCtrl>();
            // The last two arguments follow the inventory flags, so only buttons marked as
            // toggling or as having a disabled image ask for those extra images.
            b.CreateFromSkinEx(caption.c_str(), this, id, file, section, key, UiFolder, captionFont_, s, 0,
                               c.toggles ? 2 : 0, c.disabledImage ? 1 : 0);
            // Buttons named in `toggled` start pressed, for example the main window's button for
            // the page on show.
            if (toggled.count(c.key)) b.SetToggleState(1);
            break;
        }
        case ControlKind::Label:
            Add<CTransparentStatic2>().CreateFromSkin(c.text.c_str(), SS_LEFT, this, id, file, section, key,
                                                      labelFont_, s, kLabelColor);
            break;
        case ControlKind::Slider: {
            // The orientation comes from the skin rectangle: a control taller than it is wide
            // becomes vertical. A 20×200 rectangle gives TBS_VERT; a 200×20 rectangle gives a
            // horizontal slider.
            RECT r = CSliderControl2::ReadSkinRect(section, key, file, s);
            DWORD vertical = (r.bottom - r.top) > (r.right - r.left) ? TBS_VERT : 0;
            Add<CSliderControl2>().CreateFromSkin(vertical, this, id, file, section, key, s, 0xEBEBEB, 0xFFFFFF,
                                                  0xFAFFFF, 0xFAC000, 0, 100, 40);
            break;
        }
        case ControlKind::CheckBox: {
            RECT p = ReadSkinPosition(section, key, file, s);
            // Only the position comes from the skin; the box is always 13 pixels scaled by
            // DpiFactor and truncated. A factor of 1.5 gives 19.5, which becomes a 19-pixel side.
            int side = static_cast<int>(13 * DpiFactor);
            Add<CButton>().Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                  RECT{p.left, p.top, p.left + side, p.top + side}, this, id);
            break;
        }
        case ControlKind::Picture:
            // A picture asks for at least one image even when the inventory gives none. Only the
            // Photo section sets the last flag.
            Add<CControlStatic>().CreateFromSkin(L"", this, id, file, section, key, UiFolder, s,
                                                 c.pictures > 0 ? c.pictures : 1, 0, c.section == L"Photo" ? 1 : 0);
            break;
        case ControlKind::ValueTile:
            // Value tiles and colour dots share CSmallCtrl. Only the last two arguments tell them
            // apart: a tile gets 0 with the value 50, a dot gets 1 with a colour.
            Add<CSmallCtrl>().CreateFromSkin(this, id, file, section, key, UiFolder, s, FontOffset, 0, 50);
            break;
        case ControlKind::ColourDot:
            Add<CSmallCtrl>().CreateFromSkin(this, id, file, section, key, UiFolder, s, FontOffset, 1, 0x00C845);
            break;
        case ControlKind::Chart: {
            auto& chart = Add<CHistogramCtrl>();
            chart.CreateFromSkin(this, id, file, s, section, key, 0, 100, 0x3A3028, 0x1A1410, 1, 0xE6C800);
            // Feeds 120 samples as a sawtooth. t/9 picks a 9-sample run, and even runs fall while
            // odd runs rise. With integer division, t=8 gives 50-240/9 = 24 and t=17 gives
            // 50+240/9 = 76. Plotting after each sample scrolls the chart as live readings would.
            for (int t = 0; t < 120; ++t) {
                chart.AddSample(static_cast<uint32_t>(50 + 30 * ((t / 9) % 2 ? 1 : -1) * (t % 9) / 9));
                chart.ScrollAndPlot();
            }
            break;
        }
        case ControlKind::CurveEditor: {
            // A missing rectangle gives an empty one rather than a failure, so the editor is still
            // created.
            RECT r = ReadSkinRect(section, key, file, s, MissingSkinRect::Empty);
            Add<CPolycurveCtrl>().Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, id, s, FontOffset);
            break;
        }
        case ControlKind::Tile: {
            // samples[q] is shown in the tile for quantities[q]. Tiles always read the Gadget
            // section, and their ids are kGadgetFirstControlId+q instead of `id`. For example, the
            // third tile (quantity 2) shows GpuTemperature with 62.
            static const int samples[] = {1860, 1410, 62, 1050, 71, 98, 45, 1650};
            int q = quantity % kGadgetTileCount;
            static const int quantities[] = {GpuClk, MemoryClk, GpuTemperature, CoreVoltage,
                                             PowerUsage, GpuUsage, FanDuty, FanRpm};
            Add<CGadget>().CreateFromSkin(this, kGadgetFirstControlId + q, file, L"Gadget", key, UiFolder, s,
                                          FontOffset, quantities[q], samples[q]);
            ++quantity;
            break;
        }
        }
    }

    // Null until SetOwnerDialog is called, so the main window is created without an owner.
    CWnd* owner_ = nullptr;
    CFont captionFont_;
    CFont labelFont_;
    std::vector<std::unique_ptr<CWnd>> windows_;
};

// The client areas of the main window and of the page at its offset, as
// they are on screen, in one picture.
bool SaveComposed(const CWnd& main, const CWnd& page, const std::wstring& name) {
    // Both client rectangles start at 0,0, so right and bottom are their sizes. The page's origin
    // is mapped into main client coordinates to place it.
    RECT m, p;
    main.GetClientRect(&m);
    page.GetClientRect(&p);
    POINT pageAt{0, 0};
    ::MapWindowPoints(page.m_hWnd, main.m_hWnd, &pageAt, 1);
    // The screen DC serves only to make compatible objects and is released right away.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, m.right, m.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The main window is copied first and the page second, so the page covers the main window at
    // its offset as it does on screen.
    for (const CWnd* w : {&main, &page}) {
        HDC dc = GetDC(w->m_hWnd);
        RECT c;
        w->GetClientRect(&c);
        POINT at = w == &main ? POINT{0, 0} : pageAt;
        BitBlt(memory, at.x, at.y, c.right, c.bottom, dc, 0, 0, SRCCOPY);
        ReleaseDC(w->m_hWnd, dc);
    }
    // The old bitmap is selected back and the DC deleted before GDI+ wraps the bitmap.
    SelectObject(memory, old);
    DeleteDC(memory);
    bool saved = false;
    {
        // The inner scope ends the GDI+ Bitmap before DeleteObject frees the HBITMAP beneath it.
        Gdiplus::Bitmap image(bitmap, nullptr);
        saved = testsupport::SaveImage(image, testsupport::ArtifactPath(name));
    }
    DeleteObject(bitmap);
    return saved;
}

// Lowers the section name for the file name, for example "Ledcontrol" to "ledcontrol".
std::wstring Lower(std::wstring text) {
    for (wchar_t& ch : text) ch = static_cast<wchar_t>(towlower(ch));
    return text;
}

TEST(SkinPreview, MainWindowAndEveryPageAreComposedByTheRealControls) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.started());
    std::wstring folder = Folder();
    // The skin readers work from these global paths, so they are set before any skin value or
    // dialog is read.
    wcscpy(UiFolder, folder.c_str());
    wcscpy(SkinFilePath, (folder + L"Kestrel.cfg").c_str());
    wcscpy(TextFilePath, (folder + L"Kestrel.loc").c_str());
    // Maps each page section to the key of its main-window button and to its text-file section;
    // the spellings differ, as "Fancontrol" and "FanControl" do. at() throws for a section missing
    // from this map.
    const std::map<std::wstring, std::wstring> navOf = {
        {L"Overclock", L"OverClock"}, {L"Fancontrol", L"FanControl"}, {L"Ledcontrol", L"LedControl"},
        {L"Setting", L"Setting"},     {L"Status", L"Status"},         {L"Information", L"Information"}};
    long offset[2] = {0, 0};
    // DIALOG/Control holds the page's x,y offset in 1920-wide design pixels, and both numbers must
    // be read.
    ASSERT_EQ(2, ReadSkinDecimals(L"DIALOG", L"Control", SkinFilePath, offset, 2));
    std::wstring mainBackground = folder + ReadSkinValue(L"DIALOG", L"Info", SkinFilePath);
    std::wstring pageBackground = folder + ReadSkinValue(L"DIALOG", L"ControlBK", SkinFilePath);
    // The 1280 pass uses scale 1280/1920 ≈ 0.667, so design positions and sizes shrink by a third;
    // 1920 uses scale 1.
    for (int width : {1280, 1920}) {
        double scale = width / 1920.0;
        for (const auto& section : PageSections()) {
            SCOPED_TRACE(testing::Message() << width << " " << std::string(section.begin(), section.end()));
            // Both dialogs are rebuilt for every section and destroyed at the end of each pass.
            PreviewDialog main(L"Corvane", mainBackground, POINT{0, 0}, width, 0);
            for (const auto& c : SkinControls()) {
                // MasterMode, Profile and Info are left off the main window.
                if (c.surface != Surface::Main || c.key == L"MasterMode" || c.key == L"Profile" || c.key == L"Info")
                    continue;
                main.controls.push_back(c);
            }
            // Profile1 and the current page's button are the main window's pressed buttons.
            main.toggled = {L"Profile1", navOf.at(section)};
            ASSERT_TRUE(main.Open());
            // The page title is read with the button name as both section and key, and an empty
            // default.
            std::wstring title =
                ReadSkinText(navOf.at(section).c_str(), navOf.at(section).c_str(), L"", TextFilePath);
            // The design offset is scaled like everything else, so at 1280 a 300-pixel offset
            // lands near 200.
            POINT at{ScaleSkinCoordinate(offset[0], scale), ScaleSkinCoordinate(offset[1], scale)};
            PreviewDialog page(title, pageBackground, at, width, 1);
            page.SetOwnerDialog(&main);
            for (const auto& c : SkinControls()) {
                if (c.surface != Surface::Page || c.section != section || !ShownInPreview(c)) continue;
                page.controls.push_back(c);
            }
            // One set serves every page; buttons missing from the current page are simply never
            // looked up.
            page.toggled = {L"ButtonGpuTemp", L"ButtonLinked", L"ButtonFanStop"};
            ASSERT_TRUE(page.Open());
            skintest::Pump(150);
            RECT client;
            main.GetClientRect(&client);
            // The main client width must equal the 1920-wide background scaled to the current
            // width.
            EXPECT_EQ(ScaleSkinImageSide(1920, scale), client.right);
            // For example, "defaultskin-1280-status.png".
            std::wstring file = L"defaultskin-" + std::to_wstring(width) + L"-" + Lower(section) + L".png";
            EXPECT_TRUE(SaveComposed(main, page, file));
        }
    }
}

}  // namespace
