// Label or picture. WM_DRAWITEM (SS_OWNERDRAW) and WM_CTLCOLORSTATIC of the
// parent are reflected to DrawItem and CtlColor.
#pragma once

#include "classlayer/CWnd.h"

class CStatic : public CWnd {
public:
    BOOL Create(const wchar_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
};
