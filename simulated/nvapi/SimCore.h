// The machinery every simulated driver function runs through: the shared
// machine, its lock, the call log, injected statuses and record version checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "simulated/nvapi/SimModel.h"

namespace nvsim {

// The shared machine of this process (mapped on first use) and its lock.
SimMachine& Machine();
void LockMachine();
void UnlockMachine();
// A second lock that only the curve-point writes wait for (outside the
// machine's lock), so that a test can hold a VF job while every other call,
// the program's window thread's among them, goes on.
void WaitForVfWriteLock();
void LockVfWrites();
void UnlockVfWrites();

// Builds a machine from scenario text into `out`; 0 or the failing line number.
int ParseScenario(const char* text, SimMachine& out);
void FillDefaultMachine(SimMachine& m);
void FillDefaultCard(SimCard& c, int index);

void* HandleOfCard(int card);
int CardOfHandle(const void* handle);  // -1 when unknown

// Whether this process has initialised the driver API (and not unloaded it).
bool ApiInitialized();
void SetApiInitialized(bool on);
void MarkApiUnloaded();
bool ApiUnloaded();

// The machine's monotonic clock in microseconds, shared by its processes;
// call under the machine's lock.
uint64_t SimClockMicroseconds();

// A record's size and version number as the driver reads its version word.
// Records above 64 KB let their size run into the version bits: the driver
// knows their true size and takes the version from what lies above it.
uint32_t RecordSizeOfVersion(uint32_t word);
uint32_t RecordVersionNumber(uint32_t word);

// A view of a caller's record that never reads or writes past the size that
// its version word gives.
class Record {
public:
    Record() = default;
    Record(uint8_t* bytes, uint32_t size) : p_(bytes), size_(size) {}
    uint32_t size() const { return size_; }
    uint32_t version() const { return u32(0); }

    uint32_t u32(uint32_t off) const;
    int32_t i32(uint32_t off) const { return static_cast<int32_t>(u32(off)); }
    uint16_t u16(uint32_t off) const;
    uint8_t u8(uint32_t off) const;
    void put32(uint32_t off, uint32_t v);
    void putI32(uint32_t off, int32_t v) { put32(off, static_cast<uint32_t>(v)); }
    void put16(uint32_t off, uint16_t v);
    void put8(uint32_t off, uint8_t v);
    void putBytes(uint32_t off, const void* src, uint32_t n);

private:
    uint8_t* p_ = nullptr;
    uint32_t size_ = 0;
};

constexpr int kNoCard = -2;  // for the few calls that name no card

// One driver call: takes the machine's lock, resolves the card, applies an
// injected status and the version check, and logs the outcome when it ends.
class CallScope {
public:
    // `handle` is ignored when `needsCard` is false. `record` may be null for
    // calls without a record; `versions` lists what the driver knows for it.
    CallScope(uint32_t id, const void* handle, bool needsCard, void* record = nullptr,
              std::initializer_list<uint32_t> versions = {});
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    bool ok() const { return status_ == kOk; }
    int32_t status() const { return status_; }
    int cardIndex() const { return card_; }
    SimCard& card() { return machine_.cards[card_]; }
    SimMachine& machine() { return machine_; }
    Record& record() { return record_; }
    uint32_t version() const { return version_; }
    uint32_t versionNumber() const { return version_ >> 16; }

    void arg(int i, uint32_t v) {
        if (i >= 0 && i < 4) args_[i] = v;
    }
    int32_t finish(int32_t status) {
        status_ = status;
        return status_;
    }
    // An injected status for `id` at this point (used by ids that fail in a
    // second step, such as a setter's write after its checks).
    bool injected(int32_t& status);

private:
    void checkRecord(std::initializer_list<uint32_t> versions);
    bool versionAccepted(uint32_t version, std::initializer_list<uint32_t> versions) const;
    void keepRecordCopy();

    SimMachine& machine_;
    uint32_t id_;
    int card_ = -1;
    int32_t status_ = kOk;
    uint32_t version_ = 0;
    uint32_t flags_ = 0;
    uint32_t args_[4] = {};
    uint8_t* recordBytes_ = nullptr;
    Record record_;
};

// A driver function the query entry hands out.
struct Entry {
    uint32_t id;
    void* function;
};

struct EntryList {
    const Entry* entries;
    size_t count;
};

template <class Fn>
constexpr Entry MakeEntry(uint32_t id, Fn* fn) {
    return Entry{id, reinterpret_cast<void*>(fn)};
}

template <size_t N>
constexpr EntryList MakeList(const Entry (&entries)[N]) {
    return EntryList{entries, N};
}

}  // namespace nvsim
