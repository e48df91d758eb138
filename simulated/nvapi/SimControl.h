// What tests use to set up and read back the simulated driver. The programs
// never call these; they are extra exports of the simulated nvapi64.dll.
#pragma once

#include "simulated/nvapi/SimModel.h"

extern "C" {
// Replaces the whole machine with the one the scenario text describes (an
// empty text gives the built-in default card). Returns 0, or the number of the
// first line it could not read (nothing is changed then).
typedef int(__cdecl* NvSimConfigureFn)(const char* scenario);
// The shared machine as this process sees it; hold the lock while reading.
typedef nvsim::SimMachine*(__cdecl* NvSimMachineFn)();
typedef void(__cdecl* NvSimLockFn)();
typedef void(__cdecl* NvSimUnlockFn)();
// Holds the curve-point writes of every process (NvSim_LockVfWrites) until the
// same thread lets them go (NvSim_UnlockVfWrites); other calls go on.
typedef void(__cdecl* NvSimVfWritesFn)();
typedef void(__cdecl* NvSimClearLogFn)();
// The driver handle that card index `card` has in the simulated driver.
typedef void*(__cdecl* NvSimHandleOfFn)(int card);
}
