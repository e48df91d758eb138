// A real flash of each firmware image on the simulated controller, with the
// real waits. Prints the seconds it took and the seconds of waiting the
// upgrade sequence asks for, so that their ratio shows the program's own cost.
#include <windows.h>

#include <cstdio>

#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchValues.h"
#include "Lumatch/SystemSeams.h"
#include "Lumatch/UpgradeSequence.h"
#include "gpuaccess/NvApiFrame.h"
#include "simulated/nvapi/SimControl.h"

namespace {

// Milliseconds of sleep the upgrade sequence has asked for since Flash last reset it. CountedSleep
// adds to it, and main installs CountedSleep with SetSleepFunction before either flash runs.
uint64_t g_askedMs = 0;
void CountedSleep(DWORD ms) {
    g_askedMs += ms;
    ::Sleep(ms);
}

// Loads nvapi64.dll from the system directory and hands it the scenario text. Returns false when
// the library or its NvSim_Configure export is missing, or when the call returns anything but 0.
bool Configure(const char* scenario) {
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    wcscpy(path + n, L"\\nvapi64.dll");
    HMODULE sim = LoadLibraryW(path);
    auto configure = sim ? reinterpret_cast<NvSimConfigureFn>(GetProcAddress(sim, "NvSim_Configure")) : nullptr;
    return configure && configure(scenario) == 0;
}

// Runs UpgradeWorker on this thread against the configured simulated card and times it with the
// performance counter. Prints four figures prefixed by name, and returns true only when the worker
// returns 0.
bool Flash(const char* name, const char* scenario, const FirmwareImage& image) {
    if (!Configure(scenario) || InitializeNvAPI() < 1) {
        fprintf(stderr, "%s: the simulated card is missing\n", name);
        return false;
    }
    // The worker reads the card count, the selected card and the image from these globals, so they
    // must be set before it runs. g_askedMs restarts so that each flash counts only its own waits.
    GpuCount = GpuHandleCount;
    SelectedGpu = 0;
    CurrentImage = image;
    g_askedMs = 0;
    // A message-only window serves as the job's target window; it is destroyed as soon as the
    // worker returns.
    HWND sink = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    UpgradeJob job{sink, 0};
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    UINT result = UpgradeWorker(&job);
    QueryPerformanceCounter(&end);
    DestroyWindow(sink);
    double seconds = double(end.QuadPart - begin.QuadPart) / double(frequency.QuadPart);
    double asked = g_askedMs / 1000.0;
    printf("%s_result %u\n", name, result);
    printf("%s_seconds %.3f\n", name, seconds);
    printf("%s_specified_sleep_seconds %.3f\n", name, asked);
    // Example: 12.6 s taken against 12.0 s asked gives 5.0. When nothing was asked, it prints 0
    // instead of dividing.
    printf("%s_overhead_percent %.1f\n", name, asked > 0 ? 100.0 * (seconds - asked) / asked : 0.0);
    return result == 0;
}

}  // namespace

int main() {
    LoadFirmwareImages();
    SetSleepFunction(CountedSleep);
    bool ok = Flash("image1", "card\nmcu version=170 variant=0\nbootloader app_start=0x1C00", FirmwareImage1);
    // Flash is called before the && so that image2 is flashed even when image1 failed.
    ok = Flash("image2", "card\nmcu version=230 variant=2", FirmwareImage2) && ok;
    return ok ? 0 : 1;
}
