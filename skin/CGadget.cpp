/*
 * Renders one monitoring tile. RenderTile composes the background, icon, unit and label into a
 * cached memory picture, and OnPaint draws only the value on top of it. Free functions hold the
 * per-quantity texts, the unit and Fahrenheit conversion, and the menu model, so menu items and
 * answers can be worked out without a window. CreateFromSkin must run first: it reads labels and
 * image paths, makes the three fonts, creates the window at the background's size, scales the
 * layout once and renders. A double click or a right release opens the quantity menu. A new choice
 * is rendered, and the choice is written for the card and copied into the active profile.
 */
#include "skin/CGadget.h"

#include <cwchar>

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"
#include "skin/SkinFiles.h"
#include "skin/SkinImages.h"
#include "skin/SkinTile.h"

namespace {

// The built-in texts of one quantity, with the icon as a file name.
struct QuantityText {
    const wchar_t* label;
    const wchar_t* unit;
    const wchar_t* icon;
};

// Indexed by GadgetQuantity, so the rows must stay in enum order with exactly kGadgetQuantityCount
// entries.
const QuantityText kQuantities[kGadgetQuantityCount] = {
    {L"GPU CLK", L"MHz", L"top-zone_icon-01.png"},
    {L"GPU BASE CLK", L"MHz", L"top-zone_icon-01.png"},
    {L"GPU BOOST CLK", L"MHz", L"top-zone_icon-07.png"},
    {L"MEMORY CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"MEMORY BASE CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"MEMORY BOOST CLK", L"MHz", L"top-zone_icon-05.png"},
    {L"GPU TEMPERATURE", L"'C", L"top-zone_icon-06.png"},
    {L"CORE VOLTAGE", L"mV", L"top-zone_icon-08.png"},
    {L"POWER USAGE", L"%", L"top-zone_icon-04.png"},
    {L"GPU USAGE", L"%", L"top-zone_icon-10.png"},
    {L"MEM USAGE", L"%", L"top-zone_icon-09.png"},
    {L"FAN DUTY", L"%", L"top-zone_icon-02.png"},
    {L"FAN RPM", L"RPM", L"top-zone_icon-02.png"},
    {L"FAN2 DUTY", L"%", L"top-zone_icon-02.png"},
    {L"FAN2 RPM", L"RPM", L"top-zone_icon-02.png"},
    {L"TGPWatts", L"Watt", L"top-zone_icon-04.png"},
    {L"AvgFPS", L"fps", L"top-zone_icon-01.png"},
    {L"FPS99", L"fps", L"top-zone_icon-01.png"},
};

constexpr wchar_t kDefaultBackground[] = L"topzone_bg01.png";
constexpr COLORREF kValueColor = 0xFFE600;
constexpr COLORREF kTextColor = 0xFFFFFF;
constexpr int kValueFontHeight = 72;
constexpr int kUnitFontHeight = 21;
constexpr int kLabelFontHeight = 18;

// Maps any out-of-range quantity, such as -1 or 18, to GpuClk (0), so every table lookup below
// stays in bounds.
int TableIndex(int quantity) { return IsGadgetQuantity(quantity) ? quantity : GpuClk; }

int MenuSize(bool frameRateItems) {
    return frameRateItems ? kGadgetQuantityCount : kGadgetQuantitiesWithoutFrameRate;
}

// Copies at most 259 characters and always terminates. Longer sources are cut.
void CopyPath(wchar_t (&destination)[260], const wchar_t* source) {
    wcsncpy(destination, source, 259);
    destination[259] = L'\0';
}

// Each edge is scaled on its own by ScaleSkinCoordinate.
RECT ScaledRect(const RECT& r, double scale) {
    return RECT{ScaleSkinCoordinate(r.left, scale), ScaleSkinCoordinate(r.top, scale),
                ScaleSkinCoordinate(r.right, scale), ScaleSkinCoordinate(r.bottom, scale)};
}

// False when the font cannot be created or attached. The height comes from SkinFontHeight with the
// skin's font offset.
bool MakeFont(CFont& font, int designHeight, double scale, int fontOffset) {
    HFONT made = CreateSkinFont(SkinFontHeight(designHeight, scale, fontOffset));
    return made && font.Attach(made);
}

// Leaves the DC as it was: its bitmap is the picture.
bool DrawTileText(CDC& dc, const CFont& font, COLORREF color, const wchar_t* text, const RECT& where) {
    // SaveDC and RestoreDC undo the font selection and text colour. DT_NOCLIP lets text run past
    // `where`, and the rectangle is copied because DrawText takes a writable one.
    int saved = dc.SaveDC();
    bool drawn = ::SelectObject(dc, font) != nullptr;
    if (drawn) {
        dc.SetTextColor(color);
        RECT r = where;
        drawn = dc.DrawText(text, -1, &r, DT_NOCLIP) != 0;
    }
    dc.RestoreDC(saved);
    return drawn;
}

// Returns 0 when the font cannot be selected.
int TextWidth(CDC& dc, HFONT font, const wchar_t* text) {
    int saved = dc.SaveDC();
    SIZE size{0, 0};
    if (::SelectObject(dc, font)) ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    dc.RestoreDC(saved);
    return size.cx;
}

// Returns 0 when the font cannot be selected or measured.
int Ascent(CDC& dc, HFONT font) {
    int saved = dc.SaveDC();
    TEXTMETRICW metrics{};
    if (!::SelectObject(dc, font) || !::GetTextMetricsW(dc, &metrics)) metrics.tmAscent = 0;
    dc.RestoreDC(saved);
    return metrics.tmAscent;
}

}  // namespace

