// The flashing tool's one window: the controller's and the image's versions,
// the status text, the red progress bar and Start.
#pragma once

#include <memory>

#include "classlayer/CButton.h"
#include "classlayer/CDialog.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CProgressCtrl.h"
#include "classlayer/CStatic.h"
#include "classlayer/CWinThread.h"

constexpr UINT kIdTitle = 12301;
constexpr UINT kIdCurrentVersion = 12305;
constexpr UINT kIdNewVersion = 12307;
constexpr UINT kIdStatusText = 12308;
constexpr UINT kIdProgress = 12309;
constexpr UINT kIdStart = 12310;
constexpr UINT_PTR kProgressTimer = 12300;
extern const wchar_t kLumatchTitle[];  // "Firmware Upgrade", also what a second instance looks for

class CLumatchDlg : public CDialogEx {
public:
    explicit CLumatchDlg(CWnd* parent = nullptr);
    ~CLumatchDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    // 1 when the selected card's controller reports a firmware version.
    int RefreshDeviceVersions();

private:
    void CreateFonts();
    void CreateControls();
    void ConnectDriver();
    void ChooseImage();

    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(HDC dc, HWND control);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnStart();
    void OnWorkerNotStarted();
    LRESULT OnUpgradeStatus(WPARAM wParam, LPARAM lParam);

    // Closing is refused while the worker still runs: it must not meet an
    // unloaded driver, nor the controller be left without an application.
    bool WorkerRunning() const;

    HICON m_hIcon = nullptr;
    CFont m_titleFont;
    CFont m_normalFont;
    CStatic m_title;          // 12301
    CStatic m_titleFrame;     // 12302
    CStatic m_bodyFrame;      // 12303
    CStatic m_currentLabel;   // 12304
    CStatic m_currentValue;   // 12305
    CStatic m_newLabel;       // 12306
    CStatic m_newValue;       // 12307
    CStatic m_statusText;     // 12308
    CProgressCtrl m_progress; // 12309
    CButton m_start;          // 12310
    int m_busyCount = 0;
    std::unique_ptr<CWinThread> m_worker;
};
