// System utilities: the Windows name, the logon task (its steps against a fake
// task service, and what Wine's Task Scheduler can do), finding and ending
// processes by name, and the administrator check.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <taskschd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "FakeTaskScheduler.h"
#include "gpuaccess/SystemUtils.h"

namespace {

// ---- Windows name ----

struct EditionCase {
    // Version numbers as reported for the running system, with the edition text expected for them.
    DWORD major, minor;
    WORD servicePack;
    DWORD build;
    const wchar_t* edition;
};

class EditionTable : public testing::TestWithParam<EditionCase> {};

// Build 22000 and later at 10.0 gives "Windows 11 ", and 21999 still gives "Windows 10 ". The
// service pack does not change the result: 6.1 with pack 0 or 1 is Windows 7. For 5.0 and older
// the name is empty.
TEST_P(EditionTable, FirstEditionThatHolds) {
    const EditionCase& c = GetParam();
    EXPECT_STREQ(WindowsEditionName(c.major, c.minor, c.servicePack, c.build), c.edition);
}

INSTANTIATE_TEST_SUITE_P(Versions, EditionTable,
                         testing::Values(EditionCase{10, 0, 0, 22631, L"Windows 11 "},
                                         EditionCase{10, 0, 0, 22000, L"Windows 11 "},
                                         EditionCase{10, 0, 0, 21999, L"Windows 10 "},
                                         EditionCase{10, 0, 0, 19045, L"Windows 10 "},
                                         EditionCase{6, 3, 0, 9600, L"Windows 8.1 "},
                                         EditionCase{6, 2, 0, 9200, L"Windows 8 "},
                                         EditionCase{6, 1, 1, 7601, L"Windows 7 "},
                                         EditionCase{6, 1, 0, 7600, L"Windows 7 "},
                                         EditionCase{6, 0, 2, 6002, L"Windows Vista "},
                                         EditionCase{6, 0, 0, 6000, L"Windows Vista "},
                                         EditionCase{5, 2, 2, 3790, L"Windows XP "},
                                         EditionCase{5, 1, 3, 2600, L"Windows XP "},
                                         EditionCase{5, 0, 4, 2195, L""},
                                         EditionCase{4, 10, 0, 1998, L""}));

// The name is prefixed with "Microsoft " and keeps its trailing blank. "Microsoft Windows Vista "
// is 24 characters, so with its null it exactly fills 25.
TEST(WindowsName, KeepsTheTrailingBlankAndFitsTwentyFive) {
    wchar_t text[25];
    EXPECT_EQ(FormatWindowsName(text, 25, L"Windows Vista "), 1);
    EXPECT_STREQ(text, L"Microsoft Windows Vista ");
    EXPECT_EQ(FormatWindowsName(text, 25, L""), 1);
    EXPECT_STREQ(text, L"Microsoft ");
}

// A capacity of 12 gives 11 characters and the null, and nothing from index 12 on is touched. A
// capacity of 1 gives an empty string. A capacity of 0 returns 0 and writes nothing.
TEST(WindowsName, CutToTheBuffer) {
    wchar_t text[32];
    wmemset(text, L'#', 32);
    EXPECT_EQ(FormatWindowsName(text, 12, L"Windows 10 "), 1);
    EXPECT_STREQ(text, L"Microsoft W");
    for (int i = 12; i < 32; ++i) ASSERT_EQ(text[i], L'#') << i;
    EXPECT_EQ(FormatWindowsName(text, 1, L"Windows 10 "), 1);
    EXPECT_STREQ(text, L"");
    wchar_t untouched[4] = L"abc";
    EXPECT_EQ(FormatWindowsName(untouched, 0, L"Windows 10 "), 0);
    EXPECT_STREQ(untouched, L"abc");
}

TEST(WindowsName, LiveNameMatchesTheRunningVersion) {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    // RtlGetVersion is taken from ntdll so the expected name is built from the running version's
    // own numbers.
    auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionFn>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
    ASSERT_NE(rtlGetVersion, nullptr);
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_EQ(rtlGetVersion(&v), 0);
    wchar_t expected[64];
    FormatWindowsName(expected, 64,
                      WindowsEditionName(v.dwMajorVersion, v.dwMinorVersion, v.wServicePackMajor, v.dwBuildNumber));
    wchar_t text[64];
    EXPECT_EQ(GetWindowsName(text, 64), 1);
    EXPECT_STREQ(text, expected);
    // Longer than the bare prefix means the running version mapped to a non-empty edition.
    EXPECT_GT(wcslen(text), wcslen(L"Microsoft ")) << "the running Windows should be a known edition";
}

// ---- Logon task against a scheduler of the test's own ----

std::shared_ptr<faketask::TaskJournal> g_journal;

// The factory RegisterLogonTask uses while the fixture is set. A "CreateService" entry in the
// journal's fail map makes it return that HRESULT with no service. Otherwise it hands out a fake
// service sharing the journal, so g_journal must be set first.
HRESULT CreateFakeService(ITaskService** service) {
    HRESULT hr = E_FAIL;
    auto failing = g_journal->fail.find("CreateService");
    if (failing != g_journal->fail.end()) return failing->second;
    *service = new faketask::FakeTaskService(g_journal);
    hr = S_OK;
    return hr;
}

// Each test gets a fresh journal and the fake factory. TearDown restores the default factory and
// checks that every fake scheduler object was released.
class LogonTaskDefinitionTest : public testing::Test {
protected:
    void SetUp() override {
        g_journal = std::make_shared<faketask::TaskJournal>();
        SetTaskServiceFactory(CreateFakeService);
    }
    void TearDown() override {
        SetTaskServiceFactory(nullptr);
        EXPECT_EQ(g_journal->liveObjects, 0) << "a scheduler object was not released";
        g_journal.reset();
    }
    // Turns enum values into the decimal text the journal records.
    static std::string N(long long v) { return std::to_string(v); }
    // What registering "Kestrel" for `path` and `arguments` sends, in order.
    static std::vector<std::string> RegistrationCalls(const std::string& path, const std::string& arguments) {
        // 21 calls. Deleting any old task comes before the new definition is made, and
        // registration is the last call.
        return {
            "Service.Connect (empty) (empty) (empty) (empty)",
            "Service.GetFolder \"\\\"",
            "Folder.DeleteTask \"Kestrel\" 0",
            "Service.NewTask 0",
            "Definition.get_Principal",
            "Principal.put_LogonType " + N(TASK_LOGON_INTERACTIVE_TOKEN),
            "Principal.put_RunLevel " + N(TASK_RUNLEVEL_HIGHEST),
            "Definition.get_Settings",
            "Settings.put_DisallowStartIfOnBatteries false",
            "Settings.put_StopIfGoingOnBatteries false",
            "Settings.put_StartWhenAvailable true",
            "Settings.put_ExecutionTimeLimit \"PT0S\"",
            "Settings.get_IdleSettings",
            "IdleSettings.put_StopOnIdleEnd false",
            "Definition.get_Triggers",
            "Triggers.Create " + N(TASK_TRIGGER_LOGON),
            "Definition.get_Actions",
            "Actions.Create " + N(TASK_ACTION_EXEC),
            "ExecAction.put_Path \"" + path + "\"",
            "ExecAction.put_Arguments \"" + arguments + "\"",
            "Folder.RegisterTaskDefinition \"Kestrel\" " + N(TASK_CREATE_OR_UPDATE) + " \"\" (empty) " +
                N(TASK_LOGON_INTERACTIVE_TOKEN) + " \"\"",
        };
    }
};

TEST_F(LogonTaskDefinitionTest, RegistrationPutsEverySettingIntoTheTask) {
    EXPECT_EQ(RegisterLogonTask(L"Kestrel", L"C:\\Kovra\\Kestrel.exe", L"/A", 0), 0);
    EXPECT_EQ(g_journal->calls, RegistrationCalls("C:\\Kovra\\Kestrel.exe", "/A"));
}

// With remove set to 1, path and arguments may be null; the call stops after the delete.
TEST_F(LogonTaskDefinitionTest, RemovalOnlyDeletesTheTask) {
    EXPECT_EQ(RegisterLogonTask(L"Vellum", nullptr, nullptr, 1), 0);
    EXPECT_EQ(g_journal->calls, (std::vector<std::string>{"Service.Connect (empty) (empty) (empty) (empty)",
                                                           "Service.GetFolder \"\\\"",
                                                           "Folder.DeleteTask \"Vellum\" 0"}));
}

// One failure case: the journal call named by method fails. remove is the last argument, result is
// the expected return, and callsMade includes the failing call itself.
struct FailingStep {
    const char* label;
    const char* method;
    int remove;
    int result;
    size_t callsMade;  // how much of the registration reached the scheduler
};

class LogonTaskFailingStep : public LogonTaskDefinitionTest, public testing::WithParamInterface<FailingStep> {};

// The expected journal is the full registration list cut to callsMade entries. When NewTask fails,
// four calls are made: Connect, GetFolder, DeleteTask and the failing NewTask.
TEST_P(LogonTaskFailingStep, StopsThereAndRegistersNothing) {
    const FailingStep& c = GetParam();
    g_journal->fail[c.method] = E_ACCESSDENIED;
    EXPECT_EQ(RegisterLogonTask(L"Kestrel", L"C:\\Kestrel.exe", L"/A", c.remove), c.result);
    std::vector<std::string> expected = RegistrationCalls("C:\\Kestrel.exe", "/A");
    expected.resize(c.callsMade);
    EXPECT_EQ(g_journal->calls, expected);
}

// RemoveWithoutTask shows that on removal a failing DeleteTask still returns 0 after its three
// calls. Every other failure returns 1 and reaches no registration.
INSTANTIATE_TEST_SUITE_P(
    Steps, LogonTaskFailingStep,
    testing::Values(FailingStep{"NoService", "CreateService", 0, 1, 0},
                    FailingStep{"Connect", "Service.Connect", 0, 1, 1},
                    FailingStep{"ConnectOnRemove", "Service.Connect", 1, 1, 1},
                    FailingStep{"Folder", "Service.GetFolder", 0, 1, 2},
                    FailingStep{"NewTask", "Service.NewTask", 0, 1, 4},
                    FailingStep{"Principal", "Definition.get_Principal", 0, 1, 5},
                    FailingStep{"RunLevel", "Principal.put_RunLevel", 0, 1, 7},
                    FailingStep{"Batteries", "Settings.put_DisallowStartIfOnBatteries", 0, 1, 9},
                    FailingStep{"TimeLimit", "Settings.put_ExecutionTimeLimit", 0, 1, 12},
                    FailingStep{"IdleEnd", "IdleSettings.put_StopOnIdleEnd", 0, 1, 14},
                    FailingStep{"Trigger", "Triggers.Create", 0, 1, 16},
                    FailingStep{"Action", "Actions.Create", 0, 1, 18},
                    FailingStep{"Path", "ExecAction.put_Path", 0, 1, 19},
                    FailingStep{"Arguments", "ExecAction.put_Arguments", 0, 1, 20},
                    FailingStep{"Register", "Folder.RegisterTaskDefinition", 0, 1, 21},
                    FailingStep{"RemoveWithoutTask", "Folder.DeleteTask", 1, 0, 3}),
    [](const testing::TestParamInfo<FailingStep>& info) { return info.param.label; });

// When registering, a failed delete of the old task is passed over and the full registration still
// follows.
TEST_F(LogonTaskDefinitionTest, AnOldTaskThatCannotBeDeletedIsReplaced) {
    g_journal->fail["Folder.DeleteTask"] = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegisterLogonTask(L"Kestrel", L"C:\\UI\\Kestrel.exe", L"/A /R", 0), 0);
    EXPECT_EQ(g_journal->calls, RegistrationCalls("C:\\UI\\Kestrel.exe", "/A /R"));
}

