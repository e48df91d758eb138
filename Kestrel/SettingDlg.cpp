/*
 * Builds the settings page from the skin and text files in OnInitDialog: fonts first, then the
 * interval edit, buttons, eleven check boxes, labels, pictures, size sliders and tooltips. Each
 * time the page is shown, RefreshSettingPage sets the boxes from the stored settings. Clicks reach
 * WindowProc, which sends check boxes through OnSettingCommand to store a flag and act on it, and
 * sends the other buttons to the Host or to the window-size apply. The globals PollInterval,
 * TemperatureUnit, UiFolder and SkinFilePath are shared with the rest of the program and are read
 * or written here.
 */
#include "Kestrel/SettingDlg.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "Kestrel/AppSettings.h"
#include "Kestrel/Autostart.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/SettingRules.h"
#include "Kestrel/resource.h"
#include "gpuaccess/SystemUtils.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

// RefreshSettingPage reads it to fill the interval edit, and StoreInterval replaces it on every
// check-box click.
extern int PollInterval;

namespace {

constexpr UINT kIntervalEdit = 12349;
// kFirstCheck..kLastCheck is the range that WindowProc hands to OnSettingCommand. It covers all
// eleven ids in kChecks, including the three hidden clock boxes.
constexpr UINT kFirstCheck = 12362;
constexpr UINT kLastCheck = 12372;
constexpr UINT kCheckStartup = 12362;
constexpr UINT kCheckTooltips = 12363;
constexpr UINT kCheckVellum = 12364;
constexpr UINT kCheckTempUnit = 12368;
constexpr UINT kCheckQuitRestore = 12369;
constexpr UINT kCheckWarnMsg = 12370;
constexpr UINT kCheckWarnStoppedFan = 12371;
constexpr UINT kCheckWarnHot = 12372;
constexpr UINT kLabelVellum = 12352;
constexpr UINT kLabelWarnStoppedFan = 12360;
constexpr UINT kLabelWarnHot = 12361;
constexpr UINT kPhotoAdd = 12377;
constexpr UINT kPhotoReset = 12378;
// There are eight ids, 12379..12386, one per m_tileButtons entry. OnGadgetButton subtracts
// kFirstTileButton to get the index 0..7.
constexpr UINT kFirstTileButton = 12379;
constexpr UINT kLastTileButton = 12386;
constexpr UINT kApplySize = 12387;
constexpr UINT kScreenSizeSlider = 12391;
constexpr UINT kFontSizeSlider = 12394;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHeading = 0xFEED02;
// A Vellum that honours WM_CLOSE stops its device thread first; give it that
// long before it is ended.
constexpr DWORD kVellumCloseWaitMs = 2000;
// Starting waits at most kVellumStartSteps × kVellumStartStepMs = 15 × 200 = 3000 ms. The same 200
// ms is the single pause used when closing finds no window.
constexpr DWORD kVellumPollMs = 50;
constexpr DWORD kVellumStartStepMs = 200;
constexpr int kVellumStartSteps = 15;
constexpr wchar_t kVellumExe[] = L"Vellum.exe";

struct CheckEntry {
    UINT id;
    const wchar_t* key;
};
// Index i of this table is index i of m_checkBoxes. The ids run 12362..12372 in order, so
// kFirstCheck and kLastCheck bound them all.
const CheckEntry kChecks[] = {
    {12362, L"CheckStartup"},    {12363, L"CheckTooltip"},   {12364, L"CheckVellum"},
    {12365, L"CheckCurrentCLK"}, {12366, L"CheckBase3DCLK"}, {12367, L"CheckBoost3DCLK"},
    {12368, L"CheckTempUint"},   {12369, L"CheckExitRestore"}, {12370, L"CheckWarnMsg"},
    {12371, L"CheckWarnT75"},    {12372, L"CheckWarnT85"},
};

// textKey looks up the shown text in the text file under [Setting], with `text` as the fallback.
// skinKey places the label from the skin file.
struct LabelEntry {
    UINT id;
    const wchar_t* skinKey;
    const wchar_t* textKey;
    const wchar_t* text;
    COLORREF color;
    DWORD align;
};
// In creation order.
const LabelEntry kLabels[] = {
    {12350, L"TextLabelStartup", L"Autorun", L"Load at Windows startup", kWhite, SS_LEFT},
    {12351, L"TextLabelToolTips", L"ToolTips", L"Enable ToolTips", kWhite, SS_LEFT},
    {12352, L"TextLabelVellum", L"Vellum", L"Enable Vellum", kWhite, SS_LEFT},
    {12354, L"TextLabelCurrentCLK", L"CurrentCLK", L"Current clock", kWhite, SS_LEFT},
    {12355, L"TextLabelBase3DCLK", L"Base3DCLK", L"Base clock", kWhite, SS_LEFT},
    {12356, L"TextLabelBoost3DCLK", L"Boost3DCLK", L"Boost clock", kWhite, SS_LEFT},
    {12357, L"TextLabelTempUnit", L"TempUnit", L"Temperature unit 'F", kWhite, SS_LEFT},
    {12358, L"TextLabelQuitRestore", L"QuitRestore", L"Quit with restore default", kWhite, SS_LEFT},
    {12359, L"TextLabelWarnMsg", L"WarnMsg", L"Disable Temperature Warning Message", kWhite, SS_LEFT},
    {12360, L"TextLabelWarnT75", L"WarnT75", L"GPU 75'C && FAN 0 RPM", kWhite, SS_LEFT},
    {12361, L"TextLabelWarnT85", L"WarnT85", L"GPU 85'C", kWhite, SS_LEFT},
    {12353, L"TextLabelMeterMode", L"MeterMode", L"CLOCK DISPLAY", kHeading, SS_LEFT},
    {12373, L"TextLabelPhoto", L"Photo", L"PHOTO", kHeading, SS_LEFT},
    {12374, L"TextLabelTopZone", L"TopZone", L"TOP ZONE", kHeading, SS_LEFT},
    {12389, L"TextLabelScreenSize", L"ScreenSize", L"Window Size", kWhite, SS_RIGHT},
    {12392, L"TextLabelFontSize", L"FontSize", L"Font Size", kWhite, SS_RIGHT},
};
// Sizes the m_labels loop in CreateLabels, so adding a row to kLabels also creates its label.
constexpr int kLabelCount = static_cast<int>(sizeof kLabels / sizeof kLabels[0]);

struct PictureEntry {
    UINT id;
    const wchar_t* key;
    const wchar_t* text;
};
// CreatePictures loops over exactly three entries, one per row here.
const PictureEntry kPictures[] = {
    {12375, L"StaticSeparate1", L"V-SEPARATE1"},
    {12376, L"StaticSeparate2", L"V-SEPARATE2"},
    {12388, L"StaticTopZone", L"Top Zone"},
};

// Only the stored number 1 counts as on. A missing setting reads as the default 0, so it is off.
bool SettingIsOn(const wchar_t* name) { return ReadAppSettingNumber(name, 0) == 1; }

// Writes "1" or "0", the two values that SettingIsOn tells apart.
void StoreFlag(const wchar_t* name, bool on) { WriteAppSetting(name, on ? L"1" : L"0"); }

// The status monitor's window: its dialog class with one of its two titles.
HWND FindVellumWindow() {
    HWND w = FindWindowW(L"#32770", L"Q7R");
    return w ? w : FindWindowW(L"#32770", L"Vellum");
}

// A result of 0 from FindProcessByName is taken to mean the process is running.
bool VellumRuns() { return FindProcessByName(kVellumExe) == 0; }

}  // namespace

