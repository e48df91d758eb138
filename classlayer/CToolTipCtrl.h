// Tool tips of a dialog: one tool per control, shown for mouse messages that
// the dialog relays.
#pragma once

#include <windows.h>

#include "classlayer/CWnd.h"

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    // A top-most tool-tip window owned by `parent`, with the extra TTS_ styles.
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for the whole of `control` (identified by its handle).
    BOOL AddTool(CWnd* control, const wchar_t* text);
    void Activate(BOOL activate);
    void RelayEvent(MSG* msg);
    int GetToolCount() const;

private:
    HWND m_owner = nullptr;
};
