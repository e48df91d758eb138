/*
 * Builds the lighting page from tables of skin keys and sends its input to handlers that change
 * the Led settings, push them with ApplyLedMode and save the active profile. OnInitDialog creates
 * the controls in a fixed order: fonts, sliders and labels, the picker and its wheel, pictures,
 * buttons, then tiles. It then hides what only some controllers show and ends with RefreshLedPage.
 * WindowProc dispatches button clicks, slider moves, page clicks and the picker's cursor messages;
 * clicks, slider moves and presses on the picker first drop a pending power-on-default mark.
 * Controllers and SelectedGpu decide which branches run.
 */
#include "Kestrel/LedDlg.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <memory>

#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/LedColorEditor.h"
#include "Kestrel/LedLayout.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/resource.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/SystemUtils.h"
#include "progwide/ProgramValues.h"
#include "skin/CCButton.h"
#include "skin/SkinFiles.h"

namespace {

// The section of the skin file holding control layouts; kTextSection, spelled differently, names
// the section read from the text file.
constexpr wchar_t kSkinSection[] = L"Ledcontrol";
constexpr wchar_t kTextSection[] = L"LedControl";
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kVersionColor = 0x381B05;
constexpr UINT kNvidiaVendor = 0x10DE;
// Fifteen looks 200 ms apart: about 3 s of waiting after the upgrade tool is started.
constexpr int kLumatchLooks = 15;
constexpr DWORD kLumatchLookMs = 200;
// Up to 20 waits of 100 ms (2 s) for a running apply before a flash save starts.
constexpr int kApplyingWaits = 20;

// A skin slider's key, range and starting position; kSliders' index matches m_sliders.
struct SliderSpec {
    UINT id;
    const wchar_t* key;
    int minimum, maximum, position;
};
// In creation order: the parameter sliders, then the colour editor's.
const SliderSpec kSliders[LedDlg::kSliderCount] = {
    {12468, L"SliderLedBright", 0, 255, 127},
    {12469, L"SliderBreathBright", 0, 255, 127},
    {12470, L"SliderBreathSpeed", 10, 4900, 2800},
    {12485, L"SliderRainbowBright", 0, 100, 100},
    {12486, L"SliderRainbowSpeed", 0, 13, 6},
    {12471, L"SliderCycleDirectiion", 0, 1, 0},
    {12472, L"SliderCycleSpeed", 0, 15, 4},
    {12473, L"SliderStrobeDirectiion", 0, 1, 0},
    {12474, L"SliderStrobeSpeed", 0, 7, 4},
    {12475, L"SliderColorBlockingAmount", 1, 4, 4},
    {12476, L"SliderColorBlockingFlow", 0, 1, 0},
    {12477, L"SliderColorBlockingDirectiion", 0, 1, 0},
    {12478, L"SliderColorBlockingSpeed", 0, 15, 11},
    {12479, L"SliderTwinkleSpeed", 0, 200, 135},
    {12480, L"SliderWaveDirectiion", 0, 1, 0},
    {12481, L"SliderWaveSpeed", 0, 15, 11},
    {12482, L"SliderWingSpreadDirectiion", 0, 1, 0},
    {12483, L"SliderWingSpreadSpeed", 0, 15, 11},
    {12484, L"SliderGpuTemperature", 0, 100, 50},
    {IdSliderColorR, L"SliderColorR", 0, 255, 127},
    {IdSliderColorG, L"SliderColorG", 0, 255, 127},
    {IdSliderColorB, L"SliderColorB", 0, 255, 127},
    {IdSliderColorL, L"SliderColorL", 0, 255, 255},
    {IdSliderColorW, L"SliderColorW", 0, 255, 127},
    {IdSliderColorLOGO, L"SliderColorLOGO", 0, 100, 100},
};
// The first 19 entries of kSliders; OnInitDialog creates them apart from the editor's six.
constexpr int kParameterSliderCount = 19;

// The page's texts: text-file key and built-in text.
enum LedText {
    // Indexes into kTexts; TextCount is its length.
    TextLedOff, TextGpuTemp, TextStill, TextRainbow, TextPowerOn, TextNvCtrl, TextBreath, TextCycle, TextStrobe,
    TextARGB, TextAutoARGB, TextBright, TextSpeed, TextDirection, TextARGBSync, TextPowerOnDefault, TextAmount,
    TextFlow, TextCount,
    TextNone = -1,  // the label's text is its own (the colour editor's)
};
// builtIn is passed to ReadSkinText together with the key.
struct TextSpec {
    const wchar_t* key;
    const wchar_t* builtIn;
};
const TextSpec kTexts[TextCount] = {
    {L"LedOff", L"Off"},
    {L"GpuTemp", L"GPU Temperature"},
    {L"Still", L"Still"},
    {L"Rainbow", L"Rainbow"},
    {L"PowerOn", L"Set to power-on default color"},
    {L"NvCtrl", L"By NVIDIA Control"},
    {L"Breath", L"Breath"},
    {L"Cycle", L"Cycle"},
    {L"Strobe", L"Strobe"},
    {L"ARGB", L"ARGB SYNC"},
    {L"AutoARGB", L"ONE TWO SYNC"},
    {L"Bright", L"Bright"},
    {L"Speed", L"Speed"},
    {L"Direction", L"Direction"},
    {L"ARGBSync", L"ARGB Sync"},
    {L"PowerOnDefault", L"Set to default"},
    {L"Amount", L"Amount"},
    {L"Flow", L"Flow"},
};

// text picks a kTexts entry; with TextNone, ownText is shown as it stands.
struct LabelSpec {
    UINT id;
    const wchar_t* key;
    int text;             // LedText, or TextNone with `ownText`
    const wchar_t* ownText;
    DWORD alignment;
};
// In creation order: the page's labels, the version, the colour editor's
// captions and value labels, and last "Set to default".
const LabelSpec kLabels[LedDlg::kLabelCount] = {
    {12487, L"TextStaticLedOff", TextLedOff, nullptr, SS_LEFT},
    {12488, L"TextStaticGpuTemp", TextGpuTemp, nullptr, SS_LEFT},
    {12489, L"TextStaticStill", TextStill, nullptr, SS_LEFT},
    {12490, L"TextStaticRainbow", TextRainbow, nullptr, SS_LEFT},
    {12492, L"TextStaticNvCtrl", TextNvCtrl, nullptr, SS_LEFT},
    {12493, L"TextStaticBreath", TextBreath, nullptr, SS_LEFT},
    {12496, L"TextStaticCycle", TextCycle, nullptr, SS_LEFT},
    {12499, L"TextStaticStrobe", TextStrobe, nullptr, SS_LEFT},
    {12500, L"TextStaticARGB", TextARGB, nullptr, SS_RIGHT},
    {12501, L"TextStaticAutoARGB", TextAutoARGB, nullptr, SS_CENTER},
    {12491, L"TextStaticPowerOn", TextPowerOn, nullptr, SS_LEFT},
    {12494, L"TextStaticBreathBright", TextBright, nullptr, SS_LEFT},
    {12495, L"TextStaticBreathSpeed", TextSpeed, nullptr, SS_LEFT},
    {12497, L"TextStaticCycleDirection", TextDirection, nullptr, SS_RIGHT},
    {12498, L"TextStaticCycleSpeed", TextSpeed, nullptr, SS_RIGHT},
    {12502, L"TextStaticStrobeDirection", TextDirection, nullptr, SS_LEFT},
    {12503, L"TextStaticStrobeSpeed", TextSpeed, nullptr, SS_LEFT},
    {12504, L"TextStaticARGBSyncOnOff", TextARGBSync, nullptr, SS_LEFT},
    {12506, L"TextStaticColorBlockingAmount", TextAmount, nullptr, SS_LEFT},
    {12507, L"TextStaticColorBlockingFlow", TextFlow, nullptr, SS_LEFT},
    {12508, L"TextStaticColorBlockingDirectiion", TextDirection, nullptr, SS_LEFT},
    {12509, L"TextStaticColorBlockingSpeed", TextSpeed, nullptr, SS_LEFT},
    {12510, L"TextStaticTwinkleSpeed", TextSpeed, nullptr, SS_LEFT},
    {12511, L"TextStaticWaveDirectiion", TextDirection, nullptr, SS_RIGHT},
    {12512, L"TextStaticWaveSpeed", TextSpeed, nullptr, SS_RIGHT},
    {12513, L"TextStaticWingSpreadDirectiion", TextDirection, nullptr, SS_LEFT},
    {12514, L"TextStaticWingSpreadSpeed", TextSpeed, nullptr, SS_LEFT},
    {12515, L"TextStaticGpuTemperature", TextGpuTemp, nullptr, SS_LEFT},
    {12516, L"TextStaticRainbowBright", TextBright, nullptr, SS_RIGHT},
    {12517, L"TextStaticRainbowSpeed", TextSpeed, nullptr, SS_RIGHT},
    {12518, L"TextStaticLedCtrlVersion", TextNone, L"", SS_LEFT},
    {IdTextColorR, L"TextStaticColorR", TextNone, L"R", SS_RIGHT},
    {IdTextColorG, L"TextStaticColorG", TextNone, L"G", SS_RIGHT},
    {IdTextColorB, L"TextStaticColorB", TextNone, L"B", SS_RIGHT},
    {IdTextColorL, L"TextStaticColorL", TextNone, L"L", SS_RIGHT},
    {IdTextColorW, L"TextStaticColorW", TextNone, L"W", SS_RIGHT},
    {IdTextColorLOGO, L"TextStaticColorLOGO", TextNone, L"LOGO", SS_RIGHT},
    {IdValueColorR, L"ValueStaticColorR", TextNone, L"127", SS_LEFT},
    {IdValueColorG, L"ValueStaticColorG", TextNone, L"127", SS_LEFT},
    {IdValueColorB, L"ValueStaticColorB", TextNone, L"127", SS_LEFT},
    {IdValueColorL, L"ValueStaticColorL", TextNone, L"255", SS_LEFT},
    {IdValueColorW, L"ValueStaticColorW", TextNone, L"255", SS_LEFT},
    {IdValueColorLOGO, L"ValueStaticColorLOGO", TextNone, L"100", SS_LEFT},
    {12505, L"TextStaticPowerOnDefault", TextPowerOnDefault, nullptr, SS_RIGHT},
};
// Entries 0..30 of kLabels, the version label included. The next twelve, up to 43, are the
// editor's captions and values.
constexpr int kPageLabelCount = 31;  // up to the version label
constexpr int kEditorLabelEnd = 43;  // then "Set to default"

struct PictureSpec {
    UINT id;
    const wchar_t* key;
    const wchar_t* caption;
    // The image count handed to the skin picture: two for the effect icons, one for the separator.
    unsigned images;
};
const PictureSpec kPictures[LedDlg::kPictureCount] = {
    {12519, L"IconGpuTemp", L"Icon GpuTemp", 2}, {12520, L"IconStill", L"Icon Still", 2},
    {12521, L"IconRainbow", L"Icon Rainbow", 2}, {12522, L"IconNvCtrl", L"Icon NVCtrl", 2},
    {12523, L"IconBreath", L"Icon Breath", 2},   {12524, L"IconCycle", L"Icon Cycle", 2},
    {12525, L"IconStrobe", L"Icon Strobe", 2},   {12526, L"IconARGB", L"Icon ARGB", 2},
    {12527, L"StaticSeparate1", L"V-SEPARATE", 1},
};

enum ToggleMode { TogglePlain = 0, ToggleClick = 1, ToggleProgram = 2 };
// imageOnly buttons are CCButton; the others are CButtonCtrl drawn with the button font.
struct ButtonSpec {
    UINT id;
    const wchar_t* key;
    const wchar_t* caption;
    bool imageOnly;  // CCButton
    // One of ToggleMode's values, passed on as the button's toggle style.
    int toggle;
    int disabledImage;
};
// In creation order.
const ButtonSpec kButtons[LedDlg::kButtonCount] = {
    {12447, L"ButtonOnOff", L"LED ONOFF", true, ToggleProgram, 0},
    {12448, L"ButtonGpuTemp", L"GPU Temperature", false, ToggleProgram, 1},
    {12449, L"ButtonStill", L"Still", false, ToggleProgram, 1},
    {12450, L"ButtonRainbow", L"Rainbow", false, ToggleProgram, 1},
    {12451, L"ButtonNvCtrl", L"NvCtrl", true, ToggleProgram, 1},
    {12452, L"ButtonBreath", L"Breath", false, ToggleProgram, 1},
    {12453, L"ButtonCycle", L"Cycle", false, ToggleProgram, 1},
    {12454, L"ButtonStrobe", L"Strobe", false, ToggleProgram, 1},
    {12455, L"ButtonARGBSync", L"ARGB Sync", false, ToggleProgram, 1},
    {12461, L"ButtonAutoARGB", L"Auto ARGB Sync", false, ToggleProgram, 1},
    {12456, L"ButtonColorBlocking", L"Color Blocking", false, ToggleProgram, 1},
    {12457, L"ButtonTwinkle", L"Twinkle", false, ToggleProgram, 1},
    {12458, L"ButtonWave", L"Wave", false, ToggleProgram, 1},
    {12459, L"ButtonWingSpread", L"WingSpread", false, ToggleProgram, 1},
    {12460, L"ButtonDualColor", L"Dual Color", false, ToggleProgram, 1},
    {12462, L"ButtonSyncOnOff", L"ARGB Sync ONOFF", true, ToggleClick, 0},
    {12463, L"ButtonFWUpgrade", L"F/W upgrade available", false, TogglePlain, 0},
    {12464, L"ButtonReset", L"RESET", false, TogglePlain, 0},
    {12465, L"ButtonSaveToFlash", L"Power on Default", false, ToggleProgram, 0},
    {12466, L"ButtonApplyToFlash", L"APPLY", false, TogglePlain, 0},
};

struct TipSpec {
    UINT id;
    const wchar_t* key;
    const wchar_t* builtIn;
};
const TipSpec kTips[] = {
    {12448, L"ButtonGpuTempTip", L"GPU Temperature"}, {12449, L"ButtonStillTip", L"Still"},
    {12450, L"ButtonRainbowTip", L"Rainbow"},         {12453, L"ButtonCycleTip", L"Cycle"},
    {12452, L"ButtonBreathTip", L"Breath"},           {12454, L"ButtonStrobeTip", L"Strobe"},
    {12455, L"ButtonARGBSyncTip", L"ARGB Sync"},      {12456, L"ButtonColorBlockingTip", L"Color Blocking"},
    {12457, L"ButtonTwinkleTip", L"Twinkle"},         {12458, L"ButtonWaveTip", L"Wave"},
    {12459, L"ButtonWingSpreadTip", L"Wing Spread"},  {12460, L"ButtonDualColorTip", L"Dual Color"},
    {12451, L"ButtonNvCtrlTip", L"By NVIDIA Control"},
};

// Kept hidden at start: the effects whose controls only some controllers show.
const UINT kHiddenAtStart[] = {
    12475, 12476, 12477, 12478, 12506, 12507, 12508, 12509, 12560, 12561, 12562, 12563,  // Color Blocking
    12479, 12510, 12564, 12565,                                                          // Twinkle
    12480, 12481, 12511, 12512,                                                          // Wave
    12482, 12483, 12513, 12514, 12566, 12567,                                            // Wing Spread
    12568, 12569,                                                                        // Dual Color
};

// The order in which a click finds its dot or tile.
const UINT kClickOrder[] = {
    12555, 12556, 12557, 12558, 12559,  // Still, By NVIDIA Control, Breath A and B, Strobe
    12551, 12552, 12553, 12554,         // temperature colours
    12560, 12561, 12562, 12563,         // Color Blocking
    12564, 12565, 12566, 12567, 12568, 12569,  // Twinkle, Wing Spread, Dual Color
    12548, 12549, 12550,                // temperature thresholds
};

// The speed sliders store max - position + min; the direction and flow
// sliders their position.
struct SliderField {
    // Pairs a slider with the Led field it writes through a pointer to member.
    UINT id;
    int LedSettings::*field;
    // Inverted: the breath speed slider (10..4900) at 4000 stores 4900 - 4000 + 10 = 910.
    bool inverted;
};
const SliderField kSliderFields[] = {
    {12470, &LedSettings::LedCtrlBreathSpeed, true},
    {12472, &LedSettings::LedCtrlCycleSpeed, true},
    {12474, &LedSettings::LedCtrlStrobeSpeed, true},
    {12478, &LedSettings::LedCtrlColorBlockingSpeed, true},
    {12479, &LedSettings::LedCtrlTwinkleSpeed, true},
    {12481, &LedSettings::LedCtrlWaveSpeed, true},
    {12483, &LedSettings::LedCtrlWingSpreadSpeed, true},
    {12471, &LedSettings::LedCtrlCycleDirection, false},
    {12473, &LedSettings::LedCtrlStrobeDirection, false},
    {12476, &LedSettings::LedCtrlColorBlockingFlow, false},
    {12477, &LedSettings::LedCtrlColorBlockingDirectiion, false},
    {12480, &LedSettings::LedCtrlWaveDirectiion, false},
    {12482, &LedSettings::LedCtrlWingSpreadDirectiion, false},
    {12485, &LedSettings::LedCtrlRainbowBright, false},
    {12486, &LedSettings::LedCtrlRainbowSpeed, false},
};

// A linear search of kSliders; an id not listed gives null.
const SliderSpec* FindSlider(UINT id) {
    for (const SliderSpec& s : kSliders) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

// A grey of `level` in red, green and blue.
unsigned long Grey(int level) {
    // Only the low byte is used: Grey(0x1A3) gives 0xA3A3A3.
    const unsigned long b = static_cast<unsigned long>(level) & 0xFF;
    return b | b << 8 | b << 16;
}

}  // namespace

// Converts a slider position to the value its field stores, using kSliders' range. Sliders without
// a kSliderFields entry, or unknown to kSliders, pass the position through unchanged.
int LedSliderValue(UINT id, int position) {
    const SliderSpec* s = FindSlider(id);
    if (!s) return position;
    for (const SliderField& f : kSliderFields) {
        if (f.id == id) return f.inverted ? s->maximum - position + s->minimum : position;
    }
    return position;
}

// The page's resource is IDD_LED_PAGE.
LedDlg::LedDlg(CWnd* parent) : CPageDlg(IDD_LED_PAGE, parent) {
    // Code 0 until the first refresh detects the controllers: nothing loads a
    // card as Off before its controller has been looked for.
    for (LedControllerInfo& card : Controllers.cards) card = LedControllerInfo{0, 0, 0};
}

LedDlg::~LedDlg() = default;

// ---- Initialisation -----------------------------------------------------------

BOOL LedDlg::OnInitDialog() {
    // The base dialog initialises first so that the page window and its members exist before any
    // child is created.
    CPageDlg::OnInitDialog();
    // The fonts are made before any label or button; if creation fails the font stays empty and
    // the controls get a null handle.
    if (HFONT font = CreateSkinFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset))) m_labelFont.Attach(font);
    if (HFONT font = CreateSkinFont(SkinFontHeight(kPageCaptionFontHeight, UiScale, FontOffset))) m_buttonFont.Attach(font);
    // Created visible and hidden again once the other controls are in place.
    CreateLegacyCommitBox();
    // Creation order: parameter sliders, page labels, editor sliders, editor labels. This matches
    // the order of the entries in the tables.
    CreateSliders(0, kParameterSliderCount);
    CreateLabels(0, kPageLabelCount);
    CreateSliders(kParameterSliderCount, LedDlg::kSliderCount);
    CreateLabels(kPageLabelCount, kEditorLabelEnd);
    m_picker.CreateFromSkin(L"ColorPick", this, IdColorPicker, SkinFilePath, kSkinSection, L"StaticBMP1", UiFolder,
                            UiScale, 1, 0, 0);
    // Needs the picker created just above, because it reads the picker's client size.
    BuildColorWheel();
    for (int i = 0; i < LedDlg::kPictureCount; ++i) {
        const PictureSpec& p = kPictures[i];
        m_pictures[i].CreateFromSkin(p.caption, this, p.id, SkinFilePath, kSkinSection, p.key, UiFolder, UiScale,
                                     p.images, 0, 0);
    }
    CreateButtons();
    // The last label, "Set to default", follows the buttons.
    CreateLabels(kEditorLabelEnd, LedDlg::kLabelCount);
    ShowPageControl(IdCheckLegacyCommit, false);
    CreateSmallTiles();
    // These effects' controls stay hidden until a controller that has them makes them visible.
    for (UINT id : kHiddenAtStart) ShowPageControl(id, false);
    // The save-to-flash button shows no caption text.
    if (HWND flash = ::GetDlgItem(m_hWnd, IdButtonSaveToFlash)) ::SetWindowTextW(flash, L"");
    ShowPageControl(IdButtonApplyToFlash, false);
    ApplyTooltipSettings();
    // The editor and the threshold slider start hidden; RefreshLedPage then loads the state.
    ShowColorEditor(0, 0);
    ShowTempSlider(0, 0);
    RefreshLedPage();
    return TRUE;
}

