/*
 * Runs the main window. At dialog start it reads the card count, builds the skinned buttons,
 * gadget tiles, labels and six pages, reads the poll and unit settings, and starts timers that
 * poll readings, tick fans and lighting, and check temperatures. Button commands, tray
 * notifications and skin clicks go through WindowProc to page switching, profiles, photo changes
 * and the card menu. Background jobs report through WM_BUSYCOUNT and WM_WAITBOXSTATUS, which gate
 * the profile buttons and the window's enabled state. PaintState steps through the first paints to
 * decide whether the window opens or goes to the tray, and shut-down unloads the driver only after
 * every job has ended.
 */
#include "Kestrel/CKsDlg.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <cwchar>
#include <initializer_list>
#include <vector>

#include "Kestrel/AppSettings.h"
#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/CKsApp.h"
#include "Kestrel/FrameView.h"
#include "Kestrel/KestrelMessages.h"
#include "Kestrel/MonitorPoll.h"
#include "Kestrel/MonitorReadings.h"
#include "Kestrel/PageFonts.h"
#include "Kestrel/TemperatureWarnings.h"
#include "Kestrel/resource.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/LedSave.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/SettingsStore.h"
#include "gpuaccess/SystemUtils.h"
#include "skin/SkinDialogs.h"
#include "progwide/ProgramValues.h"
#include "skin/CCButton.h"
#include "skin/CControlStatic.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

// Number of cards reported at dialog start. Every loop over cards and the start of the timers
// depend on it; zero or less leaves the tiles with their placeholders.
int GpuCount = 0;
// Poll period in seconds, replaced in OnInitDialog by the "Interval" setting clamped to 1 through
// kLongestPollSeconds.
int PollInterval = 3;

namespace {

// {AB4C5D2E-7F13-4A8B-9E61-3C2D5B7A9F04}
constexpr GUID TrayIconGuid = {0xab4c5d2e, 0x7f13, 0x4a8b, {0x9e, 0x61, 0x3c, 0x2d, 0x5b, 0x7a, 0x9f, 0x04}};

// 16 keeps its low four bits zero, which OnSysCommand masks away before comparing.
constexpr UINT kAboutCommand = 16;
constexpr UINT kTrayOpen = 12301;
constexpr UINT kTrayQuit = 12299;
// Card menu entries take consecutive ids from here: card 0 is 12623 and card 2 is 12625. At most
// kGpuMenuLimit cards are listed.
constexpr UINT kGpuMenuFirst = 12623;
constexpr int kGpuMenuLimit = 99;
constexpr UINT kPhotoId = 12347;
constexpr UINT kGpuNameId = 12345;
constexpr UINT kProfileLabelId = 12346;
// Profile buttons 12330 to 12335 are profiles 1 to 6; OnButtonCommand subtracts 12329.
constexpr UINT kFirstProfileButton = 12330;
constexpr UINT kLastProfileButton = 12335;
// WindowProc passes WM_COMMAND on only for ids in this range; an id in it that no case names falls
// to the default branch and does nothing unless it is a profile button.
constexpr UINT kFirstCommand = 12313;
constexpr UINT kLastCommand = 12336;
// Shut-down budget for the jobs: 64 x 100 ms = 6400 ms.
constexpr int kBusyWaits = 64;
constexpr DWORD kBusyWaitMs = 100;
// The poll period in ms must fit the timer's range.
constexpr long kLongestPollSeconds = 2147483;
// What first-version controllers show after Windows has ended the session.
constexpr unsigned long kSessionEndColour = 0x0000C845;
// A lighting save writes 8 bytes 220 ms apart.
constexpr DWORD kLedSaveWaitMs = 2500;

constexpr wchar_t kProductPage[] = L"https://www.kovra.com/kestrel";
constexpr wchar_t kMakerHomePage[] = L"https://www.kovra.com/";
constexpr wchar_t kControlPanel[] = L"C:\\Program Files\\NVIDIA Corporation\\Control Panel Client\\nvcplui.exe";
constexpr wchar_t kPhotoFilter[] = L"Portable Network Graphic file (*.PNG)\0*.png\0JPEG file (*.JPG)\0*.jpg\0";

enum ButtonIds : UINT {
    IdMinimize = 12313,
    IdLogo = 12314,
    IdClose = 12315,
    IdBrand = 12316,
    IdRestoreAll = 12317,
    IdSaveBios = 12318,
    IdNvPanel = 12320,
    IdSetting = 12321,
    IdOverClock = 12322,
    IdMasterMode = 12323,
    IdFanControl = 12324,
    IdLedControl = 12325,
    IdStatus = 12326,
    IdInformation = 12327,
    IdInfo = 12328,
    IdProfile = 12329,
    IdGpuSelect = 12336,
};

// One row per main-window button. `toggle` is handed to the control as its toggle mode, and the
// page buttons (2) keep a pressed state that ShowPage reads.
struct ButtonEntry {
    bool imageOnly;  // CCButton; otherwise CButtonCtrl with the button font
    UINT id;
    const wchar_t* text;
    const wchar_t* key;
    int toggle;
    const wchar_t* tipKey;      // null: no tool tip
    const wchar_t* tipDefault;  // null: the product or maker name (below)
};

// In member order.
const ButtonEntry kButtons[kMainButtonCount] = {
    {true, IdLogo, L"Logo", L"Logo", 0, L"ButtonLogoTip", nullptr},
    {true, IdMinimize, L"Minimize", L"Minimize", 0, L"ButtonMinimizeTip", L"Minimize"},
    {true, IdClose, L"Close", L"Close", 0, L"ButtonCloseTip", L"Close"},
    {true, IdBrand, L"Brand", L"Brand", 0, L"ButtonBrandTip", nullptr},
    {false, IdRestoreAll, L"RestoreAll", L"RestoreAll", 0, L"ButtonRestoreTip", L"Restore All"},
    {false, IdSaveBios, L"BIOS", L"BIOS", 0, L"ButtonSaveBIOSTip", L"Save BIOS"},
    {false, IdInformation, L"Information", L"Information", 0, L"ButtonInfoTip", L"Information"},
    {true, IdNvPanel, L"NVCtrlPanel", L"NVCtrlPanel", 0, L"ButtonNVPanelTip", L"NVIDIA Control Panel"},
    {false, IdSetting, L"SETTING", L"Setting", 2, L"ButtonSettingTip", L"Setting"},
    {false, IdOverClock, L"OVER CLOCKER", L"OverClock", 2, L"ButtonOCTip", L"Over Clock"},
    {false, IdMasterMode, L"MasterMode", L"MasterMode", 2, L"ButtonMasterModeTip", L"Master Mode"},
    {false, IdFanControl, L"FAN DUTY", L"FanControl", 2, L"ButtonFanControlTip", L"Fan Control"},
    {false, IdLedControl, L"LIGHTING", L"LedControl", 2, L"ButtonLedControlTip", L"RGB Control"},
    {false, IdStatus, L"STATUS", L"Status", 2, L"ButtonStatusTip", L"Status"},
    {true, IdInfo, L"Info", L"Info", 2, L"ButtonInfoTip", L"Info"},
    {false, IdProfile, L"Profile", L"Profile", 2, L"ButtonProfileTip", L"Profile"},
    {false, 12330, L"GAME MODE", L"Profile1", 2, L"ButtonProfile1Tip", L"Profile #1"},
    {false, 12331, L"Silent Mode", L"Profile2", 2, L"ButtonProfile2Tip", L"Profile #2"},
    {false, 12332, L"OC Mode", L"Profile3", 2, L"ButtonProfile3Tip", L"Profile #3"},
    {false, 12333, L"Profile 01", L"Profile4", 2, L"ButtonProfile4Tip", L"Profile #4"},
    {false, 12334, L"Profile 02", L"Profile5", 2, L"ButtonProfile5Tip", L"Profile #5"},
    {true, 12335, L"Profile #6", L"Profile6", 2, L"ButtonProfile6Tip", L"Profile #6"},
    {true, IdGpuSelect, L"GPUSelect", L"GPUSelect", 0, nullptr, nullptr},
};

// The order in which the button windows are made; each is still stored at its kButtons index.
const UINT kCreationOrder[kMainButtonCount] = {
    IdLogo,        IdMinimize,  IdClose,        IdBrand,     IdNvPanel,   IdInfo,   IdProfile, IdRestoreAll,
    IdSaveBios,    IdInformation, IdSetting,    IdOverClock, IdMasterMode, IdFanControl, IdLedControl, IdStatus,
    12330,         12331,       12332,          12333,       12334,       12335,    IdGpuSelect,
};

// The buttons that get a tool tip. IdGpuSelect is absent, so its null tipKey never reaches
// ButtonTip.
const UINT kToolOrder[] = {
    IdMinimize,  IdClose,  IdRestoreAll, IdSaveBios, IdInformation, IdNvPanel, IdSetting, IdOverClock,
    IdMasterMode, IdFanControl, IdLedControl, IdStatus, IdInfo, IdProfile, IdLogo, IdBrand,
    12330, 12331, 12332, 12333, 12334, 12335,
};

// The page buttons in the order every page loop visits them.
const UINT kPageButtons[kPageCount] = {IdSetting, IdOverClock, IdFanControl, IdLedControl, IdStatus, IdInformation};

struct PageEntry {
    const wchar_t* key;  // text-file section and key of the title
    const wchar_t* defaultTitle;
};
// Index i matches Page(i) and kPageButtons[i].
const PageEntry kPages[kPageCount] = {
    {L"Setting", L"SETTING"},     {L"OverClock", L"OVER CLOCKER"}, {L"FanControl", L"FAN CONTROL"},
    {L"LedControl", L"RGB CONTROL"}, {L"Status", L"STATUS"},       {L"Information", L"INFORMATION"},
};

// With no built-in default, the brand button falls back to MakerKeyName and the logo button to
// ProductTitle.
std::wstring ButtonTip(const ButtonEntry& b) {
    const wchar_t* builtIn = b.tipDefault;
    if (!builtIn) builtIn = b.id == IdBrand ? MakerKeyName : ProductTitle;
    return ReadSkinText(L"Button", b.tipKey, builtIn, TextFilePath);
}

// Linear search of kButtons; returns null for an id the table does not hold.
const ButtonEntry* FindButton(UINT id) {
    for (const ButtonEntry& b : kButtons) {
        if (b.id == id) return &b;
    }
    return nullptr;
}

// Rounds half up for positive values: 269 at scale 1.25 gives 336.25 + 0.5, truncated to 336.
int RoundScaled(long v, double scale) { return static_cast<int>(v * scale + 0.5); }

// The popup is right-aligned when the system drops menus to the right of their anchor.
UINT MenuAlignment() { return GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : 0; }

}  // namespace

