// Kestrel's main window: the skinned top zone (window and page buttons, six
// profile buttons, the card selector, eight monitoring tiles, the photo, the
// card name and the profile label), the six pages and the warning box, the
// notification-area icon and the timers that drive the program's periodic work.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "Kestrel/FanDlg.h"
#include "Kestrel/InfoDlg.h"
#include "Kestrel/LedDlg.h"
#include "Kestrel/MonitorReadings.h"
#include "Kestrel/OCDlg.h"
#include "Kestrel/PageHost.h"
#include "Kestrel/ProgramPaths.h"
#include "Kestrel/SettingDlg.h"
#include "Kestrel/StatusDlg.h"
#include "progwide/ProgramValues.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CToolTipCtrl.h"
#include "skin/CButtonCtrl.h"
#include "skin/CCDlg.h"
#include "skin/CControlStatic.h"
#include "skin/CGadget.h"
#include "skin/CTransparentStatic2.h"
#include "skin/WarningMsgDlg.h"

// Program-wide values of the main window.
extern int GpuCount;
extern int PollInterval;

constexpr UINT TIMER_POLL = 12303;
constexpr UINT TIMER_FAN = 12304;
constexpr UINT TIMER_LED = 12306;
constexpr UINT TIMER_WARNING = 12308;

constexpr int kPageCount = 6;
constexpr int kMainButtonCount = 23;

class CKsDlg : public CCDlg, public PageHost {
public:
    explicit CKsDlg(CWnd* parent);
    ~CKsDlg() override;

    void SetWaitBoxWindow(HWND waitBox);

    // What the pages ask of the main window.
    HWND HostWindow() const override { return m_hWnd; }
    int SelectedCard() const override;
    int CardCount() const override;
    int ActiveProfileNumber() const override;
    void SaveProfile(int profile) override;
    void ApplyTooltipSettings() override;
    void ChoosePhotoFile() override;
    void ResetPhoto() override;
    void ChooseTileQuantity(int tile) override;
    void RedrawTiles() override;

    void EnableProfileButtons(BOOL enable);
    void MarkProfileButton(int id);
    void ShowAboutBox();
    void ShowGpuMenu(CWnd* owner, POINT at);
    void RefreshTrayIcon();

    void PollMonitor();
    static DWORD WINAPI FrameViewReaderThread(void* connectionAddress);
    void CheckTemperatureWarnings();

    void ShowPage(int id);
    void HideToTray();
    void RestoreDefaults(int quitting);
    void ChangePhoto();

    // Profiles (Profiles.cpp) and the fan and lighting ticks (FanTick.cpp,
    // LedTick.cpp).
    void ApplyActiveProfiles(int allCards);
    void ApplyProfile(int gpu, int profile);
    void LoadProfileGadgets(int profile);
    void LoadProfilePhoto(int profile);
    void FanTick(int apply);
    void LedTick(int apply);

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;

    int PaintState = 0;
    int BusyCounter = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnBusyCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnWaitBoxStatus(WPARAM wParam, LPARAM lParam);
    void OnButtonCommand(UINT id);
    void OnTimer(UINT_PTR id);
    void OnPaint();
    void OnPowerBroadcast(WPARAM event);
    BOOL OnQueryEndSession();
    void OnEndSession(BOOL ending);
    void OnSysCommand(UINT id, LPARAM lParam);
    HICON OnQueryDragIcon() const { return m_hIcon; }
    void OnWindowPosChanged(const WINDOWPOS* pos);
    void OnExitSizeMove();
    // A double click or right click on the photo or the card name.
    void OnSkinClick(WPARAM what, POINT screenPoint);
    void OnClose();
    void OnDestroy();

    void CreateButtons();
    void CreateTiles();
    void CreateLabels();
    void ReadPagePlacement();
    void CreatePages();
    void ConfigureWaitBox();
    void StartTimers();
    void AddTrayIcon();
    void ModifyTrayIcon();
    void ShowTrayMenu();
    void DrawMinimizedIcon();
    void PlacePages();
    // Puts the shown page back on top of the main window once the queue is idle.
    void RaiseShownPage();
    // The page of index `index` (the order of the page buttons) reads the
    // selected card again.
    void RefreshPage(int index);
    void SetPagesEnabled(BOOL enable);
    void SetPhoto(const wchar_t* path);
    // Shows the photo and stores it as the active profile's.
    void SetAndStorePhoto(const wchar_t* path);
    void HidePages();
    // The pause flags of the main window and of the three pages with tool tips.
    void SetTooltipPause(int pause);
    bool RunPhotoDialog(wchar_t* path, DWORD capacity);
    void StartFrameView();
    void StopFrameView();
    // True when every job has ended within the one bound of shut-down.
    bool WaitForBackgroundJobs();

    CButtonCtrl* Button(UINT id) const;
    CPageDlg* Page(int index) const;

    HICON m_hIcon = nullptr;
    NOTIFYICONDATAW m_trayIcon{};
    std::unique_ptr<CButtonCtrl> m_buttons[kMainButtonCount];
    CControlStatic m_photo;
    CGadget m_tiles[kGadgetTileCount];
    CFont m_labelFont;
    CTransparentStatic2 TextGPUName;
    CTransparentStatic2 TextProfileLabel;
    SettingDlg m_settingPage;
    OCDlg m_ocPage;
    FanDlg m_fanPage;
    LedDlg m_ledPage;
    StatusDlg m_statusPage;
    WarningMsgDlg m_warningBox;
    InfoDlg m_infoPage;
    CToolTipCtrl m_toolTips;
    int m_tooltipPause = 0;
    int m_readings[kMonitorReadingCount] = {};
    int m_pageOffsetX = 0;
    int m_pageOffsetY = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    CFont m_buttonFont;
    HWND m_waitBox = nullptr;
    int m_frameView = 0;
    // Set once the end of the session was answered yes: the lighting tick then rests.
    bool m_sessionEnding = false;

    wchar_t m_pageBackground[kPathLength] = L"";
    wchar_t m_pageTitles[kPageCount][64] = {};
};
