/*
 * Turns profile-file values into the types the skin code uses. ReadSkinValue fetches one raw
 * string, SplitSkinList cuts it into tokens, and ParseSkinDecimal or ParseSkinColor converts each
 * token. The readers of positions, rectangles, colours, formats and image paths are built from
 * these steps and fall back to fixed defaults when a value is absent. The scale helpers turn the
 * [DIALOG] margin and shrink into one factor and map design pixels through it.
 */
#include "skin/SkinFiles.h"

#include <climits>
#include <cwchar>
#include <cwctype>

const wchar_t* const SkinImageSuffix[SkinImageStateCount] = {L"N", L"H", L"D", L"TN", L"TH", L"TD", L"U"};

namespace {

bool IsListSeparator(wchar_t c) {
    return c == L' ' || c == L',' || c == L'\t' || c == L'\n' || c == L'\r';
}

std::wstring Suffixed(const wchar_t* key, const wchar_t* suffix) {
    return std::wstring(key ? key : L"") + suffix;
}

long long ClampToLong(long long value) {
    if (value > LONG_MAX) return LONG_MAX;
    if (value < LONG_MIN) return LONG_MIN;
    return value;
}

}  // namespace

std::wstring ReadSkinValue(const wchar_t* section, const wchar_t* key, const wchar_t* file) {
    if (!section || !key || !file || !*file) return std::wstring();
    // The empty default makes a missing key and an empty value look the same to callers.
    wchar_t buffer[kSkinValueLength] = L"";
    GetPrivateProfileStringW(section, key, L"", buffer, kSkinValueLength, file);
    return buffer;
}

// Example: " 10,,20\r\n" yields "10" and "20"; an empty value yields no tokens.
std::vector<std::wstring> SplitSkinList(const std::wstring& value) {
    std::vector<std::wstring> tokens;
    std::wstring current;
    for (wchar_t c : value) {
        if (IsListSeparator(c)) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// Own digit loop rather than wcstol so that the saturation does not depend
// on the run-time library's width of long.
long ParseSkinDecimal(const std::wstring& token) {
    size_t i = 0;
    while (i < token.size() && std::iswspace(token[i])) ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == L'+' || token[i] == L'-')) {
        negative = token[i] == L'-';
        ++i;
    }
    long long magnitude = 0;
    // Digits stop being added once the magnitude passes LONG_MAX + 1, which keeps it within 64
    // bits. Characters after the digits are ignored, so "12px" gives 12.
    for (; i < token.size() && token[i] >= L'0' && token[i] <= L'9'; ++i) {
        if (magnitude <= static_cast<long long>(LONG_MAX) + 1) magnitude = magnitude * 10 + (token[i] - L'0');
    }
    // Example: "-2147483648" reaches LONG_MAX + 1 and negates to exactly LONG_MIN; "99999999999"
    // clamps to LONG_MAX.
    return static_cast<long>(ClampToLong(negative ? -magnitude : magnitude));
}

COLORREF ParseSkinColor(const std::wstring& token) {
    // wcstoull in base 16 skips an optional 0x prefix and stops at the first non-hex character;
    // "FF00FF00" keeps only 0x00FF00 after the mask.
    unsigned long long value = std::wcstoull(token.c_str(), nullptr, 16);
    return static_cast<COLORREF>(value & 0x00FFFFFFull);
}

int NormalizeMargin(int margin) { return margin <= 0 ? kDefaultMargin : margin; }

int NormalizeShrink(int shrink, int normalizedMargin) {
    return (shrink <= 0 || shrink > normalizedMargin) ? kDefaultShrink : shrink;
}

// Example: Margin 0 and Shrink 1440 normalise to 1920 and 1440, giving 0.75. Shrink 2000 is above
// the margin, falls back to 1280 and gives about 0.667. Margin 3840 with Shrink 2560 would give
// 1.333 and is capped at 1.0.
double ComputeUiScale(int margin, int shrink) {
    double scale = NormalizeShrink(shrink, NormalizeMargin(margin)) / static_cast<double>(kSkinDesignWidth);
    return scale > 1.0 ? 1.0 : scale;
}

