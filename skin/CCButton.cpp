/*
 * Implements the image-only button. It goes through the inherited CreateSkinned with withCaption
 * false and no font, so no caption colours, text format or WM_SETFONT are applied, and it draws no
 * caption. Its state, toggle and drawing behaviour is all inherited.
 */
#include "skin/CCButton.h"

CCButton::~CCButton() {
    // Destroying here, while the object is still a CCButton, sends any messages that arrive during
    // destruction through its overrides.
    DestroyWindow();
}

BOOL CCButton::CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                              const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, double scale,
                              int regionFlag, int toggleMode) {
    // No font and no disabled image; CreateFromSkinEx below differs only by passing disabledImage.
    return CreateSkinned(SkinArgs{caption, parent, id, skinFile, section, key, uiFolder, nullptr, scale, regionFlag,
                                  toggleMode, 0, false});
}

BOOL CCButton::CreateFromSkinEx(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                                const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, double scale,
                                int regionFlag, int toggleMode, int disabledImage) {
    return CreateSkinned(SkinArgs{caption, parent, id, skinFile, section, key, uiFolder, nullptr, scale, regionFlag,
                                  toggleMode, disabledImage, false});
}

LRESULT CCButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Forwards unchanged and adds no handling of its own.
    return CButtonCtrl::WindowProc(message, wParam, lParam);
}

void CCButton::DrawCaption(CDC&, const RECT&, SkinImageState) {
    // Image only: the caption is the window text, never drawn.
}
