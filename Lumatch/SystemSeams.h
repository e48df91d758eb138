// The waits and message boxes of the flashing tool. The program sleeps and
// asks for real; tests put recorders in their place so that a sequence of
// minutes runs at once and boxes answer themselves.
#pragma once

#include <windows.h>

using SleepFunction = void (*)(DWORD ms);
using MessageBoxFunction = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

void LumatchSleep(DWORD ms);
int LumatchMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// Null puts the real one back.
void SetSleepFunction(SleepFunction sleep);
void SetMessageBoxFunction(MessageBoxFunction box);
