// Worker threads started the framework's way. By default the thread object
// deletes itself when its function returns; start it suspended and clear
// m_bAutoDelete to keep it (and its handle) for waiting.
#pragma once

#include <windows.h>

using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread {
public:
    CWinThread(AFX_THREADPROC proc, LPVOID param) : m_proc(proc), m_param(param) {}
    virtual ~CWinThread();
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    DWORD ResumeThread();
    BOOL SetThreadPriority(int priority);

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;

private:
    friend CWinThread* AfxBeginThread(AFX_THREADPROC, LPVOID, int, UINT, DWORD);
    static unsigned __stdcall Start(void* self);

    AFX_THREADPROC m_proc;
    LPVOID m_param;
};

// Starts `proc(param)` at `priority`; null when the thread cannot be made.
// `flags` may hold CREATE_SUSPENDED. An auto-deleting object is only good
// until the thread ends.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0);
