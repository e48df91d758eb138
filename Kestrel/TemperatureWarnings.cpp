/*
 * Chooses one warning for all cards: high temperature when any card reaches 85 °C, else a stopped
 * fan when any card at 75 °C or more reports 0 rpm, each unless its WarnMsg bit suppresses it.
 */
#include "Kestrel/TemperatureWarnings.h"

TemperatureWarning ChooseTemperatureWarning(const CardHeat* cards, int count, long warnMsg) {
    bool high = false;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        if (cards[i].temperature >= kHighTemperature) {
            high = true;
        } else if (cards[i].temperature >= kWarmTemperature && cards[i].rpm == 0) {
            stopped = true;
        }
    }
    // A suppressed high warning lets the stopped-fan one through: {90, 0} and {80, 0} with WarnMsg
    // 1 give StoppedFanWarning.
    if (high && !(warnMsg & kSuppressHighTemperature)) return HighTemperatureWarning;
    if (stopped && !(warnMsg & kSuppressStoppedFan)) return StoppedFanWarning;
    return NoTemperatureWarning;
}

const wchar_t* TemperatureWarningText(TemperatureWarning warning) {
    switch (warning) {
    case HighTemperatureWarning:
        return L"The GPU temperature is relatively high please check fan setting and ventilation of your PC "
               L"environment.";
    case StoppedFanWarning:
        return L"We have detected the fan is not spinning please check fan setting.";
    default:
        return L"";
    }
}
