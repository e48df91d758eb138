// The lighting page's colour editor: the colour wheel, its picker and the
// RGB sliders. LedDlg's colour-editor members live in LedColorEditor.cpp.
#pragma once