CKsDlg::CKsDlg(CWnd* parent)
    : CCDlg(IDD_KESTREL_DIALOG, parent),
      m_settingPage(nullptr),
      m_ocPage(nullptr),
      m_fanPage(nullptr),
      m_ledPage(nullptr),
      m_statusPage(nullptr),
      m_infoPage(nullptr) {
    // LR_SHARED: the system owns the icon, and nothing here destroys it.
    m_hIcon = static_cast<HICON>(LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0,
                                            0, LR_DEFAULTSIZE | LR_SHARED));
    // The frame-view globals start cleared: no reader thread, no stop request, and no fresh
    // metrics, the last set under the lock the reader uses.
    FrameViewThread = nullptr;
    FrameViewStop = 0;
    {
        std::lock_guard hold(FrameViewMetrics.lock);
        FrameViewMetrics.fresh = 0;
    }
}

CKsDlg::~CKsDlg() { DestroyFromDestructor(typeid(CKsDlg)); }

int CKsDlg::SelectedCard() const { return SelectedGpu; }

int CKsDlg::CardCount() const { return GpuCount; }

int CKsDlg::ActiveProfileNumber() const { return ActiveProfile; }

// A tile index outside 0 to kGadgetTileCount-1 is ignored.
void CKsDlg::ChooseTileQuantity(int tile) {
    if (tile >= 0 && tile < kGadgetTileCount) m_tiles[tile].ChooseQuantity();
}

void CKsDlg::RedrawTiles() {
    // The unit is part of the tile's rendered image: render it again.
    for (CGadget& tile : m_tiles) {
        if (tile.GetQuantity() == GpuTemperature) tile.RenderTile();
        tile.Invalidate(FALSE);
    }
}

// A null handle keeps the wait box already set.
void CKsDlg::SetWaitBoxWindow(HWND waitBox) {
    if (waitBox) m_waitBox = waitBox;
}

// ---- Initialisation -------------------------------------------------------