void LedDlg::CreateLegacyCommitBox() {
    RECT r{};
    // Placed in skin units scaled by UiScale and sized by DpiFactor. With both at 1: left 333 - 13
    // + 13.5 = 333.5 and top 198 - 6.5 + 7 = 198.5, truncated to (333, 198), giving a 13 x 13 box.
    r.left = static_cast<int>(333 * UiScale - 13 * DpiFactor + 13.5);
    r.top = static_cast<int>(198 * UiScale - 6.5 * DpiFactor + 7);
    r.right = static_cast<int>(r.left + 13 * DpiFactor);
    r.bottom = static_cast<int>(r.top + 13 * DpiFactor);
    CheckLegacyCommit.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, r, this, IdCheckLegacyCommit);
}

void LedDlg::CreateSliders(int from, int to) {
    for (int i = from; i < to; ++i) {
        const SliderSpec& s = kSliders[i];
        m_sliders[i].CreateFromSkin(0, this, s.id, SkinFilePath, kSkinSection, s.key, UiScale, 0xEBEBEB, 0xFFFFFF,
                                    0xFFFFFF, 0xFAC000, s.minimum, s.maximum, s.position);
    }
}

// Labels tied to a kTexts entry take the text file's text; the others show ownText. The version
// label is coloured differently from the white of the rest.
void LedDlg::CreateLabels(int from, int to) {
    HFONT font = static_cast<HFONT>(m_labelFont.GetSafeHandle());
    for (int i = from; i < to; ++i) {
        const LabelSpec& l = kLabels[i];
        std::wstring text = l.ownText ? l.ownText : L"";
        if (l.text != TextNone) {
            text = ReadSkinText(kTextSection, kTexts[l.text].key, kTexts[l.text].builtIn, TextFilePath);
        }
        const COLORREF colour = l.id == IdTextStaticLedCtrlVersion ? kVersionColor : kWhite;
        m_labels[i].CreateFromSkin(text.c_str(), l.alignment, this, l.id, SkinFilePath, kSkinSection, l.key, font,
                                   UiScale, colour);
    }
}

