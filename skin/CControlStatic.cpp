/*
 * Shows one picture, chosen by index from a numbered list of skin images, as an owner-drawn static
 * control, and passes double clicks and right-button releases on to the parent. CreateFromSkin
 * reads the control's rectangle and the image paths `key0` to `key(count-1)`, creates the window
 * and hands the paths to SetImages. SetImages loads them into m_images, either fitted into the
 * skin rectangle (fixed size) or scaled by m_scale. DrawItem sizes the window to the picture, lays
 * the picture over the dialog background in a memory DC and copies the result out in one step.
 */
#include "skin/CControlStatic.h"

#include "classlayer/CDC.h"
#include "skin/CCDlg.h"
#include "skin/SkinFiles.h"

#include <memory>
#include <new>
#include <string>

// Works in tenths with +5 to round. Example: a 100 x 100 item and a 200 x 100 picture give (1000 -
// 100005/200 + 5) / 10 = (1000 - 500 + 5) / 10 = 50 rows dropped, so the result is {0, 25, 100,
// 75}, a 100 x 50 band centred vertically.
RECT FitPictureRect(int itemWidth, int itemHeight, int width, int height) {
    if (width > height) {
        int e = (10 * itemHeight - (10 * itemHeight * height + 5) / width + 5) / 10;
        return RECT{0, e / 2, itemWidth, e / 2 + itemHeight - e};
    }
    // A tall picture gets the same treatment on the other axis: `e` columns are dropped and split
    // between left and right.
    if (width < height) {
        int e = (10 * itemWidth - (10 * itemWidth * width + 5) / height + 5) / 10;
        return RECT{e / 2, 0, e / 2 + itemWidth - e, itemHeight};
    }
    // A square picture, including width == height == 0, fills the whole item.
    return RECT{0, 0, itemWidth, itemHeight};
}

UINT SkinClickMessage() {
    // The id is registered only on the first call and kept in a function-local static. The same
    // string gives the same id to every window of the session.
    static const UINT message = ::RegisterWindowMessageW(L"Corvane.SkinClick");
    return message;
}

// Does nothing when the control has no parent. PostMessageW queues the message, so the parent
// handles it after the click message has returned.
void PostSkinClick(HWND control, UINT message, LPARAM point) {
    HWND parent = ::GetParent(control);
    if (!parent) return;
    // The casts to short keep negative client coordinates negative before they are converted to
    // screen coordinates.
    POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ::ClientToScreen(control, &p);
    // Only the low 16 bits of the control id fit into HIWORD(wParam).
    WPARAM what = MAKEWPARAM(message, static_cast<WORD>(::GetDlgCtrlID(control)));
    ::PostMessageW(parent, SkinClickMessage(), what, MAKELPARAM(p.x, p.y));
}

CControlStatic::~CControlStatic() {
    // The window goes before the pictures it draws.
    DestroyWindow();
}

RECT CControlStatic::ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile,
                                  double scale) {
    return ::ReadSkinRect(section, key, skinFile, scale, MissingSkinRect::Empty);
}

BOOL CControlStatic::CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                                    const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder,
                                    double scale, unsigned count, int index, int fixedSize) {
    m_scale = scale;
    RECT place = ReadSkinRect(section, key, skinFile, scale);
    // The skin rectangle's size is kept as the fixed box. FitPictureRect uses it in SetImages, and
    // DrawItem uses it for fixed-size pictures.
    m_fixedWidth = place.right - place.left;
    m_fixedHeight = place.bottom - place.top;
    m_fixedSize = fixedSize;
    // Each path has its own kSkinValueLength slot in one block, so `paths` can point into it.
    // Allocation failure returns FALSE before any window exists.
    std::unique_ptr<wchar_t[]> storage(new (std::nothrow) wchar_t[static_cast<size_t>(count) * kSkinValueLength]);
    std::unique_ptr<const wchar_t*[]> paths(new (std::nothrow) const wchar_t*[count ? count : 1]);
    if (!storage || !paths) return FALSE;
    for (unsigned i = 0; i < count; ++i) {
        wchar_t* path = storage.get() + static_cast<size_t>(i) * kSkinValueLength;
        // Each slot starts as an empty string before the skin file is read.
        path[0] = L'\0';
        // A key "Pic" with count 3 reads "Pic0", "Pic1" and "Pic2". A null key reads "0", "1" and
        // so on.
        std::wstring numbered = std::wstring(key ? key : L"") + std::to_wstring(i);
        ReadSkinImagePath(path, kSkinValueLength, uiFolder, section, numbered.c_str(), skinFile);
        paths[i] = path;
    }
    // m_count must be set before SetImages, which loads that many paths.
    m_index = index;
    m_count = count;
    // SetImages runs whether or not Create succeeded. Its repaint is skipped when there is no
    // window.
    BOOL created = Create(caption, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW, place, parent, id);
    SetImages(paths.get());
    return created;
}

