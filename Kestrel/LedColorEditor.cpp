/*
 * Maps points of the round colour picker to colours and back, builds the picker's disc-shaped
 * window region, keeps the three temperature thresholds in order, and runs LedDlg's colour editor.
 * A click on a dot reaches ShowColorEditor, which records EditedCircleId, loads the dot's colour
 * into the sliders and moves WheelMarker to that colour's point. Wheel drags go through
 * PickWheelColor and slider moves through OnColorEditorScroll; both end in SetEditedColor, which
 * repaints the dot, writes the field DotField finds, calls ApplyLedMode and saves the profile.
 * BuildColorWheel must run after the picker exists, because every conversion uses the WheelCenter
 * it sets.
 */
#include "Kestrel/LedColorEditor.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "Kestrel/LedDlg.h"
#include "Kestrel/LedLayout.h"
#include "progwide/ProgramValues.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds half up, so 127.5 becomes 128; the channel is expected in 0..255.
unsigned char ChannelByte(double channel) { return static_cast<unsigned char>(static_cast<int>(channel + 0.5)); }

// The straight-line distance rounded to the nearest integer: (3, 4) gives 5.
int RoundedDistance(double dx, double dy) { return static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5)); }

}  // namespace

// Subtracting 1 before halving centres the disc on the pixels that WheelPixelInside accepts. For a
// 101 x 101 picker the centre is (50, 50) and the radius 50. For a 2 x 2 picker both are 0.
ColorWheel WheelOf(int width, int height) {
    ColorWheel wheel{{(width - 1) / 2, (height - 1) / 2}, 0};
    // std::max keeps the radius at 0 for zero or negative sizes, where the centre can go negative.
    wheel.radius = std::max(0, static_cast<int>(std::min(wheel.centre.x, wheel.centre.y)));
    return wheel;
}

// The last row and column are rejected before any distance is measured. A pixel counts as inside
// when its rounded distance from the centre is at most the radius, so rim pixels up to half a
// pixel outside the radius are kept.
bool WheelPixelInside(const ColorWheel& wheel, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width - 1 || y >= height - 1) return false;
    const double dx = wheel.centre.x - x, dy = y - wheel.centre.y;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5) <= wheel.radius;
}

// Starts from the whole (width - 1) x (height - 1) rectangle and subtracts, row by row, each
// horizontal run of pixels that lies off the disc. Each run is a one-pixel-high rectangle removed
// with RGN_DIFF and then deleted.
HRGN CreateWheelRegion(int width, int height) {
    const ColorWheel wheel = WheelOf(width, height);
    if (wheel.radius <= 0) return nullptr;
    // CreateRectRgn excludes its right and bottom edges, so the last row and column are left out
    // here too, as WheelPixelInside requires.
    HRGN region = CreateRectRgn(0, 0, width - 1, height - 1);
    if (!region) return nullptr;
    for (int y = 0; y < height - 1; ++y) {
        int x = 0;
        while (x < width - 1) {
            if (WheelPixelInside(wheel, width, height, x, y)) {
                ++x;
                continue;
            }
            // The run spans start up to, but not including, x, the first disc pixel or the row's
            // end.
            const int start = x;
            while (x < width - 1 && !WheelPixelInside(wheel, width, height, x, y)) ++x;
            if (HRGN run = CreateRectRgn(start, y, x, y + 1)) {
                CombineRgn(region, region, run, RGN_DIFF);
                DeleteObject(run);
            }
        }
    }
    // On success the region belongs to the caller, which must either hand it to a window or delete
    // it.
    return region;
}

