// Skinned text label: only its text is drawn, over the dialog's background.
#pragma once

#include "classlayer/CDC.h"
#include "classlayer/CStatic.h"

#include <windows.h>

#include <memory>

class CTransparentStatic2 : public CStatic {
public:
    CTransparentStatic2();
    ~CTransparentStatic2() override;

    // extraStyle is the alignment: SS_LEFT, SS_CENTER or SS_RIGHT.
    BOOL CreateFromSkin(const wchar_t* caption, DWORD extraStyle, CWnd* parent, UINT id, const wchar_t* skinFile,
                        const wchar_t* section, const wchar_t* key, HFONT font, double scale, COLORREF textColor);
    // Drops the background snapshot; the next erase takes a new one (after
    // the label was moved).
    void ResetBackground();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) override;

private:
    BOOL OnEraseBkgnd(HDC dc);
    LRESULT OnSetText();

    // The dialog's background under the label, client-sized.
    std::unique_ptr<CMemoryDC> m_background;
    COLORREF m_backgroundColor;
    COLORREF m_textColor = 0;
    int m_transparent = 1;
};
