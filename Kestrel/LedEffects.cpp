#include "Kestrel/LedEffects.h"

#include "Kestrel/LedDlg.h"

unsigned long LedDlg::TemperatureColor(int) { return 0; }

unsigned long LedDlg::RainbowColor() { return 0; }

unsigned long LedDlg::RainbowStep() { return 0; }

void LedDlg::PollAutoArgb() {}
