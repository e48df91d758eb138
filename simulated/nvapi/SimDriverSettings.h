// The driver's settings database: the base profile's stored settings, which
// outlive every process, and the settings contexts that callers open on it.
#pragma once

#include <cstdint>

#include "simulated/nvapi/SimFields.h"

namespace nvsim {

constexpr int kDrsSettings = 16;
constexpr int kDrsContexts = 16;

struct SimDrsSetting {
    uint32_t present;
    uint32_t id;
    uint32_t type;  // 0: a 32-bit value
    uint32_t value;
};

// A context holds its own copy of the settings from its load until its save.
struct SimDrsContext {
    uint32_t open;
    uint32_t loaded;
    uint32_t pid;
    SimDrsSetting settings[kDrsSettings];
};

struct SimDriverSettings {
    SimDrsSetting stored[kDrsSettings];
    SimDrsContext contexts[kDrsContexts];
    uint32_t openContexts;
    uint32_t saves;
};

// Scenario keys of the stored base profile ("machine drs_id[0]=0x10835002 drs_value[0]=60").
FieldList DriverSettingsFields();

}  // namespace nvsim
