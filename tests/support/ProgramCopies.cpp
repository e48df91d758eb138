/*
 * Puts a copy of Kestrel.exe and the top-level files of its UI folder into a named artefact
 * folder. KestrelAt then writes a Shrink value into that copy's UI\Kestrel.cfg, so one copy can
 * have its own skin size.
 */
#include "ProgramCopies.h"

#include <windows.h>

#include "Artifacts.h"

namespace testsupport {

namespace {

// `from` must end with a backslash. Subfolders are skipped, and existing files in `to` are
// overwritten.
void CopyFolderFiles(const std::wstring& from, const std::wstring& to) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((from + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CopyFileW((from + found.cFileName).c_str(), (to + found.cFileName).c_str(), FALSE);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace

std::wstring KestrelCopy(const std::wstring& folderName) {
    const std::wstring folder = ArtifactPath(folderName);
    // A failure because the folder already exists is ignored, so a reused name overwrites the
    // earlier copy.
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\UI").c_str(), nullptr);
    const std::wstring from = ProgramFolder();
    CopyFileW((from + L"Kestrel.exe").c_str(), (folder + L"\\Kestrel.exe").c_str(), FALSE);
    CopyFolderFiles(from + L"UI\\", folder + L"\\UI\\");
    return folder + L"\\Kestrel.exe";
}

std::wstring KestrelAt(const std::wstring& folderName, int shrink) {
    const std::wstring exe = KestrelCopy(folderName);
    const std::wstring cfg = ArtifactPath(folderName) + L"\\UI\\Kestrel.cfg";
    // This writes Shrink under [DIALOG] in the copy's configuration and creates the section or
    // file when it is missing.
    WritePrivateProfileStringW(L"DIALOG", L"Shrink", std::to_wstring(shrink).c_str(), cfg.c_str());
    return exe;
}

}  // namespace testsupport
