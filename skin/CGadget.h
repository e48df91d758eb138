// Monitoring tile of the main window's top zone: one quantity of the selected
// card with its icon, label and unit over a skin background, the value in
// large digits. The user picks the quantity from a popup menu; the choice is
// stored per card and copied into the active profile.
#pragma once

#include "classlayer/CDC.h"
#include "classlayer/CGdiObject.h"
#include "classlayer/CMenu.h"
#include "classlayer/CWnd.h"

#include <windows.h>

#include <memory>
#include <vector>

enum GadgetQuantity {
    GpuClk = 0,
    GpuBaseClk,
    GpuBoostClk,
    MemoryClk,
    MemoryBaseClk,
    MemoryBoostClk,
    GpuTemperature,
    CoreVoltage,
    PowerUsage,
    GpuUsage,
    MemUsage,
    FanDuty,
    FanRpm,
    Fan2Duty,
    Fan2Rpm,
    TGPWatts,
    AvgFPS,
    FPS99,
};
constexpr int kGadgetQuantityCount = 18;
// The menu without the frame-rate items ends before TGPWatts.
constexpr int kGadgetQuantitiesWithoutFrameRate = 15;
constexpr UINT kGadgetMenuFirstId = 12722;
constexpr UINT kGadgetFirstControlId = 12337;  // tile n has the id 12336 + n
constexpr int kGadgetTileCount = 8;

// The built-in texts of a quantity; a quantity outside 0..17 reads as GpuClk.
const wchar_t* GadgetBuiltInLabel(int quantity);
const wchar_t* GadgetDefaultIcon(int quantity);
// The unit; GpuTemperature follows the temperature unit (1 Fahrenheit).
const wchar_t* GadgetUnit(int quantity, int temperatureUnit);
// The number a tile shows: Celsius readings of GpuTemperature become
// (v x 18 + 324) / 10 in integer arithmetic while the unit is Fahrenheit.
long long GadgetShownNumber(int quantity, int value, int temperatureUnit);
// A quantity a tile can show: 0..17.
bool IsGadgetQuantity(int quantity);

// One item of the quantity menu (separators are not listed).
struct GadgetMenuItem {
    UINT id;
    int quantity;
    bool checked;
};
std::vector<GadgetMenuItem> GadgetMenuItems(int current, bool frameRateItems);
// The quantity a menu answer chooses, or -1 when it changes nothing (no item,
// an id outside the menu, or the item of the current quantity).
int GadgetChosenQuantity(UINT answer, int current, bool frameRateItems);

class CGadget : public CWnd {
public:
    CGadget();
    ~CGadget() override;

    // 0 on success, 1 when a font, the window or the first rendering fails.
    int CreateFromSkin(CWnd* parent, UINT id, const wchar_t* skinFile, const wchar_t* section, const wchar_t* key,
                       const wchar_t* uiFolder, double scale, int fontOffset, int quantity, int value);
    void SetValue(int value);
    int GetValue() const { return m_value; }
    int GetQuantity() const { return m_quantity; }
    // A quantity outside 0..17 shows GpuClk. Returns the quantity kept.
    int SetQuantity(int quantity);
    void SetFrameRateItems(int flag) { m_frameRateItems = flag ? 1 : 0; }
    int GetFrameRateItems() const { return m_frameRateItems; }
    // 0 on success, 1 when a drawing step fails.
    int RenderTile();
    // The quantity menu at the cursor, then the stored choice (see the .cpp).
    void ChooseQuantity();

    const wchar_t* Label(int quantity) const;
    const RECT& ValueRect() const { return m_valueRect; }
    const RECT& IconRect() const { return m_iconRect; }
    const RECT& UnitRect() const { return m_unitRect; }
    const RECT& LabelRect() const { return m_labelRect; }
    // How many times the static part was rendered (images loaded).
    int RenderCount() const { return m_renderCount; }
    // How many smaller fonts were made for numbers too wide for the value font.
    int FittedFontsMade() const { return m_fittedFontsMade; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Shows the menu and returns the chosen id (0 for none).
    virtual UINT TrackQuantityMenu(CMenu& menu, POINT at);

private:
    void OnPaint();
    // The font the value is drawn with; moves `where` down to keep the baseline.
    const CFont& ValueFontFor(CDC& dc, const wchar_t* text, RECT& where);
    bool MakeFittedFont(CDC& dc, const wchar_t* text, int space, int height);
    void OnLButtonDblClk();
    void StoreChoice() const;
    void ShowStateAsText();
    void ScaleLayout();

    double m_scale = 1.0;
    RECT m_client{0, 0, 0, 0};
    CFont m_valueFont;
    CFont m_unitFont;
    CFont m_labelFont;
    int m_valueFontHeight = 0;
    CFont m_fittedFont;  // the value's smaller font for a number too wide
    int m_fittedHeight = 0;
    int m_fittedEstimate = 0;  // the first height tried for it
    int m_fittedFontsMade = 0;
    std::unique_ptr<CMemoryDC> m_tile;
    wchar_t m_backgroundPath[260];
    const wchar_t* m_labels[kGadgetQuantityCount];
    const wchar_t* m_units[kGadgetQuantityCount];
    wchar_t m_iconPaths[kGadgetQuantityCount][260];
    wchar_t m_textLabels[kGadgetQuantityCount][260];
    int m_value = 0;
    int m_quantity = 0;
    RECT m_valueRect{84, 67, 241, 125};
    RECT m_iconRect{31, 5, 76, 50};
    RECT m_unitRect{262, 108, 330, 124};
    RECT m_labelRect{84, 17, 309, 37};
    int m_frameRateItems = 0;
    int m_renderCount = 0;
};
