// The lighting settings of the selected card as the lighting page holds
// them, and the lighting modes. LedDlg's settings members live in
// LedSettings.cpp.
#pragma once
