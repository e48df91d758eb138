/*
 * Wraps one child process in the PROCESS_INFORMATION it owns and helps find and end processes by
 * executable name. start builds a quoted command line and an optional environment block, then
 * tries CreateProcessW up to three times. attach takes an existing process by id instead, while
 * wait, running and kill read or end whichever process is held. Every start and attach calls kill
 * first, and moves zero their source, so at most one object closes each handle. EndProcessesIn
 * lists processes by name, keeps those whose image path starts with the folder, and ends each one
 * through a temporary attach and kill.
 */
#include "ProcessRunner.h"

#include <tlhelp32.h>

#include <cstdio>

namespace testsupport {

ChildProcess::~ChildProcess() { kill(); }

// The source is zeroed so that its destructor's kill finds no handle and leaves the moved process
// running.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept : info_(other.info_), lastError_(other.lastError_) {
    other.info_ = {};
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // A process this object already holds is ended before it takes over the other's handles.
        kill();
        info_ = other.info_;
        lastError_ = other.lastError_;
        other.info_ = {};
    }
    return *this;
}

bool ChildProcess::start(const std::wstring& program, const std::wstring& arguments,
                         const std::vector<std::wstring>& environment) {
    kill();
    // Quoting the program keeps a path with spaces as one argument, e.g. "C:\a b\Kestrel.exe" -s.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    // CreateProcessW may write into its command-line buffer, so it gets a writable,
    // null-terminated copy.
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');

    // An empty block passes null, so the child inherits this environment unchanged. Otherwise the
    // current strings come first, then each extra "NAME=value", then the final null that ends the
    // block.
    std::vector<wchar_t> block;
    if (!environment.empty()) {
        wchar_t* current = GetEnvironmentStringsW();
        for (const wchar_t* p = current; *p; p += wcslen(p) + 1) block.insert(block.end(), p, p + wcslen(p) + 1);
        FreeEnvironmentStringsW(current);
        for (const std::wstring& e : environment) {
            block.insert(block.end(), e.begin(), e.end());
            block.push_back(L'\0');
        }
        block.push_back(L'\0');
    }
    // Wine now and then fails to bring up a new process on a loaded machine
    // (seen once in a whole CI run); a program that cannot start fails every try.
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Each try gets a fresh copy, because an earlier try may have changed the buffer.
        std::vector<wchar_t> line = mutableLine;
        BOOL ok = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                                 block.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                                 block.empty() ? nullptr : block.data(), nullptr, &startup, &info_);
        if (ok) return true;
        lastError_ = GetLastError();
        // Clearing info_ makes handle(), id() and running() report no process after a failed try.
        info_ = {};
        fwprintf(stderr, L"cannot start %ls (try %d of %d): error %lu\n", program.c_str(), attempt, kTries,
                 lastError_);
        if (attempt < kTries) Sleep(1000);
    }
    return false;
}

bool ChildProcess::attach(DWORD processId) {
    kill();
    // SYNCHRONIZE serves wait and running, PROCESS_TERMINATE serves kill, and the query right
    // serves GetExitCodeProcess. hThread stays null, which kill allows.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) {
        lastError_ = GetLastError();
        return false;
    }
    info_.hProcess = process;
    info_.dwProcessId = processId;
    return true;
}

DWORD ChildProcess::wait(DWORD timeoutMs) {
    // With no process held this returns STILL_ACTIVE, the same value as a timeout.
    if (!info_.hProcess) return STILL_ACTIVE;
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

bool ChildProcess::running() const {
    return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

void ChildProcess::kill() {
    if (!info_.hProcess) return;
    if (running()) {
        // The process ends with exit code 1. The wait of up to five seconds lets it finish going
        // away before its handles are closed.
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    if (info_.hThread) CloseHandle(info_.hThread);
    info_ = {};
}

std::vector<DWORD> ProcessesNamed(const wchar_t* exe) {
    std::vector<DWORD> ids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    // Only the bare executable name is compared, ignoring case, so copies in different folders all
    // match.
    for (BOOL more = Process32FirstW(snap, &e); more; more = Process32NextW(snap, &e)) {
        if (_wcsicmp(e.szExeFile, exe) == 0) ids.push_back(e.th32ProcessID);
    }
    CloseHandle(snap);
    return ids;
}

std::wstring ProcessImagePath(DWORD processId) {
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!p) return L"";
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(p, 0, path, &size)) size = 0;
    CloseHandle(p);
    // The call sets size to the characters written. It is zeroed on failure, which gives an empty
    // path.
    return std::wstring(path, size);
}

void EndProcessesIn(const std::wstring& folder, const wchar_t* exe) {
    for (DWORD id : ProcessesNamed(exe)) {
        // The prefix compare ignores case. Because the folder ends with a backslash, "C:\x\" does
        // not match "C:\x2\Kestrel.exe".
        if (_wcsnicmp(ProcessImagePath(id).c_str(), folder.c_str(), folder.size()) != 0) continue;
        ChildProcess found;
        if (found.attach(id)) found.kill();
    }
}

}  // namespace testsupport