BOOL CKsDlg::OnInitDialog() {
    CCDlg::OnInitDialog();

    wchar_t about[64] = L"";
    // The About entry is added only when its string loads; a longer string is cut to the
    // 64-character buffer.
    if (LoadStringW(AfxGetResourceHandle(), IDS_ABOUTBOX, about, 64) > 0) {
        HMENU system = ::GetSystemMenu(m_hWnd, FALSE);
        if (system) {
            AppendMenuW(system, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(system, MF_STRING, kAboutCommand, about);
        }
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The card count comes first, because the tool tips and timers below depend on GpuCount.
    GpuCount = InitializeNvAPI();

    for (int i = 0; i < kPageCount; ++i) {
        ReadSkinText(m_pageTitles[i], 64, kPages[i].key, kPages[i].key, kPages[i].defaultTitle, TextFilePath);
    }
    CreateButtons();
    CreateTiles();
    CreateLabels();

    // The toggling buttons start released; ShowPage later presses the shown page's button.
    for (UINT id : {IdSetting, IdOverClock, IdMasterMode, IdFanControl, IdLedControl, IdStatus, IdInfo, IdProfile}) {
        Button(id)->SetToggleState(0);
    }
    // These three buttons are created but stay hidden.
    for (UINT id : {IdInfo, IdMasterMode, IdProfile}) Button(id)->ShowWindow(SW_HIDE);

    long interval = ReadIntervalSetting(3);
    // An interval of 0 or less becomes 3; 5000000 becomes 2147483, which gives a timer period of
    // 2147483000 ms.
    PollInterval = interval < 1 ? 3 : (interval > kLongestPollSeconds ? kLongestPollSeconds : interval);
    long unit = ReadAppSettingNumber(L"TemperatureUnit", 0);
    // Any value below 1 means unit 0; larger values are kept as read.
    TemperatureUnit = unit < 1 ? 0 : static_cast<int>(unit);

    // Read before CreatePages, which uses the offsets and the background path.
    ReadPagePlacement();
    CreatePages();
    ConfigureWaitBox();

    // Without a card no timer runs, so nothing polls, ticks or warns.
    if (GpuCount > 0) StartTimers();
    AddTrayIcon();
    ApplyTooltipSettings();
    m_settingPage.SyncStatusMonitor();
    // The pages are built: later loads are one file at a time.
    ReleaseSkinImageCache();
    return TRUE;
}

void CKsDlg::CreateButtons() {
    // If the font cannot be made, the text buttons get a null font handle.
    HFONT font = CreateSkinFont(SkinFontHeight(kPageCaptionFontHeight, UiScale, FontOffset));
    if (font) m_buttonFont.Attach(font);
    for (UINT id : kCreationOrder) {
        // The index is the entry's distance into kButtons, so m_buttons keeps member order
        // whatever the creation order.
        int index = static_cast<int>(FindButton(id) - kButtons);
        const ButtonEntry& b = kButtons[index];
        if (b.imageOnly) {
            auto button = std::make_unique<CCButton>();
            button->CreateFromSkin(b.text, this, b.id, SkinFilePath, L"Button", b.key, UiFolder, UiScale, 0,
                                   b.toggle);
            m_buttons[index] = std::move(button);
        } else {
            auto button = std::make_unique<CButtonCtrl>();
            button->CreateFromSkin(b.text, this, b.id, SkinFilePath, L"Button", b.key, UiFolder,
                                   static_cast<HFONT>(m_buttonFont.GetSafeHandle()), UiScale, 0, b.toggle);
            m_buttons[index] = std::move(button);
        }
    }
}

void CKsDlg::CreateTiles() {
    for (int i = 0; i < kGadgetTileCount; ++i) {
        wchar_t key[16];
        // Keys run "Gadget1", "Gadget2" and so on, and the control ids are consecutive from
        // kGadgetFirstControlId.
        swprintf(key, 16, L"Gadget%d", i + 1);
        m_tiles[i].CreateFromSkin(this, kGadgetFirstControlId + i, SkinFilePath, L"Gadget", key, UiFolder, UiScale,
                                  FontOffset, kTileDefaults[i].quantity, kTileDefaults[i].placeholder);
    }
    m_photo.CreateFromSkin(L"TEST PHOTO", this, kPhotoId, SkinFilePath, L"Photo", L"Photo", UiFolder, UiScale, 1, 0,
                           1);
}

void CKsDlg::CreateLabels() {
    HFONT font = CreateSkinFont(SkinFontHeight(kMainLabelFontHeight, UiScale, FontOffset));
    if (font) m_labelFont.Attach(font);
    HFONT label = static_cast<HFONT>(m_labelFont.GetSafeHandle());
    TextGPUName.CreateFromSkin(L"GeForce RTX\u2122", SS_LEFT, this, kGpuNameId, SkinFilePath, L"Static",
                               L"TextGPUName", label, UiScale, 0xFFE600);
    std::wstring profile = ReadSkinText(L"Static", L"Profile", L"PROFILE", TextFilePath);
    TextProfileLabel.CreateFromSkin(profile.c_str(), SS_RIGHT, this, kProfileLabelId, SkinFilePath, L"Static",
                                    L"TextProfileLabel", label, UiScale, 0x7A5C00);
}

void CKsDlg::ReadPagePlacement() {
    std::wstring background = ReadSkinValue(L"DIALOG", L"ControlBK", SkinFilePath);
    // The built-in background, used when the skin names none.
    if (background.empty()) background = L"TEST_4b.png";
    JoinUiPath(m_pageBackground, background.c_str());
    std::wstring control = ReadSkinValue(L"DIALOG", L"Control", SkinFilePath);
    if (control.empty()) control = L"269, 466";
    // "269, 466" splits into x and y; a missing part counts as 0. Both are scaled by UiScale and
    // used as offsets from the main window's top-left corner.
    std::vector<std::wstring> parts = SplitSkinList(control);
    long x = parts.size() > 0 ? ParseSkinDecimal(parts[0]) : 0;
    long y = parts.size() > 1 ? ParseSkinDecimal(parts[1]) : 0;
    m_pageOffsetX = RoundScaled(x, UiScale);
    m_pageOffsetY = RoundScaled(y, UiScale);
}

void CKsDlg::CreatePages() {
    // Width and height are 0: the pages are given only a position.
    const SkinSetupRect at{m_pageOffsetX, m_pageOffsetY, 0, 0};
    for (int i = 0; i < kPageCount; ++i) {
        CPageDlg* page = Page(i);
        page->SetHost(this);
        // The warning box, a plain dialog, comes between the status and the information page.
        if (i == 5) m_warningBox.Create(IDD_WARNING_BOX);
        page->SetupSkin(m_pageTitles[i], m_pageBackground, at, Margin, Shrink, FontOffset, 0, 1);
        // Each page is created from its own template id, kept in m_nIDHelp.
        page->Create(page->m_nIDHelp);
    }
}

void CKsDlg::ConfigureWaitBox() {
    // Posted in this order; the first message hands the wait box the main window's handle.
    if (!m_waitBox) return;
    ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, reinterpret_cast<WPARAM>(m_hWnd), 99);
    ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0x00C80003);
    ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0x00000004);
    ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0x000F0005);
    ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0x00960006);
}

void CKsDlg::StartTimers() {
    // The frame-view reader runs only when "FvSDK" is exactly 1.
    if (ReadAppSettingNumber(L"FvSDK", 0) == 1) {
        m_frameView = 1;
        StartFrameView();
    }
    // The profiles are applied before the first poll and ticks.
    ApplyActiveProfiles(1);
    SetTimer(TIMER_POLL, static_cast<UINT>(PollInterval) * 1000u);
    // FanTick(1) and LedTick(1) run once now, because a timer first fires only after its period.
    FanTick(1);
    SetTimer(TIMER_FAN, 5000);
    LedTick(1);
    SetTimer(TIMER_LED, 200);
    // Temperatures are checked every 30 s.
    SetTimer(TIMER_WARNING, 30000);
}

