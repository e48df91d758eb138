// Worker threads of the main window and its pages, and the messages with
// which every job tells the main window that it starts and ends. The main
// window waits for the tracked threads at shut-down before it unloads the
// driver.
#pragma once

#include <windows.h>

#include <functional>

// What a job reports around its run. A busy-count job raises the main
// window's busy count before its thread starts and lowers it as its last act;
// a wait-box job begins the wait box before its thread starts and posts the
// work-done pair when it ends.
enum JobReport : unsigned {
    JobReportsBusyCount = 1u,
    JobReportsWaitBox = 2u,
};

// The messages, posted to the main window (nothing is posted to a null one).
void PostBusyStart(HWND mainWindow);
void PostBusyEnd(HWND mainWindow);
void PostWaitBoxBegin(HWND mainWindow);
void PostWaitBoxWorkDone(HWND mainWindow);
// For an apply that started no worker: one start and one end, so that the
// main window ends it as it ends every job.
void PostJobWithoutWorker(HWND mainWindow);

// Posts the starts that `reports` asks for, then starts `work(param)` on a
// thread of its own and tracks it for shut-down. When the thread cannot
// start, the matching ends are posted here instead and false is returned;
// `param` is then still the caller's to release.
bool StartBackgroundJob(HWND mainWindow, unsigned reports, LPTHREAD_START_ROUTINE work, void* param);

// Starts a job's thread; null when no thread could be made. Tests put their
// own in its place; null puts the real one back.
using JobThreadStartFunction = HANDLE (*)(LPTHREAD_START_ROUTINE work, void* param);
void SetJobThreadStartFunction(JobThreadStartFunction start);

// Keeps a duplicate of `thread` until it has ended; false when it could not.
bool TrackBackgroundJob(HANDLE thread);
// Waits until every tracked job has ended, at most `timeoutMs` in all.
// True when none is left running.
bool WaitForTrackedJobs(DWORD timeoutMs);

// Shut-down's wait for the jobs, on one budget of `waits` x `waitMs`: first
// until the busy count falls to zero, pausing `waitMs` at a time, then for
// the jobs' threads with only what is left of the budget (a busy end is a
// job's last act). The clock and the waits are the caller's, so that tests
// can run the budget on a clock of their own.
struct JobsShutdownWait {
    std::function<bool()> busy;               // takes the posted ends; true while a job still counts
    std::function<DWORD()> now;               // milliseconds
    std::function<void(DWORD)> pause;
    std::function<bool(DWORD)> threadsEnded;  // waits at most that long; true when none runs
};
bool WaitForJobsAtShutdown(const JobsShutdownWait& wait, int waits, DWORD waitMs);
