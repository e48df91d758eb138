/*
 * Builds and runs the fan page for the selected card, giving each fan a FanSet of check boxes,
 * labels, a slider, a percent editor and an RPM editor, all placed from skin keys. A page click
 * reaches WindowProc, then SelectFanMode, which changes only the page. ApplyFanSettings then
 * writes the ticks and points to the card's values and reads them back into each set's mode and
 * fanStop fields. ApplyFan drives the fan from that reloaded mode, so the save and load must come
 * first. Curves are read point by point through ChooseFanCurve, which falls back to driver or
 * editor default points, and driver curves are sent as duty and speed triples.
 */
#include "Kestrel/FanDlg.h"

#include <cwchar>
#include <cwctype>

#include "Kestrel/AppSettings.h"
#include "Kestrel/FanCurve.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/ProfileValues.h"
#include "Kestrel/StoredValues.h"
#include "Kestrel/resource.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"
#include "skin/SkinFiles.h"

namespace {

// Control ids of one fan's set.
struct FanIds {
    UINT checkAuto, checkFixed, checkUser, fanStopButton, slider;
    UINT labelAuto, labelFixed, labelUser, unitFixed, valueFixed;
    UINT percentEditor, rpmEditor, fanStopLabel;
};
constexpr FanIds kFirstFanIds{12421, 12422, 12423, 12427, 12429, 12431, 12432,
                              12433, 12434, 12435, 12436, 12437, 12445};
constexpr FanIds kSecondFanIds{12424, 12425, 12426, 12428, 12430, 12438, 12439,
                               12440, 12441, 12442, 12443, 12444, 12446};
// The clicked ids that WindowProc routes to OnFanCommand: the six mode boxes and both fan-stop
// buttons, but not the sliders at 12429 and 12430.
constexpr UINT kFirstFanCommand = 12421;
constexpr UINT kLastFanCommand = 12428;

constexpr wchar_t kSkinSection[] = L"Fancontrol";
constexpr wchar_t kTextSection[] = L"FanControl";
constexpr COLORREF kLabelColor = 0xFFFFFF;
constexpr int kCheckBoxSide = 13;

// Fields in FanValueNames order: mode, point pattern, fan stop, profile fixed duty.
constexpr FanValueNames kFirstFanValues{L"FanCtrlMode", L"FanCrvPt%d", L"FanStop", L"UserMode%dFS"};
constexpr FanValueNames kSecondFanValues{L"Fan2CtrlMode", L"Fan2CrvPt%d", L"Fan2Stop", L"UserMode%dFS2"};

const FanValueNames& ValuesOf(int fan) { return FanValuesOf(fan); }

// Starts from `missing`, so the caller gets that number whenever ReadCardDecimal does not set
// `value`.
long ReadCardNumber(int gpu, const wchar_t* name, long missing) {
    long value = missing;
    ReadCardDecimal(gpu, name, &value);
    return value;
}

void WriteCardText(int gpu, const wchar_t* name, const wchar_t* text) {
    WriteGpuRegString(gpu, MakerKeyName, ProductKeyName, name, text);
}

// Fills in the fan's point pattern with the index, e.g. first fan, index 2 gives "FanCrvPt2".
void PointName(wchar_t* name, int count, int fan, int index) { swprintf(name, count, ValuesOf(fan).point, index); }

// The live point (profile 0) or profile `profile`'s.
FanPointText ReadStoredPoint(int gpu, int fan, int index, int profile, POINT* out) {
    wchar_t name[32];
    StoredText text;
    PointName(name, 32, fan, index);
    // A positive profile reads the profile's copy of the value; profile 0 reads the live name
    // itself.
    const std::wstring stored = profile > 0 ? ProfileValueName(profile, name) : name;
    // An unreadable value is reported as Missing, so ChooseFanCurve falls back to a default for
    // that point.
    if (!ReadCardText(gpu, stored.c_str(), text)) return FanPointText::Missing;
    return DecodeFanCurvePoint(text, out);
}

void WriteStoredPoint(int gpu, int fan, int index, POINT point) {
    wchar_t name[32], text[kFanPointTextLength];
    PointName(name, 32, fan, index);
    EncodeFanCurvePoint(point, text, kFanPointTextLength);
    WriteCardText(gpu, name, text);
}

int MinimumDuty(int gpu, int fan) { return GetFanSpeedNvAPI(gpu, fan, kFanMinimum); }
int MaximumDuty(int gpu, int fan) { return GetFanSpeedNvAPI(gpu, fan, kFanMaximum); }

void SetItemShown(CWnd& item, bool shown) { item.ShowWindow(shown ? SW_SHOW : SW_HIDE); }

// Hit test in the page's client coordinates. A control whose window is not yet created never
// counts as hit.
bool IsInside(const CWnd& control, const CWnd& page, POINT at) {
    if (!control.m_hWnd) return false;
    RECT r;
    control.GetWindowRect(&r);
    page.ScreenToClient(&r);
    return PtInRect(&r, at) != FALSE;
}

}  // namespace

