// A Task Scheduler of the test's own: the service object and every object it
// hands out, each recording its calls and the values put into it, so that the
// logon task's real definition code runs against it. A method can be made to
// fail; reads of values the logon task never asks for answer E_NOTIMPL.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <taskschd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace faketask {

// Shared by the service and every object it hands out, because each fake passes its own shared_ptr
// copy to the objects it creates; the journal lives until the test and the last fake both let go
// of it.
struct TaskJournal {
    // Each entry is "Name.method", then a space and the arguments rendered by Narrow, Text, Flag
    // or Number when the method logs values; entries from all fakes keep their call order.
    std::vector<std::string> calls;        // "Principal.put_RunLevel 1"
    // Looked up by "Name.method" alone, without values, so one entry makes that method fail on
    // every object of that name for every argument; the call is still logged first.
    std::map<std::string, HRESULT> fail;   // "Principal.put_RunLevel" -> what it answers
    // Goes up in each FakeDispatch constructor and down in each destructor. Once the code under
    // test has released everything, it is back at its starting value; a reference still held
    // leaves it higher.
    int liveObjects = 0;
};

// Renders a wide string as UTF-8 in double quotes, or as an unquoted (null) for a null pointer, so
// the journal tells a missing string from an empty one, which logs as a bare pair of quotes. For
// L"ab" the sizing call returns 3 counting the terminator, s gets 2 characters, and the result is
// "ab" with its quotes.
inline std::string Narrow(const wchar_t* text) {
    if (!text) return "(null)";
    // A length of -1 makes the size include the terminating null; a failed conversion returns 0,
    // which the next line turns into an empty string.
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    // The second pass writes n bytes including the terminator, and runs only when there is at
    // least one character to convert.
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &s[0], n, nullptr, nullptr);
    return "\"" + s + "\"";
}
inline std::string Text(BSTR text) { return Narrow(text); }
// Only a BSTR inside a VARIANT has its text logged. VT_EMPTY reads (empty), and every other type,
// numbers included, reads (variant), so the journal cannot tell two non-string VARIANTs apart.
inline std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? Narrow(v.bstrVal) : v.vt == VT_EMPTY ? "(empty)" : "(variant)"; }
// Any value other than VARIANT_FALSE logs true, not only VARIANT_TRUE.
inline std::string Flag(VARIANT_BOOL b) { return b == VARIANT_FALSE ? "false" : "true"; }
// Widens through long long so enums, DWORD and LONG all print as plain decimals;
// TASK_RUNLEVEL_HIGHEST, for example, logs as the 1 in the journal's example entry.
template <class T>
std::string Number(T v) { return std::to_string(static_cast<long long>(v)); }

// IUnknown and IDispatch for one fake: counted references, the interface's
// own id (and its base interface's) answered by QueryInterface.
template <class Interface>
class FakeDispatch : public Interface {
public:
    // name_ keeps the pointer, not a copy, so the name must outlive the object; every caller here
    // passes a string literal.
    FakeDispatch(std::shared_ptr<TaskJournal> journal, const char* name) : journal_(std::move(journal)), name_(name) {
        ++journal_->liveObjects;
    }
    // Virtual so that Release's delete this runs the derived class's destructor through the base
    // pointer.
    virtual ~FakeDispatch() { --journal_->liveObjects; }

