// The global settings of the main program: REG_SZ decimal texts in the
// application key, read with their callers' defaults.
#pragma once

#include <windows.h>

// The setting as a signed decimal number, read as every reader of a setting
// reads it (kStoredTextBytes); `missing` when it is absent, longer than that
// or holds no number.
long ReadAppSettingNumber(const wchar_t* name, long missing);
// "Interval", which is read with more room (kIntervalTextBytes).
long ReadIntervalSetting(long missing);
bool WriteAppSetting(const wchar_t* name, const wchar_t* text);
