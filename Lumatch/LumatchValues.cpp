#include "Lumatch/LumatchValues.h"

int SelectedGpu = 0;
int ForceUpgrade = 0;
int ForcedImage = 0;
int GpuCount = 0;
int DeviceVersionTable[kGpuTableSize] = {};

namespace {
// The table starts as "no device" everywhere, not as legacy code 0.
const bool g_tableCleared = [] {
    for (int& v : DeviceVersionTable) v = -1;
    return true;
}();
}  // namespace

int DeviceVersionOf(int gpu) {
    if (gpu < 0 || gpu >= GpuCount || gpu >= kGpuTableSize) return -1;
    return DeviceVersionTable[gpu];
}
