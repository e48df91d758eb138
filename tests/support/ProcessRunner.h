// Starting the suite's programs (and small helper programs) under the same
// Wine session as the test, and waiting for them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();  // ends the process when it still runs
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` with `arguments`; extra "NAME=value" entries are added
    // to the environment the child inherits.
    bool start(const std::wstring& program, const std::wstring& arguments,
               const std::vector<std::wstring>& environment = {});
    // Takes over a process that another program started, to wait for it or end it.
    bool attach(DWORD processId);
    // The exit code, or STILL_ACTIVE when it did not end within `timeoutMs`.
    DWORD wait(DWORD timeoutMs);
    bool running() const;
    DWORD id() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    void kill();
    // The system's error of the last start that failed.
    DWORD lastError() const { return lastError_; }

private:
    PROCESS_INFORMATION info_{};
    DWORD lastError_ = 0;
};

// The processes that run under an executable name (any case).
std::vector<DWORD> ProcessesNamed(const wchar_t* exe);
// The full path of a process's executable; empty when it cannot be read.
std::wstring ProcessImagePath(DWORD processId);
// Ends the processes of that name that run from `folder` (ending with a backslash).
void EndProcessesIn(const std::wstring& folder, const wchar_t* exe);

// Waits until `condition` holds, pumping this thread's messages; false on timeout.
template <class Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(20);
    }
}

}  // namespace testsupport
