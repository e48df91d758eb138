/*
 * Upper-cases a bounded copy of the command line, then finds switches as plain substrings of it,
 * so callers build the copy first and pass switch text already upper-cased. Since /G23 also
 * contains /G2, the highest matching number wins.
 */
#include "gpuaccess/CommandLine.h"

#include <cwchar>

void UpperCaseCommandLineCopy(const wchar_t* commandLine, wchar_t* copy) {
    size_t n = 0;
    if (commandLine) {
        for (; n < kCommandLineCopyLength && commandLine[n]; ++n) {
            wchar_t c = commandLine[n];
            copy[n] = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        }
    }
    copy[n] = L'\0';
}

bool HasSwitch(const wchar_t* upperCopy, const wchar_t* upperSwitch) {
    return wcsstr(upperCopy, upperSwitch) != nullptr;
}

int ParseCardSwitchLastFound(const wchar_t* upperCopy, int maxNumber) {
    int selected = 0;
    for (int n = 2; n <= maxNumber; ++n) {
        wchar_t text[16];
        swprintf(text, 16, L"/G%d", n);
        if (HasSwitch(upperCopy, text)) selected = n - 1;
    }
    return selected;
}