bool IsGadgetQuantity(int quantity) { return quantity >= 0 && quantity < kGadgetQuantityCount; }

const wchar_t* GadgetBuiltInLabel(int quantity) { return kQuantities[TableIndex(quantity)].label; }
const wchar_t* GadgetDefaultIcon(int quantity) { return kQuantities[TableIndex(quantity)].icon; }

const wchar_t* GadgetUnit(int quantity, int temperatureUnit) {
    // Only a temperature unit of 1 shows Fahrenheit. Any other value shows Celsius.
    if (quantity == GpuTemperature) return temperatureUnit == 1 ? L"'F" : L"'C";
    return kQuantities[TableIndex(quantity)].unit;
}

long long GadgetShownNumber(int quantity, int value, int temperatureUnit) {
    // Example: 50 'C gives (900 + 324) / 10 = 122. The long long keeps value x 18 from overflowing
    // an int.
    if (quantity == GpuTemperature && temperatureUnit == 1) return (static_cast<long long>(value) * 18 + 324) / 10;
    return value;
}

// Item i has id kGadgetMenuFirstId + i and quantity i, and only the current quantity is checked.
std::vector<GadgetMenuItem> GadgetMenuItems(int current, bool frameRateItems) {
    std::vector<GadgetMenuItem> items;
    for (int i = 0; i < MenuSize(frameRateItems); ++i)
        items.push_back(GadgetMenuItem{kGadgetMenuFirstId + i, i, i == current});
    return items;
}

// An answer of 0 (menu dismissed) is below the first id and gives -1. Example: id 12725 gives 3,
// unless 3 is already shown.
int GadgetChosenQuantity(UINT answer, int current, bool frameRateItems) {
    if (answer < kGadgetMenuFirstId) return -1;
    int chosen = static_cast<int>(answer - kGadgetMenuFirstId);
    if (chosen >= MenuSize(frameRateItems) || chosen == current) return -1;
    return chosen;
}

// Labels and units start as pointers into the static table. Icon paths are copied because the skin
// may overwrite them.
CGadget::CGadget() {
    CopyPath(m_backgroundPath, kDefaultBackground);
    for (int i = 0; i < kGadgetQuantityCount; ++i) {
        m_labels[i] = kQuantities[i].label;
        m_units[i] = kQuantities[i].unit;
        CopyPath(m_iconPaths[i], kQuantities[i].icon);
        m_textLabels[i][0] = L'\0';
    }
}

CGadget::~CGadget() {
    DestroyWindow();
}

const wchar_t* CGadget::Label(int quantity) const { return m_labels[TableIndex(quantity)]; }

int CGadget::CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, const wchar_t* section,
                            const wchar_t* key, const wchar_t* uiFolder, double scale, int fontOffset, int quantity,
                            int value) {
    m_scale = scale;
    // Reads Label01 to Label18 from the Gadget section of the text file, with the built-in label
    // as the default. A non-empty text makes m_labels point into this object's own m_textLabels
    // buffer.
    for (int n = 1; n <= kGadgetQuantityCount; ++n) {
        wchar_t name[16];
        swprintf(name, 16, L"Label%02d", n);
        ReadSkinText(m_textLabels[n - 1], 260, L"Gadget", name, kQuantities[n - 1].label, TextFilePath);
        if (m_textLabels[n - 1][0]) m_labels[n - 1] = m_textLabels[n - 1];
    }
    // Only the position comes from the skin here. The size comes from the background picture
    // below.
    RECT place = ReadSkinPosition(section, key, skinFile, scale);
    ReadSkinImagePath(m_backgroundPath, 260, uiFolder, section, L"GadgetBK", skinFile);
    for (int n = 1; n <= kGadgetQuantityCount; ++n) {
        wchar_t name[24];
        // Reads Gadget1Icon to Gadget18Icon, one per quantity in table order.
        swprintf(name, 24, L"Gadget%dIcon", n);
        ReadSkinImagePath(m_iconPaths[n - 1], 260, uiFolder, section, name, skinFile);
    }
    m_quantity = TableIndex(quantity);
    m_value = value;
    // Kept so ValueFontFor can estimate a smaller height without querying the font.
    m_valueFontHeight = SkinFontHeight(kValueFontHeight, scale, fontOffset);
    // A font failure returns 1 before the window is created.
    if (!MakeFont(m_valueFont, kValueFontHeight, scale, fontOffset) ||
        !MakeFont(m_unitFont, kUnitFontHeight, scale, fontOffset) ||
        !MakeFont(m_labelFont, kLabelFontHeight, scale, fontOffset))
        return 1;
    int width = 0, height = 0;
    // Asks only for the background's scaled width and height. If they stay 0, the window gets no
    // area.
    LoadScaledBitmapEx(m_backgroundPath, nullptr, &width, &height, scale);
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK at all.
    const wchar_t* windowClass = RegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
    RECT rect{place.left, place.top, place.left + width, place.top + height};
    if (!CreateEx(0, windowClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id)) return 1;
    // The client rectangle starts at 0,0, so right and bottom are the tile's width and height for
    // RenderTile.
    GetClientRect(&m_client);
    // Scales the design rectangles in place, so it may run only once per object.
    ScaleLayout();
    ShowStateAsText();
    return RenderTile();
}

