/*
 * Runs the overclock page: six skinned sliders, twenty labels and five buttons.
 * RefreshOverclockPage reads the selected card's ranges and current values into the sliders and
 * marks each one it could read in m_fromCard. ApplyOverclock writes back only the marked sliders,
 * and ResetOverclock puts every slider at its default and marks them all. Save and Reset apply and
 * then save the host's active profile. The frame-rate slider is tracked separately through
 * m_frameRateShown and m_frameRateMoved, and WindowProc routes the button commands, scrolls and
 * show messages to the page's handlers.
 */
#include "Kestrel/OCDlg.h"

#include <shellapi.h>

#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/StoredValues.h"
#include "Kestrel/VfOffsetWorker.h"
#include "Kestrel/resource.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/FrameRateLimit.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/SettingsStore.h"
#include "gpuaccess/SystemUtils.h"
#include "gpuaccess/VfCurve.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"
#include "skin/SkinFiles.h"

namespace {

// The five commands take consecutive ids, and WindowProc accepts kSaveId through kVireoId as one
// range, so any new command must stay inside it.
constexpr UINT kSaveId = 12416;
constexpr UINT kResetId = 12417;
constexpr UINT kLinkedId = 12418;
constexpr UINT kPrioritizeId = 12419;
constexpr UINT kVireoId = 12420;

constexpr COLORREF kLabelColor = 0xFFFFFF;
constexpr COLORREF kThumbColor = 0xEBEBEB;
constexpr COLORREF kSelectedThumbColor = 0xFFFFFF;
constexpr COLORREF kPositionColor = 0xFFFFFF;
constexpr COLORREF kChannelColor = 0xFAC000;

// LaunchVireo checks up to 15 times, 200 ms apart, so it waits about 3 seconds at most.
constexpr int kVireoChecks = 15;
constexpr DWORD kVireoCheckMs = 200;
constexpr wchar_t kVireoExe[] = L"vireo.exe";
constexpr wchar_t kLinkedValue[] = L"Linked";

// One slider's skin key, its control id, and the range and position it keeps until a refresh reads
// the card.
struct SliderRow {
    OCDlg::Slider slider;
    const wchar_t* key;
    UINT id;
    int minimum;
    int maximum;
    int position;
};
// In creation order.
const SliderRow kSliderRows[OCDlg::kSliderCount] = {
    {OCDlg::GpuClock, L"SliderGpuClk", 12395, -10, 10, 0},
    {OCDlg::MemoryClock, L"SliderMemClk", 12396, -10, 10, 0},
    {OCDlg::Voltage, L"SliderGpuVolt", 12397, 0, 100, 0},
    {OCDlg::FrameRate, L"SliderFrameRate", 12398, kFrameRateSliderMin, kFrameRateSliderMax, kFrameRateSliderMax},
    {OCDlg::PowerTarget, L"SliderPwrTarget", 12400, 0, 110, 100},
    {OCDlg::TempTarget, L"SliderTempTarget", 12399, 0, 88, 84},
};

struct LabelRow {
    const wchar_t* key;
    UINT id;
    const wchar_t* textKey;  // of [OverClock]; null: the caption is the text
    const wchar_t* text;     // the built-in text or the caption
    DWORD align;
};
// In creation order. The frame-rate, power and temperature labels share the
// ids of the clock and voltage labels; no label is looked up by id.
const LabelRow kLabelRows[20] = {
    {L"TextlabelGpuClk", 12401, L"GpuClk", L"GPU Clock Offset", SS_CENTER},
    {L"TextunitGpuClk", 12402, nullptr, L"MHz", SS_LEFT},
    {L"TextvalueGpuClk", 12403, nullptr, L"+2400", SS_RIGHT},
    {L"TextlabelMemClk", 12404, L"MemClk", L"Memory Clock Offset", SS_CENTER},
    {L"TextunitMemClk", 12405, nullptr, L"MHz", SS_LEFT},
    {L"TextvalueMemClk", 12406, nullptr, L"+3000", SS_RIGHT},
    {L"TextlabelGpuVolt", 12407, L"GpuVolt", L"GPU Voltage Offset", SS_CENTER},
    {L"TextunitGpuVolt", 12408, nullptr, L"%", SS_LEFT},
    {L"TextvalueGpuVolt", 12409, nullptr, L"+100", SS_RIGHT},
    {L"TextlabelFrameRate", 12407, L"FrameRate", L"Frame Rate Target", SS_CENTER},
    {L"TextunitFrameRate", 12408, nullptr, L"FPS", SS_LEFT},
    {L"TextvalueFrameRate", 12409, nullptr, L"MAX", SS_RIGHT},
    {L"TextlabelPwrTarget", 12401, L"PwrTarget", L"Power Target", SS_CENTER},
    {L"TextunitPwrTarget", 12402, nullptr, L"%", SS_LEFT},
    {L"TextvaluePwrTarget", 12403, nullptr, L"115", SS_RIGHT},
    {L"TextlabelTempTarget", 12404, L"TempTarget", L"GPU Temp Target", SS_CENTER},
    {L"TextunitTempTarget", 12405, nullptr, L"'C", SS_LEFT},
    {L"TextvalueTempTarget", 12406, nullptr, L"92", SS_RIGHT},
    {L"TextlabelLinked", 12413, L"Linked", L"Linked", SS_RIGHT},
    {L"TextlabelPrioritize", 12414, L"Prioritize", L"Prioritize", SS_RIGHT},
};
// Where each rewritten label stands in kLabelRows, by OCDlg's Label order.
const int kLabelIndex[] = {2, 5, 8, 11, 14, 17, 16};

// The last argument picks the thermal policy field. The page reads 0 as the current target, 1 as
// the reset default, 2 and 3 as the slider range and 5 as the prioritize state. A result of 0 or
// less is treated everywhere as a card without a target.
int CurrentTemperatureTarget(int gpu) {
    return ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 0);
}
// Field 1 of the power policy. When it is 0 or less, refresh and apply both leave the power
// section alone.
int DefaultPowerLimit(int gpu) { return ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, kPowerPolicyKey, 1); }

