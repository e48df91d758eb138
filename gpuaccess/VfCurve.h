// The voltage/frequency curve: each clock domain's offset range and run of
// curve points, the offset of one point, the over-voltage percentage and the
// core voltage. MHz and mV at this boundary; no function tests the card slot.
#pragma once

// What clientClkInfo reads of a clock domain.
constexpr int kVfOffsetMin = 2;
constexpr int kVfOffsetMax = 3;
constexpr int kVfFirstPoint = 6;
constexpr int kVfLastPoint = 7;

int clientClkInfo(int gpu, int domain, int unused, int what);
// The point's clock offset in MHz; 0 on failure.
int clientClkControl(int gpu, int point);
// 0 when written; 1 on failure, for a point not in use or not of type 0, or in debug mode.
int clientClkVfPointOffset(int gpu, unsigned long point, int offsetMhz);

// -1 on failure.
int getPercentOV(int gpu);
// The read-back percentage; 255 when only the read-back fails, -1 when the write fails.
int modify_pctov(int gpu, unsigned char percent);
// The core voltage in mV; -1 on failure.
int getVoltages2(int gpu);
// The last voltage domain's mV; -1 on failure or without entries.
int GetVoltageDomainsStatusNvAPI(int gpu);
