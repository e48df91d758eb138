// The voltage/frequency curve (clock-domain and point information, the points'
// status and their offsets) and the voltage readings beside it.
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimLive.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kClockDomainInfo = 0x64B43A6A;
constexpr uint32_t kVfPointInfo = 0x507B4B59;
constexpr uint32_t kVfPointsStatus = 0x21537AD4;
constexpr uint32_t kVfControlGet = 0x23F1B133;
constexpr uint32_t kVfControlSet = 0x0733E009;
constexpr uint32_t kCoreVoltage = 0x465F9BCF;
constexpr uint32_t kVoltageDomainsStatus = 0xC16C7E2C;
constexpr uint32_t kOverVoltagePercentGet = 0x9DF23CA1;
constexpr uint32_t kOverVoltagePercentSet = 0xB9306D9B;

// Version words, matched by their whole value: the newest points status is
// larger than 64 KB, so its size runs into the version bits.
constexpr uint32_t kDomainInfoV1 = 0x10928;
constexpr uint32_t kPointInfoV1 = 0x1182C;
constexpr uint32_t kStatusV3 = 0x35B0C;
constexpr uint32_t kStatusV2 = 0x21C28;
constexpr uint32_t kStatusV1 = 0x11C28;
constexpr uint32_t kControlV2 = 0x22420;
constexpr uint32_t kCoreVoltageV1 = 0x1004C;
constexpr uint32_t kVoltageDomainsV1 = 0x1008C;
constexpr uint32_t kOverVoltagePercentV1 = 0x10028;

// Clock-domain information: +4 entry mask, entries of 72 bytes from +40.
constexpr uint32_t DomainEntry(uint32_t i) { return 40 + 72 * i; }
// Point information and control: +4 a 256-bit point mask; entries from +68.
constexpr uint32_t kPointMask = 4;
// Entry p of the point information starts at 68 + 24p and of the control record at 68 + 36p; for p
// = 3 these are 140 and 176, with that point's offset at 176 + 20 = 196.
constexpr uint32_t PointInfoEntry(uint32_t p) { return 68 + 24 * p; }
constexpr uint32_t ControlEntry(uint32_t p) { return 68 + 36 * p; }
constexpr uint32_t kControlOffset = 20;
// Points status: point k at 0x74 + 348k.
constexpr uint32_t StatusEntry(uint32_t k) { return 0x74 + 348 * k; }
constexpr int kVoltageDomainCapacity = 16;

// Bit p of the 256-bit mask is bit p % 8 of byte 4 + p / 8; for p = 10 that is bit 2 of byte 5.
// SetMaskBit only adds its bit and leaves the others as they were.
bool MaskBit(const Record& r, uint32_t p) { return (r.u8(kPointMask + p / 8) >> (p % 8)) & 1; }
void SetMaskBit(Record& r, uint32_t p) { r.put8(kPointMask + p / 8, static_cast<uint8_t>(r.u8(kPointMask + p / 8) | (1u << (p % 8)))); }

// Writes the model's domain mask and all kVfDomainEntries entries, whatever the mask holds; entry
// i starts at 40 + 72i (184 for i = 2), and its first and last point indices are cut to one byte
// each.
int32_t __cdecl GetClockDomainInfo(void* gpu, void* record) {
    CallScope call(kClockDomainInfo, gpu, true, record, {kDomainInfoV1});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimVfCurveModel& vf = call.card().vf;
    r.put32(4, vf.domainMask);
    for (uint32_t i = 0; i < kVfDomainEntries; ++i) {
        const SimVfDomain& d = vf.domains[i];
        uint32_t off = DomainEntry(i);
        r.put32(off, d.type);
        r.put32(off + 4, d.domain);
        r.putI32(off + 40, d.offsetMaxKHz);
        r.putI32(off + 44, d.offsetMinKHz);
        r.put8(off + 48, static_cast<uint8_t>(d.firstPoint));
        r.put8(off + 49, static_cast<uint8_t>(d.lastPoint));
    }
    return kOk;
}

