/*
 * Gives each page its tool tips. The control is made once, and each tool takes its text from the
 * skin's text file. The global setting switches the tips on or off, and mouse messages reach them
 * unless the page is paused.
 */
#include "Kestrel/CPageDlg.h"

#include <commctrl.h>

#include <cwchar>
#include <string>

#include "Kestrel/AppSettings.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

CPageDlg::CPageDlg(UINT templateId, CWnd* parent) : CCDlg(templateId, parent) {}

CPageDlg::~CPageDlg() = default;

BOOL CPageDlg::PreTranslateMessage(MSG* msg) {
    bool mouse = msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP;
    if (HasTips() && TooltipPause == 0 && mouse) {
        SetActiveWindow();
        m_toolTips.RelayEvent(msg);
    }
    return CCDlg::PreTranslateMessage(msg);
}

bool CPageDlg::CreateTips() {
    if (HasTips()) return false;
    return m_toolTips.Create(this, TTS_NOANIMATE | TTS_NOFADE) != FALSE;
}

void CPageDlg::AddTip(UINT id, const wchar_t* key, const wchar_t* fallback) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    // Without tips, or without a control of that id, the call adds nothing.
    if (!HasTips() || !control) return;
    m_toolTips.AddTool(control, ReadSkinText(L"Button", key, fallback, TextFilePath).c_str());
}

void CPageDlg::SwitchTips() {
    if (!HasTips()) return;
    // A missing setting reads as 0, so the tips stay off unless it is exactly 1.
    m_toolTips.Activate(ReadAppSettingNumber(L"ToolTips", 0) == 1);
}
