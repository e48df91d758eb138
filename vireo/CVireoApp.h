// vireo's application object: card switch, single instance, the tuning tools
// told before and after, and the progress dialog.
#pragma once

#include "classlayer/CWinApp.h"

class CVireoApp : public CWinApp {
public:
    CVireoApp();
    BOOL InitInstance() override;
};

// The card index of "/G%d" in a command line (n from 2 to 99, the last one
// found wins); 0 without one. Only the first 259 characters are looked at.
int ParseVireoCardSwitch(const wchar_t* commandLine);
