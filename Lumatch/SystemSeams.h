// The waits and message boxes of the flashing tool. The program sleeps and
// asks for real; tests put recorders in their place so that a sequence of
// minutes runs at once and boxes answer themselves.
#pragma once

#include <windows.h>

#include "classlayer/CWinThread.h"

using SleepFunction = void (*)(DWORD ms);
using MessageBoxFunction = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
// Starts the upgrade worker suspended; null when no thread could be made.
using WorkerStartFunction = CWinThread* (*)(AFX_THREADPROC proc, LPVOID param);

void LumatchSleep(DWORD ms);
int LumatchMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
CWinThread* LumatchStartWorker(AFX_THREADPROC proc, LPVOID param);

// Null puts the real one back.
void SetSleepFunction(SleepFunction sleep);
void SetMessageBoxFunction(MessageBoxFunction box);
void SetWorkerStartFunction(WorkerStartFunction start);
