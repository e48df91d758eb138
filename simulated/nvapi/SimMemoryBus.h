// The card's memory bus as the memory-interface query reports it.
#pragma once

#include <cstdint>

namespace nvsim {

struct SimMemoryBusModel {
    uint32_t widthBits;  // the first out-value
    uint32_t second;     // the second out-value, not used by the programs
};

}  // namespace nvsim
