// The software lighting effects that the lighting tick runs: the colour of
// a card's temperature and the rainbow. LedDlg's effect members live in
// LedEffects.cpp.
#pragma once