const FanValueNames& FanValuesOf(int fan) { return fan == kSecondFan ? kSecondFanValues : kFirstFanValues; }

bool ReadCardDecimal(int gpu, const wchar_t* name, long* value) {
    StoredText text;
    // False if either the read or the signed parse fails.
    return ReadCardText(gpu, name, text) && ReadStoredSigned(text, value);
}

// ---- Skin rectangles ---------------------------------------------------------

FanSkinNumbers ParseFanSkinNumbers(const std::wstring& value) {
    long numbers[4] = {0, 0, 0, 0};
    int found = 0;
    const wchar_t* p = value.c_str();
    // Takes at most four tokens; anything after the fourth is ignored.
    while (*p && found < 4) {
        while (*p == L' ' || *p == L',' || *p == L'\t' || *p == L'\n') ++p;
        if (!*p) break;
        const wchar_t* start = p;
        while (*p && *p != L' ' && *p != L',' && *p != L'\t' && *p != L'\n') ++p;
        // Each token is parsed as base-10; a token that is not a number gives 0 for that place.
        numbers[found++] = wcstol(std::wstring(start, p).c_str(), nullptr, 10);
    }
    FanSkinNumbers n{numbers[0], numbers[1], numbers[2], numbers[3]};
    // With too few numbers the rectangle is one pixel wide or high, e.g. "10, 20" gives x 10, y
    // 20, r 11, b 21.
    if (found < 3) n.r = n.x + 1;
    if (found < 4) n.b = n.y + 1;
    return n;
}

RECT FanEditorRect(const FanSkinNumbers& n, double s) {
    // Each edge is scaled and rounded to the nearest pixel, e.g. x 10 at scale 1.25 gives 12.5 +
    // 0.5 = 13.
    return RECT{static_cast<int>(n.x * s + 0.5), static_cast<int>(n.y * s + 0.5), static_cast<int>(n.r * s + 0.5),
                static_cast<int>(n.b * s + 0.5)};
}

RECT FanCheckBoxRect(const FanSkinNumbers& n, double s, double d) {
    // At d = 1 and s = 1, a box keyed at (100, 50) gives left int(100.5) = 100 and top int(50.5) =
    // 50, making the square 100..113 by 50..63.
    int left = static_cast<int>(n.x * s - kCheckBoxSide * d + 13.5);
    int top = static_cast<int>(n.y * s - 6.5 * d + 7.0);
    return RECT{left, top, static_cast<int>(left + kCheckBoxSide * d), static_cast<int>(top + kCheckBoxSide * d)};
}

// ---- The page ----------------------------------------------------------------

FanDlg::FanDlg(CWnd* parent) : CPageDlg(IDD_FAN_PAGE, parent) {
    m_first.fan = kFirstFan;
    m_second.fan = kSecondFan;
}

FanDlg::~FanDlg() = default;

// A zero result from the policy query for point 0 is taken as the fan having a driver curve; any
// other result means the program runs the curve.
bool FanDlg::HasDriverFanPolicy(int gpu, int fan) { return getFanPolicyControlNvAPI(gpu, fan, 1, 0, nullptr) == 0; }

// A second fan exists only when the card reports more than one cooler.
bool FanDlg::HasSecondFan(int gpu) { return GetFanSpeedModeNvAPI(gpu, 0, kFanCoolerCount) > 1; }