SkinScale ReadSkinScale(const wchar_t* file) {
    long margin = ParseSkinDecimal(ReadSkinValue(L"DIALOG", L"Margin", file));
    long shrink = ParseSkinDecimal(ReadSkinValue(L"DIALOG", L"Shrink", file));
    long offset = ParseSkinDecimal(ReadSkinValue(L"DIALOG", L"Offset", file));
    SkinScale result{};
    result.margin = NormalizeMargin(static_cast<int>(margin));
    result.shrink = NormalizeShrink(static_cast<int>(shrink), result.margin);
    result.fontOffset = static_cast<int>(offset);
    result.uiScale = ComputeUiScale(result.margin, result.shrink);
    return result;
}

int ScaleSkinCoordinate(long long value, double scale) {
    // Rounding adds 0.5 before a cast that truncates toward zero: 10 at scale 0.75 gives int(8.0)
    // = 8, and -3 at scale 1.0 gives int(-2.5) = -2.
    double scaled = static_cast<double>(value) * scale + 0.5;
    if (scaled > kSkinCoordinateLimit) return kSkinCoordinateLimit;
    if (scaled < -kSkinCoordinateLimit) return -kSkinCoordinateLimit;
    return static_cast<int>(scaled);
}

int ScaleSkinImageSide(int side, double scale) {
    double scaled = static_cast<double>(side) * scale;
    // The negated comparison also returns 0 for a NaN product.
    if (!(scaled > 0.0)) return 0;
    if (scaled > kSkinCoordinateLimit) return kSkinCoordinateLimit;
    return static_cast<int>(scaled);
}

int SkinFontHeight(int designHeight, double scale, int fontOffset) {
    // Example: design height 21 at scale 0.75 gives int(16.25) = 16, to which the skin's Offset is
    // added.
    return fontOffset + static_cast<int>(scale * designHeight + 0.5);
}

HFONT CreateSkinFont(int height) {
    return CreateFontW(height, 0, 0, 0, FW_HEAVY, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
}

bool ReadSkinImagePath(wchar_t* destination, size_t capacity, const wchar_t* folder, const wchar_t* section,
                       const wchar_t* key, const wchar_t* file) {
    if (!destination || capacity == 0) return false;
    std::wstring value = ReadSkinValue(section, key, file);
    // An empty or missing value returns before the destination is written, so it keeps the
    // caller's default.
    if (value.empty()) return false;
    std::wstring full = std::wstring(folder ? folder : L"") + value;
    // Cut paths would name another file; such an image fails on its own.
    if (full.size() + 1 > capacity || full.size() + 1 > kSkinValueLength) {
        destination[0] = L'\0';
        return false;
    }
    wmemcpy(destination, full.c_str(), full.size() + 1);
    return true;
}

RECT ReadSkinPosition(const wchar_t* section, const wchar_t* key, const wchar_t* file, double scale) {
    long xy[2] = {0, 0};
    ReadSkinDecimals(section, key, file, xy, 2);
    int x = ScaleSkinCoordinate(xy[0], scale);
    int y = ScaleSkinCoordinate(xy[1], scale);
    return RECT{x, y, x + 1, y + 1};
}

RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* file, double scale,
                  MissingSkinRect missing) {
    std::vector<std::wstring> tokens = SplitSkinList(ReadSkinValue(section, key, file));
    // Example with OnePixel at scale 0.5: a missing key gives (0, 0, 1, 1), since 1 * 0.5 + 0.5
    // truncates to 1. "10 20 100" gives (5, 10, 50, 11), the bottom being 21 scaled.
    if (tokens.empty() && missing == MissingSkinRect::Empty) return RECT{0, 0, 0, 0};
    // 64-bit so that "left + 1" cannot overflow at LONG_MAX.
    long long left = tokens.size() > 0 ? ParseSkinDecimal(tokens[0]) : 0;
    long long top = tokens.size() > 1 ? ParseSkinDecimal(tokens[1]) : 0;
    long long right = tokens.size() > 2 ? ParseSkinDecimal(tokens[2]) : left + 1;
    long long bottom = tokens.size() > 3 ? ParseSkinDecimal(tokens[3]) : top + 1;
    return RECT{ScaleSkinCoordinate(left, scale), ScaleSkinCoordinate(top, scale), ScaleSkinCoordinate(right, scale),
                ScaleSkinCoordinate(bottom, scale)};
}

