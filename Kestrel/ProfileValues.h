// What a profile holds, as plain functions and tables: the value names, the
// legacy clock slots by the card's performance states and the lighting values
// that a profile copies.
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

// Card `gpu`'s active profile as its "UserModeActive" names it (1 to 6; 1 for
// a missing text or one that names none of the six).
int ReadActiveProfile(int gpu);
