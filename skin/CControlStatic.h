// Skinned picture: one image of a list of skin images, at its own scaled
// size or fitted into the fixed skin rectangle. Double clicks and right
// releases go on to the parent as SkinClickMessage.
#pragma once

#include "classlayer/CStatic.h"
#include "skin/SkinImages.h"

#include <windows.h>

// Where a fixed-size picture of width x height is drawn inside an item of
// itemWidth x itemHeight, its aspect kept when the item is square.
RECT FitPictureRect(int itemWidth, int itemHeight, int width, int height);

// What a picture or a label posts to its parent when it is double-clicked
// or right-clicked: wParam MAKEWPARAM(WM_LBUTTONDBLCLK or WM_RBUTTONUP, the
// control's id), lParam the point in screen coordinates. A message of its
// own, so that the parent never takes a click on its own background (whose
// point is in client coordinates) for a click on the control.
UINT SkinClickMessage();
// Posts SkinClickMessage for `message` at `point` (client coordinates of `control`).
void PostSkinClick(HWND control, UINT message, LPARAM point);

class CControlStatic : public CStatic {
public:
    CControlStatic() = default;
    ~CControlStatic() override;

    // 0 when the list of paths cannot be allocated (no window then).
    BOOL CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, double scale,
                        unsigned count, int index, int fixedSize);
    // Replaces every picture from `count` full paths and repaints.
    void SetImages(const wchar_t* const* paths);
    // The picture's rectangle: a missing key gives the empty rectangle.
    static RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile, double scale);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    void OnLButtonDblClk(LPARAM point);
    void OnRButtonUp(LPARAM point);

    SkinBitmapList m_images;
    unsigned m_count = 1;
    int m_index = 0;
    int m_fixedHeight = 0;
    int m_fixedWidth = 0;
    int m_fixedSize = 0;
    double m_scale = 1.0;
};
