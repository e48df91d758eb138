// Measures a running Kestrel from the outside, under the same Wine session,
// and prints one "name value" a line; a figure the platform cannot give
// prints "n/a".
//
//   KestrelBench idle <Kestrel.exe> <BareTray.exe> <seconds> [/A]
//   KestrelBench ticks <Kestrel.exe> <count>
//
// Every run starts measuring once the program's start-up is over (its GDI
// objects and private bytes hold still; settle_seconds says how long that
// took), so that what the first paints load is not counted as growth.
//
// Where each figure comes from:
// - window_seconds: from the start of the process until its window is shown
//   (the shown run; n/a for the start in the notification area).
// - CPU seconds: under Wine GetProcessTimes on another process reads far too
//   low, so the host's count of the Wine process that runs the program
//   (/proc/<pid>/stat, found by a tag on its command line); on Windows the
//   platform's own. The idle runs start the bare tray program (same timers,
//   no work) beside Kestrel and print both.
// - Private bytes and working set: the platform's memory counters, else the
//   host's (/proc/<pid>/status RssAnon and VmRSS).
// - GDI objects: GetGuiResources where it answers, else the live entries of
//   the process's own GDI handle table (read from its memory).
// - USER objects and handles: only the platform can count them; Wine answers
//   0, which no live window program has, so 0 prints n/a.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulated/nvapi/SimControl.h"

namespace {

constexpr UINT kPollTimer = 12303;
constexpr long kUserHz = 100;  // the host's clock ticks per second in /proc
constexpr int kGdiTableEntries = 0x10000;

// A figure, or none when the platform cannot give it.
struct Figure {
    bool known = false;
    double value = 0;
};
Figure Known(double v) { return Figure{true, v}; }

void Print(const char* name, const Figure& f, int decimals = 0) {
    if (!f.known) printf("%s n/a\n", name);
    else printf("%s %.*f\n", name, decimals, f.value);
}
Figure Difference(const Figure& last, const Figure& first) {
    return first.known && last.known ? Known(last.value - first.value) : Figure{};
}

bool UnderWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string text;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(f);
    return text;
}

std::wstring ProcPath(long pid, const wchar_t* file) {
    return L"Z:\\proc\\" + std::to_wstring(pid) + L"\\" + file;
}

// The host process whose command line carries the argument `tag`. (Wine
// shows a program's own command line there; the Windows environment of a
// started program does not reach the host's view of it.)
long FindHostPid(const std::string& tag, DWORD timeoutMs) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(100)) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(L"Z:\\proc\\*", &entry);
        if (find == INVALID_HANDLE_VALUE) return -1;
        long found = -1;
        do {
            wchar_t* end = nullptr;
            long pid = wcstol(entry.cFileName, &end, 10);
            if (pid <= 0 || *end) continue;
            std::string arguments = ReadWholeFile(ProcPath(pid, L"cmdline"));
            for (size_t at = 0; at < arguments.size(); at += strlen(arguments.c_str() + at) + 1) {
                if (tag == arguments.c_str() + at) found = pid;
            }
        } while (found < 0 && FindNextFileW(find, &entry));
        FindClose(find);
        if (found > 0) return found;
    }
    return -1;
}

// utime + stime of /proc/<pid>/stat, in seconds.
Figure HostCpuSeconds(long pid) {
    if (pid <= 0) return {};
    std::string stat = ReadWholeFile(ProcPath(pid, L"stat"));
    size_t close = stat.rfind(')');  // the name may hold blanks
    if (close == std::string::npos) return {};
    const char* p = stat.c_str() + close + 2;
    // Fields after the name: state(3) ... utime(14) stime(15).
    unsigned long long values[13] = {};
    char state = 0;
    if (sscanf(p, "%c %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu", &state, &values[0], &values[1],
               &values[2], &values[3], &values[4], &values[5], &values[6], &values[7], &values[8], &values[9],
               &values[10], &values[11]) != 13)
        return {};
    return Known(static_cast<double>(values[10] + values[11]) / kUserHz);
}

