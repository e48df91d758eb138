// The progress dialog: a bar that follows the driver's scan once a second,
// STOP, the About box, and the result window it owns.
#pragma once

#include <memory>

#include "classlayer/CDialog.h"
#include "classlayer/CProgressCtrl.h"
#include "vireo/VireoMessages.h"

class CWexlDlg;

constexpr UINT_PTR kProgressTimer = 12345;

class CVireoDlg : public CDialogEx {
public:
    explicit CVireoDlg(CWnd* parent = nullptr);
    ~CVireoDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;


private:
    void OnTimer(UINT_PTR id);
    void OnStop();
    void OnClose();
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    void OnDestroy();
    LRESULT OnResultClosed();
    LRESULT OnNoResultWindow();
    void StartWorker();
    // True when the worker has ended (or never ran).
    bool WaitForWorker();
    void AbortScan();

    CProgressCtrl m_progress;
    HICON m_hIcon = nullptr;
    std::unique_ptr<CWexlDlg> m_result;
    HANDLE m_worker = nullptr;
    bool m_closing = false;
};
