/*
 * Makes a trackbar whose thumb is drawn as a filled circle and whose channel is drawn as an
 * outline with a coloured position part, over a snapshot of the background behind the control.
 * Custom-draw notifications route the thumb and channel to DrawThumb and DrawChannel; the ticks
 * stay with the trackbar. The snapshot is taken lazily on the first channel draw after
 * DropSnapshot and reused afterwards. WindowProc checks, after each message that can change
 * position, range or enabled state, whether the shown state really differs and only then
 * invalidates the whole control.
 */
#include "skin/CSliderControl2.h"

#include "skin/CCDlg.h"
#include "skin/SkinFiles.h"

#include <commctrl.h>

#include <memory>
#include <utility>

RECT SliderThumbSquare(const RECT& thumb) {
    // Returns a square of the thumb's width centred on its height: a 10 x 20 thumb gives d = 5 and
    // a 10 x 10 square; a wider thumb gets a negative d and the rectangle grows in height instead.
    int d = ((thumb.bottom - thumb.top) - (thumb.right - thumb.left)) / 2;
    return RECT{thumb.left, thumb.top + d, thumb.right, thumb.bottom - d};
}

RECT SliderChannelRect(const RECT& customDraw) {
    RECT r{customDraw.left, customDraw.top + 3, customDraw.right, customDraw.bottom - 1};
    // Taller than wide means a vertical channel, widened by one pixel on each side; otherwise the
    // horizontal channel starts two pixels below the custom-draw top.
    if (r.bottom - r.top > r.right - r.left) {
        r.left -= 1;
        r.right += 1;
        return r;
    }
    return RECT{customDraw.left, customDraw.top + 2, customDraw.right, customDraw.bottom};
}

int SliderThumbLength(double scale) {
    int length = ScaleSkinCoordinate(21, scale);
    // The thumb never drops below 5 pixels at small scales.
    return length < 5 ? 5 : length;
}

int SliderPositionLeft(const RECT& channel, int position, int minimum, int maximum) {
    // An empty or reversed range puts the position at the channel's left edge instead of dividing
    // by zero.
    if (maximum <= minimum) return channel.left;
    long long span = static_cast<long long>(maximum) - minimum;
    // 64-bit arithmetic keeps large ranges from overflowing. Channel 10..110, range 0..50,
    // position 20: 10 + 20 * 100 / 50 = 50.
    long long offset = (static_cast<long long>(position) - minimum) * (channel.right - channel.left) / span;
    return channel.left + static_cast<int>(offset);
}

namespace {

// Messages after which the position, range or enabled state may differ.
bool MayChangeShown(UINT message) {
    switch (message) {
    case TBM_SETPOS:
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_TIMER:  // the trackbar's own repeat while a page press is held
    case WM_ENABLE:
        return true;
    default:
        return false;
    }
}

COLORREF ThumbColor(COLORREF chosen, bool selected) {
    // A chosen colour of 0 means none, falling back to the system's face or highlight colour.
    if (chosen) return chosen;
    return ::GetSysColor(selected ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE);
}

}  // namespace

CSliderControl2::~CSliderControl2() {
    DestroyWindow();
}

BOOL CSliderControl2::CreateFromSkin(DWORD extraStyle, CWnd* parent, UINT id, const wchar_t* skinFile,
                                     const wchar_t* section, const wchar_t* key, double scale, COLORREF thumbColor,
                                     COLORREF selectedThumbColor, COLORREF positionColor, COLORREF channelColor,
                                     int minimum, int maximum, int position) {
    RECT place = ReadSkinRect(section, key, skinFile, scale);
    // The thumb follows the scale (the trackbar's own is the same at every
    // width); the trackbar draws its tick marks itself.
    Create(extraStyle | WS_CHILD | WS_VISIBLE | TBS_FIXEDLENGTH, place, parent, id);
    SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(SliderThumbLength(scale)));
    // The control is taken out of the tab order.
    ModifyStyle(WS_TABSTOP, 0);
    ModifyStyleEx(0, WS_EX_COMPOSITED);
    // A previous snapshot is discarded so the next channel draw captures the background at the new
    // place.
    DropSnapshot();
    Invalidate(TRUE);
    EnableWindow(FALSE);
    EnableWindow(TRUE);
    m_thumbColor = thumbColor;
    m_selectedThumbColor = selectedThumbColor;
    m_positionColor = positionColor;
    m_channelColor = channelColor;
    // The range is set without a redraw; setting the position afterwards redraws once.
    SetRange(minimum, maximum, FALSE);
    return static_cast<BOOL>(SendMessage(TBM_SETPOS, TRUE, position));
}

RECT CSliderControl2::ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* skinFile,
                                   double scale) {
    return ::ReadSkinRect(section, key, skinFile, scale, MissingSkinRect::OnePixel);
}

LRESULT CSliderControl2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // No erase: DrawChannel repaints the whole client from the snapshot.
    if (message == WM_ERASEBKGND) return FALSE;
    // The trackbar handles the message first, so the state compared below is the one after it.
    LRESULT result = CSliderCtrl::WindowProc(message, wParam, lParam);
    if (MayChangeShown(message)) RedrawWhenChanged();
    return result;
}

