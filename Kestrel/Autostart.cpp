#include "Kestrel/Autostart.h"

#include <windows.h>

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

bool InstallAutostart(bool install, const wchar_t* programPath, LogonTaskRegistrar registrar) {
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, MakerKeyName, ProductKeyName) != 0) return false;
    bool registered = false;
    if (install) {
        // A cut path would register a task that starts nothing.
        registered = programPath && programPath[0] && registrar(ProductTitle, programPath, L"/A", 0) == 0;
    } else {
        registrar(ProductTitle, L"", L"", 1);
    }
    SetRegText(app, L"Autorun", registered ? L"1" : L"0");
    RegCloseKey(app);
    return true;
}

bool OwnProgramPath(wchar_t* path, unsigned capacity) {
    if (!path || capacity == 0) return false;
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetModuleFileNameW(nullptr, path, capacity);
    bool whole = n > 0 && n < capacity && GetLastError() != ERROR_INSUFFICIENT_BUFFER;
    if (!whole) path[0] = L'\0';
    return whole;
}
