/*
 * Operating-system helpers for the GPU program. The Windows name is built from an edition table
 * that is searched newest first against the running system. The logon task is set up by entering a
 * COM apartment, setting process COM security, connecting to a Task Scheduler service through a
 * replaceable factory, then deleting the task and re-registering it in the root folder. Processes
 * are found in a Toolhelp snapshot by exact, case-insensitive executable name. The administrator
 * check goes through the AdministratorProbe interface, so tests can supply their own answers.
 */
#include "gpuaccess/SystemUtils.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>
#include <taskschd.h>
#include <tlhelp32.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <iterator>

// ---- Windows name ----

namespace {

// A build of 0 means the build is not checked. Windows 11 has the same 10.0 version as Windows 10
// and differs only by build 22000 or later, so its row must come before the Windows 10 row.
struct Edition {
    DWORD major;
    DWORD minor;
    DWORD build;  // 0: any build
    const wchar_t* text;
};

// Newest first: every test is "at least", so the first that holds is the one.
const Edition kEditions[] = {
    {10, 0, 22000, L"Windows 11 "},
    {10, 0, 0, L"Windows 10 "},
    {6, 3, 0, L"Windows 8.1 "},
    {6, 2, 0, L"Windows 8 "},
    {6, 1, 0, L"Windows 7 "},
    {6, 0, 0, L"Windows Vista "},
    {5, 1, 0, L"Windows XP "},
};

// The trailing blank joins the maker and the edition text in the result.
constexpr wchar_t kMaker[] = L"Microsoft ";

// Major versions are compared first, and minor versions only when the majors are equal. Example:
// 10.0 against 6.3 is true because 10 > 6; 6.1 against 6.2 is false because 1 < 2.
bool VersionAtLeast(DWORD major, DWORD minor, DWORD wantMajor, DWORD wantMinor) {
    return major != wantMajor ? major > wantMajor : minor >= wantMinor;
}

// The same "at least" test, asked of the running system.
bool SystemAtLeast(const Edition& e) {
    // Asks VerifyVersionInfoW whether the running system is at least e.major.e.minor. The
    // service-pack field is left at 0, so its GREATER_EQUAL condition always holds.
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    info.dwMajorVersion = e.major;
    info.dwMinorVersion = e.minor;
    info.dwBuildNumber = e.build;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    DWORD type = VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR;
    if (!VerifyVersionInfoW(&info, type, mask)) return false;
    if (e.build == 0) return true;
    OSVERSIONINFOEXW build{};
    build.dwOSVersionInfoSize = sizeof build;
    build.dwBuildNumber = e.build;
    // A second call with only the build number set and only VER_BUILDNUMBER in its mask, made only
    // for rows that name a build.
    return VerifyVersionInfoW(&build, VER_BUILDNUMBER, VerSetConditionMask(0, VER_BUILDNUMBER, VER_GREATER_EQUAL));
}

// Copies as much of `src` as fits behind `used` characters; the text stays terminated.
void AppendBounded(wchar_t* text, int count, const wchar_t* src) {
    // The length is capped at `count`, so a buffer with no null in its first `count` characters
    // gives used == count and nothing is appended. Example: count 12 and text "Microsoft " (10
    // characters) leave room for 1 character, which goes at index 10, and the null goes at 11.
    size_t used = wcsnlen(text, static_cast<size_t>(count));
    if (used >= static_cast<size_t>(count)) return;
    size_t room = static_cast<size_t>(count) - used - 1;
    size_t n = wcslen(src);
    if (n > room) n = room;
    wmemcpy(text + used, src, n);
    text[used + n] = L'\0';
}

}  // namespace

const wchar_t* WindowsEditionName(DWORD major, DWORD minor, WORD servicePack, DWORD build) {
    (void)servicePack;  // every service pack of an edition gives the same name
    for (const Edition& e : kEditions) {
        // Example: 10.0 build 19045 fails the Windows 11 row on its build and matches "Windows 10
        // ". 6.3 gives "Windows 8.1 ". 5.0 matches no row and gives "".
        if (VersionAtLeast(major, minor, e.major, e.minor) && build >= e.build) return e.text;
    }
    return L"";
}

