// The simulated FrameView SDK. Its one export hands out nine entry points by
// index; what they answer comes from a scenario (FvScenario.h), and every
// call is appended to the text log named by FVSIM_LOG, one line a call:
//
//   <entry> status=<s> tid=<thread> nv=<simulated driver's call sequence>
//
// followed by the faults the stand-in noticed in what it was given
// (BAD_IDS, BAD_ENTRY, BAD_ROW, AFTER_DESTROY, DURING_CALL).
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "simulated/frameview/FvScenario.h"

namespace fvsim {
namespace {

constexpr uint32_t kEntryVersion = 0x00010018;
constexpr uint32_t kRowHeaderVersion = 0x00010010;

// The twelve metrics in the order Subscribe requires of the caller's ids. Each carries the byte
// size of one row, which decides FillRow's layout and the stride between rows.
struct Metric {
    uint32_t id;
    uint32_t rowBytes;
};
constexpr Metric kMetrics[12] = {
    {0x6C4B1348, 56}, {0xCA3E085A, 56}, {0x92E4D2CA, 56}, {0x567A179A, 40}, {0x0ADD87E5, 40}, {0xDFE8B08C, 40},
    {0x74BDB13C, 32}, {0x2BA7949F, 32}, {0x4D8E9794, 48}, {0x933377A0, 40}, {0x06BF2EBE, 40}, {0x5BE0DB9E, 64},
};

// One entry of the caller's query array. rows holds the caller's row buffer address as an integer,
// 0 when only counts are wanted.
struct QueryEntry {
    uint32_t version;
    uint32_t metric;
    uint64_t rowCount;
    uint64_t rows;
};
static_assert(sizeof(QueryEntry) == 24, "query entry layout");

// Initialized in DllMain on process attach; it keeps appends from concurrent calls from
// interleaving.
CRITICAL_SECTION g_logLock;
// Raised and lowered by CallGuard, so Destroy can note that it was called while another call was
// still running.
std::atomic<int> g_callsRunning{0};
std::atomic<int> g_handles{0};  // live connections
// Set by Destroy and cleared by a successful Create; together with zero live handles it marks
// later calls as coming after destroy.
std::atomic<int> g_destroyed{0};
// Its address is the only handle Create gives out, and every connection call compares against it.
int g_connectionToken = 0;

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    // 0 means the variable is unset, and n >= 1024 means the buffer was too small; both give an
    // empty string.
    if (n == 0 || n >= 1024) return std::wstring();
    return std::wstring(buffer, n);
}

// The simulated driver's call sequence at this moment, so a test can order
// our calls against the driver's (-1 when the driver is not loaded).
long DriverSequence() {
    // Only looked up, never loaded, so logging does not bring the driver in.
    HMODULE driver = GetModuleHandleW(L"nvapi64.dll");
    if (!driver) return -1;
    using MachineFn = const uint32_t* (__cdecl*)();
    auto machine = reinterpret_cast<MachineFn>(GetProcAddress(driver, "NvSim_Machine"));
    if (!machine) return -1;
    const uint32_t* words = machine();  // magic, size, initialized, seq
    return words ? static_cast<long>(words[3]) : -1;
}

// Writes nothing when FVSIM_LOG is unset. The file is opened for append and closed again for each
// line, so a test can read it between calls.
void Log(const char* entry, int status, const std::string& faults = std::string()) {
    std::wstring path = Environment(L"FVSIM_LOG");
    if (path.empty()) return;
    char head[128];
    snprintf(head, sizeof head, "%s status=%d tid=%lu nv=%ld", entry, status, GetCurrentThreadId(),
             DriverSequence());
    std::string line = head;
    if (!faults.empty()) line += " " + faults;
    line += "\r\n";
    EnterCriticalSection(&g_logLock);
    HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(f);
    }
    LeaveCriticalSection(&g_logLock);
}

// Read afresh on every call. Falls back to the default when the variable is unset, the file cannot
// be opened or any line fails to parse.
FvScenario CurrentScenario() {
    std::wstring path = Environment(L"FVSIM_SCENARIO");
    if (path.empty()) return DefaultFvScenario();
    std::string text;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return DefaultFvScenario();
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(f);
    FvScenario s;
    if (!ParseFvScenario(text, s)) return DefaultFvScenario();
    return s;
}

// Null for an id not among the twelve; Query then skips that entry.
const Metric* FindMetric(uint32_t id) {
    for (const Metric& m : kMetrics) {
        if (m.id == id) return &m;
    }
    return nullptr;
}

