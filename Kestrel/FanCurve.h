// The fan curves as numbers: the curve chosen from the stored points, the duty
// that a curve gives at a temperature, the driver's points as shares of the fan's
// speed range, and the fixed duty of a profile held within the fan's range.
// Temperatures in degrees C, duties and shares in whole percent.
#pragma once

#include <windows.h>

#include "Kestrel/StoredValues.h"

// Points of the two editor kinds: the percent editor of the software curve
// (five stored inner points) and the RPM editor of the driver's curve (three).
constexpr int kPercentCurvePoints = 7;
constexpr int kRpmCurvePoints = 5;
constexpr int kFanCurveMaxPoints = kPercentCurvePoints;

// The inner points 1..n-2 of a curve from what is stored, point by point.
// A point that reads is kept as stored (its duty held within [lowDuty,
// highDuty]) as long as it rises with the others; of stored points that do
// not rise the largest set that does is kept, the earlier points on a tie.
// Every other point takes its default where that lies strictly between the
// points beside it, else a place between them on the line that joins them;
// where no whole degree is left there, the point before it again. The points
// beside the first and the last inner point are (0, lowDuty) and
// (100, highDuty). `points` holds n entries; entries 0 and n-1 are left as
// they are.
void ChooseFanCurve(const POINT* stored, const FanPointText* texts, const POINT* defaults, int n, int lowDuty,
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