BOOL FanDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    struct Text {
        wchar_t* into;
        const wchar_t* key;
        const wchar_t* builtIn;
    };
    const Text texts[] = {
        {m_textAuto, L"Auto", L"Auto (default fan curve)"},
        {m_textFixed, L"Fixed", L"Fixed Fan Speed"},
        {m_textUser, L"User", L"User defined fan curve"},
        {m_textAxisX, L"AxisXLabel", L"Temerpature, ('C)"},
        {m_textAxisY, L"AxisYLabel", L"Fan Speed, (%)"},
        {m_textFanStop, L"FanStop", L"Fan Stop"},
        {m_textFanStop2, L"FanStop2", L"Fan Stop"},
    };
    // Each text comes from the text file's FanControl section, with the built-in string when the
    // key is absent.
    for (const Text& t : texts) ReadSkinText(t.into, 260, kTextSection, t.key, t.builtIn, TextFilePath);

    m_font.CreateFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset), 0, 0, 0, 900, 0, 0, 0, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    // Only a stored 1 swaps the sets; any other value keeps set 1 on skin keys ending in 1.
    m_swapped = ReadAppSettingNumber(L"FanSwap", 0) == 1 ? 1 : 0;

    // With the swap, the first fan's controls use the skin keys ending in 2 and the second fan's
    // those ending in 1; control ids stay with the fan.
    CreateFanControls(m_first, m_swapped ? 2 : 1, 0);
    CreateFanControls(m_second, m_swapped ? 1 : 2, 1);
    const wchar_t* firstStopKey = m_swapped ? L"TextStaticFanStop2" : L"TextStaticFanStop";
    const wchar_t* secondStopKey = m_swapped ? L"TextStaticFanStop" : L"TextStaticFanStop2";
    HFONT font = static_cast<HFONT>(m_font.GetSafeHandle());
    // The fan-stop label and button keys have no numeric suffix, so the swap is handled here by
    // picking the other key name.
    m_first.fanStopLabel.CreateFromSkin(m_textFanStop, SS_RIGHT, this, kFirstFanIds.fanStopLabel, SkinFilePath,
                                        kSkinSection, firstStopKey, font, UiScale, kLabelColor);
    m_second.fanStopLabel.CreateFromSkin(m_textFanStop2, SS_RIGHT, this, kSecondFanIds.fanStopLabel, SkinFilePath,
                                         kSkinSection, secondStopKey, font, UiScale, kLabelColor);
    m_first.fanStopButton.CreateFromSkin(L"", this, kFirstFanIds.fanStopButton, SkinFilePath, kSkinSection,
                                         m_swapped ? L"ButtonFanStop2" : L"ButtonFanStop", UiFolder, font, UiScale,
                                         0, 2);
    m_second.fanStopButton.CreateFromSkin(L"", this, kSecondFanIds.fanStopButton, SkinFilePath, kSkinSection,
                                          m_swapped ? L"ButtonFanStop" : L"ButtonFanStop2", UiFolder, font, UiScale,
                                          0, 2);

    // Controls must exist before these calls, because both work on the created windows; each fan
    // starts on the page showing Auto.
    SetUpEditors(m_first);
    SelectFanMode(kFirstFanIds.checkAuto);
    SetUpEditors(m_second);
    SelectFanMode(kSecondFanIds.checkAuto);
    return TRUE;
}

void FanDlg::CreateFanControls(FanSet& set, int keySet, int index) {
    const FanIds& ids = index == 0 ? kFirstFanIds : kSecondFanIds;
    HFONT font = static_cast<HFONT>(m_font.GetSafeHandle());
    // Appends the key set number to a skin key base, e.g. "CheckAuto" with set 2 gives
    // "CheckAuto2".
    auto key = [keySet](const wchar_t* base) { return std::wstring(base) + std::to_wstring(keySet); };
    struct Label {
        CTransparentStatic2& label;
        const wchar_t* text;
        DWORD align;
        UINT id;
        const wchar_t* key;
    };
    const Label labels[] = {
        {set.labelAuto, m_textAuto, SS_LEFT, ids.labelAuto, L"TextlabelAuto"},
        {set.labelFixed, m_textFixed, SS_CENTER, ids.labelFixed, L"TextlabelFixed"},
        {set.labelUser, m_textUser, SS_LEFT, ids.labelUser, L"TextlabelUser"},
        {set.unitFixed, L"%", SS_LEFT, ids.unitFixed, L"TextunitFixed"},
        {set.valueFixed, L"100", SS_RIGHT, ids.valueFixed, L"TextvalueFixed"},
    };
    for (const Label& l : labels) {
        l.label.CreateFromSkin(l.text, l.align, this, l.id, SkinFilePath, kSkinSection, key(l.key).c_str(), font,
                               UiScale, kLabelColor);
    }
    // Slider range 0..100 at position 50 until RefreshSlider sets the fan's own range.
    set.slider.CreateFromSkin(0, this, ids.slider, SkinFilePath, kSkinSection, key(L"SliderFixed").c_str(), UiScale,
                              0xEBEBEB, 0xFFFFFF, 0xFFFFFF, 0xFAC000, 0, 100, 50);
    FanSkinNumbers curve = ParseFanSkinNumbers(ReadSkinValue(kSkinSection, key(L"Polycurve").c_str(), SkinFilePath));
    // Both editors share one rectangle, and ShowMode keeps at most one of them visible.
    RECT editors = FanEditorRect(curve, UiScale);
    const DWORD editorStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    set.percentEditor.Create(editorStyle, editors, this, ids.percentEditor, UiScale, FontOffset);
    set.rpmEditor.Create(editorStyle, editors, this, ids.rpmEditor, UiScale, FontOffset);
    struct Check {
        CButton& box;
        UINT id;
        const wchar_t* key;
    };
    const Check checks[] = {
        {set.checkAuto, ids.checkAuto, L"CheckAuto"},
        {set.checkFixed, ids.checkFixed, L"CheckFixed"},
        {set.checkUser, ids.checkUser, L"CheckUser"},
    };
    for (const Check& c : checks) {
        FanSkinNumbers at = ParseFanSkinNumbers(ReadSkinValue(kSkinSection, key(c.key).c_str(), SkinFilePath));
        // The skin gives a point, and FanCheckBoxRect turns it into a DPI-sized square.
        c.box.Create(L"", BS_AUTOCHECKBOX | WS_CHILD | WS_VISIBLE | WS_TABSTOP, FanCheckBoxRect(at, UiScale, DpiFactor),
                     this, c.id);
    }
}

