// Clocks, performance states and their clock and voltage settings: current,
// base and boost clocks, the offsets and their ranges, the over-voltage limit
// and, on older drivers, per-state clocks. MHz and mV at this boundary.
#pragma once

// Clock domains and the voltage domain that callers pass.
constexpr int kClockGraphics = 0;
constexpr int kClockMemory = 4;
constexpr int kVoltageCore = 0;

// Clock types of GetAllClockFrequenciesNvAPI.
constexpr int kClockCurrent = 0;
constexpr int kClockBase = 1;
constexpr int kClockBoost = 2;

int GetAllClockFrequenciesNvAPI(int gpu, int domain, int clockType);

// Legacy per-state table, by state index; what: 0 current, 1 default, 2 minimum, 3 maximum.
int GetClockNvAPI(int gpu, int domain, int stateIndex, int what);
int SetClockNvAPI(int gpu, int domain, int stateIndex, int mhz);

int GetCurrentPstateNvAPI(int gpu);

// what: 0 offset, 2 offset minimum, 3 offset maximum, 8 frequency or range
// minimum, 9 frequency or range maximum.
int GetPstates20NvAPI(int gpu, int domain, int state, int what);
// what: 0 offset, 1 voltage, 2 offset minimum, 3 offset maximum.
int GetPstates20VoltageNvAPI(int gpu, int voltageDomain, int state, int what);
// what: 0 current, 2 minimum, 3 maximum.
int GetPstates20VoltageMaxNvAPI(int gpu, int voltageDomain, int what);

int GetPstatesClockNvAPI(int gpu, int state, int domain);
int GetPstatesLevelNvAPI(int gpu);
int GetPstatesVoltageNvAPI(int gpu, int state, int voltageDomain);

int SetPstates20NvAPI(int gpu, int domain, int state, int offsetMhz);
int SetPstates20VoltageNvAPI(int gpu, int voltageDomain, int state, int offsetMv);
int SetPstates20VoltageMaxNvAPI(int gpu, int voltageDomain, int mv);