// A null name returns before any scheduler call. A null path first connects, opens the folder and
// deletes the old task, then returns 1.
TEST_F(LogonTaskDefinitionTest, NoTaskNameOrNoPathRegistersNothing) {
    EXPECT_EQ(RegisterLogonTask(nullptr, L"C:\\Kestrel.exe", L"/A", 0), 1);
    EXPECT_TRUE(g_journal->calls.empty());
    EXPECT_EQ(RegisterLogonTask(L"Kestrel", nullptr, L"/A", 0), 1);
    EXPECT_EQ(g_journal->calls.size(), 3u);  // connected and deleted the old one, registered nothing
}

// ---- Logon task through Wine's Task Scheduler ----

// Whether the scheduler answers and the root folder holds a task of that name.
bool QueryTask(const wchar_t* name, bool& connected) {
    bool exists = false;
    connected = false;
    // The result is kept so CoUninitialize runs only when this call's initialisation succeeded,
    // S_FALSE included.
    HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ITaskService* service = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                   reinterpret_cast<void**>(&service)))) {
        VARIANT empty;
        VariantInit(&empty);
        ITaskFolder* folder = nullptr;
        BSTR root = SysAllocString(L"\\");
        // connected is set only when both Connect and GetFolder succeed; exists is then decided by
        // GetTask alone.
        if (SUCCEEDED(service->Connect(empty, empty, empty, empty)) && SUCCEEDED(service->GetFolder(root, &folder))) {
            connected = true;
            BSTR taskName = SysAllocString(name);
            IRegisteredTask* task = nullptr;
            exists = SUCCEEDED(folder->GetTask(taskName, &task));
            if (task) task->Release();
            SysFreeString(taskName);
            folder->Release();
        }
        SysFreeString(root);
        service->Release();
    }
    if (SUCCEEDED(init)) CoUninitialize();
    return exists;
}

