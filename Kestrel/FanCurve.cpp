/*
 * Builds a fan curve from stored points and reads duties from it. ChooseFanCurve clamps the stored
 * middle points to the duty range and keeps the largest readable set that rises. Every other
 * middle point gets its default or an even place between kept neighbours. InterpolateFanPoints
 * then reads the duty at a temperature.
 */
#include "Kestrel/FanCurve.h"


namespace {

constexpr int kPercentMax = 100;

// True when x strictly rises along `order`; zero or one point always rises.
bool Rises(const POINT* points, const int* order, int count) {
    for (int k = 1; k < count; ++k) {
        if (points[order[k]].x <= points[order[k - 1]].x) return false;
    }
    return true;
}

// Which of the points 1..n-2 that read are kept: the largest set of them
// whose temperatures rise, on a tie the one whose first differing point
// comes earlier. Few points, so every set is tried.
void ChooseKeptPoints(const POINT* stored, const FanPointText* texts, int n, bool* kept) {
    int readable[kFanCurveMaxPoints], count = 0;
    for (int i = 1; i <= n - 2; ++i) {
        kept[i] = false;
        if (texts[i] == FanPointText::Point) readable[count++] = i;
    }
    unsigned best = 0;
    int bestSize = -1;
    // Bit k of `set` stands for readable[k]. Example: readable points at x 40, 30, 60 give two
    // rising sets of size 2. The first bit where they differ is bit 0, so the set holding x 40
    // wins.
    for (unsigned set = 0; set < (1u << count); ++set) {
        int order[kFanCurveMaxPoints], size = 0;
        for (int k = 0; k < count; ++k) {
            if (set & (1u << k)) order[size++] = readable[k];
        }
        if (!Rises(stored, order, size)) continue;
        // Of two sets of one size, the one that holds the first point where
        // they differ.
        bool better = size > bestSize;
        if (size == bestSize) {
            for (int k = 0; k < count; ++k) {
                unsigned bit = 1u << k;
                if ((set & bit) != (best & bit)) {
                    better = (set & bit) != 0;
                    break;
                }
            }
        }
        if (better) {
            best = set;
            bestSize = size;
        }
    }
    for (int k = 0; k < count; ++k) kept[readable[k]] = (best & (1u << k)) != 0;
}

// A place for the first of `remaining` points between `left` and `right`,
// leaving room for the others; `left` again where no whole degree is free.
POINT PlaceBetween(POINT left, POINT right, int remaining) {
    // Example: left x 20, right x 80, remaining 2 gives step 20, so x is 40. A span of 0 or 1
    // lifts step to 1 and returns left before dividing.
    long span = right.x - left.x;
    long step = span / (remaining + 1);
    if (step < 1) step = 1;
    long x = left.x + step;
    if (x >= right.x) return left;
    long y = left.y + (right.y - left.y) * (x - left.x) / span;
    return POINT{x, y};
}

}  // namespace

void ChooseFanCurve(const POINT* stored, const FanPointText* texts, const POINT* defaults, int n, int lowDuty,
                    int highDuty, POINT* points) {
    if (n > kFanCurveMaxPoints) n = kFanCurveMaxPoints;
    POINT held[kFanCurveMaxPoints];
    // Only middle points 1..n-2 are read or written; points[0] and points[n-1] stay as they are.
    for (int i = 1; i <= n - 2; ++i) {
        held[i] = stored[i];
        held[i].y = HoldWithin(held[i].y, lowDuty, highDuty);
    }
    bool kept[kFanCurveMaxPoints] = {};
    ChooseKeptPoints(held, texts, n, kept);
    const POINT start{0, lowDuty}, end{kPercentMax, highDuty};
    POINT left = start;
    for (int i = 1; i <= n - 2; ++i) {
        if (kept[i]) {
            points[i] = held[i];
        } else {
            int next = i + 1;
            while (next <= n - 2 && !kept[next]) ++next;
            const POINT right = next <= n - 2 ? held[next] : end;
            POINT fallback = defaults[i];
            fallback.y = HoldWithin(fallback.y, lowDuty, highDuty);
            // The default counts only strictly between its neighbours. Otherwise next - i counts
            // this point and the dropped ones after it, so they share the gap.
            points[i] = left.x < fallback.x && fallback.x < right.x ? fallback : PlaceBetween(left, right, next - i);
        }
        left = points[i];
    }
}

int InterpolateFanPoints(const POINT* points, int n, int t) {
    int remembered = 0;
    for (int i = 0; i + 1 < n; ++i) {
        long x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        // Rounds the rise up: x0 40, y0 30, x1 60, y1 55, t 41 gives 125, then 224 / 100 = 2, so
        // 32.
        if (x0 < t && t < x1) return static_cast<int>(y0 + (((t - x0) * (y1 - y0) * 100 / (x1 - x0)) + 99) / 100);
        // A vertical step gives the higher duty. Below the first point the first duty returns,
        // past the last the last duty, and n below 2 gives 0.
        if (t == x0 && t == x1) remembered = static_cast<int>(y0 > y1 ? y0 : y1);
        else if (t >= x1) remembered = static_cast<int>(y1);
        else return static_cast<int>(y0);  // t <= x0
    }
    return remembered;
}

// Example: speed 1500 of 1000..2000 gives 50. The share is held to 0..100, and an empty range
// gives 0.
int DriverSpeedShare(unsigned long speed, unsigned long minimum, unsigned long maximum) {
    if (maximum <= minimum) return 0;
    long long share = (static_cast<long long>(speed) - static_cast<long long>(minimum)) * 100 /
                      static_cast<long long>(maximum - minimum);
    if (share < 0) return 0;
    return share > kPercentMax ? kPercentMax : static_cast<int>(share);
}

long ShareOfRange(int share, long minimum, long maximum) { return minimum + share * (maximum - minimum) / 100; }

int HoldWithin(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// Above the maximum comes first; zero or less means no fixed duty, and a positive value below the
// minimum rises to it.
int FixedFanDuty(long stored, int minimum, int maximum) {
    if (stored > maximum) return maximum;
    if (stored <= 0) return kNoFixedDuty;
    if (stored < minimum) return minimum;
    return static_cast<int>(stored);
}
