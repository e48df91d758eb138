#include "Kestrel/Autostart.h"

#include <windows.h>

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

namespace {

bool RegisterOrRemove(bool install, const wchar_t* programPath, LogonTaskRegistrar registrar) {
    if (!install) {
        registrar(ProductTitle, L"", L"", 1);
        return false;
    }
    // A cut path would register a task that starts nothing.
    return programPath && programPath[0] && registrar(ProductTitle, programPath, L"/A", 0) == 0;
}

}  // namespace

bool InstallAutostart(bool install, const wchar_t* programPath, LogonTaskRegistrar registrar) {
    HKEY app = nullptr;
    const bool keyOpen = OpenAppRegKey(&app, MakerKeyName, ProductKeyName) == 0;
    // The task does not depend on the key: only "Autorun" is lost without it.
    const bool registered = RegisterOrRemove(install, programPath, registrar);
    if (!keyOpen) return false;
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
