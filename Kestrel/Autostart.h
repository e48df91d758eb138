// "/INSTALL" and "/UNINSTALL": the logon task and the "Autorun" setting.
#pragma once

// RegisterLogonTask's shape: 0 when the task was registered (or removed).
using LogonTaskRegistrar = int (*)(const wchar_t* taskName, const wchar_t* programPath, const wchar_t* arguments,
                                   int remove);

// Registers (install) or removes the logon task and stores "Autorun": "1"
// only when the task was registered, "0" otherwise. `programPath` is the
// program's own full path, or null when it could not be read whole (then no
// task is registered). False when the application key cannot be opened:
// the task is still registered or removed, "Autorun" is not stored.
bool InstallAutostart(bool install, const wchar_t* programPath, LogonTaskRegistrar registrar);

// The program's own full path into `path`; false when it does not fit.
bool OwnProgramPath(wchar_t* path, unsigned capacity);
