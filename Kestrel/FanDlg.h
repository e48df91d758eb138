// The fan page: a skinned page owned by the main window, placed at the skin's
// page offset and shown by its page button. It also owns the fan logic that
// the fan tick and the profile store and apply use (fan: the selector 2 for
// the first fan, 1 for the second; gpu: the card index).
#pragma once

#include <windows.h>

#include "Kestrel/CPageDlg.h"

class FanDlg : public CPageDlg {
public:
    explicit FanDlg(CWnd* parent = nullptr);
    ~FanDlg() override;

    void RefreshFanPage();
    // Restore defaults: the mode buttons (12421 Auto of the first fan, 12424 of the second),
    void SelectFanMode(int id);
    // the stored curves from the driver's defaults (0: both fans),
    void StoreDefaultFanCurve(int fan);
    // and the chosen modes applied to the selected card.
    void ApplyFanSettings();

    void SaveFanSettings();
    void LoadFanSettings();
    int InterpolateFanCurve(int gpu, int fan, int temperature);
    void ReadFanCurvePoint(int gpu, int fan, int index, POINT* out);
    void ReadDriverFanPoint(int gpu, int fan, int index, POINT* out);
    int GetCurvePointCount(int gpu, int fan);
    void SendFanCurveToDriver(int gpu, int fan);

private:
    bool m_autoPending[2] = {false, false};
    bool m_defaultCurvePending = false;
};
