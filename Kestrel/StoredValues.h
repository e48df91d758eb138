// How the program reads the decimal texts it keeps in the registry: the
// settings, the card's live values and its profiles. Every reader of such a
// text goes through these, so that a text one of them takes is one that all of
// them take, and a text that one rejects costs only that value.
//
// A text holds a number only when all of it is one: blanks before and after
// the digits are allowed, nothing else. An empty text, a sign where none is
// allowed, trailing characters and a number too large for its kind hold no
// number; the caller then uses the value it uses for a missing one.
#pragma once

#include <windows.h>

#include "Kestrel/ProfileValues.h"

// A signed number ("%d" texts): an optional sign, then digits; within the
// range of a 32-bit long.
bool ReadStoredSigned(const wchar_t* text, long* value);
// An unsigned number ("%lu" texts): digits only; within 32 bits.
bool ReadStoredUnsigned(const wchar_t* text, unsigned long* value);
// A switch or a direction: bit 0 of an unsigned number, so "2" is off and
// "3" on, as the lighting tick has always sent them.
bool ReadStoredFlag(const wchar_t* text, int* value);

// A fan curve point (temperature, duty) as stored: the ten-digit text of
// temperature x 10000000 + duty x 100.
constexpr int kFanPointTextLength = 11;  // ten digits and the null
void EncodeFanCurvePoint(POINT point, wchar_t* text, int count);

enum class FanPointText {
    Missing,  // no unsigned number of at most ten digits, or 0: the default point takes its place
    Point,    // a point, its temperature held within 0..100 degrees
};
// `out` is written only for FanPointText::Point; its duty is as stored.
FanPointText DecodeFanCurvePoint(const wchar_t* text, POINT* out);

// The active profile that a stored "UserModeActive" names: one of the six; a
// missing text, one that holds no number and any number outside 1..6 give 1.
int StoredActiveProfile(const wchar_t* text);
