// Worker threads that use the driver. The main window waits for them at
// shut-down before it unloads the driver.
#pragma once

#include <windows.h>

// Keeps a duplicate of `thread` until it has ended; false when it could not.
bool TrackBackgroundJob(HANDLE thread);
// Waits until every tracked job has ended, at most `timeoutMs` in all.
// True when none is left running.
bool WaitForTrackedJobs(DWORD timeoutMs);