void CKsDlg::AddTrayIcon() {
    m_trayIcon = NOTIFYICONDATAW{};
    m_trayIcon.cbSize = sizeof m_trayIcon;
    m_trayIcon.hWnd = m_hWnd;
    m_trayIcon.uID = kTrayIconId;
    m_trayIcon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_GUID | NIF_SHOWTIP;
    m_trayIcon.uCallbackMessage = WM_TRAYNOTIFY;
    // Falls back to the window's own icon when the metric-sized one cannot load.
    if (FAILED(LoadIconMetric(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), LIM_LARGE,
                              &m_trayIcon.hIcon))) {
        m_trayIcon.hIcon = m_hIcon;
    }
    // The zeroed struct keeps the tip's last character 0, so a long title is cut and still
    // terminated.
    wcsncpy(m_trayIcon.szTip, ProductTitle, ARRAYSIZE(m_trayIcon.szTip) - 1);
    m_trayIcon.guidItem = TrayIconGuid;
    Shell_NotifyIconW(NIM_ADD, &m_trayIcon);
    // With version 4 the callback's lParam carries the event in its low word and the icon id in
    // its high word, which is how OnTrayNotify reads it.
    m_trayIcon.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconW(NIM_SETVERSION, &m_trayIcon);
}

// Sends only the GUID and the show-tip flag and leaves the icon as it is. It is used whenever the
// window goes to the tray and after a balloon ends.
void CKsDlg::ModifyTrayIcon() {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = m_hWnd;
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_GUID | NIF_SHOWTIP;
    icon.guidItem = TrayIconGuid;
    Shell_NotifyIconW(NIM_MODIFY, &icon);
}

void CKsDlg::RefreshTrayIcon() { ModifyTrayIcon(); }

void CKsDlg::ApplyTooltipSettings() {
    // Tools are added only when the tool tip window is first created; later calls only switch the
    // tips on or off.
    if (!m_toolTips.m_hWnd && m_toolTips.Create(this, TTS_NOANIMATE | TTS_NOFADE)) {
        for (UINT id : kToolOrder) {
            m_toolTips.AddTool(Button(id), ButtonTip(*FindButton(id)).c_str());
        }
        m_toolTips.AddTool(&m_photo,
                           ReadSkinText(L"Button", L"TestphotoTip", L"Double click to change picture", TextFilePath)
                               .c_str());
        for (int i = 0; i < kGadgetTileCount; ++i) {
            wchar_t key[16];
            // Tip keys use two digits ("Gadget01Tip"), unlike the tiles' "Gadget1".
            swprintf(key, 16, L"Gadget%02dTip", i + 1);
            m_toolTips.AddTool(&m_tiles[i],
                               ReadSkinText(L"Button", key, L"Double click to change gadget", TextFilePath).c_str());
        }
        // The card-name tip is added only when a double click can choose among several cards.
        if (GpuCount > 1) {
            m_toolTips.AddTool(&TextGPUName, ReadSkinText(L"Button", L"GPUSelectTip",
                                                          L"Double click to select video card", TextFilePath)
                                                 .c_str());
        }
    }
    if (!m_toolTips.m_hWnd) return;
    // Tips are on only when "ToolTips" is exactly 1. When they are off, the pause is set, so
    // PreTranslateMessage relays nothing.
    bool on = ReadAppSettingNumber(L"ToolTips", 0) == 1;
    m_toolTips.Activate(on);
    m_ocPage.ApplyTooltipSettings();
    m_settingPage.ApplyTooltipSettings();
    m_ledPage.ApplyTooltipSettings();
    SetTooltipPause(on ? 0 : 1);
}

void CKsDlg::SetTooltipPause(int pause) {
    // The pause is shared with the three pages that have tool tips of their own.
    m_tooltipPause = m_settingPage.TooltipPause = m_ocPage.TooltipPause = m_ledPage.TooltipPause = pause;
}

void CKsDlg::EnableProfileButtons(BOOL enable) {
    // The profile ids are consecutive, so the loop covers all six buttons.
    for (UINT id = kFirstProfileButton; id <= kLastProfileButton; ++id) Button(id)->EnableWindow(enable);
}

void CKsDlg::MarkProfileButton(int id) {
    for (UINT b = kFirstProfileButton; b <= kLastProfileButton; ++b) {
        // At most one profile button is pressed: the one with this id, or none for an id outside
        // 12330 to 12335.
        Button(b)->SetToggleState(static_cast<int>(b) == id ? 1 : 0);
    }
}

void CKsDlg::ShowAboutBox() {
    // Tool tips are paused while the modal about box is open.
    SetTooltipPause(1);
    CDialogEx about(IDD_ABOUTBOX, this);
    about.DoModal();
    SetTooltipPause(0);
}

void CKsDlg::ShowGpuMenu(CWnd* owner, POINT at) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    for (int i = 0; i < GpuCount && i < kGpuMenuLimit; ++i) {
        wchar_t name[260] = L"";
        // Each name comes from the card library, or is "GPU #n" counting from 1 when it cannot be
        // read.
        if (!GetFullNameNvAPI(i, name)) swprintf(name, 260, L"GPU #%d", i + 1);
        if (i > 0) menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | (i == SelectedGpu ? MF_CHECKED : 0), kGpuMenuFirst + i, name);
    }
    // The window is made foreground first, so the popup closes when the user clicks elsewhere.
    SetForegroundWindow();
    UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_HORPOSANIMATION | MenuAlignment(), at.x,
                                      at.y, owner);
    menu.DestroyMenu();
    // With TPM_RETURNCMD a dismissed menu returns 0; that and any id below the first card return
    // here.
    if (chosen < kGpuMenuFirst) return;
    int index = static_cast<int>(chosen - kGpuMenuFirst);
    // Only cards the table holds.
    if (index >= kGpuMenuLimit || index >= GpuCount || index == SelectedGpu) return;
    // Switching cards reapplies the profiles, runs a poll and both ticks at once, then refreshes
    // every page so none shows the former card's values.
    SelectedGpu = index;
    ApplyActiveProfiles(0);
    PollMonitor();
    FanTick(0);
    LedTick(0);
    for (int i = 0; i < kPageCount; ++i) RefreshPage(i);
    for (int i = 0; i < kPageCount; ++i) Page(i)->UpdateWindow();
    UpdateWindow();
}

// ---- Periodic work ----------------------------------------------------------

