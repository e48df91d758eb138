/*
 * Builds fixed lists of skin controls and text keys as plain data. A file-local Builder collects
 * SkinControl records and stamps each one with its current section and surface. Each page function
 * sets the section, and MainWindow and PageTitle also set the surface, before adding entries. The
 * call order matters: the later page functions never set the surface, so they inherit Page from
 * PageTitle. SkinControls runs the page functions in a fixed order, SkinTexts builds a separate
 * list of section/key text pairs, and PageSections names six page sections.
 */
#include "SkinInventory.h"

namespace {

using K = ControlKind;

// Holds the growing list plus two pieces of sticky state, section and surface, which are copied
// into every entry added afterwards. Callers must set them before adding.
struct Builder {
    std::vector<SkinControl> list;
    std::wstring section;
    Surface surface = Surface::Page;

    // Adds a Button-kind control. Only the three flags are set from the arguments; text and
    // pictures are left as the SkinControl initialiser gives them.
    void button(const std::wstring& key, bool toggles, bool caption, bool disabled = false) {
        // The braces fill the first four members of SkinControl in declaration order, so this
        // argument order must match that struct.
        SkinControl c{section, key, K::Button, surface};
        c.toggles = toggles;
        c.caption = caption;
        c.disabledImage = disabled;
        list.push_back(c);
    }
    // Adds a control of any kind with optional text (empty by default) and picture count (zero by
    // default). The button flags are left untouched.
    void add(const std::wstring& key, ControlKind kind, const std::wstring& text = L"", int pictures = 0) {
        SkinControl c{section, key, kind, surface};
        c.text = text;
        c.pictures = pictures;
        list.push_back(c);
    }
};

void MainWindow(Builder& b) {
    // Every entry from here until PageTitle runs is tagged with the Main surface.
    b.surface = Surface::Main;
    b.section = L"Button";
    // These six buttons neither toggle nor show a caption.
    for (const wchar_t* key : {L"Logo", L"Minimize", L"Close", L"Brand", L"NVCtrlPanel", L"GPUSelect"})
        b.button(key, false, false);
    for (const wchar_t* key : {L"RestoreAll", L"BIOS"}) b.button(key, false, false);
    // Info toggles but has no caption, unlike the captioned page buttons that follow.
    b.button(L"Info", true, false);
    // These eight navigation buttons are the only ones in this section that both toggle and carry
    // a caption.
    for (const wchar_t* key : {L"Setting", L"OverClock", L"MasterMode", L"FanControl", L"LedControl", L"Status",
                               L"Information", L"Profile"})
        b.button(key, true, true);
    // Profile1 to Profile5 come from the loop and Profile6 is added on the next line, giving six
    // toggling profile buttons without captions.
    for (int n = 1; n <= 5; ++n) b.button(L"Profile" + std::to_wstring(n), true, false);
    b.button(L"Profile6", true, false);
    b.section = L"Gadget";
    // Adds the tiles Gadget1 through Gadget8.
    for (int n = 1; n <= 8; ++n) b.add(L"Gadget" + std::to_wstring(n), K::Tile);
    b.section = L"Photo";
    // A single-picture control; other picture controls in this file pass 1 or 2.
    b.add(L"Photo", K::Picture, L"", 1);
    b.section = L"Static";
    b.add(L"TextGPUName", K::Label, L"GeForce RTX 4090");
    b.add(L"TextProfileLabel", K::Label, L"PROFILE");
}

void PageTitle(Builder& b) {
    // Switches back to the Page surface. Overclock and every later page function rely on this
    // because they never set the surface themselves.
    b.surface = Surface::Page;
    b.section = L"Static";
    b.add(L"TextDlgLabel", K::Label, L"OVER CLOCKER");
}

void Overclock(Builder& b) {
    b.section = L"Overclock";
    // The four arrays are read in parallel by index, so each must keep six entries to match the
    // loop bound below.
    const wchar_t* rows[] = {L"GpuClk", L"MemClk", L"GpuVolt", L"FrameRate", L"PwrTarget", L"TempTarget"};
    const wchar_t* labels[] = {L"GPU Clock Offset", L"Memory Clock Offset", L"GPU Voltage Offset",
                               L"Frame Rate Target", L"Power Target", L"GPU Temp Target"};
    const wchar_t* values[] = {L"+2400", L"+3000", L"+100", L"MAX", L"115", L"92"};
    const wchar_t* units[] = {L"MHz", L"MHz", L"%", L"FPS", L"%", L"'C"};
    // Each row yields four controls in a fixed order. For example, i = 0 gives SliderGpuClk,
    // TextlabelGpuClk "GPU Clock Offset", TextunitGpuClk "MHz" and TextvalueGpuClk "+2400", for 24
    // entries in all.
    for (int i = 0; i < 6; ++i) {
        std::wstring r = rows[i];
        b.add(L"Slider" + r, K::Slider);
        b.add(L"Textlabel" + r, K::Label, labels[i]);
        b.add(L"Textunit" + r, K::Label, units[i]);
        b.add(L"Textvalue" + r, K::Label, values[i]);
    }
    b.add(L"TextlabelLinked", K::Label, L"Linked");
    b.add(L"TextlabelPrioritize", K::Label, L"Prioritize");
    // Only Save and Reset are captioned; Linked and Prioritize are the toggling buttons.
    b.button(L"ButtonVireo", false, false);
    b.button(L"ButtonSave", false, true);
    b.button(L"ButtonReset", false, true);
    b.button(L"ButtonLinked", true, false);
    b.button(L"ButtonPrioritize", true, false);
}

void Fancontrol(Builder& b) {
    b.section = L"Fancontrol";
    // Builds two identical fan blocks with the suffix "1" or "2", adding twelve controls per fan.
    for (int n = 1; n <= 2; ++n) {
        std::wstring s = std::to_wstring(n);
        b.add(L"CheckAuto" + s, K::CheckBox);
        b.add(L"CheckFixed" + s, K::CheckBox);
        b.add(L"CheckUser" + s, K::CheckBox);
        b.add(L"TextlabelAuto" + s, K::Label, L"Auto (default fan curve)");
        b.add(L"TextlabelFixed" + s, K::Label, L"Fixed Fan Speed");
        b.add(L"TextlabelUser" + s, K::Label, L"User defined fan curve");
        b.add(L"TextunitFixed" + s, K::Label, L"%");
        b.add(L"TextvalueFixed" + s, K::Label, L"100");
        b.add(L"SliderFixed" + s, K::Slider);
        b.add(L"Polycurve" + s, K::CurveEditor);
        // The fan-stop keys use a different suffix rule: fan 1 gets no suffix and fan 2 gets "2",
        // giving TextStaticFanStop and TextStaticFanStop2 rather than a key ending in 1.
        std::wstring stop = n == 1 ? L"" : L"2";
        b.add(L"TextStaticFanStop" + stop, K::Label, L"Fan Stop");
        b.button(L"ButtonFanStop" + stop, true, false);
    }
}

void Setting(Builder& b) {
    b.section = L"Setting";
    // Eleven check boxes; the key spellings must match exactly, including CheckTempUint.
    const wchar_t* checks[] = {L"CheckStartup", L"CheckTooltip", L"CheckVellum", L"CheckCurrentCLK", L"CheckBase3DCLK",
                               L"CheckBoost3DCLK", L"CheckTempUint", L"CheckExitRestore", L"CheckWarnMsg",
                               L"CheckWarnT75", L"CheckWarnT85"};
    for (const wchar_t* key : checks) b.add(key, K::CheckBox);
    // Sixteen key/text pairs. An empty text still adds a label, only without text.
    struct { const wchar_t* key; const wchar_t* text; } labels[] = {
        {L"TextLabelStartup", L"Load at Windows startup"}, {L"TextLabelToolTips", L"Enable ToolTips"},
        {L"TextLabelVellum", L"Enable Vellum"}, {L"TextLabelCurrentCLK", L""}, {L"TextLabelBase3DCLK", L""},
        {L"TextLabelBoost3DCLK", L""}, {L"TextLabelTempUnit", L"Temperature unit 'F"},
        {L"TextLabelQuitRestore", L"Quit with restore default"},
        {L"TextLabelWarnMsg", L"Disable Temperature Warning Message"}, {L"TextLabelWarnT75", L"GPU 75'C & FAN 0 RPM"},
        {L"TextLabelWarnT85", L"GPU 85'C"}, {L"TextLabelMeterMode", L""}, {L"TextLabelPhoto", L"PHOTO"},
        {L"TextLabelTopZone", L"TOP ZONE"}, {L"TextLabelScreenSize", L"Window Size"},
        {L"TextLabelFontSize", L"Font Size"}};
    for (auto& l : labels) b.add(l.key, K::Label, l.text);
    b.add(L"StaticSeparate1", K::Picture, L"", 1);
    b.add(L"StaticSeparate2", K::Picture, L"", 1);
    b.add(L"StaticTopZone", K::Picture, L"", 1);
    b.button(L"ButtonPhotoAdd", false, false);
    b.button(L"ButtonPhotoReset", false, false);
    // Adds ButtonTopZone1 through ButtonTopZone8, all plain buttons.
    for (int n = 1; n <= 8; ++n) b.button(L"ButtonTopZone" + std::to_wstring(n), false, false);
    b.add(L"SliderScreenSize", K::Slider);
    b.add(L"SliderFontSize", K::Slider);
    // The only captioned button in the Setting section.
    b.button(L"ButtonScreenSizeApply", false, true);
}

void Status(Builder& b) {
    b.section = L"Status";
    // The charts and labels arrays are parallel. They differ only at index 2, where the chart is
    // HistogramTempature and the label is TextStaticGpuTemp.
    const wchar_t* charts[] = {L"GpuClk", L"MemClk", L"Tempature", L"FanSpeed", L"Fan2Speed", L"GpuVolt",
                               L"PwrUsage", L"GpuUsage", L"MemUsage"};
    const wchar_t* labels[] = {L"GpuClk", L"MemClk", L"GpuTemp", L"FanSpeed", L"Fan2Speed", L"GpuVolt",
                               L"PwrUsage", L"GpuUsage", L"MemUsage"};
    for (int i = 0; i < 9; ++i) {
        b.add(std::wstring(L"Histogram") + charts[i], K::Chart);
        // The label text is its own key, so TextStaticGpuClk carries the text "TextStaticGpuClk".
        b.add(std::wstring(L"TextStatic") + labels[i], K::Label, std::wstring(L"TextStatic") + labels[i]);
    }
    // Adds four more numbered pairs, Histogram1 to Histogram4 and TextStatic1 to TextStatic4.
    // These labels carry no text.
    for (int n = 1; n <= 4; ++n) {
        b.add(L"Histogram" + std::to_wstring(n), K::Chart);
        b.add(L"TextStatic" + std::to_wstring(n), K::Label);
    }
    b.add(L"SliderPage", K::Slider);
}

void Information(Builder& b) {
    b.section = L"Information";
    const wchar_t* facts[] = {L"Version", L"OSVersion", L"GpuName", L"DeviceID", L"SubsystemID", L"DriverVersion",
                              L"CUDACore", L"GpuBaseClk", L"GpuBoostClk", L"MemBaseClk", L"MemBoostClk",
                              L"MemBitWidth", L"MemSize", L"MemType", L"BiosVersion", L"BusType"};
    // Each fact adds a label whose text is the bare fact name, plus a value label. Every value
    // label shares the same sample string.
    for (const wchar_t* f : facts) {
        b.add(std::wstring(L"Textlabel") + f, K::Label, f);
        b.add(std::wstring(L"Textvalue") + f, K::Label, L": 7752 MHz (15504 MHz data rate)");
    }
}

void Ledcontrol(Builder& b) {
    b.section = L"Ledcontrol";
    // Twenty-five sliders. Keys such as the ones ending in Directiion must be kept exactly as
    // spelled.
    const wchar_t* sliders[] = {
        L"SliderLedBright", L"SliderBreathBright", L"SliderBreathSpeed", L"SliderCycleDirectiion",
        L"SliderCycleSpeed", L"SliderStrobeDirectiion", L"SliderStrobeSpeed", L"SliderColorR", L"SliderColorG",
        L"SliderColorB", L"SliderColorL", L"SliderColorW", L"SliderColorLOGO", L"SliderColorBlockingAmount",
        L"SliderColorBlockingFlow", L"SliderColorBlockingDirectiion", L"SliderColorBlockingSpeed",
        L"SliderTwinkleSpeed", L"SliderWaveDirectiion", L"SliderWaveSpeed", L"SliderWingSpreadDirectiion",
        L"SliderWingSpreadSpeed", L"SliderGpuTemperature", L"SliderRainbowBright", L"SliderRainbowSpeed"};
    for (const wchar_t* key : sliders) b.add(key, K::Slider);
    struct { const wchar_t* key; const wchar_t* text; } labels[] = {
        {L"TextStaticLedOff", L"Off"}, {L"TextStaticGpuTemp", L"GPU Temperature"}, {L"TextStaticStill", L"Still"},
        {L"TextStaticRainbow", L"Rainbow"}, {L"TextStaticPowerOn", L""}, {L"TextStaticNvCtrl", L"By NVIDIA Control"},
        {L"TextStaticBreath", L"Breath"}, {L"TextStaticBreathBright", L"Bright"},
        {L"TextStaticBreathSpeed", L"Speed"}, {L"TextStaticCycle", L"Cycle"},
        {L"TextStaticCycleDirection", L""}, {L"TextStaticCycleSpeed", L""}, {L"TextStaticStrobe", L"Strobe"},
        {L"TextStaticARGB", L""}, {L"TextStaticAutoARGB", L"ONE TWO SYNC"}, {L"TextStaticStrobeDirection", L""},
        {L"TextStaticStrobeSpeed", L""}, {L"TextStaticARGBSyncOnOff", L""},
        {L"TextStaticPowerOnDefault", L"Set to default"}, {L"TextStaticColorBlockingAmount", L""},
        {L"TextStaticColorBlockingFlow", L""}, {L"TextStaticColorBlockingDirectiion", L""},
        {L"TextStaticColorBlockingSpeed", L""}, {L"TextStaticTwinkleSpeed", L""},
        {L"TextStaticWaveDirectiion", L""}, {L"TextStaticWaveSpeed", L""},
        {L"TextStaticWingSpreadDirectiion", L""}, {L"TextStaticWingSpreadSpeed", L""},
        {L"TextStaticGpuTemperature", L"GPU Temperature"}, {L"TextStaticRainbowBright", L""},
        {L"TextStaticRainbowSpeed", L""}, {L"TextStaticLedCtrlVersion", L"2406"},
        {L"TextStaticColorR", L"R"}, {L"TextStaticColorG", L"G"}, {L"TextStaticColorB", L"B"},
        {L"TextStaticColorL", L"L"}, {L"TextStaticColorW", L"W"}, {L"TextStaticColorLOGO", L"LOGO"},
        {L"ValueStaticColorR", L"127"}, {L"ValueStaticColorG", L"127"}, {L"ValueStaticColorB", L"127"},
        {L"ValueStaticColorL", L"255"}, {L"ValueStaticColorW", L"255"}, {L"ValueStaticColorLOGO", L"100"}};
    for (auto& l : labels) b.add(l.key, K::Label, l.text);
    b.add(L"StaticBMP1", K::Picture, L"", 1);
    // These icons are the only controls in this file that declare two pictures each.
    for (const wchar_t* key : {L"IconGpuTemp", L"IconStill", L"IconRainbow", L"IconNvCtrl", L"IconBreath",
                               L"IconCycle", L"IconStrobe", L"IconARGB"})
        b.add(key, K::Picture, L"", 2);
    // StaticSeparate1 also appears in Setting. The two entries differ only by section.
    b.add(L"StaticSeparate1", K::Picture, L"", 1);
    for (const wchar_t* key : {L"ButtonOnOff", L"ButtonSaveToFlash"}) b.button(key, true, false);
    // Nine buttons that toggle, have no caption and declare a disabled image.
    for (const wchar_t* key : {L"ButtonGpuTemp", L"ButtonStill", L"ButtonRainbow", L"ButtonNvCtrl", L"ButtonBreath",
                               L"ButtonCycle", L"ButtonStrobe", L"ButtonARGBSync", L"ButtonAutoARGB"})
        b.button(key, true, false, true);
    // Five buttons that toggle, show a caption and declare a disabled image.
    for (const wchar_t* key : {L"ButtonColorBlocking", L"ButtonTwinkle", L"ButtonWave", L"ButtonWingSpread",
                               L"ButtonDualColor"})
        b.button(key, true, true, true);
    b.button(L"ButtonSyncOnOff", true, false);
    // Three plain, non-toggling buttons that carry captions.
    for (const wchar_t* key : {L"ButtonFWUpgrade", L"ButtonReset", L"ButtonApplyToFlash"}) b.button(key, false, true);
    // Three value tiles; the next loop adds nineteen colour-dot controls under the Soild prefix as
    // spelled.
    for (const wchar_t* key : {L"IconTextGpuTempA", L"IconTextGpuTempB", L"IconTextGpuTempC"})
        b.add(key, K::ValueTile);
    for (const wchar_t* key : {
             L"SoildCircleGpuTempColorA", L"SoildCircleGpuTempColorB", L"SoildCircleGpuTempColorC",
             L"SoildCircleGpuTempColorD", L"SoildCircleStillColor", L"SoildCircleNvCtrlColor",
             L"SoildCircleBreathColor", L"SoildCircleBreathColorB", L"SoildCircleStrobeColor",
             L"SoildCircleGpuBlockColorA", L"SoildCircleGpuBlockColorB", L"SoildCircleGpuBlockColorC",
             L"SoildCircleGpuBlockColorD", L"SoildCircleTwinkleColorA", L"SoildCircleTwinkleColorB",
             L"SoildCircleWinSpreadColorA", L"SoildCircleWinSpreadColorB", L"SoildCircleGpuDualColorA",
             L"SoildCircleGpuDualColorB"})
        b.add(key, K::ColourDot);
}

}  // namespace

