/*
 * Defines the product names, paths, selected card, active profile and temperature unit with their
 * start values.
 */
#include "progwide/ProgramValues.h"

const wchar_t ProductTitle[] = L"Corvane";
const wchar_t ProductKeyName[] = L"Kestrel";
const wchar_t MakerKeyName[] = L"Kovra";

wchar_t UiFolder[kPathLength] = L"";
wchar_t SkinFilePath[kPathLength] = L"";
wchar_t TextFilePath[kPathLength] = L"";
int SelectedGpu = 0;
int ActiveProfile = 1;
int TemperatureUnit = 0;
