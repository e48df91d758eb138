#include "Kestrel/FanTick.h"

#include "Kestrel/CKsDlg.h"

void CKsDlg::FanTick(int) {}
