/*
 * Turns the selected card's controller capabilities and a mode button into a list of show/hide
 * steps, applies those steps to the lighting page's controls, and fills the controls from the
 * loaded settings. PlanLedLayout runs three stages in order: PlanModeArea picks the mode items for
 * the family that LedFamilyOf finds, then the Power on Default items are added, then
 * PlanParameters picks the parameter controls the chosen mode needs. Steps are only ever appended,
 * so a later step for the same id overrides an earlier one. LayoutLedPage replays the plan on the
 * window. RefreshLedPage detects controllers, loads the settings, pushes them into dots, tiles and
 * sliders, and ends by laying out the page for the stored mode.
 */
#include "Kestrel/LedLayout.h"

#include <commctrl.h>

#include <cwchar>
#include <initializer_list>
#include <utility>

#include "Kestrel/CKsDlg.h"
#include "Kestrel/LedDlg.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/LedSave.h"
#include "progwide/ProgramValues.h"
#include "skin/CButtonCtrl.h"
#include "skin/CSmallCtrl.h"

namespace {

// Turns LedControllerHas's int result into a bool; n is a capability such as LedCapArgb.
bool Has(const LedControllerTable& page, int gpu, int n) { return LedControllerHas(page, gpu, n) != 0; }

// A mode's label, button and icon (0: the mode has none).
struct ModeItems {
    UINT label, button, icon;
};
constexpr ModeItems kGpuTempItems{IdTextStaticGpuTemp, IdButtonGpuTemp, IdIconGpuTemp};
constexpr ModeItems kStillItems{IdTextStaticStill, IdButtonStill, IdIconStill};
constexpr ModeItems kRainbowItems{IdTextStaticRainbow, IdButtonRainbow, IdIconRainbow};
constexpr ModeItems kNvCtrlItems{IdTextStaticNvCtrl, IdButtonNvCtrl, IdIconNvCtrl};
constexpr ModeItems kBreathItems{IdTextStaticBreath, IdButtonBreath, IdIconBreath};
constexpr ModeItems kCycleItems{IdTextStaticCycle, IdButtonCycle, IdIconCycle};
constexpr ModeItems kStrobeItems{IdTextStaticStrobe, IdButtonStrobe, IdIconStrobe};

// Queues the same visibility for all three of a mode's controls, in label, button, icon order.
void ShowItems(LedLayoutPlan& plan, const ModeItems& items, bool show) {
    for (UINT id : {items.label, items.button, items.icon}) plan.add(id, show);
}

// Every parameter control that step 3 shows for some mode or keeps hidden.
const UINT kParameterControls[] = {
    IdIconTextGpuTempA, IdIconTextGpuTempB, IdIconTextGpuTempC,
    IdSoildCircleGpuTempColorA, IdSoildCircleGpuTempColorA + 1, IdSoildCircleGpuTempColorA + 2,
    IdSoildCircleGpuTempColorA + 3, IdSoildCircleStillColor, IdSoildCircleNvCtrlColor, IdSoildCircleBreathColor,
    IdSoildCircleBreathColorB, IdSoildCircleStrobeColor, IdSoildCircleGpuBlockColorA, IdSoildCircleGpuBlockColorA + 1,
    IdSoildCircleGpuBlockColorA + 2, IdSoildCircleGpuBlockColorA + 3, IdSoildCircleTwinkleColorA,
    IdSoildCircleTwinkleColorB, IdSoildCircleWinSpreadColorA, IdSoildCircleWinSpreadColorB,
    IdSoildCircleGpuDualColorA, IdSoildCircleGpuDualColorB,
    IdSliderLedBright, IdSliderBreathBright, IdSliderBreathSpeed, IdSliderCycleDirectiion, IdSliderCycleSpeed,
    IdSliderStrobeDirectiion, IdSliderStrobeSpeed, IdSliderColorBlockingAmount, IdSliderColorBlockingFlow,
    IdSliderColorBlockingDirectiion, IdSliderColorBlockingSpeed, IdSliderTwinkleSpeed, IdSliderWaveDirectiion,
    IdSliderWaveSpeed, IdSliderWingSpreadDirectiion, IdSliderWingSpreadSpeed, IdSliderRainbowBright,
    IdSliderRainbowSpeed,
    IdTextStaticPowerOn, IdTextStaticBreathBright, IdTextStaticBreathSpeed, IdTextStaticCycleDirection,
    IdTextStaticCycleSpeed, IdTextStaticStrobeDirection, IdTextStaticStrobeSpeed, IdTextStaticARGBSyncOnOff,
    IdTextStaticColorBlockingAmount, IdTextStaticColorBlockingFlow, IdTextStaticColorBlockingDirectiion,
    IdTextStaticColorBlockingSpeed, IdTextStaticTwinkleSpeed, IdTextStaticWaveDirectiion, IdTextStaticWaveSpeed,
    IdTextStaticWingSpreadDirectiion, IdTextStaticWingSpreadSpeed, IdTextStaticRainbowBright,
    IdTextStaticRainbowSpeed, IdButtonSyncOnOff,
};

// Only shows, never hides. It is called after PlanParameters has hidden everything in
// kParameterControls, so these later steps win.
void ShowAll(LedLayoutPlan& plan, std::initializer_list<UINT> ids) {
    for (UINT id : ids) plan.add(id, true);
}

// Decides the mode buttons from the family alone. For example, a card whose only capability is
// LedCapMcuMono gets family McuMono (5), so argb and rainbow are false. GPU Temp, Still and Breath
// are shown, while Cycle, Strobe, NvCtrl and the ARGB extras are hidden.
void PlanModeArea(LedLayoutPlan& plan, const LedControllerTable& page, int gpu) {
    const LedFamily f = LedFamilyOf(page, gpu);
    const bool none = f == LedFamilyNone;
    // Relies on the enum order: the four ARGB families are 1..4, so "<= LedFamilyArgb" covers
    // exactly them and excludes McuMono (5) through None (8). Inserting a family before
    // LedFamilyArgb changes this test.
    const bool argb = f <= LedFamilyArgb;
    // The wing/dual capability also brings Color Blocking, Twinkle and Wave, so either capability
    // shows those three.
    const bool blockTwinkleWave = argb && (Has(page, gpu, LedCapWingDualEffects) ||
                                           Has(page, gpu, LedCapBlockTwinkleWave));
    const bool wingDual = argb && Has(page, gpu, LedCapWingDualEffects);
    const bool nvCtrl = f == LedFamilyLegacyOrZones && Has(page, gpu, LedCapNvCtrlMode);
    // Rainbow is left out for single-colour controllers. These are the same two capabilities that
    // LedControllerMono checks, McuMono as a family and NvZonesMono inside the legacy/zones
    // family, and there is also no Rainbow with no controller.
    const bool rainbow = !none && f != LedFamilyMcuMono &&
                         !(f == LedFamilyLegacyOrZones && Has(page, gpu, LedCapNvZonesMono));

    // The Off label and, further down, the ARGB label are hidden for every family.
    plan.add(IdTextStaticLedOff, false);
    ShowItems(plan, kGpuTempItems, !none);
    ShowItems(plan, kStillItems, !none);
    ShowItems(plan, kRainbowItems, rainbow);
    ShowItems(plan, kNvCtrlItems, nvCtrl);
    // This step only lasts when no PlanParameters stage runs, because that stage hides every
    // control in kParameterControls, this dot included, and re-shows it only for the NvCtrl
    // button.
    plan.add(IdSoildCircleNvCtrlColor, nvCtrl);
    // Breath is offered to every real family except legacy/zones.
    ShowItems(plan, kBreathItems, !none && f != LedFamilyLegacyOrZones);
    ShowItems(plan, kCycleItems, argb);
    ShowItems(plan, kStrobeItems, argb);
    plan.add(IdTextStaticARGB, false);
    // Only the ArgbGen2V7 family gets the ARGB Sync button, while the ARGB icon also appears for
    // AutoArgb.
    plan.add(IdButtonARGBSync, f == LedFamilyArgbGen2V7);
    plan.add(IdIconARGB, f == LedFamilyAutoArgb || f == LedFamilyArgbGen2V7);
    plan.add(IdTextStaticAutoARGB, f == LedFamilyAutoArgb);
    plan.add(IdButtonAutoARGB, f == LedFamilyAutoArgb);
    for (UINT id : {IdButtonColorBlocking, IdButtonTwinkle, IdButtonWave}) plan.add(id, blockTwinkleWave);
    for (UINT id : {IdButtonWingSpread, IdButtonDualColor}) plan.add(id, wingDual);
    // Shown for every family, so even a card with no controller keeps the On/Off button.
    plan.add(IdButtonOnOff, true);
    // LayoutLedPage acts on these flags after replaying the steps: it toggles On/Off on and hides
    // the colour editor.
    if (none) {
        plan.toggleOnOff = true;
        plan.hideColorEditor = true;
    }
}

// Hides every parameter control first and then shows only those of the chosen mode, so the result
// does not depend on what a previous mode showed. A mono controller swaps colour dots for
// brightness sliders. For example, Still on a mono card shows IdSliderLedBright, and
// IdSoildCircleStillColor stays hidden.
void PlanParameters(LedLayoutPlan& plan, bool mono, UINT button) {
    for (UINT id : kParameterControls) plan.add(id, false);
    switch (button) {
    case IdButtonGpuTemp:
        if (!mono) {
            ShowAll(plan, {IdIconTextGpuTempA, IdIconTextGpuTempB, IdIconTextGpuTempC});
            // The four GPU Temp colour dots have consecutive ids, A through A+3.
            for (UINT i = 0; i < 4; ++i) plan.add(IdSoildCircleGpuTempColorA + i, true);
        }
        break;
    case IdButtonStill:
        plan.add(mono ? static_cast<UINT>(IdSliderLedBright) : static_cast<UINT>(IdSoildCircleStillColor), true);
        break;
    case IdButtonRainbow:
        ShowAll(plan, {IdTextStaticRainbowBright, IdSliderRainbowBright, IdTextStaticRainbowSpeed,
                       IdSliderRainbowSpeed});
        break;
    case IdButtonNvCtrl: plan.add(IdSoildCircleNvCtrlColor, true); break;
    case IdButtonBreath:
        ShowAll(plan, {IdTextStaticBreathSpeed, IdSliderBreathSpeed});
        // A single-colour controller gets a breath brightness slider in place of the two breath
        // colour dots.
        if (mono) ShowAll(plan, {IdTextStaticBreathBright, IdSliderBreathBright});
        else ShowAll(plan, {IdSoildCircleBreathColor, IdSoildCircleBreathColorB});
        break;
    case IdButtonCycle:
        ShowAll(plan, {IdTextStaticCycleDirection, IdSliderCycleDirectiion, IdTextStaticCycleSpeed,
                       IdSliderCycleSpeed});
        break;
    case IdButtonStrobe:
        ShowAll(plan, {IdTextStaticStrobeDirection, IdSliderStrobeDirectiion, IdTextStaticStrobeSpeed,
                       IdSliderStrobeSpeed, IdSoildCircleStrobeColor});
        break;
    case IdButtonColorBlocking:
        // The four Color Blocking dots have consecutive ids, A through A+3.
        for (UINT i = 0; i < 4; ++i) plan.add(IdSoildCircleGpuBlockColorA + i, true);
        ShowAll(plan, {IdSliderColorBlockingFlow, IdSliderColorBlockingDirectiion, IdSliderColorBlockingSpeed,
                       IdTextStaticColorBlockingFlow, IdTextStaticColorBlockingDirectiion,
                       IdTextStaticColorBlockingSpeed});
        break;
    case IdButtonTwinkle:
        ShowAll(plan, {IdSoildCircleTwinkleColorA, IdSoildCircleTwinkleColorB, IdSliderTwinkleSpeed,
                       IdTextStaticTwinkleSpeed});
        break;
    case IdButtonWave:
        ShowAll(plan, {IdSliderWaveDirectiion, IdSliderWaveSpeed, IdTextStaticWaveDirectiion, IdTextStaticWaveSpeed});
        break;
    case IdButtonWingSpread:
        ShowAll(plan, {IdSoildCircleWinSpreadColorA, IdSliderWingSpreadDirectiion, IdSliderWingSpreadSpeed,
                       IdTextStaticWingSpreadDirectiion, IdTextStaticWingSpreadSpeed});
        break;
    case IdButtonDualColor: ShowAll(plan, {IdSoildCircleGpuDualColorA, IdSoildCircleGpuDualColorB}); break;
    default: break;  // Off and ARGB Sync have no parameters
    }
    // These modes run without the power-on default, whatever the card offers.
    if (button == IdButtonGpuTemp || button == IdButtonRainbow || button == IdButtonNvCtrl) {
        // These steps come after PlanLedLayout's Power on Default steps, so they override them
        // whatever LedCapPowerOnDefault says.
        plan.add(IdButtonSaveToFlash, false);
        plan.add(IdTextStaticPowerOnDefault, false);
    }
    // Tells LayoutLedPage to toggle this button on and every other mode button off, and to hide
    // the colour editor.
    plan.setModeToggles = true;
    plan.modeButton = button;
    plan.hideColorEditor = true;
}

}  // namespace

