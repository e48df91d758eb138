// The simulated machine: graphics cards, their devices and what the driver
// remembers between calls. One instance lives in a shared mapping so that every
// process of a test (and programs started one after another) sees one machine.
// Plain data only, fixed-width fields: the mapping may outlive a process.
#pragma once

#include <cstdint>

#include "simulated/nvapi/SimBoot.h"
#include "simulated/nvapi/SimDrift.h"
#include "simulated/nvapi/SimDriverSettings.h"
#include "simulated/nvapi/SimFans.h"
#include "simulated/nvapi/SimMemoryBus.h"
#include "simulated/nvapi/SimPower.h"
#include "simulated/nvapi/SimVfCurve.h"
#include "simulated/nvapi/SimLighting.h"
#include "simulated/nvapi/SimScan.h"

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

// The legacy per-state clock table (kHz).
constexpr int kLegacyStates = 12;
constexpr int kLegacyClocks = 32;
struct SimLegacyClock {
    uint32_t domain;
    int32_t currentKHz;
    int32_t defaultKHz;
    int32_t minKHz;
    int32_t maxKHz;
};

// Performance states with their clock and base-voltage settings.
constexpr int kPs20States = 16;
constexpr int kPs20Clocks = 8;
constexpr int kPs20Voltages = 4;
constexpr int kOverVoltages = 4;
struct SimPs20Clock {
    uint32_t domain;
    uint32_t kind;  // 0 single frequency, 1 range
    int32_t offsetKHz;
    int32_t offsetMinKHz;
    int32_t offsetMaxKHz;
    int32_t frequencyKHz;  // or the range's minimum
    int32_t rangeMaxKHz;
};
struct SimPs20Voltage {
    uint32_t domain;
    uint32_t microvolts;
    int32_t offsetUV;
    int32_t offsetMinUV;
    int32_t offsetMaxUV;
};
struct SimPs20State {
    uint32_t number;
    SimPs20Clock clocks[kPs20Clocks];
    SimPs20Voltage voltages[kPs20Voltages];
};
struct SimOverVoltage {
    uint32_t domain;
    uint32_t microvolts;
    uint32_t minUV;
    uint32_t maxUV;
};

// Performance-state information: clocks in kHz, voltages in mV.
constexpr int kInfoStates = 16;
constexpr int kInfoClocks = 32;
constexpr int kInfoVoltages = 16;
struct SimInfoEntry {
    uint32_t domain;
    int32_t value;
};
struct SimInfoState {
    uint32_t number;
    SimInfoEntry clocks[kInfoClocks];
    SimInfoEntry voltages[kInfoVoltages];
};

constexpr int kVoltageSteps = 16;
struct SimVoltageStep {
    uint32_t domain;
    uint32_t stepUV;
};

constexpr int kUsageDomains = 4;  // GPU, frame buffer, video engine, bus interface
struct SimUsage {
    uint32_t present;
    uint32_t percent;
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

    uint32_t biosRevision;
    uint32_t biosOemRevision;
    uint32_t busType;
    uint32_t pcieLanes;
    int32_t ramType;
    uint32_t frameBufferKB;
    uint32_t partitionCount;
    uint32_t shaderPipes;
    uint32_t shaderSubPipes;
    uint32_t coreCount;
    uint32_t usageFlags;
    SimUsage usage[kUsageDomains];

    uint32_t currentPstate;

    uint32_t legacyStateCount;
    uint32_t legacyClockCount;
    SimLegacyClock legacy[kLegacyStates][kLegacyClocks];

    uint32_t ps20Flags;
    uint32_t ps20StateCount;
    uint32_t ps20ClockCount;
    uint32_t ps20VoltageCount;
    SimPs20State ps20[kPs20States];
    uint32_t overVoltageCount;
    SimOverVoltage overVoltage[kOverVoltages];

    uint32_t infoStateCount;
    uint32_t infoClockCount;
    uint32_t infoVoltageCount;
    SimInfoState info[kInfoStates];

    uint32_t voltageStepCount;
    SimVoltageStep voltageSteps[kVoltageSteps];

    // Counts the driver reports instead of the real ones (0: the real one),
    // for callers that must not trust a count beyond their record.
    uint32_t legacyStatesReported;
    uint32_t legacyClocksReported;
    uint32_t ps20StatesReported;
    uint32_t ps20ClocksReported;
    uint32_t ps20VoltagesReported;
    uint32_t overVoltagesReported;
    uint32_t infoStatesReported;
    uint32_t infoClocksReported;
    uint32_t voltageStepsReported;
    SimPowerModel power;
    SimFanModel fans;
    SimVfCurveModel vf;
    SimLighting lighting;
    SimRestingOffsets resting;
    SimMemoryBusModel memoryBus;
    SimBootModel boot;
};

// What the driver says a count is.
inline uint32_t Reported(uint32_t real, uint32_t reported) { return reported != 0 ? reported : real; }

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
    SimLiveSettings live;
    SimDriverSettings driverSettings;
    SimI2cLog i2cLog;
    SimScanModel scan;
    // Added to the machine's monotonic clock: a test that records its waits
    // instead of sleeping moves the clock on by them.
    uint64_t clockOffsetUs;
    // Interface queries answered since the scenario was set: a program that
    // keeps its function table asks once per id.
    int32_t queries;
};

}  // namespace nvsim
