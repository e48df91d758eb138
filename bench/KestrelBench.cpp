// Measures a running Kestrel from the outside, under the same Wine session:
// CPU time, peak working set, GDI and USER objects and handles, and the
// simulated driver's calls per poll tick. Prints one "name value" a line.
//
//   KestrelBench idle <Kestrel.exe> <seconds> [/A]
//   KestrelBench ticks <Kestrel.exe> <count>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulated/nvapi/SimControl.h"

namespace {

constexpr UINT kTrayNotify = 0x800;
constexpr UINT kPollTimer = 12303;

struct Sample {
    double cpuSeconds;
    size_t peakWorkingSet;
    DWORD gdi;
    DWORD user;
    DWORD handles;
};

Sample Take(HANDLE process) {
    Sample s{};
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        ULARGE_INTEGER k{{kernel.dwLowDateTime, kernel.dwHighDateTime}};
        ULARGE_INTEGER u{{user.dwLowDateTime, user.dwHighDateTime}};
        s.cpuSeconds = static_cast<double>(k.QuadPart + u.QuadPart) / 1e7;
    }
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process, &memory, sizeof memory)) s.peakWorkingSet = memory.PeakWorkingSetSize;
    s.gdi = GetGuiResources(process, GR_GDIOBJECTS);
    s.user = GetGuiResources(process, GR_USEROBJECTS);
    GetProcessHandleCount(process, &s.handles);
    return s;
}

HWND WaitForMainWindow(DWORD timeoutMs) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
        HWND w = FindWindowW(L"#32770", L"Corvane");
        if (w) return w;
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
    long CallsOf(DWORD pid) {
        if (!machine || !lock) return -1;
        lock();
        nvsim::SimMachine* m = machine();
        uint32_t n = m->logCount < static_cast<uint32_t>(nvsim::kLogCapacity) ? m->logCount : nvsim::kLogCapacity;
        long calls = 0;
        for (uint32_t i = 0; i < n; ++i) calls += m->log[i].pid == pid ? 1 : 0;
        unlock();
        return calls;
    }
};

void Print(const char* name, double v) { printf("%s %.3f\n", name, v); }
void Print(const char* name, unsigned long long v) { printf("%s %llu\n", name, v); }

bool Start(const std::wstring& exe, const wchar_t* arguments, PROCESS_INFORMATION& pi) {
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{sizeof si};
    return CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
}

void Stop(HWND main, PROCESS_INFORMATION& pi) {
    if (main) PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

int Idle(const std::wstring& exe, int seconds, bool atLogon) {
    PROCESS_INFORMATION pi{};
    if (!Start(exe, atLogon ? L"/A" : L"", pi)) return 2;
    HWND main = WaitForMainWindow(20000);
    if (!main) return 3;
    Sleep(2000);  // past the start-up paints
    const char* run = atLogon ? "tray" : "shown";
    Sample first = Take(pi.hProcess);
    Sim sim;
    if (sim.clear) sim.clear();
    SendMessageW(main, WM_TIMER, kPollTimer, 0);
    long perTick = sim.CallsOf(pi.dwProcessId);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    Sample last = Take(pi.hProcess);
    printf("run %s\n", run);
    Print("idle_seconds", static_cast<unsigned long long>(seconds));
    Print("cpu_seconds", last.cpuSeconds - first.cpuSeconds);
    Print("peak_working_set_kb", static_cast<unsigned long long>(last.peakWorkingSet / 1024));
    Print("gdi_objects_start", static_cast<unsigned long long>(first.gdi));
    Print("gdi_objects_end", static_cast<unsigned long long>(last.gdi));
    Print("user_objects_start", static_cast<unsigned long long>(first.user));
    Print("user_objects_end", static_cast<unsigned long long>(last.user));
    Print("handles_start", static_cast<unsigned long long>(first.handles));
    Print("handles_end", static_cast<unsigned long long>(last.handles));
    Print("driver_calls_per_poll", static_cast<unsigned long long>(perTick < 0 ? 0 : perTick));
    Stop(main, pi);
    return 0;
}

int Ticks(const std::wstring& exe, int count) {
    PROCESS_INFORMATION pi{};
    if (!Start(exe, L"", pi)) return 2;
    HWND main = WaitForMainWindow(20000);
    if (!main) return 3;
    Sleep(2000);
    SendMessageW(main, WM_TIMER, kPollTimer, 0);  // the first poll allocates what later ones reuse
    Sample first = Take(pi.hProcess);
    for (int i = 0; i < count; ++i) SendMessageW(main, WM_TIMER, kPollTimer, 0);
    Sample last = Take(pi.hProcess);
    Print("poll_ticks", static_cast<unsigned long long>(count));
    printf("gdi_growth %ld\n", static_cast<long>(last.gdi) - static_cast<long>(first.gdi));
    printf("user_growth %ld\n", static_cast<long>(last.user) - static_cast<long>(first.user));
    printf("handle_growth %ld\n", static_cast<long>(last.handles) - static_cast<long>(first.handles));
    Print("cpu_seconds", last.cpuSeconds - first.cpuSeconds);
    Stop(main, pi);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: KestrelBench idle <Kestrel.exe> <seconds> [/A] | ticks <Kestrel.exe> <count>\n");
        return 1;
    }
    std::wstring mode = argv[1];
    int n = _wtoi(argv[3]);
    if (mode == L"idle") return Idle(argv[2], n, argc > 4 && std::wstring(argv[4]) == L"/A");
    if (mode == L"ticks") return Ticks(argv[2], n);
    return 1;
}