void CKsDlg::PollMonitor() {
    // Without a card the tiles keep their placeholders, whoever asks.
    if (GpuCount <= 0) return;
    wchar_t name[260] = L"";
    if (GetFullNameNvAPI(SelectedGpu, name)) TextGPUName.SetWindowText(name);
    // Readings are indexed by quantity; frame-view readings are laid over them while the reader
    // runs.
    ReadMonitorValues(SelectedGpu, m_readings);
    if (m_frameView) TakeFrameViewReadings(FrameViewMetrics, SelectedGpu, m_readings);
    // The frame-rate items appear only while the reader runs and card 0 is selected.
    int frameRateItems = m_frameView && SelectedGpu == 0 ? 1 : 0;
    for (CGadget& tile : m_tiles) {
        tile.SetFrameRateItems(frameRateItems);
        int quantity = tile.GetQuantity();
        // Tiles whose quantity is not a gadget quantity keep their value.
        if (IsGadgetQuantity(quantity)) tile.SetValue(m_readings[quantity]);
    }
}

DWORD WINAPI CKsDlg::FrameViewReaderThread(void* connectionAddress) {
    // The parameter is the address of the connection pointer; a null address or a null connection
    // ends the thread with 1.
    void* connection = connectionAddress ? *static_cast<void**>(connectionAddress) : nullptr;
    if (!connection) return 1;
    FrameViewSubscribe(connection);
    // The stop flag is checked between passes and in every 50 ms slice.
    while (!FrameViewStop.load()) {
        FrameViewReaderPass(connection, FrameViewMetrics);
        // The 1000 ms pause, in slices so that a stop request ends it early.
        for (int slice = 0; slice < 20 && !FrameViewStop.load(); ++slice) Sleep(50);
    }
    return 0;
}

void CKsDlg::StartFrameView() { StartFrameViewReader(FrameViewReaderThread); }

void CKsDlg::StopFrameView() { StopFrameViewReader(kFrameViewStopWaitMs); }

void CKsDlg::CheckTemperatureWarnings() {
    long warnMsg = ReadAppSettingNumber(L"WarnMsg", 0);
    std::vector<CardHeat> cards;
    for (int gpu = 0; gpu < GpuCount; ++gpu) {
        // The larger of tach readings 1 and 2 is the card's fan figure for the warning.
        unsigned long first = GetTachReadingNvAPI(gpu, 1);
        unsigned long second = GetTachReadingNvAPI(gpu, 2);
        cards.push_back(CardHeat{ReadTemperatureNvAPI(gpu, 0, 0), static_cast<int>(first > second ? first : second)});
    }
    // Without a warning box, the readings are taken and dropped.
    if (!m_warningBox.m_hWnd) return;
    // A box already on screen is brought to the front and keeps its text; a new warning is chosen
    // only while it is hidden.
    if (m_warningBox.IsWindowVisible()) {
        m_warningBox.SetActiveWindow();
        m_warningBox.SetForegroundWindow();
        return;
    }
    TemperatureWarning warning = ChooseTemperatureWarning(cards.data(), static_cast<int>(cards.size()), warnMsg);
    ::SetDlgItemTextW(m_warningBox.m_hWnd, IDC_WARNING_TEXT, TemperatureWarningText(warning));
    // With no warning the box is hidden; any other warning shows it with the chosen text.
    m_warningBox.ShowWindow(warning == NoTemperatureWarning ? SW_HIDE : SW_SHOW);
}

void CKsDlg::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_POLL:
        PollMonitor();
        break;
    case TIMER_FAN:
        FanTick(0);
        break;
    case TIMER_LED:
        LedTick(0);
        break;
    case TIMER_WARNING:
        CheckTemperatureWarnings();
        break;
    default:
        break;
    }
    // Every timer message also goes to default processing.
    Default();
}

// ---- Messages ---------------------------------------------------------------

LRESULT CKsDlg::OnTrayNotify(WPARAM, LPARAM lParam) {
    // Under version 4 the high word is the icon id; notifications for other icons are ignored.
    if (HIWORD(lParam) != kTrayIconId) return 0;
    switch (LOWORD(lParam)) {
    case WM_CONTEXTMENU:
        ShowTrayMenu();
        break;
    case WM_LBUTTONUP:
        ShowPage(0);
        break;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONUSERCLICK:
        RefreshTrayIcon();
        break;
    default:
        break;
    }
    return 0;
}

void CKsDlg::ShowTrayMenu() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    menu.AppendMenu(MF_STRING, kTrayOpen, L"Open");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kTrayQuit, L"Quit");
    POINT at{};
    GetCursorPos(&at);
    SetForegroundWindow();
    UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_HORPOSANIMATION | MenuAlignment(), at.x,
                                      at.y, this);
    // Quit is posted, so the close runs through OnClose after the menu has returned.
    if (chosen == kTrayQuit) PostMessage(WM_CLOSE);
    if (chosen == kTrayOpen) ShowPage(0);
    menu.DestroyMenu();
}

LRESULT CKsDlg::OnBusyCount(WPARAM, LPARAM lParam) {
    // A message whose high word is not 1 only reports the count.
    if (HIWORD(lParam) != 1) return BusyCounter;
    // A nonzero low word is a start and a zero one is an end, which never takes the count below 0:
    // two ends after one start leave 0.
    if (LOWORD(lParam) != 0) {
        ++BusyCounter;
    } else if (BusyCounter > 0) {
        --BusyCounter;
    }
    // Only when the count is 0 are the pages refreshed and brought forward, the profile buttons
    // enabled and the wait box told.
    if (BusyCounter > 0) return BusyCounter;
    bool visible = IsWindowVisible() != FALSE;
    if (visible) UpdateWindow();
    if (m_ocPage.m_hWnd) {
        m_ocPage.RefreshOverclockPage();
        m_ocPage.SetForegroundWindow();
    }
    if (m_fanPage.m_hWnd) {
        m_fanPage.RefreshFanPage();
        m_fanPage.SetForegroundWindow();
    }
    if (m_ledPage.m_hWnd) {
        m_ledPage.RefreshLedPage();
        m_ledPage.SetForegroundWindow();
    }
    for (CCDlg* page : {static_cast<CCDlg*>(&m_settingPage), static_cast<CCDlg*>(&m_statusPage),
                        static_cast<CCDlg*>(&m_infoPage)}) {
        if (page->m_hWnd) page->SetForegroundWindow();
    }
    // Also while hidden: a job that ends after the window went to the
    // notification area must not leave the buttons disabled for good.
    EnableProfileButtons(TRUE);
    if (AfxGetApp()) AfxGetApp()->EndWaitCursor();
    if (m_waitBox) ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0);
    return BusyCounter;
}

