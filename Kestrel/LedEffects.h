// The software lighting effects that the lighting tick keeps going: the
// temperature colour and the rainbow. These are the pure rules; the page's
// members LedDlg::TemperatureColor, RainbowColor and RainbowStep apply them
// to its state (in LedEffects.cpp).
#pragma once

// One turn of the hue wheel: six sectors of 255 positions.
constexpr int kHueWheelSteps = 1530;
constexpr int kRainbowStepCount = 20;
// Rainbow step sizes by "LedCtrlRainbowSpeed"; each divides the wheel.
extern const int RainbowSteps[kRainbowStepCount];

// The step of a stored speed index. The load mask lets 20..31 through, past
// the table: those take the last (fastest) step; a negative index the first.
int RainbowStepSize(int speedIndex);

// Brings a hue position back onto the wheel (above the end: 0; below 0: the
// last position; an overshoot is not carried over) and returns the colour word
// 0xWWBBGGRR there, white the largest channel.
unsigned long WrapHueColor(int& hue);

// The temperature colours and thresholds of one card: "LedCtrlGpuTempColorA"..
// "D" for levels 0..3, then "LedCtrlGpuTemperatureA".."C" in degrees C.
// Every entry starts with the default colours and thresholds.
struct GpuTempColors {
    unsigned long colors[4] = {0xFF00FF00, 0xFFFF0000, 0xFF0040FF, 0xFF0000FF};  // green, blue, orange, red
    unsigned long thresholds[3] = {50, 80, 90};
};
extern const GpuTempColors kDefaultGpuTempColors;

// Grey levels 0..3 for single-colour controllers.
extern const unsigned long MonoTempLevels[4];

// 0..3: 3 above threshold C, 2 above B, 1 above A, else 0 (strictly above).
int TemperatureLevel(int celsius, const GpuTempColors& card);
// The colour sent for a level: the grey level on single-colour controllers;
// a stored colour without white gets the largest channel as white.
unsigned long TemperatureLevelColor(const GpuTempColors& card, int level, bool mono);