// The first matching capability wins, so the order of the checks matters. For example, a card with
// both LedCapAutoArgb and LedCapArgb is AutoArgb. The legacy, NV reference and NV zones
// capabilities all collapse into one family.
LedFamily LedFamilyOf(const LedControllerTable& page, int gpu) {
    if (Has(page, gpu, LedCapAutoArgb)) return LedFamilyAutoArgb;
    if (Has(page, gpu, LedCapArgbGen2V7)) return LedFamilyArgbGen2V7;
    if (Has(page, gpu, LedCapArgbGen2) || Has(page, gpu, LedCapArgbGen2Alt)) return LedFamilyArgbGen2;
    if (Has(page, gpu, LedCapArgb)) return LedFamilyArgb;
    if (Has(page, gpu, LedCapMcuMono)) return LedFamilyMcuMono;
    if (Has(page, gpu, LedCapMcuRgb)) return LedFamilyMcuRgb;
    if (Has(page, gpu, LedCapLegacy) || Has(page, gpu, LedCapNvReference) || Has(page, gpu, LedCapNvZones)) {
        return LedFamilyLegacyOrZones;
    }
    return LedFamilyNone;
}

// Checks the capabilities directly rather than the family, so a card can be mono while its family
// is one of the ARGB ones.
bool LedControllerMono(const LedControllerTable& page, int gpu) {
    return Has(page, gpu, LedCapMcuMono) || Has(page, gpu, LedCapNvZonesMono);
}

