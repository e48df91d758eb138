// The skinned dialog base: a borderless popup painted from one background
// image of the skin, scaled by UiScale, dragged by its background and deaf to
// Enter, Escape and F1. It serves as the main window (IsPage 0) and as a page
// (IsPage 1: tool window owned by the main window, with a title label).
//
// Background service for the controls. The skin relies on the dialog's
// background showing wherever a control leaves pixels unpainted (key-coloured
// holes, transparent labels, buttons whose state images differ in shape).
// WS_EX_COMPOSITED would give that for free on Windows but does nothing
// under Wine, so a control paints the dialog's cached background under
// itself before drawing its own pixels:
//
//     PaintSkinBackground(m_hWnd, dc);        // any child of a CCDlg
//
// which sends SkinBackgroundMessage() to the parent: wParam the child's DC
// (in the child's client coordinates), lParam the child's HWND; a CCDlg
// answers TRUE after copying its background at the child's offset. The dialog
// also answers WM_PRINTCLIENT with its background in its own client
// coordinates, for code that snapshots the parent.
#pragma once

#include <windows.h>

#include <memory>

#include "classlayer/CDC.h"
#include "classlayer/CDialog.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CRect.h"

class CTransparentStatic2;

// Self-paint. A skinned dialog is set up on its first paint and, created with
// ShowCommand 0, is hidden by it; a hidden window is sent no paint by the
// system. So the dialog asks for its own first paint after initialisation
// (posted: the paint comes once the window is complete, shown or not), and
// when a paint leaves it hidden before it has had two, for one more. The
// main window's start-up sequence runs on these two paints; the main window
// then shows itself, so the modal loop's show-on-idle is off for it.
UINT SkinSelfPaintMessage();

// The registered message of the background service (see above).
UINT SkinBackgroundMessage();
// Asks the child's parent to paint its background under the child into `dc`
// (the child's client coordinates). False when the parent has none to give.
bool PaintSkinBackground(HWND child, HDC dc);

// Where the first paint places the window: x and y; w and h only decide the
// centring (all four 0: centre on the screen).
struct SkinSetupRect {
    int x;
    int y;
    int w;
    int h;
};
// The first paint's position for a window of width x height.
POINT ChooseSkinDialogPosition(const SkinSetupRect& setup, int width, int height, int screenWidth, int screenHeight);
// DPI / 96, at least 1.0.
double ComputeDpiFactor(int dpi);

constexpr UINT kPageTitleLabelId = 12415;

class CCDlg : public CDialogEx {
public:
    CCDlg(UINT templateId, CWnd* parent = nullptr);
    ~CCDlg() override;

    // Before Create or DoModal. Margin 0 or less gives 1920; Shrink 0 or
    // less, or above Margin, gives 1280. Title and path are cut to 259
    // characters.
    void SetupSkin(const wchar_t* title, const wchar_t* backgroundPath, const SkinSetupRect& setup, int margin,
                   int shrink, int fontOffset, int showCommand, int isPage);

    BOOL OnInitDialog() override;
    // Eats Enter and Escape.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Handlers that derived dialogs call from their own.
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    // Puts the window back on top of the others once the messages queued so
    // far are handled: a page, after a drag of the main window.
    void RaiseWhenIdle();
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnDestroy();

    // The background service (see the top of this file). `dc` is in the
    // child's client coordinates. False without a cached background.
    BOOL PaintBackgroundUnder(HWND child, HDC dc) const;
    bool HasBackground() const { return m_backgroundDC.GetSafeHdc() != nullptr; }
    // The cached background (the dialog's client size), or null.
    HDC BackgroundDC() const { return m_backgroundDC.GetSafeHdc(); }
    HFONT TitleFont() const { return static_cast<HFONT>(m_titleFont.GetSafeHandle()); }
    CTransparentStatic2* TitleLabel() const { return m_titleLabel.get(); }

    double UiScale = 1.0;
    int FontOffset = 0;
    int Dpi = 96;
    double DpiFactor = 1.0;
    int Margin = 1920;
    int Shrink = 1280;
    int ShowCommand = 0;
    int IsPage = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplySkinStyles();
    void CreateTitle();
    // The first paint: load, place, size, cache the background, show.
    void PrepareBackground(HDC paintDC);
    void ReleaseBackground();

    void OnSelfPaint();

    bool m_firstPaint = true;
    int m_paintCount = 0;
    CDC m_backgroundDC;
    CBitmap m_backgroundBitmap;
    SkinSetupRect m_setup{0, 0, 0, 0};
    wchar_t m_backgroundPath[260] = L"";
    wchar_t m_title[260] = L"";
    CFont m_titleFont;
    std::unique_ptr<CTransparentStatic2> m_titleLabel;
};