// Hue comes from the angle around the centre, saturation from the distance and value from
// darkness. The six-sector HSV-to-RGB rule then places the largest channel at v, the smallest at m
// and the middle one at x.
void WheelPointToColor(POINT point, POINT centre, unsigned char darkness, unsigned long& colour) {
    const double dx = static_cast<double>(centre.x) - point.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    // dx is taken as centre minus point, and 180 is added, so a point right of the centre gives
    // atan2(0, negative) = 180, plus 180 = 360. A point straight above gives atan2(negative, 0) =
    // -90, plus 180 = 90, so hue rises counter-clockwise.
    int hue = static_cast<int>(std::floor(std::atan2(dy, dx) * 180.0 / kPi + 180.0 + 0.5));
    // 360 is the same hue as 0, which keeps hue / 60 within sectors 0..5.
    if (hue >= 360) hue = 0;
    const int dist = RoundedDistance(dx, dy);
    // The same radius WheelOf gives when the centre came from it: the smaller of the centre's two
    // coordinates.
    const int r = std::min(centre.x, centre.y);
    // Without a disc every point is the centre.
    const double s = r <= 0 ? 0.0 : (dist > r ? 1.0 : static_cast<double>(dist) / r);
    // v is 255 minus darkness: darkness 0 gives 255 and darkness 255 gives 0.
    const double v = (1.0 - darkness / 255.0) * 255.0;
    // m is the smallest channel; at the centre (s = 0) it equals v, which gives a grey.
    const double m = (1.0 - s) * v;
    // f runs from 0 to 1 in even sectors and from 1 to 2 in odd ones, so x climbs from m to v and
    // then falls back. Example: hue 30 at s = 1 and v = 255 gives f = 0.5, x = 127.5, and the
    // colour (255, 128, 0).
    const double f = (hue % 60) / 60.0 + ((hue / 60) % 2);
    const double x = (1.0 - std::fabs(f - 1.0)) * (v - m) + m;
    // These starting values are sector 5's, which the default case keeps.
    double red = v, green = m, blue = x;
    switch (hue / 60) {
    case 0: red = v, green = x, blue = m; break;
    case 1: red = x, green = v, blue = m; break;
    case 2: red = m, green = v, blue = x; break;
    case 3: red = m, green = x, blue = v; break;
    case 4: red = x, green = m, blue = v; break;
    default: break;  // 5: (v, m, x)
    }
    // Packed as 0x00BBGGRR: the white byte stays 0.
    colour = static_cast<unsigned long>(ChannelByte(red)) | static_cast<unsigned long>(ChannelByte(green)) << 8 |
             static_cast<unsigned long>(ChannelByte(blue)) << 16;
}

// Value is the largest channel and saturation is 1 minus least over most. Hue comes from the
// arccos formula, where q equals half the sum of the squared pairwise channel differences.
// Example: pure green (0, 255, 0) gives q = 65025 and cosine -127.5 / 255 = -0.5, so hue is 120
// and the point lies above and left of the centre, as WheelPointToColor expects.
void ColorToWheelPoint(POINT& point, POINT centre, unsigned char& darkness, unsigned long colour) {
    const int red = static_cast<int>(colour & 0xFF), green = static_cast<int>(colour >> 8 & 0xFF),
              blue = static_cast<int>(colour >> 16 & 0xFF);
    const int most = std::max({red, green, blue}), least = std::min({red, green, blue});
    // Rounding value * 255 on the next steps gives back most exactly, so darkness is 255 minus the
    // largest channel: a red of 200 gives darkness 55.
    const double value = static_cast<double>(static_cast<float>(most) / 255.0f);
    // Black gets saturation 0 here rather than a division by zero.
    const double saturation = most == 0 ? 0.0 : 1.0 - static_cast<double>(least) / most;
    const long q = static_cast<long>(red) * red + green * green + blue * blue - red * green - red * blue -
                   green * blue;
    // q is 0 only when all three channels are equal. Saturation is then 0, so this placeholder hue
    // never moves the point off the centre.
    double hue = 90.0;
    if (q != 0) {
        // Halves in double, and the cosine kept in range: integer halves can
        // push it past 1 (R = 2, G = B = 1).
        const double cosine = std::clamp((red - green / 2.0 - blue / 2.0) / std::sqrt(static_cast<double>(q)), -1.0,
                                         1.0);
        const double theta = std::acos(cosine) * 180.0 / kPi;
        // acos only gives 0..180; a colour with more blue than green is mirrored into the lower
        // half (180..360).
        hue = green >= blue ? theta : 360.0 - theta;
    }
    darkness = static_cast<unsigned char>(255 - static_cast<unsigned char>(static_cast<int>(std::floor(value * 255.0 + 0.5))));
    // One radius for both axes, so that the point stays on the disc of a
    // picker that is not square.
    const double r = std::min(centre.x, centre.y);
    const double radians = hue * kPi / 180.0;
    // Pure red (255, 0, 0) gives hue 0 and saturation 1, so the point lands at (centre.x + r,
    // centre.y).
    point.x = static_cast<LONG>(std::floor(std::cos(radians) * r * saturation + 0.5)) + centre.x;
    // Subtracted because screen y grows downward while hue rises counter-clockwise.
    point.y = centre.y - static_cast<LONG>(std::floor(std::sin(radians) * r * saturation + 0.5));
}

