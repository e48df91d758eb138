// The main window. For now a plain dialog titled with the product title that
// answers the messages other instances and programs send it.
#pragma once

#include "Kestrel/ProgramPaths.h"
#include "classlayer/CDialog.h"

class CKsDlg : public CDialogEx {
public:
    explicit CKsDlg(CWnd* parent);

    void SetSkinPlacement(const MainWindowSkinPlacement& placement) { placement_ = placement; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnTrayNotify(LPARAM lParam);
    void OnWindowPosChanging(WINDOWPOS* pos);
    void ShowCards();

    // Started at logon: the window stays in the notification area until asked for.
    bool keepHidden_ = false;

    MainWindowSkinPlacement placement_;
    int gpuCount_ = 0;
};