int FormatWindowsName(wchar_t* text, int count, const wchar_t* edition) {
    // A null buffer or a count of 0 or less returns 0 and writes nothing. Otherwise the result is
    // 1 even when the text had to be cut.
    if (!text || count <= 0) return 0;
    text[0] = L'\0';
    AppendBounded(text, count, kMaker);
    AppendBounded(text, count, edition ? edition : L"");
    return 1;
}

int GetWindowsNameEx(wchar_t* text, int count, int) {
    const wchar_t* edition = L"";
    // The running system is tested against each row in table order, and the first row it meets
    // gives the edition. If no row fits, the name is just "Microsoft ".
    for (const Edition& e : kEditions) {
        if (SystemAtLeast(e)) {
            edition = e.text;
            break;
        }
    }
    return FormatWindowsName(text, count, edition);
}

int GetWindowsName(wchar_t* text, int count) { return GetWindowsNameEx(text, count, 0); }

// ---- Logon task ----


namespace {

// Holds one COM reference and releases it once. out() releases the current pointer before handing
// its slot to an out-parameter, so filling the same ComRef twice does not leak the first object.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() { reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T** out() {
        reset();
        return &p_;
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    // A null text becomes an empty BSTR rather than a null one.
    explicit Bstr(const wchar_t* text) : s_(SysAllocString(text ? text : L"")) {}
    explicit Bstr(const std::wstring& text) : Bstr(text.c_str()) {}
    ~Bstr() { SysFreeString(s_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return s_; }
    bool ok() const { return s_ != nullptr; }

private:
    BSTR s_;
};

// A VARIANT holding a text, cleared on the way out.
class TextVariant {
public:
    // VariantClear in the destructor frees the BSTR that is allocated here.
    explicit TextVariant(const wchar_t* text) {
        VariantInit(&v_);
        v_.vt = VT_BSTR;
        v_.bstrVal = SysAllocString(text);
    }
    ~TextVariant() { VariantClear(&v_); }
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    const VARIANT& get() const { return v_; }

private:
    VARIANT v_;
};

// VARIANT_TRUE is -1, not 1, so a bool cannot simply be cast to VARIANT_BOOL.
VARIANT_BOOL AsVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// What the logon task is made of.
struct LogonTaskDefinition {
    TASK_LOGON_TYPE logonType;
    TASK_RUNLEVEL_TYPE runLevel;
    bool disallowStartIfOnBatteries;
    bool stopIfGoingOnBatteries;
    bool startWhenAvailable;
    std::wstring executionTimeLimit;
    bool stopOnIdleEnd;
    TASK_TRIGGER_TYPE2 triggerType;
    TASK_ACTION_TYPE actionType;
    std::wstring path;
    std::wstring arguments;
};

// The task uses the logged-on user's interactive token at the highest run level. It has no battery
// restrictions, starts late if its trigger was missed, and has the execution limit "PT0S", which
// Task Scheduler reads as no limit. A null path or null arguments become empty texts.
LogonTaskDefinition MakeLogonTaskDefinition(const wchar_t* programPath, const wchar_t* arguments) {
    LogonTaskDefinition d;
    d.logonType = TASK_LOGON_INTERACTIVE_TOKEN;
    d.runLevel = TASK_RUNLEVEL_HIGHEST;
    d.disallowStartIfOnBatteries = false;
    d.stopIfGoingOnBatteries = false;
    d.startWhenAvailable = true;
    d.executionTimeLimit = L"PT0S";
    d.stopOnIdleEnd = false;
    d.triggerType = TASK_TRIGGER_LOGON;
    d.actionType = TASK_ACTION_EXEC;
    d.path = programPath ? programPath : L"";
    d.arguments = arguments ? arguments : L"";
    return d;
}

HRESULT CreateSystemTaskService(ITaskService** service) {
    return CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                            reinterpret_cast<void**>(service));
}