// Marks a call as running; notes a call on a connection already destroyed.
class CallGuard {
public:
    // onConnection is false only for Create, which has no connection yet. AFTER_DESTROY needs both
    // a past Destroy and no live handle, so a Create after the Destroy clears the condition.
    explicit CallGuard(bool onConnection) {
        ++g_callsRunning;
        if (onConnection && g_destroyed.load() && g_handles.load() == 0) faults += "AFTER_DESTROY ";
    }
    ~CallGuard() { --g_callsRunning; }
    std::string faults;
};

// Number of scenario rows with this metric, which the count pass reports for the entry.
uint64_t CountRows(const FvScenario& s, uint32_t metric) {
    uint64_t n = 0;
    for (const FvRow& r : s.rows) n += r.metric == metric ? 1 : 0;
    return n;
}

void PutU64(uint8_t* row, uint32_t offset, uint64_t v) { memcpy(row + offset, &v, 8); }
void PutDouble(uint8_t* row, uint32_t offset, double v) { memcpy(row + offset, &v, 8); }

// Writes one row in the layout of its metric's size; false when the words
// the caller must put in every row are wrong.
bool FillRow(uint8_t* row, const Metric& m, const FvRow& r) {
    // Reads the caller's words before writing. Offset 0 must hold kRowHeaderVersion, and offset 16
    // must hold 0x00010000 ORed with the row size, e.g. 0x00010028 for a 40-byte row. The value is
    // written even when this check fails.
    uint32_t header = 0, rowVersion = 0;
    memcpy(&header, row, 4);
    memcpy(&rowVersion, row + 16, 4);
    bool wordsOk = header == kRowHeaderVersion && rowVersion == (0x00010000u | m.rowBytes);
    // For the four handled sizes the value goes into the row's last eight bytes: offset 32 of 40,
    // 40 of 48, 24 of 32 and 48 of 56. A 64-byte row gets nothing written.
    switch (m.rowBytes) {
    case 40:
        PutU64(row, 24, r.gpu);
        PutDouble(row, 32, r.value);
        break;
    case 48:
        PutU64(row, 24, r.gpu);
        PutU64(row, 32, r.fan);
        PutDouble(row, 40, r.value);
        break;
    case 32:
        PutDouble(row, 24, r.value);
        break;
    case 56:
        PutDouble(row, 48, r.value);
        break;
    default:
        break;
    }
    return wordsOk;
}

// A zero status with a handle hands out the token and resets the destroyed mark. A null handle
// forces -1 whatever the scenario says, and a nonzero scenario status leaves *handle untouched.
int __cdecl Create(void** handle) {
    CallGuard guard(false);
    FvScenario s = CurrentScenario();
    int status = s.createStatus;
    if (status == 0 && handle) {
        *handle = &g_connectionToken;
        ++g_handles;
        g_destroyed = 0;
    }
    if (!handle) status = -1;
    Log("create", status, guard.faults);
    return status;
}

// Returns 0 in every case and never lets the handle count go below zero. DURING_CALL is noted when
// another call is still running, e.g. a poll sleeping in a hang.
int __cdecl Destroy(void* handle) {
    std::string faults;
    if (g_callsRunning.load() > 0) faults += "DURING_CALL ";
    if (handle != &g_connectionToken || g_handles.load() == 0) faults += "BAD_HANDLE ";
    if (g_handles.load() > 0) --g_handles;
    g_destroyed = 1;
    Log("destroy", 0, faults);
    return 0;
}

int __cdecl Subscribe(void* handle, const uint32_t* ids, uint32_t count) {
    CallGuard guard(true);
    FvScenario s = CurrentScenario();
    // The ids must be those of kMetrics in the same order. A mismatch is only logged; the status
    // still comes from the scenario.
    bool idsOk = ids && count == 12;
    for (uint32_t i = 0; idsOk && i < 12; ++i) idsOk = ids[i] == kMetrics[i].id;
    if (!idsOk) guard.faults += "BAD_IDS ";
    int status = handle == &g_connectionToken ? s.subscribeStatus : -1;
    Log("subscribe", status, guard.faults);
    return status;
}

