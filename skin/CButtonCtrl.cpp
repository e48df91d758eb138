/*
 * Implements the skinned owner-drawn button. CreateSkinned reads the position, the caption colours
 * and format, and seven state image paths from the skin file, creates the window as BS_OWNERDRAW,
 * and loads only the bitmaps that the toggle and disabled options call for. While the button runs,
 * WindowProc turns hover and leave into m_hover, and OnChildNotify flips m_toggled on each click
 * it reports; every change of state invalidates the button. DrawItem then picks a state, falls
 * back to one that has an image, sizes the window to that image, and composes background, image
 * and caption off screen before a single copy to the screen.
 */
#include "skin/CButtonCtrl.h"

#include "classlayer/CDC.h"
#include "skin/CCDlg.h"

#include <cwchar>

namespace {

// GetWindowText cuts a longer caption to 259 characters plus the terminator.
constexpr int kCaptionLength = 260;

// Treats the toggled states as one contiguous block of SkinImageState, from SkinToggledNormal
// through SkinToggledDown; DrawableButtonImageState and LoadStateBitmaps both rely on this range.
bool IsToggledState(int state) { return state >= SkinToggledNormal && state <= SkinToggledDown; }

}  // namespace

// The order of the tests sets the priority: pressed beats disabled, disabled (only with its own
// image) beats hover, and hover beats plain. Example: pressed and toggled while disabled gives
// SkinToggledDown; disabled with no disabled image but hovered gives SkinHover.
SkinImageState ChooseButtonImageState(bool hover, bool toggled, bool pressed, bool disabled, bool hasDisabledImage) {
    if (pressed) return toggled ? SkinToggledDown : SkinDown;
    if (disabled && hasDisabledImage) return SkinDisabled;
    if (hover) return toggled ? SkinToggledHover : SkinHover;
    return toggled ? SkinToggledNormal : SkinNormal;
}

int DrawableButtonImageState(SkinImageState chosen, const bool (&hasImage)[SkinImageStateCount]) {
    if (hasImage[chosen]) return chosen;
    // The untoggled twin is found by offset: a toggled state minus SkinToggledNormal is the plain
    // state at the same distance from index 0.
    if (IsToggledState(chosen) && hasImage[chosen - SkinToggledNormal]) return chosen - SkinToggledNormal;
    // Returning -1 makes DrawItem skip both the resize and the image copy, so the button keeps its
    // size and shows only the background and caption.
    return hasImage[SkinNormal] ? SkinNormal : -1;
}

CButtonCtrl::~CButtonCtrl() {
    // The window goes before the images it draws.
    DestroyWindow();
}

BOOL CButtonCtrl::CreateFromSkin(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                                 const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, HFONT font,
                                 double scale, int regionFlag, int toggleMode) {
    // Same as CreateFromSkinEx with disabledImage 0; both pass withCaption true, so the caption
    // colours, text format and font are read and applied.
    return CreateSkinned(SkinArgs{caption, parent, id, skinFile, section, key, uiFolder, font, scale, regionFlag,
                                  toggleMode, 0, true});
}

BOOL CButtonCtrl::CreateFromSkinEx(const wchar_t* caption, CWnd* parent, UINT id, const wchar_t* skinFile,
                                   const wchar_t* section, const wchar_t* key, const wchar_t* uiFolder, HFONT font,
                                   double scale, int regionFlag, int toggleMode, int disabledImage) {
    return CreateSkinned(SkinArgs{caption, parent, id, skinFile, section, key, uiFolder, font, scale, regionFlag,
                                  toggleMode, disabledImage, true});
}