    // Every accepted id yields the same this pointer, and each success adds one reference, which
    // the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Beyond IUnknown, IDispatch and the interface's own id, a subclass admits base interfaces
        // through answers; anything else, including a more derived interface, gets E_NOINTERFACE.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(Interface) || answers(iid)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Deleting at zero also lowers liveObjects; the object must not be touched after the call that
    // returns 0.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    // The four IDispatch members refuse and log nothing, so the fakes serve only callers that go
    // through the vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

protected:
    // Overridden where the fake's interface derives from another Task Scheduler interface that
    // code may ask for, as FakeExecAction does for IAction.
    virtual bool answers(REFIID) const { return false; }
    // Logs before checking for a failure, so a failing call still appears in calls. For example,
    // name_ "Principal" and method "put_RunLevel" give the key "Principal.put_RunLevel", which is
    // matched against fail without the values that the entry carries.
    HRESULT record(const char* method, const std::string& values) {
        std::string key = std::string(name_) + "." + method;
        journal_->calls.push_back(values.empty() ? key : key + " " + values);
        auto failing = journal_->fail.find(key);
        return failing == journal_->fail.end() ? S_OK : failing->second;
    }
    // Serves reads that the fake cannot answer: the out parameter is never written, and the result
    // is E_NOTIMPL unless fail holds a failing HRESULT for the key. A success code in fail becomes
    // E_NOTIMPL here, so a getter can never be made to succeed.
    HRESULT recordUnanswered(const char* method, const std::string& values) {
        HRESULT hr = record(method, values);
        return FAILED(hr) ? hr : E_NOTIMPL;
    }

    // Protected so that subclasses can hand the same journal to the objects they create.
    std::shared_ptr<TaskJournal> journal_;

private:
    const char* name_;
    // Starts at 1 because the object is born holding the reference handed back through the
    // creating method's out parameter, so the receiver's single Release destroys it.
    ULONG references_ = 1;
};

// Handed back by GetTask and the two Register methods. It holds no state, so every read is
// unanswered; put_Enabled, SetSecurityDescriptor and Stop log their values and answer S_OK unless
// told to fail.
class FakeRegisteredTask : public FakeDispatch<IRegisteredTask> {
public:
    explicit FakeRegisteredTask(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "RegisteredTask") {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *name) override { return recordUnanswered("get_Name", ""); }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override { return recordUnanswered("get_Path", ""); }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE *state) override { return recordUnanswered("get_State", ""); }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override { return recordUnanswered("get_Enabled", ""); }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override { return record("put_Enabled", Flag(enabled)); }
    // The running-task out parameter is never set, whatever the result.
    HRESULT STDMETHODCALLTYPE Run(VARIANT params, IRunningTask **task) override { return recordUnanswered("Run", Text(params)); }
    // The four values go into one entry in argument order, separated by spaces.
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT params, LONG flags, LONG sessionID, BSTR user, IRunningTask **task) override { return recordUnanswered("RunEx", Text(params) + " " + Number(flags) + " " + Number(sessionID) + " " + Text(user)); }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG flags, IRunningTaskCollection **tasks) override { return recordUnanswered("GetInstances", Number(flags)); }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE *date) override { return recordUnanswered("get_LastRunTime", ""); }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG *result) override { return recordUnanswered("get_LastTaskResult", ""); }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG *runs) override { return recordUnanswered("get_NumberOfMissedRuns", ""); }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE *date) override { return recordUnanswered("get_NextRunTime", ""); }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition **task) override { return recordUnanswered("get_Definition", ""); }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR *xml) override { return recordUnanswered("get_Xml", ""); }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG info, BSTR *sddl) override { return recordUnanswered("GetSecurityDescriptor", Number(info)); }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR sddl, LONG flags) override { return record("SetSecurityDescriptor", Text(sddl) + " " + Number(flags)); }
    HRESULT STDMETHODCALLTYPE Stop(LONG flags) override { return record("Stop", Number(flags)); }
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME start, const LPSYSTEMTIME end, DWORD *count, LPSYSTEMTIME *time) override { return recordUnanswered("GetRunTimes", ""); }
};

// Handed out by the action collection as IAction. A QueryInterface for IExecAction succeeds
// through the interface's own id, and one for IAction through answers.
class FakeExecAction : public FakeDispatch<IExecAction> {
public:
    explicit FakeExecAction(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "ExecAction") {}
    // IExecAction derives from IAction, so code holding either pointer may ask for the other.
    bool answers(REFIID iid) const override { return iid == IID_IAction; }
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override { return recordUnanswered("get_Id", ""); }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override { return record("put_Id", Text(id)); }
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE *type) override { return recordUnanswered("get_Type", ""); }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override { return recordUnanswered("get_Path", ""); }
    HRESULT STDMETHODCALLTYPE put_Path(BSTR path) override { return record("put_Path", Text(path)); }
    HRESULT STDMETHODCALLTYPE get_Arguments(BSTR *argument) override { return recordUnanswered("get_Arguments", ""); }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR argument) override { return record("put_Arguments", Text(argument)); }
    HRESULT STDMETHODCALLTYPE get_WorkingDirectory(BSTR *directory) override { return recordUnanswered("get_WorkingDirectory", ""); }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR directory) override { return record("put_WorkingDirectory", Text(directory)); }
};

