#include "Kestrel/LedTick.h"

#include "Kestrel/CKsDlg.h"

void CKsDlg::LedTick(int) {}
