// Power and thermal policies: the power target and its range, the power
// draw, the temperature target with its range and priority, the temperature
// target that belongs to a power target, and the GPU's sensor temperatures.
// Percent and whole degC at this boundary.
#pragma once

// The ids that callers pass.
constexpr int kPowerPolicyGpu = 0;
constexpr int kPowerPolicyKey = 0;
constexpr int kPowerChannelTotal = 0;
constexpr int kThermalControllerGpu = 1;
constexpr int kThermalSensorGpu = 0;
constexpr int kTemperatureSensorGpu = 0;

// what: 1 default, 2 minimum, 3 maximum (0 and others give 0).
int ClientPowerPoliciesGetInfoNvAPI(int gpu, int policyId, int key, int what);
int ClientPowerPoliciesGetStatusNvAPI(int gpu, int policyId);
int ClientPowerPoliciesSetStatusNvAPI(int gpu, int policyId, int percent);
int ClientPowerTopologyGetStatusNvAPI(int gpu, int channelId);

// what: 0 current target, 1 default, 2 minimum, 3 maximum, 4 priority
// supported, 5 prioritised.
int ClientThermalPoliciesGetInfo(int gpu, int controllerId, int sensorId, int what);
int ClientThermalPoliciesSetStatus(int gpu, int controllerId, float celsius);
int ClientThermalPoliciesSetPrioritize(int gpu, int controllerId, int value);

// The temperature target that the power target `powerPercent` stands for.
int GetPowerTempLink(int gpu, int powerPolicyId, int controllerId, float powerPercent, float* out);

// Sensor 0..2; what: 2 default minimum, 3 default maximum, others current.
int ReadTemperatureNvAPI(int gpu, int sensor, int what);
