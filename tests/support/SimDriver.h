// The simulated driver as tests see it: the same nvapi64.dll that the
// programs load from the system folder, set up by scenario text and read back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "simulated/nvapi/SimControl.h"

namespace testsupport {

class SimDriver {
public:
    SimDriver();  // loads the library; fails the test when it is missing

    // Replaces the simulated machine; fails the test on a scenario error.
    void configure(const std::string& scenario);
    void clearLog();
    // Moves the machine's clock on, for a test whose waits are recorded
    // instead of slept.
    void advanceClock(uint32_t ms);
    // Holds every process's VF curve-point writes (a VF job waits at its first
    // one) until released by the same thread; every other call goes on.
    void holdVfWrites(bool hold);

    // A copy of the machine, taken under its lock (on the heap: it is large).
    std::unique_ptr<nvsim::SimMachine> snapshot();
    std::vector<nvsim::SimLogEntry> calls(uint32_t id);
    std::vector<nvsim::SimLogEntry> allCalls();
    // The last record received for `id` (empty when there was none).
    std::vector<uint8_t> lastRecord(uint32_t id);
    uint32_t recordWord(uint32_t id, uint32_t offset);
    void* handleOf(int card);

private:
    NvSimConfigureFn configure_ = nullptr;
    NvSimMachineFn machine_ = nullptr;
    NvSimLockFn lock_ = nullptr;
    NvSimUnlockFn unlock_ = nullptr;
    NvSimVfWritesFn lockVfWrites_ = nullptr;
    NvSimVfWritesFn unlockVfWrites_ = nullptr;
    NvSimClearLogFn clearLog_ = nullptr;
    NvSimHandleOfFn handleOf_ = nullptr;
};

}  // namespace testsupport
