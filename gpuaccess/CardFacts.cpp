/*
 * Reads facts about one card from the driver, addressing each card by its slot index `gpu` and
 * each driver function by a 32-bit id passed to NvCall. Text results go through CopyText into the
 * caller's buffer, cut to fit. The text readers return 1 on success and 0 on failure, while the
 * count readers return 0 both for a failed read and for a true zero. Several readers take a handle
 * from SlotTestedHandle and stop when it is null; the others pass SlotHandle straight to the
 * driver and leave failure to CheckNvAPIStatus. The usage reader fills a versioned NvRecord and
 * picks its fields by byte offset.
 */
#include "gpuaccess/CardFacts.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "gpuaccess/NvApiFrame.h"

namespace {

// Driver call ids, each passed as the first argument of NvCall.
constexpr uint32_t kNvIdBiosRevision = 0xACC3DA0A;
constexpr uint32_t kNvIdBiosOemRevision = 0x2D43FB31;
constexpr uint32_t kNvIdBusType = 0x1BB18724;
constexpr uint32_t kNvIdPcieLanes = 0xD048C3B1;
constexpr uint32_t kNvIdDriverVersion = 0x2926AAAD;
constexpr uint32_t kNvIdFullName = 0xCEEE8E9F;
constexpr uint32_t kNvIdCoreCount = 0xC7026A87;
constexpr uint32_t kNvIdPciIdentifiers = 0x2DDFB66E;
constexpr uint32_t kNvIdPartitionCount = 0x86F05D7A;
constexpr uint32_t kNvIdRamType = 0x57F7CAAC;
constexpr uint32_t kNvIdShaderPipes = 0x63E2F56F;
constexpr uint32_t kNvIdShaderSubPipes = 0x0BE17923;
constexpr uint32_t kNvIdUsage = 0x60DED2ED;
constexpr uint32_t kNvIdFrameBufferSize = 0x46FBEB03;

// Usage record: four entries from +8 in the order GPU, frame buffer, video
// engine, bus interface; each +0 flags (bit 0 present), +4 percent.
constexpr uint32_t kUsageVersion = NvRecordVersion(1, 72);
// A byte offset, not a count: entry k starts at 8 + 8 * k, so the frame-buffer entry (k = 1) has
// its flags at 16 and its percent at 20.
constexpr uint32_t kUsageEntries = 8;
constexpr uint32_t kUsageEntrySize = 8;
constexpr uint32_t kUsagePercent = 4;

// Size of the branch buffer that the driver-version call fills; its text is never read.
constexpr unsigned kBranchBytes = 64;

// Bus codes returned by the bus-type call, each of which GetBusTypeNvAPI maps to a name.
constexpr int kBusPci = 1;
constexpr int kBusUntouched = 2;
constexpr int kBusPciExpress = 3;
constexpr int kBusFpci = 4;
constexpr int kBusAxi = 5;

// Indexed by the driver's memory-type code, so code 0 gives a single space.
const wchar_t* const kRamTypes[] = {
    L" ",     L"SDRAM",  L"DDR",    L"DDR2", L"GDDR2", L"GDDR3", L"GDDR4", L"DDR3",
    L"GDDR5", L"LPDDR2", L"GDDR5X", L"HBM",  L"HBM2",  L"SDDR4", L"GDDR6", L"GDDR6X",
};

// The readers that take a count refuse a null buffer or a zero count, which also keeps CopyText's
// count - 1 from wrapping below zero.
bool Usable(const wchar_t* text, unsigned count) { return text != nullptr && count > 0; }

// Copies `src` into the caller's buffer, cut to fit and always terminated.
void CopyText(wchar_t* text, unsigned count, const wchar_t* src) {
    size_t n = wcslen(src);
    // Leaves room for the terminator: with count 8 and a 12-character source, 7 characters are
    // copied and text[7] gets the null.
    if (n >= count) n = count - 1;
    wmemcpy(text, src, n);
    text[n] = L'\0';
}

// A driver word read through `id` on `handle`; false when the call fails.
bool ReadWord(uint32_t id, NvPhysicalGpuHandle handle, uint32_t& value) {
    // Zeroed first, so a failed call leaves 0 in `value`.
    value = 0;
    return CheckNvAPIStatus(NvCall(id, handle, &value)) == 0;
}

// Returns 0 both when the read fails and when the driver reports zero, so callers cannot tell the
// two apart.
int ReadCount(uint32_t id, int gpu) {
    uint32_t value = 0;
    return ReadWord(id, SlotHandle(gpu), value) ? static_cast<int>(value) : 0;
}

}  // namespace

