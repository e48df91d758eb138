// The six profiles of every card: storing the selected card's live values
// under "UserMode%d..." of its key, and applying a stored profile to a card.
// The main window's CKsDlg::SaveProfile, ApplyProfile, ApplyActiveProfiles,
// LoadProfileGadgets and LoadProfilePhoto live in Profiles.cpp.
#pragma once

#include <windows.h>

// Hands offset 0 to a VF-offset job for each clock domain of the card that
// takes VF-curve offsets (Restore All and the restore on quitting).
void ResetVfCurveOffsets(HWND mainWindow, int gpu);