// m_buttons owns each button through a unique pointer, whichever of the two classes it is.
void LedDlg::CreateButtons() {
    HFONT font = static_cast<HFONT>(m_buttonFont.GetSafeHandle());
    for (int i = 0; i < LedDlg::kButtonCount; ++i) {
        const ButtonSpec& b = kButtons[i];
        if (b.imageOnly) {
            auto button = std::make_unique<CCButton>();
            button->CreateFromSkinEx(b.caption, this, b.id, SkinFilePath, kSkinSection, b.key, UiFolder, UiScale, 0,
                                     b.toggle, b.disabledImage);
            m_buttons[i] = std::move(button);
        } else {
            auto button = std::make_unique<CButtonCtrl>();
            button->CreateFromSkinEx(b.caption, this, b.id, SkinFilePath, kSkinSection, b.key, UiFolder, font,
                                     UiScale, 0, b.toggle, b.disabledImage);
            m_buttons[i] = std::move(button);
        }
    }
}

// Tips are added only when CreateTips succeeds; SwitchTips runs either way.
void LedDlg::ApplyTooltipSettings() {
    if (CreateTips()) {
        for (const TipSpec& t : kTips) AddTip(t.id, t.key, t.builtIn);
    }
    SwitchTips();
}

// ---- Mode buttons ---------------------------------------------------------------

