/*
 * Finds where tests put their artefacts and where the test program lives.
 */
#include "Artifacts.h"

#include <windows.h>

namespace testsupport {

std::wstring ArtifactPath(const std::wstring& fileName) {
    wchar_t folder[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(L"CORVANE_ARTIFACTS", folder, MAX_PATH);
    // A result of MAX_PATH or more means the variable did not fit, so the current folder is used.
    std::wstring path = (n > 0 && n < MAX_PATH) ? std::wstring(folder) : std::wstring(L".");
    CreateDirectoryW(path.c_str(), nullptr);
    return path + L"\\" + fileName;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

}  // namespace testsupport
