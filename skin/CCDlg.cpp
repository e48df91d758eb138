/*
 * Implements the skinned dialog base. SetupSkin stores the title, background path, placement and
 * scale inputs before creation. OnInitDialog restyles the window as a borderless layered popup,
 * derives UiScale and the DPI, hides the default buttons, creates the title font (and, for a page,
 * its label), and posts the self-paint message. The first WM_PAINT loads the scaled background,
 * places and sizes the window, caches the image in m_backgroundDC and shows the window with
 * ShowCommand. Later paints, WM_PRINTCLIENT and child requests through the registered background
 * message all copy from that cache, which is released on WM_DESTROY and again in the destructor.
 */
#include "skin/CCDlg.h"

#include <cwchar>

#include "progwide/ProgramValues.h"
#include "skin/CTransparentStatic2.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"

namespace {

constexpr wchar_t kBackgroundMessageName[] = L"Corvane.SkinDialogBackground";
constexpr wchar_t kSelfPaintMessageName[] = L"Corvane.SkinDialogSelfPaint";
constexpr int kSelfPaints = 2;
constexpr UINT kRaisePageMessage = WM_APP + 0x3A1;
constexpr COLORREF kTitleColor = 0xFFFFFF;
constexpr DWORD kEdgeStyles = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// Copies at most 259 characters and always terminates; null reads as empty. Example: a
// 300-character path keeps its first 259.
void CopyCut(wchar_t (&destination)[260], const wchar_t* source) {
    if (!source) source = L"";
    size_t length = wcslen(source);
    if (length > 259) length = 259;
    wmemcpy(destination, source, length);
    destination[length] = L'\0';
}

void HideItem(HWND dialog, int id) {
    // A missing item is skipped.
    HWND item = ::GetDlgItem(dialog, id);
    if (item) ::ShowWindow(item, SW_HIDE);
}

int DesktopDpi() {
    HWND desktop = ::GetDesktopWindow();
    HDC dc = ::GetDC(desktop);
    // Falls back to 96 when no screen DC is available; only the horizontal DPI is read.
    if (!dc) return 96;
    int dpi = ::GetDeviceCaps(dc, LOGPIXELSX);
    ::ReleaseDC(desktop, dc);
    return dpi;
}

}  // namespace

UINT SkinSelfPaintMessage() {
    // The function-local static registers the name on the first call and returns the same id
    // afterwards.
    static const UINT message = ::RegisterWindowMessageW(kSelfPaintMessageName);
    return message;
}

UINT SkinBackgroundMessage() {
    static const UINT message = ::RegisterWindowMessageW(kBackgroundMessageName);
    return message;
}

bool PaintSkinBackground(HWND child, HDC dc) {
    HWND parent = child ? ::GetParent(child) : nullptr;
    if (!parent || !dc) return false;
    // True only when the parent answers exactly TRUE; a parent that does not know the registered
    // message lets default handling return 0.
    return ::SendMessageW(parent, SkinBackgroundMessage(), reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(child)) == TRUE;
}

POINT ChooseSkinDialogPosition(const SkinSetupRect& setup, int width, int height, int screenWidth,
                               int screenHeight) {
    // Only the all-zero case centres. Example: width 800 on a 1920 screen gives x = 960 - 400 =
    // 560. Any nonzero field makes x and y apply as given.
    if (setup.x == 0 && setup.y == 0 && setup.w == 0 && setup.h == 0) {
        return POINT{screenWidth / 2 - width / 2, screenHeight / 2 - height / 2};
    }
    return POINT{setup.x, setup.y};
}

double ComputeDpiFactor(int dpi) {
    // Example: 144 DPI gives 1.5, while 72 DPI gives 0.75, which is raised to 1.0.
    double factor = dpi / 96.0;
    return factor < 1.0 ? 1.0 : factor;
}

CCDlg::CCDlg(UINT templateId, CWnd* parent) : CDialogEx(templateId, parent) {}

CCDlg::~CCDlg() {
    // Here our own handlers still run (WM_DESTROY releases the background);
    // the base destructor would only unbind. The label goes with the window.
    DestroyFromDestructor(typeid(CCDlg));
    m_titleLabel.reset();
    ReleaseBackground();
}

