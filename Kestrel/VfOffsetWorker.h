// Writing one clock offset into every point of one clock domain's
// voltage/frequency curve, on a worker thread, while the main window's busy
// count keeps the wait box up.
#pragma once

#include <windows.h>

struct VfOffsetJob {
    HWND mainWindow;
    int gpu;
    int domain;  // 0 graphics, 4 memory
    int offsetMhz;
    long generation;  // set by StartVfOffsetWorker
};

// Posts the busy-count start, then starts VfOffsetWorker on a new job.
// Always 0: a worker that cannot start posts the end at once.
int StartVfOffsetWorker(HWND mainWindow, int gpu, int domain, int offsetMhz);

// The thread body: the curve's points from the last to the first, each
// written only where it does not carry the offset yet; then the busy-count
// end. Owns and releases its job.
//
// Jobs on one card and domain never write at once: a later job waits for
// the earlier one, and an earlier one stops writing as soon as a later one
// has been started, so that every point ends with the later offset.
DWORD WINAPI VfOffsetWorker(void* job);

// While a job on the card and domain is started and not ended: true, with
// the offset of the latest in *offsetMhz (what the curve will carry).
bool PendingVfOffset(int gpu, int domain, int* offsetMhz);
