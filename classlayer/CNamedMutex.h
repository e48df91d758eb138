// A named mutex that is closed when the object goes.
#pragma once

#include <windows.h>

class CNamedMutex {
public:
    CNamedMutex() = default;
    ~CNamedMutex();
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // False when no mutex could be opened or created. A mutex that existed
    // already is opened (AlreadyExisted) and is not owned by this call.
    bool Create(const wchar_t* name, bool initialOwner);
    bool AlreadyExisted() const { return m_alreadyExisted; }
    HANDLE Handle() const { return m_handle; }
    void Close();

private:
    HANDLE m_handle = nullptr;
    bool m_alreadyExisted = false;
};