void CGadget::ScaleLayout() {
    m_valueRect = ScaledRect(m_valueRect, m_scale);
    m_iconRect = ScaledRect(m_iconRect, m_scale);
    m_unitRect = ScaledRect(m_unitRect, m_scale);
    m_labelRect = ScaledRect(m_labelRect, m_scale);
}

// The cached tile stays. Only the repaint redraws the number.
void CGadget::SetValue(int value) {
    m_value = value;
    ShowStateAsText();
    Invalidate(TRUE);
}

// What other programs (tests, accessibility tools) can read of the tile.
void CGadget::ShowStateAsText() {
    // Does nothing before the window exists. Example text: "q=3 v=1500".
    if (!m_hWnd) return;
    wchar_t text[48];
    swprintf(text, 48, L"q=%d v=%d", m_quantity, m_value);
    SetWindowText(text);
}

// Icon, label and unit depend on the quantity, so the static tile is rendered again.
int CGadget::SetQuantity(int quantity) {
    m_quantity = TableIndex(quantity);
    ShowStateAsText();
    RenderTile();
    return m_quantity;
}

// The old tile is dropped first, so after a failed render OnPaint draws nothing. m_renderCount
// counts only attempts made with a window.
int CGadget::RenderTile() {
    m_tile.reset();
    if (!m_hWnd) return 1;
    ++m_renderCount;
    std::unique_ptr<CMemoryDC> tile = NewTilePicture(m_hWnd, m_client.right, m_client.bottom);
    if (!tile) return 1;
    // Without the background there is no tile at all, and the result is 1.
    if (!BlendSkinImage(*tile, m_backgroundPath, 0, 0, m_scale, false)) return 1;
    // A missing icon leaves its place empty; label and unit still show.
    bool drawn = BlendSkinImage(*tile, m_iconPaths[m_quantity], m_iconRect.left, m_iconRect.top, m_scale, true);
    // Refreshed from the program-wide TemperatureUnit at every render, so a change of unit shows
    // on the next render.
    m_units[GpuTemperature] = GadgetUnit(GpuTemperature, TemperatureUnit);
    // The drawing call sits left of `&&`, so each text is drawn even after an earlier step failed.
    drawn = DrawTileText(*tile, m_unitFont, kTextColor, m_units[m_quantity], m_unitRect) && drawn;
    drawn = DrawTileText(*tile, m_labelFont, kTextColor, m_labels[m_quantity], m_labelRect) && drawn;
    // A partly drawn tile is still kept and shown, while the result reports 1.
    m_tile = std::move(tile);
    Invalidate(TRUE);
    return drawn ? 0 : 1;
}

// CPaintDC validates the window even when there is no tile yet.
void CGadget::OnPaint() {
    CPaintDC dc(this);
    if (!m_tile) return;
    // Formatted at every paint from the current value and temperature unit, which is why SetValue
    // needs no render.
    TileValueText number = FormatTileValue(GadgetShownNumber(m_quantity, m_value, TemperatureUnit));
    PresentTile(m_hWnd, dc, *m_tile, [&](CDC& picture) {
        RECT where = m_valueRect;
        const CFont& font = ValueFontFor(picture, number.text, where);
        DrawTileText(picture, font, kValueColor, number.text, where);
    });
}

