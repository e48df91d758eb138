#include "Kestrel/LedColorEditor.h"

#include "Kestrel/LedDlg.h"