// Example: thresholds {50, 80, 90}, k = 1, position 95. B becomes 95, C is pushed to 96, A stays
// 50. The clamp to k..k+98 leaves room for one step per neighbour, so pushing can never take C
// above 100 or A below 0. Out-of-range k leaves the array unchanged.
void ApplyThresholdSlider(int (&t)[3], int k, int position) {
    if (k < 0 || k > 2) return;
    t[k] = std::max(std::min(position, k + 98), k);
    // Only neighbours that collide are moved; a wider gap already in place is kept.
    for (int j = k; j <= 1; ++j) {
        if (t[j] >= t[j + 1]) t[j + 1] = t[j] + 1;
    }
    for (int j = k; j >= 1; --j) {
        if (t[j - 1] >= t[j]) t[j - 1] = t[j] - 1;
    }
}

// ---- The colour editor on the lighting page ---------------------------------

namespace {

// One small tile of the page. It is created from the skin key and its id, and its index matches
// m_tiles.
struct TileSpec {
    UINT id;
    const wchar_t* key;
    int mode;  // 0 value tile, 1 colour dot
    // For value tiles a number, for colour dots a 0xWWBBGGRR word; CreateSmallTiles drops the
    // white byte.
    unsigned long initial;
};
// In creation order; the colours are the reset defaults, shown until the first refresh.
const TileSpec kTiles[LedDlg::kTileCount] = {
    {12548, L"IconTextGpuTempA", 0, 50},
    {12549, L"IconTextGpuTempB", 0, 80},
    {12550, L"IconTextGpuTempC", 0, 90},
    {12551, L"SoildCircleGpuTempColorA", 1, 0xFF00FF00},
    {12552, L"SoildCircleGpuTempColorB", 1, 0xFFFF0000},
    {12553, L"SoildCircleGpuTempColorC", 1, 0xFF0040FF},
    {12554, L"SoildCircleGpuTempColorD", 1, 0xFF0000FF},
    {12555, L"SoildCircleStillColor", 1, 0x00C845},
    {12556, L"SoildCircleNvCtrlColor", 1, 0x0000FF},
    {12557, L"SoildCircleBreathColor", 1, 0x00C845},
    {12558, L"SoildCircleBreathColorB", 1, 0},
    {12559, L"SoildCircleStrobeColor", 1, 0x00C845},
    {12560, L"SoildCircleGpuBlockColorA", 1, 0x00C8F8},
    {12561, L"SoildCircleGpuBlockColorB", 1, 0xC60000},
    {12562, L"SoildCircleGpuBlockColorC", 1, 0x00C8F8},
    {12563, L"SoildCircleGpuBlockColorD", 1, 0xC60000},
    {12564, L"SoildCircleTwinkleColorA", 1, 0xF0F0F0},
    {12565, L"SoildCircleTwinkleColorB", 1, 0},
    {12566, L"SoildCircleWinSpreadColorA", 1, 0xF0F0F0},
    {12567, L"SoildCircleWinSpreadColorB", 1, 0},
    {12568, L"SoildCircleGpuDualColorA", 1, 0x4500C8},
    {12569, L"SoildCircleGpuDualColorB", 1, 0xC80045},
};

// The editor's rows: caption, value label, slider.
struct EditorRow {
    UINT caption, value, slider;
};
constexpr EditorRow kRowR{IdTextColorR, IdValueColorR, IdSliderColorR};
constexpr EditorRow kRowG{IdTextColorG, IdValueColorG, IdSliderColorG};
constexpr EditorRow kRowB{IdTextColorB, IdValueColorB, IdSliderColorB};
constexpr EditorRow kRowL{IdTextColorL, IdValueColorL, IdSliderColorL};
constexpr EditorRow kRowW{IdTextColorW, IdValueColorW, IdSliderColorW};
constexpr EditorRow kRowLogo{IdTextColorLOGO, IdValueColorLOGO, IdSliderColorLOGO};

// index 0 is red, 1 green, 2 blue and 3 white: Byte(0x11223344, 1) is 0x33.
int Byte(unsigned long colour, int index) { return static_cast<int>(colour >> (8 * index) & 0xFF); }

}  // namespace

