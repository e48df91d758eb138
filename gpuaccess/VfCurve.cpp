/*
 * Reads the GPU's voltage-frequency curve and voltages, and changes them, through fixed-size
 * NvRecord buffers read at fixed byte offsets. Each curve call first reads the clock-domain record
 * and then the VF-point record. A domain counts when its bit is set in the domain mask and its
 * type field is 0, and it owns the point indices first..last. Per-point offsets are stored in
 * thousandths of a MHz in a separate control record, while callers deal in MHz. To set one offset,
 * the current control record is read, only that point's offset is changed, and the record is
 * written back.
 */
#include "gpuaccess/VfCurve.h"

#include <cstdint>
#include <cstring>

#include "gpuaccess/NvApiFrame.h"

namespace {

constexpr uint32_t kNvIdClockDomainInfo = 0x64B43A6A;
constexpr uint32_t kNvIdVfPointInfo = 0x507B4B59;
constexpr uint32_t kNvIdVfControlGet = 0x23F1B133;
constexpr uint32_t kNvIdVfControlSet = 0x0733E009;
constexpr uint32_t kNvIdCoreVoltage = 0x465F9BCF;
constexpr uint32_t kNvIdVoltageDomainsStatus = 0xC16C7E2C;
constexpr uint32_t kNvIdOverVoltagePercentGet = 0x9DF23CA1;
constexpr uint32_t kNvIdOverVoltagePercentSet = 0xB9306D9B;

constexpr int kKilo = 1000;

// Clock-domain information.
constexpr uint32_t kDomainInfoVersion = NvRecordVersion(1, 2344);
constexpr uint32_t kDomainMask = 4;
constexpr uint32_t kDomainEntries = 40;
constexpr uint32_t kDomainEntrySize = 72;
constexpr uint32_t kDomainType = 0;
constexpr uint32_t kDomainClock = 4;
constexpr uint32_t kDomainOffsetMax = 40;
constexpr uint32_t kDomainOffsetMin = 44;
constexpr uint32_t kDomainFirstPoint = 48;
constexpr uint32_t kDomainLastPoint = 49;
constexpr uint32_t kDomainCapacity = 32;

// VF-point information.
constexpr uint32_t kPointInfoVersion = NvRecordVersion(1, 6188);
constexpr uint32_t kPointMask = 4;
constexpr uint32_t kPointMaskBytes = 32;
constexpr uint32_t kPointInfoEntries = 68;
constexpr uint32_t kPointInfoEntrySize = 24;
constexpr uint32_t kPointCapacity = 255;

// VF points control.
constexpr uint32_t kControlVersion = NvRecordVersion(2, 9248);
constexpr uint32_t kControlEntries = 68;
constexpr uint32_t kControlEntrySize = 36;
constexpr uint32_t kControlOffset = 20;

// Core voltage.
constexpr uint32_t kCoreVoltageVersion = NvRecordVersion(1, 76);
constexpr uint32_t kCoreRailId = 36;
constexpr uint32_t kCoreRailMicrovolts = 40;

// Voltage-domain status.
constexpr uint32_t kVoltageDomainsVersion = NvRecordVersion(1, 140);
constexpr uint32_t kVoltageDomainsCount = 8;
constexpr uint32_t kVoltageDomains = 12;
constexpr uint32_t kVoltageDomainSize = 8;
constexpr uint32_t kVoltageDomainValue = 4;
constexpr uint32_t kVoltageDomainsCapacity = 16;

// Over-voltage percentage.
constexpr uint32_t kPercentVersion = NvRecordVersion(1, 40);
constexpr uint32_t kPercentValue = 4;
constexpr int kPercentReadBackFailed = 255;

// Byte offsets of entry i in each record. Example: domain 2 starts at 40 + 72*2 = 184, and control
// entry 10 starts at 68 + 36*10 = 428, with its offset at 448.
uint32_t DomainEntry(uint32_t i) { return kDomainEntries + kDomainEntrySize * i; }
uint32_t PointInfoEntry(uint32_t p) { return kPointInfoEntries + kPointInfoEntrySize * p; }
uint32_t ControlEntry(uint32_t p) { return kControlEntries + kControlEntrySize * p; }

// Bit `bit` is in byte maskOffset + bit/8, at position bit%8. Example: point 13 is byte 4 + 1 = 5,
// bit 5.
bool MaskBit(const NvRecord& r, uint32_t maskOffset, uint32_t bit) { return (r.u8(maskOffset + bit / 8) >> (bit % 8)) & 1; }

// The version must be written into the record before the call.
bool ReadRecord(uint32_t id, NvPhysicalGpuHandle handle, NvRecord& record, uint32_t version) {
    record.setVersion(version);
    return CheckNvAPIStatus(NvCall(id, handle, record.data())) == 0;
}

// The curve's layout: the clock-domain entries, then the points in use.
struct CurveInfo {
    NvRecord domains{NvRecordSize(kDomainInfoVersion)};
    NvRecord points{NvRecordSize(kPointInfoVersion)};
};

// Reads the domains and, only when that worked, the points.
bool clientClkInfoGet(int gpu, CurveInfo& info) {
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    if (!ReadRecord(kNvIdClockDomainInfo, handle, info.domains, kDomainInfoVersion)) return false;
    return ReadRecord(kNvIdVfPointInfo, handle, info.points, kPointInfoVersion);
}

bool DomainCounts(const NvRecord& domains, uint32_t i) {
    // Both the domain's bit in the 32-bit mask and a type field of 0 are required.
    return ((domains.u32(kDomainMask) >> i) & 1) && domains.u32(DomainEntry(i) + kDomainType) == 0;
}

// A run's last point index kept inside the records' 255 points.
uint32_t LastPointOfRun(const NvRecord& domains, uint32_t i) {
    uint32_t last = domains.u8(DomainEntry(i) + kDomainLastPoint);
    // Example: a stored last point of 255 becomes 254, so a run never goes past point 254.
    return last < kPointCapacity ? last : kPointCapacity - 1;
}

// Integer division truncates toward zero. Example: -12500 gives -12.
int KiloToMega(int32_t kilo) { return kilo / kKilo; }

}  // namespace