// Serves only the ITrigger members; answers is not overridden, so a QueryInterface for any more
// specific trigger interface gets E_NOINTERFACE.
class FakeTrigger : public FakeDispatch<ITrigger> {
public:
    explicit FakeTrigger(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Trigger") {}
    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2 *type) override { return recordUnanswered("get_Type", ""); }
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override { return recordUnanswered("get_Id", ""); }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override { return record("put_Id", Text(id)); }
    HRESULT STDMETHODCALLTYPE get_Repetition(IRepetitionPattern **repeat) override { return recordUnanswered("get_Repetition", ""); }
    HRESULT STDMETHODCALLTYPE put_Repetition(IRepetitionPattern *repeat) override { return record("put_Repetition", ""); }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *limit) override { return recordUnanswered("get_ExecutionTimeLimit", ""); }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override { return record("put_ExecutionTimeLimit", Text(limit)); }
    HRESULT STDMETHODCALLTYPE get_StartBoundary(BSTR *start) override { return recordUnanswered("get_StartBoundary", ""); }
    HRESULT STDMETHODCALLTYPE put_StartBoundary(BSTR start) override { return record("put_StartBoundary", Text(start)); }
    HRESULT STDMETHODCALLTYPE get_EndBoundary(BSTR *end) override { return recordUnanswered("get_EndBoundary", ""); }
    HRESULT STDMETHODCALLTYPE put_EndBoundary(BSTR end) override { return record("put_EndBoundary", Text(end)); }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override { return recordUnanswered("get_Enabled", ""); }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override { return record("put_Enabled", Flag(enabled)); }
};

// Created fresh by each get_IdleSettings on the settings fake; its four writes log their values
// under IdleSettings.
class FakeIdleSettings : public FakeDispatch<IIdleSettings> {
public:
    explicit FakeIdleSettings(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "IdleSettings") {}
    HRESULT STDMETHODCALLTYPE get_IdleDuration(BSTR *delay) override { return recordUnanswered("get_IdleDuration", ""); }
    HRESULT STDMETHODCALLTYPE put_IdleDuration(BSTR delay) override { return record("put_IdleDuration", Text(delay)); }
    HRESULT STDMETHODCALLTYPE get_WaitTimeout(BSTR *timeout) override { return recordUnanswered("get_WaitTimeout", ""); }
    HRESULT STDMETHODCALLTYPE put_WaitTimeout(BSTR timeout) override { return record("put_WaitTimeout", Text(timeout)); }
    HRESULT STDMETHODCALLTYPE get_StopOnIdleEnd(VARIANT_BOOL *stop) override { return recordUnanswered("get_StopOnIdleEnd", ""); }
    HRESULT STDMETHODCALLTYPE put_StopOnIdleEnd(VARIANT_BOOL stop) override { return record("put_StopOnIdleEnd", Flag(stop)); }
    HRESULT STDMETHODCALLTYPE get_RestartOnIdle(VARIANT_BOOL *restart) override { return recordUnanswered("get_RestartOnIdle", ""); }
    HRESULT STDMETHODCALLTYPE put_RestartOnIdle(VARIANT_BOOL restart) override { return record("put_RestartOnIdle", Flag(restart)); }
};