// Each tile starts from kTiles, except that value tiles take the selected card's threshold and the
// four temperature dots take that card's colours. The threshold index is the tile id's offset from
// IdIconTextGpuTempA.
void LedDlg::CreateSmallTiles() {
    for (int i = 0; i < LedDlg::kTileCount; ++i) {
        const TileSpec& t = kTiles[i];
        int initial = static_cast<int>(t.initial);
        if (t.mode == 0) initial = static_cast<int>(GpuTempEntry(SelectedGpu).thresholds[t.id - IdIconTextGpuTempA]);
        // The temperature colours are kept per card in GpuTempEntry, so kTiles' values are
        // replaced here before the first refresh.
        if (t.id >= IdSoildCircleGpuTempColorA && t.id < IdSoildCircleGpuTempColorA + 4) {
            initial = static_cast<int>(GpuTempEntry(SelectedGpu).colors[t.id - IdSoildCircleGpuTempColorA] & 0xFFFFFF);
        }
        m_tiles[i].CreateFromSkin(this, t.id, SkinFilePath, L"Ledcontrol", t.key, UiFolder, UiScale, FontOffset,
                                  t.mode, t.mode == 1 ? initial & 0xFFFFFF : initial);
    }
}

// Decides what the L slider means across the editor: brightness percent (0..100) on these boards,
// wheel lightness (0..255) otherwise.
bool LedDlg::ReferenceBoard() const { return LedControllerHas(Controllers, SelectedGpu, LedCapNvReference) != 0; }

// Maps a dot id to the settings word it edits: temperature colours live in the selected card's
// GpuTempEntry, the rest in Led. The By NVIDIA Control dot and unknown ids give null, so
// SetEditedColor writes no field for them.
unsigned long* LedDlg::DotField(int id) {
    const UINT u = static_cast<UINT>(id);
    if (u >= IdSoildCircleGpuTempColorA && u < IdSoildCircleGpuTempColorA + 4) {
        return &GpuTempEntry(SelectedGpu).colors[u - IdSoildCircleGpuTempColorA];
    }
    if (u >= IdSoildCircleGpuBlockColorA && u < IdSoildCircleGpuBlockColorA + 4) {
        return &Led.LedCtrlGpuBlockColor[u - IdSoildCircleGpuBlockColorA];
    }
    switch (u) {
    case IdSoildCircleStillColor: return &Led.LedCtrlColor;
    case IdSoildCircleBreathColor: return &Led.LedCtrlBreathColor;
    case IdSoildCircleBreathColorB: return &Led.LedCtrlBreathColorB;
    case IdSoildCircleStrobeColor: return &Led.LedCtrlStrobeColor;
    case IdSoildCircleTwinkleColorA: return &Led.LedCtrlTwinkleColorA;
    case IdSoildCircleTwinkleColorB: return &Led.LedCtrlTwinkleColorB;
    case IdSoildCircleWinSpreadColorA: return &Led.LedCtrlWingSpreadColorA;
    case IdSoildCircleWinSpreadColorB: return &Led.WingSpreadColorB;
    case IdSoildCircleGpuDualColorA: return &Led.LedCtrlDualColor[0];
    case IdSoildCircleGpuDualColorB: return &Led.LedCtrlDualColor[1];
    default: return nullptr;
    }
}

