// Switches on the command line, as every program of the suite reads them: in
// an upper-cased copy, anywhere in it, as plain substrings.
#pragma once

#include <cstddef>

constexpr size_t kCommandLineCopyLength = 259;

// Copies at most 259 characters of `commandLine` into `copy` (260 characters)
// and upper-cases its ASCII letters.
void UpperCaseCommandLineCopy(const wchar_t* commandLine, wchar_t* copy);
bool HasSwitch(const wchar_t* upperCopy, const wchar_t* upperSwitch);
// "/G%d" for n from 2 to `maxNumber`, increasing; the last n found wins and
// selects card n-1. No match selects card 0.
int ParseCardSwitchLastFound(const wchar_t* upperCopy, int maxNumber);
