#include "Vellum/VellumSwitches.h"

#include <cwchar>

#include "gpuaccess/CommandLine.h"

namespace {

// "/G20" comes first so that it is not taken for "/G2".
int ParseCardSwitchFirstFound(const wchar_t* upperCopy) {
    if (HasSwitch(upperCopy, L"/G20")) return 19;
    for (int n = 2; n <= 19; ++n) {
        wchar_t text[8];
        swprintf(text, 8, L"/G%d", n);
        if (HasSwitch(upperCopy, text)) return n - 1;
    }
    return 0;
}

}  // namespace

VellumSwitches ParseVellumSwitches(const wchar_t* commandLine) {
    VellumSwitches s;
    if (!commandLine || !*commandLine) return s;
    wchar_t copy[kCommandLineCopyLength + 1];
    UpperCaseCommandLineCopy(commandLine, copy);  // bounded: 259 characters and the null
    s.startedAtLogon = HasSwitch(copy, L"/A");
    s.selectedGpu = ParseCardSwitchFirstFound(copy);
    s.install = HasSwitch(copy, L"/INSTALL");
    s.uninstall = HasSwitch(copy, L"/UNINSTALL");
    return s;
}