// The By NVIDIA Control dot has no colour word of its own: it shows NvColorTable's entry at
// Led.LedCtrlNVColor, and an index outside 0..7 is read as 0. Other dots read their DotField word,
// or 0 when there is none.
unsigned long LedDlg::DotColour(int id) {
    if (static_cast<UINT>(id) == IdSoildCircleNvCtrlColor) {
        const int index = Led.LedCtrlNVColor >= 0 && Led.LedCtrlNVColor < 8 ? Led.LedCtrlNVColor : 0;
        return NvColorTable[index];
    }
    const unsigned long* field = DotField(id);
    return field ? *field : 0;
}

// A missing label is skipped without error.
void LedDlg::SetValueText(UINT id, int value) {
    wchar_t text[16];
    swprintf(text, 16, L"%d", value);
    if (HWND label = ::GetDlgItem(m_hWnd, static_cast<int>(id))) ::SetWindowTextW(label, text);
}

// A missing slider reads as position 0.
int LedDlg::SliderPosition(UINT id) const {
    HWND slider = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    return slider ? static_cast<int>(::SendMessageW(slider, TBM_GETPOS, 0, 0)) : 0;
}

// Sets WheelCenter from the picker's client size and clips the picker to its disc. Without a
// picker window the size is 0 x 0, which gives centre (0, 0), and PickWheelColor treats that as no
// disc.
void LedDlg::BuildColorWheel() {
    RECT client{};
    if (m_picker.m_hWnd) ::GetClientRect(m_picker.m_hWnd, &client);
    const ColorWheel wheel = WheelOf(client.right, client.bottom);
    WheelCenter = wheel.centre;
    if (m_picker.m_hWnd) {
        HRGN region = CreateWheelRegion(client.right, client.bottom);
        // Without a disc the picker takes no input at all.
        if (!region) region = CreateRectRgn(0, 0, 0, 0);
        // When SetWindowRgn succeeds the system owns the region; only on failure is it deleted
        // here.
        if (region && m_picker.SetWindowRgn(region, TRUE) == 0) DeleteObject(region);
    }
    Invalidate(TRUE);
}

// show 0 hides all six rows, the picker and Reset, and clears EditedCircleId so later slider moves
// edit nothing. Otherwise the R, G, B and L rows and the picker are shown; W, LOGO and Reset
// appear only for the Still dot on a reference board. The sliders are then loaded from the dot's
// colour.
void LedDlg::ShowColorEditor(int show, int id) {
    const EditorRow rows[] = {kRowR, kRowG, kRowB, kRowL};
    if (!show) {
        EditedCircleId = 0;
        for (const EditorRow& r : {kRowR, kRowG, kRowB, kRowL, kRowW, kRowLogo}) {
            for (UINT c : {r.caption, r.value, r.slider}) ShowPageControl(c, false);
        }
        ShowPageControl(IdColorPicker, false);
        ShowPageControl(IdButtonReset, false);
        Invalidate(TRUE);
        return;
    }
    EditedCircleId = id;
    for (const EditorRow& r : rows) {
        for (UINT c : {r.caption, r.value, r.slider}) ShowPageControl(c, true);
    }
    ShowPageControl(IdColorPicker, true);
    const bool reference = ReferenceBoard();
    const bool still = reference && static_cast<UINT>(id) == IdSoildCircleStillColor;
    for (const EditorRow& r : {kRowW, kRowLogo}) {
        for (UINT c : {r.caption, r.value, r.slider}) ShowPageControl(c, still);
    }
    ShowPageControl(IdButtonReset, still);
    const unsigned long c = DotColour(id);
    HWND l = ::GetDlgItem(m_hWnd, IdSliderColorL);
    int lValue = 0;
    if (reference) {
        lValue = SliderPosition(IdSliderColorL);
        // The slider may still hold a 0..255 lightness from a non-reference card, so it is cut to
        // the percent range before that range is set.
        if (lValue > 100) lValue = 100;
        if (l) {
            ::SendMessageW(l, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
            ::SendMessageW(l, TBM_SETPOS, TRUE, lValue);
        }
    } else {
        unsigned char darkness = 0;
        // Moves WheelMarker to the colour's point. Example: 0x00C845 has green 200 as its largest
        // channel, so darkness is 55 and L is set to 200.
        ColorToWheelPoint(WheelMarker, WheelCenter, darkness, c);
        lValue = 255 - darkness;
        if (l) {
            ::SendMessageW(l, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
            ::SendMessageW(l, TBM_SETPOS, TRUE, lValue);
        }
    }
    SetValueText(IdValueColorL, lValue);
    const EditorRow bytes[] = {kRowR, kRowG, kRowB, kRowW};
    for (int i = 0; i < 4; ++i) {
        // R, G, B and W take bytes 0..3 of the dot's colour word.
        SetSliderPosition(bytes[i].slider, Byte(c, i));
        SetValueText(bytes[i].value, Byte(c, i));
    }
    // Only the low seven bits of the logo setting are shown.
    SetSliderPosition(IdSliderColorLOGO, Led.LedCtrlNVLogo & 0x7F);
    SetValueText(IdValueColorLOGO, Led.LedCtrlNVLogo & 0x7F);
    Invalidate(TRUE);
}

// Unlike ShowColorEditor(0, ...), this leaves EditedCircleId as it is. The picker's rectangle is
// read in page coordinates before hiding, because once hidden IsWindowVisible no longer reports
// it.
void LedDlg::HideColorEditor() {
    // Hiding the picker does not always repaint all that its disc covered (the
    // window region's rim can stay on the page): the page paints the picker's
    // rectangle again itself.
    RECT wheel{};
    const bool wheelShown = m_picker.m_hWnd && ::IsWindowVisible(m_picker.m_hWnd);
    if (wheelShown) {
        ::GetWindowRect(m_picker.m_hWnd, &wheel);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&wheel), 2);
    }
    for (const EditorRow& r : {kRowR, kRowG, kRowB, kRowL}) {
        for (UINT c : {r.caption, r.value, r.slider}) ShowPageControl(c, false);
    }
    ShowPageControl(IdColorPicker, false);
    for (const EditorRow& r : {kRowW, kRowLogo}) {
        for (UINT c : {r.caption, r.value, r.slider}) ShowPageControl(c, false);
    }
    ShowPageControl(IdButtonReset, false);
    if (wheelShown) ::InvalidateRect(m_hWnd, &wheel, TRUE);
}

