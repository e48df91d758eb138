// What the overclocking page shows beside its sliders, and the few rules of
// its frame-rate and vireo controls, apart from the page's windows.
#pragma once

#include <string>

// The frame-rate slider's range; its maximum stands for "no limit".
constexpr int kFrameRateSliderMin = 20;
constexpr int kFrameRateSliderMax = 1001;

// Clock offsets carry their sign: "+0", "+100", "-100".
std::wstring OcClockText(int mhz);
// Voltage and power: the plain number.
std::wstring OcNumberText(int value);
// A Celsius target as the page shows it: Fahrenheit ((C x 18 + 324) / 10)
// while the temperature unit is 1.
std::wstring OcTemperatureText(int celsius, int temperatureUnit);
const wchar_t* OcTemperatureUnitText(int temperatureUnit);
// A frame rate strictly between 0 and the slider's maximum is a limit;
// anything else (0, the maximum, above it) is no limit at all.
bool OcFrameRateIsLimit(long fps, int sliderMaximum);
std::wstring OcFrameRateText(long fps, int sliderMaximum);
// Where the slider stands for a driver limit: a limit held within the range,
// no limit at the maximum.
int OcFrameRateSliderPosition(long limit, int sliderMinimum, int sliderMaximum);
// Whether a limit `fps` on the slider differs from the driver's `limit`: once
// the user moved the slider, from the driver's own limit; until then from it
// as the slider holds it, so that a limit outside the range stays as it is.
bool OcFrameRateChanged(int fps, long limit, bool moved, int sliderMinimum, int sliderMaximum);

// vireo's path in the skin folder and its card switch ("/G1" for card 0);
// false when the path does not fit (a cut path is never started).
bool OcVireoPath(const wchar_t* uiFolder, wchar_t* path, int count);
std::wstring OcVireoArguments(int selectedGpu);