LRESULT CKsDlg::OnWaitBoxStatus(WPARAM wParam, LPARAM lParam) {
    // Ignored, returning 1, while PaintState is 0 or above, that is until a paint has set it to
    // -1.
    if (PaintState >= 0) return 1;
    if (wParam == kWaitBoxBeginWParam && lParam == kWaitBoxBeginLParam) {
        // The main window and every page stay disabled until the finished pair arrives.
        EnableWindow(FALSE);
        SetPagesEnabled(FALSE);
        if (m_waitBox) ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 1);
    } else if (wParam == kWaitBoxWorkDoneWParam && lParam == kWaitBoxWorkDoneLParam) {
        // Work done only ends the wait cursor and tells the box; the windows are enabled again
        // only by the finished pair.
        if (AfxGetApp()) AfxGetApp()->EndWaitCursor();
        if (m_waitBox) ::PostMessageW(m_waitBox, WM_WAITBOXCOMMAND, 0, 0);
    } else if (wParam == kWaitBoxFinishedWParam && lParam == kWaitBoxFinishedLParam) {
        EnableWindow(TRUE);
        SetActiveWindow();
        SetForegroundWindow();
        SetPagesEnabled(TRUE);
        // Activated again, the main window can lie over its shown page in
        // Wine's window order, as after a drag.
        RaiseShownPage();
    }
    return 0;
}

void CKsDlg::SetPagesEnabled(BOOL enable) {
    for (int i = 0; i < kPageCount; ++i) {
        if (Page(i)->m_hWnd) Page(i)->EnableWindow(enable);
    }
}

void CKsDlg::OnButtonCommand(UINT id) {
    switch (id) {
    case IdMinimize:
        // Posted, so the minimise runs after this handler returns.
        PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        break;
    case IdLogo:
        ShellExecuteW(nullptr, nullptr, kProductPage, nullptr, nullptr, SW_SHOWNORMAL);
        break;
    case IdClose:
        HideToTray();
        break;
    case IdBrand:
        ShellExecuteW(nullptr, nullptr, kMakerHomePage, nullptr, nullptr, SW_SHOWNORMAL);
        break;
    case IdRestoreAll: {
        std::wstring tip = ReadSkinText(L"Button", L"ButtonRestoreTip", L"Restore All", TextFilePath);
        wchar_t caption[300];
        // The caption is the restore tip, a dash, and the product title.
        swprintf(caption, 300, L"%ls - %ls", tip.c_str(), ProductTitle);
        if (MessageBoxW(m_hWnd, L"Do you want to reset all settings ?\n", caption, MB_YESNO | MB_ICONQUESTION) ==
            IDYES) {
            // Only a yes resets, with quitting 0, so the gadgets, photo and profile are reset too.
            RestoreDefaults(0);
        }
        break;
    }
    case IdSaveBios: {
        EnsureAdministrator(m_hWnd, 0);
        wchar_t romvault[kPathLength];
        // Romvault.exe from the UI folder starts only when its path could be joined; the window
        // minimises either way.
        if (JoinUiPath(romvault, L"Romvault.exe")) {
            ShellExecuteW(nullptr, nullptr, romvault, nullptr, nullptr, SW_SHOWNORMAL);
        }
        PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
        break;
    }
    case IdNvPanel:
        ShellExecuteW(nullptr, nullptr, kControlPanel, nullptr, nullptr, SW_SHOWNORMAL);
        break;
    case IdSetting:
    case IdOverClock:
    case IdFanControl:
    case IdLedControl:
    case IdStatus:
    case IdInformation:
        // A page button passes its own id, which ShowPage matches against kPageButtons.
        ShowPage(static_cast<int>(id));
        break;
    case IdGpuSelect: {
        POINT at{};
        GetCursorPos(&at);
        ShowGpuMenu(this, at);
        break;
    }
    default:
        // Profile buttons are ignored while a job still counts. Once clicked, they stay disabled
        // until OnBusyCount finds the count at 0.
        if (id >= kFirstProfileButton && id <= kLastProfileButton && BusyCounter <= 0) {
            MarkProfileButton(static_cast<int>(id));
            EnableProfileButtons(FALSE);
            // Button 12332, for example, gives profile 3.
            ActiveProfile = static_cast<int>(id - 12329);
            ApplyProfile(SelectedGpu, ActiveProfile);
            LoadProfileGadgets(ActiveProfile);
            LoadProfilePhoto(ActiveProfile);
        }
        break;
    }
}

void CKsDlg::OnPaint() {
    if (IsIconic()) {
        DrawMinimizedIcon();
        return;
    }
    CCDlg::OnPaint();
    // PaintState goes 0, then 1, then 2, then -1 over the first paints. The second paint opens the
    // window, or sends it to the tray when started at logon. Any later paint sets -1, which
    // OnWaitBoxStatus and ShowPage check.
    switch (PaintState) {
    case 0:
        PaintState = 1;
        break;
    case 1:
        PaintState = 2;
        if (StartedAtLogon) {
            HideToTray();
        } else {
            ShowPage(0);
        }
        break;
    default:
        PaintState = -1;
        break;
    }
}