// A "Name:   N kB" line of /proc/<pid>/status.
Figure HostStatusKb(long pid, const char* name) {
    if (pid <= 0) return {};
    std::string status = ReadWholeFile(ProcPath(pid, L"status"));
    std::string key = std::string("\n") + name + ":";
    size_t at = status.find(key);
    if (at == std::string::npos) return {};
    return Known(strtod(status.c_str() + at + key.size(), nullptr));
}

Figure PlatformCpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return {};
    ULARGE_INTEGER k{{kernel.dwLowDateTime, kernel.dwHighDateTime}};
    ULARGE_INTEGER u{{user.dwLowDateTime, user.dwHighDateTime}};
    return Known(static_cast<double>(k.QuadPart + u.QuadPart) / 1e7);
}

// Live entries of the process's GDI handle table, which its PEB points at.
Figure OwnGdiTableCount(HANDLE process) {
    using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    auto query = reinterpret_cast<QueryFn>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess"));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return {};
    constexpr SIZE_T kGdiTableInPeb = 0xF8;  // x64 PEB's GdiSharedHandleTable
    ULONG64 table = 0;
    SIZE_T read = 0;
    auto* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    if (!ReadProcessMemory(process, peb + kGdiTableInPeb, &table, sizeof table, &read) || !table) return {};
    struct Entry {  // 24 bytes: object, owner, unique, type, flags, user pointer
        ULONG64 object;
        ULONG owner;
        USHORT unique;
        UCHAR type;
        UCHAR flags;
        ULONG64 user;
    };
    static_assert(sizeof(Entry) == 24, "GDI handle entry");
    std::vector<Entry> entries(kGdiTableEntries);
    if (!ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                           entries.size() * sizeof(Entry), &read))
        return {};
    double live = 0;
    for (size_t i = 0; i < read / sizeof(Entry); ++i) live += entries[i].type ? 1 : 0;
    return live > 0 ? Known(live) : Figure{};
}

// A count that a live window program cannot have at 0.
Figure NonZero(DWORD count) { return count ? Known(count) : Figure{}; }

struct Program {
    PROCESS_INFORMATION pi{};
    long hostPid = -1;
    HWND window = nullptr;
    DWORD startedAt = 0;  // tick count at CreateProcess
};

struct Sample {
    Figure cpuSeconds;
    Figure privateKb;
    Figure workingSetKb;
    Figure peakWorkingSetKb;
    Figure gdi;
    Figure user;
    Figure handles;
};

Sample Take(const Program& p) {
    Sample s;
    s.cpuSeconds = UnderWine() ? HostCpuSeconds(p.hostPid) : PlatformCpuSeconds(p.pi.hProcess);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(p.pi.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        // Wine fills the commit charge, which is the private bytes, only in
        // the older field.
        SIZE_T privateBytes = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
        if (privateBytes) s.privateKb = Known(privateBytes / 1024.0);
        if (memory.WorkingSetSize) s.workingSetKb = Known(memory.WorkingSetSize / 1024.0);
        if (memory.PeakWorkingSetSize) s.peakWorkingSetKb = Known(memory.PeakWorkingSetSize / 1024.0);
    }
    if (!s.privateKb.known) s.privateKb = HostStatusKb(p.hostPid, "RssAnon");
    if (!s.workingSetKb.known) s.workingSetKb = HostStatusKb(p.hostPid, "VmRSS");
    if (!s.peakWorkingSetKb.known) s.peakWorkingSetKb = HostStatusKb(p.hostPid, "VmHWM");
    s.gdi = NonZero(GetGuiResources(p.pi.hProcess, GR_GDIOBJECTS));
    if (!s.gdi.known) s.gdi = OwnGdiTableCount(p.pi.hProcess);
    s.user = NonZero(GetGuiResources(p.pi.hProcess, GR_USEROBJECTS));
    DWORD handles = 0;
    if (GetProcessHandleCount(p.pi.hProcess, &handles)) s.handles = NonZero(handles);
    return s;
}