// Scans backwards so that the last step for an id decides, which matches LayoutLedPage, where a
// later ShowWindow overrides an earlier one. It returns -1 when no step names the id.
int LedLayoutPlan::visibility(UINT id) const {
    for (int i = count - 1; i >= 0; --i) {
        if (steps[i].id == id) return steps[i].show ? 1 : 0;
    }
    return -1;
}

// The stage order matters: a later stage can override an earlier one, as PlanParameters does with
// the Power on Default items for GPU Temp, Rainbow and NvCtrl.
LedLayoutPlan PlanLedLayout(const LedControllerTable& page, int gpu, UINT button) {
    LedLayoutPlan plan;
    PlanModeArea(plan, page, gpu);
    const bool powerOnDefault = Has(page, gpu, LedCapPowerOnDefault);
    plan.add(IdButtonSaveToFlash, powerOnDefault);
    plan.add(IdTextStaticPowerOnDefault, powerOnDefault);
    // A stored mode the page does not offer shows no parameters and no mode.
    if (IsLedModeButton(button) || button == kNoLedModeButton) {
        PlanParameters(plan, LedControllerMono(page, gpu), button);
    }
    return plan;
}

// ---- The lighting page's layout and refresh ---------------------------------

namespace {

// Returns null before the page window exists, and GetDlgItem returns null when no child has that
// id.
HWND ControlHandle(const CWnd& page, UINT id) {
    return page.m_hWnd ? ::GetDlgItem(page.m_hWnd, static_cast<int>(id)) : nullptr;
}

// Yields only controls that MFC has permanently attached to a C++ object of type T. Plain Win32
// controls and controls of another class give null through FromHandlePermanent or dynamic_cast.
template <class T>
T* ControlAs(const CWnd& page, UINT id) {
    HWND h = ControlHandle(page, id);
    return h ? dynamic_cast<T*>(CWnd::FromHandlePermanent(h)) : nullptr;
}

// A COLORREF is laid out as 0x00BBGGRR, so bits 8..15 are green. For example, 0x00808080 gives
// 0x80, which is 128.
unsigned long GreenByte(unsigned long colour) { return colour >> 8 & 0xFF; }

}  // namespace

