// The frame every driver call of the suite goes through: the driver library
// loaded from the system folder, the table of cards, the status check with the
// debug-mode warning, and the shared call helper with its version ladder.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

#include "gpuaccess/NvRecord.h"

using NvPhysicalGpuHandle = void*;

constexpr int kGpuTableSize = 128;
constexpr int kEnumerationCapacity = 64;

extern NvPhysicalGpuHandle GpuHandleTable[kGpuTableSize];
extern int GpuHandleCount;
extern std::atomic<int> DebugModeWarningArmed;

// Driver statuses that the layer tells apart.
constexpr int kNvStatusOk = 0;
constexpr int kNvStatusNoImplementation = -3;  // also: the driver has no such interface
constexpr int kNvStatusIncompatibleVersion = -9;
constexpr int kNvStatusNotSupported = -104;
constexpr int kNvStatusDebugMode = -217;

// Interface ids of the frame.
constexpr uint32_t kNvIdInitialize = 0x0150E828;
constexpr uint32_t kNvIdUnload = 0xD22BDD7E;
constexpr uint32_t kNvIdEnumPhysicalGpus = 0xE5AC921F;
constexpr uint32_t kNvIdEnumTccGpus = 0xD9930B07;

int InitializeNvAPI();
int CheckNvAPIStatus(int status);
int IsDebugModeNvAPI(int status);
void ArmDebugModeWarning(int flag);
// The driver's unload entry; no layer function may be called afterwards.
void UnloadNvAPI();

// The driver library's file name in the system folder, when a program needs
// another one than its bitness's own ("nvapi64.dll", "nvapi.dll"). Only a
// plain file name is taken, and only before the first driver call; `fileName`
// must stay valid.
void UseDriverLibrary(const wchar_t* fileName);

// Shows the debug-mode warning; tests replace it to count the boxes.
using DebugModeWarningBox = void (*)(const wchar_t* text, const wchar_t* caption);
void SetDebugModeWarningBox(DebugModeWarningBox box);

// The driver function behind `id`, looked up once and remembered; null when the
// driver library is missing or does not know the id.
void* QueryNvInterface(uint32_t id);

// Calls driver function `id` with `args`; an id the driver does not offer is a
// failed call with kNvStatusNoImplementation, never a call through null.
template <class... Args>
int NvCall(uint32_t id, Args... args) {
    using Function = int(__cdecl*)(Args...);
    auto function = reinterpret_cast<Function>(QueryNvInterface(id));
    if (!function) return kNvStatusNoImplementation;
    return function(args...);
}

// Whether a boundary value in MHz or mV still fits the driver's signed 32-bit
// kHz or µV field once multiplied by 1000; a garbled stored value does not.
constexpr bool FitsThousandfold(long long value) { return value >= INT32_MIN / 1000 && value <= INT32_MAX / 1000; }

// The card's handle for a function with the slot test: null for an index
// outside the table, an empty slot or an empty table.
NvPhysicalGpuHandle SlotTestedHandle(int gpu);
// The card's handle for a function without the slot test: whatever the slot
// holds (null for an index outside the table, which the driver then refuses).
NvPhysicalGpuHandle SlotHandle(int gpu);

// The version ladder: `record` is zeroed and carries its input fields; each
// version is written in turn, newest first, while the driver answers -9.
template <class CallFn>
int NvCallLadder(NvRecord& record, std::initializer_list<uint32_t> versions, CallFn call) {
    int status = kNvStatusIncompatibleVersion;
    for (uint32_t version : versions) {
        record.setVersion(version);
        status = call(record.data());
        if (status != kNvStatusIncompatibleVersion) break;
    }
    return status;
}