// Read once by each connect(). SetTaskServiceFactory can swap it from another thread.
std::atomic<TaskServiceFactory> g_taskServiceFactory{CreateSystemTaskService};

class ComTaskService {
public:
    HRESULT connect() {
        // A factory that reports success but leaves the pointer null gives E_POINTER instead of a
        // later null dereference.
        HRESULT hr = g_taskServiceFactory.load()(service_.out());
        if (FAILED(hr)) return hr;
        if (!service_.get()) return E_POINTER;
        VARIANT empty;
        VariantInit(&empty);
        // Empty VARIANTs connect to the local machine as the current user.
        hr = service_->Connect(empty, empty, empty, empty);
        if (FAILED(hr)) return hr;
        Bstr root(L"\\");
        return service_->GetFolder(root.get(), folder_.out());
    }

    // Only valid after connect() has succeeded, because folder_ is set only there.
    HRESULT deleteTask(const wchar_t* taskName) {
        Bstr name(taskName);
        return folder_->DeleteTask(name.get(), 0);
    }

    HRESULT registerTask(const wchar_t* taskName, const LogonTaskDefinition& d) {
        ComRef<ITaskDefinition> task;
        // The four setup steps run in order, and each runs only if every earlier one succeeded.
        // The first failure is the result.
        HRESULT hr = service_->NewTask(0, task.out());
        if (SUCCEEDED(hr)) hr = setPrincipal(task.get(), d);
        if (SUCCEEDED(hr)) hr = setSettings(task.get(), d);
        if (SUCCEEDED(hr)) hr = addTrigger(task.get(), d);
        if (SUCCEEDED(hr)) hr = addAction(task.get(), d);
        if (FAILED(hr)) return hr;
        Bstr name(taskName);
        TextVariant user(L"");
        TextVariant sddl(L"");
        VARIANT password;
        VariantInit(&password);
        ComRef<IRegisteredTask> registered;
        // TASK_CREATE_OR_UPDATE replaces a task of the same name. The logon type is passed again
        // here and matches the one set on the principal.
        return folder_->RegisterTaskDefinition(name.get(), task.get(), TASK_CREATE_OR_UPDATE, user.get(), password,
                                               d.logonType, sddl.get(),
                                               registered.out());
    }

private:
    static HRESULT setPrincipal(ITaskDefinition* task, const LogonTaskDefinition& d) {
        ComRef<IPrincipal> principal;
        HRESULT hr = task->get_Principal(principal.out());
        if (SUCCEEDED(hr)) hr = principal->put_LogonType(d.logonType);
        if (SUCCEEDED(hr)) hr = principal->put_RunLevel(d.runLevel);
        return hr;
    }

    static HRESULT setSettings(ITaskDefinition* task, const LogonTaskDefinition& d) {
        ComRef<ITaskSettings> settings;
        HRESULT hr = task->get_Settings(settings.out());
        if (FAILED(hr)) return hr;
        Bstr limit(d.executionTimeLimit);
        hr = settings->put_DisallowStartIfOnBatteries(AsVariantBool(d.disallowStartIfOnBatteries));
        if (SUCCEEDED(hr)) hr = settings->put_StopIfGoingOnBatteries(AsVariantBool(d.stopIfGoingOnBatteries));
        if (SUCCEEDED(hr)) hr = settings->put_StartWhenAvailable(AsVariantBool(d.startWhenAvailable));
        if (SUCCEEDED(hr)) hr = settings->put_ExecutionTimeLimit(limit.get());
        ComRef<IIdleSettings> idle;
        // The idle settings are a separate object, reached through the task settings.
        if (SUCCEEDED(hr)) hr = settings->get_IdleSettings(idle.out());
        if (SUCCEEDED(hr)) hr = idle->put_StopOnIdleEnd(AsVariantBool(d.stopOnIdleEnd));
        return hr;
    }

