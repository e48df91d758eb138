// Progress bar.
#pragma once

#include "classlayer/CWnd.h"

#include <commctrl.h>

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // 16-bit range, as the message packs it.
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Returns the previous position.
    int SetPos(int position);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();
    // Returns the previous colour / state.
    COLORREF SetBarColor(COLORREF color);
    int SetState(int state);
};
