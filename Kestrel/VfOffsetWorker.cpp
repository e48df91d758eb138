/*
 * Serialises curve-writing jobs per card and clock domain through a lane record.
 * StartVfOffsetWorker records the latest offset, raises the pending count and takes a new
 * generation before starting the job; VfOffsetWorker writes under the lane's exclusive lock and
 * stops once the generation moves on; PendingVfOffset reads the count and offset without locking.
 * Cards outside 0..127 and domains other than 0 and 4 get no lane, so their jobs are neither
 * serialised nor stopped early.
 */
#include "Kestrel/VfOffsetWorker.h"

#include "Kestrel/BackgroundJobs.h"
#include "gpuaccess/VfCurve.h"

namespace {

constexpr int kLaneCards = 128;

// One lane per card and clock domain. Plain Win32 primitives: the worker is
// not a thread of the C runtime's threads library.
struct Lane {
    SRWLOCK writer = SRWLOCK_INIT;
    volatile LONG generation = 0;
    volatile LONG pending = 0;
    volatile LONG latestOffset = 0;
};

Lane g_lanes[kLaneCards][2];

Lane* LaneOf(int gpu, int domain) {
    if (gpu < 0 || gpu >= kLaneCards) return nullptr;
    if (domain == 0) return &g_lanes[gpu][0];
    if (domain == 4) return &g_lanes[gpu][1];
    return nullptr;
}

bool Superseded(const Lane* lane, const VfOffsetJob& job) {
    // A compare-exchange of 0 with 0 serves as an atomic read; without a lane nothing is ever
    // superseded.
    return lane && InterlockedCompareExchange(const_cast<volatile LONG*>(&lane->generation), 0, 0) != job.generation;
}

void WriteCurve(const VfOffsetJob& job, const Lane* lane) {
    int first = clientClkInfo(job.gpu, job.domain, 0, 6);
    int last = clientClkInfo(job.gpu, job.domain, 0, 7);
    // The top point first: it is the one read back.
    for (int i = last; i >= first; --i) {
        if (Superseded(lane, job)) return;
        // Points already carrying the offset are not rewritten.
        if (clientClkControl(job.gpu, i) != job.offsetMhz) {
            clientClkVfPointOffset(job.gpu, static_cast<unsigned long>(i), job.offsetMhz);
        }
    }
}

}  // namespace

int StartVfOffsetWorker(HWND mainWindow, int gpu, int domain, int offsetMhz) {
    auto* job = new VfOffsetJob{mainWindow, gpu, domain, offsetMhz, 0};
    Lane* lane = LaneOf(gpu, domain);
    if (lane) {
        InterlockedExchange(&lane->latestOffset, offsetMhz);
        // Raised here and lowered by the thread, or just below when it cannot start, so it counts
        // jobs started and not yet ended.
        InterlockedIncrement(&lane->pending);
        job->generation = InterlockedIncrement(&lane->generation);
    }
    if (!StartBackgroundJob(mainWindow, JobReportsBusyCount, VfOffsetWorker, job)) {
        if (lane) InterlockedDecrement(&lane->pending);
        delete job;
    }
    return 0;
}

DWORD WINAPI VfOffsetWorker(void* param) {
    auto* job = static_cast<VfOffsetJob*>(param);
    Lane* lane = LaneOf(job->gpu, job->domain);
    if (lane) AcquireSRWLockExclusive(&lane->writer);
    WriteCurve(*job, lane);
    if (lane) {
        ReleaseSRWLockExclusive(&lane->writer);
        InterlockedDecrement(&lane->pending);
    }
    // Taken before the job is freed.
    HWND mainWindow = job->mainWindow;
    delete job;
    PostBusyEnd(mainWindow);
    return 0;
}

bool PendingVfOffset(int gpu, int domain, int* offsetMhz) {
    Lane* lane = LaneOf(gpu, domain);
    if (!lane || InterlockedCompareExchange(&lane->pending, 0, 0) <= 0) return false;
    if (offsetMhz) *offsetMhz = InterlockedCompareExchange(&lane->latestOffset, 0, 0);
    return true;
}