// Fails the test when the scheduler could not be reached, so that a false answer always means "no
// such task".
bool TaskExists(const wchar_t* name) {
    bool connected = false;
    bool exists = QueryTask(name, connected);
    EXPECT_TRUE(connected);
    return exists;
}

// In a freshly made Wine prefix the scheduler service comes up only some
// seconds after the prefix, and a process refused once stays refused: wait
// through probe processes before this one connects.
class LogonTaskLive : public testing::Test {
protected:
    // Runs probe processes until one exits 0 or 60 seconds pass. Each probe may take 30 seconds,
    // with a one-second pause after a failure. Unsigned tick subtraction keeps the deadline right
    // across a counter wrap.
    static void SetUpTestSuite() {
        std::wstring probe = testsupport::ProgramFolder() + L"gpuaccess_scheduler_probe.exe";
        DWORD start = GetTickCount();
        while (!schedulerUp_ && GetTickCount() - start < 60000) {
            testsupport::ChildProcess child;
            schedulerUp_ = child.start(probe, L"") && child.wait(30000) == 0;
            if (!schedulerUp_) Sleep(1000);
        }
    }
    void SetUp() override {
        // Every live test is skipped, not failed, when no probe ever connected.
        if (!schedulerUp_) GTEST_SKIP() << "Wine's Task Scheduler service did not come up";
    }
    static bool schedulerUp_;
};
bool LogonTaskLive::schedulerUp_ = false;

