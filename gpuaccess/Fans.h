// Fans and coolers: duty, speed and control mode of a fan, a fixed duty or
// the driver's control, the driver's three-point fan curve and its default,
// and the fan-stop switch. Both generations of the driver's cooler interface
// are served by the getters and SetFanSpeedNvAPI.
//
// `fan`: 1 the first cooler, 2 the second when the card has more than one
// (else the only one), 0 the cooler with id 0 (whole-card readings).
#pragma once

#include <windows.h>

// what of GetFanSpeedNvAPI, GetFanSpeedModeNvAPI and GetTachReadingNvAPI.
constexpr int kFanCurrent = 0;
constexpr int kFanMinimum = 2;
constexpr int kFanMaximum = 3;
constexpr int kFanCoolerCount = 10;
// mode of SetFanSpeedNvAPI.
constexpr int kFanModeManual = 1;
constexpr int kFanModeAutomatic = 0;

// what 10: the cooler count (0 on the legacy interface); 0: 1 under manual control.
int GetFanSpeedModeNvAPI(int gpu, int fan, int what);
int GetFanSpeedNvAPI(int gpu, int fan, int what);
unsigned long GetTachReadingNvAPI(int gpu, int fan);
unsigned long GetTachReadingNvAPI(int gpu, int fan, int what);
// Mode 1 holds `duty` (0 hands the fan back); other modes give it to the driver.
int SetFanSpeedNvAPI(int gpu, int mode, int fan, int duty);

void SetFanCurveNvAPI(int gpu, int temperature1, unsigned long duty1, unsigned long speed1, int temperature2,
                      unsigned long duty2, unsigned long speed2, int temperature3, unsigned long duty3,
                      unsigned long speed3, unsigned char policyIndex);
// 0 with out->x = the default point's degC and out->y = its speed; 1 when the
// driver's fan curve is not available. A null out only asks.
int getFanPolicyControlNvAPI(int gpu, int fan, int unused, int point, POINT* out);
int setFanPolicyControlDefaultNvAPI(int gpu, int fan);
// 0 with *out = the fan-stop bit; 1 when the fan has no fan stop.
int getFanArbiterControl(int gpu, int fan, unsigned long* out);
void setFanArbiterControl(int gpu, int fan, unsigned char on);

// The wait between the legacy interface's read-backs; tests replace it.
using FanPollSleep = void (*)(unsigned milliseconds);
void SetFanPollSleep(FanPollSleep sleep);
