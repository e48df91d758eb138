/*
 * Draws a static label's text with no background box, over a client-sized copy of the dialog's
 * background. CreateFromSkin places the label from the skin and sets its font. Each erase copies
 * the cached background in, rebuilding it when it is missing or the size changed. CtlColor makes
 * the text transparent over a null brush, and setting text forces an immediate erase and repaint.
 */
#include "skin/CTransparentStatic2.h"

#include "skin/CControlStatic.h"

#include "skin/CCDlg.h"
#include "skin/SkinFiles.h"

CTransparentStatic2::CTransparentStatic2() : m_backgroundColor(::GetSysColor(COLOR_BTNFACE)) {}

CTransparentStatic2::~CTransparentStatic2() {
    DestroyWindow();
}

BOOL CTransparentStatic2::CreateFromSkin(const wchar_t* caption, DWORD extraStyle, CWnd* parent, UINT id,
                                         const wchar_t* skinFile, const wchar_t* section, const wchar_t* key,
                                         HFONT font, double scale, COLORREF textColor) {
    RECT place = ::ReadSkinRect(section, key, skinFile, scale, MissingSkinRect::OnePixel);
    m_transparent = 1;
    m_backgroundColor = 0;
    m_textColor = textColor;
    // SS_NOTIFY lets the static receive the mouse messages that WindowProc passes on to the
    // parent.
    BOOL created = Create(caption, extraStyle | WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, parent, id);
    if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return created;
}

void CTransparentStatic2::ResetBackground() { m_background.reset(); }

LRESULT CTransparentStatic2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT:
        return OnSetText();
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        // Told to the parent as a picture tells it; the static itself does nothing more.
        PostSkinClick(m_hWnd, message, lParam);
        return CStatic::WindowProc(message, wParam, lParam);
    default:
        return CStatic::WindowProc(message, wParam, lParam);
    }
}

HBRUSH CTransparentStatic2::CtlColor(CDC* dc, UINT ctlColor) {
    if (ctlColor != CTLCOLOR_STATIC) return CStatic::CtlColor(dc, ctlColor);
    if (m_transparent) dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(m_backgroundColor);
    dc->SetTextColor(m_textColor);
    // The null brush keeps the static from filling its box, so the background copied in
    // OnEraseBkgnd stays under the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CTransparentStatic2::OnEraseBkgnd(HDC dc) {
    // The static draws only its text; the dialog's background under the
    // label must come from here, or an old longer text stays visible.
    RECT client;
    GetClientRect(&client);
    if (!m_background || m_background->Width() != client.right || m_background->Height() != client.bottom) {
        auto snapshot = std::make_unique<CMemoryDC>(dc, client.right, client.bottom);
        // When the snapshot or the background painting fails, nothing is copied and TRUE is still
        // returned, so no default erase runs.
        if (snapshot->IsValid() && PaintSkinBackground(m_hWnd, snapshot->GetSafeHdc()))
            m_background = std::move(snapshot);
        else
            m_background.reset();
    }
    if (m_background) ::BitBlt(dc, 0, 0, client.right, client.bottom, m_background->GetSafeHdc(), 0, 0, SRCCOPY);
    return TRUE;
}

LRESULT CTransparentStatic2::OnSetText() {
    LRESULT result = Default();
    // Default stores the new text; invalidating with erase and updating at once clears the old
    // text before this returns.
    Invalidate(TRUE);
    UpdateWindow();
    return result;
}