void LedDlg::SelectLedModeButton(UINT id) {
    // The Auto ARGB button only flips its flag and its mark; it leaves the mode buttons as they
    // are.
    if (id == IdButtonAutoARGB) {
        Led.LedCtrlAutoARGB = Led.LedCtrlAutoARGB == 0 ? 1 : 0;
        SetButtonToggled(IdButtonAutoARGB, Led.LedCtrlAutoARGB);
    } else if (IsLedModeButton(id)) {
        // The controller is asked last, only when the rest holds.
        if (id != IdButtonARGBSync && Led.LedCtrlAutoARGB != 0 && IsLedModeButton(SavedModeButton) &&
            SavedModeButton != IdButtonARGBSync && LedReadArgbStatus(Controllers, SelectedGpu) == 3) {
            Led.LedCtrlAutoARGB = 0;
            SetButtonToggled(IdButtonAutoARGB, 0);
        }
        // A mode picked while the ARGB watch remembers one is what the page
        // keeps: it takes the older mode's place, so the watch holds it while
        // the input is present and comes back to it, not the older one.
        if (id != IdButtonARGBSync && IsLedModeButton(SavedModeButton)) SavedModeButton = id;
        // Exactly one button from IdButtonGpuTemp to kLastLedModeButton stays marked: the chosen
        // one.
        for (UINT b = IdButtonGpuTemp; b <= kLastLedModeButton; ++b) SetButtonToggled(b, b == id);
    }
    // Every id, Auto ARGB included, lays the page out again. The sync flag is then read from the
    // sync button's mark.
    LayoutLedPage(static_cast<int>(id), 0);
    Led.LedCtrlARGBSync = IsButtonToggled(IdButtonSyncOnOff);
}