void CKsDlg::DrawMinimizedIcon() {
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    int cx = GetSystemMetrics(SM_CXICON);
    int cy = GetSystemMetrics(SM_CYICON);
    RECT client{};
    GetClientRect(&client);
    // Centres the icon: a client 1000 wide and an icon 32 wide give (1000 - 32 + 1) / 2 = 484.
    int x = (client.right - cx + 1) / 2;
    int y = (client.bottom - cy + 1) / 2;
    DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

void CKsDlg::RefreshPage(int index) {
    switch (index) {
    // Case numbers are page indices, as in Page(i); any index above 4 refreshes the information
    // page.
    case 0:
        m_settingPage.RefreshSettingPage();
        break;
    case 1:
        m_ocPage.RefreshOverclockPage();
        break;
    case 2:
        m_fanPage.RefreshFanPage();
        break;
    case 3:
        m_ledPage.RefreshLedPage();
        break;
    case 4:
        m_statusPage.UpdateStatusRanges();
        m_statusPage.UpdateStatusTexts();
        break;
    default:
        m_infoPage.RefreshInfoPage();
        break;
    }
}

void CKsDlg::ShowPage(int id) {
    // A page that is shown refreshes itself; one that stays on screen gets no
    // show, yet another program (vireo) may have changed the card meanwhile.
    bool onScreen[kPageCount] = {};
    // Taken before anything is shown, so below only pages that stay on screen are refreshed by
    // hand.
    for (int i = 0; i < kPageCount; ++i) onScreen[i] = Page(i)->m_hWnd && Page(i)->IsWindowVisible();
    if (id == 0) {
        ShowWindow(SW_RESTORE);
        // What the minimise hid with the window (an open warning box) comes back with it.
        ::ShowOwnedPopups(m_hWnd, TRUE);
        // Before PaintState has turned -1, the window is centred and the overclock page is shown
        // instead of the pressed ones.
        if (PaintState >= 0) {
            RECT r{};
            GetWindowRect(&r);
            // On a screen 1920 wide, a window 1000 wide gives x = 460.
            int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
            int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
            SetWindowPos(static_cast<HWND>(nullptr), x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            id = IdOverClock;
        }
        SetForegroundWindow();
    }
    // The pages are moved to the window first, so they appear in place.
    PlacePages();
    if (id == 0) {
        bool anyToggled = false;
        for (int i = 0; i < kPageCount; ++i) {
            CCDlg* page = Page(i);
            if (!page->m_hWnd) continue;
            // With id 0, every page whose button is pressed is shown; when none is pressed, the
            // information page is shown.
            if (Button(kPageButtons[i])->GetToggleState()) {
                anyToggled = true;
                page->ShowWindow(SW_RESTORE);
                if (onScreen[i]) RefreshPage(i);
                page->SetForegroundWindow();
            } else {
                page->ShowWindow(SW_HIDE);
            }
        }
        if (anyToggled) return;
        id = IdInformation;
    }
    for (int i = 0; i < kPageCount; ++i) {
        CCDlg* page = Page(i);
        if (!page->m_hWnd) continue;
        CButtonCtrl* button = Button(kPageButtons[i]);
        bool chosen = static_cast<int>(kPageButtons[i]) == id;
        // Buttons without a toggle mode keep their state.
        if (button->GetToggleMode() != 0) button->SetToggleState(chosen ? 1 : 0);
        if (chosen) {
            page->ShowWindow(SW_RESTORE);
            page->SetForegroundWindow();
        } else {
            page->ShowWindow(SW_HIDE);
        }
    }
}

void CKsDlg::HideToTray() {
    ShowWindow(SW_HIDE);
    HidePages();
    ShowWindow(SW_HIDE);
    // Everything is hidden, leaving the tray icon as the way back.
    ModifyTrayIcon();
}

void CKsDlg::HidePages() {
    for (int i = 0; i < kPageCount; ++i) {
        if (Page(i)->m_hWnd) Page(i)->ShowWindow(SW_HIDE);
    }
}

void CKsDlg::PlacePages() {
    RECT r{};
    GetWindowRect(&r);
    for (int i = 0; i < kPageCount; ++i) {
        CCDlg* page = Page(i);
        if (page->m_hWnd) {
            // Each page sits at the window's top-left corner plus the scaled offsets; its size and
            // z order are kept.
            page->SetWindowPos(static_cast<HWND>(nullptr), r.left + m_pageOffsetX, r.top + m_pageOffsetY, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void CKsDlg::OnWindowPosChanged(const WINDOWPOS*) {
    // Default first, so the pages follow the position the window has just taken.
    Default();
    PlacePages();
}

void CKsDlg::OnExitSizeMove() {
    Default();
    // A drag by the mouse can leave the main window over its shown page on
    // the screen while the window order still has the page on top (Wine's
    // X server stacking); raised again, the page shows once more.
    RaiseShownPage();
}

void CKsDlg::RaiseShownPage() {
    for (int i = 0; i < kPageCount; ++i) {
        if (Page(i)->m_hWnd && Page(i)->IsWindowVisible()) Page(i)->RaiseWhenIdle();
    }
}

BOOL CKsDlg::PreTranslateMessage(MSG* msg) {
    bool mouse = msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP;
    // Mouse moves and left-button messages go to the tool tip only while tips are not paused, and
    // the window is activated first.
    if (m_toolTips.m_hWnd && m_tooltipPause == 0 && mouse) {
        SetActiveWindow();
        m_toolTips.RelayEvent(msg);
    }
    return CCDlg::PreTranslateMessage(msg);
}

void CKsDlg::OnSkinClick(WPARAM what, POINT screenPoint) {
    // The low word of `what` is the mouse message and the high word the control id; only a double
    // click or a right-button release acts.
    UINT mouse = LOWORD(what);
    if (mouse != WM_LBUTTONDBLCLK && mouse != WM_RBUTTONUP) return;
    switch (HIWORD(what)) {
    case kPhotoId:
        // A hidden control ignores the click.
        if (m_photo.IsWindowVisible()) ChangePhoto();
        break;
    case kGpuNameId:
        if (TextGPUName.IsWindowVisible()) ShowGpuMenu(this, screenPoint);
        break;
    default:
        break;
    }
}

// ---- Photo ------------------------------------------------------------------

void CKsDlg::SetPhoto(const wchar_t* path) {
    const wchar_t* paths[1] = {path};
    m_photo.SetImages(paths);
}

void CKsDlg::SetAndStorePhoto(const wchar_t* path) {
    SetPhoto(path);
    wchar_t name[64];
    // Stored per selected card under the active profile: profile 3 writes "UserMode3Photo".
    swprintf(name, 64, L"UserMode%dPhoto", ActiveProfile);
    WriteGpuRegString(SelectedGpu, MakerKeyName, ProductKeyName, name, path);
}

bool CKsDlg::RunPhotoDialog(wchar_t* path, DWORD capacity) {
    // Emptied first, because the dialog reads the buffer as its initial file name.
    path[0] = L'\0';
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = kPhotoFilter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = capacity;
    ofn.lpstrInitialDir = L"";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    return GetOpenFileNameW(&ofn) != FALSE;
}

void CKsDlg::ChoosePhotoFile() {
    wchar_t path[kPathLength];
    // The chosen path is stored as it stands, a file that is no picture too:
    // the photo shows what the control makes of it.
    if (RunPhotoDialog(path, kPathLength)) SetAndStorePhoto(path);
}

void CKsDlg::ChangePhoto() {
    // The pages are hidden while the dialog is open and come back through ShowPage(0).
    HidePages();
    ModifyTrayIcon();
    ChoosePhotoFile();
    ShowPage(0);
}

void CKsDlg::ResetPhoto() {
    wchar_t path[kPathLength];
    // The reset photo is "photo.jpg" from the UI folder, stored as the active profile's photo.
    if (JoinUiPath(path, L"photo.jpg")) SetAndStorePhoto(path);
}

// ---- Restore, close, power, session -----------------------------------------

void CKsDlg::RestoreDefaults(int quitting) {
    // The fan settings go first, then lighting and overclock; these seven calls run when quitting
    // too.
    m_fanPage.SelectFanMode(12421);
    m_fanPage.SelectFanMode(12424);
    m_fanPage.StoreDefaultFanCurve(0);
    m_fanPage.ApplyFanSettings();
    m_ledPage.ResetLedDefaults(quitting);
    m_ocPage.ResetOverclock();
    m_ocPage.ApplyOverclock();
    // Quitting stops after the card's settings, leaving the gadgets, photo and profile as stored.
    if (quitting) return;
    for (int i = 0; i < kGadgetTileCount; ++i) {
        wchar_t gadget[16];
        swprintf(gadget, 16, L"Gadget%d", i + 1);
        // Each tile's default quantity is written for the selected card and set on the tile.
        WriteGpuRegInt(SelectedGpu, MakerKeyName, ProductKeyName, gadget, kTileDefaults[i].quantity);
        m_tiles[i].SetQuantity(kTileDefaults[i].quantity);
    }
    std::wstring photo0 = ReadSkinValue(L"Photo", L"Photo0", SkinFilePath);
    wchar_t path[kPathLength];
    // The skin's "Photo0" is used only when it names a file whose path can be joined.
    if (!photo0.empty() && JoinUiPath(path, photo0.c_str())) SetAndStorePhoto(path);
    SaveProfile(ActiveProfile);
}

void CKsDlg::OnClose() {
    // With "QuitState" at 1, the card's settings go back to their defaults before the window
    // closes.
    if (ReadAppSettingNumber(L"QuitState", 0) == 1) RestoreDefaults(1);
    // Calls the base class directly; this class's WindowProc would route WM_CLOSE back here.
    CCDlg::WindowProc(WM_CLOSE, 0, 0);
}

void CKsDlg::OnPowerBroadcast(WPARAM event) {
    // After an automatic resume the lighting is ticked with 1, as at start.
    if (event == PBT_APMRESUMEAUTOMATIC) LedTick(1);
}

BOOL CKsDlg::OnQueryEndSession() {
    // When default processing refuses the end, nothing is changed.
    if (!Default()) return FALSE;
    for (int gpu = 0; gpu < GpuCount; ++gpu) {
        // Only controllers with the first-version capability get the colour.
        if (LedControllerHas(m_ledPage.Controllers, gpu, LedCapMcuV100)) {
            LedSetStaticColor(m_ledPage.Controllers, gpu, kSessionEndColour, 100, 100, 0);
        }
    }
    // The session may take a while to end: the lighting tick must not paint
    // over the end-of-session colour meanwhile.
    m_sessionEnding = true;
    return TRUE;
}

void CKsDlg::OnEndSession(BOOL ending) {
    // The session goes on after all: so does the lighting.
    if (!ending) m_sessionEnding = false;
}

void CKsDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The low four bits of a system command are the system's own; 0x10 masked with 0xFFF0 stays
    // 0x10.
    if ((id & 0xFFF0) == kAboutCommand) {
        ShowAboutBox();
        return;
    }
    CCDlg::OnSysCommand(id, lParam);
}

bool CKsDlg::WaitForBackgroundJobs() {
    JobsShutdownWait wait;
    // The jobs report their end by posted messages: take them from the queue
    // while waiting, or the count could never fall.
    wait.busy = [this] {
        MSG msg;
        // Takes only this window's WM_BUSYCOUNT messages, and only while the count is above 0.
        while (BusyCounter > 0 && PeekMessageW(&msg, m_hWnd, WM_BUSYCOUNT, WM_BUSYCOUNT, PM_REMOVE)) {
            OnBusyCount(msg.wParam, msg.lParam);
        }
        return BusyCounter > 0;
    };
    wait.now = [] { return GetTickCount(); };
    wait.pause = [](DWORD ms) { Sleep(ms); };
    // The threads get what is left of the 6400 ms budget.
    wait.threadsEnded = WaitForTrackedJobs;
    return WaitForJobsAtShutdown(wait, kBusyWaits, kBusyWaitMs);
}

void CKsDlg::OnDestroy() {
    CCDlg::OnDestroy();
    // The timers go first, so no tick starts driver work during shut-down.
    for (UINT id : {12302u, TIMER_POLL, TIMER_FAN, TIMER_LED, 12307u, TIMER_WARNING}) KillTimer(id);
    // Jobs that still use the driver end first: the controllers' bytes must
    // not mix with a save, and nothing may call a driver that is gone.
    bool jobsEnded = WaitForBackgroundJobs();
    // jobsEnded stays true only when both waits succeed; the lighting save is waited for even when
    // some jobs have not ended.
    jobsEnded = WaitLedSaveWorker(kLedSaveWaitMs) != 0 && jobsEnded;
    // Each card's lighting is set back to automatic ARGB before the driver can be unloaded.
    for (int gpu = 0; gpu < GpuCount; ++gpu) LedSetAutoArgb(m_ledPage.Controllers, gpu, 1);
    StopFrameView();
    // A job still running would call a driver that is gone.
    if (jobsEnded) UnloadNvAPI();
    // The icon is found by its GUID for the delete.
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = m_hWnd;
    icon.uID = kTrayIconId;
    icon.uFlags = NIF_GUID;
    icon.guidItem = TrayIconGuid;
    Shell_NotifyIconW(NIM_DELETE, &icon);
}

// ---- Dispatch ---------------------------------------------------------------

CButtonCtrl* CKsDlg::Button(UINT id) const {
    const ButtonEntry* b = FindButton(id);
    // Returns null for an id not in kButtons.
    return b ? m_buttons[b - kButtons].get() : nullptr;
}

// The index must lie in 0 to kPageCount-1; it is not checked.
CPageDlg* CKsDlg::Page(int index) const {
    CPageDlg* const pages[kPageCount] = {
        const_cast<SettingDlg*>(&m_settingPage), const_cast<OCDlg*>(&m_ocPage),
        const_cast<FanDlg*>(&m_fanPage),         const_cast<LedDlg*>(&m_ledPage),
        const_cast<StatusDlg*>(&m_statusPage),   const_cast<InfoDlg*>(&m_infoPage),
    };
    return pages[index];
}

LRESULT CKsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<LRESULT>(OnQueryDragIcon());
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_EXITSIZEMOVE:
        OnExitSizeMove();
        return 0;
    case WM_COMMAND:
        // lParam 0 is a menu or accelerator command; from a control, only BN_CLICKED counts.
        if ((lParam == 0 || HIWORD(wParam) == BN_CLICKED) && LOWORD(wParam) >= kFirstCommand &&
            LOWORD(wParam) <= kLastCommand) {
            OnButtonCommand(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_TRAYNOTIFY:
        return OnTrayNotify(wParam, lParam);
    case WM_BUSYCOUNT:
        return OnBusyCount(wParam, lParam);
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_POWERBROADCAST:
        OnPowerBroadcast(wParam);
        Default();
        // The power message returns TRUE after default processing.
        return TRUE;
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_ENDSESSION:
        OnEndSession(static_cast<BOOL>(wParam));
        return 0;
    case WM_WAITBOXSTATUS:
        return OnWaitBoxStatus(wParam, lParam);
    default:
        // The skin click message is not a constant, so it is compared in the default branch.
        if (message == SkinClickMessage()) {
            OnSkinClick(wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        break;
    }
    return CCDlg::WindowProc(message, wParam, lParam);
}
