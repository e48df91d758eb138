// The FrameView SDK as the main window uses it: loading the signed library
// from the system folder, its entry points, and the twelve metric tables
// that the reader thread fills and the monitor poll reads.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

constexpr int kFrameViewMetricCount = 12;

// The subscribed metrics, in subscription order, with their row sizes.
struct FrameViewMetric {
    uint32_t id;
    uint32_t rowBytes;
};
extern const FrameViewMetric kFrameViewMetricTable[kFrameViewMetricCount];

// Table indexes (subscription order).
enum FrameViewTableIndex {
    FvAverageFps = 0,
    FvFps99 = 1,
    FvGpuClock = 3,
    FvTemperature = 4,
    FvGpuUsage = 5,
    FvBoardPower = 6,
    FvFanSpeed = 8,
    FvMemoryClock = 9,
    FvVoltage = 10,
};

struct FrameViewQueryEntry {
    uint32_t version;
    uint32_t metric;
    uint64_t rowCount;
    uint64_t rows;
};
static_assert(sizeof(FrameViewQueryEntry) == 24, "the SDK's query entry is 24 bytes");

constexpr uint32_t kFrameViewEntryVersion = 0x00010018;
constexpr uint32_t kFrameViewRowHeaderVersion = 0x00010010;
constexpr int kFrameViewRowsReported = 2;

// The tables and the fresh-data flag. The reader holds `lock` from its first
// resize until the flag is raised; the poll from its test of the flag until
// it is cleared, and waits for a fill in progress only a short while.
struct FrameViewTables {
    std::timed_mutex lock;
    std::vector<uint8_t> rows[kFrameViewMetricCount];
    size_t rowCount[kFrameViewMetricCount] = {};
    int fresh = 0;

    // Sets table `table` to `count` rows (storage kept between passes); rows
    // new to the table get the header and version words. Null without rows.
    uint8_t* Resize(int table, uint64_t count);
    const uint8_t* Row(int table, size_t index) const;
};

// Never destroyed: an SDK call that outlived shut-down's bounded stop may
// still fill the rows and take the lock while the program's statics go.
extern FrameViewTables& FrameViewMetrics;
extern void* FrameViewConnection;
extern HANDLE FrameViewThread;
extern std::atomic<unsigned char> FrameViewStop;

// Whether a library file carries NVIDIA's publisher signature.
bool IsSignedByNvidia(const wchar_t* path);
// Replaces the signature check; only tests do this, the program never does.
using FrameViewTrustCheck = bool (*)(const wchar_t* path);
void SetFrameViewTrustCheck(FrameViewTrustCheck check);

// Loads "FvSDK_x64.dll" from the system folder when it is trusted and has
// all nine entries, then calls entry 7. 0 on success.
int LoadFrameViewSdk();
// Entry 8, then the library is released.
void UnloadFrameViewSdk();
bool FrameViewSdkLoaded();

// Entry wrappers; -1 when the SDK is not loaded.
int FrameViewCreate(void** connection);
int FrameViewDestroy(void* connection);
int FrameViewSubscribe(void* connection);
int FrameViewPoll(void* connection);
int FrameViewQuery(void* connection, FrameViewQueryEntry* entries, int count);

// One pass of the reader: poll, and on new data query the row counts, size
// the tables, query the rows and raise the fresh-data flag. True when raised.
// Once the stop flag is up the pass leaves the tables alone.
bool FrameViewReaderPass(void* connection, FrameViewTables& tables);

// A value from the SDK as a reading: truncated toward zero; NaN gives 0, and
// a value beyond int's range the nearer end of that range.
int FrameViewValueToInt(double value);

// How long shut-down waits for the reader to end.
constexpr DWORD kFrameViewStopWaitMs = 2500;
// Loads the SDK, connects and subscribes; when all three succeed, starts
// `reader` on the address of the connection handle.
void StartFrameViewReader(LPTHREAD_START_ROUTINE reader);
// Raises the stop flag and waits up to `waitMs` for the reader. Only when it
// has ended (or never ran): destroys the connection, unloads the SDK and
// closes the thread handle, and returns true. A later call finishes the job.
bool StopFrameViewReader(DWORD waitMs);

// How long a poll waits for the reader to finish a fill: far longer than a
// fill takes, far shorter than an SDK call that hangs, which must not hold the
// UI thread.
constexpr DWORD kFrameViewPollWaitMs = 100;
// With fresh data: copies the FrameView values onto `readings` (indexed by
// the tile quantities) for card `gpu` and clears the flag. False without, and
// when the reader still holds the tables after `waitMs`; the flag then stays
// up for the next poll.
bool TakeFrameViewReadings(FrameViewTables& tables, int gpu, int* readings, DWORD waitMs = kFrameViewPollWaitMs);