// The call order fixes both the order of the list and each entry's surface. MainWindow must run
// first to tag its entries Main, and PageTitle must come next to reset the surface to Page for the
// page functions.
std::vector<SkinControl> SkinControls() {
    Builder b;
    MainWindow(b);
    PageTitle(b);
    Overclock(b);
    Fancontrol(b);
    Setting(b);
    Status(b);
    Information(b);
    Ledcontrol(b);
    return b.list;
}

std::vector<SkinText> SkinTexts() {
    std::vector<SkinText> t;
    // Produces Label01 through Label18. %02d pads the number to two digits, and the 16-character
    // buffer easily holds the seven-character key and its terminator.
    for (int n = 1; n <= 18; ++n) {
        wchar_t key[16];
        swprintf(key, 16, L"Label%02d", n);
        t.push_back({L"Gadget", key});
    }
    // Each page name is used as both the section and the key, for example {Setting, Setting}.
    for (const wchar_t* page : {L"Setting", L"OverClock", L"FanControl", L"LedControl", L"Status", L"Information"})
        t.push_back({page, page});
    t.push_back({L"Static", L"Profile"});
    for (const wchar_t* key : {L"ButtonLogoTip", L"ButtonMinimizeTip", L"ButtonCloseTip", L"ButtonBrandTip",
                               L"ButtonRestoreTip", L"ButtonSaveBIOSTip", L"ButtonInfoTip", L"ButtonNVPanelTip",
                               L"ButtonSettingTip", L"ButtonOCTip", L"ButtonMasterModeTip", L"ButtonFanControlTip",
                               L"ButtonLedControlTip", L"ButtonStatusTip", L"ButtonProfileTip", L"GPUSelectTip",
                               L"TestphotoTip", L"ButtonPhotoAddTip", L"ButtonVireoTip", L"ButtonSaveTip",
                               L"ButtonResetTip", L"ButtonGpuTempTip", L"ButtonStillTip", L"ButtonRainbowTip",
                               L"ButtonCycleTip", L"ButtonBreathTip", L"ButtonStrobeTip", L"ButtonARGBSyncTip",
                               L"ButtonColorBlockingTip", L"ButtonTwinkleTip", L"ButtonWaveTip",
                               L"ButtonWingSpreadTip", L"ButtonDualColorTip", L"ButtonNvCtrlTip"})
        t.push_back({L"Button", key});
    // Each pass pushes three tip keys. The profile number is clamped to 6, so passes 6, 7 and 8
    // each push ButtonProfile6Tip, giving that key three times. Gadget0 plus n yields Gadget01Tip
    // to Gadget08Tip, which stays two-digit only because n never exceeds 8.
    for (int n = 1; n <= 8; ++n) {
        t.push_back({L"Button", L"ButtonProfile" + std::to_wstring(n > 6 ? 6 : n) + L"Tip"});
        t.push_back({L"Button", L"Gadget0" + std::to_wstring(n) + L"Tip"});
        t.push_back({L"Button", L"ButtonGadgetAdd" + std::to_wstring(n) + L"Tip"});
    }
    // Setting text keys. Several, such as Autorun and TempUnit, differ from the matching control
    // key names above.
    for (const wchar_t* key : {L"Autorun", L"ToolTips", L"Vellum", L"CurrentCLK", L"Base3DCLK", L"Boost3DCLK",
                               L"TempUnit", L"QuitRestore", L"WarnMsg", L"WarnT75", L"WarnT85", L"MeterMode",
                               L"Photo", L"TopZone", L"ScreenSize", L"FontSize"})
        t.push_back({L"Setting", key});
    // Text pairs use the section spelling OverClock, while the controls built by Overclock use the
    // section Overclock.
    for (const wchar_t* key : {L"GpuClk", L"MemClk", L"GpuVolt", L"FrameRate", L"PwrTarget", L"TempTarget",
                               L"Linked", L"Prioritize"})
        t.push_back({L"OverClock", key});
    // Seven FanControl text keys, including two axis labels that have no matching control in this
    // file.
    for (const wchar_t* key : {L"Auto", L"Fixed", L"User", L"AxisXLabel", L"AxisYLabel", L"FanStop", L"FanStop2"})
        t.push_back({L"FanControl", key});
    for (const wchar_t* key : {L"LedOff", L"GpuTemp", L"Still", L"Rainbow", L"PowerOn", L"NvCtrl", L"Breath",
                               L"Cycle", L"Strobe", L"ARGB", L"AutoARGB", L"Bright", L"Speed", L"Direction",
                               L"ARGBSync", L"PowerOnDefault", L"Amount", L"Flow"})
        t.push_back({L"LedControl", key});
    // Fourteen Status text keys, independent of the Histogram and TextStatic control keys.
    for (const wchar_t* key : {L"CurrentCClk", L"BaseCClk", L"BoostCClk", L"CurrentMCLK", L"BaseMCLK", L"BoostMCLK",
                               L"CurrentCTemp", L"CurrentFanSpd", L"CurrentFan2Spd", L"CurrentCVolt", L"BaseCVolt",
                               L"CurrentPower", L"CurrentCoreUsage", L"CurrentMemoryUsage"})
        t.push_back({L"Status", key});
    // Sixteen Information keys, the same names in the same order as the facts array in
    // Information.
    for (const wchar_t* key : {L"Version", L"OSVersion", L"GpuName", L"DeviceID", L"SubsystemID", L"DriverVersion",
                               L"CUDACore", L"GpuBaseClk", L"GpuBoostClk", L"MemBaseClk", L"MemBoostClk",
                               L"MemBitWidth", L"MemSize", L"MemType", L"BiosVersion", L"BusType"})
        t.push_back({L"Information", key});
    return t;
}

// Returns the six page section names in the spelling used by the control builders, for example
// Overclock, not the OverClock used in SkinTexts. The list is not in the order SkinControls calls
// the page functions.
std::vector<std::wstring> PageSections() {
    return {L"Overclock", L"Fancontrol", L"Ledcontrol", L"Setting", L"Status", L"Information"};
}
