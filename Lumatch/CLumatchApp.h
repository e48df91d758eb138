// The flashing tool's application object: switches, single instance, dialog.
#pragma once

#include "classlayer/CWinApp.h"

class CLumatchApp : public CWinApp {
public:
    CLumatchApp();
    BOOL InitInstance() override;
};