// Removing a task that is not there counts as success.
TEST_F(LogonTaskLive, RemovingAnAbsentTaskSucceeds) {
    ASSERT_FALSE(TaskExists(L"CorvaneNoSuchTask"));
    EXPECT_EQ(RegisterLogonTask(L"CorvaneNoSuchTask", L"C:\\Kestrel.exe", L"/A", 1), 0);
}

// Wine 8's scheduler has no logon trigger and no run level, so the
// registration fails there; it must say so and leave no task behind.
TEST_F(LogonTaskLive, FailedRegistrationReturnsOneAndLeavesNoTask) {
    EXPECT_EQ(RegisterLogonTask(L"CorvaneLogonProbe", L"C:\\Kestrel.exe", L"/A", 0), 1);
    EXPECT_FALSE(TaskExists(L"CorvaneLogonProbe"));
}

// The thread is in a single-threaded apartment before the call. A second CoInitializeEx afterwards
// returns S_FALSE, which shows the thread's COM is still up in that mode. The two CoUninitialize
// calls balance the two successful initialisations.
TEST_F(LogonTaskLive, WorksOnAThreadAlreadyInASingleThreadedApartment) {
    int result = -1;
    HRESULT after = E_FAIL;
    std::thread ui([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        result = RegisterLogonTask(L"CorvaneNoSuchTask", L"C:\\Kestrel.exe", L"/A", 1);
        after = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // S_FALSE: the caller's COM is still up
        CoUninitialize();
        CoUninitialize();
    });
    ui.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(after, S_FALSE);
}

