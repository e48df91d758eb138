// Program-wide values of the flashing tool: the card it works on, the force
// switches, its own card table's count and the controller version of each card.
#pragma once

#include "gpuaccess/NvApiFrame.h"

extern int SelectedGpu;
extern int ForceUpgrade;
extern int ForcedImage;  // 0, 1 or 2
extern int GpuCount;
// One entry per slot of the card table, -1 until read.
extern int DeviceVersionTable[kGpuTableSize];

// The controller code of card `gpu`; -1 ("no device") for an index outside the
// cards found, whatever "/G" asked for.
int DeviceVersionOf(int gpu);
