// The main program's application object: command line, installation
// switches, single instance, program-wide paths, then the main window.
#pragma once

#include "classlayer/CWinApp.h"

// Set from the command line before the main window exists.
extern int StartedAtLogon;
extern int RestartRequested;

class CKsApp : public CWinApp {
public:
    CKsApp();
    ~CKsApp() override;
    BOOL InitInstance() override;

private:
    bool HandleInstallSwitches(bool install);
    // False when this instance must end because another one runs.
    bool TakeSingleInstance();
    void RunMainWindow();
};
