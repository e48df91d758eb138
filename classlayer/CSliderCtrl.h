// Trackbar. The parent's NM_CUSTOMDRAW for it is reflected to OnCustomDraw,
// whose *result is the parent's reply. Scroll messages still reach the parent.
#pragma once

#include "classlayer/CWnd.h"

#include <commctrl.h>

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The base answers CDRF_DODEFAULT.
    virtual void OnCustomDraw(NMHDR* header, LRESULT* result);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& minimum, int& maximum) const;
    void SetPos(int position);
    int GetPos() const;
    void GetThumbRect(LPRECT rect) const;
    void GetChannelRect(LPRECT rect) const;
    int SetPageSize(int size);
    int SetLineSize(int size);
};
