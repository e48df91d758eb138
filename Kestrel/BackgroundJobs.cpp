/*
 * Starts worker threads for the main window and keeps them countable for shut-down.
 * StartBackgroundJob posts the start messages before the thread exists and posts the matching ends
 * itself when no thread starts. Each started thread is duplicated into g_jobs under g_lock and
 * pruned once it has ended. WaitForTrackedJobs and WaitForJobsAtShutdown spend one time budget on
 * those handles, and the thread starter can be swapped through an atomic pointer.
 */
#include "Kestrel/BackgroundJobs.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Kestrel/KestrelMessages.h"
#include "progwide/WaitBoxMessages.h"

namespace {

// Guards g_jobs; every read and change of the list holds it.
std::mutex g_lock;
// Duplicated handles with SYNCHRONIZE access only, owned here and closed once they are seen to
// have ended.
std::vector<HANDLE> g_jobs;

HANDLE RealThreadStart(LPTHREAD_START_ROUTINE work, void* param) {
    return CreateThread(nullptr, 0, work, param, 0, nullptr);
}
// Atomic, because the starter may be swapped on one thread while a job is started on another.
std::atomic<JobThreadStartFunction> g_threadStart{RealThreadStart};

// Drops the handles of jobs that have ended; the lock is held.
void DropEnded() {
    for (auto it = g_jobs.begin(); it != g_jobs.end();) {
        // A zero timeout only tests whether the thread has already ended; it never blocks.
        if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
            CloseHandle(*it);
            it = g_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

void Post(HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam) {
    if (mainWindow) PostMessageW(mainWindow, message, wParam, lParam);
}

}  // namespace

void PostBusyStart(HWND mainWindow) { Post(mainWindow, WM_BUSYCOUNT, 0, kBusyCountStart); }

void PostBusyEnd(HWND mainWindow) { Post(mainWindow, WM_BUSYCOUNT, 0, kBusyCountEnd); }

void PostWaitBoxBegin(HWND mainWindow) {
    Post(mainWindow, WM_WAITBOXSTATUS, kWaitBoxBeginWParam, kWaitBoxBeginLParam);
}

void PostWaitBoxWorkDone(HWND mainWindow) {
    Post(mainWindow, WM_WAITBOXSTATUS, kWaitBoxWorkDoneWParam, kWaitBoxWorkDoneLParam);
}

void PostJobWithoutWorker(HWND mainWindow) {
    PostBusyStart(mainWindow);
    PostBusyEnd(mainWindow);
}

bool StartBackgroundJob(HWND mainWindow, unsigned reports, LPTHREAD_START_ROUTINE work, void* param) {
    const bool busy = (reports & JobReportsBusyCount) != 0;
    const bool waitBox = (reports & JobReportsWaitBox) != 0;
    // Before the thread exists, so that its end can never arrive first.
    if (waitBox) PostWaitBoxBegin(mainWindow);
    if (busy) PostBusyStart(mainWindow);
    // A null `work` starts nothing and goes down the same path as a thread that failed to start.
    HANDLE thread = work ? g_threadStart.load()(work, param) : nullptr;
    if (!thread) {
        if (busy) PostBusyEnd(mainWindow);
        if (waitBox) PostWaitBoxWorkDone(mainWindow);
        return false;
    }
    // Untracked, shut-down could not wait for it; the job runs all the same.
    TrackBackgroundJob(thread);
    // The caller's handle is closed; the tracked duplicate keeps the thread waitable.
    CloseHandle(thread);
    return true;
}

void SetJobThreadStartFunction(JobThreadStartFunction start) { g_threadStart = start ? start : RealThreadStart; }

bool TrackBackgroundJob(HANDLE thread) {
    HANDLE copy = nullptr;
    if (!thread || !DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0)) {
        return false;
    }
    std::lock_guard<std::mutex> hold(g_lock);
    // Each new job prunes the ended ones, so the list does not grow with finished jobs.
    DropEnded();
    g_jobs.push_back(copy);
    return true;
}

bool WaitForTrackedJobs(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<HANDLE> running;
        {
            std::lock_guard<std::mutex> hold(g_lock);
            DropEnded();
            // A copy is waited on outside the lock, so TrackBackgroundJob is never blocked by the
            // wait.
            running = g_jobs;
        }
        if (running.empty()) return true;
        // The unsigned subtraction stays right across a GetTickCount wrap.
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) return false;
        // One at a time: a wait for several handles is limited to 64.
        WaitForSingleObject(running.front(), timeoutMs - spent);
    }
}

bool WaitForJobsAtShutdown(const JobsShutdownWait& wait, int waits, DWORD waitMs) {
    // For example, 64 waits of 100 ms give a budget of 6400 ms.
    const DWORD budget = static_cast<DWORD>(waits) * waitMs;
    const DWORD start = wait.now();
    for (int n = 0; n < waits && wait.busy(); ++n) wait.pause(waitMs);
    const DWORD spent = wait.now() - start;
    // If the busy phase used 2500 ms, the threads get 3900 ms; an overrun leaves 0, which only
    // checks whether they have ended.
    return wait.threadsEnded(spent < budget ? budget - spent : 0);
}
