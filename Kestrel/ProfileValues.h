// What a profile holds, as plain functions and tables: the value names, the
// legacy clock slots by the card's performance states, the lighting values
// that a profile copies, and the reading of stored numbers.
#pragma once

#include <string>

constexpr int kProfileCount = 6;

// "UserMode%d" of the profile followed by `name`.
std::wstring ProfileValueName(int profile, const wchar_t* name);

// The legacy clocks of one clock domain ("CClk", "CClkL3D", "CClkVD",
// "CClk2D" and the "MClk" twins) and the index into the card's list of
// performance states that each one takes.
struct LegacyClockSlot {
    const wchar_t* suffix;  // after "CClk" or "MClk"
    int stateIndex;
};
constexpr int kLegacyClockSlots = 4;
// The slots that a card with `pstateLevel` performance states stores and
// applies, in their order; returns how many.
int LegacyClockSlotsFor(int pstateLevel, LegacyClockSlot (&slots)[kLegacyClockSlots]);

// The lighting values that a profile copies, "LedCtrlMode" first: all but
// the rainbow speed and the ARGB-sync button state.
constexpr int kProfileLedValueCount = 50;
extern const wchar_t* const kProfileLedValues[kProfileLedValueCount];

// The tiles' quantities of a profile that holds none.
constexpr int kDefaultTileQuantities[8] = {0, 6, 7, 8, 3, 11, 9, 10};

// A stored number: its decimal value, saturated to the int range so that a
// hand-edited text can never overflow (the driver layer then refuses what it
// cannot take). False for a text that holds no number.
bool ParseProfileNumber(const wchar_t* text, int* value);
// The same unsigned (the fan points and the temperature priority).
bool ParseProfileUnsigned(const wchar_t* text, unsigned long* value);

// A fan curve point as stored: "%010d" of temperature x 10000000 + percent x 100.
std::wstring EncodeFanCurvePoint(int temperature, int percent);
