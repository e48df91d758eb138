// The main program's command line.
#pragma once

struct KestrelSwitches {
    bool startedAtLogon = false;    // "/A"
    bool restartRequested = false;  // "/R", unless "/A" is there too
    bool install = false;           // "/INSTALL", looked for first
    bool uninstall = false;         // "/UNINSTALL", only without "/INSTALL"
    int selectedGpu = 0;            // "/G%d" of the card number n selects n-1
};

KestrelSwitches ParseKestrelSwitches(const wchar_t* commandLine);
