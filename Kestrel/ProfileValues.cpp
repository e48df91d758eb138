/*
 * Names what a profile stores: the lighting values it copies, the "UserMode" prefix of each
 * profile value, and the legacy clock slots a card's performance-state count gives it.
 */
#include "Kestrel/ProfileValues.h"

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

// Profile 3 with "CVolt" gives "UserMode3CVolt".
std::wstring ProfileValueName(int profile, const wchar_t* name) {
    wchar_t text[96];
    swprintf(text, 96, L"UserMode%d%ls", profile, name);
    return text;
}

int LegacyClockSlotsFor(int pstateLevel, LegacyClockSlot (&slots)[kLegacyClockSlots]) {
    // d is the highest state index, with 0 and 1 states both giving 0.
    const int d = pstateLevel >= 1 ? pstateLevel - 1 : 0;
    int n = 0;
    // The main slot comes first every time; at most three more follow, so four slots always fit.
    slots[n++] = {L"", d};
    if (d >= 2) slots[n++] = {L"L3D", d - 1};
    if (d >= 3) slots[n++] = {L"VD", d - 2};
    // Traces: 4 states give d 3 and the slots "" 3, L3D 2, VD 1, 2D 0. 2 states give "" 1 and 2D
    // 0. 6 states give "" 5, L3D 4, VD 3 and 2D 2. 1 state gives only "" 0.
    if (d >= 1) slots[n++] = {L"2D", d - 3 > 0 ? d - 3 : 0};
    return n;
}