int clientClkInfo(int gpu, int domain, int unused, int what) {
    CurveInfo info;
    if (!clientClkInfoGet(gpu, info)) return 0;
    // If several counted domains match the clock, the last one wins. No match, an unknown `what`
    // or a failed read all give 0.
    int result = 0;
    for (uint32_t i = 0; i < kDomainCapacity; ++i) {
        if (!DomainCounts(info.domains, i)) continue;
        uint32_t entry = DomainEntry(i);
        if (info.domains.u32(entry + kDomainClock) != static_cast<uint32_t>(domain)) continue;
        switch (what) {
        case kVfOffsetMin: result = KiloToMega(info.domains.i32(entry + kDomainOffsetMin)); break;
        case kVfOffsetMax: result = KiloToMega(info.domains.i32(entry + kDomainOffsetMax)); break;
        case kVfFirstPoint: result = info.domains.u8(entry + kDomainFirstPoint); break;
        case kVfLastPoint: result = info.domains.u8(entry + kDomainLastPoint); break;
        default: result = 0; break;
        }
    }
    return result;
}

int clientClkControl(int gpu, int point) {
    CurveInfo info;
    if (!clientClkInfoGet(gpu, info)) return 0;
    NvRecord control(NvRecordSize(kControlVersion));
    // The point-in-use mask is copied from the point record, so the control read covers every
    // point in use.
    memcpy(control.data() + kPointMask, info.points.data() + kPointMask, kPointMaskBytes);
    if (!ReadRecord(kNvIdVfControlGet, SlotHandle(gpu), control, kControlVersion)) return 0;
    int32_t offset = 0;
    for (uint32_t i = 0; i < kDomainCapacity; ++i) {
        if (!DomainCounts(info.domains, i)) continue;
        uint32_t first = info.domains.u8(DomainEntry(i) + kDomainFirstPoint);
        uint32_t last = LastPointOfRun(info.domains, i);
        for (uint32_t p = first; p <= last; ++p) {
            if (p != static_cast<uint32_t>(point)) continue;
            // The offset is taken only when the entry's first field is 0. The result is 0 when the
            // point is outside every counted run or a read fails.
            if (control.u32(ControlEntry(p)) == 0) offset = control.i32(ControlEntry(p) + kControlOffset);
        }
    }
    return KiloToMega(offset);
}