void FanDlg::SetUpEditors(FanSet& set) {
    int gpu = SelectedGpu;
    set.percentEditor.SetAxisTitle(0, m_textAxisX);
    set.percentEditor.SetAxisTitle(1, m_textAxisY);
    CPolycurveCtrl& rpm = set.rpmEditor;
    rpm.SetAxisTitle(0, m_textAxisX);
    rpm.SetAxisTitle(1, L"Fan Speed. (RPM)");
    // The RPM editor holds five points: fixed ends plus three inner points, matching the driver's
    // three policy points.
    rpm.SetPointCount(kRpmCurvePoints);
    rpm.SetLimit(0, 0);
    rpm.SetLimit(1, 100);
    rpm.SetFixedEnds(0);
    rpm.SetRpmMode(1);
    // Only one editor of each set gets its fan's range: the percent editor its duty limits, or the
    // RPM editor a speed axis from the tachometer minimum and maximum, with a tick every tenth of
    // the span.
    if (!HasDriverFanPolicy(gpu, set.fan)) {
        set.percentEditor.SetLimit(0, MinimumDuty(gpu, set.fan));
        set.percentEditor.SetLimit(1, MaximumDuty(gpu, set.fan));
    } else {
        long low = static_cast<long>(GetTachReadingNvAPI(gpu, set.fan, kFanMinimum));
        long high = static_cast<long>(GetTachReadingNvAPI(gpu, set.fan, kFanMaximum));
        rpm.SetAxisRange(0, low, high, (high - low) / 10);
    }
}

CPolycurveCtrl& FanDlg::EditorOfKind(FanSet& set, int gpu) {
    return HasDriverFanPolicy(gpu, set.fan) ? set.rpmEditor : set.percentEditor;
}

// ---- Mode selection and refresh --------------------------------------------

void FanDlg::SelectFanMode(int id) {
    // The first fan's boxes are 12421..12423 and the second's 12424..12426, so (id - 12421) % 3
    // gives the same index for both, e.g. 12425 gives 4 % 3 = 1, Fixed.
    bool first = id >= 12421 && id <= 12423;
    bool second = id >= 12424 && id <= 12426;
    if (first || second) {
        FanSet& set = first ? m_first : m_second;
        int which = (id - 12421) % 3;  // 0 Auto, 1 Fixed, 2 User
        // A User tick is passed as the driver-curve mode; ShowMode treats both curve modes the
        // same.
        ShowMode(set, which == 0 ? FanModeAuto : which == 1 ? FanModeFixed : FanModeDriverCurve);
        return;
    }
    if (id == static_cast<int>(kFirstFanIds.fanStopButton) || id == static_cast<int>(kSecondFanIds.fanStopButton)) {
        CButtonCtrl& button = id == static_cast<int>(kFirstFanIds.fanStopButton) ? m_first.fanStopButton
                                                                                  : m_second.fanStopButton;
        // The fan-stop buttons only flip their shown state here; SaveFanSettings stores it later.
        button.SetToggleState(!button.GetToggleState());
    }
}

// `mode` Auto, Fixed or a curve mode (User). The second fan's controls stay
// hidden on a card without a second cooler, whoever asks.
void FanDlg::ShowMode(FanSet& set, int mode) {
    int gpu = SelectedGpu;
    bool user = mode == FanModeSoftwareCurve || mode == FanModeDriverCurve;
    set.checkAuto.SetCheck(mode == FanModeAuto ? BST_CHECKED : BST_UNCHECKED);
    set.checkFixed.SetCheck(mode == FanModeFixed ? BST_CHECKED : BST_UNCHECKED);
    set.checkUser.SetCheck(user ? BST_CHECKED : BST_UNCHECKED);
    // The first fan is always shown. The second is shown only when the card has a second cooler.
    bool shown = set.fan == kFirstFan || HasSecondFan(gpu);
    CPolycurveCtrl& editor = EditorOfKind(set, gpu);
    // The editor not used by this fan is always hidden, so two editors never overlap in the shared
    // rectangle.
    CPolycurveCtrl& other = &editor == &set.rpmEditor ? set.percentEditor : set.rpmEditor;
    editor.EnableWindow(user ? TRUE : FALSE);
    SetItemShown(editor, shown);
    SetItemShown(other, false);
    set.slider.EnableWindow(mode == FanModeFixed ? TRUE : FALSE);
    // Fan stop is offered only in a curve mode, and only when the arbiter query returns 0; the
    // button then takes the stored flag.
    bool fanStop = user && getFanArbiterControl(gpu, set.fan, nullptr) == 0;
    if (fanStop) set.fanStopButton.SetToggleState(set.fanStop);
    ShowFanStop(set, fanStop && shown);
}