// ---- Processes ----

class ProcessTest : public testing::Test {
protected:
    // The sleeper copied under `exeName`, each copy in a folder of its own
    // (a running copy cannot be overwritten).
    std::wstring sleeperAs(const std::wstring& exeName) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        std::wstring base = std::wstring(temp) + L"corvane-gpuaccess-procs\\";
        CreateDirectoryW(base.c_str(), nullptr);
        // copies_ numbers the folders, so each copy gets a new path even when the names repeat.
        std::wstring folder = base + std::to_wstring(copies_++) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        std::wstring target = folder + exeName;
        std::wstring source = testsupport::ProgramFolder() + L"gpuaccess_sleeper.exe";
        // FALSE lets a leftover copy from an earlier run be overwritten.
        EXPECT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << "cannot copy the sleeper";
        return target;
    }
    testsupport::ChildProcess start(const std::wstring& exeName) {
        testsupport::ChildProcess child;
        EXPECT_TRUE(child.start(sleeperAs(exeName), L""));
        return child;
    }
    int copies_ = 0;
};

// Find returns 0 when a process of that name runs and 1 otherwise. Names match whole and without
// regard to case: a missing extension, a missing first letter or an extra character do not match.
// Null returns 1.
TEST_F(ProcessTest, FindComparesWholeNamesInAnyCase) {
    ASSERT_EQ(FindProcessByName(L"Vellum.exe"), 1) << "a Vellum runs already";
    testsupport::ChildProcess child = start(L"VELLUM.EXE");
    // Polls for up to 5000 ms, since the new process may not be listed at once.
    ASSERT_TRUE(testsupport::WaitFor([] { return FindProcessByName(L"vellum.EXE") == 0; }, 5000));
    EXPECT_EQ(FindProcessByName(L"Vellum.exe"), 0);
    EXPECT_EQ(FindProcessByName(L"Vellum"), 1);
    EXPECT_EQ(FindProcessByName(L"ellum.exe"), 1);
    EXPECT_EQ(FindProcessByName(L"Vellum.exe2"), 1);
    EXPECT_EQ(FindProcessByName(nullptr), 1);
    child.kill();
}

// Kill ends every process of the name in any case with exit code 9 and leaves others running. It
// returns 1 when nothing of that name is left.
TEST_F(ProcessTest, KillEndsEveryMatchWithExitCodeNine) {
    testsupport::ChildProcess first = start(L"Vellum.exe");
    testsupport::ChildProcess second = start(L"vellum.exe");
    testsupport::ChildProcess other = start(L"Lumatch.exe");
    ASSERT_TRUE(first.running() && second.running() && other.running());
    EXPECT_EQ(KillProcessByName(L"VELLUM.exe"), 0);
    EXPECT_EQ(first.wait(5000), 9u);
    EXPECT_EQ(second.wait(5000), 9u);
    EXPECT_TRUE(other.running());
    EXPECT_EQ(FindProcessByName(L"Vellum.exe"), 1);
    EXPECT_EQ(KillProcessByName(L"Vellum.exe"), 1);  // none left
    other.kill();
}