SettingDlg::SettingDlg(CWnd* parent) : CPageDlg(IDD_SETTING_PAGE, parent) {}

SettingDlg::~SettingDlg() = default;

// ---- Creation ---------------------------------------------------------------

BOOL SettingDlg::OnInitDialog() {
    CPageDlg::OnInitDialog();
    // Fonts come first because the buttons and labels take m_bigFont and m_smallFont handles. A
    // font that could not be made gives them a null handle.
    CreateFonts();
    // The edit uses fixed client coordinates that are not scaled by UiScale. RefreshSettingPage
    // hides it, so it only carries the interval text.
    RECT editRect{1032, 351, 1052, 367};
    m_intervalEdit.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, editRect, this, kIntervalEdit);
    CreateButtons();
    CreateCheckBoxes();
    CreateLabels();
    CreatePictures();
    CreateSizeControls();
    // This runs after every control exists, because the tips are attached to control ids.
    ApplyTooltipSettings();
    // Positions are set only after CreateSizeControls has made the sliders. They are taken from
    // the skin's Shrink and Offset as read at start.
    m_screenSize.SetPos(ScreenSizePosition(Shrink));
    m_fontSize.SetPos(FontSizePosition(FontOffset));
    return TRUE;
}

void SettingDlg::CreateFonts() {
    HFONT small = CreateSkinFont(SkinFontHeight(kPageLabelFontHeight, UiScale, FontOffset));
    if (small) m_smallFont.Attach(small);
    HFONT big = CreateSkinFont(SkinFontHeight(kPageCaptionFontHeight, UiScale, FontOffset));
    if (big) m_bigFont.Attach(big);
}

