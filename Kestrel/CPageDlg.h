// The base of Kestrel's six pages: a skinned page (CCDlg with IsPage 1) that
// reaches the main window through its PageHost, and the tool tips that the
// settings, overclocking and lighting pages carry: one control, a pause flag
// that the main window sets while a modal box is up, and the relay of mouse
// messages to the control.
#pragma once

#include "Kestrel/PageHost.h"
#include "classlayer/CToolTipCtrl.h"
#include "skin/CCDlg.h"

class CPageDlg : public CCDlg {
public:
    CPageDlg(UINT templateId, CWnd* parent);
    ~CPageDlg() override;

    void SetHost(PageHost* host) { Host = host; }
    PageHost* GetHost() const { return Host; }

    // With tool tips, the pause flag 0 and a mouse move, press or release:
    // the page becomes the active window and the message goes to the tips
    // first; then the base (which eats Enter and Escape).
    BOOL PreTranslateMessage(MSG* msg) override;

    // While non-zero the page relays no mouse messages to its tool tips.
    int TooltipPause = 0;

protected:
    // Creates the control on the first call (TTS_NOANIMATE, TTS_NOFADE):
    // true only then, for the caller to add its tools.
    bool CreateTips();
    // A tool for the whole of control `id`, its text from the text file's
    // [Button] `key` (or `fallback`).
    void AddTip(UINT id, const wchar_t* key, const wchar_t* fallback);
    // Active when the global setting "ToolTips" reads as the number 1.
    void SwitchTips();
    bool HasTips() const { return m_toolTips.m_hWnd != nullptr; }

    PageHost* Host = nullptr;
    CToolTipCtrl m_toolTips;
};