// A number wider than the space before the unit (five digits and more) would
// run into the unit: it gets a smaller font on the same baseline, made when
// the width of the number changes, not at every paint. Everything else keeps
// the value font.
const CFont& CGadget::ValueFontFor(CDC& dc, const wchar_t* text, RECT& where) {
    // At scale 1 the space is 262 - 84 = 178 pixels.
    const int space = m_unitRect.left - m_valueRect.left;
    const int width = TextWidth(dc, m_valueFont, text);
    // A number that fits, or a layout with no space before the unit, keeps the value font.
    if (width <= space || space <= 0) return m_valueFont;
    // Scales the height by the overflow. Example: height 72, space 178 and width 240 give 72 x 178
    // / 240 = 53. The long long keeps the product from overflowing.
    const int estimate = static_cast<int>(static_cast<long long>(m_valueFontHeight) * space / width);
    // Numbers of the same width give the same estimate and reuse the fitted font. A failed attempt
    // leaves m_fittedHeight at 0, so the next paint tries again.
    if (estimate != m_fittedEstimate || m_fittedHeight <= 0) {
        m_fittedEstimate = estimate;
        if (!MakeFittedFont(dc, text, space, estimate)) return m_valueFont;
    }
    where.top += Ascent(dc, m_valueFont) - Ascent(dc, m_fittedFont);
    // Before this return, where.top was lowered by the value font's ascent minus the fitted font's
    // (for example 58 - 43 = 15), so both fonts share one baseline.
    return m_fittedFont;
}

// The largest font from `height` down in which `text` fits into `space`.
bool CGadget::MakeFittedFont(CDC& dc, const wchar_t* text, int space, int height) {
    // Each height replaces the previous font. When no height down to 2 fits, the font made last
    // (height 2) is kept and true is returned.
    for (; height > 1; --height) {
        m_fittedFont.DeleteObject();
        m_fittedHeight = 0;
        HFONT made = CreateSkinFont(height);
        if (!made || !m_fittedFont.Attach(made)) return false;
        m_fittedHeight = height;
        ++m_fittedFontsMade;
        if (TextWidth(dc, m_fittedFont, text) <= space) return true;
    }
    return m_fittedHeight > 0;
}

UINT CGadget::TrackQuantityMenu(CMenu& menu, POINT at) {
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, and TPM_NONOTIFY
    // suppresses menu notifications. Virtual, so a derived class can supply the answer.
    UINT flags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_HORPOSANIMATION;
    // Follows the system setting for right-aligned drop-down menus.
    if (::GetSystemMetrics(SM_MENUDROPALIGNMENT)) flags |= TPM_RIGHTALIGN;
    return static_cast<UINT>(menu.TrackPopupMenu(flags, at.x, at.y, this));
}

void CGadget::ChooseQuantity() {
    POINT at{0, 0};
    ::GetCursorPos(&at);
    CMenu menu;
    UINT answer = 0;
    if (menu.CreatePopupMenu()) {
        bool first = true;
        for (const GadgetMenuItem& item : GadgetMenuItems(m_quantity, m_frameRateItems != 0)) {
            // Separators go between items, never before the first.
            if (!first) menu.AppendMenu(MF_SEPARATOR);
            first = false;
            menu.AppendMenu(MF_STRING | (item.checked ? MF_CHECKED : 0), item.id, m_labels[item.quantity]);
        }
        // The window is brought to the front before tracking, so that a click elsewhere closes the
        // menu.
        SetForegroundWindow();
        answer = TrackQuantityMenu(menu, at);
        menu.DestroyMenu();
    }
    // An answer of 0, also the result when the menu could not be created, gives -1.
    int chosen = GadgetChosenQuantity(answer, m_quantity, m_frameRateItems != 0);
    if (chosen >= 0) {
        m_quantity = chosen;
        RenderTile();
    }
    // Runs whether or not the quantity changed.
    StoreChoice();
}

void CGadget::StoreChoice() const {
    wchar_t name[40];
    // Tile number from the control id. Example: id 12337 writes Gadget1.
    swprintf(name, 40, L"Gadget%d", GetDlgCtrlID() - (kGadgetFirstControlId - 1));
    WriteGpuRegInt(SelectedGpu, MakerKeyName, ProductKeyName, name, m_quantity);
    // Every tile's stored choice goes into the active profile.
    for (int n = 1; n <= kGadgetTileCount; ++n) {
        StoredText text;
        swprintf(name, 40, L"Gadget%d", n);
        // Tiles with no stored choice are left out of the profile.
        if (!ReadCardText(SelectedGpu, name, text)) continue;
        wchar_t profileName[40];
        // Example: profile 2 and tile 5 write UserMode2Gadget5.
        swprintf(profileName, 40, L"UserMode%dGadget%d", ActiveProfile, n);
        WriteGpuRegString(SelectedGpu, MakerKeyName, ProductKeyName, profileName, text);
    }
}

void CGadget::OnLButtonDblClk() {
    ChooseQuantity();
}

LRESULT CGadget::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    // Both a double click and a right release open the quantity menu, and then continue to default
    // handling.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONUP:
        OnLButtonDblClk();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
