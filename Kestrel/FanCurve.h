// The fan curves as numbers: the stored text of a curve point, the duty that a
// curve gives at a temperature, the driver's points as shares of the fan's
// speed range, and the fixed duty of a profile held within the fan's range.
// Temperatures in degrees C, duties and shares in whole percent.
#pragma once

#include <windows.h>

// Points of the two editor kinds: the percent editor of the software curve
// (five stored inner points) and the RPM editor of the driver's curve (three).
constexpr int kPercentCurvePoints = 7;
constexpr int kRpmCurvePoints = 5;
constexpr int kFanCurveMaxPoints = kPercentCurvePoints;

// A point is stored as "%010d" of temperature x 10000000 + duty x 100.
constexpr int kFanPointTextLength = 11;  // ten digits and the null
void EncodeFanCurvePoint(POINT point, wchar_t* text, int count);

// What a stored point text holds.
enum class FanPointText {
    Missing,  // empty, no unsigned decimal or reading as 0: the default point takes its place
    Point,    // a point, its temperature held within 0..100 degrees
};
// `out` is written only for FanPointText::Point; its duty is as stored.
FanPointText DecodeFanCurvePoint(const wchar_t* text, POINT* out);

// The inner points 1..n-2 of a curve: each stored point where it is given,
// else its default, the duty held within [lowDuty, highDuty]. The whole
// default curve when the mixed temperatures do not rise, which the editor
// could not show. `points` holds n entries; entries 0 and n-1 are left as
// they are. True when the stored points were taken.
bool ChooseFanCurve(const POINT* stored, const FanPointText* texts, const POINT* defaults, int n, int lowDuty,
                    int highDuty, POINT* points);

// The duty at temperature t along n points, linear between neighbours and
// rounded up on a rising segment; the first point's duty below the curve, the
// last point's above it, 0 for fewer than two points.
int InterpolateFanPoints(const POINT* points, int n, int t);

// A driver curve point's speed as a share of the fan's speed range; 0 when
// the fan reports no range (maximum not above minimum), within 0..100.
int DriverSpeedShare(unsigned long speed, unsigned long minimum, unsigned long maximum);
// A share p of a range: minimum + p x (maximum - minimum) / 100.
long ShareOfRange(int share, long minimum, long maximum);

int HoldWithin(int value, int low, int high);

// The duty that a profile's fixed duty `stored` sets on a fan of the given
// range, or kNoFixedDuty when it sets none (a value not above 0).
constexpr int kNoFixedDuty = -1;
int FixedFanDuty(long stored, int minimum, int maximum);
