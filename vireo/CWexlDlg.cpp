/*
 * Shows the scan result: a status line and the voltage/frequency chart. OnInitDialog centres the
 * hidden window, hides the template's controls and places a chart control where the IDC_CHART
 * placeholder was. FillResult runs on the worker thread; it writes the status line, reads the
 * driver's VF curve into the chart and renders it. Closing destroys the modeless window and posts
 * WM_RESULT_CLOSED to the main window.
 */
#include "vireo/CWexlDlg.h"

#include <cwchar>

#include "classlayer/CWinApp.h"
#include "gpuaccess/NvRecord.h"
#include "vireo/CVireoDlg.h"
#include "vireo/ScanControl.h"
#include "vireo/resource.h"

namespace {

constexpr wchar_t kResultFormat[] = L"GPU Clock +%d MHz (Average), Memory Clock +%d MHz. The setting applied.";
constexpr wchar_t kNoResultText[] = L"The scan did not finish with a result. No setting was applied.";
constexpr int kLeftoverControls[] = {IDCANCEL,  IDC_RESULT_TEXT, IDC_CHART,   IDC_CHECK_A, IDC_CHECK_B,
                                     IDC_SLIDER, IDC_LABEL_A,     IDC_LABEL_B, IDC_LABEL_C};

}  // namespace

void FormatResultLine(wchar_t* buffer, size_t size, bool finished, int gpuOffset, int memOffset) {
    // With a null buffer or a zero size, nothing is written.
    if (!buffer || size == 0) return;
    // For example, finished with 150 and 500 gives "GPU Clock +150 MHz (Average), Memory Clock
    // +500 MHz. The setting applied."
    if (finished) swprintf(buffer, size, kResultFormat, gpuOffset, memOffset);
    else swprintf(buffer, size, L"%ls", kNoResultText);
}

CWexlDlg::CWexlDlg(CWnd* parent) : CDialogEx(IDD_RESULT, parent) {}

CWexlDlg::~CWexlDlg() { DestroyFromDestructor(typeid(CWexlDlg)); }

BOOL CWexlDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // The window stays hidden here; this method never shows it.
    ShowWindow(SW_HIDE);
    RECT window;
    GetWindowRect(&window);
    int width = window.right - window.left, height = window.bottom - window.top;
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width,
               height, FALSE);
    SetWindowText(L"Vireo");
    // The result text and the chart placeholder are hidden too. The text is shown again below, and
    // the placeholder is used only for its rectangle.
    for (int id : kLeftoverControls) {
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    }
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->MoveWindow(width - 140, 10, 65, 25);
        ok->ShowWindow(SW_SHOW);
    }
    if (CWnd* text = GetDlgItem(IDC_RESULT_TEXT)) {
        text->SetWindowText(L"");
        text->MoveWindow(200, 16, width - 400, 41);
        text->ShowWindow(SW_SHOW);
    }
    // If the placeholder is missing, the rectangle stays all zero and the chart is created with no
    // size.
    RECT chart{};
    if (CWnd* placeholder = GetDlgItem(IDC_CHART)) {
        placeholder->GetWindowRect(&chart);
        ScreenToClient(&chart);
    }
    m_chart.SetCaptions(L"Voltage (mV')", L"Frequency (MHz)");
    m_chart.Create(chart, this);
    int chartWidth = chart.right - chart.left, chartHeight = chart.bottom - chart.top;
    // The chart keeps the placeholder's size at (1, 50), and the dialog is then resized to the
    // chart plus 18 by 90 pixels.
    m_chart.MoveWindow(1, 50, chartWidth, chartHeight);
    // A disabled chart gets no mouse input, so hover read-outs start only after FillResult enables
    // it.
    m_chart.EnableWindow(FALSE);
    m_chart.ShowWindow(SW_SHOW);
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, chartWidth + 18, chartHeight + 90,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CWexlDlg::FillResult() {
    wchar_t line[260];
    FormatResultLine(line, 260, ScanFinished != 0, ScanGpuOffset, ScanMemOffset);
    // Runs on the worker: no temporary window objects, which belong to a thread.
    ::SetWindowTextW(::GetDlgItem(m_hWnd, IDC_RESULT_TEXT), line);
    NvRecord curve(kVfStatusBufferSize);
    GetVfCurveNvAPI(curve);
    for (int k = 0; k < kVfCurvePoints; ++k) {
        // Each point's fields sit kVfPointStride bytes after the previous point's.
        uint32_t at = kVfPointStride * static_cast<uint32_t>(k);
        m_chart.SetPoint(k, curve.i32(kVfPointMicrovolts + at), curve.i32(kVfPointDefaultKHz + at),
                         curve.i32(kVfPointOverclockKHz + at));
    }
    // The chart is rendered before it is enabled, so the first hover already works on the new
    // points.
    m_chart.Render();
    m_chart.EnableWindow(TRUE);
}

// The window is modeless, so OK destroys it instead of ending a modal loop.
void CWexlDlg::OnOK() { DestroyWindow(); }

LRESULT CWexlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}

void CWexlDlg::OnDestroy() {
    Default();
    // The message is posted, not sent; the main dialog restores itself and sets progress to 100.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_RESULT_CLOSED, 0, 0);
}
