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

// A card's clock offsets as its scenario left them, so that offsets written
// later move the clocks read by their difference.
struct SimRestingOffsets {
    int32_t graphicsKHz;  // performance state 0
    int32_t memoryKHz;
    int32_t curveGraphicsKHz;  // the top point of each curve run
    int32_t curveMemoryKHz;
};

}  // namespace nvsim
