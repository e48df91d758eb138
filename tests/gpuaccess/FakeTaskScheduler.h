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

struct TaskJournal {
    std::vector<std::string> calls;        // "Principal.put_RunLevel 1"
    std::map<std::string, HRESULT> fail;   // "Principal.put_RunLevel" -> what it answers
    int liveObjects = 0;
};

inline std::string Narrow(const wchar_t* text) {
    if (!text) return "(null)";
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &s[0], n, nullptr, nullptr);
    return "\"" + s + "\"";
}
inline std::string Text(BSTR text) { return Narrow(text); }
inline std::string Text(const VARIANT& v) { return v.vt == VT_BSTR ? Narrow(v.bstrVal) : v.vt == VT_EMPTY ? "(empty)" : "(variant)"; }
inline std::string Flag(VARIANT_BOOL b) { return b == VARIANT_FALSE ? "false" : "true"; }
template <class T>
std::string Number(T v) { return std::to_string(static_cast<long long>(v)); }

// IUnknown and IDispatch for one fake: counted references, the interface's
// own id (and its base interface's) answered by QueryInterface.
template <class Interface>
class FakeDispatch : public Interface {
public:
    FakeDispatch(std::shared_ptr<TaskJournal> journal, const char* name) : journal_(std::move(journal)), name_(name) {
        ++journal_->liveObjects;
    }
    virtual ~FakeDispatch() { --journal_->liveObjects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(Interface) || answers(iid)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

protected:
    virtual bool answers(REFIID) const { return false; }
    HRESULT record(const char* method, const std::string& values) {
        std::string key = std::string(name_) + "." + method;
        journal_->calls.push_back(values.empty() ? key : key + " " + values);
        auto failing = journal_->fail.find(key);
        return failing == journal_->fail.end() ? S_OK : failing->second;
    }
    HRESULT recordUnanswered(const char* method, const std::string& values) {
        HRESULT hr = record(method, values);
        return FAILED(hr) ? hr : E_NOTIMPL;
    }

    std::shared_ptr<TaskJournal> journal_;

private:
    const char* name_;
    ULONG references_ = 1;
};

class FakeRegisteredTask : public FakeDispatch<IRegisteredTask> {
public:
    explicit FakeRegisteredTask(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "RegisteredTask") {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *name) override {
        HRESULT hr = recordUnanswered("get_Name", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override {
        HRESULT hr = recordUnanswered("get_Path", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_State(TASK_STATE *state) override {
        HRESULT hr = recordUnanswered("get_State", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override {
        HRESULT hr = recordUnanswered("get_Enabled", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
        HRESULT hr = record("put_Enabled", Flag(enabled));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Run(VARIANT params, IRunningTask **task) override {
        HRESULT hr = recordUnanswered("Run", Text(params));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE RunEx(VARIANT params, LONG flags, LONG sessionID, BSTR user, IRunningTask **task) override {
        HRESULT hr = recordUnanswered("RunEx", Text(params) + " " + Number(flags) + " " + Number(sessionID) + " " + Text(user));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetInstances(LONG flags, IRunningTaskCollection **tasks) override {
        HRESULT hr = recordUnanswered("GetInstances", Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_LastRunTime(DATE *date) override {
        HRESULT hr = recordUnanswered("get_LastRunTime", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_LastTaskResult(LONG *result) override {
        HRESULT hr = recordUnanswered("get_LastTaskResult", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_NumberOfMissedRuns(LONG *runs) override {
        HRESULT hr = recordUnanswered("get_NumberOfMissedRuns", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_NextRunTime(DATE *date) override {
        HRESULT hr = recordUnanswered("get_NextRunTime", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Definition(ITaskDefinition **task) override {
        HRESULT hr = recordUnanswered("get_Definition", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Xml(BSTR *xml) override {
        HRESULT hr = recordUnanswered("get_Xml", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG info, BSTR *sddl) override {
        HRESULT hr = recordUnanswered("GetSecurityDescriptor", Number(info));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR sddl, LONG flags) override {
        HRESULT hr = record("SetSecurityDescriptor", Text(sddl) + " " + Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Stop(LONG flags) override {
        HRESULT hr = record("Stop", Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetRunTimes(const LPSYSTEMTIME start, const LPSYSTEMTIME end, DWORD *count, LPSYSTEMTIME *time) override {
        HRESULT hr = recordUnanswered("GetRunTimes", "");
        return hr;
    }
};

class FakeExecAction : public FakeDispatch<IExecAction> {
public:
    explicit FakeExecAction(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "ExecAction") {}
    bool answers(REFIID iid) const override { return iid == IID_IAction; }
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override {
        HRESULT hr = recordUnanswered("get_Id", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override {
        HRESULT hr = record("put_Id", Text(id));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Type(TASK_ACTION_TYPE *type) override {
        HRESULT hr = recordUnanswered("get_Type", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override {
        HRESULT hr = recordUnanswered("get_Path", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Path(BSTR path) override {
        HRESULT hr = record("put_Path", Text(path));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Arguments(BSTR *argument) override {
        HRESULT hr = recordUnanswered("get_Arguments", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Arguments(BSTR argument) override {
        HRESULT hr = record("put_Arguments", Text(argument));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_WorkingDirectory(BSTR *directory) override {
        HRESULT hr = recordUnanswered("get_WorkingDirectory", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_WorkingDirectory(BSTR directory) override {
        HRESULT hr = record("put_WorkingDirectory", Text(directory));
        return hr;
    }
};

class FakeTrigger : public FakeDispatch<ITrigger> {
public:
    explicit FakeTrigger(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Trigger") {}
    HRESULT STDMETHODCALLTYPE get_Type(TASK_TRIGGER_TYPE2 *type) override {
        HRESULT hr = recordUnanswered("get_Type", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override {
        HRESULT hr = recordUnanswered("get_Id", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override {
        HRESULT hr = record("put_Id", Text(id));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Repetition(IRepetitionPattern **repeat) override {
        HRESULT hr = recordUnanswered("get_Repetition", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Repetition(IRepetitionPattern *repeat) override {
        HRESULT hr = record("put_Repetition", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *limit) override {
        HRESULT hr = recordUnanswered("get_ExecutionTimeLimit", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override {
        HRESULT hr = record("put_ExecutionTimeLimit", Text(limit));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_StartBoundary(BSTR *start) override {
        HRESULT hr = recordUnanswered("get_StartBoundary", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_StartBoundary(BSTR start) override {
        HRESULT hr = record("put_StartBoundary", Text(start));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_EndBoundary(BSTR *end) override {
        HRESULT hr = recordUnanswered("get_EndBoundary", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_EndBoundary(BSTR end) override {
        HRESULT hr = record("put_EndBoundary", Text(end));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override {
        HRESULT hr = recordUnanswered("get_Enabled", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
        HRESULT hr = record("put_Enabled", Flag(enabled));
        return hr;
    }
};

class FakeIdleSettings : public FakeDispatch<IIdleSettings> {
public:
    explicit FakeIdleSettings(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "IdleSettings") {}
    HRESULT STDMETHODCALLTYPE get_IdleDuration(BSTR *delay) override {
        HRESULT hr = recordUnanswered("get_IdleDuration", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_IdleDuration(BSTR delay) override {
        HRESULT hr = record("put_IdleDuration", Text(delay));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_WaitTimeout(BSTR *timeout) override {
        HRESULT hr = recordUnanswered("get_WaitTimeout", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_WaitTimeout(BSTR timeout) override {
        HRESULT hr = record("put_WaitTimeout", Text(timeout));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_StopOnIdleEnd(VARIANT_BOOL *stop) override {
        HRESULT hr = recordUnanswered("get_StopOnIdleEnd", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_StopOnIdleEnd(VARIANT_BOOL stop) override {
        HRESULT hr = record("put_StopOnIdleEnd", Flag(stop));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RestartOnIdle(VARIANT_BOOL *restart) override {
        HRESULT hr = recordUnanswered("get_RestartOnIdle", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RestartOnIdle(VARIANT_BOOL restart) override {
        HRESULT hr = record("put_RestartOnIdle", Flag(restart));
        return hr;
    }
};

class FakePrincipal : public FakeDispatch<IPrincipal> {
public:
    explicit FakePrincipal(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Principal") {}
    HRESULT STDMETHODCALLTYPE get_Id(BSTR *id) override {
        HRESULT hr = recordUnanswered("get_Id", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Id(BSTR id) override {
        HRESULT hr = record("put_Id", Text(id));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_DisplayName(BSTR *name) override {
        HRESULT hr = recordUnanswered("get_DisplayName", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_DisplayName(BSTR name) override {
        HRESULT hr = record("put_DisplayName", Text(name));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_UserId(BSTR *user) override {
        HRESULT hr = recordUnanswered("get_UserId", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_UserId(BSTR user) override {
        HRESULT hr = record("put_UserId", Text(user));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_LogonType(TASK_LOGON_TYPE *logon) override {
        HRESULT hr = recordUnanswered("get_LogonType", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_LogonType(TASK_LOGON_TYPE logon) override {
        HRESULT hr = record("put_LogonType", Number(logon));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_GroupId(BSTR *group) override {
        HRESULT hr = recordUnanswered("get_GroupId", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_GroupId(BSTR group) override {
        HRESULT hr = record("put_GroupId", Text(group));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RunLevel(TASK_RUNLEVEL_TYPE *level) override {
        HRESULT hr = recordUnanswered("get_RunLevel", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RunLevel(TASK_RUNLEVEL_TYPE level) override {
        HRESULT hr = record("put_RunLevel", Number(level));
        return hr;
    }
};

class FakeTriggerCollection : public FakeDispatch<ITriggerCollection> {
public:
    explicit FakeTriggerCollection(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Triggers") {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG *count) override {
        HRESULT hr = recordUnanswered("get_Count", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, ITrigger **trigger) override {
        HRESULT hr = record("get_Item", Number(index));
        if (SUCCEEDED(hr)) *trigger = new FakeTrigger(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **penum) override {
        HRESULT hr = recordUnanswered("get__NewEnum", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Create(TASK_TRIGGER_TYPE2 type, ITrigger **trigger) override {
        HRESULT hr = record("Create", Number(type));
        if (SUCCEEDED(hr)) *trigger = new FakeTrigger(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT index) override {
        HRESULT hr = record("Remove", Text(index));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Clear() override {
        HRESULT hr = record("Clear", "");
        return hr;
    }
};

class FakeActionCollection : public FakeDispatch<IActionCollection> {
public:
    explicit FakeActionCollection(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Actions") {}
    HRESULT STDMETHODCALLTYPE get_Count(LONG *count) override {
        HRESULT hr = recordUnanswered("get_Count", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Item(LONG index, IAction **action) override {
        HRESULT hr = record("get_Item", Number(index));
        if (SUCCEEDED(hr)) *action = new FakeExecAction(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown **penum) override {
        HRESULT hr = recordUnanswered("get__NewEnum", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override {
        HRESULT hr = recordUnanswered("get_XmlText", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override {
        HRESULT hr = record("put_XmlText", Text(xml));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Create(TASK_ACTION_TYPE Type, IAction **action) override {
        HRESULT hr = record("Create", Number(Type));
        if (SUCCEEDED(hr)) *action = new FakeExecAction(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Remove(VARIANT index) override {
        HRESULT hr = record("Remove", Text(index));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Clear() override {
        HRESULT hr = record("Clear", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Context(BSTR *ctx) override {
        HRESULT hr = recordUnanswered("get_Context", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Context(BSTR ctx) override {
        HRESULT hr = record("put_Context", Text(ctx));
        return hr;
    }
};

class FakeTaskSettings : public FakeDispatch<ITaskSettings> {
public:
    explicit FakeTaskSettings(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Settings") {}
    HRESULT STDMETHODCALLTYPE get_AllowDemandStart(VARIANT_BOOL *allow) override {
        HRESULT hr = recordUnanswered("get_AllowDemandStart", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_AllowDemandStart(VARIANT_BOOL allow) override {
        HRESULT hr = record("put_AllowDemandStart", Flag(allow));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RestartInterval(BSTR *interval) override {
        HRESULT hr = recordUnanswered("get_RestartInterval", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RestartInterval(BSTR interval) override {
        HRESULT hr = record("put_RestartInterval", Text(interval));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RestartCount(INT *count) override {
        HRESULT hr = recordUnanswered("get_RestartCount", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RestartCount(INT count) override {
        HRESULT hr = record("put_RestartCount", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_MultipleInstances(TASK_INSTANCES_POLICY *policy) override {
        HRESULT hr = recordUnanswered("get_MultipleInstances", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_MultipleInstances(TASK_INSTANCES_POLICY policy) override {
        HRESULT hr = record("put_MultipleInstances", Number(policy));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_StopIfGoingOnBatteries(VARIANT_BOOL *stop) override {
        HRESULT hr = recordUnanswered("get_StopIfGoingOnBatteries", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_StopIfGoingOnBatteries(VARIANT_BOOL stop) override {
        HRESULT hr = record("put_StopIfGoingOnBatteries", Flag(stop));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_DisallowStartIfOnBatteries(VARIANT_BOOL *disallow) override {
        HRESULT hr = recordUnanswered("get_DisallowStartIfOnBatteries", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_DisallowStartIfOnBatteries(VARIANT_BOOL disallow) override {
        HRESULT hr = record("put_DisallowStartIfOnBatteries", Flag(disallow));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_AllowHardTerminate(VARIANT_BOOL *allow) override {
        HRESULT hr = recordUnanswered("get_AllowHardTerminate", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_AllowHardTerminate(VARIANT_BOOL allow) override {
        HRESULT hr = record("put_AllowHardTerminate", Flag(allow));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_StartWhenAvailable(VARIANT_BOOL *start) override {
        HRESULT hr = recordUnanswered("get_StartWhenAvailable", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_StartWhenAvailable(VARIANT_BOOL start) override {
        HRESULT hr = record("put_StartWhenAvailable", Flag(start));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override {
        HRESULT hr = recordUnanswered("get_XmlText", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override {
        HRESULT hr = record("put_XmlText", Text(xml));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfNetworkAvailable(VARIANT_BOOL *run) override {
        HRESULT hr = recordUnanswered("get_RunOnlyIfNetworkAvailable", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfNetworkAvailable(VARIANT_BOOL run) override {
        HRESULT hr = record("put_RunOnlyIfNetworkAvailable", Flag(run));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_ExecutionTimeLimit(BSTR *limit) override {
        HRESULT hr = recordUnanswered("get_ExecutionTimeLimit", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_ExecutionTimeLimit(BSTR limit) override {
        HRESULT hr = record("put_ExecutionTimeLimit", Text(limit));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL *enabled) override {
        HRESULT hr = recordUnanswered("get_Enabled", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL enabled) override {
        HRESULT hr = record("put_Enabled", Flag(enabled));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_DeleteExpiredTaskAfter(BSTR *delay) override {
        HRESULT hr = recordUnanswered("get_DeleteExpiredTaskAfter", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_DeleteExpiredTaskAfter(BSTR delay) override {
        HRESULT hr = record("put_DeleteExpiredTaskAfter", Text(delay));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Priority(INT *priority) override {
        HRESULT hr = recordUnanswered("get_Priority", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Priority(INT priority) override {
        HRESULT hr = record("put_Priority", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Compatibility(TASK_COMPATIBILITY *level) override {
        HRESULT hr = recordUnanswered("get_Compatibility", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Compatibility(TASK_COMPATIBILITY level) override {
        HRESULT hr = record("put_Compatibility", Number(level));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Hidden(VARIANT_BOOL *hidden) override {
        HRESULT hr = recordUnanswered("get_Hidden", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Hidden(VARIANT_BOOL hidden) override {
        HRESULT hr = record("put_Hidden", Flag(hidden));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_IdleSettings(IIdleSettings **settings) override {
        HRESULT hr = record("get_IdleSettings", "");
        if (SUCCEEDED(hr)) *settings = new FakeIdleSettings(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_IdleSettings(IIdleSettings *settings) override {
        HRESULT hr = record("put_IdleSettings", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_RunOnlyIfIdle(VARIANT_BOOL *run) override {
        HRESULT hr = recordUnanswered("get_RunOnlyIfIdle", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RunOnlyIfIdle(VARIANT_BOOL run) override {
        HRESULT hr = record("put_RunOnlyIfIdle", Flag(run));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_WakeToRun(VARIANT_BOOL *wake) override {
        HRESULT hr = recordUnanswered("get_WakeToRun", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_WakeToRun(VARIANT_BOOL wake) override {
        HRESULT hr = record("put_WakeToRun", Flag(wake));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_NetworkSettings(INetworkSettings **settings) override {
        HRESULT hr = recordUnanswered("get_NetworkSettings", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_NetworkSettings(INetworkSettings *settings) override {
        HRESULT hr = record("put_NetworkSettings", "");
        return hr;
    }
};

class FakeTaskDefinition : public FakeDispatch<ITaskDefinition> {
public:
    explicit FakeTaskDefinition(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Definition") {}
    HRESULT STDMETHODCALLTYPE get_RegistrationInfo(IRegistrationInfo **info) override {
        HRESULT hr = recordUnanswered("get_RegistrationInfo", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_RegistrationInfo(IRegistrationInfo *info) override {
        HRESULT hr = record("put_RegistrationInfo", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Triggers(ITriggerCollection **triggers) override {
        HRESULT hr = record("get_Triggers", "");
        if (SUCCEEDED(hr)) *triggers = new FakeTriggerCollection(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Triggers(ITriggerCollection *triggers) override {
        HRESULT hr = record("put_Triggers", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Settings(ITaskSettings **settings) override {
        HRESULT hr = record("get_Settings", "");
        if (SUCCEEDED(hr)) *settings = new FakeTaskSettings(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Settings(ITaskSettings *settings) override {
        HRESULT hr = record("put_Settings", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Data(BSTR *data) override {
        HRESULT hr = recordUnanswered("get_Data", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Data(BSTR data) override {
        HRESULT hr = record("put_Data", Text(data));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Principal(IPrincipal **principal) override {
        HRESULT hr = record("get_Principal", "");
        if (SUCCEEDED(hr)) *principal = new FakePrincipal(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Principal(IPrincipal *principal) override {
        HRESULT hr = record("put_Principal", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Actions(IActionCollection **actions) override {
        HRESULT hr = record("get_Actions", "");
        if (SUCCEEDED(hr)) *actions = new FakeActionCollection(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_Actions(IActionCollection *actions) override {
        HRESULT hr = record("put_Actions", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_XmlText(BSTR *xml) override {
        HRESULT hr = recordUnanswered("get_XmlText", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_XmlText(BSTR xml) override {
        HRESULT hr = record("put_XmlText", Text(xml));
        return hr;
    }
};

class FakeTaskFolder : public FakeDispatch<ITaskFolder> {
public:
    explicit FakeTaskFolder(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Folder") {}
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *name) override {
        HRESULT hr = recordUnanswered("get_Name", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *path) override {
        HRESULT hr = recordUnanswered("get_Path", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder **folder) override {
        HRESULT hr = record("GetFolder", Text(path));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetFolders(LONG flags, ITaskFolderCollection **folders) override {
        HRESULT hr = recordUnanswered("GetFolders", Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE CreateFolder(BSTR name, VARIANT sddl, ITaskFolder **folder) override {
        HRESULT hr = record("CreateFolder", Text(name) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE DeleteFolder(BSTR name, LONG flags) override {
        HRESULT hr = record("DeleteFolder", Text(name) + " " + Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetTask(BSTR path, IRegisteredTask **task) override {
        HRESULT hr = record("GetTask", Text(path));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetTasks(LONG flags, IRegisteredTaskCollection **tasks) override {
        HRESULT hr = recordUnanswered("GetTasks", Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE DeleteTask(BSTR name, LONG flags) override {
        HRESULT hr = record("DeleteTask", Text(name) + " " + Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE RegisterTask(BSTR path, BSTR xml, LONG flags, VARIANT user, VARIANT password, TASK_LOGON_TYPE logonType, VARIANT sddl, IRegisteredTask **task) override {
        HRESULT hr = record("RegisterTask", Text(path) + " " + Text(xml) + " " + Number(flags) + " " + Text(user) + " " + Text(password) + " " + Number(logonType) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE RegisterTaskDefinition(BSTR path, ITaskDefinition *definition, LONG flags, VARIANT user, VARIANT password, TASK_LOGON_TYPE logon, VARIANT sddl, IRegisteredTask **task) override {
        HRESULT hr = record("RegisterTaskDefinition", Text(path) + " " + Number(flags) + " " + Text(user) + " " + Text(password) + " " + Number(logon) + " " + Text(sddl));
        if (SUCCEEDED(hr)) *task = new FakeRegisteredTask(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetSecurityDescriptor(LONG info, BSTR *sddl) override {
        HRESULT hr = recordUnanswered("GetSecurityDescriptor", Number(info));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE SetSecurityDescriptor(BSTR sddl, LONG flags) override {
        HRESULT hr = record("SetSecurityDescriptor", Text(sddl) + " " + Number(flags));
        return hr;
    }
};

class FakeTaskService : public FakeDispatch<ITaskService> {
public:
    explicit FakeTaskService(std::shared_ptr<TaskJournal> journal) : FakeDispatch(std::move(journal), "Service") {}
    HRESULT STDMETHODCALLTYPE GetFolder(BSTR path, ITaskFolder **folder) override {
        HRESULT hr = record("GetFolder", Text(path));
        if (SUCCEEDED(hr)) *folder = new FakeTaskFolder(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetRunningTasks(LONG flags, IRunningTaskCollection **tasks) override {
        HRESULT hr = recordUnanswered("GetRunningTasks", Number(flags));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE NewTask(DWORD flags, ITaskDefinition **definition) override {
        HRESULT hr = record("NewTask", Number(flags));
        if (SUCCEEDED(hr)) *definition = new FakeTaskDefinition(journal_);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Connect(VARIANT server, VARIANT user, VARIANT domain, VARIANT password) override {
        HRESULT hr = record("Connect", Text(server) + " " + Text(user) + " " + Text(domain) + " " + Text(password));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_Connected(VARIANT_BOOL *connected) override {
        HRESULT hr = recordUnanswered("get_Connected", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_TargetServer(BSTR *server) override {
        HRESULT hr = recordUnanswered("get_TargetServer", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_ConnectedUser(BSTR *user) override {
        HRESULT hr = recordUnanswered("get_ConnectedUser", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_ConnectedDomain(BSTR *domain) override {
        HRESULT hr = recordUnanswered("get_ConnectedDomain", "");
        return hr;
    }
    HRESULT STDMETHODCALLTYPE get_HighestVersion(DWORD *version) override {
        HRESULT hr = recordUnanswered("get_HighestVersion", "");
        return hr;
    }
};

}  // namespace faketask