// ---- Commands -------------------------------------------------------------------

void LedDlg::SaveActiveProfile() {
    // Without a host nothing is saved.
    if (Host) Host->SaveProfile(Host->ActiveProfileNumber());
}

HWND LedDlg::MainWindow() const { return Host ? Host->HostWindow() : nullptr; }

// Called on each click, slider move and picker press, so any change drops a pending
// power-on-default mark.
void LedDlg::ClearFlashButtons() {
    SetButtonToggled(IdButtonSaveToFlash, 0);
    ShowPageControl(IdButtonApplyToFlash, false);
}

// The tool is started only when FindProcessByName gives non-zero. The argument is /G with the card
// number counted from 1. Afterwards the process is looked up up to 15 times; the first zero result
// closes the main window.
void LedDlg::OnFwUpgrade() {
    if (FindProcessByName(L"Lumatch.exe") == 0) return;
    wchar_t file[kPathLength + 16];
    swprintf(file, std::size(file), L"%lsLumatch.exe", UiFolder);
    wchar_t card[16];
    swprintf(card, std::size(card), L"/G%d", SelectedGpu + 1);
    ::ShellExecuteW(nullptr, nullptr, file, card, UiFolder, SW_SHOWNORMAL);
    for (int look = 0; look < kLumatchLooks; ++look) {
        if (FindProcessByName(L"Lumatch.exe") == 0) {
            // The tool needs the I2C bus to itself: the program closes.
            if (HWND main = MainWindow()) ::PostMessageW(main, WM_CLOSE, 0, 0);
            return;
        }
        Sleep(kLumatchLookMs);
    }
}

