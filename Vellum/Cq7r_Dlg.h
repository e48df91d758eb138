// The hidden window: an invisible tool window with a notification-area icon
// and its menu, the one-second report timer, and the device worker's link.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "Vellum/DeviceLink.h"
#include "classlayer/CDialog.h"

constexpr UINT WM_TRAYNOTIFY = 0x800;
constexpr UINT_PTR kReportTimerId = 1201;
constexpr UINT kReportPeriodMs = 1000;
constexpr int kStopWaits = 90;
constexpr DWORD kStopWaitMs = 333;

class Cq7r_Dlg : public CDialogEx {
public:
    explicit Cq7r_Dlg(CWnd* parent = nullptr);
    ~Cq7r_Dlg() override;

    DeviceLink& Link() { return m_link; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnDestroy();
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnTimer(UINT_PTR id);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void ShowTrayMenu(int x, int y);
    void ShowAboutBox();
    void MakeInvisibleToolWindow();
    void AddTrayIcon();

    HICON m_hIcon = nullptr;
    NOTIFYICONDATAW m_trayIcon{};
    DeviceLink m_link;
};
