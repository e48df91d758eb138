// How much of a stored text the main program reads: every reader of one
// value asks for the same size, so that a text that one of them takes (the
// start, a page, a tick, a profile's copy) is one that all of them take.
#pragma once

#include <windows.h>

// A setting, a card value and a profile's copy of one: 63 bytes, that is 30
// characters and the null.
constexpr DWORD kStoredTextBytes = 63;
// "Interval", the one setting read with more room.
constexpr DWORD kIntervalTextBytes = 259;
// A profile's own numbers (clocks, voltages, targets), which only the apply reads.
constexpr DWORD kProfileNumberBytes = 260 * sizeof(wchar_t);

using StoredText = wchar_t[kStoredTextBytes / sizeof(wchar_t) + 1];
using IntervalText = wchar_t[kIntervalTextBytes / sizeof(wchar_t) + 1];
using ProfileNumberText = wchar_t[kProfileNumberBytes / sizeof(wchar_t)];

// Value `name` of card `gpu`'s key / of the application key; false (and an
// empty text) when it is missing, no text or longer than its kind's size.
bool ReadCardText(int gpu, const wchar_t* name, StoredText& text);
bool ReadSettingText(const wchar_t* name, StoredText& text);
bool ReadIntervalText(IntervalText& text);
bool ReadProfileNumberText(int gpu, const wchar_t* name, ProfileNumberText& text);
