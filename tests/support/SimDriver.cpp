/*
 * Binds the test process to the same simulated nvapi64.dll that the programs load. It resolves the
 * library's exported control functions once, in the constructor. Configuration, clock changes and
 * VF-write holds go through those exports. Each read copies the shared machine out between lock_
 * and unlock_, so callers get a consistent copy rather than live memory. A missing library or
 * export fails the test through EXPECT checks. configure and holdVfWrites ASSERT on their own
 * exports.
 */
#include "SimDriver.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>

namespace testsupport {

namespace {
HMODULE LoadSimulatedDriver() {
    wchar_t path[MAX_PATH];
    // The returned length excludes the null, so the path is the system folder plus "\nvapi64.dll".
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    std::wstring full = std::wstring(path, n) + L"\\nvapi64.dll";
    return LoadLibraryW(full.c_str());
}

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}
}  // namespace

SimDriver::SimDriver() {
    HMODULE module = LoadSimulatedDriver();
    // EXPECT lets the test go on. Exports that are not found leave their pointers null, and
    // clearLog and handleOf test for that.
    EXPECT_NE(module, nullptr) << "simulated nvapi64.dll is not in the system folder";
    if (!module) return;
    configure_ = Export<NvSimConfigureFn>(module, "NvSim_Configure");
    machine_ = Export<NvSimMachineFn>(module, "NvSim_Machine");
    lock_ = Export<NvSimLockFn>(module, "NvSim_Lock");
    unlock_ = Export<NvSimUnlockFn>(module, "NvSim_Unlock");
    clearLog_ = Export<NvSimClearLogFn>(module, "NvSim_ClearLog");
    handleOf_ = Export<NvSimHandleOfFn>(module, "NvSim_HandleOf");
    lockVfWrites_ = Export<NvSimVfWritesFn>(module, "NvSim_LockVfWrites");
    unlockVfWrites_ = Export<NvSimVfWritesFn>(module, "NvSim_UnlockVfWrites");
    EXPECT_TRUE(configure_ && machine_ && lock_ && unlock_ && clearLog_ && handleOf_ && lockVfWrites_ &&
                unlockVfWrites_);
}

void SimDriver::holdVfWrites(bool hold) {
    ASSERT_TRUE(lockVfWrites_ && unlockVfWrites_);
    (hold ? lockVfWrites_ : unlockVfWrites_)();
}

void SimDriver::configure(const std::string& scenario) {
    ASSERT_TRUE(configure_);
    int bad = configure_(scenario.c_str());
    // A nonzero result is reported as the number of the first scenario line not understood.
    ASSERT_EQ(bad, 0) << "scenario line " << bad << " not understood";
}

void SimDriver::advanceClock(uint32_t ms) {
    lock_();
    // Milliseconds become microseconds in 64 bits, so 1500 adds 1,500,000 to the offset.
    machine_()->clockOffsetUs += static_cast<uint64_t>(ms) * 1000;
    unlock_();
}

void SimDriver::clearLog() {
    if (clearLog_) clearLog_();
}

std::unique_ptr<nvsim::SimMachine> SimDriver::snapshot() {
    auto copy = std::make_unique<nvsim::SimMachine>();
    lock_();
    // The whole machine is copied under the lock, so the copy never mixes two states.
    memcpy(copy.get(), machine_(), sizeof(nvsim::SimMachine));
    unlock_();
    return copy;
}

std::vector<nvsim::SimLogEntry> SimDriver::allCalls() {
    std::vector<nvsim::SimLogEntry> out;
    lock_();
    const nvsim::SimMachine* m = machine_();
    uint32_t count = m->logCount;
    // The log is a ring of kLogCapacity slots, and logCount counts every entry ever logged. With a
    // capacity of 4 and a count of 6, entries 2 to 5 are read from slots 2, 3, 0 and 1, oldest
    // first.
    uint32_t first = count > nvsim::kLogCapacity ? count - nvsim::kLogCapacity : 0;
    for (uint32_t i = first; i < count; ++i) out.push_back(m->log[i % nvsim::kLogCapacity]);
    unlock_();
    return out;
}

std::vector<nvsim::SimLogEntry> SimDriver::calls(uint32_t id) {
    std::vector<nvsim::SimLogEntry> out;
    // The filter runs on a copy taken under one lock, so the driver is not held while entries are
    // compared.
    for (const auto& e : allCalls()) {
        if (e.id == id) out.push_back(e);
    }
    return out;
}

std::vector<uint8_t> SimDriver::lastRecord(uint32_t id) {
    std::vector<uint8_t> out;
    lock_();
    const nvsim::SimMachine* m = machine_();
    // The whole array is scanned and each later match replaces an earlier one, so the last match
    // in array order wins. Empty records are skipped.
    for (const auto& r : m->records) {
        if (r.id == id && r.size > 0) out.assign(r.bytes, r.bytes + r.size);
    }
    unlock_();
    return out;
}

uint32_t SimDriver::recordWord(uint32_t id, uint32_t offset) {
    std::vector<uint8_t> r = lastRecord(id);
    uint32_t v = 0;
    // Four bytes are read in this machine's byte order. An offset past the end returns 0, the same
    // as a stored zero.
    if (offset + 4 <= r.size()) memcpy(&v, r.data() + offset, 4);
    return v;
}

// Returns null when the export was not found.
void* SimDriver::handleOf(int card) { return handleOf_ ? handleOf_(card) : nullptr; }

}  // namespace testsupport