BOOL CButtonCtrl::CreateSkinned(const SkinArgs& args) {
    // Stored first because LoadStateBitmaps reads m_scale for m_images.Load, both here and on any
    // later reload.
    m_scale = args.scale;
    RECT place = ReadSkinPosition(args.section, args.key, args.skinFile, args.scale);
    if (args.withCaption) {
        ReadSkinColors(m_textColors, args.section, args.key, args.skinFile);
        // Colours alone do not show the caption: m_captionHidden starts at 1 and is cleared only
        // when the skin gives a text format.
        if (ReadSkinTextFormat(&m_textFormat, args.section, args.key, args.skinFile)) m_captionHidden = 0;
    }
    wchar_t paths[SkinImageStateCount][kSkinValueLength] = {};
    for (int i = 0; i < SkinImageStateCount; ++i) {
        // A null key counts as empty, so the image keys become the bare suffixes.
        std::wstring suffixed = std::wstring(args.key ? args.key : L"") + SkinImageSuffix[i];
        ReadSkinImagePath(paths[i], kSkinValueLength, args.uiFolder, args.section, suffixed.c_str(), args.skinFile);
    }
    // BS_OWNERDRAW from the start: the first drawing is already ours.
    BOOL created = Create(args.caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place, args.parent, args.id);
    // Modes 1 and 2 both load the toggled images, but only mode 1 lets a click flip the state; any
    // other value gives a plain button. These flags are set before LoadStateBitmaps, which reads
    // them.
    m_hasToggleImages = (args.toggleMode == 1 || args.toggleMode == 2) ? 1 : 0;
    m_clickToggles = args.toggleMode == 1 ? 1 : 0;
    m_hasDisabledImage = args.disabledImage ? 1 : 0;
    // The region is built from the Normal image path only, and only when Create produced a window.
    if (m_hWnd) ApplyImageRegion(m_hWnd, paths[SkinNormal], args.regionFlag);
    // Builds the pointer array in the reference-to-array form that LoadStateBitmaps takes.
    const wchar_t* const list[SkinImageStateCount] = {paths[0], paths[1], paths[2], paths[3],
                                                      paths[4], paths[5], paths[6]};
    LoadStateBitmaps(list);
    if (m_hWnd && args.withCaption) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(args.font), TRUE);
    // The font is also kept because DrawCaption selects it into the off-screen buffer, where the
    // control's own font does not apply; it is stored even when Create failed.
    m_font = args.font;
    return created;
}

void CButtonCtrl::LoadStateBitmaps(const wchar_t* const (&paths)[SkinImageStateCount]) {
    const wchar_t* used[SkinImageStateCount] = {};
    for (int i = 0; i < SkinImageStateCount; ++i) {
        // Indices 0 through SkinDown are always loaded; toggled indices only with
        // m_hasToggleImages, and the rest only with m_hasDisabledImage. A skipped state is passed
        // as null.
        bool wanted = i <= SkinDown || (IsToggledState(i) ? m_hasToggleImages != 0 : m_hasDisabledImage != 0);
        used[i] = wanted ? paths[i] : nullptr;
    }
    m_images.Load(used, SkinImageStateCount, m_scale);
}

void CButtonCtrl::SetToggleState(int toggled) {
    // Any nonzero value counts as toggled.
    m_toggled = toggled ? 1 : 0;
    Invalidate(FALSE);
}

int CButtonCtrl::GetToggleMode() const {
    // Rebuilds the creation toggleMode from the two flags, so a mode other than 1 or 2 reads back
    // as 0.
    if (m_hasToggleImages && m_clickToggles) return 1;
    return m_hasToggleImages ? 2 : 0;
}

void CButtonCtrl::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    // A control attached from a template also becomes owner-drawn, whatever button type it had, so
    // that DrawItem does all of its drawing.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

LRESULT CButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // DrawItem covers the whole item from a buffer, so erasing first would only paint pixels
        // that are overwritten at once.
        return TRUE;
    case WM_MOUSEMOVE:
        // These handlers only update state; the break still lets the base button process the
        // message.
        OnMouseMove();
        break;
    case WM_MOUSEHOVER:
        OnMouseHover();
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_LBUTTONUP:
        OnLButtonUp();
        break;
    case BM_GETCHECK:
        // Answered here so that the toggle state, not the base button's own check state, is what
        // callers read.
        return OnGetCheck();
    default:
        break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}

void CButtonCtrl::OnMouseMove() {
    // Tracking is armed once per entry; OnMouseLeave clears m_tracking so that the next move
    // re-arms it. A failed call leaves it 0, so the next move tries again.
    if (m_tracking) return;
    // A hover time of 1 ms makes WM_MOUSEHOVER follow almost at once.
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, 1};
    m_tracking = TrackMouseEvent(&track) ? 1 : 0;
}

void CButtonCtrl::OnMouseHover() {
    // TME_HOVER fires only once, but m_hover stays 1 until WM_MOUSELEAVE, so it needs no
    // re-arming.
    m_hover = 1;
    Invalidate();
}

