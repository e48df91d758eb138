// The global settings of the main program: REG_SZ decimal texts in the
// application key, read with their callers' defaults.
#pragma once

#include <windows.h>

// Reads at most `bytes` bytes (terminator included) of the text `name`;
// false (text empty) when it is missing or no text.
bool ReadAppSetting(const wchar_t* name, wchar_t* text, DWORD bytes);
// The setting as a signed decimal number; `missing` when it is absent or
// holds no number.
long ReadAppSettingNumber(const wchar_t* name, long missing, DWORD bytes = 64);
bool WriteAppSetting(const wchar_t* name, const wchar_t* text);