// Sets the mask bit and writes the type of each point the model has in use; a point not in use
// gets no entry written.
int32_t __cdecl GetVfPointInfo(void* gpu, void* record) {
    CallScope call(kVfPointInfo, gpu, true, record, {kPointInfoV1});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimVfCurveModel& vf = call.card().vf;
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        if (!vf.points[p].inUse) continue;
        SetMaskBit(r, p);
        r.put32(PointInfoEntry(p), vf.points[p].type);
    }
    return kOk;
}

// The points of the caller's mask: the default curve, its voltages and the
// curve with the offsets applied.
int32_t __cdecl GetVfPointsStatus(void* gpu, void* record) {
    CallScope call(kVfPointsStatus, gpu, true, record, {kStatusV3, kStatusV2, kStatusV1});
    if (!call.ok()) return call.status();
    // The view is sized by RecordSizeOfVersion for the version that matched, since the newest
    // version's size runs into the version bits.
    Record r(static_cast<uint8_t*>(record), RecordSizeOfVersion(call.version()));
    const SimVfCurveModel& vf = call.card().vf;
    uint32_t filled = 0;
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        // Only points both selected by the caller's mask and in use are filled; point p's entry
        // starts at 0x74 + 348p, so 812 for p = 2.
        if (!MaskBit(r, p) || !vf.points[p].inUse) continue;
        const SimVfPoint& point = vf.points[p];
        r.putI32(StatusEntry(p), point.defaultKHz);
        r.put32(StatusEntry(p) + 4, point.microvolts);
        // The offset curve is default plus offset: 1500000 kHz with an offset of 60000 kHz gives
        // 1560000.
        r.putI32(StatusEntry(p) + 0x28, point.defaultKHz + point.offsetKHz);
        ++filled;
    }
    call.arg(0, filled);
    return kOk;
}

// Reads back each selected in-use point's control type and offset from the same entry layout
// SetVfControl reads, and puts the number of points written in argument 0.
int32_t __cdecl GetVfControl(void* gpu, void* record) {
    CallScope call(kVfControlGet, gpu, true, record, {kControlV2});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimVfCurveModel& vf = call.card().vf;
    uint32_t selected = 0;
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        if (!MaskBit(r, p) || !vf.points[p].inUse) continue;
        r.put32(ControlEntry(p), vf.points[p].controlType);
        r.putI32(ControlEntry(p) + kControlOffset, vf.points[p].offsetKHz);
        ++selected;
    }
    call.arg(0, selected);
    return kOk;
}

// The type-0 domain entry whose run holds point `p`, or null.
const SimVfDomain* RunOf(const SimVfCurveModel& vf, uint32_t p) {
    // Entries are tried in index order, and the first whose bit is set in domainMask, whose type
    // is 0 and whose inclusive first..last range covers p is returned.
    for (uint32_t i = 0; i < kVfDomainEntries; ++i) {
        const SimVfDomain& d = vf.domains[i];
        if (((vf.domainMask >> i) & 1) && d.type == 0 && p >= d.firstPoint && p <= d.lastPoint) return &d;
    }
    return nullptr;
}

// Writes the offsets of the points in the mask, all or nothing; every other
// point keeps its offset.
int32_t __cdecl SetVfControl(void* gpu, void* record) {
    // Runs before the CallScope is built, so any wait here comes before the call is checked or its
    // arguments are recorded.
    WaitForVfWriteLock();
    CallScope call(kVfControlSet, gpu, true, record, {kControlV2});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    SimVfCurveModel& vf = call.card().vf;
    uint32_t selected = 0;
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        if (!MaskBit(r, p)) continue;
        // Argument 0 gets the number of selected points, and arguments 1 and 2 the first selected
        // point and its offset as raw unsigned bits; all are recorded before debug mode or
        // validation can end the call.
        if (selected++ == 0) {
            call.arg(1, p);
            call.arg(2, r.u32(ControlEntry(p) + kControlOffset));
        }
    }
    call.arg(0, selected);
    // In debug mode the call ends after its arguments are recorded, and no offset changes.
    if (call.card().debugMode) return call.finish(kDebugMode);
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        if (!MaskBit(r, p)) continue;
        const SimVfDomain* run = RunOf(vf, p);
        int32_t offset = r.i32(ControlEntry(p) + kControlOffset);
        // Every selected point is checked before any is written, so one bad point leaves the whole
        // curve as it was; with a run limited to -200000..1000000 kHz, an offset of 1000001 fails
        // the call.
        if (!vf.points[p].inUse || !run || offset < run->offsetMinKHz || offset > run->offsetMaxKHz) {
            return call.finish(kInvalidArgument);
        }
    }
    for (uint32_t p = 0; p < kVfPoints; ++p) {
        if (MaskBit(r, p)) vf.points[p].offsetKHz = r.i32(ControlEntry(p) + kControlOffset);
    }
    return kOk;
}