int __cdecl Poll(void* handle, uint32_t) {
    CallGuard guard(true);
    FvScenario s = CurrentScenario();
    // The hang is logged before the sleep, so the log shows when it began.
    if (s.pollHangMs) {
        Log("poll-hang", 0);
        Sleep(s.pollHangMs);
    }
    // A wrong handle gets -1, and a scenario that is not ready answers 1 whatever pollStatus
    // holds.
    int status = handle != &g_connectionToken ? -1 : (s.ready ? s.pollStatus : 1);
    Log("poll", status, guard.faults);
    return status;
}

int __cdecl Query(void* handle, QueryEntry* entries, uint32_t count) {
    CallGuard guard(true);
    FvScenario s = CurrentScenario();
    // A wrong handle, a null array or a count other than 12 is rejected before any entry is read.
    if (handle != &g_connectionToken || !entries || count != 12) {
        Log("query", -1, guard.faults + "BAD_ENTRY ");
        return -1;
    }
    // Any nonzero rows address makes this a fill pass; otherwise it is a count pass. The kind of
    // pass decides which hang applies.
    bool filling = false;
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].version != kEntryVersion) guard.faults += "BAD_ENTRY ";
        filling = filling || entries[i].rows != 0;
    }
    unsigned hangMs = filling ? s.rowsHangMs : s.countsHangMs;
    if (hangMs) {
        Log(filling ? "rows-hang" : "counts-hang", 0);
        Sleep(hangMs);
    }
    if (!filling) {
        // Each entry's count is its metric's row count. The twice setting then overwrites one
        // entry's metric and count, so the caller sees that metric named a second time.
        for (uint32_t i = 0; i < count; ++i) entries[i].rowCount = CountRows(s, entries[i].metric);
        if (s.twiceEntry >= 0) {
            entries[s.twiceEntry].metric = s.twiceMetric;
            entries[s.twiceEntry].rowCount = s.twiceCount;
        }
        Log("query-counts", s.queryStatus, guard.faults);
        return s.queryStatus;
    }
    bool rowsOk = true;
    std::string filled;  // where each entry's rows went: "fill=<metric>@<address>"
    for (uint32_t i = 0; i < count; ++i) {
        const Metric* m = FindMetric(entries[i].metric);
        // An entry with an unknown metric or no buffer is skipped.
        if (!m || entries[i].rows == 0) continue;
        char where[64];
        snprintf(where, sizeof where, "fill=0x%08X@0x%llX ", m->id, static_cast<unsigned long long>(entries[i].rows));
        filled += where;
        // Rows sit rowBytes apart from this address, e.g. the third row of a 40-byte metric starts
        // at base + 80.
        auto* base = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(entries[i].rows));
        uint64_t written = 0;
        for (const FvRow& r : s.rows) {
            // Writing stops at the rowCount the caller left in the entry, even if the scenario
            // read now holds more rows for that metric.
            if (r.metric != m->id || written >= entries[i].rowCount) continue;
            // FillRow is called before the && so every row is still written; rowsOk stays false
            // once any row's words were wrong.
            rowsOk = FillRow(base + written * m->rowBytes, *m, r) && rowsOk;
            ++written;
        }
    }
    if (!rowsOk) guard.faults += "BAD_ROW ";
    Log("query-rows", 0, filled + guard.faults);
    return 0;
}

int __cdecl Unused() { return 0; }

int __cdecl Startup() {
    Log("startup", 0);
    return 0;
}

int __cdecl Shutdown() {
    // Shutting down while a connection is still open is noted in the log.
    std::string faults = g_handles.load() > 0 ? "LIVE_CONNECTION " : "";
    Log("shutdown", 0, faults);
    return 0;
}

// fv_QueryInterface hands these out by index: 0 create, 1 destroy, 2 subscribe, 3 poll, 4 query, 5
// and 6 unused, 7 startup and 8 shutdown.
void* const kEntries[9] = {
    reinterpret_cast<void*>(Create),  reinterpret_cast<void*>(Destroy), reinterpret_cast<void*>(Subscribe),
    reinterpret_cast<void*>(Poll),    reinterpret_cast<void*>(Query),   reinterpret_cast<void*>(Unused),
    reinterpret_cast<void*>(Unused),  reinterpret_cast<void*>(Startup), reinterpret_cast<void*>(Shutdown),
};

}  // namespace
}  // namespace fvsim

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // The log lock must exist before any entry point logs, so it is set up on attach.
    if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&fvsim::g_logLock);
    return TRUE;
}

extern "C" __declspec(dllexport) void* __cdecl fv_QueryInterface(uint32_t index) {
    // Any index of 9 or more gets null.
    return index < 9 ? fvsim::kEntries[index] : nullptr;
}
