#include "ProcessRunner.h"

namespace testsupport {

ChildProcess::~ChildProcess() { kill(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : info_(other.info_) { other.info_ = {}; }

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        kill();
        info_ = other.info_;
        other.info_ = {};
    }
    return *this;
}

bool ChildProcess::start(const std::wstring& program, const std::wstring& arguments,
                         const std::vector<std::wstring>& environment) {
    kill();
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');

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
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    BOOL ok = CreateProcessW(program.c_str(), mutableLine.data(), nullptr, nullptr, FALSE,
                             block.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT, block.empty() ? nullptr : block.data(),
                             nullptr, &startup, &info_);
    if (!ok) {
        info_ = {};
        return false;
    }
    return true;
}

DWORD ChildProcess::wait(DWORD timeoutMs) {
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
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
    info_ = {};
}

}  // namespace testsupport