struct WindowSearch {
    DWORD pid;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND w, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t title[128] = L"";
    GetWindowTextW(w, title, 128);
    if (pid != search->pid || wcscmp(title, search->title) != 0) return TRUE;
    search->found = w;
    return FALSE;
}

HWND WaitForWindow(DWORD pid, const wchar_t* title, DWORD timeoutMs) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
        WindowSearch search{pid, title, nullptr};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
    }
    return nullptr;
}

struct Sim {
    HMODULE dll = LoadLibraryW(L"nvapi64.dll");
    NvSimMachineFn machine = dll ? reinterpret_cast<NvSimMachineFn>(GetProcAddress(dll, "NvSim_Machine")) : nullptr;
    NvSimClearLogFn clear = dll ? reinterpret_cast<NvSimClearLogFn>(GetProcAddress(dll, "NvSim_ClearLog")) : nullptr;
    NvSimLockFn lock = dll ? reinterpret_cast<NvSimLockFn>(GetProcAddress(dll, "NvSim_Lock")) : nullptr;
    NvSimUnlockFn unlock = dll ? reinterpret_cast<NvSimUnlockFn>(GetProcAddress(dll, "NvSim_Unlock")) : nullptr;

    // Driver calls that process `pid` made since the last clear.
    Figure CallsOf(DWORD pid) {
        if (!machine || !lock) return {};
        lock();
        nvsim::SimMachine* m = machine();
        uint32_t n = m->logCount < static_cast<uint32_t>(nvsim::kLogCapacity) ? m->logCount : nvsim::kLogCapacity;
        long calls = 0;
        for (uint32_t i = 0; i < n; ++i) calls += m->log[i].pid == pid ? 1 : 0;
        unlock();
        return Known(calls);
    }
};

// Starts `exe` with a tag as its last argument (no switch of the programs
// starts with it), by which its host process is found, and waits for its
// window.
bool Start(const std::wstring& exe, const wchar_t* arguments, const wchar_t* title, const char* name, Program& p) {
    char tag[96];
    snprintf(tag, sizeof tag, "benchtag-%s-%lu-%lu", name, GetCurrentProcessId(), GetTickCount());
    std::wstring line = L"\"" + exe + L"\" " + arguments + L" " + std::wstring(tag, tag + strlen(tag));
    STARTUPINFOW si{sizeof si};
    p.startedAt = GetTickCount();
    if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &p.pi)) return false;
    p.window = WaitForWindow(p.pi.dwProcessId, title, 20000);
    if (UnderWine()) p.hostPid = FindHostPid(tag, 5000);
    return p.window != nullptr;
}

