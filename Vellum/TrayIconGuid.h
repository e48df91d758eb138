// The notification-area icon's GUID: the built-in base combined with the
// SHA-1 of the program's path, so it differs for every installation folder and
// stays the same from start to start in one.
#pragma once

#include <windows.h>

// `path` as UTF-16 units: one byte per unit (its low byte) when no unit has a
// high byte, else two bytes per unit, low byte first.
GUID DeriveTrayIconGuid(const GUID& base, const wchar_t* path);
// The same with this program's own path.
GUID DeriveTrayIconGuid();
