/*
 * Parses the registry's decimal texts through one scanner, ReadDecimal, so the signed, unsigned,
 * flag, fan-point and profile readers accept and reject the same shapes of text. A reader writes
 * its result only through a non-null pointer and only when the text holds a number. A fan curve
 * point packs temperature and duty into one ten-digit number.
 */
#include "Kestrel/StoredValues.h"

#include <climits>
#include <cwchar>

namespace {

constexpr unsigned long long kTemperatureWeight = 10000000;
constexpr unsigned long long kDutyWeight = 100;
constexpr unsigned long long kDutyField = 100000;
constexpr unsigned long long kLargestPointText = 9999999999ull;  // ten digits
constexpr LONG kHottestPoint = 100;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The digits of `text`, blanks around them allowed, an optional sign where
// `signAllowed`; false for anything else and for more than `largest`.
bool ReadDecimal(const wchar_t* text, bool signAllowed, unsigned long long largest, bool* negative,
                 unsigned long long* magnitude) {
    if (!text) return false;
    const wchar_t* p = text;
    while (IsBlank(*p)) ++p;
    *negative = false;
    if (signAllowed && (*p == L'-' || *p == L'+')) *negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') return false;
    unsigned long long value = 0;
    // The bound is checked after every digit, so the value never exceeds largest*10+9 and cannot
    // overflow 64 bits for any bound used here.
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        value = value * 10 + static_cast<unsigned long long>(*p - L'0');
        if (value > largest) return false;
    }
    while (IsBlank(*p)) ++p;
    if (*p) return false;
    *magnitude = value;
    return true;
}

}  // namespace

bool ReadStoredSigned(const wchar_t* text, long* value) {
    bool negative = false;
    unsigned long long magnitude = 0;
    // One past LONG_MAX so that -2147483648 is accepted; the same magnitude without a minus is
    // refused below.
    const unsigned long long largest = static_cast<unsigned long long>(LONG_MAX) + 1;
    if (!ReadDecimal(text, true, largest, &negative, &magnitude)) return false;
    if (!negative && magnitude > static_cast<unsigned long long>(LONG_MAX)) return false;
    long long signedValue = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    if (value) *value = static_cast<long>(signedValue);
    return true;
}

bool ReadStoredUnsigned(const wchar_t* text, unsigned long* value) {
    bool negative = false;
    unsigned long long magnitude = 0;
    if (!ReadDecimal(text, false, ULONG_MAX, &negative, &magnitude)) return false;
    if (value) *value = static_cast<unsigned long>(magnitude);
    return true;
}

bool ReadStoredFlag(const wchar_t* text, int* value) {
    unsigned long v = 0;
    if (!ReadStoredUnsigned(text, &v)) return false;
    // Only bit 0 counts: "3" gives 1, "2" gives 0.
    if (value) *value = static_cast<int>(v & 1);
    return true;
}

void EncodeFanCurvePoint(POINT point, wchar_t* text, int count) {
    // Example: (60, 45) gives 600004500, written zero-padded as "0600004500".
    long long value = static_cast<long long>(point.x) * static_cast<long long>(kTemperatureWeight) +
                      static_cast<long long>(point.y) * static_cast<long long>(kDutyWeight);
    swprintf(text, static_cast<size_t>(count), L"%010lld", value);
}

FanPointText DecodeFanCurvePoint(const wchar_t* text, POINT* out) {
    bool negative = false;
    unsigned long long value = 0;
    // "0" and a blank-padded all-zero text both decode to 0 and count as missing.
    if (!ReadDecimal(text, false, kLargestPointText, &negative, &value) || value == 0) return FanPointText::Missing;
    LONG temperature = static_cast<LONG>(value / kTemperatureWeight);
    // From 600004500: temperature 600004500 / 10000000 = 60; duty (600004500 % 100000) / 100 = 45.
    // Temperatures above 100 are held at 100.
    LONG duty = static_cast<LONG>((value % kDutyField) / kDutyWeight);
    if (out) *out = POINT{temperature > kHottestPoint ? kHottestPoint : temperature, duty};
    return FanPointText::Point;
}

int StoredActiveProfile(const wchar_t* text) {
    long n = 0;
    if (!ReadStoredSigned(text, &n) || n < 1 || n > kProfileCount) return 1;
    return static_cast<int>(n);
}
