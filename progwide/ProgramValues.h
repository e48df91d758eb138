// Program-wide values of the main program that the skin toolkit reads too.
// Written once on the UI thread at start (and by the card menu and profile
// buttons later), read everywhere afterwards.
#pragma once

constexpr int kPathLength = 260;

extern const wchar_t ProductTitle[];    // "Corvane"
extern const wchar_t ProductKeyName[];  // "Kestrel"
extern const wchar_t MakerKeyName[];    // "Kovra"

extern wchar_t UiFolder[kPathLength];
extern wchar_t SkinFilePath[kPathLength];
extern wchar_t TextFilePath[kPathLength];
extern int SelectedGpu;
extern int ActiveProfile;
extern int TemperatureUnit;
