#include "Kestrel/FanCurve.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>

namespace {

constexpr unsigned long long kTemperatureWeight = 10000000;
constexpr unsigned long long kDutyWeight = 100;
constexpr unsigned long long kDutyField = 100000;
constexpr int kPercentMax = 100;

}  // namespace

void EncodeFanCurvePoint(POINT point, wchar_t* text, int count) {
    long long value = static_cast<long long>(point.x) * static_cast<long long>(kTemperatureWeight) +
                      static_cast<long long>(point.y) * static_cast<long long>(kDutyWeight);
    swprintf(text, static_cast<size_t>(count), L"%010lld", value);
}

FanPointText DecodeFanCurvePoint(const wchar_t* text, POINT* out) {
    if (!text) return FanPointText::Missing;
    const wchar_t* p = text;
    while (iswspace(*p)) ++p;
    if (!*p) return FanPointText::Missing;
    // A text that is no unsigned decimal reads as 0, so only this point is lost.
    if (!iswdigit(*p)) return FanPointText::Missing;  // no sign: the value is unsigned
    wchar_t* end = nullptr;
    errno = 0;
    unsigned long long value = wcstoull(p, &end, 10);
    bool overflow = errno == ERANGE;
    while (iswspace(*end)) ++end;
    if (overflow || *end || value == 0) return FanPointText::Missing;
    unsigned long long temperature = value / kTemperatureWeight;
    unsigned long long duty = (value % kDutyField) / kDutyWeight;
    if (temperature > kPercentMax) temperature = kPercentMax;
    *out = POINT{static_cast<LONG>(temperature), static_cast<LONG>(duty)};
    return FanPointText::Point;
}

bool ChooseFanCurve(const POINT* stored, const FanPointText* texts, const POINT* defaults, int n, int lowDuty,
                    int highDuty, POINT* points) {
    bool usable = true;
    for (int i = 1; i <= n - 2; ++i) {
        points[i] = texts[i] == FanPointText::Point ? stored[i] : defaults[i];
        points[i].y = HoldWithin(points[i].y, lowDuty, highDuty);
        if (i > 1 && points[i].x <= points[i - 1].x) usable = false;
    }
    if (usable) return true;
    for (int i = 1; i <= n - 2; ++i) points[i] = defaults[i];
    return false;
}

int InterpolateFanPoints(const POINT* points, int n, int t) {
    int remembered = 0;
    for (int i = 0; i + 1 < n; ++i) {
        long x0 = points[i].x, y0 = points[i].y, x1 = points[i + 1].x, y1 = points[i + 1].y;
        if (x0 < t && t < x1) return static_cast<int>(y0 + (((t - x0) * (y1 - y0) * 100 / (x1 - x0)) + 99) / 100);
        if (t == x0 && t == x1) remembered = static_cast<int>(y0 > y1 ? y0 : y1);
        else if (t >= x1) remembered = static_cast<int>(y1);
        else return static_cast<int>(y0);  // t <= x0
    }
    return remembered;
}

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

int FixedFanDuty(long stored, int minimum, int maximum) {
    if (stored > maximum) return maximum;
    if (stored <= 0) return kNoFixedDuty;
    if (stored < minimum) return minimum;
    return static_cast<int>(stored);
}
