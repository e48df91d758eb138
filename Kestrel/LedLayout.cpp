#include "Kestrel/LedLayout.h"

#include "Kestrel/CKsDlg.h"
#include "Kestrel/LedDlg.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/LedSave.h"

void LedDlg::LayoutLedPage(int, int) {}

void LedDlg::RefreshLedPage() {}

void LedDlg::DetectControllers() {
    for (int gpu = 0; gpu < GpuCount && gpu < kGpuTableSize; ++gpu) {
        unsigned long device = 0, subsystem = 0, revision = 0, extDevice = 0;
        GetPCIIdentifiersNvAPI(gpu, &device, &subsystem, &revision, &extDevice);
        Controllers.cards[gpu] = LedControllerInfo{DetectLedController(gpu), static_cast<uint32_t>(device),
                                                   static_cast<uint32_t>(subsystem)};
    }
}

int LedDlg::StartLedSaveThread(int, int, int) { return 0; }