// Only reference boards reset. The zones are read with flag 1 into settings: colour bytes in
// 0xWWBBGGRR order, then brightness in the next byte, and a single-colour zone sets the logo.
// SetIllumZoneColors, ApplyLedMode and the save run even when the read fails.
void LedDlg::OnReset() {
    const int g = SelectedGpu;
    if (!LedControllerHas(Controllers, g, LedCapNvReference)) return;
    auto control = std::make_unique<NvIllumZoneControl>();
    if (GetIllumZoneControl(g, control.get(), 1) == 0) {
        // A reported zone count above kIllumZoneCapacity is cut to the capacity.
        const uint32_t zones = control->numZones < kIllumZoneCapacity ? control->numZones : kIllumZoneCapacity;
        for (uint32_t z = 0; z < zones; ++z) {
            const NvIllumZone& zone = control->zones[z];
            const uint8_t* d = zone.data;
            if (zone.type == kIllumZoneTypeRgb) {
                Led.LedCtrlColor = d[0] | d[1] << 8 | static_cast<unsigned long>(d[2]) << 16;
                Led.LedCtrlbrightnessPct = d[3];
            } else if (zone.type == kIllumZoneTypeRgbw) {
                Led.LedCtrlColor = d[0] | d[1] << 8 | static_cast<unsigned long>(d[2]) << 16 |
                                   static_cast<unsigned long>(d[3]) << 24;
                Led.LedCtrlbrightnessPct = d[4];
            } else if (zone.type == kIllumZoneTypeSingleColor) {
                Led.LedCtrlNVLogo = d[0];
            }
        }
        SetDotColor(IdSoildCircleStillColor, Led.LedCtrlColor);
        SetSliderPosition(IdSliderColorL, Led.LedCtrlbrightnessPct);
        // Reopens the editor on the Still dot so that its sliders show the values just read.
        ShowColorEditor(1, IdSoildCircleStillColor);
    }
    SetIllumZoneColors(g, 0, nullptr, 0, 1, 100);
    ApplyLedMode();
    SaveActiveProfile();
}