// Created by each get_Principal call; its writes log strings in quotes and the logon type and run
// level as numbers.
class FakePrincipal : public FakeDispatch<IPrincipal> {
public:
    explicit FakePrincipal(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Principal") {}
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override { return recordUnanswered("get_Id", ""); }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override { return record("put_Id", Text(id)); }
    HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR *name) override { return recordUnanswered("get_DisplayName", ""); }
    HRESULT STDMETHODCALLTYPE put_DisplayName(BSTR name) override { return record("put_DisplayName", Text(name)); }
    HRESULT STDMETHODCALLTYPE get_UserId(BSTR *user) override { return recordUnanswered("get_UserId", ""); }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) override { return record("put_UserId", Text(user)); }
    HRESULT STDMETHODCALLTYPE get_LogonType(TASK_LOGON_TYPE *logon) override { return recordUnanswered("get_LogonType", ""); }
    HRESULT STDMETHODCALLTYPE put_LogonType(TASK_LOGON_TYPE logon) override { return record("put_LogonType", Number(logon)); }
    HRESULT STDMETHODCALLTYPE get_GroupId(BSTR *group) override { return recordUnanswered("get_GroupId", ""); }
    HRESULT STDMETHODCALLTYPE put_GroupId(BSTR group) override { return record("put_GroupId", Text(group)); }
    HRESULT STDMETHODCALLTYPE get_RunLevel(TASK_RUNLEVEL_TYPE *level) override { return recordUnanswered("get_RunLevel", ""); }
    HRESULT STDMETHODCALLTYPE put_RunLevel(TASK_RUNLEVEL_TYPE level) override { return record("put_RunLevel", Number(level)); }
};

