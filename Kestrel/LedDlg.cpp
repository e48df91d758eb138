#include "Kestrel/LedDlg.h"

#include "Kestrel/CKsDlg.h"
#include "Kestrel/resource.h"
#include "gpuaccess/CardFacts.h"

LedDlg::LedDlg(CWnd* parent) : CCDlg(IDD_LED_PAGE, parent) {}

LedDlg::~LedDlg() = default;

BOOL LedDlg::OnInitDialog() {
    CCDlg::OnInitDialog();
    DetectControllers();
    return TRUE;
}

void LedDlg::DetectControllers() {
    for (int gpu = 0; gpu < GpuCount && gpu < kGpuTableSize; ++gpu) {
        unsigned long device = 0, subsystem = 0, revision = 0, extDevice = 0;
        GetPCIIdentifiersNvAPI(gpu, &device, &subsystem, &revision, &extDevice);
        Controllers.cards[gpu] = LedControllerInfo{DetectLedController(gpu), static_cast<uint32_t>(device),
                                                   static_cast<uint32_t>(subsystem)};
    }
}

void LedDlg::ApplyTooltipSettings() {}

void LedDlg::SelectLedModeButton(UINT) {}

void LedDlg::HideColorEditor() {}

void LedDlg::SaveActiveProfile() {}

HWND LedDlg::MainWindowHandle() const { return m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr; }