// The wait box message goes to MainWindow, which is null without a host.
void LedDlg::StartFlashSave() {
    if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
    PostWaitBoxBegin(MainWindow());
}

// APPLY clears the marks and saves at once. The first press of Power on Default marks it, then
// waits until no apply is running (at most 2 s) before saving. A second press clears the mark.
void LedDlg::OnSaveToFlash(UINT id) {
    if (id == IdButtonApplyToFlash) {
        ClearFlashButtons();
        StartFlashSave();
        StartLedSaveThread(SelectedGpu, 0, 0);
        return;
    }
    if (IsButtonToggled(IdButtonSaveToFlash)) {
        // A second press only takes the mark away.
        ClearFlashButtons();
        return;
    }
    SetButtonToggled(IdButtonSaveToFlash, 1);
    StartFlashSave();
    // Sleep blocks the page's thread. After 2 s the save starts even if LedApplying is still set.
    for (int i = 0; i < kApplyingWaits && LedApplying; ++i) Sleep(100);
    StartLedSaveThread(SelectedGpu, 0, 0);
}

// ---- Clicks, sliders, cursor -------------------------------------------------

void LedDlg::OnLButtonDown(UINT flags, CPoint point) {
    // Each control's screen rectangle is mapped into page coordinates. The first visible control
    // in kClickOrder containing the point is the only one handled. The base handler runs
    // afterwards in every case.
    ClearFlashButtons();
    const POINT at{point.x, point.y};
    for (UINT id : kClickOrder) {
        HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        if (!control || !::IsWindowVisible(control)) continue;
        RECT r{};
        ::GetWindowRect(control, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        if (!::PtInRect(&r, at)) continue;
        if (id == IdSoildCircleNvCtrlColor) {
            OnNvColorClick();
        } else if (id >= IdIconTextGpuTempA && id <= IdIconTextGpuTempC) {
            OnTempTileClick(static_cast<int>(id));
        } else {
            OnColorCircleClick(static_cast<int>(id));
        }
        break;
    }
    CPageDlg::OnLButtonDown(flags, point);
}

void LedDlg::OnNvColorClick() {
    // Cycles through 1..7 and never returns to 0: 7 gives (8 & 7) = 0, which becomes 1.
    int index = (Led.LedCtrlNVColor + 1) & 7;
    if (index == 0) index = 1;
    Led.LedCtrlNVColor = index;
    SetDotColor(IdSoildCircleNvCtrlColor, NvColorTable[index]);
    ApplyLedMode();
    // Saved like every other dot, so that the next profile apply keeps it.
    SaveActiveProfile();
}

// Single-colour controllers open no editor and return before anything is applied. Otherwise the
// editor opens and the threshold slider is hidden, while its tile id is kept.
void LedDlg::OnColorCircleClick(int id) {
    if (LedControllerMono(Controllers, SelectedGpu)) return;
    ApplyLedMode();
    SaveActiveProfile();
    ShowColorEditor(1, id);
    ShowTempSlider(0, EditedTempTileId);
}

void LedDlg::OnTempTileClick(int id) {
    ApplyLedMode();
    SaveActiveProfile();
    ShowColorEditor(0, 0);
    ShowTempSlider(1, id);
}

// Ids are matched in order: the two brightness sliders, then the kSliderFields table, then the
// colour editor's sliders.
void LedDlg::OnHScroll(UINT, UINT, HWND slider) {
    if (!slider) return;
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(slider));
    const int p = static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0));
    ClearFlashButtons();
    if (id == IdSliderLedBright) {
        // The Still colour becomes a grey for each of the two single-colour capabilities the card
        // has. A card with both applies and saves twice.
        for (int cap : {LedCapMcuMono, LedCapNvZonesMono}) {
            if (!LedControllerHas(Controllers, SelectedGpu, cap)) continue;
            Led.LedCtrlColor = Grey(p);
            SetDotColor(IdSoildCircleStillColor, Led.LedCtrlColor);
            ApplyLedMode();
            SaveActiveProfile();
        }
        return;
    }
    if (id == IdSliderBreathBright) {
        if (!LedControllerHas(Controllers, SelectedGpu, LedCapMcuMono)) return;
        Led.LedCtrlBreathColor = Grey(p);
        SetDotColor(IdSoildCircleBreathColor, Led.LedCtrlBreathColor);
        ApplyLedMode();
        SaveActiveProfile();
        return;
    }
    // The table's sliders store the converted value through the field pointer.
    for (const SliderField& f : kSliderFields) {
        if (f.id != id) continue;
        Led.*f.field = LedSliderValue(id, p);
        ApplyLedMode();
        SaveActiveProfile();
        return;
    }
    OnColorEditorScroll(id, p);
}