void CCDlg::SetupSkin(const wchar_t* title, const wchar_t* backgroundPath, const SkinSetupRect& setup, int margin,
                      int shrink, int fontOffset, int showCommand, int isPage) {
    CopyCut(m_title, title);
    CopyCut(m_backgroundPath, backgroundPath);
    m_setup = setup;
    ShowCommand = showCommand;
    IsPage = isPage;
    Margin = NormalizeMargin(margin);
    // Uses the already normalised Margin, so these two lines must stay in this order.
    Shrink = NormalizeShrink(shrink, Margin);
    FontOffset = fontOffset;
}

BOOL CCDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    ApplySkinStyles();

    UiScale = Shrink / static_cast<double>(kSkinDesignWidth);
    // UiScale never exceeds 1.0.
    if (UiScale > 1.0) UiScale = 1.0;
    Dpi = DesktopDpi();
    DpiFactor = ComputeDpiFactor(Dpi);

    HideItem(m_hWnd, -1);
    HideItem(m_hWnd, IDOK);
    HideItem(m_hWnd, IDCANCEL);
    SetWindowText(m_title);
    CreateTitle();
    if (!IsPage) SetShowOnIdle(false);
    PostMessage(SkinSelfPaintMessage());
    return TRUE;
}

void CCDlg::OnSelfPaint() {
    // Paints that came by themselves count too: a shown window needs no help.
    if (m_paintCount >= kSelfPaints || IsWindowVisible()) return;
    // Sent, not posted, so OnPaint runs at once even though the system sends no paint to a hidden
    // window.
    SendMessage(WM_PAINT);
}

void CCDlg::ApplySkinStyles() {
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    style = (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, style);
    LONG_PTR exStyle = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    exStyle = (exStyle & ~static_cast<LONG_PTR>(kEdgeStyles)) | WS_EX_COMPOSITED | WS_EX_LAYERED;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, exStyle);
    ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, 0);
    if (IsPage) {
        // A page becomes a tool window without a taskbar button; the main window gets
        // WS_EX_APPWINDOW so that it keeps one.
        ModifyStyleEx(WS_EX_APPWINDOW | kEdgeStyles, WS_EX_TOOLWINDOW | WS_EX_COMPOSITED | WS_EX_LAYERED, 0);
    } else {
        ModifyStyleEx(WS_EX_TOOLWINDOW | kEdgeStyles, WS_EX_APPWINDOW | WS_EX_COMPOSITED | WS_EX_LAYERED, 0);
    }
    // A layered window without attributes is never drawn (Wine): full
    // opacity without a colour key draws it like a plain window.
    ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
}

void CCDlg::CreateTitle() {
    HFONT font = CreateSkinFont(SkinFontHeight(kTitleFontHeight, UiScale, FontOffset));
    if (font) m_titleFont.Attach(font);
    // The title font is created for both kinds, but only a page gets the label; TitleFont() is
    // null when font creation failed.
    if (!IsPage) return;
    m_titleLabel = std::make_unique<CTransparentStatic2>();
    m_titleLabel->CreateFromSkin(m_title, SS_LEFT, this, kPageTitleLabelId, SkinFilePath, L"Static", L"TextDlgLabel",
                                 TitleFont(), UiScale, kTitleColor);
}

void CCDlg::PrepareBackground(HDC paintDC) {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
    // On a failed load nothing is placed or shown, and HasBackground stays false, so paints copy
    // nothing.
    if (!LoadScaledBitmapEx(m_backgroundPath, &bitmap, &width, &height, UiScale)) return;
    m_backgroundBitmap.Attach(bitmap);

    POINT at = ChooseSkinDialogPosition(m_setup, width, height, ::GetSystemMetrics(SM_CXSCREEN),
                                        ::GetSystemMetrics(SM_CYSCREEN));
    // Hidden while it is moved and sized; ShowWindow below then applies ShowCommand, which leaves
    // it hidden when that is 0.
    SetWindowPos(HWND_TOP, at.x, at.y, width, height, SWP_HIDEWINDOW);

    if (!m_backgroundDC.CreateCompatibleDC(paintDC)) {
        // The bitmap is dropped when no DC can hold it, so HasBackground stays false.
        m_backgroundBitmap.DeleteObject();
    } else {
        m_backgroundDC.SelectObject(&m_backgroundBitmap);
    }
    ShowWindow(ShowCommand);
}