// The temperature target that a power target stands for; 0 when the driver has none.
float LinkedTemperature(int gpu, int powerPercent) {
    float t = 0.0f;
    // A failed link call gives 0, which both callers put on the temperature slider as it stands;
    // ApplyOverclock also sends it to the card.
    if (!GetPowerTempLink(gpu, kPowerPolicyGpu, kThermalControllerGpu, static_cast<float>(powerPercent), &t)) t = 0.0f;
    return t;
}

// Only a stored value that parses as exactly 1 counts as linked. A missing or unreadable text, 0
// and 2 all read as unlinked.
bool StoredLinked(int gpu) {
    StoredText text;
    if (!ReadCardText(gpu, kLinkedValue, text)) return false;
    long linked = 0;
    return ReadStoredSigned(text, &linked) && linked == 1;
}

}  // namespace

OCDlg::OCDlg(CWnd* parent) : CPageDlg(IDD_OVERCLOCK_PAGE, parent) {}

OCDlg::~OCDlg() = default;

// The fonts must exist before the labels and buttons, which are created with them. A font that
// cannot be made leaves its member unattached, and the controls are still created.
BOOL OCDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    CreateSliders();
    HFONT small = CreateSkinFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset));
    if (small) m_smallFont.Attach(small);
    HFONT large = CreateSkinFont(SkinFontHeight(kPageCaptionFontHeight, UiScale, FontOffset));
    if (large) m_largeFont.Attach(large);
    CreateLabels();
    CreateButtons();
    ApplyTooltipSettings();
    return TRUE;
}

