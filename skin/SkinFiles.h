// Readers of the skin file (Kestrel.cfg) and the text file (Kestrel.loc), the
// scale that fits the skin to the chosen window width, and skinned fonts.
//
// Every reader takes the section, key and file and never fails: whatever is
// missing gives the stated default. Values are read one at a time through the
// profile API into 260-character buffers, so a value holds at most 259
// characters.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// The colour in which every skin image is transparent when drawn.
constexpr COLORREF SkinKeyColor = RGB(4, 24, 48);
// The same colour as GDI+ ARGB (alpha 255).
constexpr DWORD SkinKeyArgb = 0xFF041830;

// The seven images of a skinned button; also the order of the "CR" colours,
// of the image key suffixes and of loading.
enum SkinImageState {
    SkinNormal = 0,
    SkinHover = 1,
    SkinDown = 2,
    SkinToggledNormal = 3,
    SkinToggledHover = 4,
    SkinToggledDown = 5,
    SkinDisabled = 6,
};
constexpr int SkinImageStateCount = 7;
// Key suffixes "N", "H", "D", "TN", "TH", "TD", "U", indexed by SkinImageState.
extern const wchar_t* const SkinImageSuffix[SkinImageStateCount];

constexpr int kSkinValueLength = 260;   // profile buffer, terminator included
constexpr int kSkinDesignWidth = 1920;  // the width the skin is drawn for
constexpr int kDefaultMargin = 1920;
constexpr int kDefaultShrink = 1280;
constexpr int kTitleFontHeight = 45;   // dialog title, design pixels
constexpr int kSkinCoordinateLimit = 32767;  // GDI keeps coordinates in 16 bits

// ---- Value forms --------------------------------------------------------

// The raw value ("" when the file, section or key is missing).
std::wstring ReadSkinValue(const wchar_t* section, const wchar_t* key, const wchar_t* file);

// Tokens of a list value: split at every run of blanks, commas, tabs and line
// feeds (carriage returns count as line feeds); empty tokens do not count.
std::vector<std::wstring> SplitSkinList(const std::wstring& value);

// Leading sign and digits in base 10, as wcstol reads them; no digits give 0.
// Out-of-range numbers saturate at the limits of a 32-bit long.
long ParseSkinDecimal(const std::wstring& token);

// Base-16 COLORREF 0x00BBGGRR (optional 0x prefix, bad token 0), masked to
// 24 bits so that no high byte turns it into a palette reference.
COLORREF ParseSkinColor(const std::wstring& token);

// ---- Scale --------------------------------------------------------------

// "Margin" normalised: 1920 when 0 or less.
int NormalizeMargin(int margin);
// "Shrink" normalised against the normalised margin: 1280 when 0 or less or
// above the margin.
int NormalizeShrink(int shrink, int normalizedMargin);
// Shrink / 1920, at most 1.0, from raw "Margin" and "Shrink".
double ComputeUiScale(int margin, int shrink);

struct SkinScale {
    int margin;     // normalised
    int shrink;     // normalised
    int fontOffset; // [DIALOG] "Offset"
    double uiScale;
};
// [DIALOG] "Margin", "Shrink" and "Offset" of a skin file, normalised.
SkinScale ReadSkinScale(const wchar_t* file);

// A coordinate: int(v * scale + 0.5), truncated toward zero, kept within
// +-32767.
int ScaleSkinCoordinate(long long value, double scale);
// An image side: int(v * scale), nothing added; never negative.
int ScaleSkinImageSide(int side, double scale);
// A font: fontOffset + int(scale * designHeight + 0.5).
int SkinFontHeight(int designHeight, double scale, int fontOffset);

// Arial, weight 900, DEFAULT_CHARSET, of the given cell height; the caller
// owns the font (null when the system refuses it).
HFONT CreateSkinFont(int height);

// ---- Readers ------------------------------------------------------------

// Reads an image name. A non-empty value makes the destination folder +
// value; otherwise the destination keeps the caller's default. A full path
// that does not fit the capacity empties the destination, so that only this
// image fails. Returns true when the destination holds a path from the file.
bool ReadSkinImagePath(wchar_t* destination, size_t capacity, const wchar_t* folder, const wchar_t* section,
                       const wchar_t* key, const wchar_t* file);

// The scaled point (X, Y) as (X, Y, X + 1, Y + 1); a missing key gives
// (0, 0, 1, 1). Tokens after the second are ignored.
RECT ReadSkinPosition(const wchar_t* section, const wchar_t* key, const wchar_t* file, double scale);

// What a rectangle reader gives for a missing or empty key.
enum class MissingSkinRect {
    Empty,      // (0, 0, 0, 0): pictures
    OnePixel,   // (0, 0, 1, 1) scaled: labels and sliders
};
// Left, top, right, bottom as absolute edges, each scaled by itself; a missing
// top is 0, a missing right is left + 1 and a missing bottom top + 1 (before
// scaling).
RECT ReadSkinRect(const wchar_t* section, const wchar_t* key, const wchar_t* file, double scale,
                  MissingSkinRect missing);

// Up to `count` decimal tokens of a list value into `numbers`; returns how many
// the value held (the rest of `numbers` is left alone). For the dialogs'
// own rectangle rules.
int ReadSkinDecimals(const wchar_t* section, const wchar_t* key, const wchar_t* file, long* numbers, int count);

// The seven caption colours of the base key + "CR", in SkinImageState order;
// each colour without a token is black, tokens after the seventh are ignored.
void ReadSkinColors(COLORREF (&colors)[SkinImageStateCount], const wchar_t* section, const wchar_t* key,
                    const wchar_t* file);

// The caption format of the base key + "FT". Returns false (format
// untouched) when missing or empty; otherwise the DrawText flags, with
// DT_SINGLELINE added whenever DT_VCENTER or DT_BOTTOM is set.
bool ReadSkinTextFormat(UINT* format, const wchar_t* section, const wchar_t* key, const wchar_t* file);
// The rule above on a number alone.
UINT NormalizeSkinTextFormat(long value);

// ---- Text file ----------------------------------------------------------

// A text of the text file; a missing file or key gives the built-in text.
// With keepBuiltInWhenEmpty an empty value also keeps it.
std::wstring ReadSkinText(const wchar_t* section, const wchar_t* key, const wchar_t* builtIn, const wchar_t* file,
                          bool keepBuiltInWhenEmpty = false);
// The same into a buffer (always terminated, cut to the capacity).
void ReadSkinText(wchar_t* destination, size_t capacity, const wchar_t* section, const wchar_t* key,
                  const wchar_t* builtIn, const wchar_t* file, bool keepBuiltInWhenEmpty = false);
