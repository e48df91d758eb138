// The monitor poll's readings: one int per tile quantity, then the two VF
// offsets.
#pragma once

#include "skin/CGadget.h"

constexpr int kMonitorQuantities = 18;
constexpr int kGraphicsVfOffset = 18;
constexpr int kMemoryVfOffset = 19;
constexpr int kMonitorReadingCount = 20;
