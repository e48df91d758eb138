/*
 * Drives each card's fans from their stored settings. For every card, the first fan goes through
 * TickFan, and the second only when the card reports more than one cooler. TickFan reads the fan's
 * stored mode. A software-curve fan gets a manual duty, interpolated from the current temperature,
 * on every call. The driver-curve, automatic and fixed modes are written only when apply is set,
 * after LoadFanSettings has reloaded the page's settings.
 */
#include "Kestrel/FanTick.h"

#include "Kestrel/CKsDlg.h"
#include "Kestrel/FanCurve.h"
#include "Kestrel/FanDlg.h"
#include "Kestrel/ProfileValues.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"

#include <cwchar>

namespace {

// The fixed duty that card `gpu`'s active profile stores for the fan.
void ApplyProfileDuty(int gpu, int fan) {
    wchar_t name[40];
    swprintf(name, 40, FanValuesOf(fan).profileDuty, ReadActiveProfile(gpu));
    long stored = 0;
    if (!ReadCardDecimal(gpu, name, &stored)) return;
    // FixedFanDuty combines the stored value with the fan's reported minimum and maximum speeds; a
    // kNoFixedDuty answer leaves the fan untouched.
    int duty = FixedFanDuty(stored, GetFanSpeedNvAPI(gpu, fan, kFanMinimum), GetFanSpeedNvAPI(gpu, fan, kFanMaximum));
    if (duty != kNoFixedDuty) SetFanSpeedNvAPI(gpu, kFanModeManual, fan, duty);
}

void TickFan(FanDlg& page, int gpu, int fan, int apply) {
    const FanValueNames& names = FanValuesOf(fan);
    long mode = 0;
    if (!ReadCardDecimal(gpu, names.mode, &mode)) return;
    if (mode == FanModeSoftwareCurve) {
        SetFanSpeedNvAPI(gpu, kFanModeManual, fan, page.InterpolateFanCurve(gpu, fan, ReadTemperatureNvAPI(gpu, 0, 0)));
        return;
    }
    if (!apply) return;
    int minimum = GetFanSpeedNvAPI(gpu, fan, kFanMinimum);
    switch (mode) {
    case FanModeDriverCurve: {
        SetFanSpeedNvAPI(gpu, kFanModeAutomatic, fan, minimum);
        // Starts at 1, so a fan-stop value that cannot be read gives arbiter control 1, the same
        // as the automatic mode.
        long fanStop = 1;
        ReadCardDecimal(gpu, names.fanStop, &fanStop);
        setFanArbiterControl(gpu, fan, fanStop != 0 ? 1 : 0);
        page.SendFanCurveToDriver(gpu, fan);
        break;
    }
    case FanModeAuto:
        setFanPolicyControlDefaultNvAPI(gpu, fan);
        setFanArbiterControl(gpu, fan, 1);
        SetFanSpeedNvAPI(gpu, kFanModeAutomatic, fan, minimum);
        break;
    case FanModeFixed:
        ApplyProfileDuty(gpu, fan);
        break;
    default:
        break;
    }
}

}  // namespace

// Every card's software curves on each call; with apply also the other modes,
// which the driver then keeps by itself.
void CKsDlg::FanTick(int apply) {
    if (apply) m_fanPage.LoadFanSettings();
    for (int gpu = 0; gpu < GpuCount; ++gpu) {
        TickFan(m_fanPage, gpu, kFirstFan, apply);
        if (GetFanSpeedModeNvAPI(gpu, 0, kFanCoolerCount) <= 1) continue;
        TickFan(m_fanPage, gpu, kSecondFan, apply);
    }
}
