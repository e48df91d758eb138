#include "Kestrel/FanDlg.h"

#include "Kestrel/resource.h"
#include "gpuaccess/Fans.h"
#include "progwide/ProgramValues.h"

FanDlg::FanDlg(CWnd* parent) : CPageDlg(IDD_FAN_PAGE, parent) {}

FanDlg::~FanDlg() = default;

void FanDlg::RefreshFanPage() {}

// Until the page's own controls exist: the Auto buttons and the default
// curves reach the selected card as the driver's automatic control with its
// default curve, which is all that restoring defaults asks of the page.
void FanDlg::SelectFanMode(int id) {
    if (id == 12421) m_autoPending[0] = true;  // first fan: the card's fan 2
    if (id == 12424) m_autoPending[1] = true;  // second fan: the card's fan 1
}

void FanDlg::StoreDefaultFanCurve(int) { m_defaultCurvePending = true; }

void FanDlg::ApplyFanSettings() {
    const int fans[2] = {2, 1};
    for (int i = 0; i < 2; ++i) {
        if (m_defaultCurvePending) setFanPolicyControlDefaultNvAPI(SelectedGpu, fans[i]);
        if (m_autoPending[i]) SetFanSpeedNvAPI(SelectedGpu, kFanModeAutomatic, fans[i], 0);
        m_autoPending[i] = false;
    }
    m_defaultCurvePending = false;
}

// The page's own fan logic comes with its controls.
void FanDlg::SaveFanSettings() {}

void FanDlg::LoadFanSettings() {}

int FanDlg::InterpolateFanCurve(int, int, int) { return 0; }

void FanDlg::ReadFanCurvePoint(int, int, int, POINT* out) {
    if (out) *out = POINT{0, 0};
}

void FanDlg::ReadDriverFanPoint(int, int, int, POINT* out) {
    if (out) *out = POINT{0, 0};
}

int FanDlg::GetCurvePointCount(int, int) { return 0; }

void FanDlg::SendFanCurveToDriver(int, int) {}
