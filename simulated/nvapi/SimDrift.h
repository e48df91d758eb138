// How the simulated machine's readings move over time.
#pragma once

#include <cstdint>

namespace nvsim {

// 0 holds every reading still; 1 is a gentle wave, larger values scale it.
// `clockMs`, when not 0, stands in for the time, so a test can pick moments.
struct SimLiveSettings {
    uint32_t drift;
    uint32_t clockMs;
};

}  // namespace nvsim