// Created by each get_Triggers call. It keeps no list, so Count stays unanswered, and Remove and
// Clear only log.
class FakeTriggerCollection : public FakeDispatch<ITriggerCollection> {
public:
    explicit FakeTriggerCollection(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Triggers") {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG *count) override { return recordUnanswered("get_Count", ""); }
    // Builds a new trigger on every call, so two reads of one index give two distinct objects; on
    // failure *trigger keeps whatever the caller put there.
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, ITrigger **trigger) override {
        HRESULT hr = record("get_Item", Number(index));
        if (SUCCEEDED(hr)) *trigger = new FakeTrigger(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **penum) override { return recordUnanswered("get__NewEnum", ""); }
    // The trigger type is logged as a number, and every type gets the same kind of FakeTrigger.
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2 type, ITrigger **trigger) override {
        HRESULT hr = record("Create", Number(type));
        if (SUCCEEDED(hr)) *trigger = new FakeTrigger(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT index) override { return record("Remove", Text(index)); }
    HRESULT STDMETHODCALLTYPE Clear() override { return record("Clear", ""); }
};

// Created by each get_Actions call; like the trigger collection, it stores nothing it is given.
class FakeActionCollection : public FakeDispatch<IActionCollection> {
public:
    explicit FakeActionCollection(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Actions") {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG *count) override { return recordUnanswered("get_Count", ""); }
    // Every item is a new FakeExecAction, whatever the index.
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, IAction **action) override {
        HRESULT hr = record("get_Item", Number(index));
        if (SUCCEEDED(hr)) *action = new FakeExecAction(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **penum) override { return recordUnanswered("get__NewEnum", ""); }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override { return recordUnanswered("get_XmlText", ""); }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override { return record("put_XmlText", Text(xml)); }
    // Whatever type is asked for, an exec action comes back; the caller receives it as IAction and
    // owns its one reference.
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE Type, IAction **action) override {
        HRESULT hr = record("Create", Number(Type));
        if (SUCCEEDED(hr)) *action = new FakeExecAction(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT index) override { return record("Remove", Text(index)); }
    HRESULT STDMETHODCALLTYPE Clear() override { return record("Clear", ""); }
    HRESULT STDMETHODCALLTYPE get_Context(BSTR *ctx) override { return recordUnanswered("get_Context", ""); }
    HRESULT STDMETHODCALLTYPE put_Context(BSTR ctx) override { return record("put_Context", Text(ctx)); }
};

// Created fresh by each get_Settings call; nothing is stored, so a value written is never read
// back.
class FakeTaskSettings : public FakeDispatch<ITaskSettings> {
public:
    explicit FakeTaskSettings(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Settings") {}
    HRESULT STDMETHODCALLTYPE get_AllowDemandStart(VARIANT_BOOL *allow) override { return recordUnanswered("get_AllowDemandStart", ""); }
    HRESULT STDMETHODCALLTYPE put_AllowDemandStart(VARIANT_BOOL allow) override { return record("put_AllowDemandStart", Flag(allow)); }
    HRESULT STDMETHODCALLTYPE get_RestartInterval(BSTR *interval) override { return recordUnanswered("get_RestartInterval", ""); }
    HRESULT STDMETHODCALLTYPE put_RestartInterval(BSTR interval) override { return record("put_RestartInterval", Text(interval)); }
    HRESULT STDMETHODCALLTYPE get_RestartCount(INT *count) override { return recordUnanswered("get_RestartCount", ""); }
    HRESULT STDMETHODCALLTYPE put_RestartCount(INT count) override { return record("put_RestartCount", ""); }
    HRESULT STDMETHODCALLTYPE get_MultipleInstances(TASK_INSTANCES_POLICY *policy) override { return recordUnanswered("get_MultipleInstances", ""); }
    HRESULT STDMETHODCALLTYPE put_MultipleInstances(TASK_INSTANCES_POLICY policy) override { return record("put_MultipleInstances", Number(policy)); }
    HRESULT STDMETHODCALLTYPE get_StopIfGoingOnBatteries(VARIANT_BOOL *stop) override { return recordUnanswered("get_StopIfGoingOnBatteries", ""); }
    HRESULT STDMETHODCALLTYPE put_StopIfGoingOnBatteries(VARIANT_BOOL stop) override { return record("put_StopIfGoingOnBatteries", Flag(stop)); }
    HRESULT STDMETHODCALLTYPE get_DisallowStartIfOnBatteries(VARIANT_BOOL *disallow) override { return recordUnanswered("get_DisallowStartIfOnBatteries", ""); }
    HRESULT STDMETHODCALLTYPE put_DisallowStartIfOnBatteries(VARIANT_BOOL disallow) override { return record("put_DisallowStartIfOnBatteries", Flag(disallow)); }
    HRESULT STDMETHODCALLTYPE get_AllowHardTerminate(VARIANT_BOOL *allow) override { return recordUnanswered("get_AllowHardTerminate", ""); }
    HRESULT STDMETHODCALLTYPE put_AllowHardTerminate(VARIANT_BOOL allow) override { return record("put_AllowHardTerminate", Flag(allow)); }
    HRESULT STDMETHODCALLTYPE get_StartWhenAvailable(VARIANT_BOOL *start) override { return recordUnanswered("get_StartWhenAvailable", ""); }
    HRESULT STDMETHODCALLTYPE put_StartWhenAvailable(VARIANT_BOOL start) override { return record("put_StartWhenAvailable", Flag(start)); }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override { return recordUnanswered("get_XmlText", ""); }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override { return record("put_XmlText", Text(xml)); }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfNetworkAvailable(VARIANT_BOOL *run) override { return recordUnanswered("get_RunOnlyIfNetworkAvailable", ""); }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfNetworkAvailable(VARIANT_BOOL run) override { return record("put_RunOnlyIfNetworkAvailable", Flag(run)); }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *limit) override { return recordUnanswered("get_ExecutionTimeLimit", ""); }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override { return record("put_ExecutionTimeLimit", Text(limit)); }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override { return recordUnanswered("get_Enabled", ""); }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override { return record("put_Enabled", Flag(enabled)); }
    HRESULT STDMETHODCALLTYPE get_DeleteExpiredTaskAfter(BSTR *delay) override { return recordUnanswered("get_DeleteExpiredTaskAfter", ""); }
    HRESULT STDMETHODCALLTYPE put_DeleteExpiredTaskAfter(BSTR delay) override { return record("put_DeleteExpiredTaskAfter", Text(delay)); }
    HRESULT STDMETHODCALLTYPE get_Priority(INT *priority) override { return recordUnanswered("get_Priority", ""); }
    HRESULT STDMETHODCALLTYPE put_Priority(INT priority) override { return record("put_Priority", ""); }
    HRESULT STDMETHODCALLTYPE get_Compatibility(TASK_COMPATIBILITY *level) override { return recordUnanswered("get_Compatibility", ""); }
    HRESULT STDMETHODCALLTYPE put_Compatibility(TASK_COMPATIBILITY level) override { return record("put_Compatibility", Number(level)); }
    HRESULT STDMETHODCALLTYPE get_Hidden(VARIANT_BOOL *hidden) override { return recordUnanswered("get_Hidden", ""); }
    HRESULT STDMETHODCALLTYPE put_Hidden(VARIANT_BOOL hidden) override { return record("put_Hidden", Flag(hidden)); }
    // Each call makes a new idle-settings fake, whose writes appear in the journal under
    // IdleSettings, not Settings.
    HRESULT STDMETHODCALLTYPE get_IdleSettings(IIdleSettings **settings) override {
        HRESULT hr = record("get_IdleSettings", "");
        if (SUCCEEDED(hr)) *settings = new FakeIdleSettings(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_IdleSettings(IIdleSettings *settings) override { return record("put_IdleSettings", ""); }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfIdle(VARIANT_BOOL *run) override { return recordUnanswered("get_RunOnlyIfIdle", ""); }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfIdle(VARIANT_BOOL run) override { return record("put_RunOnlyIfIdle", Flag(run)); }
    HRESULT STDMETHODCALLTYPE get_WakeToRun(VARIANT_BOOL *wake) override { return recordUnanswered("get_WakeToRun", ""); }
    HRESULT STDMETHODCALLTYPE put_WakeToRun(VARIANT_BOOL wake) override { return record("put_WakeToRun", Flag(wake)); }
    HRESULT STDMETHODCALLTYPE get_NetworkSettings(INetworkSettings **settings) override { return recordUnanswered("get_NetworkSettings", ""); }
    HRESULT STDMETHODCALLTYPE put_NetworkSettings(INetworkSettings *settings) override { return record("put_NetworkSettings", ""); }
};

// Handed out by NewTask. Each of its four child getters makes a new fake on every call, so code
// that fetches Settings twice writes through two objects, both logged under the one name Settings.
class FakeTaskDefinition : public FakeDispatch<ITaskDefinition> {
public:
    explicit FakeTaskDefinition(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Definition") {}
    // Registration info is not faked: code that fetches it gets E_NOTIMPL and no object.
    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo **info) override { return recordUnanswered("get_RegistrationInfo", ""); }
    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo *info) override { return record("put_RegistrationInfo", ""); }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection **triggers) override {
        HRESULT hr = record("get_Triggers", "");
        if (SUCCEEDED(hr)) *triggers = new FakeTriggerCollection(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection *triggers) override { return record("put_Triggers", ""); }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings **settings) override {
        HRESULT hr = record("get_Settings", "");
        if (SUCCEEDED(hr)) *settings = new FakeTaskSettings(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings *settings) override { return record("put_Settings", ""); }
    HRESULT STDMETHODCALLTYPE get_Data(BSTR *data) override { return recordUnanswered("get_Data", ""); }
    HRESULT STDMETHODCALLTYPE put_Data(BSTR data) override { return record("put_Data", Text(data)); }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal **principal) override {
        HRESULT hr = record("get_Principal", "");
        if (SUCCEEDED(hr)) *principal = new FakePrincipal(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal *principal) override { return record("put_Principal", ""); }
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection **actions) override {
        HRESULT hr = record("get_Actions", "");
        if (SUCCEEDED(hr)) *actions = new FakeActionCollection(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection *actions) override { return record("put_Actions", ""); }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override { return recordUnanswered("get_XmlText", ""); }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override { return record("put_XmlText", Text(xml)); }
};

// GetFolder and CreateFolder both return another FakeTaskFolder under the same name, so entries
// from nested folders all read Folder; only the logged path tells them apart.
class FakeTaskFolder : public FakeDispatch<ITaskFolder> {
public:
    explicit FakeTaskFolder(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Folder") {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *name) override { return recordUnanswered("get_Name", ""); }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override { return recordUnanswered("get_Path", ""); }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder **folder) override {
        HRESULT hr = record("GetFolder", Text(path));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG flags, ITaskFolderCollection **folders) override { return recordUnanswered("GetFolders", Number(flags)); }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR name, VARIANT sddl, ITaskFolder **folder) override {
        HRESULT hr = record("CreateFolder", Text(name) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    // Logs the quoted name, then the flags as a number.
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR name, LONG flags) override { return record("DeleteFolder", Text(name) + " " + Number(flags)); }
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask **task) override {
        HRESULT hr = record("GetTask", Text(path));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection **tasks) override { return recordUnanswered("GetTasks", Number(flags)); }
    // A test can make this fail, for instance with a not-found HRESULT, through fail under
    // "Folder.DeleteTask"; the call is logged either way.
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG flags) override { return record("DeleteTask", Text(name) + " " + Number(flags)); }
    // The whole XML and the password VARIANT are logged as text, in argument order after the path.
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml, LONG flags, VARIANT user, VARIANT password, TASK_LOGON_TYPE logonType, VARIANT sddl, IRegisteredTask **task) override {
        HRESULT hr = record("RegisterTask", Text(path) + " " + Text(xml) + " " + Number(flags) + " " + Text(user) + " " + Text(password) + " " + Number(logonType) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    // The definition pointer is neither logged nor read; what it held shows only in the puts its
    // child fakes logged earlier.
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR path, ITaskDefinition *definition, LONG flags, VARIANT user, VARIANT password, TASK_LOGON_TYPE logon, VARIANT sddl, IRegisteredTask **task) override {
        HRESULT hr = record("RegisterTaskDefinition", Text(path) + " " + Number(flags) + " " + Text(user) + " " + Text(password) + " " + Number(logon) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG info, BSTR *sddl) override { return recordUnanswered("GetSecurityDescriptor", Number(info)); }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR sddl, LONG flags) override { return record("SetSecurityDescriptor", Text(sddl) + " " + Number(flags)); }
};

// Root object that the test hands to the code under test. Connect keeps no state, so GetFolder and
// NewTask work whether or not Connect came first.
class FakeTaskService : public FakeDispatch<ITaskService> {
public:
    explicit FakeTaskService(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Service") {}
    // Each call returns a new folder fake holding one reference, which the caller releases.
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder **folder) override {
        HRESULT hr = record("GetFolder", Text(path));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG flags, IRunningTaskCollection **tasks) override { return recordUnanswered("GetRunningTasks", Number(flags)); }
    // Flags are logged as a number; a successful call raises liveObjects by one for the definition
    // it returns.
    HRESULT STDMETHODCALLTYPE NewTask(DWORD flags, ITaskDefinition **definition) override {
        HRESULT hr = record("NewTask", Number(flags));
        if (SUCCEEDED(hr)) *definition = new FakeTaskDefinition(journal_);
        return hr;
    }
    // Four empty VARIANTs log as four (empty) items separated by spaces.
    HRESULT STDMETHODCALLTYPE Connect(VARIANT server, VARIANT user, VARIANT domain, VARIANT password) override { return record("Connect", Text(server) + " " + Text(user) + " " + Text(domain) + " " + Text(password)); }
    // Unanswered, so code that checks the connection after Connect gets E_NOTIMPL rather than a
    // flag.
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL *connected) override { return recordUnanswered("get_Connected", ""); }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR *server) override { return recordUnanswered("get_TargetServer", ""); }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR *user) override { return recordUnanswered("get_ConnectedUser", ""); }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR *domain) override { return recordUnanswered("get_ConnectedDomain", ""); }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD *version) override { return recordUnanswered("get_HighestVersion", ""); }
};

}  // namespace faketask