    static HRESULT addTrigger(ITaskDefinition* task, const LogonTaskDefinition& d) {
        ComRef<ITriggerCollection> triggers;
        HRESULT hr = task->get_Triggers(triggers.out());
        // No user id on the trigger: the task starts at every user's logon.
        ComRef<ITrigger> trigger;
        if (SUCCEEDED(hr)) hr = triggers->Create(d.triggerType, trigger.out());
        return hr;
    }

    static HRESULT addAction(ITaskDefinition* task, const LogonTaskDefinition& d) {
        ComRef<IActionCollection> actions;
        HRESULT hr = task->get_Actions(actions.out());
        ComRef<IAction> action;
        if (SUCCEEDED(hr)) hr = actions->Create(d.actionType, action.out());
        ComRef<IExecAction> exec;
        // Create returns a plain IAction. Path and arguments can only be set on its IExecAction
        // interface.
        if (SUCCEEDED(hr)) hr = action->QueryInterface(IID_IExecAction, reinterpret_cast<void**>(exec.out()));
        // The BSTRs are built before the checks so that they stay alive through both put calls.
        Bstr path(d.path);
        Bstr arguments(d.arguments);
        if (SUCCEEDED(hr)) hr = exec->put_Path(path.get());
        if (SUCCEEDED(hr)) hr = exec->put_Arguments(arguments.get());
        return hr;
    }

    ComRef<ITaskService> service_;
    ComRef<ITaskFolder> folder_;
};

// COM for this thread for the length of one call. A thread already in a
// single-threaded apartment can use COM as it is; it is not ours to end then.
class ComApartment {
public:
    // S_FALSE, meaning this thread is already multithreaded, counts as success, so the
    // destructor's CoUninitialize balances this call. RPC_E_CHANGED_MODE means the thread is
    // already single-threaded: COM is usable, but it is left running afterwards.
    ComApartment() {
        HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ours_ = SUCCEEDED(hr);
        usable_ = ours_ || hr == RPC_E_CHANGED_MODE;
    }
    ~ComApartment() {
        if (ours_) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool usable() const { return usable_; }

private:
    bool ours_ = false;
    bool usable_ = false;
};

bool SetComSecurity() {
    // Sets COM security for the whole process, with packet privacy and impersonation.
    // RPC_E_TOO_LATE means security was already set for this process, and that is accepted.
    HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, 0, nullptr);
    return SUCCEEDED(hr) || hr == RPC_E_TOO_LATE;
}

// Connect, delete the old task, and unless removing, register the new one.
int RunLogonTask(const wchar_t* taskName, const wchar_t* programPath, const wchar_t* arguments, int remove) {
    // ComTaskService lives inside this function so its COM references are released before
    // ComApartment in RegisterLogonTask can end COM.
    if (!taskName) return 1;
    ComTaskService service;  // released before COM ends
    if (FAILED(service.connect())) return 1;
    // The delete's result is ignored, whatever the reason it failed.
    service.deleteTask(taskName);  // there may be none
    if (remove) return 0;
    // The old task has already been deleted at this point, so returning here leaves no task
    // registered.
    if (!programPath) return 1;
    return SUCCEEDED(service.registerTask(taskName, MakeLogonTaskDefinition(programPath, arguments))) ? 0 : 1;
}

}  // namespace

void SetTaskServiceFactory(TaskServiceFactory factory) {
    // A null factory puts back the system's Task Scheduler.
    g_taskServiceFactory.store(factory ? factory : CreateSystemTaskService);
}

int RegisterLogonTask(const wchar_t* taskName, const wchar_t* programPath, const wchar_t* arguments, int remove) {
    ComApartment com;
    // Order: enter COM, set process security, then talk to the scheduler. `com` is destroyed last.
    if (!com.usable()) return 1;
    if (!SetComSecurity()) return 1;
    return RunLogonTask(taskName, programPath, arguments, remove);
}

// ---- Processes ----