void FanDlg::ShowFanStop(FanSet& set, bool shown) {
    SetItemShown(set.fanStopLabel, shown);
    SetItemShown(set.fanStopButton, shown);
}

void FanDlg::ShowSecondFan(bool shown) {
    FanSet& s = m_second;
    CWnd* items[] = {&s.labelAuto, &s.labelFixed, &s.labelUser, &s.unitFixed, &s.valueFixed,
                     &s.slider,    &s.checkAuto,  &s.checkFixed, &s.checkUser};
    for (CWnd* item : items) SetItemShown(*item, shown);
    // Hiding also covers the editors and fan-stop controls, which ShowMode would otherwise leave
    // as they are.
    if (shown) return;
    SetItemShown(s.percentEditor, false);
    SetItemShown(s.rpmEditor, false);
    ShowFanStop(s, false);
}

void FanDlg::RefreshSlider(FanSet& set) {
    int gpu = SelectedGpu;
    int low = MinimumDuty(gpu, set.fan), high = MaximumDuty(gpu, set.fan);
    // A fan reporting no range gets an upper end of 100, e.g. low 30 and high 0 give a slider
    // range of 30..100.
    if (high <= low) high = 100;
    set.slider.SetRangeMin(low, FALSE);
    set.slider.SetRangeMax(high, FALSE);
    int position = GetFanSpeedNvAPI(gpu, set.fan, kFanCurrent);
    // The current duty is raised to the minimum but not lowered to the maximum; the label then
    // shows the position the slider actually kept.
    if (position < low) position = low;
    set.slider.SetPos(position);
    wchar_t text[16];
    swprintf(text, 16, L"%d", set.slider.GetPos());
    set.valueFixed.SetWindowText(text);
}

void FanDlg::RefreshFanPage() {
    if (!m_hWnd) return;
    int gpu = SelectedGpu;
    bool two = HasSecondFan(gpu);
    // A card reporting current mode 1 shows Fixed, unless the stored mode is the software curve.
    // Any other reported mode shows Auto, unless the stored mode is the driver curve.
    auto modeShown = [gpu](const FanSet& set) {
        if (GetFanSpeedModeNvAPI(gpu, set.fan, kFanCurrent) == 1) {
            return set.mode == FanModeSoftwareCurve ? FanModeSoftwareCurve : FanModeFixed;
        }
        return set.mode == FanModeDriverCurve ? FanModeDriverCurve : FanModeAuto;
    };
    RefreshSlider(m_first);
    // Must run before modeShown, which reads the set.mode values that LoadFan fills in.
    LoadFanSettings();
    ShowMode(m_first, modeShown(m_first));
    m_first.fanStopButton.SetToggleState(m_first.fanStop);
    // Runs before the second fan's refresh, so on a single-cooler card its controls are hidden and
    // nothing of it is read.
    ShowSecondFan(two);
    if (!two) return;
    RefreshSlider(m_second);
    ShowMode(m_second, modeShown(m_second));
    m_second.fanStopButton.SetToggleState(m_second.fanStop);
}

// ---- Stored values -----------------------------------------------------------

void FanDlg::LoadFan(FanSet& set) {
    int gpu = SelectedGpu;
    // A missing mode counts as Auto and a missing fan-stop flag as 1.
    set.mode = static_cast<int>(ReadCardNumber(gpu, ValuesOf(set.fan).mode, FanModeAuto));
    set.fanStop = static_cast<int>(ReadCardNumber(gpu, ValuesOf(set.fan).fanStop, 1));
    CPolycurveCtrl* editor = &set.percentEditor;
    // The editor gets its range before its points are set, matching the editor choice that
    // EditorOfKind makes.
    if (!HasDriverFanPolicy(gpu, set.fan)) {
        editor->SetLimit(0, MinimumDuty(gpu, set.fan));
        editor->SetLimit(1, MaximumDuty(gpu, set.fan));
    } else {
        editor = &set.rpmEditor;
        long low = static_cast<long>(GetTachReadingNvAPI(gpu, set.fan, kFanMinimum));
        long high = static_cast<long>(GetTachReadingNvAPI(gpu, set.fan, kFanMaximum));
        editor->SetAxisRange(0, low, high, (high - low) / 10);
    }
    int n = editor->GetPointCount();
    POINT points[kFanCurveMaxPoints] = {};
    ReadFanCurve(gpu, set.fan, n, points);
    // Only the inner points are set; the editor's two end points stay as they are.
    for (int i = 1; i <= n - 2; ++i) editor->SetPoint(i, points[i]);
}