int ReadSkinDecimals(const wchar_t* section, const wchar_t* key, const wchar_t* file, long* numbers, int count) {
    std::vector<std::wstring> tokens = SplitSkinList(ReadSkinValue(section, key, file));
    int found = static_cast<int>(tokens.size());
    for (int i = 0; i < count && i < found; ++i) numbers[i] = ParseSkinDecimal(tokens[i]);
    // The returned count may exceed count, so callers that index numbers by it must cap it.
    return found;
}

void ReadSkinColors(COLORREF (&colors)[SkinImageStateCount], const wchar_t* section, const wchar_t* key,
                    const wchar_t* file) {
    std::vector<std::wstring> tokens = SplitSkinList(ReadSkinValue(section, Suffixed(key, L"CR").c_str(), file));
    for (int i = 0; i < SkinImageStateCount; ++i) {
        colors[i] = i < static_cast<int>(tokens.size()) ? ParseSkinColor(tokens[i]) : 0;
    }
}

UINT NormalizeSkinTextFormat(long value) {
    UINT format = static_cast<UINT>(value);
    // Example: 5 (DT_CENTER | DT_VCENTER) becomes 37 with DT_SINGLELINE, since DrawText applies
    // DT_VCENTER and DT_BOTTOM only to single-line text.
    if (format & (DT_VCENTER | DT_BOTTOM)) format |= DT_SINGLELINE;
    return format;
}

bool ReadSkinTextFormat(UINT* format, const wchar_t* section, const wchar_t* key, const wchar_t* file) {
    std::vector<std::wstring> tokens = SplitSkinList(ReadSkinValue(section, Suffixed(key, L"FT").c_str(), file));
    if (tokens.empty() || !format) return false;
    *format = NormalizeSkinTextFormat(ParseSkinDecimal(tokens[0]));
    return true;
}

std::wstring ReadSkinText(const wchar_t* section, const wchar_t* key, const wchar_t* builtIn, const wchar_t* file,
                          bool keepBuiltInWhenEmpty) {
    const wchar_t* fallback = builtIn ? builtIn : L"";
    if (!section || !key || !file || !*file) return fallback;
    wchar_t buffer[kSkinValueLength] = L"";
    // The fallback is passed as the profile default, so a missing key gives the built-in text. A
    // key present with an empty value still gives an empty buffer unless keepBuiltInWhenEmpty is
    // set.
    GetPrivateProfileStringW(section, key, fallback, buffer, kSkinValueLength, file);
    if (keepBuiltInWhenEmpty && buffer[0] == L'\0') return fallback;
    return buffer;
}

void ReadSkinText(wchar_t* destination, size_t capacity, const wchar_t* section, const wchar_t* key,
                  const wchar_t* builtIn, const wchar_t* file, bool keepBuiltInWhenEmpty) {
    if (!destination || capacity == 0) return;
    std::wstring text = ReadSkinText(section, key, builtIn, file, keepBuiltInWhenEmpty);
    // Longer texts are cut to capacity - 1 characters so the terminator always fits; capacity 1
    // gives an empty string.
    size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    wmemcpy(destination, text.c_str(), length);
    destination[length] = L'\0';
}
