// Operating-system helpers besides the driver: the Windows name, the logon
// task, finding and ending processes by executable name, the administrator check.
#pragma once

#include <windows.h>

#include <string>

int GetWindowsName(wchar_t* text, int count);
int GetWindowsNameEx(wchar_t* text, int count, int unused);

// 0 on success, 1 on failure.
int RegisterLogonTask(const wchar_t* taskName, const wchar_t* programPath, const wchar_t* arguments, int remove);

// 0 when a process runs under that executable name (whole name, any case), else 1.
int FindProcessByName(const wchar_t* exeName);
// 0 when at least one process of that name was ended (exit code 9), else 1.
int KillProcessByName(const wchar_t* exeName);

// 0 when the program runs as an administrator or an elevated copy was started; 1 otherwise.
int EnsureAdministrator(HWND owner, int noRelaunch);

// ---- The pieces behind the live calls, open to tests ----

// The edition text ("Windows 10 ", trailing blank kept) of a Windows version,
// or "" when none of the known editions applies.
const wchar_t* WindowsEditionName(DWORD major, DWORD minor, WORD servicePack, DWORD build);
// "Microsoft " and the edition into `text`, cut to `count` characters with its null.
int FormatWindowsName(wchar_t* text, int count, const wchar_t* edition);

// Where the logon task's scheduler comes from: the system's Task Scheduler
// service, or for tests a service object of their own (null: the system's).
struct ITaskService;
using TaskServiceFactory = HRESULT (*)(ITaskService** service);
void SetTaskServiceFactory(TaskServiceFactory factory);

// What the administrator check needs to know of the system.
class AdministratorProbe {
public:
    virtual ~AdministratorProbe() = default;
    virtual bool vistaOrLater() = 0;
    virtual bool memberOfAdministrators() = 0;
    // The program's own path; false when it cannot be read.
    virtual bool ownPath(std::wstring& path) = 0;
    // Starts `path` elevated; ERROR_SUCCESS or the failure's error code.
    virtual DWORD relaunchElevated(HWND owner, const std::wstring& path) = 0;
};

int EnsureAdministratorWith(AdministratorProbe& probe, HWND owner, int noRelaunch);