int GetBIOSVersionNvAPI(int gpu, wchar_t* text, unsigned count) {
    if (!Usable(text, count)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    uint32_t revision = 0;
    if (!ReadWord(kNvIdBiosRevision, handle, revision)) return 0;
    uint32_t oem = 0;
    if (!ReadWord(kNvIdBiosOemRevision, handle, oem)) oem = 0;  // not an error
    wchar_t formatted[32];
    // Prints the four revision bytes from high to low, then the low OEM byte, each as two hex
    // digits: revision 0x12345678 with OEM 0x09 gives "12.34.56.78.09", which fits the
    // 32-character buffer.
    swprintf(formatted, std::size(formatted), L"%02X.%02X.%02X.%02X.%02X", (revision >> 24) & 0xFF,
             (revision >> 16) & 0xFF, (revision >> 8) & 0xFF, revision & 0xFF, oem & 0xFF);
    CopyText(text, count, formatted);
    return 1;
}

int GetBusTypeNvAPI(int gpu, wchar_t* text, unsigned count) {
    if (!Usable(text, count)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    uint32_t type = 0;
    if (!ReadWord(kNvIdBusType, handle, type)) return 0;
    switch (static_cast<int>(type)) {
    case kBusPci: CopyText(text, count, L"PCI"); return 1;
    // Returns success without writing anything, so the caller's buffer keeps whatever it held.
    case kBusUntouched: return 1;
    case kBusPciExpress: {
        uint32_t lanes = 0;
        // Fetches the handle again for the lane read; when either step fails, the text still
        // reports "PCI Express x0".
        NvPhysicalGpuHandle again = SlotTestedHandle(gpu);
        if (!again || !ReadWord(kNvIdPcieLanes, again, lanes)) lanes = 0;
        wchar_t formatted[40];
        swprintf(formatted, std::size(formatted), L"PCI Express x%d", static_cast<int>(lanes));
        CopyText(text, count, formatted);
        return 1;
    }
    case kBusFpci: CopyText(text, count, L"FPCI"); return 1;
    case kBusAxi: CopyText(text, count, L"AXI"); return 1;
    // A code outside 1 to 5 still counts as success.
    default: CopyText(text, count, L"Unknown"); return 1;
    }
}

int GetDriverVersionNvAPI(wchar_t* text, unsigned count) {
    if (!Usable(text, count)) return 0;
    uint32_t version = 0;
    char branch[kBranchBytes] = {};
    // Only `version` is used; the text the driver puts in `branch` is ignored.
    if (CheckNvAPIStatus(NvCall(kNvIdDriverVersion, &version, branch)) != 0) return 0;
    wchar_t formatted[32];
    // The driver's number is in hundredths: 53141 becomes "531.41", and %3lu pads a two-digit
    // major part, so 9885 becomes " 98.85".
    swprintf(formatted, std::size(formatted), L"%3lu.%02lu", static_cast<unsigned long>(version / 100),
             static_cast<unsigned long>(version % 100));
    CopyText(text, count, formatted);
    return 1;
}

int GetFullNameNvAPI(int gpu, wchar_t* text) {
    if (!text) return 0;
    char name[kFullNameBytes + 1] = {};
    if (CheckNvAPIStatus(NvCall(kNvIdFullName, SlotHandle(gpu), name)) != 0) return 0;
    // The driver's text need not be terminated: at most 64 bytes are taken,
    // and the caller's 64 characters keep room for the null.
    int bytes = static_cast<int>(strnlen(name, kFullNameBytes));
    wchar_t wide[kFullNameBytes + 1] = {};
    // Converts with the system ANSI code page into at most 64 wide characters. An empty name skips
    // the conversion and yields an empty string, while a failed conversion of a non-empty name
    // fails the whole call.
    int n = bytes == 0 ? 0 : MultiByteToWideChar(CP_ACP, 0, name, bytes, wide, kFullNameBytes);
    if (bytes != 0 && n <= 0) return 0;
    // With a count of 64, CopyText stores at most 63 characters plus the null.
    CopyText(text, kFullNameBytes, wide);
    return 1;
}

// Each count is a single driver word, and any failure gives 0.
int GetGpuCoreCount(int gpu) { return ReadCount(kNvIdCoreCount, gpu); }
int GetPartitionCountNvAPI(int gpu) { return ReadCount(kNvIdPartitionCount, gpu); }
int GetShaderPipeCountNvAPI(int gpu) { return ReadCount(kNvIdShaderPipes, gpu); }
int GetShaderSubPipeCountNvAPI(int gpu) { return ReadCount(kNvIdShaderSubPipes, gpu); }

// Any output pointer may be null and is then skipped; no output is written unless the driver call
// succeeds.
int GetPCIIdentifiersNvAPI(int gpu, unsigned long* deviceWord, unsigned long* subsystemWord, unsigned long* revision,
                           unsigned long* extendedDeviceId) {
    uint32_t device = 0, subsystem = 0, rev = 0, ext = 0;
    if (CheckNvAPIStatus(NvCall(kNvIdPciIdentifiers, SlotHandle(gpu), &device, &subsystem, &rev, &ext)) != 0) {
        return 0;
    }
    if (deviceWord) *deviceWord = device;
    if (subsystemWord) *subsystemWord = subsystem;
    if (revision) *revision = rev;
    if (extendedDeviceId) *extendedDeviceId = ext;
    return 1;
}

int GetRamType(int gpu, wchar_t* text, unsigned count) {
    if (!Usable(text, count)) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    uint32_t code = 0;
    if (!ReadWord(kNvIdRamType, handle, code)) return 0;
    int type = static_cast<int>(code);
    // Codes 0 to 15 index the table, so code 15 gives "GDDR6X"; any other code gives "-".
    CopyText(text, count, type >= 0 && type < static_cast<int>(std::size(kRamTypes)) ? kRamTypes[type] : L"-");
    return 1;
}

long GetUtilizationNvAPI(int gpu, int domain) {
    // Maps the public domain numbers to record entries: domains 0, 4, 2 and 3 become entries 0, 1,
    // 2 and 3, so the frame buffer's domain 4 reads entry 1. Any other domain returns -1 without
    // calling the driver.
    int entry = -1;
    switch (domain) {
    case kUsageGpu: entry = 0; break;
    case kUsageFrameBuffer: entry = 1; break;
    case kUsageVideoEngine: entry = 2; break;
    case kUsageBusInterface: entry = 3; break;
    default: return -1;
    }
    // The record is sized from its version word and stamped with it before the call.
    NvRecord record(NvRecordSize(kUsageVersion));
    record.setVersion(kUsageVersion);
    if (CheckNvAPIStatus(NvCall(kNvIdUsage, SlotHandle(gpu), record.data())) != 0) return -1;
    uint32_t off = kUsageEntries + kUsageEntrySize * static_cast<uint32_t>(entry);
    // Bit 0 of the entry's flags marks the domain as present; without it the percent is not read
    // and -1 is returned.
    if ((record.u32(off) & 1) == 0) return -1;
    return static_cast<long>(record.u32(off + kUsagePercent));
}

int GetVideoMemoryNvAPI(int gpu) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    uint32_t kb = 0;
    if (!ReadWord(kNvIdFrameBufferSize, handle, kb)) return 0;
    // The 64-bit sum keeps a kb value near its maximum from wrapping: 1535 KB gives 1 MB and 1536
    // KB gives 2 MB.
    return static_cast<int>((static_cast<uint64_t>(kb) + 512) / 1024);  // half a MB rounds up
}
