/*
 * Builds a private copy of Kestrel.exe, plus the plain files of its UI folder, in a folder under
 * the artefact path. KestrelAt1920 then writes Shrink=1920 in the DIALOG section of that copy's
 * UI\Kestrel.cfg. It finds the folder by cutting "Kestrel.exe" off the path that KestrelCopy
 * returns.
 */
#include "FullSizeProgram.h"

#include <windows.h>

#include "Artifacts.h"

namespace testsupport {

std::wstring KestrelCopy(const std::wstring& folderName) {
    const std::wstring folder = ArtifactPath(folderName);
    // Failures here, such as a folder that already exists, are ignored. The FALSE passed to
    // CopyFileW overwrites, so a second call refreshes the same copy.
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\UI").c_str(), nullptr);
    const std::wstring from = ProgramFolder();
    CopyFileW((from + L"Kestrel.exe").c_str(), (folder + L"\\Kestrel.exe").c_str(), FALSE);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((from + L"UI\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Only files are copied; "." and ".." and any subfolder of UI are skipped, so nested
            // folders are not carried over.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            CopyFileW((from + L"UI\\" + found.cFileName).c_str(), (folder + L"\\UI\\" + found.cFileName).c_str(),
                      FALSE);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return folder + L"\\Kestrel.exe";
}

std::wstring KestrelAt1920(const std::wstring& folderName) {
    const std::wstring exe = KestrelCopy(folderName);
    // Drops the trailing file name but keeps the backslash, e.g. "...\\kestrel1920\\Kestrel.exe"
    // becomes "...\\kestrel1920\\", which is why "UI\\" follows with no separator.
    const std::wstring folder = exe.substr(0, exe.size() - std::wstring(L"Kestrel.exe").size());
    WritePrivateProfileStringW(L"DIALOG", L"Shrink", L"1920", (folder + L"UI\\Kestrel.cfg").c_str());
    return exe;
}

}  // namespace testsupport
