// Sensors that move: what the card reads at this moment, from its resting
// values, the settings applied to it and, when the machine drifts, a slow
// wave over time. Every reading entry takes its values from here, so a fan
// duty set changes the speed read and a power limit caps the draw read.
#pragma once

#include <cstdint>

#include "simulated/nvapi/SimModel.h"

namespace nvsim {

uint32_t LiveDrawMilli(const SimMachine& m, int card, uint32_t channelIndex);
int32_t LiveSensorC(const SimMachine& m, int card, uint32_t sensor);
uint32_t LiveCoolerLevel(const SimMachine& m, int card, uint32_t coolerIndex);
uint32_t LiveCoolerRpm(const SimMachine& m, int card, uint32_t coolerIndex);
// The legacy interface's current level (its lag aside) and its speed.
uint32_t LiveLegacyLevel(const SimMachine& m, int card);
uint32_t LiveLegacyRpm(const SimMachine& m, int card);
// The current clock of `domain` and the usage of usage entry `u`.
uint32_t LiveClockKHz(const SimMachine& m, int card, int domain);
uint32_t LiveUsagePercent(const SimMachine& m, int card, int u);
// The core voltage: the curve point that the graphics clock runs at (power
// and thermal limits included) and the over-voltage, unless the scenario
// fixed the rail's voltage.
uint32_t LiveCoreMicrovolts(const SimMachine& m, int card);

// Takes the card's clock offsets as they stand as its resting ones.
void KeepRestingOffsets(SimCard& c);

}  // namespace nvsim
