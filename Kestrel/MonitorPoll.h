// What one monitor poll reads from the driver for one card.
#pragma once

#include "Kestrel/MonitorReadings.h"

// Fills readings[0..19] (tile quantities, then the two VF offsets) for `gpu`
// with every fallback of the poll; the three FrameView-only values are 0.
void ReadMonitorValues(int gpu, int* readings);
