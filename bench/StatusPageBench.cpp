// Kestrel's status page from the outside, under the same Wine session: the
// CPU that the program spends with the page open, and its GDI objects over
// many status ticks (each tick also scrolls every chart once). One "name
// value" a line.
//
//   StatusPageBench idle <Kestrel.exe> <seconds>
//   StatusPageBench ticks <Kestrel.exe> <count>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Control and timer ids of Kestrel's main window and status page. The charts take nine consecutive
// ids starting at kFirstChart.
constexpr UINT kStatusPageButton = 12326;
constexpr UINT kStatusTimer = 12305;
constexpr UINT kChartTimer = 16900;
constexpr UINT kFirstChart = 12579;
constexpr int kCharts = 9;

// Kernel plus user time in seconds; FILETIME counts 100 ns units, hence the 1e7. Returns -1 when
// the query fails, which the callers print as n/a.
double CpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1.0;
    ULARGE_INTEGER k{{kernel.dwLowDateTime, kernel.dwHighDateTime}};
    ULARGE_INTEGER u{{user.dwLowDateTime, user.dwHighDateTime}};
    return static_cast<double>(k.QuadPart + u.QuadPart) / 1e7;
}

// Polls every 50 ms for a top-level dialog-class window with exactly this title, owned by owner
// when one is given; with a null owner, any window matches. Returns null once timeoutMs has
// passed.
HWND WaitForWindow(HWND owner, const wchar_t* title, DWORD timeoutMs) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", title); w;
             w = FindWindowExW(nullptr, w, L"#32770", title)) {
            if (!owner || GetWindow(w, GW_OWNER) == owner) return w;
        }
    }
    return nullptr;
}

// Owns the started process. The destructor asks the main window to close, waits up to 15 s and
// then terminates the process, so every return from Idle or Ticks shuts Kestrel down.
struct Program {
    PROCESS_INFORMATION pi{};
    HWND main = nullptr;
    HWND status = nullptr;

    bool Start(const std::wstring& exe) {
        std::wstring line = L"\"" + exe + L"\"";
        STARTUPINFOW si{sizeof si};
        if (!CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            return false;
        }
        main = WaitForWindow(nullptr, L"Corvane", 20000);
        if (!main) return false;
        Sleep(2000);  // past the start-up paints
        // The page is looked up before the click, so it must already exist as a dialog owned by
        // the main window. The click is sent synchronously, and Start succeeds only if the page is
        // visible afterwards.
        status = WaitForWindow(main, L"STATUS", 10000);
        if (!status) return false;
        SendMessageW(main, WM_COMMAND, MAKEWPARAM(kStatusPageButton, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(main, kStatusPageButton)));
        return IsWindowVisible(status) != FALSE;
    }
    // Drives one tick synchronously: first the page's status timer, then each chart's scroll
    // timer. A chart id with no window is skipped.
    void Tick() const {
        SendMessageW(status, WM_TIMER, kStatusTimer, 0);
        for (int i = 0; i < kCharts; ++i) {
            HWND chart = GetDlgItem(status, static_cast<int>(kFirstChart) + i);
            if (chart) SendMessageW(chart, WM_TIMER, kChartTimer, 0);
        }
    }
    ~Program() {
        if (main) PostMessageW(main, WM_CLOSE, 0, 0);
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
};

int Idle(const std::wstring& exe, int seconds) {
    Program program;
    if (!program.Start(exe)) {
        printf("status_idle_cpu_seconds n/a\n");
        return 2;
    }
    // CPU time is sampled around a plain sleep, so the figure is what Kestrel spends on its own
    // timers while the page is open.
    double first = CpuSeconds(program.pi.hProcess);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    double last = CpuSeconds(program.pi.hProcess);
    printf("status_idle_seconds %d\n", seconds);
    if (first < 0 || last < 0) {
        printf("status_idle_cpu_seconds n/a\n");
    } else {
        printf("status_idle_cpu_seconds %.3f\n", last - first);
        // Example: 0.45 s over 30 s gives 1.50 percent.
        printf("status_idle_cpu_percent %.2f\n", 100.0 * (last - first) / seconds);
    }
    return 0;
}

int Ticks(const std::wstring& exe, int count) {
    Program program;
    if (!program.Start(exe)) {
        printf("status_gdi_growth n/a\n");
        return 2;
    }
    program.Tick();  // the first tick allocates what later ones reuse
    // The counts are taken after the warm-up tick, so the growth covers only the loop. Because
    // SendMessageW is synchronous, each tick has finished before the next one starts.
    DWORD first = GetGuiResources(program.pi.hProcess, GR_GDIOBJECTS);
    DWORD firstUser = GetGuiResources(program.pi.hProcess, GR_USEROBJECTS);
    for (int i = 0; i < count; ++i) program.Tick();
    DWORD last = GetGuiResources(program.pi.hProcess, GR_GDIOBJECTS);
    DWORD lastUser = GetGuiResources(program.pi.hProcess, GR_USEROBJECTS);
    printf("status_ticks %d\n", count);
    // GetGuiResources answers 0 where the system keeps no count, and a live window program never
    // has 0 objects.
    if (first == 0 || last == 0) {
        printf("status_gdi_growth n/a\n");  // the system does not count them
    } else {
        // The values are cast to signed so that a drop prints as a negative number instead of
        // wrapping around.
        printf("status_gdi_growth %ld\n", static_cast<long>(last) - static_cast<long>(first));
    }
    if (firstUser == 0 || lastUser == 0) {
        printf("status_user_growth n/a\n");
    } else {
        printf("status_user_growth %ld\n", static_cast<long>(lastUser) - static_cast<long>(firstUser));
    }
    return 0;
}

}  // namespace

// Needs a mode, an exe and a number. An unknown mode returns 1 without printing the usage text,
// and _wtoi yields 0 for a count that is not numeric.
int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: StatusPageBench idle <Kestrel.exe> <seconds> | ticks <Kestrel.exe> <count>\n");
        return 1;
    }
    std::wstring mode = argv[1];
    int n = _wtoi(argv[3]);
    if (mode == L"idle") return Idle(argv[2], n);
    if (mode == L"ticks") return Ticks(argv[2], n);
    return 1;
}
