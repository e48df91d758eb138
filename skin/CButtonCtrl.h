// Skinned image button: one of seven state images (SkinImageState) chosen
// from the mouse, pressed, disabled and toggled states, with an optional
// caption drawn over it in a per-state colour. It takes the size of its image.
#pragma once

#include "classlayer/CButton.h"
#include "classlayer/CDC.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

#include <windows.h>

// The state whose image a button shows for its mouse, toggle, pressed and
// disabled states (pressed wins over disabled).
SkinImageState ChooseButtonImageState(bool hover, bool toggled, bool pressed, bool disabled, bool hasDisabledImage);

// The state whose image is drawn for `chosen`: the chosen one when it has an
// image, else its untoggled twin, else Normal; -1 when none of them has one.
// A state without an image must never size the button to nothing.
int DrawableButtonImageState(SkinImageState chosen, const bool (&hasImage)[SkinImageStateCount]);

class CButtonCtrl : public CButton {
public:
    CButtonCtrl() = default;
    ~CButtonCtrl() override;

    BOOL CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                        const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, HFONT font,
                        double scale, int regionFlag, int toggleMode);
    BOOL CreateFromSkinEx(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                          const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, HFONT font,
                          double scale, int regionFlag, int toggleMode, int disabledImage);

    int GetToggleState() const { return m_toggled; }
    // The toggle state as a check box answers it, so that other programs
    // (and tests) can read it.
    LRESULT OnGetCheck() const { return m_toggled ? BST_CHECKED : BST_UNCHECKED; }
    void SetToggleState(int toggled);
    // 1 click toggles, 2 toggled by the program only, 0 plain.
    int GetToggleMode() const;

    // Releases the images and loads them again from seven paths in
    // SkinImageState order (those the button does not use are skipped).
    void LoadStateBitmaps(const wchar_t* const (&paths)[SkinImageStateCount]);

protected:
    struct SkinArgs {
        const wchar_t* caption;
        CWnd* parent;
        UINT id;
        const wchar_t* skinFile;
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* uiFolder;
        HFONT font;
        double scale;
        int regionFlag;
        int toggleMode;
        int disabledImage;
        bool withCaption;  // CButtonCtrl: "CR", "FT" and the font; CCButton: none
    };
    BOOL CreateSkinned(const SkinArgs& args);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The button's own BN_CLICKED, offered before the parent handles it: a
    // click-toggle button flips exactly when it reports a click.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Draws the caption over the image (nothing when it is hidden).
    virtual void DrawCaption(CDC& dc, const RECT& rect, SkinImageState state);

    int m_hover = 0;
    int m_tracking = 0;
    int m_toggled = 0;
    int m_hasToggleImages = 0;
    int m_clickToggles = 0;
    int m_hasDisabledImage = 0;
    SkinBitmapList m_images;
    COLORREF m_textColors[SkinImageStateCount] = {};
    UINT m_textFormat = 0;
    int m_captionHidden = 1;
    double m_scale = 1.0;
    HFONT m_font = nullptr;  // the caller's; not owned

private:
    void OnMouseMove();
    void OnMouseHover();
    void OnMouseLeave();
    void OnLButtonUp();
    SkinImageState ChooseState(UINT itemState) const;
    void ResizeToImage(int state);
};