void SettingDlg::CreateButtons() {
    m_photoAdd.CreateFromSkin(L"PhotoAdd", this, kPhotoAdd, SkinFilePath, L"Setting", L"ButtonPhotoAdd", UiFolder,
                              UiScale, 0, 0);
    m_photoReset.CreateFromSkin(L"PhotoReset", this, kPhotoReset, SkinFilePath, L"Setting", L"ButtonPhotoReset",
                                UiFolder, static_cast<HFONT>(m_bigFont.GetSafeHandle()), UiScale, 0, 0);
    // Makes eight buttons with ids kFirstTileButton+0..7, each placed by its own "ButtonTopZone%d"
    // skin key.
    for (int i = 0; i < 8; ++i) {
        wchar_t text[16], key[24];
        swprintf(text, 16, L"GadageAdd%d", i + 1);
        swprintf(key, 24, L"ButtonTopZone%d", i + 1);
        m_tileButtons[i].CreateFromSkin(text, this, kFirstTileButton + i, SkinFilePath, L"Setting", key, UiFolder,
                                        UiScale, 0, 0);
    }
}

// The skin gives the point as "x,y"; missing parts count as 0. The result is a square with sides
// of 13 × DpiFactor. With x=100, y=50, UiScale=1 and DpiFactor=1: left = 100 − 13 + 13.5 = 100.5,
// truncated to 100; top = 50 − 6.5 + 7 = 50.5, truncated to 50; the rect is 100,50–113,63. With
// DpiFactor=2 the square moves up and left: left = 87.5, so 87, and top = 44.
RECT SettingDlg::ReadSkinRect(const wchar_t* key) const {
    std::vector<std::wstring> parts = SplitSkinList(ReadSkinValue(L"Setting", key, SkinFilePath));
    double x = parts.size() > 0 ? ParseSkinDecimal(parts[0]) : 0;
    double y = parts.size() > 1 ? ParseSkinDecimal(parts[1]) : 0;
    RECT r{};
    r.left = static_cast<int>(x * UiScale - 13 * DpiFactor + 13.5);
    r.top = static_cast<int>(y * UiScale - 6.5 * DpiFactor + 7);
    r.right = static_cast<int>(r.left + 13 * DpiFactor);
    r.bottom = static_cast<int>(r.top + 13 * DpiFactor);
    return r;
}

void SettingDlg::CreateCheckBoxes() {
    // Eleven is the number of rows in kChecks. Each box is owned through m_checkBoxes[i] and
    // placed by ReadSkinRect from its key.
    for (int i = 0; i < 11; ++i) {
        m_checkBoxes[i] = std::make_unique<CButton>();
        m_checkBoxes[i]->Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, ReadSkinRect(kChecks[i].key),
                                this, kChecks[i].id);
        // The clock-display choice has no effect: its boxes are never shown.
        if (kChecks[i].id >= 12365 && kChecks[i].id <= 12367) m_checkBoxes[i]->ShowWindow(SW_HIDE);
    }
}

