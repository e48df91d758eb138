#include "Kestrel/CKsDlg.h"

#include "Kestrel/CKsApp.h"
#include "Kestrel/KestrelMessages.h"
#include "Kestrel/resource.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/NvApiFrame.h"

#include <string>
#include "progwide/ProgramValues.h"

CKsDlg::CKsDlg(CWnd* parent) : CDialogEx(IDD_KESTREL_DIALOG, parent) {}

BOOL CKsDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetWindowText(ProductTitle);
    keepHidden_ = StartedAtLogon != 0;
    gpuCount_ = InitializeNvAPI();
    ShowCards();
    return TRUE;
}

// Lists the cards the driver reports, one line each.
void CKsDlg::ShowCards() {
    std::wstring text;
    for (int gpu = 0; gpu < gpuCount_; ++gpu) {
        wchar_t name[64] = L"";
        GetFullNameNvAPI(gpu, name);
        text += std::to_wstring(gpu + 1) + L": " + name + L"\r\n";
    }
    if (gpuCount_ == 0) text = L"No graphics card found.";
    CWnd* list = GetDlgItem(IDC_CARD_LIST);
    if (list) list->SetWindowText(text.c_str());
}

void CKsDlg::OnWindowPosChanging(WINDOWPOS* pos) {
    if (keepHidden_) pos->flags &= ~SWP_SHOWWINDOW;
}

void CKsDlg::OnTrayNotify(LPARAM lParam) {
    if (LOWORD(lParam) != WM_LBUTTONUP) return;
    keepHidden_ = false;
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

LRESULT CKsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TRAYNOTIFY:
        OnTrayNotify(lParam);
        return 0;
    case WM_WINDOWPOSCHANGING:
        OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam));
        return CDialogEx::WindowProc(message, wParam, lParam);
    case WM_CLOSE:
        EndDialog(IDCANCEL);
        return 0;
    case WM_DESTROY:
        UnloadNvAPI();
        return CDialogEx::WindowProc(message, wParam, lParam);
    default:
        return CDialogEx::WindowProc(message, wParam, lParam);
    }
}
