#include "Kestrel/LedSettings.h"

#include "Kestrel/LedDlg.h"

void LedDlg::LoadLedSettings(int) {}

void LedDlg::SaveLedSettings() {}

void LedDlg::ApplyLedMode() {}

void LedDlg::ResetLedDefaults(int) {}

void LedDlg::OnLedModeCommand(UINT) {}