CSliderControl2::Shown CSliderControl2::CurrentlyShown() const {
    return Shown{static_cast<int>(SendMessage(TBM_GETPOS)), static_cast<int>(SendMessage(TBM_GETRANGEMIN)),
                 static_cast<int>(SendMessage(TBM_GETRANGEMAX)), IsWindowEnabled()};
}

void CSliderControl2::RedrawWhenChanged() {
    // Messages can still arrive while there is no window handle, when there is nothing to query.
    if (!m_hWnd) return;
    Shown now = CurrentlyShown();
    // Invalidating only on a real change keeps the timer and mouse messages from repainting every
    // time.
    if (now == m_shown) return;
    m_shown = now;
    // The trackbar repaints only the thumb; the position part of the channel
    // follows from here, outside painting.
    Invalidate(FALSE);
}

HBRUSH CSliderControl2::CtlColor(CDC*, UINT ctlColor) {
    // The trackbar erases with this brush before the channel is drawn; white
    // keeps the AND merge of the channel drawing from darkening the snapshot.
    if (ctlColor == CTLCOLOR_STATIC) return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    return nullptr;
}

void CSliderControl2::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // Asking for item notifications is what delivers the thumb and channel stages handled below.
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->dwDrawStage != CDDS_ITEMPREPAINT) return;
    switch (draw->dwItemSpec) {
    case TBCD_THUMB:
        DrawThumb(*draw);
        *result = CDRF_SKIPDEFAULT;
        break;
    case TBCD_CHANNEL:
        DrawChannel(*draw);
        *result = CDRF_SKIPDEFAULT;
        break;
    default:  // the ticks: drawn by the trackbar, kept over the background below
        break;
    }
}

void CSliderControl2::DrawThumb(const NMCUSTOMDRAW& draw) {
    RECT thumb{};
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT square = SliderThumbSquare(thumb);
    bool selected = (draw.uItemState & CDIS_SELECTED) != 0;
    // The selected colour is used while the thumb is pressed.
    COLORREF color = ThumbColor(selected ? m_selectedThumbColor : m_thumbColor, selected);
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CDC dc;
    dc.Attach(draw.hdc);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Ellipse(&square);
    // The trackbar's original pen and brush go back into its DC before the local pen and brush are
    // destroyed and the DC is detached.
    dc.RestoreSelections();
    dc.Detach();
}

void CSliderControl2::TakeSnapshot() {
    RECT client;
    GetClientRect(&client);
    CWnd* parent = GetParent();
    // A control without a parent or area gets no snapshot, and DrawChannel then draws over
    // whatever is in the DC.
    if (!parent || client.right <= 0 || client.bottom <= 0) return;
    CClientDC parentDC(parent);
    auto snapshot = std::make_unique<CMemoryDC>(parentDC.GetSafeHdc(), client.right, client.bottom);
    if (!snapshot->IsValid()) return;
    if (!PaintSkinBackground(m_hWnd, snapshot->GetSafeHdc())) {
        // Not over a skinned dialog: what the parent shows under us.
        RECT window;
        GetWindowRect(&window);
        parent->ScreenToClient(&window);
        // The window rectangle in parent coordinates locates the pixels under the control in the
        // parent's DC.
        snapshot->BitBlt(0, 0, client.right, client.bottom, parentDC, window.left, window.top, SRCCOPY);
    }
    m_snapshot = std::move(snapshot);
}

void CSliderControl2::DropSnapshot() { m_snapshot.reset(); }

void CSliderControl2::DrawChannel(const NMCUSTOMDRAW& draw) {
    // A failed attempt leaves m_snapshot null, so the next channel draw tries again.
    if (!m_snapshot) TakeSnapshot();
    CDC dc;
    dc.Attach(draw.hdc);
    RECT client;
    GetClientRect(&client);
    if (m_snapshot) {
        // What is drawn so far (the tick marks, where the trackbar draws them
        // first) stays over the background: AND it back into the snapshot.
        CMemoryDC saved(draw.hdc, client.right, client.bottom);
        if (saved.IsValid()) {
            // Because CtlColor made the erase white, white AND the snapshot gives the snapshot,
            // while darker tick pixels drawn before survive the merge.
            saved.BitBlt(0, 0, client.right, client.bottom, draw.hdc, 0, 0, SRCCOPY);
            dc.BitBlt(0, 0, client.right, client.bottom, m_snapshot->GetSafeHdc(), 0, 0, SRCCOPY);
            dc.BitBlt(0, 0, client.right, client.bottom, saved, 0, 0, SRCAND);
        }
    }
    RECT channel = SliderChannelRect(draw.rc);
    CPen channelPen(PS_SOLID, 1, m_channelColor);
    dc.SelectObject(&channelPen);
    dc.Rectangle(&channel);
    // Position and range are read at draw time, so the position part always follows the trackbar's
    // current state.
    int position = static_cast<int>(SendMessage(TBM_GETPOS));
    int maximum = static_cast<int>(SendMessage(TBM_GETRANGEMAX));
    int minimum = static_cast<int>(SendMessage(TBM_GETRANGEMIN));
    CPen positionPen(PS_SOLID, 1, m_positionColor);
    dc.SelectObject(&positionPen);
    // The position rectangle runs from the position's x to the channel's right end.
    dc.Rectangle(SliderPositionLeft(channel, position, minimum, maximum), channel.top, channel.right, channel.bottom);
    dc.RestoreSelections();
    dc.Detach();
}
