#include "Kestrel/Autostart.h"

#include <windows.h>

#include <vector>

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

namespace {

// Room for a long path: the switches give the task the whole path or none.
constexpr unsigned kLongPathLength = 32768;

bool RegisterOrRemove(bool install, const wchar_t* programPath, LogonTaskRegistrar registrar) {
    if (!install) {
        registrar(ProductTitle, L"", L"", 1);
        return false;
    }
    // A cut path would register a task that starts nothing.
    return programPath && programPath[0] && registrar(ProductTitle, programPath, L"/A", 0) == 0;
}

// The program's own path read into room for `capacity` characters; a path
// that does not fit registers no task.
bool InstallWithOwnPath(AutostartAsker asker, bool install, unsigned capacity, LogonTaskRegistrar registrar) {
    std::vector<wchar_t> self(capacity, L'\0');
    const bool whole = OwnProgramPath(self.data(), capacity);
    return InstallAutostart(asker, install, whole ? self.data() : nullptr, registrar);
}

}  // namespace

bool InstallAutostart(AutostartAsker asker, bool install, const wchar_t* programPath, LogonTaskRegistrar registrar) {
    HKEY app = nullptr;
    const bool keyOpen = OpenAppRegKey(&app, MakerKeyName, ProductKeyName) == 0;
    // An installer's switch without its settings stops at once; the box's
    // task does not depend on the key.
    if (!keyOpen && asker == AutostartAsker::Switch) return false;
    const bool registered = RegisterOrRemove(install, programPath, registrar);
    if (!keyOpen) return false;
    SetRegText(app, L"Autorun", registered ? L"1" : L"0");
    RegCloseKey(app);
    return true;
}

bool InstallAutostartFromSwitch(bool install, LogonTaskRegistrar registrar) {
    return InstallWithOwnPath(AutostartAsker::Switch, install, kLongPathLength, registrar);
}

bool InstallAutostartFromSettings(bool install, LogonTaskRegistrar registrar) {
    return InstallWithOwnPath(AutostartAsker::SettingsBox, install, kPathLength, registrar);
}

bool OwnProgramPath(wchar_t* path, unsigned capacity) {
    if (!path || capacity == 0) return false;
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetModuleFileNameW(nullptr, path, capacity);
    bool whole = n > 0 && n < capacity && GetLastError() != ERROR_INSUFFICIENT_BUFFER;
    if (!whole) path[0] = L'\0';
    return whole;
}
