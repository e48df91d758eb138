// Saving the running lighting effect as the microcontroller's power-on
// default, on a worker thread of its own.
#pragma once

#include <windows.h>

// The main window's wait-box status message, and the pair the worker posts
// with it when it ends, whether the save succeeded or not.
constexpr UINT kLedSaveStatusMessage = 0x802;
constexpr WPARAM kLedSaveDoneWParam = 0x00010000;
constexpr LPARAM kLedSaveDoneLParam = 0x00020000;
constexpr DWORD kLedSaveByteDelayMs = 220;

struct LedSaveJob {
    HWND mainWindow;  // null: nobody to tell
    int gpu;
    int word1;  // passed on unchanged; the page passes 0
    int word2;
};

// The job of the save that runs or ran last.
extern LedSaveJob LedSaveJobParams;

// The worker's entry: writes the save sequence to the microcontroller, one
// byte per write and 220 ms after each, then posts the work-done pair to the
// job's main window. Ends with 0 after a complete save, 1 after a failed write.
DWORD WINAPI LedSaveThread(LPVOID job);

// Fills the job and starts the worker; a save that still runs is waited for
// first, so that two saves never mix their bytes. 0 when the worker started.
// When it cannot start, the work-done pair is posted here instead, so that
// the wait box the caller started still ends.
int StartLedSaveWorker(HWND mainWindow, int gpu, int word1, int word2);

// Waits for the save worker, so that shut-down can join it before the driver
// is unloaded: 1 when no worker runs any more (its exit code in *exitCode when
// asked), 0 when it still runs after `timeoutMs`.
int WaitLedSaveWorker(DWORD timeoutMs, DWORD* exitCode = nullptr);
