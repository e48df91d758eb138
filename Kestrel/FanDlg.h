// The fan page: one set of controls per fan of the selected card (the second
// set only on cards with two or more coolers), each choosing how its fan is
// driven: by the driver ("Auto"), at a fixed duty ("Fixed") or along the
// user's curve ("User"). A fan whose driver offers a fan-policy curve runs the
// user's three points in the driver (mode 3, RPM editor); any other fan runs
// five points in the program itself (mode 2, percent editor), here and in
// the main window's fan tick.
//
// The page also holds the fan logic that the fan tick, the profiles and
// Restore All use: the stored curve points, the interpolation, sending a
// curve to the driver and the per-fan apply.
#pragma once

#include <windows.h>

#include <string>

#include "Kestrel/CPageDlg.h"
#include "classlayer/CButton.h"
#include "classlayer/CGdiObject.h"
#include "skin/CButtonCtrl.h"
#include "skin/CPolycurveCtrl.h"
#include "skin/CSliderControl2.h"
#include "skin/CTransparentStatic2.h"

// Fan selectors of the two fans (the driver layer's `fan`).
constexpr int kFirstFan = 2;
constexpr int kSecondFan = 1;

// Values of "FanCtrlMode" and "Fan2CtrlMode".
enum FanMode {
    FanModeAuto = 0,
    FanModeFixed = 1,
    FanModeSoftwareCurve = 2,
    FanModeDriverCurve = 3,
};

// The names of one fan's values in the card's key.
struct FanValueNames {
    const wchar_t* mode;
    const wchar_t* point;        // with the point index
    const wchar_t* fanStop;
    const wchar_t* profileDuty;  // the fixed duty of profile %d
};
const FanValueNames& FanValuesOf(int fan);
// A value of the card's key as a signed decimal; false when it does not read.
bool ReadCardDecimal(int gpu, const wchar_t* name, long* value);

// The four numbers of a skin rectangle key: x, y, r, b, split on blanks,
// commas, tabs and line feeds; a missing x or y is 0, a missing r is x + 1,
// a missing b is y + 1.
struct FanSkinNumbers {
    long x, y, r, b;
};
FanSkinNumbers ParseFanSkinNumbers(const std::wstring& value);
// The editors' rectangle at the UI scale.
RECT FanEditorRect(const FanSkinNumbers& n, double scale);
// A check box square of side 13 d whose right edge and vertical centre stay
// where a 13-pixel box at (x s, y s) would have them.
RECT FanCheckBoxRect(const FanSkinNumbers& n, double scale, double dpiFactor);

class FanDlg : public CPageDlg {
public:
    explicit FanDlg(CWnd* parent = nullptr);
    ~FanDlg() override;

    BOOL OnInitDialog() override;

    // The mode buttons 12421-12426 and the fan-stop buttons 12427, 12428, on
    // the page only: nothing is stored or applied.
    void SelectFanMode(int id);
    // Ticks, slider and fan stop from the selected card and its values.
    void RefreshFanPage();
    // The modes, fan-stop flags and editors from the selected card's values.
    void LoadFanSettings();
    // The page's choices into the selected card's values.
    void SaveFanSettings();
    // Save, load again and drive the selected card's fans accordingly.
    void ApplyFanSettings();

    // fan: kFirstFan or kSecondFan; points as (temperature, duty).
    int InterpolateFanCurve(int gpu, int fan, int temperature);
    void ReadFanCurvePoint(int gpu, int fan, int index, POINT* out);
    void ReadDriverFanPoint(int gpu, int fan, int index, POINT* out);
    int GetCurvePointCount(int gpu, int fan);
    // The inner points 1..n-2 of a fan's curve as the live values (profile 0)
    // or profile `profile` store them, chosen point by point
    // (ChooseFanCurve); the one reading of a stored curve.
    void ReadStoredFanCurve(int gpu, int fan, int profile, int n, POINT* points);
    // which: 0 both fans, kFirstFan or kSecondFan.
    void StoreDefaultFanCurve(int which);
    void SendFanCurveToDriver(int gpu, int fan);

    static bool HasDriverFanPolicy(int gpu, int fan);
    static bool HasSecondFan(int gpu);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // One fan's controls and state.
    struct FanSet {
        int fan = kFirstFan;
        CButton checkAuto, checkFixed, checkUser;
        CTransparentStatic2 labelAuto, labelFixed, labelUser, unitFixed, valueFixed, fanStopLabel;
        CSliderControl2 slider;
        CPolycurveCtrl percentEditor, rpmEditor;
        CButtonCtrl fanStopButton;
        int mode = FanModeAuto;
        int fanStop = 1;
    };

    FanSet& SetOf(int fan) { return fan == kSecondFan ? m_second : m_first; }
    CPolycurveCtrl& EditorOfKind(FanSet& set, int gpu);
    void CreateFanControls(FanSet& set, int keySet, int index);
    void SetUpEditors(FanSet& set);
    void ShowMode(FanSet& set, int mode);
    void ShowFanStop(FanSet& set, bool shown);
    void ShowSecondFan(bool shown);
    void RefreshSlider(FanSet& set);
    void LoadFan(FanSet& set);
    void SaveFan(FanSet& set);
    void ApplyFan(FanSet& set);
    // The live curve, ReadStoredFanCurve of profile 0.
    void ReadFanCurve(int gpu, int fan, int n, POINT* points);
    void StoreDriverCurve(int fan);
    void SaveActiveProfile();

    void OnFanCommand(UINT id);
    void OnHScroll(UINT code, HWND slider);
    void OnLButtonDown(UINT flags, POINT at);
    void OnLButtonUp();
    void OnShowWindow(BOOL shown);

    CFont m_font;
    FanSet m_first;
    FanSet m_second;
    int m_swapped = 0;  // "FanSwap": the two sets trade skin keys
    wchar_t m_textAuto[260] = L"";
    wchar_t m_textFixed[260] = L"";
    wchar_t m_textUser[260] = L"";
    wchar_t m_textAxisX[260] = L"";
    wchar_t m_textAxisY[260] = L"";
    wchar_t m_textFanStop[260] = L"";
    wchar_t m_textFanStop2[260] = L"";
};
