// Vellum's command line.
#pragma once

struct VellumSwitches {
    bool startedAtLogon = false;  // "/A"
    bool install = false;         // "/INSTALL"
    bool uninstall = false;       // "/UNINSTALL"
    int selectedGpu = 0;          // "/G20", then "/G2" to "/G19": the first found selects n-1
};

VellumSwitches ParseVellumSwitches(const wchar_t* commandLine);
