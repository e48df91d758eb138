/*
 * Asks the user to close other graphics-card utilities and checks for them by process name, ending
 * some of them in the last pass. CloseOtherTools drives the passes: each one shows the warning
 * box, waits a second through the sleep seam, then calls FindToolProcess on each name part in
 * order until one is found. FindToolProcess takes a process snapshot and matches by case-folded
 * substring, so both the name part and each executable name go through UpperCopy first.
 */
#include "Lumatch/ToolClosing.h"

#include <tlhelp32.h>

#include <cwchar>

#include "Lumatch/SystemSeams.h"

const wchar_t* const ToolsToClose[5] = {L"PrecisionX", L"MSIAfterburner", L"Kestrel", L"Tindal", L"GPU-Z"};

namespace {

constexpr wchar_t kWarningText[] =
    L" Please close ALL of the graphic card tools or utility!\n\n Example: Kovra Corvane, Tessaly Quillmark \n"
    L"  TechPowerUp GPU-Z ...etc.";
constexpr wchar_t kWarningCaption[] = L"!!! WARRNING !!!";
constexpr DWORD kPassWaitMs = 1000;
constexpr UINT kExitCodeEnded = 9;
constexpr size_t kNameCopy = 260;

// ASCII letters only, as the names compared are executable names.
void UpperCopy(const wchar_t* from, wchar_t (&to)[kNameCopy]) {
    size_t n = 0;
    for (; from && from[n] && n + 1 < kNameCopy; ++n) {
        wchar_t c = from[n];
        to[n] = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    }
    to[n] = L'\0';
}

}  // namespace

DWORD FindToolProcess(const wchar_t* namePart, int terminate) {
    wchar_t wanted[kNameCopy];
    UpperCopy(namePart, wanted);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    DWORD found = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        wchar_t name[kNameCopy];
        UpperCopy(entry.szExeFile, name);
        // A substring test: "GPU-Z" matches "GPU-Z.EXE" as well as any longer name that contains
        // it.
        if (!wcsstr(name, wanted)) continue;
        found = entry.th32ProcessID;
        if (!terminate) break;
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (!process) continue;  // one that cannot be opened is left alone
        TerminateProcess(process, kExitCodeEnded);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

int CloseOtherTools(HWND owner) {
    int pass = 0;
    while (pass < kToolClosingPasses) {
        ++pass;
        // Only pass 10 of kToolClosingPasses passes 1 here; every earlier pass only looks.
        int kill = pass >= kToolClosingPasses ? 1 : 0;
        LumatchMessageBox(owner, kWarningText, kWarningCaption, MB_ICONINFORMATION);
        LumatchSleep(kPassWaitMs);
        bool anyFound = false;
        // The search stops at the first name part with a running process; the first
        // kToolsOnlyLookedFor parts are never ended, so if one of them is found in the last pass,
        // nothing is ended.
        for (int i = 0; i < 5 && !anyFound; ++i) {
            anyFound = FindToolProcess(ToolsToClose[i], i < kToolsOnlyLookedFor ? 0 : kill) != 0;
        }
        // When no known tool runs, the passes end early and the count returned is that pass, e.g.
        // 1 when nothing is running at the start.
        if (!anyFound) break;
    }
    return pass;
}
