// The settings page's rules as plain functions: the poll interval taken from
// the interval edit, the three warning boxes against "WarnMsg", and the
// window-size and font-size slider positions against the skin's values.
#pragma once

// PollInterval from the interval edit's text: 1 for 0 (or no number), the
// number for 1..99, 99 for anything else (negative numbers included).
int PollIntervalFromText(const wchar_t* text);

// The warning boxes: 12370 the switch, 12371 the stopped-fan box, 12372 the
// high-temperature box; the two sub-boxes and their labels are shown with them.
struct WarningBoxes {
    bool main;
    bool stoppedFan;
    bool highTemperature;
    bool subVisible;
};
// What a refresh shows for "WarnMsg" = w.
WarningBoxes WarningBoxesFor(long warnMsg);
// The clicked box `id` (12370..12372) after the click: what the boxes become.
WarningBoxes WarningBoxesAfterClick(int id, WarningBoxes clicked);
// "WarnMsg" of the boxes: 3, 2 (stopped fans only), 1 (high temperature only) or 0.
int WarnMsgFor(const WarningBoxes& boxes);

constexpr int kScreenSizeCount = 5;
constexpr int kScreenSizes[kScreenSizeCount] = {1024, 1280, 1366, 1600, 1920};
constexpr int kLastFontPosition = 3;
// The screen-size slider's position for the skin's "Shrink" (4 for any other width).
int ScreenSizePosition(int shrink);
// The font-size slider's position for the skin's "Offset", as the slider's range limits it.
int FontSizePosition(int fontOffset);
// The "Shrink" that a screen-size position stands for (positions outside 0..4 clamp).
int ScreenSizeForPosition(int position);
// The "Offset" that a font-size position stands for (0..3).
int FontOffsetForPosition(int position);
