// A worker thread started the framework's way. By default the object deletes
// itself when the thread ends; start it suspended and clear m_bAutoDelete to
// keep it (and its handle) for waiting.
#pragma once

#include <windows.h>

using AFX_THREADPROC = UINT(__cdecl*)(LPVOID);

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
    static DWORD WINAPI Start(LPVOID self);

    AFX_THREADPROC m_proc;
    LPVOID m_param;
};

// Null when the thread could not be created. `flags` may hold CREATE_SUSPENDED.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0);