// Each slider is stored at its Slider index rather than its row's place, so the table's order sets
// only the creation order.
void OCDlg::CreateSliders() {
    for (const SliderRow& row : kSliderRows) {
        m_sliders[row.slider].CreateFromSkin(0, this, row.id, SkinFilePath, L"Overclock", row.key, UiScale,
                                             kThumbColor, kSelectedThumbColor, kPositionColor, kChannelColor,
                                             row.minimum, row.maximum, row.position);
    }
}

// m_labels[i] stays matched to kLabelRows[i], which kLabelIndex relies on. A row with a text key
// reads its text from the [OverClock] section of the text file, falling back to the built-in text.
void OCDlg::CreateLabels() {
    for (int i = 0; i < 20; ++i) {
        const LabelRow& row = kLabelRows[i];
        std::wstring text =
            row.textKey ? ReadSkinText(L"OverClock", row.textKey, row.text, TextFilePath) : std::wstring(row.text);
        m_labels[i].CreateFromSkin(text.c_str(), row.align, this, row.id, SkinFilePath, L"Overclock", row.key,
                                   m_smallFont, UiScale, kLabelColor);
    }
}

// Save and Reset take the large font. The two toggles take the small font and an empty caption.
// The Vireo button is given no font.
void OCDlg::CreateButtons() {
    m_vireo.CreateFromSkin(L"Vireo", this, kVireoId, SkinFilePath, L"Overclock", L"ButtonVireo", UiFolder, UiScale, 0,
                           0);
    m_save.CreateFromSkin(L"Save", this, kSaveId, SkinFilePath, L"Overclock", L"ButtonSave", UiFolder, m_largeFont,
                          UiScale, 0, 0);
    m_reset.CreateFromSkin(L"Reset", this, kResetId, SkinFilePath, L"Overclock", L"ButtonReset", UiFolder,
                           m_largeFont, UiScale, 0, 0);
    m_linked.CreateFromSkin(L"", this, kLinkedId, SkinFilePath, L"Overclock", L"ButtonLinked", UiFolder, m_smallFont,
                            UiScale, 0, 2);
    m_prioritize.CreateFromSkin(L"", this, kPrioritizeId, SkinFilePath, L"Overclock", L"ButtonPrioritize", UiFolder,
                                m_smallFont, UiScale, 0, 2);
}

// Does nothing before the page window exists. The three tips are added only when CreateTips
// reports success, while SwitchTips runs in either case.
void OCDlg::ApplyTooltipSettings() {
    if (!m_hWnd) return;
    if (CreateTips()) {
        AddTip(kVireoId, L"ButtonVireoTip", L"Vireo");
        AddTip(kSaveId, L"ButtonSaveTip", L"Save");
        AddTip(kResetId, L"ButtonResetTip", L"Reset");
    }
    SwitchTips();
}

// With no host this is nullptr, and the wait box, the busy count and the VF worker are then given
// no window.
HWND OCDlg::HostWindow() const { return Host ? Host->HostWindow() : nullptr; }

// Maps through kLabelIndex to a kLabelRows index; for example, 2 picks entry 8, TextvalueGpuVolt.
// Text for a label whose window was not created is dropped.
void OCDlg::SetValueText(Label label, const std::wstring& text) {
    CTransparentStatic2& l = m_labels[kLabelIndex[label]];
    if (l.m_hWnd) l.SetWindowText(text.c_str());
}

// The mark is what lets ApplyOverclock write the slider back; every value read from the card
// passes through here.
void OCDlg::ShowFromCard(Slider slider, int minimum, int maximum, int position) {
    CSliderControl2& s = m_sliders[slider];
    s.SetRange(minimum, maximum, TRUE);
    s.SetPos(position);
    m_fromCard[slider] = true;
}

