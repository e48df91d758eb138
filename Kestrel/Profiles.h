// The six profiles of every card: storing the selected card's live values
// under "UserMode%d..." of its key, and applying a stored profile to a card.
// The main window's CKsDlg::SaveProfile, ApplyProfile, ApplyActiveProfiles,
// LoadProfileGadgets and LoadProfilePhoto live in Profiles.cpp.
#pragma once
