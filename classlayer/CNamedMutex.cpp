/*
 * Opens or creates a named mutex, records whether it already existed, and closes the handle on
 * Close or destruction.
 */
#include "classlayer/CNamedMutex.h"

CNamedMutex::~CNamedMutex() {
    Close();
}

bool CNamedMutex::Create(const wchar_t* name, bool initialOwner) {
    Close();
    m_handle = ::CreateMutexW(nullptr, initialOwner ? TRUE : FALSE, name);
    // GetLastError is read right after CreateMutexW, before any other call can change it.
    m_alreadyExisted = m_handle && ::GetLastError() == ERROR_ALREADY_EXISTS;
    return m_handle != nullptr;
}

void CNamedMutex::Close() {
    if (m_handle) ::CloseHandle(m_handle);
    m_handle = nullptr;
    m_alreadyExisted = false;
}
