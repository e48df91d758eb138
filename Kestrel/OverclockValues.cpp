/*
 * Turns the overclocking page's numbers into the texts shown beside its sliders, and holds the
 * frame-rate slider's rules and vireo's launch strings, apart from any window. Every text passes
 * through one 32-character formatter, and the frame-rate functions share OcFrameRateIsLimit's test
 * of what counts as a limit.
 */
#include "Kestrel/OverclockValues.h"

#include <cwchar>

#include "skin/CGadget.h"

namespace {

std::wstring Format(const wchar_t* format, long value) {
    wchar_t text[32];
    swprintf(text, 32, format, value);
    return text;
}

}  // namespace

// Zero takes the plus sign too, so an untouched offset reads "+0".
std::wstring OcClockText(int mhz) { return Format(mhz >= 0 ? L"+%ld" : L"%ld", mhz); }

std::wstring OcNumberText(int value) { return Format(L"%ld", value); }

std::wstring OcTemperatureText(int celsius, int temperatureUnit) {
    return Format(L"%ld", static_cast<long>(GadgetShownNumber(GpuTemperature, celsius, temperatureUnit)));
}

const wchar_t* OcTemperatureUnitText(int temperatureUnit) { return GadgetUnit(GpuTemperature, temperatureUnit); }

bool OcFrameRateIsLimit(long fps, int sliderMaximum) { return fps > 0 && fps < sliderMaximum; }

std::wstring OcFrameRateText(long fps, int sliderMaximum) {
    return OcFrameRateIsLimit(fps, sliderMaximum) ? Format(L"%ld", fps) : L"MAX";
}

int OcFrameRateSliderPosition(long limit, int sliderMinimum, int sliderMaximum) {
    // With the range 20 to 1001: a limit of 0, 1001 or 1500 stands at 1001, 10 is held at 20, and
    // 60 stands at 60.
    if (!OcFrameRateIsLimit(limit, sliderMaximum)) return sliderMaximum;
    return limit < sliderMinimum ? sliderMinimum : static_cast<int>(limit);
}

bool OcFrameRateChanged(int fps, long limit, bool moved, int sliderMinimum, int sliderMaximum) {
    // Until the user moves the slider, a driver limit of 10 compares as 20, so a slider resting at
    // 20 counts as unchanged.
    long compared = moved ? limit : OcFrameRateSliderPosition(limit, sliderMinimum, sliderMaximum);
    return fps != compared;
}

bool OcVireoPath(const wchar_t* uiFolder, wchar_t* path, int count) {
    int n = swprintf(path, static_cast<size_t>(count), L"%lsvireo.exe", uiFolder);
    // swprintf gives a negative count when the text does not fit, so only a whole path returns
    // true, and a failed one is emptied.
    if (n > 0 && n < count) return true;
    if (count > 0) path[0] = L'\0';
    return false;
}

// Adding 1L keeps the value a long for "%ld".
std::wstring OcVireoArguments(int selectedGpu) { return Format(L"/G%ld", selectedGpu + 1L); }