void OCDlg::RefreshClock(Slider slider, int domain) {
    const int gpu = SelectedGpu;
    int offset = 0;
    // The VF-curve interface is used when its maximum offset is positive. Otherwise the P-state
    // interface is used when its field 3 (the maximum) is positive, with field 0 as the current
    // offset and field 2 as the minimum. With neither, the slider, its text and its unset mark
    // stay as they are.
    if (clientClkInfo(gpu, domain, 0, kVfOffsetMax) > 0) {
        // The offset of the curve's top point stands for the whole run.
        offset = clientClkControl(gpu, clientClkInfo(gpu, domain, 0, kVfLastPoint));
        ShowFromCard(slider, clientClkInfo(gpu, domain, 0, kVfOffsetMin), clientClkInfo(gpu, domain, 0, kVfOffsetMax),
                     offset);
    } else if (GetPstates20NvAPI(gpu, domain, 0, 3) > 0) {
        offset = GetPstates20NvAPI(gpu, domain, 0, 0);
        ShowFromCard(slider, GetPstates20NvAPI(gpu, domain, 0, 2), GetPstates20NvAPI(gpu, domain, 0, 3), offset);
    } else {
        return;
    }
    SetValueText(slider == GpuClock ? GpuClockValue : MemoryClockValue, OcClockText(offset));
}

void OCDlg::RefreshVoltage() {
    const int gpu = SelectedGpu;
    int value = getPercentOV(gpu);
    // A non-negative percent gets a range from 0 up to at least 100: 120 gives 0..120 and 40 gives
    // 0..100. Otherwise the P-state voltage fields are used when field 3 is nonzero.
    if (value >= 0) {
        ShowFromCard(Voltage, 0, value > 100 ? value : 100, value);
    } else if (GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 3) != 0) {
        value = GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 0);
        ShowFromCard(Voltage, GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 2),
                     GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 3), value);
    } else {
        return;
    }
    SetValueText(VoltageValue, OcNumberText(value));
}

void OCDlg::RefreshOverclockPage() {
    if (!m_hWnd) return;
    const int gpu = SelectedGpu;
    SetValueText(TempUnit, OcTemperatureUnitText(TemperatureUnit));
    // The sections below show the card's values; a section the card lacks
    // leaves its slider as it stands, and its text must say so too, not the
    // placeholder the label was created with.
    ShowPositionTexts();
    ShowTemperatureText();
    // Only what this refresh shows from the card may be written back.
    for (bool& set : m_fromCard) set = false;
    RefreshClock(GpuClock, kClockGraphics);
    RefreshClock(MemoryClock, kClockMemory);

    RefreshVoltage();
    // Power is read only when the card has a default limit. Fields 2 and 3 of the policy give the
    // range, and its status gives the position.
    if (DefaultPowerLimit(gpu) > 0) {
        int power = ClientPowerPoliciesGetStatusNvAPI(gpu, kPowerPolicyGpu);
        ShowFromCard(PowerTarget, ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, kPowerPolicyKey, 2),
                     ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, kPowerPolicyKey, 3), power);
        SetValueText(PowerValue, OcNumberText(power));
    }
    // Without a target the slider and the toggles keep the previous card's states.
    int target = CurrentTemperatureTarget(gpu);
    if (target > 0) {
        ShowFromCard(TempTarget, ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 2),
                     ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 3), target);
        SetValueText(TempValue, OcTemperatureText(target, TemperatureUnit));
        // Prioritize is on when field 5 is positive. Linked comes from the card's stored value,
        // and a linked card's temperature slider is disabled because the power target sets it.
        m_prioritize.SetToggleState(ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 5) > 0);
        bool linked = StoredLinked(gpu);
        m_linked.SetToggleState(linked);
        m_sliders[TempTarget].EnableWindow(!linked);
    }
    // The frame-rate slider is set on every refresh, whatever the card, and is never marked in
    // m_fromCard. m_frameRateShown keeps the position shown so that a real move can be told apart.
    const long limit = static_cast<long>(dump_frl());
    CSliderControl2& frameRate = m_sliders[FrameRate];
    m_frameRateShown = OcFrameRateSliderPosition(limit, frameRate.GetRangeMin(), frameRate.GetRangeMax());
    m_frameRateMoved = false;
    frameRate.SetPos(m_frameRateShown);
    // A limit below the slider's range shows as its number.
    SetValueText(FrameRateValue, OcFrameRateText(limit, frameRate.GetRangeMax()));
}

