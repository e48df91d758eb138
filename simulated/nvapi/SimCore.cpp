/*
 * Keeps one simulated machine in a named file mapping, shared by every process that uses the same
 * NVSIM_STATE path and guarded by a named mutex. When the mapping holds no valid machine, it
 * builds one from the NVSIM_SCENARIO file or the default card. Machine() opens all of this once
 * per process. Each driver call then runs inside a CallScope, which holds the lock from
 * construction to destruction, resolves the card, applies an injected status or the record version
 * check, and logs one entry as it ends.
 */
#include "simulated/nvapi/SimCore.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace nvsim {
namespace {

HANDLE g_lock = nullptr;
HANDLE g_vfWriteLock = nullptr;
HANDLE g_file = INVALID_HANDLE_VALUE;
HANDLE g_mapping = nullptr;
SimMachine* g_machine = nullptr;
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;
// These two flags are per-process globals, not part of the shared machine, so each process
// initialises the API on its own.
bool g_apiInitialized = false;
bool g_apiUnloaded = false;

std::wstring Environment(const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    // A return of 1024 or more means the buffer was too small, so an overlong value is treated the
    // same as an unset one.
    if (n == 0 || n >= 1024) return std::wstring();
    return std::wstring(buffer, n);
}

// Objects of one simulated machine share a name derived from its state file,
// so that tests running side by side with their own files never meet.
std::wstring ObjectSuffix(const std::wstring& path) {
    // Each lowercased character is XORed in and then multiplied, so paths differing only in case
    // map to the same eight-hex-digit suffix.
    uint32_t h = 2166136261u;
    for (wchar_t ch : path) {
        h ^= static_cast<uint32_t>(towlower(ch));
        h *= 16777619u;
    }
    wchar_t text[16];
    swprintf(text, 16, L"%08X", h);
    return text;
}

std::string ReadWholeFile(const std::wstring& path) {
    std::string text;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(f);
    return text;
}

// A fresh machine from the scenario file named by NVSIM_SCENARIO, or the
// built-in default card when there is none or it cannot be read.
void BuildInitialMachine(SimMachine& m) {
    std::wstring scenarioPath = Environment(L"NVSIM_SCENARIO");
    if (!scenarioPath.empty()) {
        std::string text = ReadWholeFile(scenarioPath);
        std::vector<uint8_t> scratch(sizeof(SimMachine));
        auto* parsed = reinterpret_cast<SimMachine*>(scratch.data());
        // Parsing into a separate buffer leaves `m` untouched when a line fails, and the default
        // card is used instead.
        if (!text.empty() && ParseScenario(text.c_str(), *parsed) == 0) {
            memcpy(&m, parsed, sizeof(SimMachine));
            return;
        }
    }
    FillDefaultMachine(m);
}

BOOL CALLBACK OpenMachine(PINIT_ONCE, PVOID, PVOID*) {
    std::wstring statePath = Environment(L"NVSIM_STATE");
    // Without a state file, every such process shares the "Default" objects.
    std::wstring suffix = statePath.empty() ? L"Default" : ObjectSuffix(statePath);
    g_lock = CreateMutexW(nullptr, FALSE, (L"NvSimLock_" + suffix).c_str());
    g_vfWriteLock = CreateMutexW(nullptr, FALSE, (L"NvSimVfWriteLock_" + suffix).c_str());
    const DWORD size = sizeof(SimMachine);
    if (!statePath.empty()) {
        // OPEN_ALWAYS creates a missing file; if creation fails, g_file stays INVALID_HANDLE_VALUE
        // and the mapping below is backed by the paging file instead.
        g_file = CreateFileW(statePath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    g_mapping = CreateFileMappingW(g_file, nullptr, PAGE_READWRITE, 0, size, (L"NvSimMachine_" + suffix).c_str());
    if (g_mapping) g_machine = static_cast<SimMachine*>(MapViewOfFile(g_mapping, FILE_MAP_ALL_ACCESS, 0, 0, size));
    if (!g_machine) {
        // Without a mapping the simulation still works, for this process only.
        g_machine = static_cast<SimMachine*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    LockMachine();
    // A new file or mapping reads as zeros and fails the magic check, so it gets built. Building
    // under the lock keeps a second process from building over the first.
    if (g_machine->magic != kMachineMagic || g_machine->structSize != sizeof(SimMachine) || !g_machine->initialized) {
        BuildInitialMachine(*g_machine);
    }
    UnlockMachine();
    return TRUE;
}

}  // namespace

SimMachine& Machine() {
    InitOnceExecuteOnce(&g_once, OpenMachine, nullptr, nullptr);
    return *g_machine;
}

void LockMachine() {
    if (g_lock) WaitForSingleObject(g_lock, INFINITE);  // an abandoned lock is taken over
}

void UnlockMachine() {
    if (g_lock) ReleaseMutex(g_lock);
}

void WaitForVfWriteLock() {
    Machine();
    // Taking the lock and releasing it at once means this waits only while some thread holds it
    // through LockVfWrites.
    if (g_vfWriteLock && WaitForSingleObject(g_vfWriteLock, INFINITE) != WAIT_FAILED) ReleaseMutex(g_vfWriteLock);
}

void LockVfWrites() {
    Machine();
    if (g_vfWriteLock) WaitForSingleObject(g_vfWriteLock, INFINITE);
}

void UnlockVfWrites() {
    // The mutex belongs to the thread that took it, so only that thread's call releases it.
    if (g_vfWriteLock) ReleaseMutex(g_vfWriteLock);
}

bool ApiInitialized() { return g_apiInitialized; }
bool ApiUnloaded() { return g_apiUnloaded; }
void SetApiInitialized(bool on) { g_apiInitialized = on; }
void MarkApiUnloaded() {
    g_apiInitialized = false;
    g_apiUnloaded = true;
}

namespace {
constexpr uintptr_t kHandleBase = 0x10DE0000;
constexpr uintptr_t kHandleStride = 0x40;
}  // namespace

void* HandleOfCard(int card) {
    // Card 0 gets kHandleBase + 0x40, and card 2 gets kHandleBase + 0xC0.
    return reinterpret_cast<void*>(kHandleBase + (static_cast<uintptr_t>(card) + 1) * kHandleStride);
}

int CardOfHandle(const void* handle) {
    uintptr_t v = reinterpret_cast<uintptr_t>(handle);
    // The base itself and any value off the 0x40 stride are rejected. For example, kHandleBase +
    // 0xC0 gives 0xC0 / 0x40 - 1 = 2, which is accepted only while cardCount is above 2.
    if (v <= kHandleBase || (v - kHandleBase) % kHandleStride != 0) return -1;
    uintptr_t index = (v - kHandleBase) / kHandleStride - 1;
    if (index >= Machine().cardCount) return -1;
    return static_cast<int>(index);
}

// ---- Record ----

uint32_t Record::u32(uint32_t off) const {
    uint32_t v = 0;
    // An offset past the record's size reads as 0, and the put methods below ignore such writes.
    if (p_ && off + 4 <= size_) memcpy(&v, p_ + off, 4);
    return v;
}
uint16_t Record::u16(uint32_t off) const {
    uint16_t v = 0;
    if (p_ && off + 2 <= size_) memcpy(&v, p_ + off, 2);
    return v;
}
uint8_t Record::u8(uint32_t off) const { return (p_ && off < size_) ? p_[off] : 0; }
void Record::put32(uint32_t off, uint32_t v) {
    if (p_ && off + 4 <= size_) memcpy(p_ + off, &v, 4);
}
void Record::put16(uint32_t off, uint16_t v) {
    if (p_ && off + 2 <= size_) memcpy(p_ + off, &v, 2);
}
void Record::put8(uint32_t off, uint8_t v) {
    if (p_ && off < size_) p_[off] = v;
}
void Record::putBytes(uint32_t off, const void* src, uint32_t n) {
    // Checking n against size_ - off avoids overflowing off + n.
    if (p_ && off <= size_ && n <= size_ - off) memcpy(p_ + off, src, n);
}

uint64_t SimClockMicroseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // The counter is split into whole seconds and a remainder, so the multiplication by 1000000 is
    // never applied to the full count.
    uint64_t real = static_cast<uint64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                                          now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
    return real + Machine().clockOffsetUs;
}

// ---- Version words ----

namespace {
struct LargeRecord {
    uint32_t word;
    uint32_t size;
};
// The V/F points status: 88844 bytes, version 2.
constexpr LargeRecord kLargeRecords[] = {{0x35B0C, 88844}};
}  // namespace

uint32_t RecordSizeOfVersion(uint32_t word) {
    for (const LargeRecord& r : kLargeRecords) {
        if (r.word == word) return r.size;
    }
    // For an ordinary word such as 0x1002C, the size is 0x2C and the version is 1. For 0x35B0C,
    // the table gives 88844 (0x15B0C), and 0x35B0C & ~0x15B0C = 0x20000, which is version 2.
    return word & 0xFFFF;
}

uint32_t RecordVersionNumber(uint32_t word) { return (word & ~RecordSizeOfVersion(word)) >> 16; }

// ---- CallScope ----

CallScope::CallScope(uint32_t id, const void* handle, bool needsCard, void* record,
                     std::initializer_list<uint32_t> versions)
    : machine_(Machine()), id_(id) {
    LockMachine();
    card_ = needsCard ? CardOfHandle(handle) : kNoCard;
    recordBytes_ = static_cast<uint8_t*>(record);
    // The version word is read before any check, so a call that fails the check still logs the
    // version its caller passed.
    if (recordBytes_) memcpy(&version_, recordBytes_, 4);

    // Every early return still logs, because the destructor writes the entry. The checks run in
    // order: initialisation, then handle, then an injected status, then the version.
    if (!ApiInitialized()) {
        flags_ |= ApiUnloaded() ? kLogAfterUnload : kLogBeforeInit;
        status_ = kApiNotInitialized;
        return;
    }
    if (needsCard && card_ < 0) {
        status_ = kInvalidHandle;
        return;
    }
    if (injected(status_)) return;
    if (versions.size() > 0) checkRecord(versions);
}

CallScope::~CallScope() {
    SimMachine& m = machine_;
    // The log is a ring: once logCount passes kLogCapacity, each new entry overwrites the oldest.
    SimLogEntry& e = m.log[m.logCount % kLogCapacity];
    e.seq = ++m.seq;
    e.id = id_;
    e.card = card_ == kNoCard ? -1 : card_;
    e.version = version_;
    e.status = status_;
    e.pid = GetCurrentProcessId();
    e.flags = flags_;
    memcpy(e.args, args_, sizeof args_);
    ++m.logCount;
    UnlockMachine();
}

bool CallScope::injected(int32_t& status) {
    int cardForFault = card_ == kNoCard ? -1 : card_;
    for (SimFault& f : machine_.faults) {
        if (f.id != id_) continue;
        if (f.version != 0 && f.version != version_) continue;
        if (f.card >= 0 && f.card != cardForFault) continue;
        // Every fault that matches the id, version and card counts the call, even one whose window
        // has passed. The first fault whose window holds the count decides the status.
        uint32_t n = ++f.seen;
        uint32_t first = f.fromCall == 0 ? 1 : f.fromCall;
        if (n < first) continue;
        // With fromCall=3 and times=2, calls 3 and 4 fail; times=0 keeps failing from fromCall on.
        if (f.times != 0 && n >= first + f.times) continue;
        status = f.status;
        return true;
    }
    return false;
}

bool CallScope::versionAccepted(uint32_t version, std::initializer_list<uint32_t> versions) const {
    bool known = false;
    for (uint32_t v : versions) known = known || v == version;
    if (!known) return false;
    int cardForRule = card_ == kNoCard ? -1 : card_;
    for (const SimVersionRule& r : machine_.versionRules) {
        // The first rule matching the id and card decides alone, checking up to six of its listed
        // versions; a later rule is never consulted.
        if (r.id != id_ || (r.card >= 0 && r.card != cardForRule)) continue;
        for (uint32_t i = 0; i < r.count && i < 6; ++i) {
            if (r.versions[i] == version) return true;
        }
        return false;
    }
    if (card_ >= 0 && machine_.cards[card_].maxRecordVersion != 0) {
        // With maxRecordVersion=1, a version-2 word is refused even though the driver lists it.
        return RecordVersionNumber(version) <= machine_.cards[card_].maxRecordVersion;
    }
    return true;
}

void CallScope::checkRecord(std::initializer_list<uint32_t> versions) {
    if (!recordBytes_) {
        status_ = kInvalidArgument;
        return;
    }
    // The copy is kept even when the version is then refused, so a test can see what was passed.
    keepRecordCopy();
    if (!versionAccepted(version_, versions)) {
        status_ = kIncompatibleStructVersion;
        return;
    }
    // On refusal, record_ keeps size 0, so its reads give 0 and its writes do nothing.
    record_ = Record(recordBytes_, RecordSizeOfVersion(version_));
}

void CallScope::keepRecordCopy() {
    SimRecordCopy* slot = nullptr;
    for (SimRecordCopy& r : machine_.records) {
        if (r.id == id_) {
            slot = &r;
            break;
        }
    }
    if (!slot) {
        slot = &machine_.records[0];
        for (SimRecordCopy& r : machine_.records) {
            // With no slot for this id, the one with the lowest seq is reused, which is an unused
            // one (seq 0) or the oldest.
            if (r.seq < slot->seq) slot = &r;
        }
    }
    // The size kept is the low 16 bits of the word, not RecordSizeOfVersion, capped at
    // kRecordBytes.
    uint32_t size = version_ & 0xFFFF;
    if (size > kRecordBytes) size = kRecordBytes;
    slot->id = id_;
    // machine_.seq + 1 is the seq that this call's log entry receives in the destructor, since the
    // lock is held throughout.
    slot->seq = machine_.seq + 1;
    slot->size = size;
    memset(slot->bytes, 0, sizeof slot->bytes);
    memcpy(slot->bytes, recordBytes_, size);
}

}  // namespace nvsim