void CControlStatic::SetImages(const wchar_t* const* paths) {
    // A null list loads zero pictures, which empties m_images.
    size_t count = paths ? m_count : 0;
    if (m_fixedSize) {
        // Fitted into the skin rectangle once, at high quality, and drawn
        // 1:1: stretching at draw time gives jagged lines and coloured fringes.
        int boxWidth = m_fixedWidth, boxHeight = m_fixedHeight;
        // The lambda gets each picture's own size and returns the size it is loaded at. Example: a
        // 100 x 100 box and a 200 x 100 picture give 100 x 50.
        m_images.LoadSized(paths, count, [boxWidth, boxHeight](int width, int height) {
            RECT fit = FitPictureRect(boxWidth, boxHeight, width, height);
            return SIZE{fit.right - fit.left, fit.bottom - fit.top};
        });
    } else {
        m_images.Load(paths, count, m_scale);
    }
    // FALSE means no erase. This matches WM_ERASEBKGND being swallowed, because DrawItem paints
    // every pixel.
    if (m_hWnd) Invalidate(FALSE);
}

void CControlStatic::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // Clears whatever static type the subclassed window had and sets owner-draw, so DrawItem is
    // called for it as well.
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
}

LRESULT CControlStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Returning TRUE reports the background as erased, so nothing is painted twice and the control
    // does not flicker.
    case WM_ERASEBKGND:
        return TRUE;
    // Both clicks are forwarded and then still reach CStatic's default handling.
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(lParam);
        break;
    case WM_RBUTTONUP:
        OnRButtonUp(lParam);
        break;
    default:
        break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void CControlStatic::OnLButtonDblClk(LPARAM point) { PostSkinClick(m_hWnd, WM_LBUTTONDBLCLK, point); }

void CControlStatic::OnRButtonUp(LPARAM point) { PostSkinClick(m_hWnd, WM_RBUTTONUP, point); }

void CControlStatic::DrawItem(LPDRAWITEMSTRUCT item) {
    const RECT& r = item->rcItem;
    int width = r.right - r.left, height = r.bottom - r.top;
    HBITMAP picture = m_images.bitmap(static_cast<size_t>(m_index));
    SIZE size = m_images.size(static_cast<size_t>(m_index));
    if (picture) {
        // The window follows the picture: it takes the fixed box size, or the loaded picture's
        // size when not fixed. The rest of this paint still uses the old width and height.
        int w = m_fixedSize ? m_fixedWidth : size.cx, h = m_fixedSize ? m_fixedHeight : size.cy;
        if (w != width || h != height)
            SetWindowPos(static_cast<HWND>(nullptr), 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Stops here for an empty item. A resize may already have been requested above.
    if (width <= 0 || height <= 0) return;
    // Composed over the dialog's background: the picture's key-coloured
    // parts and the margins of a fitted picture show the dialog.
    CMemoryDC buffer(item->hDC, width, height);
    if (!buffer.IsValid()) return;
    PaintSkinBackground(m_hWnd, buffer);
    if (picture) {
        // A fitted picture is centred as the fit placed it: (item - picture) / 2.
        int x = m_fixedSize ? (width - size.cx) / 2 : 0, y = m_fixedSize ? (height - size.cy) / 2 : 0;
        // Without a fixed size the picture is stretched to the item, which after the resize above
        // equals the picture's own size.
        int w = m_fixedSize ? size.cx : width, h = m_fixedSize ? size.cy : height;
        CDC image;
        image.CreateCompatibleDC(item->hDC);
        image.SelectObject(picture);
        // Pixels of SkinKeyColor are skipped and show the background painted just before.
        buffer.TransparentBlt(x, y, w, h, image, 0, 0, size.cx, size.cy, SkinKeyColor);
    }
    ::BitBlt(item->hDC, r.left, r.top, width, height, buffer, 0, 0, SRCCOPY);
}
