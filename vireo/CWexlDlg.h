// The result window: the offsets the scan found and the V/F chart. Created
// hidden by the progress dialog, filled and shown by the scan worker.
#pragma once

#include <cstddef>

#include "classlayer/CDialog.h"
#include "vireo/CPolycurve2Ctrl.h"
#include "vireo/ScanControl.h"

class CWexlDlg : public CDialogEx, public ScanResultView {
public:
    explicit CWexlDlg(CWnd* parent = nullptr);
    ~CWexlDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Escape leaves the result window alone; OK or the close box end it.
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The result line and the curves, from the scan state and the driver.
    void FillResult();
    // From the scan worker: filled, then shown.
    void ShowScanResult() override;
    CPolycurve2Ctrl& Chart() { return m_chart; }

private:
    void OnDestroy();

    CPolycurve2Ctrl m_chart;
};

// The result line for what the scan left: the offsets when it finished with a
// valid result, else a line that says nothing was applied.
void FormatResultLine(wchar_t* buffer, size_t size, bool finished, int gpuOffset, int memOffset);