// Hiding leaves EditedTempTileId unchanged. Showing loads the tile's threshold into the slider, or
// 0 for an id outside A..C.
void LedDlg::ShowTempSlider(int show, int id) {
    if (!show) {
        ShowPageControl(IdSliderGpuTemperature, false);
        ShowPageControl(IdTextStaticGpuTemperature, false);
        return;
    }
    EditedTempTileId = id;
    ShowPageControl(IdSliderGpuTemperature, true);
    ShowPageControl(IdTextStaticGpuTemperature, true);
    const UINT u = static_cast<UINT>(id);
    int position = 0;
    if (u >= IdIconTextGpuTempA && u <= IdIconTextGpuTempC) {
        position = static_cast<int>(GpuTempEntry(SelectedGpu).thresholds[u - IdIconTextGpuTempA]);
    }
    SetSliderPosition(IdSliderGpuTemperature, position);
}

// Picks the colour under point at the lightness the L slider gives. A reference board uses
// darkness 0, because there L is a brightness percent. The picked colour has white byte 0, so the
// W slider drops to 0 with each pick.
void LedDlg::PickWheelColor(POINT point) {
    // A picker too small for a disc picks nothing.
    if (WheelCenter.x <= 0 || WheelCenter.y <= 0) return;
    // Masked to a byte so that darkness stays within 0..255.
    const int p = SliderPosition(IdSliderColorL) & 0xFF;
    const unsigned char darkness = ReferenceBoard() ? 0 : static_cast<unsigned char>(255 - p);
    unsigned long c = 0;
    WheelPointToColor(point, WheelCenter, darkness, c);
    const EditorRow bytes[] = {kRowR, kRowG, kRowB, kRowW};
    for (int i = 0; i < 4; ++i) {
        SetSliderPosition(bytes[i].slider, Byte(c, i));
        SetValueText(bytes[i].value, Byte(c, i));
    }
    SetValueText(IdValueColorL, p);
    SetEditedColor(c);
}