// Returns false when the control does not exist, for example before the page is created.
bool LedDlg::ShowPageControl(UINT id, bool show) {
    HWND h = ControlHandle(*this, id);
    if (!h) return false;
    ::ShowWindow(h, show ? SW_SHOW : SW_HIDE);
    return true;
}

// A skinned CButtonCtrl reports its toggle state, and any other button reports its standard check
// state. A missing control counts as 0.
int LedDlg::IsButtonToggled(UINT id) const {
    if (CButtonCtrl* b = ControlAs<CButtonCtrl>(*this, id)) return b->GetToggleState() ? 1 : 0;
    HWND h = ControlHandle(*this, id);
    return h && ::SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

// Only skinned CButtonCtrl buttons are changed; any other control is left as it is.
void LedDlg::SetButtonToggled(UINT id, int toggled) {
    if (CButtonCtrl* b = ControlAs<CButtonCtrl>(*this, id)) b->SetToggleState(toggled ? 1 : 0);
}

void LedDlg::SetDotColor(UINT id, unsigned long colour) {
    // Only the low 24 bits, the RGB part, go to the dot.
    if (CSmallCtrl* dot = ControlAs<CSmallCtrl>(*this, id)) dot->SetLedColor(static_cast<COLORREF>(colour & 0xFFFFFF));
}

void LedDlg::SetTileValue(UINT id, int value) {
    if (CSmallCtrl* tile = ControlAs<CSmallCtrl>(*this, id)) tile->SetValue(value);
}

void LedDlg::SetSliderPosition(UINT id, int position) {
    // Passing TRUE in wParam makes the trackbar redraw at the new position.
    if (HWND h = ControlHandle(*this, id)) ::SendMessageW(h, TBM_SETPOS, TRUE, position);
}

// Sums the slider's minimum and maximum so that a stored value can be mirrored across the range.
// It returns 0 when the slider is missing.
int LedDlg::SliderRangeSum(UINT id) const {
    HWND h = ControlHandle(*this, id);
    if (!h) return 0;
    return static_cast<int>(::SendMessageW(h, TBM_GETRANGEMIN, 0, 0) + ::SendMessageW(h, TBM_GETRANGEMAX, 0, 0));
}

// The second argument is ignored. The steps are applied in the plan's order, so the last step for
// an id decides that control's visibility.
void LedDlg::LayoutLedPage(int modeButtonId, int) {
    const UINT button = static_cast<UINT>(modeButtonId);
    const LedLayoutPlan plan = PlanLedLayout(Controllers, SelectedGpu, button);
    for (int i = 0; i < plan.count; ++i) ShowPageControl(plan.steps[i].id, plan.steps[i].show);
    if (plan.toggleOnOff) SetButtonToggled(IdButtonOnOff, 1);
    if (plan.setModeToggles) {
        // Goes over the whole mode-button range, so every mode button ends either on (the chosen
        // one) or off.
        for (UINT id = kFirstLedModeButton; id <= kLastLedModeButton; ++id) SetButtonToggled(id, id == button);
    }
    // Besides the colour editor, the GPU temperature slider and its label are hidden.
    if (plan.hideColorEditor) {
        HideColorEditor();
        ShowPageControl(IdSliderGpuTemperature, false);
        ShowPageControl(IdTextStaticGpuTemperature, false);
    }
}

void LedDlg::RefreshLedPage() {
    // Detected before the load, so that the card loads as its controller now
    // stands: a card whose controller went away loads as Off and gets the page
    // of no controller, one whose controller came back loads its stored mode.
    DetectControllers();
    LoadLedSettings(SelectedGpu);
    // NormalizeNvColor yields 1..7, so the NvColorTable lookup below stays inside its 8 entries
    // even when the stored value is 0 or larger.
    Led.LedCtrlNVColor = NormalizeNvColor(static_cast<unsigned long>(Led.LedCtrlNVColor));
    SetDotColor(IdSoildCircleStillColor, Led.LedCtrlColor);
    SetDotColor(IdSoildCircleNvCtrlColor, NvColorTable[Led.LedCtrlNVColor]);
    SetDotColor(IdSoildCircleBreathColor, Led.LedCtrlBreathColor);
    SetDotColor(IdSoildCircleBreathColorB, Led.LedCtrlBreathColorB);
    SetDotColor(IdSoildCircleStrobeColor, Led.LedCtrlStrobeColor);
    const GpuTempColors& temps = GpuTempEntry(SelectedGpu);
    // The three temperature thresholds go into tiles, and the four temperature colours and four
    // block colours share the loop below.
    for (UINT i = 0; i < 3; ++i) SetTileValue(IdIconTextGpuTempA + i, static_cast<int>(temps.thresholds[i]));
    for (UINT i = 0; i < 4; ++i) {
        SetDotColor(IdSoildCircleGpuTempColorA + i, temps.colors[i]);
        SetDotColor(IdSoildCircleGpuBlockColorA + i, Led.LedCtrlGpuBlockColor[i]);
    }
    SetDotColor(IdSoildCircleTwinkleColorA, Led.LedCtrlTwinkleColorA);
    SetDotColor(IdSoildCircleTwinkleColorB, Led.LedCtrlTwinkleColorB);
    SetDotColor(IdSoildCircleWinSpreadColorA, Led.LedCtrlWingSpreadColorA);
    SetDotColor(IdSoildCircleWinSpreadColorB, Led.WingSpreadColorB);
    SetDotColor(IdSoildCircleGpuDualColorA, Led.LedCtrlDualColor[0]);
    SetDotColor(IdSoildCircleGpuDualColorB, Led.LedCtrlDualColor[1]);
    // Single-colour controllers take a grey: its green byte is the brightness.
    SetSliderPosition(IdSliderLedBright, static_cast<int>(GreenByte(Led.LedCtrlColor)));
    SetSliderPosition(IdSliderBreathBright, static_cast<int>(GreenByte(Led.LedCtrlBreathColor)));
    // The speed sliders run from slow to fast.
    const std::pair<UINT, int> speeds[] = {
        {IdSliderBreathSpeed, Led.LedCtrlBreathSpeed},   {IdSliderCycleSpeed, Led.LedCtrlCycleSpeed},
        {IdSliderStrobeSpeed, Led.LedCtrlStrobeSpeed},   {IdSliderColorBlockingSpeed, Led.LedCtrlColorBlockingSpeed},
        {IdSliderTwinkleSpeed, Led.LedCtrlTwinkleSpeed}, {IdSliderWaveSpeed, Led.LedCtrlWaveSpeed},
        {IdSliderWingSpreadSpeed, Led.LedCtrlWingSpreadSpeed},
    };
    // Mirrors each stored speed across the slider's range. For example, with a range of 0..10 a
    // stored speed of 3 puts the thumb at 10 - 3 = 7.
    for (const auto& [id, value] : speeds) SetSliderPosition(id, SliderRangeSum(id) - value);
    const std::pair<UINT, int> direct[] = {
        {IdSliderCycleDirectiion, Led.LedCtrlCycleDirection},
        {IdSliderStrobeDirectiion, Led.LedCtrlStrobeDirection},
        {IdSliderColorBlockingFlow, Led.LedCtrlColorBlockingFlow},
        {IdSliderColorBlockingDirectiion, Led.LedCtrlColorBlockingDirectiion},
        {IdSliderWaveDirectiion, Led.LedCtrlWaveDirectiion},
        {IdSliderWingSpreadDirectiion, Led.LedCtrlWingSpreadDirectiion},
        {IdSliderRainbowBright, Led.LedCtrlRainbowBright},
        {IdSliderRainbowSpeed, Led.LedCtrlRainbowSpeed},
    };
    // These values are positioned as stored, without mirroring.
    for (const auto& [id, value] : direct) SetSliderPosition(id, value);
    // Any nonzero stored value shows the Sync and Auto ARGB buttons as on.
    SetButtonToggled(IdButtonSyncOnOff, Led.LedCtrlARGBSync);
    SetButtonToggled(IdButtonAutoARGB, Led.LedCtrlAutoARGB);
    // The firmware upgrade button is hidden on every refresh.
    ShowPageControl(IdButtonFWUpgrade, false);
    // A card without a controller shows no version, not the previous card's.
    wchar_t version[16] = L"";
    // An out-of-range SelectedGpu counts as having no controller, so the version label is left
    // empty.
    const int code = SelectedGpu >= 0 && SelectedGpu < kGpuTableSize ? Controllers.cards[SelectedGpu].code
                                                                     : kNoLedController;
    // The label stays empty when the code is not valid; otherwise the code is printed, within 16
    // wide characters including the terminator.
    if (LedControllerCodeValid(code)) swprintf(version, 16, L"%d", code);
    if (HWND label = ControlHandle(*this, IdTextStaticLedCtrlVersion)) ::SetWindowTextW(label, version);
    // LedModeButtonFor maps LedModeNone to the GPU Temp button and an unlisted mode to
    // kNoLedModeButton, which lays out the page with no mode toggled.
    LayoutLedPage(static_cast<int>(LedModeButtonFor(Led.LedCtrlMode)), 0);
}

void LedDlg::DetectControllers() {
    // Only cards below both GpuCount and the table size are refreshed; the revision and extended
    // device ids are read but not kept.
    for (int gpu = 0; gpu < GpuCount && gpu < kGpuTableSize; ++gpu) {
        unsigned long device = 0, subsystem = 0, revision = 0, extDevice = 0;
        GetPCIIdentifiersNvAPI(gpu, &device, &subsystem, &revision, &extDevice);
        Controllers.cards[gpu] = LedControllerInfo{DetectLedController(gpu), static_cast<uint32_t>(device),
                                                   static_cast<uint32_t>(subsystem)};
    }
}

int LedDlg::StartLedSaveThread(int gpu, int word1, int word2) {
    // Passes the host's window when there is a host and null otherwise; the method always returns
    // 0.
    StartLedSaveWorker(Host ? Host->HostWindow() : nullptr, gpu, word1, word2);
    return 0;
}
