#include "Kestrel/ProfileValues.h"

#include <climits>
#include <cwchar>

const wchar_t* const kProfileLedValues[kProfileLedValueCount] = {
    L"LedCtrlMode",
    L"LedCtrlAutoARGB",
    L"LedCtrlColor",
    L"LedCtrlNVLogo",
    L"LedCtrlbrightnessPct",
    L"LedCtrlRainbowBright",
    L"LedCtrlNVColor",
    L"LedCtrlBreathColor",
    L"LedCtrlBreathColorB",
    L"LedCtrlBreathSpeed",
    L"LedCtrlCycleSpeed",
    L"LedCtrlCycleDirection",
    L"LedCtrlStrobeColor",
    L"LedCtrlStrobeSpeed",
    L"LedCtrlStrobeDirection",
    L"LedCtrlGpuTempColorA",
    L"LedCtrlGpuTempColorB",
    L"LedCtrlGpuTempColorC",
    L"LedCtrlGpuTempColorD",
    L"LedCtrlGpuTemperatureA",
    L"LedCtrlGpuTemperatureB",
    L"LedCtrlGpuTemperatureC",
    L"LedCtrlGpuBlockColorA",
    L"LedCtrlGpuBlockColorB",
    L"LedCtrlGpuBlockColorC",
    L"LedCtrlGpuBlockColorD",
    L"LedCtrlColorBlockingAmount",
    L"LedCtrlColorBlockingAmountA",
    L"LedCtrlColorBlockingAmountB",
    L"LedCtrlColorBlockingAmountC",
    L"LedCtrlColorBlockingAmountD",
    L"LedCtrlColorBlockingFlow",
    L"LedCtrlColorBlockingDirectiion",
    L"LedCtrlColorBlockingSpeed",
    L"LedCtrlTwinkleColorA",
    L"LedCtrlTwinkleColorB",
    L"LedCtrlTwinkleSpeed",
    L"LedCtrlWaveDirectiion",
    L"LedCtrlWaveSpeed",
    L"LedCtrlWingSpreadColorA",
    L"LedCtrlWingSpreadDirectiion",
    L"LedCtrlWingSpreadSpeed",
    L"LedCtrlDualColorA",
    L"LedCtrlDualColorB",
    L"LedCtrlDualColorC",
    L"LedCtrlDualColorD",
    L"LedCtrlDualAmountA",
    L"LedCtrlDualAmountB",
    L"LedCtrlDualAmountC",
    L"LedCtrlDualAmountD",
};

std::wstring ProfileValueName(int profile, const wchar_t* name) {
    wchar_t text[96];
    swprintf(text, 96, L"UserMode%d%ls", profile, name);
    return text;
}

int LegacyClockSlotsFor(int pstateLevel, LegacyClockSlot (&slots)[kLegacyClockSlots]) {
    const int d = pstateLevel >= 1 ? pstateLevel - 1 : 0;
    int n = 0;
    slots[n++] = {L"", d};
    if (d >= 2) slots[n++] = {L"L3D", d - 1};
    if (d >= 3) slots[n++] = {L"VD", d - 2};
    if (d >= 1) slots[n++] = {L"2D", d - 3 > 0 ? d - 3 : 0};
    return n;
}

bool ParseProfileNumber(const wchar_t* text, int* value) {
    if (!text || !value) return false;
    wchar_t* end = nullptr;
    long long v = wcstoll(text, &end, 10);
    if (end == text) return false;
    *value = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    return true;
}

bool ParseProfileUnsigned(const wchar_t* text, unsigned long* value) {
    if (!text || !value) return false;
    wchar_t* end = nullptr;
    unsigned long long v = wcstoull(text, &end, 10);
    if (end == text) return false;
    *value = v > ULONG_MAX ? ULONG_MAX : static_cast<unsigned long>(v);
    return true;
}

std::wstring EncodeFanCurvePoint(int temperature, int percent) {
    wchar_t text[32];
    swprintf(text, 32, L"%010d", temperature * 10000000 + percent * 100);
    return text;
}
