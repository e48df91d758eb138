// The simulated card's power and thermal side: power policies with their
// limits, the power topology's channels, thermal policies with their targets
// and the temperature sensors. Power in milli-percent, policy temperatures in
// 1/256 degC, sensor temperatures in whole degC.
#pragma once

#include <cstdint>

namespace nvsim {

constexpr int kPowerPolicies = 4;
constexpr int kPowerChannels = 4;
constexpr int kThermalPolicies = 4;
constexpr int kThermalSensors = 3;

struct SimPowerPolicy {
    uint32_t id;
    uint32_t key;  // the second key of the policy
    uint32_t minMilli;
    uint32_t defaultMilli;
    uint32_t maxMilli;
    uint32_t limitMilli;  // the limit in force
};

struct SimPowerChannel {
    uint32_t id;
    uint32_t drawMilli;  // what the card would draw without a limit
};

struct SimThermalPolicy {
    uint32_t controller;
    uint32_t sensor;  // 255: any sensor
    int32_t min;
    int32_t defaultTarget;
    int32_t max;
    uint32_t priorityFlags;  // bit 0: prioritising is supported
    int32_t target;
    uint32_t prioritise;
    uint32_t unlisted;  // 1: the status read leaves this policy out
};

struct SimThermalSensor {
    int32_t defaultMinC;
    int32_t defaultMaxC;
    int32_t currentC;  // at the card's resting settings
};

struct SimPowerModel {
    uint32_t powerInfoFlags;  // the info record's flags byte
    uint32_t policyCount;
    SimPowerPolicy policies[kPowerPolicies];
    uint32_t topologyFlags;
    uint32_t channelCount;
    SimPowerChannel channels[kPowerChannels];
    uint32_t thermalFlags;  // bit 0: valid
    uint32_t thermalCount;
    SimThermalPolicy thermal[kThermalPolicies];
    uint32_t sensorCount;
    SimThermalSensor sensors[kThermalSensors];

    // Counts the driver reports instead of the real ones (0: the real one).
    uint32_t policiesReported;
    uint32_t channelsReported;
    uint32_t thermalReported;
};

}  // namespace nvsim