void FanDlg::LoadFanSettings() {
    LoadFan(m_first);
    if (HasSecondFan(SelectedGpu)) LoadFan(m_second);
}

void FanDlg::SaveFan(FanSet& set) {
    int gpu = SelectedGpu;
    const wchar_t* modeName = ValuesOf(set.fan).mode;
    // The first ticked box wins. With no box ticked, nothing is written and the stored mode stays.
    if (set.checkAuto.GetCheck() == BST_CHECKED) {
        WriteCardText(gpu, modeName, L"0");
    } else if (set.checkFixed.GetCheck() == BST_CHECKED) {
        WriteCardText(gpu, modeName, L"1");
    } else if (set.checkUser.GetCheck() == BST_CHECKED) {
        bool driver = HasDriverFanPolicy(gpu, set.fan);
        // Mode 3 for a fan with a driver curve, else 2. The inner points are written only in User
        // mode, from the editor of the matching kind.
        WriteCardText(gpu, modeName, driver ? L"3" : L"2");
        CPolycurveCtrl& editor = driver ? set.rpmEditor : set.percentEditor;
        for (int i = 1; i <= editor.GetPointCount() - 2; ++i) {
            POINT p{0, 0};
            editor.GetPoint(i, &p);
            WriteStoredPoint(gpu, set.fan, i, p);
        }
    }
}

void FanDlg::SaveFanSettings() {
    int gpu = SelectedGpu;
    bool two = HasSecondFan(gpu);
    SaveFan(m_first);
    if (two) SaveFan(m_second);
    // The first fan's fan-stop flag is written in every mode; the second's only when a second
    // cooler exists.
    WriteCardText(gpu, kFirstFanValues.fanStop, m_first.fanStopButton.GetToggleState() ? L"1" : L"0");
    if (two) WriteCardText(gpu, kSecondFanValues.fanStop, m_second.fanStopButton.GetToggleState() ? L"1" : L"0");
}

void FanDlg::ApplyFan(FanSet& set) {
    int gpu = SelectedGpu, fan = set.fan;
    // Works from the loaded set.mode, not the ticks. Auto and any unknown stored mode fall to the
    // default case, which restores the driver's policy and arbiter and sets automatic mode.
    switch (set.mode) {
    case FanModeFixed:
        SetFanSpeedNvAPI(gpu, kFanModeManual, fan, set.slider.GetPos());
        break;
    case FanModeSoftwareCurve:
        // The software curve is applied as one manual duty at the reading of ReadTemperatureNvAPI,
        // so the duty only changes when this is called again.
        SetFanSpeedNvAPI(gpu, kFanModeManual, fan, InterpolateFanCurve(gpu, fan, ReadTemperatureNvAPI(gpu, 0, 0)));
        break;
    case FanModeDriverCurve:
        SetFanSpeedNvAPI(gpu, kFanModeAutomatic, fan, MinimumDuty(gpu, fan));
        setFanArbiterControl(gpu, fan, set.fanStop != 0 ? 1 : 0);
        SendFanCurveToDriver(gpu, fan);
        break;
    default:
        setFanPolicyControlDefaultNvAPI(gpu, fan);
        setFanArbiterControl(gpu, fan, 1);
        SetFanSpeedNvAPI(gpu, kFanModeAutomatic, fan, MinimumDuty(gpu, fan));
        break;
    }
}

void FanDlg::ApplyFanSettings() {
    // Save then load, so set.mode and set.fanStop match what the page just wrote before ApplyFan
    // reads them.
    SaveFanSettings();
    LoadFanSettings();
    ApplyFan(m_first);
    if (HasSecondFan(SelectedGpu)) ApplyFan(m_second);
}

// ---- Curves ------------------------------------------------------------------

void FanDlg::ReadFanCurve(int gpu, int fan, int n, POINT* points) { ReadStoredFanCurve(gpu, fan, 0, n, points); }