int clientClkVfPointOffset(int gpu, unsigned long point, int offsetMhz) {
    // An offset that FitsThousandfold rejects, or a point index of 255 or more, fails before
    // anything is read.
    if (!FitsThousandfold(offsetMhz)) return 1;
    if (point >= kPointCapacity) return 1;
    uint32_t p = static_cast<uint32_t>(point);
    CurveInfo info;
    if (!clientClkInfoGet(gpu, info)) return 1;
    // The point must be in use and its info entry's first field must be 0.
    if (!MaskBit(info.points, kPointMask, p) || info.points.u32(PointInfoEntry(p)) != 0) return 1;
    NvPhysicalGpuHandle handle = SlotHandle(gpu);
    NvRecord control(NvRecordSize(kControlVersion));
    // The mask selects only point p, so only that point's entry is read and written back.
    control.put8(kPointMask + p / 8, static_cast<uint8_t>(1u << (p % 8)));
    if (!ReadRecord(kNvIdVfControlGet, handle, control, kControlVersion)) return 1;
    // MHz becomes thousandths here. Example: 50 MHz is stored as 50000.
    control.putI32(ControlEntry(p) + kControlOffset, offsetMhz * kKilo);
    int status = NvCall(kNvIdVfControlSet, handle, control.data());
    // A status that IsDebugModeNvAPI flags counts as failure before the general status check.
    if (IsDebugModeNvAPI(status) != 0) return 1;
    return CheckNvAPIStatus(status) == 0 ? 0 : 1;
}

int getPercentOV(int gpu) {
    NvRecord record(NvRecordSize(kPercentVersion));
    // -1 on failure; otherwise a value from 0 to 255 read from one byte.
    if (!ReadRecord(kNvIdOverVoltagePercentGet, SlotHandle(gpu), record, kPercentVersion)) return -1;
    return record.u8(kPercentValue);
}

int modify_pctov(int gpu, unsigned char percent) {
    NvRecord record(NvRecordSize(kPercentVersion));
    // Set here, because this record is sent without going through ReadRecord.
    record.setVersion(kPercentVersion);
    record.put8(kPercentValue, percent);
    if (CheckNvAPIStatus(NvCall(kNvIdOverVoltagePercentSet, SlotHandle(gpu), record.data())) != 0) return -1;
    int readBack = getPercentOV(gpu);
    // -1 means the write failed, 255 means the write worked but the read-back did not, and any
    // other value is what was read back.
    return readBack < 0 ? kPercentReadBackFailed : readBack;
}

int getVoltages2(int gpu) {
    NvRecord record(NvRecordSize(kCoreVoltageVersion));
    if (!ReadRecord(kNvIdCoreVoltage, SlotHandle(gpu), record, kCoreVoltageVersion)) return -1;
    // Returns 0 when the rail id is not 0, and divides by 1000 otherwise. Example: 1050000 gives
    // 1050.
    if (record.u32(kCoreRailId) != 0) return 0;
    return static_cast<int>(record.u32(kCoreRailMicrovolts) / kKilo);
}

int GetVoltageDomainsStatusNvAPI(int gpu) {
    NvRecord record(NvRecordSize(kVoltageDomainsVersion));
    if (!ReadRecord(kNvIdVoltageDomainsStatus, SlotHandle(gpu), record, kVoltageDomainsVersion)) return -1;
    uint32_t count = record.u32(kVoltageDomainsCount);
    if (count == 0) return -1;
    // Only the last domain's value is returned, with the count capped at 16. Example: count 3
    // reads the domain at 12 + 8*2 = 28, value at 32.
    if (count > kVoltageDomainsCapacity) count = kVoltageDomainsCapacity;
    uint32_t last = kVoltageDomains + kVoltageDomainSize * (count - 1);
    return static_cast<int>(record.u32(last + kVoltageDomainValue) / kKilo);
}