void SettingDlg::CreateLabels() {
    HFONT font = static_cast<HFONT>(m_smallFont.GetSafeHandle());
    // m_labels[i] follows kLabels[i]. Every label uses the small font and its row's colour and
    // alignment.
    for (int i = 0; i < kLabelCount; ++i) {
        const LabelEntry& l = kLabels[i];
        std::wstring text = ReadSkinText(L"Setting", l.textKey, l.text, TextFilePath);
        m_labels[i] = std::make_unique<CTransparentStatic2>();
        m_labels[i]->CreateFromSkin(text.c_str(), l.align, this, l.id, SkinFilePath, L"Setting", l.skinKey, font,
                                    UiScale, l.color);
    }
}

void SettingDlg::CreatePictures() {
    for (int i = 0; i < 3; ++i) {
        m_pictures[i].CreateFromSkin(kPictures[i].text, this, kPictures[i].id, SkinFilePath, L"Setting",
                                     kPictures[i].key, UiFolder, UiScale, 1, 0, 0);
    }
}

void SettingDlg::CreateSizeControls() {
    // The two labels are made with the others; the sliders and APPLY here.
    m_screenSize.CreateFromSkin(0, this, kScreenSizeSlider, SkinFilePath, L"Setting", L"SliderScreenSize", UiScale,
                                0xEBEBEB, 0xFFFFFF, 0xFFFFFF, 0xFAC000, 0, kScreenSizeCount - 1, 0);
    m_fontSize.CreateFromSkin(0, this, kFontSizeSlider, SkinFilePath, L"Setting", L"SliderFontSize", UiScale,
                              0xEBEBEB, 0xFFFFFF, 0xFFFFFF, 0xFAC000, 0, kLastFontPosition, 0);
    m_applySize.CreateFromSkin(L"APPLY", this, kApplySize, SkinFilePath, L"Setting", L"ButtonScreenSizeApply",
                               UiFolder, static_cast<HFONT>(m_smallFont.GetSafeHandle()), UiScale, 0, 0);
    // APPLY stays hidden until OnHScroll sees a slider move.
    m_applySize.ShowWindow(SW_HIDE);
}

void SettingDlg::ApplyTooltipSettings() {
    // When CreateTips fails, no tips are added. SwitchTips is still called either way.
    if (CreateTips()) {
        AddTip(kPhotoAdd, L"ButtonPhotoAddTip", L"To change picture");
        // Adds one tip per tile button, using keys "ButtonGadgetAdd1Tip".."ButtonGadgetAdd8Tip"
        // with a shared fallback text.
        for (int i = 0; i < 8; ++i) {
            wchar_t key[32];
            swprintf(key, 32, L"ButtonGadgetAdd%dTip", i + 1);
            AddTip(kFirstTileButton + i, key, L"To change gadget");
        }
    }
    SwitchTips();
}

// ---- Refresh ------------------------------------------------------------------

