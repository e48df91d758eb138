// The driver's automatic overclocking scan: the script of events a started
// scan delivers to the registered callback, from a thread of the driver's own.
#pragma once

#include <cstdint>

namespace nvsim {

constexpr int kMaxScanSteps = 32;
constexpr int32_t kNoStopEvent = -1;

// One event: after `delayMs` the callback gets an event of `type` with
// `value` (percent for progress, flags for finished) and the two offsets.
struct SimScanStep {
    uint32_t delayMs;
    uint32_t type;
    uint32_t value;
    int32_t memOffsetMHz;
    int32_t gpuOffsetMHz;
};

struct SimScanModel {
    uint32_t stepCount;  // 0 and not quiet: the built-in default script
    uint32_t quiet;      // a started scan sends nothing until stopped
    SimScanStep steps[kMaxScanSteps];
    int32_t stopEventSet;  // stopEvent below was given
    int32_t stopEvent;     // event type sent when a running scan is stopped; kNoStopEvent: none
    // Read back by tests.
    uint32_t scansStarted;
    uint32_t eventsSent;
    uint32_t lastEventType;
    uint32_t lastEventThread;  // thread id the last event came from
};

// The script a bare run sees: progress in steps, then a result.
int DefaultScanScript(SimScanStep* steps, int capacity);

}  // namespace nvsim