void CButtonCtrl::OnMouseLeave() {
    m_hover = 0;
    m_tracking = 0;
    Invalidate(FALSE);
}

void CButtonCtrl::OnLButtonUp() {
    // Redraws after every release, so the pressed image goes away even when the release reports no
    // click.
    Invalidate(FALSE);
}

BOOL CButtonCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Not on every release: a release after dragging off the button or the
    // second click of a double click reports no click, and the space bar
    // clicks without a release. The parent still gets the click after this.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_clickToggles) {
        // Flipped before returning FALSE, so the parent's click handler already reads the new
        // state through GetToggleState or BM_GETCHECK.
        m_toggled ^= 1;
        Invalidate(FALSE);
        return FALSE;
    }
    return CButton::OnChildNotify(message, wParam, lParam, result);
}

SkinImageState CButtonCtrl::ChooseState(UINT itemState) const {
    return ChooseButtonImageState(m_hover != 0, m_toggled != 0, (itemState & ODS_SELECTED) != 0,
                                  (itemState & ODS_DISABLED) != 0, m_hasDisabledImage != 0);
}

void CButtonCtrl::ResizeToImage(int state) {
    SIZE size = m_images.size(static_cast<size_t>(state));
    RECT now;
    GetWindowRect(&now);
    // Skips SetWindowPos when the size already matches, so repeated draws of the same state move
    // nothing.
    if (now.right - now.left == size.cx && now.bottom - now.top == size.cy) return;
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CButtonCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    const RECT& r = item->rcItem;
    int width = r.right - r.left, height = r.bottom - r.top;
    // An empty item rect draws nothing; the memory DC would have no area.
    if (width <= 0 || height <= 0) return;
    SkinImageState chosen = ChooseState(item->itemState);
    bool hasImage[SkinImageStateCount];
    // Rebuilt on every draw from the loaded bitmaps, so a reload through LoadStateBitmaps takes
    // effect on the next paint.
    for (int i = 0; i < SkinImageStateCount; ++i) hasImage[i] = m_images.bitmap(static_cast<size_t>(i)) != nullptr;
    int drawn = DrawableButtonImageState(chosen, hasImage);
    // Example: toggled and hovered with only plain images loaded gives chosen SkinToggledHover,
    // which has no image; its twin SkinHover has one, so the button takes that size and draws it.
    if (drawn >= 0) ResizeToImage(drawn);

    // Composed off screen over the dialog's background, so that key-coloured
    // holes and a smaller image than before show the dialog, not old pixels.
    CMemoryDC buffer(item->hDC, width, height);
    if (!buffer.IsValid()) return;
    RECT local{0, 0, width, height};
    // The result is ignored; when the parent gives no background, the buffer keeps its initial
    // content under the image.
    PaintSkinBackground(m_hWnd, buffer);
    if (drawn >= 0) {
        CDC image;
        image.CreateCompatibleDC(item->hDC);
        image.SelectObject(m_images.bitmap(static_cast<size_t>(drawn)));
        SIZE size = m_images.size(static_cast<size_t>(drawn));
        // Stretches the image over the item rect, which matches the image once the resize has
        // taken effect; pixels in SkinKeyColor are left out, so the background shows through.
        buffer.TransparentBlt(0, 0, width, height, image, 0, 0, size.cx, size.cy, SkinKeyColor);
    }
    // The caption colour follows chosen, not the state whose image was drawn: in the example
    // above, the text uses the SkinToggledHover colour over the SkinHover image.
    DrawCaption(buffer, local, chosen);
    ::BitBlt(item->hDC, r.left, r.top, width, height, buffer, 0, 0, SRCCOPY);
}

void CButtonCtrl::DrawCaption(CDC& dc, const RECT& rect, SkinImageState state) {
    if (m_captionHidden) return;
    wchar_t text[kCaptionLength] = L"";
    GetWindowText(text, kCaptionLength);
    // SaveDC and RestoreDC undo the font, colour and mode changes on the shared buffer.
    int saved = dc.SaveDC();
    if (m_font) dc.SelectObject(m_font);
    dc.SetTextColor(m_textColors[state]);
    dc.SetBkMode(TRANSPARENT);
    RECT r = rect;
    // Length -1 measures up to the terminator; empty text draws nothing.
    dc.DrawText(text, -1, &r, m_textFormat);
    dc.RestoreDC(saved);
}