void FanDlg::ReadStoredFanCurve(int gpu, int fan, int profile, int n, POINT* points) {
    // Capped at kFanCurveMaxPoints so the fixed arrays below never overflow; e.g. n = 5 reads the
    // inner indices 1..3.
    if (n > kFanCurveMaxPoints) n = kFanCurveMaxPoints;
    POINT stored[kFanCurveMaxPoints] = {}, defaults[kFanCurveMaxPoints] = {};
    FanPointText texts[kFanCurveMaxPoints] = {};
    for (int i = 1; i <= n - 2; ++i) {
        texts[i] = ReadStoredPoint(gpu, fan, i, profile, &stored[i]);
        ReadDriverFanPoint(gpu, fan, i, &defaults[i]);
    }
    // The RPM editor's points are shares of the fan's range.
    bool driver = HasDriverFanPolicy(gpu, fan);
    // With a driver curve the duties are shares, held in 0..100; otherwise they are held in the
    // fan's duty range.
    int low = driver ? 0 : MinimumDuty(gpu, fan), high = driver ? 100 : MaximumDuty(gpu, fan);
    ChooseFanCurve(stored, texts, defaults, n, low, high, points);
}

void FanDlg::ReadFanCurvePoint(int gpu, int fan, int index, POINT* out) {
    if (!out) return;
    int n = GetCurvePointCount(gpu, fan);
    // Inner points come from the chosen stored curve; the end points, or an index out of range,
    // come from ReadDriverFanPoint.
    if (index >= 1 && index <= n - 2) {
        POINT points[kFanCurveMaxPoints] = {};
        ReadFanCurve(gpu, fan, n, points);
        *out = points[index];
        return;
    }
    ReadDriverFanPoint(gpu, fan, index, out);
}

void FanDlg::ReadDriverFanPoint(int gpu, int fan, int index, POINT* out) {
    if (!out) return;
    *out = POINT{0, 0};
    if (HasDriverFanPolicy(gpu, fan)) {
        POINT driver{0, 0};
        // Editor points 1..3 map to the driver's policy points 0..2. The driver's speed becomes a
        // share of the tachometer range.
        if (index >= 1 && index <= 3 && getFanPolicyControlNvAPI(gpu, fan, 1, index - 1, &driver) == 0) {
            unsigned long low = GetTachReadingNvAPI(gpu, fan, kFanMinimum);
            unsigned long high = GetTachReadingNvAPI(gpu, fan, kFanMaximum);
            *out = POINT{driver.x, DriverSpeedShare(static_cast<unsigned long>(driver.y), low, high)};
        }
    } else {
        // Without a driver curve, the percent editor's default point is used, its duty held within
        // the fan's duty range.
        SetOf(fan).percentEditor.GetDefaultPoint(index, out);
        out->y = HoldWithin(out->y, MinimumDuty(gpu, fan), MaximumDuty(gpu, fan));
    }
    // The temperature is held in 0..100 on both paths.
    out->x = HoldWithin(out->x, 0, 100);
}

int FanDlg::GetCurvePointCount(int gpu, int fan) {
    // A fan of 0 is accepted, and SetOf maps it to the first set.
    if (fan != kFirstFan && fan != kSecondFan && fan != 0) return 0;
    FanSet& set = SetOf(fan);
    return HasDriverFanPolicy(gpu, fan) ? set.rpmEditor.GetPointCount() : set.percentEditor.GetPointCount();
}

int FanDlg::InterpolateFanCurve(int gpu, int fan, int temperature) {
    CPolycurveCtrl& editor = SetOf(fan).percentEditor;
    int n = editor.GetPointCount();
    if (n > kFanCurveMaxPoints) n = kFanCurveMaxPoints;
    POINT points[kFanCurveMaxPoints] = {};
    // ChooseFanCurve leaves entries 0 and n-1 alone, so the curve's ends come from the percent
    // editor and only the inner points from the stored values.
    editor.GetPoint(0, &points[0]);
    editor.GetPoint(n - 1, &points[n - 1]);
    ReadFanCurve(gpu, fan, n, points);
    return InterpolateFanPoints(points, n, temperature);
}

void FanDlg::StoreDriverCurve(int fan) {
    int gpu = SelectedGpu;
    // Copies the driver's own points, as shares, into the stored inner points, so a later User
    // choice starts from them.
    for (int i = 1; i <= SetOf(fan).rpmEditor.GetPointCount() - 2; ++i) {
        POINT p{0, 0};
        ReadDriverFanPoint(gpu, fan, i, &p);
        WriteStoredPoint(gpu, fan, i, p);
    }
}

void FanDlg::StoreDefaultFanCurve(int which) {
    int gpu = SelectedGpu;
    if ((which == 0 || which == kFirstFan) && HasDriverFanPolicy(gpu, kFirstFan)) {
        StoreDriverCurve(kFirstFan);
    }
    // The second fan needs both a driver curve and a second cooler.
    if ((which == 0 || which == kSecondFan) && HasDriverFanPolicy(gpu, kSecondFan) && HasSecondFan(gpu)) {
        StoreDriverCurve(kSecondFan);
    }
}

