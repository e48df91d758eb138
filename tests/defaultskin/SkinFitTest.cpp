// The default skin at every window width and font size the settings page
// offers: each label's text, with the widest readings a card gives, fits its
// rectangle; each caption fits its button; each check box stands clear of and
// level with its label's text. Everything is laid out by the program's own
// rules (scale, rectangles, check-box squares, fonts, the status lines) and
// measured with GDI as the controls draw it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "Kestrel/FanDlg.h"
#include "Kestrel/OverclockValues.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/StatusValues.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

namespace {

// The widths and font sizes of the settings page's two sliders.
constexpr int kWidths[] = {1024, 1280, 1366, 1600, 1920};
// Passed as the offset argument of SkinFontHeight. OfferedSizes pairs each offset with every
// width, giving 5 x 4 = 20 sizes.
constexpr int kFontOffsets[] = {0, 1, 2, 3};

// The dialogs' fonts, short.
constexpr int kLabelFont = kPageLabelFontHeight;
constexpr int kButtonFont = kPageCaptionFontHeight;
constexpr int kMainLabelFont = kMainLabelFontHeight;

// A caption touching its button's edges reads as cut off: it keeps this
// share of its own height clear on either side.
constexpr double kCaptionInset = 0.5;
// Clear space between a check box and its label's text, and how far their
// middles may lie apart (the box keeps its size while the font grows).
constexpr int kBoxGap = 3;
constexpr double kBoxLevel = 3.0;

std::wstring UiFolder() { return testsupport::ProgramFolder() + L"UI\\"; }
std::wstring CfgPath() { return UiFolder() + L"Kestrel.cfg"; }
std::wstring LocPath() { return UiFolder() + L"Kestrel.loc"; }

// All texts are read from the loc file through ReadSkinText, together with the built-in text given
// for that key.
std::wstring Loc(const wchar_t* section, const wchar_t* key, const wchar_t* builtIn) {
    return ReadSkinText(section, key, builtIn, LocPath().c_str());
}

// Used for failure messages only: anything outside ASCII becomes '?', and no measurement depends
// on it.
std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

enum class Align { Left, Centre, Right };

// One static text control. Its rectangle is looked up by section and key, font is a design height,
// and align sets where its first line starts, which the check-box test uses. texts holds every
// string it may show, and each one must fit.
struct Label {
    std::wstring section, key;
    int font;
    Align align;
    std::vector<std::wstring> texts;  // each one the label may show
};

// A button caption, checked against the size of the button's normal-state image.
struct Caption {
    std::wstring section, key;
    int font;
    std::wstring text;
};

// Pairs a check-box key with the key of the label beside it, both in section; that label must also
// be among the inventory's labels.
struct CheckBox {
    std::wstring section, box, label;
};

// ---- What the dialogs show -------------------------------------------------

// The widest readings a card gives: five-digit clocks, three-digit
// temperatures, full fans and usage.
StatusReadings WidestReadings() {
    // Value-initialised, so any reading not set here is 0.
    StatusReadings r{};
    r.gpuClock = r.baseClock = r.boostClock = 10501;
    r.memoryClock = r.memoryBase = r.memoryBoost = 10501;
    r.temperature = 127;
    r.fanDuty = r.fan2Duty = 100;
    r.fanSpeed = r.fan2Speed = 9999;
    r.voltage = r.stateVoltage = 1350;
    r.power = 500;
    r.gpuUsage = r.memoryUsage = 100;
    return r;
}

// One label per status chart, with keys in the chart order. Each label must hold both the celsius
// and fahrenheit lines, formatted from the widest readings with texts read from the loc file.
void StatusLabels(std::vector<Label>& out) {
    static const wchar_t* const keys[kStatusChartCount] = {
        L"TextStaticGpuClk",   L"TextStaticMemClk",   L"TextStaticGpuTemp",  L"TextStaticFanSpeed",
        L"TextStaticFan2Speed", L"TextStaticGpuVolt", L"TextStaticPwrUsage", L"TextStaticGpuUsage",
        L"TextStaticMemUsage"};
    StatusTextSet texts;
    // Fills every text slot the formatter reads, in kStatusTextKeys order.
    for (int i = 0; i < kStatusTextCount; ++i)
        texts[i] = Loc(L"Status", kStatusTextKeys[i].key, kStatusTextKeys[i].builtIn);
    StatusLines celsius = FormatStatusLines(WidestReadings(), texts, 0);
    StatusLines fahrenheit = FormatStatusLines(WidestReadings(), texts, 1);
    for (int i = 0; i < kStatusChartCount; ++i)
        out.push_back({L"Status", keys[i], kLabelFont, Align::Left, {celsius[i], fahrenheit[i]}});
}

void MainWindowTexts(std::vector<Label>& labels, std::vector<Caption>& captions) {
    // Every page's title in the page-title label.
    struct { const wchar_t* key; const wchar_t* builtIn; } titles[] = {
        {L"Setting", L"SETTING"}, {L"OverClock", L"OVER CLOCKER"}, {L"FanControl", L"FAN CONTROL"},
        {L"LedControl", L"RGB CONTROL"}, {L"Status", L"STATUS"}, {L"Information", L"INFORMATION"}};
    // The page-title label must fit each of the six titles, so all of them go into one label.
    Label title{L"Static", L"TextDlgLabel", kTitleFontHeight, Align::Left, {}};
    for (auto& t : titles) title.texts.push_back(Loc(t.key, t.key, t.builtIn));
    labels.push_back(title);
    labels.push_back({L"Static", L"TextGPUName", kMainLabelFont, Align::Left, {L"NVIDIA GeForce RTX 4080 SUPER"}});
    labels.push_back({L"Static", L"TextProfileLabel", kMainLabelFont, Align::Right,
                      {Loc(L"Static", L"Profile", L"PROFILE")}});
    // Navigation captions are fixed strings here, not read from the loc file.
    struct { const wchar_t* key; const wchar_t* text; } nav[] = {
        {L"Setting", L"SETTING"}, {L"OverClock", L"OVER CLOCKER"}, {L"FanControl", L"FAN DUTY"},
        {L"LedControl", L"LIGHTING"}, {L"Status", L"STATUS"}, {L"Information", L"Information"}};
    for (auto& n : nav) captions.push_back({L"Button", n.key, kButtonFont, n.text});
}

void OverclockTexts(std::vector<Label>& labels, std::vector<Caption>& captions) {
    struct { const wchar_t* row; const wchar_t* textKey; const wchar_t* builtIn; } rows[] = {
        {L"GpuClk", L"GpuClk", L"GPU Clock Offset"},     {L"MemClk", L"MemClk", L"Memory Clock Offset"},
        {L"GpuVolt", L"GpuVolt", L"GPU Voltage Offset"}, {L"FrameRate", L"FrameRate", L"Frame Rate Target"},
        {L"PwrTarget", L"PwrTarget", L"Power Target"},  {L"TempTarget", L"TempTarget", L"GPU Temp Target"}};
    for (auto& r : rows)
        labels.push_back({L"Overclock", std::wstring(L"Textlabel") + r.row, kLabelFont, Align::Centre,
                          {Loc(L"OverClock", r.textKey, r.builtIn)}});
    // The helpers add right-aligned Textvalue<row> labels and left-aligned Textunit<row> labels in
    // the Overclock section.
    auto value = [&](const wchar_t* row, std::vector<std::wstring> texts) {
        labels.push_back({L"Overclock", std::wstring(L"Textvalue") + row, kLabelFont, Align::Right, texts});
    };
    auto unit = [&](const wchar_t* row, std::vector<std::wstring> texts) {
        labels.push_back({L"Overclock", std::wstring(L"Textunit") + row, kLabelFont, Align::Left, texts});
    };
    // Each value label is given its extremes, for example OcClockText at -1000 and at 3000, so
    // both the longest negative and the longest positive forms are measured.
    value(L"GpuClk", {OcClockText(-1000), OcClockText(3000)});
    value(L"MemClk", {OcClockText(-1000), OcClockText(3000)});
    value(L"GpuVolt", {OcNumberText(100)});
    value(L"FrameRate", {OcFrameRateText(999, 1000), OcFrameRateText(1000, 1000)});
    value(L"PwrTarget", {OcNumberText(150)});
    // Both temperature units are measured, for the value and for its unit.
    value(L"TempTarget", {OcTemperatureText(127, 0), OcTemperatureText(127, 1)});
    unit(L"GpuClk", {L"MHz"});
    unit(L"MemClk", {L"MHz"});
    unit(L"GpuVolt", {L"%"});
    unit(L"FrameRate", {L"FPS"});
    unit(L"PwrTarget", {L"%"});
    unit(L"TempTarget", {OcTemperatureUnitText(0), OcTemperatureUnitText(1)});
    labels.push_back({L"Overclock", L"TextlabelLinked", kLabelFont, Align::Right,
                      {Loc(L"OverClock", L"Linked", L"Linked")}});
    labels.push_back({L"Overclock", L"TextlabelPrioritize", kLabelFont, Align::Right,
                      {Loc(L"OverClock", L"Prioritize", L"Prioritize")}});
    captions.push_back({L"Overclock", L"ButtonSave", kButtonFont, L"Save"});
    captions.push_back({L"Overclock", L"ButtonReset", kButtonFont, L"Reset"});
}

void FanTexts(std::vector<Label>& labels, std::vector<CheckBox>& boxes) {
    // Two fans, keys suffixed 1 and 2. Each fan has three mode check boxes, each paired with that
    // mode's label, which makes six boxes here.
    for (const wchar_t* n : {L"1", L"2"}) {
        auto key = [n](const wchar_t* base) { return std::wstring(base) + n; };
        labels.push_back({L"Fancontrol", key(L"TextlabelAuto"), kLabelFont, Align::Left,
                          {Loc(L"FanControl", L"Auto", L"Auto (default fan curve)")}});
        labels.push_back({L"Fancontrol", key(L"TextlabelFixed"), kLabelFont, Align::Centre,
                          {Loc(L"FanControl", L"Fixed", L"Fixed Fan Speed")}});
        labels.push_back({L"Fancontrol", key(L"TextlabelUser"), kLabelFont, Align::Left,
                          {Loc(L"FanControl", L"User", L"User defined fan curve")}});
        labels.push_back({L"Fancontrol", key(L"TextunitFixed"), kLabelFont, Align::Left, {L"%"}});
        labels.push_back({L"Fancontrol", key(L"TextvalueFixed"), kLabelFont, Align::Right, {L"100"}});
        for (const wchar_t* mode : {L"Auto", L"Fixed", L"User"})
            boxes.push_back({L"Fancontrol", key((std::wstring(L"Check") + mode).c_str()),
                             key((std::wstring(L"Textlabel") + mode).c_str())});
    }
    labels.push_back({L"Fancontrol", L"TextStaticFanStop", kLabelFont, Align::Right,
                      {Loc(L"FanControl", L"FanStop", L"Fan Stop")}});
    labels.push_back({L"Fancontrol", L"TextStaticFanStop2", kLabelFont, Align::Right,
                      {Loc(L"FanControl", L"FanStop2", L"Fan Stop")}});
}

void SettingTexts(std::vector<Label>& labels, std::vector<Caption>& captions, std::vector<CheckBox>& boxes) {
    // The clock-display choice is never shown and is left out.
    struct { const wchar_t* box; const wchar_t* key; const wchar_t* textKey; const wchar_t* builtIn; Align align; }
    // Eight rows have a check box and four are plain labels. Together with the fan page's six
    // boxes this gives the 14 the check-box test expects.
    rows[] = {
        {L"CheckStartup", L"TextLabelStartup", L"Autorun", L"Load at Windows startup", Align::Left},
        {L"CheckTooltip", L"TextLabelToolTips", L"ToolTips", L"Enable ToolTips", Align::Left},
        {L"CheckVellum", L"TextLabelVellum", L"Vellum", L"Enable Vellum", Align::Left},
        {L"CheckTempUint", L"TextLabelTempUnit", L"TempUnit", L"Temperature unit 'F", Align::Left},
        {L"CheckExitRestore", L"TextLabelQuitRestore", L"QuitRestore", L"Quit with restore default", Align::Left},
        {L"CheckWarnMsg", L"TextLabelWarnMsg", L"WarnMsg", L"Disable Temperature Warning Message", Align::Left},
        {L"CheckWarnT75", L"TextLabelWarnT75", L"WarnT75", L"GPU 75'C && FAN 0 RPM", Align::Left},
        {L"CheckWarnT85", L"TextLabelWarnT85", L"WarnT85", L"GPU 85'C", Align::Left},
        {nullptr, L"TextLabelPhoto", L"Photo", L"PHOTO", Align::Left},
        {nullptr, L"TextLabelTopZone", L"TopZone", L"TOP ZONE", Align::Left},
        {nullptr, L"TextLabelScreenSize", L"ScreenSize", L"Window Size", Align::Right},
        {nullptr, L"TextLabelFontSize", L"FontSize", L"Font Size", Align::Right}};
    for (auto& r : rows) {
        labels.push_back({L"Setting", r.key, kLabelFont, r.align, {Loc(L"Setting", r.textKey, r.builtIn)}});
        if (r.box) boxes.push_back({L"Setting", r.box, r.key});
    }
    // This caption is measured with the label font, not kButtonFont.
    captions.push_back({L"Setting", L"ButtonScreenSizeApply", kLabelFont, L"APPLY"});
}

// Each fact gets a caption label and a value label. Some caption labels carry extra texts before
// the loc text, and those must fit too.
void InformationTexts(std::vector<Label>& labels) {
    struct { const wchar_t* fact; const wchar_t* builtIn; std::vector<std::wstring> captions; std::wstring value; }
    rows[] = {
        {L"Version", L"Version", {}, L": 4.16"},
        {L"OSVersion", L"OS version", {}, L": Windows 10 Enterprise LTSC"},
        {L"GpuName", L"Graphic chip", {}, L": NVIDIA GeForce RTX 4080 SUPER"},
        {L"DeviceID", L"Device ID", {}, L": 10DE - 2702\n"},
        {L"SubsystemID", L"Subsystem ID", {}, L": 1B4C - 16F3\n"},
        {L"DriverVersion", L"Driver version", {}, L": 566.36"},
        {L"CUDACore", L"CUDA cores", {}, L": 10240\n"},
        {L"GpuBaseClk", L"Graphic base clock", {L"Grahics clock"}, L": 10501 MHz\n"},
        {L"GpuBoostClk", L"Graphic boost clock", {L"Grahics default clock"}, L": 10501 MHz\n"},
        {L"MemBaseClk", L"Memory base clock", {L"Memory clock"}, L": 10501 MHz (21002 MHz data rate)\n"},
        {L"MemBoostClk", L"Memory boost clock", {L"Memory default clock"}, L": 10501 MHz (21002 MHz data rate)\n"},
        {L"MemBitWidth", L"Memory interface", {}, L": 384-bit\n"},
        {L"MemSize", L"Memory size", {}, L": 24576 MB\n"},
        {L"MemType", L"Memory type", {}, L": GDDR6X\n"},
        {L"BiosVersion", L"Video BIOS version", {}, L": 95.02.18.80.87"},
        {L"BusType", L"Bus type", {}, L": PCI Express"}};
    for (auto& r : rows) {
        std::vector<std::wstring> captions = r.captions;
        captions.push_back(Loc(L"Information", r.fact, r.builtIn));
        labels.push_back({L"Information", std::wstring(L"Textlabel") + r.fact, kLabelFont, Align::Left, captions});
        // Values are measured exactly as written, trailing line breaks included.
        labels.push_back({L"Information", std::wstring(L"Textvalue") + r.fact, kLabelFont, Align::Left, {r.value}});
    }
}

void LightingTexts(std::vector<Label>& labels, std::vector<Caption>& captions) {
    struct { const wchar_t* key; const wchar_t* textKey; const wchar_t* builtIn; Align align; } rows[] = {
        {L"TextStaticLedOff", L"LedOff", L"Off", Align::Left},
        {L"TextStaticGpuTemp", L"GpuTemp", L"GPU Temperature", Align::Left},
        {L"TextStaticStill", L"Still", L"Still", Align::Left},
        {L"TextStaticRainbow", L"Rainbow", L"Rainbow", Align::Left},
        {L"TextStaticNvCtrl", L"NvCtrl", L"By NVIDIA Control", Align::Left},
        {L"TextStaticBreath", L"Breath", L"Breath", Align::Left},
        {L"TextStaticCycle", L"Cycle", L"Cycle", Align::Left},
        {L"TextStaticStrobe", L"Strobe", L"Strobe", Align::Left},
        {L"TextStaticARGB", L"ARGB", L"ARGB SYNC", Align::Right},
        {L"TextStaticAutoARGB", L"AutoARGB", L"ONE TWO SYNC", Align::Centre},
        {L"TextStaticPowerOn", L"PowerOn", L"Set to power-on default color", Align::Left},
        {L"TextStaticBreathBright", L"Bright", L"Bright", Align::Left},
        {L"TextStaticBreathSpeed", L"Speed", L"Speed", Align::Left},
        {L"TextStaticCycleDirection", L"Direction", L"Direction", Align::Right},
        {L"TextStaticCycleSpeed", L"Speed", L"Speed", Align::Right},
        {L"TextStaticStrobeDirection", L"Direction", L"Direction", Align::Left},
        {L"TextStaticStrobeSpeed", L"Speed", L"Speed", Align::Left},
        {L"TextStaticARGBSyncOnOff", L"ARGBSync", L"ARGB Sync", Align::Left},
        {L"TextStaticColorBlockingAmount", L"Amount", L"Amount", Align::Left},
        {L"TextStaticColorBlockingFlow", L"Flow", L"Flow", Align::Left},
        {L"TextStaticColorBlockingDirectiion", L"Direction", L"Direction", Align::Left},
        {L"TextStaticColorBlockingSpeed", L"Speed", L"Speed", Align::Left},
        {L"TextStaticTwinkleSpeed", L"Speed", L"Speed", Align::Left},
        {L"TextStaticWaveDirectiion", L"Direction", L"Direction", Align::Right},
        {L"TextStaticWaveSpeed", L"Speed", L"Speed", Align::Right},
        {L"TextStaticWingSpreadDirectiion", L"Direction", L"Direction", Align::Left},
        {L"TextStaticWingSpreadSpeed", L"Speed", L"Speed", Align::Left},
        {L"TextStaticGpuTemperature", L"GpuTemp", L"GPU Temperature", Align::Left},
        {L"TextStaticRainbowBright", L"Bright", L"Bright", Align::Right},
        {L"TextStaticRainbowSpeed", L"Speed", L"Speed", Align::Right},
        {L"TextStaticPowerOnDefault", L"PowerOnDefault", L"Set to default", Align::Right}};
    // Several rows share a loc key, such as Speed or Direction, but each control is checked
    // against its own rectangle and alignment.
    for (auto& r : rows)
        labels.push_back({L"Ledcontrol", r.key, kLabelFont, r.align, {Loc(L"LedControl", r.textKey, r.builtIn)}});
    labels.push_back({L"Ledcontrol", L"TextStaticLedCtrlVersion", kLabelFont, Align::Left, {L"2406"}});
    // Each colour channel gets a name label and a value label holding "255".
    for (const wchar_t* c : {L"R", L"G", L"B", L"L", L"W", L"LOGO"}) {
        labels.push_back({L"Ledcontrol", std::wstring(L"TextStaticColor") + c, kLabelFont, Align::Right, {c}});
        labels.push_back({L"Ledcontrol", std::wstring(L"ValueStaticColor") + c, kLabelFont, Align::Left, {L"255"}});
    }
    struct { const wchar_t* key; const wchar_t* text; } buttons[] = {
        {L"ButtonColorBlocking", L"Color Blocking"}, {L"ButtonTwinkle", L"Twinkle"}, {L"ButtonWave", L"Wave"},
        {L"ButtonWingSpread", L"WingSpread"},        {L"ButtonDualColor", L"Dual Color"},
        {L"ButtonFWUpgrade", L"F/W upgrade available"}, {L"ButtonReset", L"RESET"},
        {L"ButtonApplyToFlash", L"APPLY"}};
    // With six navigation captions, two overclock captions and one setting caption, these eight
    // make the 17 the caption test expects.
    for (auto& b : buttons) captions.push_back({L"Ledcontrol", b.key, kButtonFont, b.text});
}

struct Inventory {
    std::vector<Label> labels;
    std::vector<Caption> captions;
    std::vector<CheckBox> boxes;
};

// Gathers every page's texts into one inventory. The check-box test looks up labels by section and
// key, so the order matters only for the order of failures.
Inventory WhatTheDialogsShow() {
    Inventory in;
    MainWindowTexts(in.labels, in.captions);
    OverclockTexts(in.labels, in.captions);
    FanTexts(in.labels, in.boxes);
    SettingTexts(in.labels, in.captions, in.boxes);
    StatusLabels(in.labels);
    InformationTexts(in.labels);
    LightingTexts(in.labels, in.captions);
    return in;
}

// ---- Layout and measuring --------------------------------------------------

struct Size {
    // One offered setting. scale is what ComputeUiScale gives for this width with the default
    // margin, and fontOffset goes into every font height.
    int width;
    double scale;
    int fontOffset;
    std::string Name() const { return std::to_string(width) + " with font size " + std::to_string(fontOffset); }
};

// 20 entries, with the widths in the outer loop and the font offsets in the inner one.
std::vector<Size> OfferedSizes() {
    std::vector<Size> sizes;
    for (int w : kWidths)
        for (int f : kFontOffsets) sizes.push_back({w, ComputeUiScale(kDefaultMargin, w), f});
    return sizes;
}

// A memory DC with one skinned font selected.
class Measure {
public:
    // Creates a font of the height SkinFontHeight gives for the design height at this scale and
    // offset, and selects it into a screen-compatible memory DC. The destructor selects the old
    // object back before deleting the font.
    Measure(int designHeight, const Size& size)
        : dc_(CreateCompatibleDC(nullptr)),
          font_(CreateSkinFont(SkinFontHeight(designHeight, size.scale, size.fontOffset))) {
        old_ = SelectObject(dc_, font_);
    }
    ~Measure() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    // Either the DC or the font can fail to be created; every test asserts valid before measuring.
    bool valid() const { return dc_ && font_; }
    // One line, as a button draws its caption.
    SIZE line(const std::wstring& text, UINT format = DT_SINGLELINE) const {
        RECT r{0, 0, 0, 0};
        // DT_VCENTER and DT_BOTTOM are masked off because they only move the text vertically. With
        // DT_CALCRECT the text is not drawn, and the rectangle from 0, 0 returns its extent.
        DrawTextW(dc_, text.c_str(), -1, &r, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
        return SIZE{r.right, r.bottom};
    }
    // The extent a static of this width gives its text (its own wrapping).
    SIZE wrapped(const std::wstring& text, int width) const {
        // The width is fixed to the label's, so DT_WORDBREAK wraps at it. The returned right can
        // still go past it when one word alone is wider, and the fit test catches that case.
        RECT r{0, 0, width, 0};
        DrawTextW(dc_, text.c_str(), -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
        return SIZE{r.right, r.bottom};
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_ = nullptr;
};

// Reads the cfg rectangle scaled by scale, passing MissingSkinRect::OnePixel for keys that are
// absent.
RECT LabelRect(const std::wstring& section, const std::wstring& key, double scale) {
    return ReadSkinRect(section.c_str(), key.c_str(), CfgPath().c_str(), scale, MissingSkinRect::OnePixel);
}

std::string Where(const std::wstring& section, const std::wstring& key, const Size& size) {
    return "[" + Narrow(section) + "] " + Narrow(key) + " at " + size.Name();
}

std::string Dim(long w, long h) { return std::to_string(w) + "x" + std::to_string(h); }

class SkinFit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Drawing text brings up Wine's desktop process, which would otherwise
        // inherit our output and keep the test runner waiting after we end.
        for (DWORD id : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
            SetHandleInformation(GetStdHandle(id), HANDLE_FLAG_INHERIT, 0);
    }
    // The fixture builds the inventory again for each test.
    Inventory shown = WhatTheDialogsShow();
};

TEST_F(SkinFit, EveryLabelHoldsItsWidestText) {
    // More than 100 labels means an empty inventory cannot pass unnoticed.
    ASSERT_GT(shown.labels.size(), 100u);
    for (const Size& size : OfferedSizes()) {
        for (const Label& l : shown.labels) {
            // A new DC and font for each label at each size, since the font depends on both.
            Measure m(l.font, size);
            ASSERT_TRUE(m.valid());
            RECT r = LabelRect(l.section, l.key, size.scale);
            const long w = r.right - r.left, h = r.bottom - r.top;
            for (const std::wstring& text : l.texts) {
                SIZE need = m.wrapped(text, w);
                SIZE line = m.line(text);
                // The text fits only if its wrapped extent is no wider and no taller than the
                // rectangle; the one-line size is only reported. Example: a 120x16 label fails if
                // wrapping gives two 15-pixel lines, 30 high.
                EXPECT_TRUE(need.cx <= w && need.cy <= h)
                    << Where(l.section, l.key, size) << ": \"" << Narrow(text) << "\" is " << Dim(line.cx, line.cy)
                    << " in one line and takes " << Dim(need.cx, need.cy) << " in the label, which is " << Dim(w, h);
            }
        }
    }
}

TEST_F(SkinFit, EveryCaptionStandsClearOfItsButtonsEdges) {
    ASSERT_EQ(shown.captions.size(), 17u);
    // Kept open for the whole test while each button's image is loaded at every scale.
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.started());
    for (const Size& size : OfferedSizes()) {
        for (const Caption& c : shown.captions) {
            Measure m(c.font, size);
            UINT format = 0;
            ASSERT_TRUE(ReadSkinTextFormat(&format, c.section.c_str(), c.key.c_str(), CfgPath().c_str()))
                << Where(c.section, c.key, size) << " draws no caption";
            std::wstring image =
                UiFolder() + ReadSkinValue(c.section.c_str(), (c.key + L"N").c_str(), CfgPath().c_str());
            int w = 0, h = 0;
            // The caption is checked against the normal-state image at this scale, which gives the
            // button's size.
            ASSERT_TRUE(LoadScaledBitmapEx(image.c_str(), nullptr, &w, &h, size.scale)) << Narrow(image);
            SIZE need = m.line(c.text, format);
            // The inset is half the text height, rounded. Example: text 17 high gives an inset of
            // 9, so a caption 100 wide needs a button at least 118 wide.
            const int inset = static_cast<int>(need.cy * kCaptionInset + 0.5);
            EXPECT_TRUE(need.cx + 2 * inset <= w && need.cy <= h)
                << Where(c.section, c.key, size) << ": \"" << Narrow(c.text) << "\" needs " << Dim(need.cx, need.cy)
                << " and " << inset << " clear on either side, the button is " << Dim(w, h);
        }
    }
}

TEST_F(SkinFit, EveryCheckBoxStandsClearOfAndLevelWithItsLabelsText) {
    ASSERT_EQ(shown.boxes.size(), 14u);
    for (const Size& size : OfferedSizes()) {
        for (const CheckBox& b : shown.boxes) {
            const Label* label = nullptr;
            // When several labels match section and key, the last one wins; every box must find at
            // least one.
            for (const Label& l : shown.labels)
                if (l.section == b.section && l.key == b.label) label = &l;
            ASSERT_NE(label, nullptr) << Narrow(b.label);
            std::wstring value = ReadSkinValue(b.section.c_str(), b.box.c_str(), CfgPath().c_str());
            // The square comes from the fan page's own rule at this scale, with a DPI factor of
            // 1.0.
            RECT box = FanCheckBoxRect(ParseFanSkinNumbers(value), size.scale, 1.0);  // 96 DPI
            RECT r = LabelRect(b.section, b.label, size.scale);
            Measure m(label->font, size);
            // Only the first text is measured; the labels paired with boxes each hold one.
            SIZE text = m.line(label->texts.front());
            long left = r.left;
            // Where the text really starts: at the rectangle's left when left-aligned, after half
            // the spare width when centred, and ending at the right when right-aligned. Example: a
            // rectangle 200 wide from 50 with centred text 120 wide starts the text at 90.
            if (label->align == Align::Centre) left = r.left + (r.right - r.left - text.cx) / 2;
            if (label->align == Align::Right) left = r.right - text.cx;
            const double boxMiddle = (box.top + box.bottom) / 2.0;
            // The text's middle assumes it starts at the rectangle's top; the box's middle is
            // halfway between its edges.
            const double textMiddle = r.top + text.cy / 2.0;
            const std::string where = Where(b.section, b.box, size) + " by " + Narrow(b.label);
            // The box must end before the label's rectangle starts and at least kBoxGap before its
            // text, and the two middles may differ by at most kBoxLevel pixels.
            EXPECT_LE(box.right, r.left) << where << ": the box ends at " << box.right << " inside the label from "
                                         << r.left;
            EXPECT_GE(left - box.right, kBoxGap) << where << ": the box ends at " << box.right
                                                 << ", the text begins at " << left;
            EXPECT_LE(std::abs(boxMiddle - textMiddle), kBoxLevel)
                << where << ": the box's middle is at " << boxMiddle << ", the text's at " << textMiddle;
        }
    }
}

}  // namespace