void OCDlg::ShowTemperatureText() {
    SetValueText(TempValue, OcTemperatureText(m_sliders[TempTarget].GetPos(), TemperatureUnit));
}

void OCDlg::ShowFrameRateText() {
    SetValueText(FrameRateValue, OcFrameRateText(m_sliders[FrameRate].GetPos(), m_sliders[FrameRate].GetRangeMax()));
}

// Acts only while Linked is on and the card has a target. The linked temperature is truncated, so
// 83.7 sets 83.
void OCDlg::ShowLinkedTemperature() {
    const int gpu = SelectedGpu;
    if (!m_linked.GetToggleState() || CurrentTemperatureTarget(gpu) <= 0) return;
    m_sliders[TempTarget].SetPos(static_cast<int>(LinkedTemperature(gpu, m_sliders[PowerTarget].GetPos())));
}

// The temperature and frame-rate texts have formatting of their own and are written by
// ShowTemperatureText and ShowFrameRateText.
void OCDlg::ShowPositionTexts() {
    SetValueText(GpuClockValue, OcClockText(m_sliders[GpuClock].GetPos()));
    SetValueText(MemoryClockValue, OcClockText(m_sliders[MemoryClock].GetPos()));
    SetValueText(VoltageValue, OcNumberText(m_sliders[Voltage].GetPos()));
    SetValueText(PowerValue, OcNumberText(m_sliders[PowerTarget].GetPos()));
}

void OCDlg::OnHScroll(HWND slider) {
    CSliderControl2& frameRate = m_sliders[FrameRate];
    // Every scroll message arrives here. The frame rate counts as moved only when its own slider
    // sent the message and its position differs from the one the refresh showed.
    if (slider == frameRate.m_hWnd && frameRate.GetPos() != m_frameRateShown) m_frameRateMoved = true;
    ShowPositionTexts();
    // The temperature slider's enabled state follows the Linked toggle only here, so a toggle
    // click reaches the slider at the next scroll. Its position is recomputed before its text is
    // written.
    m_sliders[TempTarget].EnableWindow(!m_linked.GetToggleState());
    ShowLinkedTemperature();
    ShowTemperatureText();
    // Until the user moves it, the text keeps the driver's own limit.
    if (m_frameRateMoved) ShowFrameRateText();
}

void OCDlg::ResetOverclock() {
    if (!m_hWnd) return;
    const int gpu = SelectedGpu;
    for (Slider s : {GpuClock, MemoryClock}) m_sliders[s].SetPos(0);
    SetValueText(GpuClockValue, OcClockText(0));
    SetValueText(MemoryClockValue, OcClockText(0));
    m_sliders[Voltage].SetPos(0);
    SetValueText(VoltageValue, OcNumberText(0));
    m_sliders[FrameRate].SetPos(m_sliders[FrameRate].GetRangeMax());
    SetValueText(FrameRateValue, L"MAX");
    // The power default is DefaultPowerLimit and the temperature default is field 1 of the thermal
    // policy, even on a card without those sections; apply still checks the card before writing.
    int power = DefaultPowerLimit(gpu);
    m_sliders[PowerTarget].SetPos(power);
    SetValueText(PowerValue, OcNumberText(power));
    int target = ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 1);
    m_sliders[TempTarget].SetPos(target);
    SetValueText(TempValue, OcTemperatureText(target, TemperatureUnit));
    m_linked.SetToggleState(0);
    m_sliders[TempTarget].EnableWindow(TRUE);
    m_prioritize.SetToggleState(0);
    // The defaults are meant for whatever card is selected.
    for (bool& set : m_fromCard) set = true;
}

