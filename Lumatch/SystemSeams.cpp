/*
 * Routes sleeping, message boxes and worker start-up through function pointers that default to the
 * real Windows and thread calls and that the Set functions can replace.
 */
#include "Lumatch/SystemSeams.h"

#include <atomic>

namespace {

void RealSleep(DWORD ms) { ::Sleep(ms); }
int RealMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return ::MessageBoxW(owner, text, caption, type);
}

CWinThread* RealStartWorker(AFX_THREADPROC proc, LPVOID param) {
    return AfxBeginThread(proc, param, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
}

// Each pointer is atomic, so a swap made on one thread is seen whole by a call on another.
std::atomic<SleepFunction> g_sleep{RealSleep};
std::atomic<WorkerStartFunction> g_start{RealStartWorker};
std::atomic<MessageBoxFunction> g_box{RealMessageBox};

}  // namespace

void LumatchSleep(DWORD ms) { g_sleep.load()(ms); }

int LumatchMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
    return g_box.load()(owner, text, caption, type);
}

CWinThread* LumatchStartWorker(AFX_THREADPROC proc, LPVOID param) { return g_start.load()(proc, param); }

// Null restores the real call, so the held pointer is never null.
void SetSleepFunction(SleepFunction sleep) { g_sleep.store(sleep ? sleep : RealSleep); }
void SetMessageBoxFunction(MessageBoxFunction box) { g_box.store(box ? box : RealMessageBox); }
void SetWorkerStartFunction(WorkerStartFunction start) { g_start.store(start ? start : RealStartWorker); }