// WM_SETCURSOR carries the mouse message, so a press on the picker starts a drag and a release
// ends it. While dragging, each cursor message picks the colour under the cursor in picker
// coordinates. Over anything else the drag ends and FALSE leaves the cursor to the default
// handling.
BOOL LedDlg::OnSetCursor(HWND window, UINT, UINT message) {
    if (window && window == m_picker.m_hWnd) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
        if (message == WM_LBUTTONDOWN) {
            ClearFlashButtons();
            WheelDragging = 1;
        } else if (message == WM_LBUTTONUP) {
            WheelDragging = 0;
        }
        if (WheelDragging) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            ::ScreenToClient(window, &cursor);
            WheelMarker = cursor;
            PickWheelColor(WheelMarker);
        }
        return TRUE;
    }
    WheelDragging = 0;
    return FALSE;
}

void LedDlg::OnShowWindow(BOOL shown, UINT) {
    // The page reloads its state each time it is shown.
    if (shown) RefreshLedPage();
}

LRESULT LedDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // Controls pass only BN_CLICKED; messages with lParam 0 carry no control and pass with any
        // code.
        if (lParam != 0 && HIWORD(wParam) != BN_CLICKED) break;
        // The whole block from kFirstLedModeButton to kLastLedModeCommand goes to
        // OnLedModeCommand.
        if (id >= kFirstLedModeButton && id <= kLastLedModeCommand) {
            OnLedModeCommand(id);
            return 0;
        }
        if (id == IdButtonFWUpgrade) {
            OnFwUpgrade();
            return 0;
        }
        if (id == IdButtonReset) {
            OnReset();
            return 0;
        }
        if (id == IdButtonSaveToFlash || id == IdButtonApplyToFlash) {
            OnSaveToFlash(id);
            return 0;
        }
        break;
    }
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        break;  // then the base's handling
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
        // Returns at once, because OnLButtonDown already ran the base handler.
        return 0;
    case WM_SETCURSOR:
        // TRUE keeps the crosshair from being replaced by the default cursor.
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam))) return TRUE;
        break;
    case WM_SHOWWINDOW: {
        // The base handles the message first; only then is the page refreshed.
        LRESULT result = CPageDlg::WindowProc(message, wParam, lParam);
        OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return result;
    }
    default:
        break;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}