int32_t __cdecl GetCoreVoltage(void* gpu, void* record) {
    CallScope call(kCoreVoltage, gpu, true, record, {kCoreVoltageV1});
    if (!call.ok()) return call.status();
    call.record().put32(36, call.card().vf.railId);
    call.record().put32(40, LiveCoreMicrovolts(call.machine(), call.cardIndex()));
    return kOk;
}

int32_t __cdecl GetVoltageDomainsStatus(void* gpu, void* record) {
    CallScope call(kVoltageDomainsStatus, gpu, true, record, {kVoltageDomainsV1});
    if (!call.ok()) return call.status();
    Record& r = call.record();
    const SimVfCurveModel& vf = call.card().vf;
    r.put32(8, Reported(vf.voltageCount, vf.voltageCountReported));
    // Entry k holds a domain at 12 + 8k and microvolts at 16 + 8k; at most 16 entries are written,
    // so the last ends at byte 140 whatever voltageCount holds.
    for (uint32_t k = 0; k < vf.voltageCount && k < static_cast<uint32_t>(kVoltageDomainCapacity); ++k) {
        r.put32(12 + 8 * k, vf.voltages[k].domain);
        r.put32(16 + 8 * k, vf.voltages[k].microvolts);
    }
    return kOk;
}

int32_t __cdecl GetOverVoltagePercent(void* gpu, void* record) {
    CallScope call(kOverVoltagePercentGet, gpu, true, record, {kOverVoltagePercentV1});
    if (!call.ok()) return call.status();
    call.record().put8(4, static_cast<uint8_t>(call.card().vf.overVoltagePercent));
    return kOk;
}

int32_t __cdecl SetOverVoltagePercent(void* gpu, void* record) {
    CallScope call(kOverVoltagePercentSet, gpu, true, record, {kOverVoltagePercentV1});
    if (!call.ok()) return call.status();
    // The percent is one byte, so 0..255 can arrive; it is recorded before the check, and 101 or
    // more fails without changing the model.
    uint32_t percent = call.record().u8(4);
    call.arg(0, percent);
    if (percent > 100) return call.finish(kInvalidArgument);
    call.card().vf.overVoltagePercent = percent;
    return kOk;
}

// Pairs each id with its handler; VfCurveEntries hands this table to the driver's lookup.
const Entry kEntries[] = {
    MakeEntry(kClockDomainInfo, &GetClockDomainInfo),
    MakeEntry(kVfPointInfo, &GetVfPointInfo),
    MakeEntry(kVfPointsStatus, &GetVfPointsStatus),
    MakeEntry(kVfControlGet, &GetVfControl),
    MakeEntry(kVfControlSet, &SetVfControl),
    MakeEntry(kCoreVoltage, &GetCoreVoltage),
    MakeEntry(kVoltageDomainsStatus, &GetVoltageDomainsStatus),
    MakeEntry(kOverVoltagePercentGet, &GetOverVoltagePercent),
    MakeEntry(kOverVoltagePercentSet, &SetOverVoltagePercent),
};

}  // namespace

EntryList VfCurveEntries() { return MakeList(kEntries); }

}  // namespace nvsim
