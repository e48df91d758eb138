// One simulated card's state, copied under the machine's lock (the whole
// machine is too large for a test's stack).
#pragma once

#include <windows.h>

#include <cstring>

#include "simulated/nvapi/SimControl.h"

namespace gputest {

inline nvsim::SimCard SimCardState(int card) {
    HMODULE sim = GetModuleHandleW(L"nvapi64.dll");
    auto machine = reinterpret_cast<NvSimMachineFn>(GetProcAddress(sim, "NvSim_Machine"));
    auto lock = reinterpret_cast<NvSimLockFn>(GetProcAddress(sim, "NvSim_Lock"));
    auto unlock = reinterpret_cast<NvSimUnlockFn>(GetProcAddress(sim, "NvSim_Unlock"));
    nvsim::SimCard copy{};
    if (!machine || !lock || !unlock) return copy;
    lock();
    memcpy(&copy, &machine()->cards[card], sizeof copy);
    unlock();
    return copy;
}

}  // namespace gputest