// Rebuilds the colour from the four sliders and moves WheelMarker to its point. On non-reference
// boards the L slider follows the colour's largest channel: R = G = B = 0 puts L at 0. W goes into
// the top byte only after the wheel conversion, which ignores it.
void LedDlg::OnRgbSlider(POINT) {
    const int r = SliderPosition(IdSliderColorR) & 0xFF, g = SliderPosition(IdSliderColorG) & 0xFF,
              b = SliderPosition(IdSliderColorB) & 0xFF, w = SliderPosition(IdSliderColorW) & 0xFF;
    const unsigned long rgb = static_cast<unsigned long>(r) | static_cast<unsigned long>(g) << 8 |
                              static_cast<unsigned long>(b) << 16;
    unsigned char darkness = 0;
    ColorToWheelPoint(WheelMarker, WheelCenter, darkness, rgb);
    if (!ReferenceBoard()) {
        SetSliderPosition(IdSliderColorL, 255 - darkness);
        SetValueText(IdValueColorL, 255 - darkness);
    }
    SetEditedColor(rgb | static_cast<unsigned long>(w) << 24);
}

// Does nothing while no dot is being edited. Otherwise the field is written before ApplyLedMode,
// so the controller receives the new colour, and the profile is saved afterwards.
void LedDlg::SetEditedColor(unsigned long colour) {
    if (EditedCircleId <= 0) return;
    SetDotColor(static_cast<UINT>(EditedCircleId), colour);
    if (unsigned long* field = DotField(EditedCircleId)) *field = colour;
    // Element 2 of the dual colours mirrors colour A.
    if (static_cast<UINT>(EditedCircleId) == IdSoildCircleGpuDualColorA) Led.LedCtrlDualColor[2] = colour;
    ApplyLedMode();
    SaveActiveProfile();
}

// On reference boards L sets the brightness percent directly. On other boards brightness is held
// at 100 and the colour is picked again at the marker with the new lightness.
void LedDlg::OnColorEditorScroll(UINT id, int p) {
    switch (id) {
    case IdSliderColorR:
    case IdSliderColorG:
    case IdSliderColorB:
    case IdSliderColorW:
        SetValueText(id == IdSliderColorR ? IdValueColorR
                     : id == IdSliderColorG ? IdValueColorG
                     : id == IdSliderColorB ? IdValueColorB
                                            : IdValueColorW,
                     p);
        OnRgbSlider(WheelMarker);
        return;
    case IdSliderColorL:
        if (ReferenceBoard()) {
            SetValueText(IdValueColorL, p);
            Led.LedCtrlbrightnessPct = p;
            ApplyLedMode();
            SaveActiveProfile();
        } else {
            Led.LedCtrlbrightnessPct = 100;
            PickWheelColor(WheelMarker);
        }
        return;
    case IdSliderColorLOGO:
        SetValueText(IdValueColorLOGO, p);
        Led.LedCtrlNVLogo = p;
        ApplyLedMode();
        SaveActiveProfile();
        return;
    case IdSliderGpuTemperature: OnThresholdSlider(p); return;
    default: return;
    }
}

// Works on a copy of the card's thresholds and writes all three back. All three tiles are
// refreshed because pushing can move the neighbours too. ApplyLedMode and the save run even when
// no threshold tile is being edited.
void LedDlg::OnThresholdSlider(int p) {
    const UINT tile = static_cast<UINT>(EditedTempTileId);
    if (tile >= IdIconTextGpuTempA && tile <= IdIconTextGpuTempC) {
        GpuTempColors& entry = GpuTempEntry(SelectedGpu);
        int t[3] = {static_cast<int>(entry.thresholds[0]), static_cast<int>(entry.thresholds[1]),
                    static_cast<int>(entry.thresholds[2])};
        ApplyThresholdSlider(t, static_cast<int>(tile - IdIconTextGpuTempA), p);
        for (int i = 0; i < 3; ++i) {
            entry.thresholds[i] = static_cast<unsigned long>(t[i]);
            SetTileValue(IdIconTextGpuTempA + static_cast<UINT>(i), t[i]);
        }
    }
    ApplyLedMode();
    SaveActiveProfile();
}
