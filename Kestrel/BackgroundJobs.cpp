#include "Kestrel/BackgroundJobs.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_lock;
std::vector<HANDLE> g_jobs;

// Drops the handles of jobs that have ended; the lock is held.
void DropEnded() {
    for (auto it = g_jobs.begin(); it != g_jobs.end();) {
        if (WaitForSingleObject(*it, 0) == WAIT_OBJECT_0) {
            CloseHandle(*it);
            it = g_jobs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

bool TrackBackgroundJob(HANDLE thread) {
    HANDLE copy = nullptr;
    if (!thread || !DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0)) {
        return false;
    }
    std::lock_guard<std::mutex> hold(g_lock);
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
            running = g_jobs;
        }
        if (running.empty()) return true;
        DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs) return false;
        // One at a time: a wait for several handles is limited to 64.
        WaitForSingleObject(running.front(), timeoutMs - spent);
    }
}