void FanDlg::SendFanCurveToDriver(int gpu, int fan) {
    if (fan != kFirstFan && fan != kSecondFan) return;
    // Each editor point's share is turned into both a duty and a speed, e.g. share 50 on duty
    // 30..100 gives 30 + 50 x 70 / 100 = 65, and on speed 1000..3000 gives 2000.
    long lowSpeed = static_cast<long>(GetTachReadingNvAPI(gpu, fan, kFanMinimum));
    long highSpeed = static_cast<long>(GetTachReadingNvAPI(gpu, fan, kFanMaximum));
    long lowDuty = MinimumDuty(gpu, fan), highDuty = MaximumDuty(gpu, fan);
    CPolycurveCtrl& editor = SetOf(fan).rpmEditor;
    int x[3];
    unsigned long duty[3], speed[3];
    for (int k = 0; k < 3; ++k) {
        POINT p{0, 0};
        editor.GetPoint(k + 1, &p);
        x[k] = p.x;
        duty[k] = static_cast<unsigned long>(ShareOfRange(p.y, lowDuty, highDuty));
        speed[k] = static_cast<unsigned long>(ShareOfRange(p.y, lowSpeed, highSpeed));
    }
    // The final flag is 1 only for the first fan on a card with a second cooler.
    unsigned char second = fan == kFirstFan && HasSecondFan(gpu) ? 1 : 0;
    SetFanCurveNvAPI(gpu, x[0], duty[0], speed[0], x[1], duty[1], speed[1], x[2], duty[2], speed[2], second);
}

// ---- Events ------------------------------------------------------------------

void FanDlg::SaveActiveProfile() {
    // No host, no profile save.
    if (Host) Host->SaveProfile(Host->ActiveProfileNumber());
}

void FanDlg::OnFanCommand(UINT id) {
    SelectFanMode(static_cast<int>(id));
    // Choosing Auto first stores the driver's curve as the fan's stored points, then applies and
    // saves the profile.
    if (id == kFirstFanIds.checkAuto) StoreDefaultFanCurve(kFirstFan);
    if (id == kSecondFanIds.checkAuto) StoreDefaultFanCurve(kSecondFan);
    ApplyFanSettings();
    SaveActiveProfile();
}

void FanDlg::OnHScroll(UINT code, HWND slider) {
    FanSet* set = slider == m_first.slider.m_hWnd ? &m_first : slider == m_second.slider.m_hWnd ? &m_second : nullptr;
    // A scroll from any other control, or with no window handle, is ignored.
    if (!set || !slider) return;
    wchar_t text[16];
    swprintf(text, 16, L"%d", set->slider.GetPos());
    set->valueFixed.SetWindowText(text);
    // The label follows every scroll notification, but the fan is applied and the profile saved
    // only when the thumb is released or tracking ends.
    if (code == TB_THUMBPOSITION || code == TB_ENDTRACK) {
        ApplyFanSettings();
        SaveActiveProfile();
    }
}

void FanDlg::OnLButtonDown(UINT flags, POINT at) {
    for (FanSet* set : {&m_first, &m_second}) {
        // The second set is skipped while its controls are hidden, so a click over its place does
        // nothing.
        if (set == &m_second && !m_second.checkAuto.IsWindowVisible()) continue;
        const FanIds& ids = set == &m_first ? kFirstFanIds : kSecondFanIds;
        UINT hit = 0;
        // A click over a fan's slider selects Fixed, and a click over its percent editor selects
        // User, then applies.
        if (IsInside(set->slider, *this, at)) hit = ids.checkFixed;
        else if (IsInside(set->percentEditor, *this, at)) hit = ids.checkUser;
        if (!hit) continue;
        SelectFanMode(static_cast<int>(hit));
        ApplyFanSettings();
        SaveActiveProfile();
    }
    // The base handler always runs, whether or not a fan set was hit.
    CPageDlg::OnLButtonDown(flags, CPoint(at.x, at.y));
}

void FanDlg::OnLButtonUp() {
    ApplyFanSettings();
    SaveActiveProfile();
}

void FanDlg::OnShowWindow(BOOL shown) {
    if (shown) RefreshFanPage();
}

LRESULT FanDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Only button clicks on the fan command ids are handled and end here; all other commands
        // go on to the base.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstFanCommand && LOWORD(wParam) <= kLastFanCommand) {
            OnFanCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_LBUTTONDOWN:
        // Coordinates go through short so that negative client positions keep their sign.
        // OnLButtonDown already calls the base handler, so the base WindowProc is skipped.
        OnLButtonDown(static_cast<UINT>(wParam), POINT{static_cast<short>(LOWORD(lParam)),
                                                       static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam));
        break;
    case WM_LBUTTONUP:
        OnLButtonUp();
        break;
    default:
        break;
    }
    return CPageDlg::WindowProc(message, wParam, lParam);
}
