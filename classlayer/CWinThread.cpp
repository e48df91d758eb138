#include "classlayer/CWinThread.h"

#include <process.h>

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
}

unsigned __stdcall CWinThread::Start(void* self) {
    auto* thread = static_cast<CWinThread*>(self);
    UINT code = thread->m_proc(thread->m_param);
    delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority) {
    if (!proc) return nullptr;
    auto* thread = new CWinThread(proc, param);
    unsigned id = 0;
    // Suspended until the handle is kept and the priority set: the thread may
    // end (and delete itself) as soon as it runs.
    auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, CWinThread::Start, thread, CREATE_SUSPENDED, &id));
    if (!handle) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = handle;
    thread->m_nThreadID = id;
    ::SetThreadPriority(handle, priority);
    ::ResumeThread(handle);
    return thread;
}