// Nothing is written unless the last refresh read this clock or a reset marked it.
void OCDlg::ApplyClock(Slider slider, int domain) {
    const int gpu = SelectedGpu;
    if (!m_fromCard[slider]) return;
    int offset = m_sliders[slider].GetPos();
    // The VF path takes precedence, as in RefreshClock. The P-state path writes only an offset
    // that differs from the card's current one.
    if (clientClkInfo(gpu, domain, 0, kVfOffsetMax) > 0) {
        // Every apply: the worker compares point by point.
        StartVfOffsetWorker(HostWindow(), gpu, domain, offset);
        return;
    }
    if (GetPstates20NvAPI(gpu, domain, 0, 3) > 0 && offset != GetPstates20NvAPI(gpu, domain, 0, 0)) {
        SetPstates20NvAPI(gpu, domain, 0, offset);
    }
}

void OCDlg::ApplyVoltage() {
    if (!m_fromCard[Voltage]) return;
    const int gpu = SelectedGpu;
    int volt = m_sliders[Voltage].GetPos();
    int percent = getPercentOV(gpu);
    // Same precedence as RefreshVoltage: the percent is rewritten when it differs, narrowed to an
    // unsigned char. Otherwise the P-state voltage is written when it differs.
    if (percent >= 0) {
        if (volt != percent) modify_pctov(gpu, static_cast<unsigned char>(volt));
    } else if (GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 3) != 0 &&
               volt != GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 0)) {
        SetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, volt);
    }
}

void OCDlg::ApplyOverclock() {
    if (!m_hWnd) return;
    const int gpu = SelectedGpu;
    const HWND host = HostWindow();
    if (AfxGetApp()) AfxGetApp()->BeginWaitCursor();
    PostWaitBoxBegin(host);
    // One count held over the whole apply: the jobs it starts one after the
    // other cannot bring the count to zero before the last one has started.
    PostBusyStart(host);

    // The steps run in a fixed order: voltage, then power with the linked temperature, then the
    // unlinked temperature, prioritize and frame rate, and last the clocks, whose VF path may
    // start a background job.
    ApplyVoltage();

    const bool linked = m_linked.GetToggleState() != 0;
    // The toggles were read with the temperature target.
    const bool thermal = m_fromCard[TempTarget];
    // Power is written only when it differs from the card's status. With Linked on and the
    // temperature section read, the card's Linked value is stored as 1, and the temperature the
    // new power stands for goes to both the slider and the card.
    if (m_fromCard[PowerTarget] && DefaultPowerLimit(gpu) > 0) {
        int power = m_sliders[PowerTarget].GetPos();
        if (power != ClientPowerPoliciesGetStatusNvAPI(gpu, kPowerPolicyGpu)) {
            ClientPowerPoliciesSetStatusNvAPI(gpu, kPowerPolicyGpu, power);
        }
        if (thermal && linked && CurrentTemperatureTarget(gpu) > 0) {
            WriteGpuRegInt(gpu, MakerKeyName, ProductKeyName, kLinkedValue, 1);
            float t = LinkedTemperature(gpu, power);
            m_sliders[TempTarget].SetPos(static_cast<int>(t));
            ClientThermalPoliciesSetStatus(gpu, kThermalControllerGpu, t);
        }
    }
    // The target is read again after any linked write. With Linked off, the stored value becomes 0
    // and the slider's position is written only when it differs; for example, a slider at 83
    // against a target of 84 writes 83.0.
    int target = CurrentTemperatureTarget(gpu);
    if (thermal && target > 0 && !linked) {
        WriteGpuRegInt(gpu, MakerKeyName, ProductKeyName, kLinkedValue, 0);
        int wanted = m_sliders[TempTarget].GetPos();
        if (wanted != target) ClientThermalPoliciesSetStatus(gpu, kThermalControllerGpu, static_cast<float>(wanted));
    }
    // Written only when the temperature section was read and the toggle differs from field 5 of
    // the policy.
    int prioritize = m_prioritize.GetToggleState();
    if (thermal && ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, kThermalSensorGpu, 5) != prioritize) {
        ClientThermalPoliciesSetPrioritize(gpu, kThermalControllerGpu, prioritize);
    }

    const CSliderControl2& frameRate = m_sliders[FrameRate];
    int fps = frameRate.GetPos();
    // A position that OcFrameRateIsLimit rejects writes 0 on every apply. A limiting position is
    // written only when OcFrameRateChanged finds it differs from the driver's limit, given whether
    // the user moved the slider.
    if (!OcFrameRateIsLimit(fps, frameRate.GetRangeMax())) {
        modify_frl(0);
    } else if (OcFrameRateChanged(fps, static_cast<long>(dump_frl()), m_frameRateMoved, frameRate.GetRangeMin(),
                                  frameRate.GetRangeMax())) {
        modify_frl(fps);
    }

    ApplyClock(GpuClock, kClockGraphics);
    ApplyClock(MemoryClock, kClockMemory);
    ArmDebugModeWarning(1);
    // With no job started this is the end of the apply's own start.
    PostBusyEnd(host);
}