namespace {

class Handle {
public:
    // CreateToolhelp32Snapshot fails with INVALID_HANDLE_VALUE, while OpenProcess fails with null.
    // Storing both as null lets callers make one check.
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

constexpr UINT kKilledExitCode = 9;

// Calls `visit` with the id of every process whose executable is `exeName`;
// false when the process list cannot be taken.
template <class Visit>
bool ForEachProcessNamed(const wchar_t* exeName, Visit visit) {
    // When this returns false, `visit` has not been called.
    if (!exeName) return false;
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.get()) return false;
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW, or the walk fails at once.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // szExeFile holds only the file name, and the whole name is compared without regard to
        // case. Example: "App.exe" matches "app.EXE" but not "app".
        if (_wcsicmp(entry.szExeFile, exeName) == 0) visit(entry.th32ProcessID);
    }
    return true;
}

}  // namespace

int FindProcessByName(const wchar_t* exeName) {
    bool found = false;
    // If the snapshot cannot be taken, the result is 1, the same as no match.
    ForEachProcessNamed(exeName, [&](DWORD) { found = true; });
    return found ? 0 : 1;
}

int KillProcessByName(const wchar_t* exeName) {
    bool ended = false;
    // Every matching process is tried. One that cannot be opened or ended does not stop the
    // others, and the result is 0 if at least one was ended.
    ForEachProcessNamed(exeName, [&](DWORD pid) {
        Handle process(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
        if (process.get() && TerminateProcess(process.get(), kKilledExitCode)) ended = true;
    });
    return ended ? 0 : 1;
}

// ---- Administrator check ----

int EnsureAdministratorWith(AdministratorProbe& probe, HWND owner, int noRelaunch) {
    // The checks run in this order: older than major version 6 gives 1, an administrator gives 0,
    // a refused relaunch or an unreadable path gives 1, and only then is an elevated copy started.
    if (!probe.vistaOrLater()) return 1;
    if (probe.memberOfAdministrators()) return 0;
    std::wstring path;
    if (noRelaunch || !probe.ownPath(path)) return 1;
    // 0 means an elevated copy is on its way; any failure to start one, the
    // user's cancel included, is a failure.
    return probe.relaunchElevated(owner, path) == ERROR_SUCCESS ? 0 : 1;
}

namespace {

class SystemAdministratorProbe : public AdministratorProbe {
public:
    bool vistaOrLater() override {
        OSVERSIONINFOEXW info{};
        info.dwOSVersionInfoSize = sizeof info;
        info.dwMajorVersion = 6;
        // True when the running system's major version is 6 or higher.
        return VerifyVersionInfoW(&info, VER_MAJORVERSION, VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL));
    }

    bool memberOfAdministrators() override {
        // Builds the SID of the built-in Administrators group.
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID admins = nullptr;
        if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                      &admins)) {
            return false;
        }
        BOOL member = FALSE;
        // A null token checks the calling thread's effective token, and a failed check counts as
        // not a member.
        if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
        FreeSid(admins);
        return member != FALSE;
    }

    bool ownPath(std::wstring& path) override {
        wchar_t buffer[MAX_PATH];
        DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return false;  // a cut path names another file
        path.assign(buffer, n);
        return true;
    }

    DWORD relaunchElevated(HWND owner, const std::wstring& path) override {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.hwnd = owner;
        // The "runas" verb asks Windows to start the program elevated. A user who declines the
        // prompt makes ShellExecuteExW fail.
        info.lpVerb = L"runas";
        info.lpFile = path.c_str();
        info.nShow = SW_SHOWNORMAL;
        if (ShellExecuteExW(&info)) return ERROR_SUCCESS;
        DWORD error = GetLastError();
        // A failure whose last error reads ERROR_SUCCESS is turned into ERROR_GEN_FAILURE, so the
        // caller never takes it for success.
        return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
    }
};

}  // namespace

int EnsureAdministrator(HWND owner, int noRelaunch) {
    // Runs the shared check with the probe that asks the real system.
    SystemAdministratorProbe probe;
    return EnsureAdministratorWith(probe, owner, noRelaunch);
}
