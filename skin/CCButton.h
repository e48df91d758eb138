// Skinned image-only button: the twin of CButtonCtrl without caption,
// colours and font. The caption becomes the window text but is never drawn.
#pragma once

#include "skin/CButtonCtrl.h"

class CCButton : public CButtonCtrl {
public:
    CCButton() = default;
    ~CCButton() override;

    BOOL CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, double scale,
                        int regionFlag, int toggleMode);
    BOOL CreateFromSkinEx(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                          const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, double scale,
                          int regionFlag, int toggleMode, int disabledImage);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawCaption(CDC& dc, const RECT& rect, SkinImageState state) override;
};
