/*
 * Worker threads over _beginthreadex. AfxBeginThread creates the object, starts the thread
 * suspended, fills in the handle, id and priority, then resumes it unless the caller asked for
 * suspension. Start runs the user function and, with m_bAutoDelete, deletes the object, which
 * closes the handle, before returning the function's code.
 */
#include "classlayer/CWinThread.h"

#include <process.h>

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }

unsigned __stdcall CWinThread::Start(void* self) {
    auto* thread = static_cast<CWinThread*>(self);
    UINT code = thread->m_proc(thread->m_param);
    // After this delete, the pointer AfxBeginThread returned dangles; the code was read before it.
    if (thread->m_bAutoDelete) delete thread;
    return code;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags) {
    if (!proc) return nullptr;
    auto* thread = new CWinThread(proc, param);
    unsigned id = 0;
    // Always made suspended: the object must be complete (handle kept,
    // priority set) before the thread runs, and may end and delete itself.
    auto handle = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, stackSize, CWinThread::Start, thread, CREATE_SUSPENDED, &id));
    if (!handle) {
        delete thread;
        return nullptr;
    }
    thread->m_hThread = handle;
    thread->m_nThreadID = id;
    thread->SetThreadPriority(priority);
    // The caller's CREATE_SUSPENDED only decides whether to resume; the thread was created
    // suspended either way.
    if (!(flags & CREATE_SUSPENDED)) thread->ResumeThread();
    return thread;
}