void Stop(Program& p) {
    if (!p.pi.hProcess) return;
    if (p.window) PostMessageW(p.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(p.pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(p.pi.hProcess, 1);
    CloseHandle(p.pi.hThread);
    CloseHandle(p.pi.hProcess);
    p.pi = PROCESS_INFORMATION{};
}

// Waits until the program's start-up is over: its first paints go on well
// past the moment its window appears (seconds on a busy machine), and a
// fixed pause would count their images and memory as growth. Settled when
// GDI objects and private bytes hold still over kSteadySamples samples in a
// row; gives up after kSettleLimitMs. Returns the seconds it waited.
constexpr DWORD kSettleStepMs = 500;
constexpr DWORD kSettleLimitMs = 60000;
constexpr int kSteadySamples = 4;
constexpr double kPrivateKbNoise = 64;

bool Same(const Figure& a, const Figure& b, double tolerance) {
    if (a.known != b.known) return false;
    return !a.known || (a.value > b.value ? a.value - b.value : b.value - a.value) <= tolerance;
}

Figure WaitUntilSettled(const Program& p) {
    DWORD start = GetTickCount();
    Sample previous = Take(p);
    for (int steady = 0; steady < kSteadySamples && GetTickCount() - start < kSettleLimitMs;) {
        Sleep(kSettleStepMs);
        Sample now = Take(p);
        bool still = Same(now.gdi, previous.gdi, 0) && Same(now.privateKb, previous.privateKb, kPrivateKbNoise);
        steady = still ? steady + 1 : 0;
        previous = now;
    }
    return GetTickCount() - start < kSettleLimitMs ? Known((GetTickCount() - start) / 1000.0) : Figure{};
}

constexpr wchar_t kKestrelTitle[] = L"Corvane";
constexpr wchar_t kBareTrayTitle[] = L"Corvane bare tray";

// Seconds from the start of the process until its window is on the screen;
// unknown for a start in the notification area, or past the limit.
Figure SecondsToWindow(const Program& p, bool atLogon) {
    if (atLogon) return Figure{};
    while (!IsWindowVisible(p.window)) {
        if (GetTickCount() - p.startedAt > kSettleLimitMs) return Figure{};
        Sleep(20);
    }
    return Known((GetTickCount() - p.startedAt) / 1000.0);
}

int Idle(const std::wstring& kestrelExe, const std::wstring& bareExe, int seconds, bool atLogon) {
    const wchar_t* arguments = atLogon ? L"/A" : L"";
    Program kestrel, bare;
    if (!Start(kestrelExe, arguments, kKestrelTitle, "kestrel", kestrel)) return 3;
    Figure toWindow = SecondsToWindow(kestrel, atLogon);
    if (!Start(bareExe, arguments, kBareTrayTitle, "baretray", bare)) {
        Stop(kestrel);
        return 3;
    }
    Figure settled = WaitUntilSettled(kestrel);
    Sample first = Take(kestrel), bareFirst = Take(bare);
    Sim sim;
    if (sim.clear) sim.clear();
    SendMessageW(kestrel.window, WM_TIMER, kPollTimer, 0);
    Figure perTick = sim.CallsOf(kestrel.pi.dwProcessId);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Sample last = Take(kestrel), bareLast = Take(bare);
    printf("run %s\n", atLogon ? "tray" : "shown");
    Print("window_seconds", toWindow, 1);
    Print("settle_seconds", settled, 1);
    Print("idle_seconds", Known(seconds));
    Print("cpu_seconds", Difference(last.cpuSeconds, first.cpuSeconds), 2);
    Print("bare_tray_cpu_seconds", Difference(bareLast.cpuSeconds, bareFirst.cpuSeconds), 2);
    Print("peak_working_set_kb", last.peakWorkingSetKb);
    Print("bare_tray_peak_working_set_kb", bareLast.peakWorkingSetKb);
    Print("gdi_objects_start", first.gdi);
    Print("gdi_objects_end", last.gdi);
    Print("user_objects_start", first.user);
    Print("user_objects_end", last.user);
    Print("handles_start", first.handles);
    Print("handles_end", last.handles);
    Print("driver_calls_per_poll", perTick);
    Stop(bare);
    Stop(kestrel);
    return 0;
}

int Ticks(const std::wstring& exe, int count) {
    Program kestrel;
    if (!Start(exe, L"", kKestrelTitle, "kestrel", kestrel)) return 3;
    Figure settled = WaitUntilSettled(kestrel);
    SendMessageW(kestrel.window, WM_TIMER, kPollTimer, 0);  // the first poll allocates what later ones reuse
    Sample first = Take(kestrel);
    for (int i = 0; i < count; ++i) SendMessageW(kestrel.window, WM_TIMER, kPollTimer, 0);
    Sample last = Take(kestrel);
    Print("settle_seconds", settled, 1);
    Print("poll_ticks", Known(count));
    Print("private_kb_before", first.privateKb);
    Print("private_kb_after", last.privateKb);
    Print("private_kb_growth", Difference(last.privateKb, first.privateKb));
    Print("working_set_kb_before", first.workingSetKb);
    Print("working_set_kb_after", last.workingSetKb);
    Print("working_set_kb_growth", Difference(last.workingSetKb, first.workingSetKb));
    Print("gdi_objects_before", first.gdi);
    Print("gdi_objects_after", last.gdi);
    Print("gdi_growth", Difference(last.gdi, first.gdi));
    Print("user_growth", Difference(last.user, first.user));
    Print("handle_growth", Difference(last.handles, first.handles));
    Print("cpu_seconds", Difference(last.cpuSeconds, first.cpuSeconds), 2);
    Stop(kestrel);
    return 0;
}

// The status page, opened by its button: its charts are the page's own windows.
constexpr UINT kStatusPageButton = 12326;
constexpr UINT kStatusTimer = 12305;
constexpr UINT kChartTimer = 16900;
constexpr UINT kFirstStatusChart = 12579;
constexpr int kStatusCharts = 9;

HWND OpenStatusPage(const Program& kestrel) {
    HWND page = WaitForWindow(kestrel.pi.dwProcessId, L"STATUS", 10000);
    if (!page) return nullptr;
    SendMessageW(kestrel.window, WM_COMMAND, MAKEWPARAM(kStatusPageButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(kestrel.window, kStatusPageButton)));
    return IsWindowVisible(page) ? page : nullptr;
}

// One status tick, and one scroll of every chart.
void StatusTick(HWND page) {
    SendMessageW(page, WM_TIMER, kStatusTimer, 0);
    for (int i = 0; i < kStatusCharts; ++i) {
        HWND chart = GetDlgItem(page, static_cast<int>(kFirstStatusChart) + i);
        if (chart) SendMessageW(chart, WM_TIMER, kChartTimer, 0);
    }
}

int StatusIdle(const std::wstring& exe, int seconds) {
    Program kestrel;
    if (!Start(exe, L"", kKestrelTitle, "kestrel", kestrel)) return 3;
    Sleep(2000);
    HWND page = OpenStatusPage(kestrel);
    Sample first = Take(kestrel);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Sample last = Take(kestrel);
    printf("run status page\n");
    Print("status_idle_seconds", Known(seconds));
    Print("status_cpu_seconds", page ? Difference(last.cpuSeconds, first.cpuSeconds) : Figure{}, 2);
    Stop(kestrel);
    return page ? 0 : 3;
}

int StatusTicks(const std::wstring& exe, int count) {
    Program kestrel;
    if (!Start(exe, L"", kKestrelTitle, "kestrel", kestrel)) return 3;
    Sleep(2000);
    HWND page = OpenStatusPage(kestrel);
    if (!page) {
        Stop(kestrel);
        return 3;
    }
    // The first tick and the page's first paints allocate what later ones reuse.
    StatusTick(page);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(2000);
    Sample first = Take(kestrel);
    for (int i = 0; i < count; ++i) StatusTick(page);
    RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(2000);  // and what the ticks left to paint
    Sample last = Take(kestrel);
    Print("status_ticks", Known(count));
    Print("status_gdi_objects_before", first.gdi);
    Print("status_gdi_objects_after", last.gdi);
    Print("status_gdi_growth", Difference(last.gdi, first.gdi));
    Print("status_user_growth", Difference(last.user, first.user));
    Print("status_private_kb_growth", Difference(last.privateKb, first.privateKb));
    Stop(kestrel);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"idle" && argc >= 5) {
        return Idle(argv[2], argv[3], _wtoi(argv[4]), argc > 5 && std::wstring(argv[5]) == L"/A");
    }
    if (mode == L"ticks" && argc >= 4) return Ticks(argv[2], _wtoi(argv[3]));
    if (mode == L"status-idle" && argc >= 4) return StatusIdle(argv[2], _wtoi(argv[3]));
    if (mode == L"status-ticks" && argc >= 4) return StatusTicks(argv[2], _wtoi(argv[3]));
    fprintf(stderr,
            "usage: KestrelBench idle <Kestrel.exe> <BareTray.exe> <seconds> [/A] | ticks <Kestrel.exe> <count>"
            " | status-idle <Kestrel.exe> <seconds> | status-ticks <Kestrel.exe> <count>\n");
    return 1;
}
