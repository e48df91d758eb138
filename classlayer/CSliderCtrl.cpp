/*
 * Creates a trackbar after EnsureCommonControls and sends one TBM_ message per accessor. The
 * parent's custom-draw notifications for it are answered through OnChildNotify and the virtual
 * OnCustomDraw.
 */
#include "classlayer/CSliderCtrl.h"

#include "classlayer/CommonControls.h"

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    EnsureCommonControls();
    return CWnd::Create(TRACKBAR_CLASSW, L"", style, rect, parent, id);
}

void CSliderCtrl::OnCustomDraw(NMHDR*, LRESULT* result) {
    *result = CDRF_DODEFAULT;
}

BOOL CSliderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The || short-circuits, so lParam is read as an NMHDR only for WM_NOTIFY; every other
    // notification goes to the base.
    if (message != WM_NOTIFY || header->code != static_cast<UINT>(NM_CUSTOMDRAW))
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    *result = CDRF_DODEFAULT;
    // *result is preset to CDRF_DODEFAULT so an override that leaves it alone still gives a valid
    // reply; TRUE marks the notification handled.
    OnCustomDraw(header, result);
    return TRUE;
}

// Separate minimum and maximum keep the full 32-bit range (TBM_SETRANGE packs 16 bits).
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    // The minimum is set without redraw and the maximum with the caller's flag, so at most one
    // repaint follows.
    SetRangeMin(minimum, FALSE);
    SetRangeMax(maximum, redraw);
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, redraw, minimum); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, redraw, maximum); }
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}

// Always redraws the thumb at the new position.
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }

void CSliderCtrl::GetThumbRect(LPRECT rect) const {
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect));
}

void CSliderCtrl::GetChannelRect(LPRECT rect) const {
    SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect));
}

// Both setters return the previous page or line size.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
