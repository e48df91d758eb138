/*
 * Creates a progress bar after EnsureCommonControls and maps each method to one PBM_ message sent
 * to it.
 */
#include "classlayer/CProgressCtrl.h"

#include "classlayer/CommonControls.h"

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(PROGRESS_CLASSW, L"", style, rect, parent, id);
}

void CProgressCtrl::SetRange(short lower, short upper) {
    // MAKELPARAM keeps 16 bits of each limit, so only a short range fits; SetRange32 sends both
    // limits as full ints.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, lower, upper); }

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    PBRANGE range{};
    // The struct receives both limits; wParam TRUE only picks which limit the return value holds,
    // and that return is unused.
    SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

int CProgressCtrl::SetPos(int position) { return static_cast<int>(SendMessage(PBM_SETPOS, position)); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, step)); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF color) {
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, color));
}
int CProgressCtrl::SetState(int state) { return static_cast<int>(SendMessage(PBM_SETSTATE, state)); }
