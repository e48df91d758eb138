// The simulated machine: graphics cards, their devices and what the driver
// remembers between calls. One instance lives in a shared mapping so that every
// process of a test (and programs started one after another) sees one machine.
// Plain data only, fixed-width fields: the mapping may outlive a process.
#pragma once

#include <cstdint>

namespace nvsim {

constexpr uint32_t kMachineMagic = 0x4D53564E;  // "NVSM"
constexpr int kMaxCards = 16;
constexpr int kMaxFaults = 64;
constexpr int kMaxVersionRules = 32;
constexpr int kLogCapacity = 8192;
constexpr int kRecordSlots = 64;
constexpr int kRecordBytes = 16384;

// Driver statuses that callers tell apart.
constexpr int32_t kOk = 0;
constexpr int32_t kError = -1;
constexpr int32_t kNoImplementation = -3;
constexpr int32_t kApiNotInitialized = -4;
constexpr int32_t kInvalidArgument = -5;
constexpr int32_t kNvidiaDeviceNotFound = -6;
constexpr int32_t kInvalidHandle = -8;
constexpr int32_t kIncompatibleStructVersion = -9;
constexpr int32_t kNotSupported = -104;
constexpr int32_t kSettingNotFound = -160;
constexpr int32_t kDebugMode = -217;

enum CardKind : uint32_t { kPhysical = 0, kComputeOnly = 1 };

constexpr int kClockDomains = 32;

struct SimClockDomain {
    uint32_t present;
    uint32_t currentKHz;
    uint32_t baseKHz;
    uint32_t boostKHz;
};

struct SimCard {
    uint32_t kind;
    char name[64];
    uint32_t pciDevice;     // vendor id low, device id high
    uint32_t pciSubsystem;  // subsystem vendor low, subsystem id high
    uint32_t pciRevision;
    uint32_t pciExtDevice;
    uint32_t maxRecordVersion;  // 0: every version the driver knows
    uint32_t debugMode;         // the four debug-mode writes answer -217
    SimClockDomain clocks[kClockDomains];
};

// A status that replaces a call's normal outcome.
struct SimFault {
    uint32_t id;        // interface id; 0 = unused slot
    int32_t status;
    uint32_t version;   // 0: any record version
    int32_t card;       // -1: any card (and calls without a card)
    uint32_t fromCall;  // 1-based index among matching calls; 0 and 1 both mean the first
    uint32_t times;     // how many matching calls fail; 0: every one from fromCall on
    uint32_t seen;      // matching calls so far
};

// Which record versions a card accepts for one id, replacing the driver's list.
struct SimVersionRule {
    uint32_t id;
    int32_t card;  // -1: every card
    uint32_t count;
    uint32_t versions[6];
};

struct SimLogEntry {
    uint32_t seq;
    uint32_t id;
    int32_t card;       // -1 when the call names no card or the handle is unknown
    uint32_t version;   // record version word, 0 when the call takes no record
    int32_t status;
    uint32_t pid;
    uint32_t flags;     // kLogAfterUnload, kLogBeforeInit
    uint32_t args[4];   // scalar arguments or key record words, per id
};
constexpr uint32_t kLogAfterUnload = 1;
constexpr uint32_t kLogBeforeInit = 2;

// The last record received for an id, as the caller passed it in.
struct SimRecordCopy {
    uint32_t id;
    uint32_t seq;
    uint32_t size;
    uint8_t bytes[kRecordBytes];
};

struct SimMachine {
    uint32_t magic;
    uint32_t structSize;
    uint32_t initialized;
    uint32_t seq;

    uint32_t noCards;              // a scenario without cards means no card at all
    int32_t initStatus;            // what the initialise entry answers
    int32_t physicalEnumStatus;
    int32_t computeEnumStatus;
    int32_t physicalCountOverride;  // >= 0: reported count, whatever the card list holds
    int32_t computeCountOverride;

    uint32_t driverVersion;     // e.g. 53614 for 536.14
    char driverBranch[64];

    uint32_t cardCount;
    SimCard cards[kMaxCards];

    SimFault faults[kMaxFaults];
    SimVersionRule versionRules[kMaxVersionRules];

    uint32_t logCount;  // entries written; the newest kLogCapacity are kept
    SimLogEntry log[kLogCapacity];

    SimRecordCopy records[kRecordSlots];
};

}  // namespace nvsim