void CCDlg::OnPaint() {
    CPaintDC dc(this);
    ++m_paintCount;
    if (m_firstPaint) {
        // Cleared before preparing, so a failed load is not retried on later paints.
        m_firstPaint = false;
        PrepareBackground(dc.GetSafeHdc());
    }
    // Asks for one more paint while the window stays hidden and fewer than kSelfPaints paints have
    // been counted.
    if (m_paintCount < kSelfPaints && !IsWindowVisible()) PostMessage(SkinSelfPaintMessage());
    if (!HasBackground()) return;
    const RECT& area = dc.m_ps.rcPaint;
    dc.SetBkMode(TRANSPARENT);
    // Copies only the invalid rectangle, at the same coordinates, because the cache has the
    // client's size.
    dc.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, m_backgroundDC.GetSafeHdc(),
              area.left, area.top, SRCCOPY);
}

void CCDlg::OnLButtonDown(UINT flags, CPoint point) {
    // The move loop wants screen coordinates; the client point would start
    // the drag from the wrong place wherever the system uses lParam.
    POINT screen = point;
    ::ClientToScreen(m_hWnd, &screen);
    // The short casts keep negative screen coordinates correct when packed into lParam.
    LPARAM where = MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y));
    HWND target = m_hWnd;
    // For a page, GetParent returns its owner, so dragging a page moves the main window.
    if (IsPage) target = ::GetParent(m_hWnd);
    if (target) ::PostMessageW(target, WM_NCLBUTTONDOWN, HTCAPTION, where);
    // The drag activates and raises the main window: the page goes back on
    // top of it once that is done.
    if (IsPage) RaiseWhenIdle();
    DefWindowProc(WM_LBUTTONDOWN, flags, MAKELPARAM(static_cast<short>(point.x), static_cast<short>(point.y)));
}

void CCDlg::RaiseWhenIdle() { PostMessage(kRaisePageMessage); }

void CCDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The low four bits of a system command code are masked off before comparing.
    if ((id & 0xFFF0) == SC_MINIMIZE) {
        // The owned pages go with the main window; not every window manager
        // hides them on its own when their owner minimises.
        if (!IsPage) ::ShowOwnedPopups(m_hWnd, FALSE);
        ShowWindow(IsPage ? SW_HIDE : SW_MINIMIZE);
        return;
    }
    DefWindowProc(WM_SYSCOMMAND, id, lParam);
}

void CCDlg::OnDestroy() {
    // Default handling runs first, then the cached background is released.
    DefWindowProc(WM_DESTROY, 0, 0);
    ReleaseBackground();
}

void CCDlg::ReleaseBackground() {
    // The DC goes first, so the bitmap is no longer selected into any DC when it is deleted.
    m_backgroundDC.DeleteDC();
    m_backgroundBitmap.DeleteObject();
}

BOOL CCDlg::PaintBackgroundUnder(HWND child, HDC dc) const {
    if (!HasBackground() || !child || !dc || !m_hWnd) return FALSE;
    RECT client{};
    if (!::GetClientRect(child, &client)) return FALSE;
    POINT origin{0, 0};
    ::MapWindowPoints(child, m_hWnd, &origin, 1);
    return ::BitBlt(dc, 0, 0, client.right, client.bottom, m_backgroundDC.GetSafeHdc(), origin.x, origin.y, SRCCOPY);
}

BOOL CCDlg::PreTranslateMessage(MSG* msg) {
    // Returning TRUE marks these keys as handled, so dialog processing never turns them into IDOK
    // or IDCANCEL.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

LRESULT CCDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Registered ids are not constants, so they are tested before the switch.
    if (message == SkinSelfPaintMessage()) {
        OnSelfPaint();
        return 0;
    }
    if (message == kRaisePageMessage) {
        // Raises the window without activating it, so the page sits above the main window again.
        SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    }
    if (message == SkinBackgroundMessage()) {
        return PaintBackgroundUnder(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
    }
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PRINTCLIENT: {
        if (!HasBackground()) break;
        RECT client{};
        GetClientRect(&client);
        ::BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, client.right, client.bottom, m_backgroundDC.GetSafeHdc(), 0, 0,
                 SRCCOPY);
        return 0;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), CPoint(lParam));
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_HELP:
        // Swallows F1 help requests.
        return TRUE;
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return 0;
    default:
        break;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}