bool SettingDlg::Checked(UINT id) const {
    return ::SendMessageW(::GetDlgItem(m_hWnd, static_cast<int>(id)), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SettingDlg::SetChecked(UINT id, bool checked) {
    ::SendMessageW(::GetDlgItem(m_hWnd, static_cast<int>(id)), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SettingDlg::ShowControl(UINT id, bool show) {
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (control) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void SettingDlg::ShowWarningDetails(bool show) {
    for (UINT id : {kCheckWarnStoppedFan, kCheckWarnHot, kLabelWarnStoppedFan, kLabelWarnHot}) ShowControl(id, show);
}

void SettingDlg::RefreshSettingPage() {
    // The main window may call this before the page's window exists. In that case there are no
    // controls to set.
    if (!m_hWnd) return;
    ShowControl(kCheckVellum, true);
    ShowControl(kLabelVellum, true);
    m_intervalEdit.ShowWindow(SW_HIDE);
    // Two characters are enough for 1..99, the range that PollIntervalFromText keeps.
    m_intervalEdit.SendMessage(EM_LIMITTEXT, 2);
    wchar_t interval[16];
    swprintf(interval, 16, L"%d", PollInterval);
    m_intervalEdit.SetWindowText(interval);
    SetChecked(kCheckStartup, SettingIsOn(L"Autorun"));
    SetChecked(kCheckTooltips, SettingIsOn(L"ToolTips"));
    SetChecked(kCheckVellum, SettingIsOn(L"Vellum"));
    SetChecked(kCheckTempUnit, SettingIsOn(L"TemperatureUnit"));
    SetChecked(kCheckQuitRestore, SettingIsOn(L"QuitState"));
    // "WarnMsg" 0..3 decides both the ticks and whether the two sub-boxes and their labels are
    // shown. Any other value clears all.
    WarningBoxes boxes = WarningBoxesFor(ReadAppSettingNumber(L"WarnMsg", 0));
    SetChecked(kCheckWarnMsg, boxes.main);
    SetChecked(kCheckWarnStoppedFan, boxes.stoppedFan);
    SetChecked(kCheckWarnHot, boxes.highTemperature);
    ShowWarningDetails(boxes.subVisible);
}

void SettingDlg::OnShowWindow(WPARAM show, LPARAM status) {
    // The base class handles the message first; the boxes are then refreshed only when the page is
    // being shown.
    CPageDlg::WindowProc(WM_SHOWWINDOW, show, status);
    if (show) RefreshSettingPage();
}

// ---- Commands -----------------------------------------------------------------

void SettingDlg::StoreInterval() {
    // The text is stored as typed, while PollInterval gets the limited value. For example, "150"
    // is written as "150" and PollInterval becomes 99.
    wchar_t text[65] = L"";
    m_intervalEdit.GetWindowText(text, 65);
    PollInterval = PollIntervalFromText(text);
    WriteAppSetting(L"Interval", text);
}

void SettingDlg::StoreAutorun(bool on) {
    InstallAutostartFromSettings(on, RegisterLogonTask);
    // The box shows what was stored: a task that could not be registered is off.
    if (on) SetChecked(kCheckStartup, SettingIsOn(L"Autorun"));
}

void SettingDlg::ApplyWarningClick(UINT id) {
    // The current visibility of the stopped-fan box stands in for subVisible. Example: with all
    // three ticked, unticking the stopped-fan box gives WarnMsg 1. Unticking the high-temperature
    // box as well leaves the switch with no sub-box, so the switch is cleared, the sub-boxes are
    // hidden and 0 is stored.
    WarningBoxes clicked{Checked(kCheckWarnMsg), Checked(kCheckWarnStoppedFan), Checked(kCheckWarnHot),
                         ::IsWindowVisible(::GetDlgItem(m_hWnd, kCheckWarnStoppedFan)) != FALSE};
    WarningBoxes boxes = WarningBoxesAfterClick(static_cast<int>(id), clicked);
    SetChecked(kCheckWarnMsg, boxes.main);
    SetChecked(kCheckWarnStoppedFan, boxes.stoppedFan);
    SetChecked(kCheckWarnHot, boxes.highTemperature);
    ShowWarningDetails(boxes.subVisible);
    wchar_t text[8];
    swprintf(text, 8, L"%d", WarnMsgFor(boxes));
    WriteAppSetting(L"WarnMsg", text);
}

void SettingDlg::OnSettingCommand(UINT id) {
    // Every check-box click also stores the interval edit's text. This includes the hidden clock
    // boxes, which then fall to the default case.
    StoreInterval();
    // A BS_AUTOCHECKBOX has already toggled itself when BN_CLICKED arrives, so this reads the new
    // state.
    bool on = Checked(id);
    switch (id) {
    case kCheckStartup:
        StoreAutorun(on);
        break;
    case kCheckTooltips:
        StoreFlag(L"ToolTips", on);
        if (Host) Host->ApplyTooltipSettings();
        break;
    case kCheckVellum:
        StoreFlag(L"Vellum", on);
        SyncStatusMonitor();
        break;
    case kCheckTempUnit:
        // The global is set before RedrawTiles so that the tiles draw in the new unit.
        TemperatureUnit = on ? 1 : 0;
        StoreFlag(L"TemperatureUnit", on);
        if (Host) Host->RedrawTiles();
        break;
    case kCheckQuitRestore:
        StoreFlag(L"QuitState", on);
        break;
    case kCheckWarnMsg:
    case kCheckWarnStoppedFan:
    case kCheckWarnHot:
        ApplyWarningClick(id);
        break;
    default:
        break;
    }
}

void SettingDlg::SyncStatusMonitor() {
    // When the setting is off, the monitor is asked to close and then ended if it is still
    // running. When it is on, the monitor is started unless it already runs.
    if (!SettingIsOn(L"Vellum")) {
        HWND vellum = FindVellumWindow();
        if (vellum) ::PostMessageW(vellum, WM_CLOSE, 0, 0);
        // Waits only if a window was found and WM_CLOSE was posted. It polls every 50 ms for up to
        // 2000 ms and stops as soon as the process is gone.
        for (DWORD waited = 0; vellum && waited < kVellumCloseWaitMs && VellumRuns(); waited += kVellumPollMs) {
            Sleep(kVellumPollMs);
        }
        // With no window to close, there is one 200 ms pause before the process is checked.
        if (!vellum) Sleep(kVellumStartStepMs);
        if (VellumRuns()) KillProcessByName(kVellumExe);
        return;
    }
    if (VellumRuns()) return;
    wchar_t path[kPathLength];
    // The monitor is started from the skin folder. If the path would not fit, nothing is started.
    int n = swprintf(path, kPathLength, L"%ls%ls", UiFolder, kVellumExe);
    if (n < 0 || n >= kPathLength) return;
    ShellExecuteW(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
    // Polls up to 15 times at 200 ms for the new process to appear. It returns whether or not the
    // process appeared.
    for (int step = 0; step < kVellumStartSteps && !VellumRuns(); ++step) Sleep(kVellumStartStepMs);
}

void SettingDlg::OnGadgetButton(UINT id) {
    // Maps id 12379..12386 to tile index 0..7. Without a Host, the click does nothing.
    if (Host) Host->ChooseTileQuantity(static_cast<int>(id - kFirstTileButton));
}

void SettingDlg::OnPhotoAdd() {
    if (Host) Host->ChoosePhotoFile();
}

void SettingDlg::OnPhotoReset() {
    if (Host) Host->ResetPhoto();
}

void SettingDlg::OnHScroll(WPARAM code, LPARAM slider) {
    // Any slider move shows APPLY. The base class then handles the scroll.
    m_applySize.ShowWindow(SW_SHOW);
    CPageDlg::WindowProc(WM_HSCROLL, code, slider);
}

void SettingDlg::OnApplyWindowSize() {
    wchar_t shrink[16], offset[16];
    // Turns slider positions back into skin values. For example, screen position 2 becomes "1366"
    // and font position 3 becomes "3".
    swprintf(shrink, 16, L"%d", ScreenSizeForPosition(m_screenSize.GetPos()));
    swprintf(offset, 16, L"%d", FontOffsetForPosition(m_fontSize.GetPos()));
    // The skin file is written before the new instance starts, so that its
    // ReadMainWindowSkinPlacement reads the new Shrink and Offset.
    WritePrivateProfileStringW(L"DIALOG", L"Shrink", shrink, SkinFilePath);
    WritePrivateProfileStringW(L"DIALOG", L"Offset", offset, SkinFilePath);
    // Only the program's own path, read whole, and the one switch: nothing
    // from outside goes into what is started.
    wchar_t self[kPathLength];
    if (!OwnProgramPath(self, kPathLength)) return;
    ShellExecuteW(nullptr, nullptr, self, L"/R", UiFolder, SW_SHOWNORMAL);
}

// ---- Dispatch -----------------------------------------------------------------

LRESULT SettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // Only BN_CLICKED is handled here. Other notifications go on to the base class.
        if (HIWORD(wParam) != BN_CLICKED) break;
        if (id >= kFirstCheck && id <= kLastCheck) {
            OnSettingCommand(id);
            return 0;
        }
        if (id >= kFirstTileButton && id <= kLastTileButton) {
            OnGadgetButton(id);
            return 0;
        }
        if (id == kPhotoAdd) {
            OnPhotoAdd();
            return 0;
        }
        if (id == kPhotoReset) {
            OnPhotoReset();
            return 0;
        }
        if (id == kApplySize) {
            OnApplyWindowSize();
            return 0;
        }
        break;
    }
    case WM_SHOWWINDOW:
        OnShowWindow(wParam, lParam);
        return 0;
    case WM_HSCROLL:
        OnHScroll(wParam, lParam);
        return 0;
    default:
        break;
    }
    // Messages not handled above, and WM_COMMAND ids outside these ranges, go to CPageDlg.
    return CPageDlg::WindowProc(message, wParam, lParam);
}