void OCDlg::LaunchVireo() {
    // Goes on only while FindProcessByName returns nonzero. After the launch it sleeps 200 ms at a
    // time, up to 15 times, on the calling thread, for as long as that stays nonzero.
    if (FindProcessByName(kVireoExe) == 0) return;
    wchar_t path[kPathLength];
    // A path that OcVireoPath cannot build stops the launch. UiFolder is also the launched
    // program's working directory.
    if (!OcVireoPath(UiFolder, path, kPathLength)) return;
    std::wstring arguments = OcVireoArguments(SelectedGpu);
    ShellExecuteW(nullptr, nullptr, path, arguments.c_str(), UiFolder, SW_SHOWNORMAL);
    for (int i = 0; i < kVireoChecks && FindProcessByName(kVireoExe) != 0; ++i) Sleep(kVireoCheckMs);
}

// Save applies and then saves the active profile. Reset first puts every slider at its default and
// marks it, so the apply writes all of them. The two toggles only flip their state, which the next
// apply reads.
void OCDlg::OnOcCommand(UINT id) {
    switch (id) {
    case kSaveId:
        ApplyOverclock();
        if (Host) Host->SaveProfile(Host->ActiveProfileNumber());
        break;
    case kResetId:
        ResetOverclock();
        ApplyOverclock();
        if (Host) Host->SaveProfile(Host->ActiveProfileNumber());
        break;
    case kLinkedId:
        m_linked.SetToggleState(!m_linked.GetToggleState());
        break;
    case kPrioritizeId:
        m_prioritize.SetToggleState(!m_prioritize.GetToggleState());
        break;
    case kVireoId:
        LaunchVireo();
        break;
    default:
        break;
    }
}

// Only showing the page refreshes it; hiding leaves the sliders as they are.
void OCDlg::OnShowWindow(BOOL show) {
    if (show) RefreshOverclockPage();
}

LRESULT OCDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // A command in the page's range is taken when lParam is 0, as from a menu or accelerator,
        // or when a button reports BN_CLICKED, and it is not passed on.
        if ((lParam == 0 || HIWORD(wParam) == BN_CLICKED) && LOWORD(wParam) >= kSaveId && LOWORD(wParam) <= kVireoId) {
            OnOcCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_HSCROLL:
        OnHScroll(reinterpret_cast<HWND>(lParam));
        break;  // then the default handling
    // The base handling runs first, and the refresh follows.
    case WM_SHOWWINDOW: {
        LRESULT result = CPageDlg::WindowProc(message, wParam, lParam);
        OnShowWindow(static_cast<BOOL>(wParam));
        return result;
    }
    default:
        break;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}

