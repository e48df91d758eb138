#include "Lumatch/LumatchSwitches.h"

#include "gpuaccess/CommandLine.h"

namespace {
constexpr int kHighestCardNumber = 99;
}

LumatchSwitches ParseLumatchSwitches(const wchar_t* commandLine) {
    LumatchSwitches switches;
    if (!commandLine || !*commandLine) return switches;
    // A copy of at most 259 characters: a longer line is cut, never overrun.
    wchar_t copy[kCommandLineCopyLength + 1];
    UpperCaseCommandLineCopy(commandLine, copy);
    switches.selectedGpu = ParseCardSwitchLastFound(copy, kHighestCardNumber);
    if (HasSwitch(copy, L"/F")) switches.forceUpgrade = 1;
    if (HasSwitch(copy, L"/F1")) switches.forcedImage = 1;
    if (HasSwitch(copy, L"/F2")) switches.forcedImage = 2;
    return switches;
}
