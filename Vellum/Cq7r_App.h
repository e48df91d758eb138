// Vellum's application object: the command line, the autostart switches, the
// single instance, then the hidden window.
#pragma once

#include "classlayer/CWinApp.h"

class Cq7r_App : public CWinApp {
public:
    Cq7r_App();
    BOOL InitInstance() override;
};

// "/INSTALL": the Run value "Vellum" with the quoted path and " /A", and the
// logon task. "/UNINSTALL": both removed. False when the Run key cannot be
// opened (the task is then left alone).
bool InstallAutostart();
bool UninstallAutostart();
