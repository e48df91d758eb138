#include "Kestrel/LedColorEditor.h"

#include "Kestrel/LedDlg.h"

// Filled with the colour editor.
void LedDlg::HideColorEditor() {}
