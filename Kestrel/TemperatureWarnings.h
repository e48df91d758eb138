// Which temperature warning the main window's 30-second check shows.
#pragma once

enum TemperatureWarning {
    NoTemperatureWarning = 0,
    HighTemperatureWarning = 1,
    StoppedFanWarning = 2,
};

// One card's readings: degrees C and the larger of its two fans' RPM.
struct CardHeat {
    int temperature;
    int rpm;
};

constexpr int kHighTemperature = 85;
constexpr int kWarmTemperature = 75;
constexpr long kSuppressHighTemperature = 1;  // "WarnMsg" bit 0
constexpr long kSuppressStoppedFan = 2;       // "WarnMsg" bit 1

// The warning for these cards under the "WarnMsg" suppression bits.
TemperatureWarning ChooseTemperatureWarning(const CardHeat* cards, int count, long warnMsg);
// The box's text for a warning (empty for none).
const wchar_t* TemperatureWarningText(TemperatureWarning warning);
