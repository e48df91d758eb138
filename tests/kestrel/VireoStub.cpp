// Stands in for vireo.exe in a copy of Kestrel's skin folder: appends its
// command line to the file that KESTREL_VIREO_LOG names and stays running
// until the event KestrelVireoStubQuit is set (at most 30 s).
#include <windows.h>

#include <cstdio>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t log[MAX_PATH] = L"";
    if (GetEnvironmentVariableW(L"KESTREL_VIREO_LOG", log, MAX_PATH) > 0) {
        FILE* f = _wfopen(log, L"a");
        if (f) {
            fwprintf(f, L"%ls\n", GetCommandLineW());
            fclose(f);
        }
    }
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, L"KestrelVireoStubQuit");
    if (quit) {
        WaitForSingleObject(quit, 30000);
        CloseHandle(quit);
    }
    return 0;
}
