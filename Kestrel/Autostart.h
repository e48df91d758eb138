// "/INSTALL" and "/UNINSTALL", and the settings page's logon box: the logon
// task and the "Autorun" setting.
#pragma once

// RegisterLogonTask's shape: 0 when the task was registered (or removed).
using LogonTaskRegistrar = int (*)(const wchar_t* taskName, const wchar_t* programPath, const wchar_t* arguments,
                                   int remove);

// Who asks. Without the application key the switches touch nothing at all;
// the box still registers or removes the task, only "Autorun" is lost.
enum class AutostartAsker { Switch, SettingsBox };

// Registers (install) or removes the logon task and stores "Autorun": "1"
// only when the task was registered, "0" otherwise. `programPath` is the
// program's own full path, or null when it could not be read whole (then no
// task is registered). False when the application key cannot be opened.
bool InstallAutostart(AutostartAsker asker, bool install, const wchar_t* programPath, LogonTaskRegistrar registrar);

// The two callers, each with the program's own path as it reads it: the
// switches whole however long it is, the box within a plain path's length.
bool InstallAutostartFromSwitch(bool install, LogonTaskRegistrar registrar);
bool InstallAutostartFromSettings(bool install, LogonTaskRegistrar registrar);

// The program's own full path into `path`; false when it does not fit.
bool OwnProgramPath(wchar_t* path, unsigned capacity);
