/*
 * Reads the main program's switches into KestrelSwitches, searching a fixed-length copy of the
 * command line for each switch spelled in capitals.
 */
#include "Kestrel/KestrelSwitches.h"

#include "gpuaccess/CommandLine.h"

KestrelSwitches ParseKestrelSwitches(const wchar_t* commandLine) {
    KestrelSwitches s;
    // A null command line gives every default.
    if (!commandLine) return s;
    wchar_t copy[kCommandLineCopyLength + 1];
    UpperCaseCommandLineCopy(commandLine, copy);
    s.startedAtLogon = HasSwitch(copy, L"/A");
    s.restartRequested = HasSwitch(copy, L"/R") && !s.startedAtLogon;
    s.selectedGpu = ParseCardSwitchLastFound(copy, 99);
    s.install = HasSwitch(copy, L"/INSTALL");
    s.uninstall = !s.install && HasSwitch(copy, L"/UNINSTALL");
    return s;
}
