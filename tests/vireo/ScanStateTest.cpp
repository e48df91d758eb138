// The scan state as the driver's events and the worker's wait change it, the
// result line, and the card switch on long command lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "vireo/CVireoApp.h"
#include "vireo/CWexlDlg.h"
#include "vireo/ScanControl.h"

namespace {

// Each case gives one event's fields, the scan state before it arrives and the state expected
// after it.
struct EventCase {
    const char* name;
    uint32_t type;
    uint8_t value;
    int32_t mem;
    int32_t gpu;
    int running;  // what ScanRunning holds before the event
    int wantProgress;
    int wantRunning;
    int wantMem;
    int wantGpu;
    int wantFinished;
};

// The event is laid out as the callback reads it: the type as 4 bytes at 0x48, a value byte at
// 0x50, and the memory and GPU offsets as 4 bytes each at 0x60 and 0x64. Every other byte is 0x5A,
// so a read of the wrong place shows up as a wrong value.
void SendEvent(uint32_t type, uint8_t value, int32_t mem, int32_t gpu) {
    uint8_t event[152];
    memset(event, 0x5A, sizeof event);  // bytes the callback must not read
    memcpy(event + 0x48, &type, 4);
    event[0x50] = value;
    memcpy(event + 0x60, &mem, 4);
    memcpy(event + 0x64, &gpu, 4);
    OnScanEvent(nullptr, event);
}

// Type 0 sets the progress and marks the scan running, even when it was not running. Type 1 with
// bit 1 set changes nothing. Type 1 without bit 1 copies the offsets, ends the scan and marks it
// finished. Any other type only ends the scan.
TEST(ScanEvents, EachTypeChangesOnlyWhatItOwns) {
    const EventCase cases[] = {
        {"progress 37", 0, 37, 900, 900, 0, 37, 1, 11, 22, 0},
        {"progress 255 kept as it is", 0, 255, 0, 0, 0, 255, 1, 11, 22, 0},
        {"finished without a valid result", 1, 0x02, 900, 900, 1, 7, 1, 11, 22, 0},
        {"finished, other flags set too", 1, 0x03, 900, 900, 1, 7, 1, 11, 22, 0},
        {"finished with offsets", 1, 0x00, 500, 120, 1, 7, 0, 500, 120, 1},
        {"finished, flag bit 0 only", 1, 0x01, -50, 75, 1, 7, 0, -50, 75, 1},
        {"another type ends the wait", 2, 0x00, 900, 900, 1, 7, 0, 11, 22, 0},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScanState();
        ScanProgress = 7;
        ScanMemOffset = 11;
        ScanGpuOffset = 22;
        ScanRunning = c.running;
        SendEvent(c.type, c.value, c.mem, c.gpu);
        EXPECT_EQ(ScanProgress.load(), c.wantProgress);
        EXPECT_EQ(ScanRunning.load(), c.wantRunning);
        EXPECT_EQ(ScanMemOffset.load(), c.wantMem);
        EXPECT_EQ(ScanGpuOffset.load(), c.wantGpu);
        EXPECT_EQ(ScanFinished.load(), c.wantFinished);
    }
}

// A sleep that only counts, and may change the state after a number of calls.
int g_sleeps = 0;
DWORD g_slept = 0;
int g_abortAfter = -1;
int g_endAfter = -1;
// Counting by call number lets a wait case abort or end the scan at an exact poll, without real
// time passing.
void CountingSleep(DWORD ms) {
    ++g_sleeps;
    g_slept += ms;
    if (g_sleeps == g_abortAfter) ScanAborted = 1;
    if (g_sleeps == g_endAfter) ScanRunning = 0;
}

struct WaitCase {
    const char* name;
    int running;
    int abortAfter;
    int endAfter;
    bool wantEnded;
    int wantSleeps;
};

// With a 500 ms poll, the 60000 ms overall limit allows 120 polls and the 5000 ms limit after an
// abort allows 10 more. An abort at the third poll therefore gives up at 13, unless the scan ends
// first, as it does at 7.
TEST(ScanWait, EndsWithTheScanOrWhenALimitRunsOut) {
    const ScanWaitLimits limits{500, 5000, 60000};
    const WaitCase cases[] = {
        {"not running: no wait", 0, -1, -1, true, 0},
        {"the scan ends after four polls", 1, -1, 4, true, 4},
        {"a silent driver: the overall limit", 1, -1, -1, false, 120},
        {"stopped after three polls: ten more", 1, 3, -1, false, 13},
        {"stopped, then the scan ends in time", 1, 3, 7, true, 7},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScanState();
        ScanRunning = c.running;
        g_sleeps = 0;
        g_slept = 0;
        g_abortAfter = c.abortAfter;
        g_endAfter = c.endAfter;
        EXPECT_EQ(WaitForScanEnd(limits, CountingSleep), c.wantEnded);
        EXPECT_EQ(g_sleeps, c.wantSleeps);
        EXPECT_EQ(g_slept, static_cast<DWORD>(c.wantSleeps) * 500u);
    }
}

// A sign is written in front of the offset as it stands, so -15 reads "+-15".
TEST(ResultLine, OffsetsOnlyAfterAValidResult) {
    wchar_t line[260];
    FormatResultLine(line, 260, true, 120, 500);
    EXPECT_STREQ(line, L"GPU Clock +120 MHz (Average), Memory Clock +500 MHz. The setting applied.");
    FormatResultLine(line, 260, true, -15, 0);
    EXPECT_STREQ(line, L"GPU Clock +-15 MHz (Average), Memory Clock +0 MHz. The setting applied.");
    FormatResultLine(line, 260, false, 120, 500);
    EXPECT_EQ(std::wstring(line).find(L"The setting applied."), std::wstring::npos);
    EXPECT_NE(std::wstring(line).find(L"No setting was applied."), std::wstring::npos);
}

// The result is the card number minus one: /G5 gives 4 and /G25 gives 24. Only a switch that ends
// within the first 259 characters is seen, and a command line with no switch that is seen gives 0.
TEST(CardSwitch, OnlyTheFirst259CharactersCount) {
    std::wstring pad(255, L'x');
    EXPECT_EQ(ParseVireoCardSwitch((pad + L"/G5").c_str()), 4);  // ends at character 258
    EXPECT_EQ(ParseVireoCardSwitch((pad + L"xxx/G5").c_str()), 0);
    EXPECT_EQ(ParseVireoCardSwitch((std::wstring(4000, L'y') + L"/G7").c_str()), 0);
    EXPECT_EQ(ParseVireoCardSwitch(L"/g25 /G3"), 24);  // the highest number found wins, not the last written
    EXPECT_EQ(ParseVireoCardSwitch(L"/G100"), 9);      // "/G10" is in it
}

}  // namespace