// ---- Administrator check ----

class FakeAdministratorProbe : public AdministratorProbe {
public:
    bool vista = true;
    bool admin = false;
    bool pathKnown = true;
    DWORD relaunchError = ERROR_SUCCESS;
    int relaunches = 0;
    HWND lastOwner = nullptr;
    std::wstring lastPath;

    bool vistaOrLater() override { return vista; }
    bool memberOfAdministrators() override { return admin; }
    bool ownPath(std::wstring& path) override {
        if (pathKnown) path = L"C:\\Kovra\\Kestrel.exe";
        return pathKnown;
    }
    DWORD relaunchElevated(HWND owner, const std::wstring& path) override {
        ++relaunches;
        lastOwner = owner;
        lastPath = path;
        return relaunchError;
    }
};

// One decision case: what the probe reports, the noRelaunch flag, the relaunch error, the expected
// return and how many relaunches must be tried.
struct AdminCase {
    const char* label;
    bool vista, admin, pathKnown;
    int noRelaunch;
    DWORD relaunchError;
    int result;
    int relaunches;
};

class AdministratorDecision : public testing::TestWithParam<AdminCase> {};

// Result 0 comes only from an administrator on Vista or later, or from a relaunch that returned
// ERROR_SUCCESS. Before Vista the answer is 1 even for an administrator. noRelaunch or an unknown
// own path gives 1 with no relaunch. Any relaunch error, cancellation included, gives 1.
TEST_P(AdministratorDecision, ZeroOnlyForAnAdministratorOrAStartedRelaunch) {
    const AdminCase& c = GetParam();
    FakeAdministratorProbe probe;
    probe.vista = c.vista;
    probe.admin = c.admin;
    probe.pathKnown = c.pathKnown;
    probe.relaunchError = c.relaunchError;
    HWND owner = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(EnsureAdministratorWith(probe, owner, c.noRelaunch), c.result);
    EXPECT_EQ(probe.relaunches, c.relaunches);
    if (c.relaunches > 0) {
        EXPECT_EQ(probe.lastOwner, owner);
        EXPECT_EQ(probe.lastPath, L"C:\\Kovra\\Kestrel.exe");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdministratorDecision,
    testing::Values(AdminCase{"BeforeVista", false, true, true, 0, ERROR_SUCCESS, 1, 0},
                    AdminCase{"Administrator", true, true, true, 0, ERROR_SUCCESS, 0, 0},
                    AdminCase{"NoRelaunch", true, false, true, 1, ERROR_SUCCESS, 1, 0},
                    AdminCase{"PathUnknown", true, false, false, 0, ERROR_SUCCESS, 1, 0},
                    AdminCase{"RelaunchStarted", true, false, true, 0, ERROR_SUCCESS, 0, 1},
                    AdminCase{"UserCancelled", true, false, true, 0, ERROR_CANCELLED, 1, 1},
                    AdminCase{"RelaunchFailed", true, false, true, 0, ERROR_FILE_NOT_FOUND, 1, 1},
                    AdminCase{"RelaunchAccessDenied", true, false, true, 0, ERROR_ACCESS_DENIED, 1, 1}),
    [](const testing::TestParamInfo<AdminCase>& info) { return info.param.label; });

// Wine's token is an administrator's, so the live check needs no relaunch.
TEST(AdministratorLive, WineUserIsAnAdministrator) { EXPECT_EQ(EnsureAdministrator(nullptr, 1), 0); }

}  // namespace
