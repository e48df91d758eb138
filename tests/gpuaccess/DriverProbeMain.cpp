// A program of the suite in miniature, for the loading tests: it starts the
// driver and tells in its exit code what it found. Low byte: cards found;
// 0x100: a driver library is loaded; 0x200: that library is the system
// folder's; 0x400: a card reading failed. With "/frl N" it sets the driver's
// frame-rate limit to N instead, with "/frl" alone it leaves it; either way
// it answers with the limit it reads. "/late N" does as "/frl N" and reads
// the limit once more while the program's statics are being destroyed, as a
// job that outlived shut-down's wait would; the exit code is that reading.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "gpuaccess/Clocks.h"
#include "gpuaccess/FrameRateLimit.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

// Built before, so destroyed after, every static of default priority.
struct LateReader {
    bool armed = false;
    ~LateReader() {
        if (!armed) return;
        _exit(static_cast<int>(dump_frl()));
    }
};
LateReader g_lateReader __attribute__((init_priority(101)));

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "/late") == 0) {
        InitializeNvAPI();
        modify_frl(atoi(argv[2]));
        dump_frl();
        g_lateReader.armed = true;
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "/frl") == 0) {
        InitializeNvAPI();
        if (argc == 3) modify_frl(atoi(argv[2]));
        return static_cast<int>(dump_frl());
    }
    int code = InitializeNvAPI() & 0xFF;
    if (HMODULE driver = GetModuleHandleW(L"nvapi64.dll")) {
        code |= 0x100;
        wchar_t loaded[MAX_PATH] = {};
        wchar_t expected[MAX_PATH] = {};
        GetModuleFileNameW(driver, loaded, MAX_PATH);
        UINT n = GetSystemDirectoryW(expected, MAX_PATH);
        if (n > 0 && n + 13 < MAX_PATH) {
            lstrcpyW(expected + n, L"\\nvapi64.dll");
            if (lstrcmpiW(loaded, expected) == 0) code |= 0x200;
        }
    }
    if (GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent) == 0) code |= 0x400;
    return code;
}
