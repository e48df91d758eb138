// Coolers (current and legacy interface), the driver's fan curves and the
// fan-stop arbiters.
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"
#include "simulated/nvapi/SimLive.h"

namespace nvsim {
namespace {

constexpr uint32_t kCoolerInfo = 0xFB85B01E;
constexpr uint32_t kCoolerStatus = 0x35AED5E8;
constexpr uint32_t kCoolerControlGet = 0x814B209F;
constexpr uint32_t kCoolerControlSet = 0xA58971A5;
constexpr uint32_t kLegacySettings = 0xDA141340;
constexpr uint32_t kLegacyLevelSet = 0x891FA0AE;
constexpr uint32_t kLegacyRestore = 0x8F6ED0FB;
constexpr uint32_t kLegacyTach = 0x5F608315;
constexpr uint32_t kFanPolicyInfo = 0x52B76D12;
constexpr uint32_t kFanPolicyGet = 0xE543C540;
constexpr uint32_t kFanPolicySet = 0xC181947A;
constexpr uint32_t kArbiterInfo = 0xDDDFDA38;
constexpr uint32_t kArbiterGet = 0x600F612E;
constexpr uint32_t kArbiterSet = 0x44CD3014;

constexpr uint32_t kRecordCoolers = 32;
constexpr uint32_t kAllCoolers = 7;
constexpr uint32_t kManualPolicy = 1;
constexpr uint32_t kPolicyInfoV2 = 0x2004C;
constexpr uint32_t kPolicyControlV2 = 0x200DC;
constexpr uint32_t kFullDuty = 65536;

uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }
uint32_t CoolerCount(const SimFanModel& f) { return Min(f.coolerCount, kSimCoolers); }
// The count byte one record reports.
uint32_t ReportedCoolers(const SimFanModel& f, uint32_t ownCount) {
    return Reported(f.coolerCount, ownCount != 0 ? ownCount : f.coolersReported);
}

// A call the card does not answer: failed already, or meant for the cooler
// interface that the card lacks (the current one on a legacy card, or the
// legacy one on a current card), which is not supported.
bool Unanswered(CallScope& call, bool legacyInterface) {
    if (!call.ok()) return true;
    if ((call.card().fans.legacy != 0) != legacyInterface) {
        call.finish(kNotSupported);
        return true;
    }
    return false;
}

// Cooler information (1580 bytes): +4 flags, +8 count byte; 48-byte entries
// from +44: +0 id, +4 flags (bit 0 RPM range valid), +8 min RPM, +12 max RPM.
int32_t __cdecl GetCoolerInfo(void* gpu, void* record) {
    CallScope call(kCoolerInfo, gpu, true, record, {0x1062C});
    if (Unanswered(call, false)) return call.status();
    const SimFanModel& f = call.card().fans;
    Record& r = call.record();
    r.put32(4, f.infoFlags);
    r.put8(8, static_cast<uint8_t>(ReportedCoolers(f, f.infoCoolersReported)));
    for (uint32_t i = 0; i < CoolerCount(f); ++i) {
        const SimCooler& k = f.coolers[i];
        uint32_t off = 44 + 48 * i;
        r.put32(off, k.id);
        r.put32(off + 4, k.rpmRangeValid & 1);
        r.put32(off + 8, k.minRpm);
        r.put32(off + 12, k.maxRpm);
    }
    return kOk;
}

// Cooler status (1704 bytes): +4 count byte; 52-byte entries from +40 in the
// information's order: +0 id, +4 RPM, +8 min level, +12 max level, +16 level.
int32_t __cdecl GetCoolerStatus(void* gpu, void* record) {
    CallScope call(kCoolerStatus, gpu, true, record, {0x106A8});
    if (Unanswered(call, false)) return call.status();
    const SimFanModel& f = call.card().fans;
    Record& r = call.record();
    r.put8(4, static_cast<uint8_t>(ReportedCoolers(f, f.statusCoolersReported)));
    for (uint32_t i = 0; i < CoolerCount(f); ++i) {
        const SimCooler& k = f.coolers[i];
        uint32_t off = 40 + 52 * i;
        r.put32(off, k.id);
        r.put32(off + 4, LiveCoolerRpm(call.machine(), call.cardIndex(), i));
        r.put32(off + 8, k.minLevel);
        r.put32(off + 12, k.maxLevel);
        r.put32(off + 16, LiveCoolerLevel(call.machine(), call.cardIndex(), i));
    }
    return kOk;
}

// Cooler control (1452 bytes): +4 flags, +8 count byte; 44-byte entries from
// +44: +0 id, +4 level set, +8 flags (bit 0 manual control).
int32_t __cdecl GetCoolerControl(void* gpu, void* record) {
    CallScope call(kCoolerControlGet, gpu, true, record, {0x105AC});
    if (Unanswered(call, false)) return call.status();
    const SimFanModel& f = call.card().fans;
    Record& r = call.record();
    r.put8(8, static_cast<uint8_t>(ReportedCoolers(f, f.controlCoolersReported)));
    for (uint32_t i = 0; i < CoolerCount(f); ++i) {
        const SimCooler& k = f.coolers[i];
        uint32_t off = 44 + 44 * i;
        r.put32(off, k.id);
        r.put32(off + 4, k.manual ? k.setLevel : 0);
        r.put32(off + 8, k.manual ? 1u : 0u);
    }
    return kOk;
}

SimCooler* FindCooler(SimFanModel& f, uint32_t id) {
    for (uint32_t i = 0; i < CoolerCount(f); ++i) {
        if (f.coolers[i].id == id) return &f.coolers[i];
    }
    return nullptr;
}

// Manual entries need a level within the cooler's range; all or nothing.
int32_t __cdecl SetCoolerControl(void* gpu, void* record) {
    CallScope call(kCoolerControlSet, gpu, true, record, {0x105AC});
    if (Unanswered(call, false)) return call.status();
    Record& r = call.record();
    uint32_t count = r.u8(8);
    call.arg(0, count);
    call.arg(1, r.u32(44));
    call.arg(2, r.u32(48));
    call.arg(3, r.u32(52));
    if (count == 0 || count > kRecordCoolers) return call.finish(kInvalidArgument);
    SimFanModel changed = call.card().fans;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off = 44 + 44 * i;
        SimCooler* k = FindCooler(changed, r.u32(off));
        uint32_t level = r.u32(off + 4);
        bool manual = (r.u32(off + 8) & 1) != 0;
        if (!k || (manual && (level < k->minLevel || level > k->maxLevel))) return call.finish(kInvalidArgument);
        k->manual = manual ? 1 : 0;
        k->setLevel = manual ? level : 0;
    }
    call.card().fans = changed;
    return kOk;
}

// The legacy level a read shows: the old one while the lag lasts.
uint32_t LegacyLevelRead(CallScope& call) {
    SimFanModel& f = call.card().fans;
    uint32_t shown = LiveLegacyLevel(call.machine(), call.cardIndex());
    if (f.legacyLagLeft > 0 && --f.legacyLagLeft == 0) {
        f.legacyLevel = f.legacyPending;
        f.legacyPolicy = kManualPolicy;
    }
    return shown;
}

// Legacy cooler settings (version 4: 1368 bytes, version 3: 1288): +4 count;
// the first cooler: +16 default min, +20 default max, +24 min, +28 max,
// +32 level, +36 default policy, +40 policy.
int32_t __cdecl GetLegacySettings(void* gpu, uint32_t cooler, void* record) {
    CallScope call(kLegacySettings, gpu, true, record, {0x40558, 0x30508});
    call.arg(0, cooler);
    if (Unanswered(call, true)) return call.status();
    if (cooler != kAllCoolers && cooler != 0) return call.finish(kInvalidArgument);
    Record& r = call.record();
    uint32_t level = LegacyLevelRead(call);
    const SimFanModel& f = call.card().fans;
    bool brokenV4 = f.legacyV4Broken && call.versionNumber() == 4;
    r.put32(4, f.legacyCount);
    r.put32(16, f.legacyDefaultMin);
    r.put32(20, brokenV4 ? 0 : f.legacyDefaultMax);
    r.put32(24, f.legacyMin);
    r.put32(28, f.legacyMax);
    r.put32(32, level);
    r.put32(36, f.legacyDefaultPolicy);
    r.put32(40, f.legacyPolicy);
    call.arg(1, level);
    return kOk;
}

// Legacy level write (164 bytes): +4 level, +8 policy. The reading follows
// after the configured number of reads.
int32_t __cdecl SetLegacyLevel(void* gpu, uint32_t cooler, void* record) {
    CallScope call(kLegacyLevelSet, gpu, true, record, {0x100A4});
    call.arg(0, cooler);
    if (Unanswered(call, true)) return call.status();
    SimFanModel& f = call.card().fans;
    Record& r = call.record();
    uint32_t level = r.u32(4), policy = r.u32(8);
    call.arg(1, level);
    call.arg(2, policy);
    if (cooler != kAllCoolers && cooler != 0) return call.finish(kInvalidArgument);
    if (level < f.legacyMin || level > f.legacyMax || policy != kManualPolicy) return call.finish(kInvalidArgument);
    f.legacyPending = level;
    f.legacyLagLeft = f.legacyLagPolls;
    if (f.legacyLagLeft == 0) {
        f.legacyLevel = level;
        f.legacyPolicy = kManualPolicy;
    }
    return kOk;
}

// (handle, cooler index list, count); null and 0 restore every cooler.
int32_t __cdecl RestoreLegacyCoolers(void* gpu, const uint32_t* coolers, uint32_t count) {
    CallScope call(kLegacyRestore, gpu, true);
    call.arg(0, coolers ? 1u : 0u);
    call.arg(1, count);
    if (Unanswered(call, true)) return call.status();
    SimFanModel& f = call.card().fans;
    f.legacyPolicy = f.legacyDefaultPolicy;
    f.legacyLevel = f.legacyAutoLevel;
    f.legacyLagLeft = 0;
    return kOk;
}

int32_t __cdecl GetLegacyTach(void* gpu, uint32_t* rpm) {
    CallScope call(kLegacyTach, gpu, true);
    if (!call.ok()) return call.status();
    if (!rpm) return call.finish(kInvalidArgument);
    const SimFanModel& f = call.card().fans;
    *rpm = f.legacy ? LiveLegacyRpm(call.machine(), call.cardIndex())
                    : LiveCoolerRpm(call.machine(), call.cardIndex(), 0);
    call.arg(0, *rpm);
    return kOk;
}

// Fan-policy information (version 2: 76 bytes; version 1: 60): +4 flags
// (bit 0 valid); version 1: +8 count, 16-byte entries from +20, bit 0 in use.
int32_t __cdecl GetFanPolicyInfo(void* gpu, void* record) {
    CallScope call(kFanPolicyInfo, gpu, true, record, {kPolicyInfoV2, 0x1003C});
    if (!call.ok()) return call.status();
    const SimFanModel& f = call.card().fans;
    if (f.policyLegacy && call.version() == kPolicyInfoV2) return call.finish(kNotSupported);
    Record& r = call.record();
    r.put32(4, f.policyInfoFlags);
    if (call.versionNumber() == 1) {
        r.put8(8, static_cast<uint8_t>(Reported(f.policyCount, f.policiesReported)));
        for (uint32_t i = 0; i < Min(f.policyCount, 2); ++i) r.put32(20 + 16 * i, f.policies[i].inUse & 1);
    }
    return kOk;
}

// Fan-policy control (version 2: 220 bytes; version 1: 56): +4 count byte;
// 52-byte entries from +20: +0 index byte, three 12-byte points from +4
// (+0 temperature, +4 duty, +8 speed); +216 bit 0 asks for the default points.
int32_t __cdecl GetFanPolicy(void* gpu, void* record) {
    CallScope call(kFanPolicyGet, gpu, true, record, {kPolicyControlV2, 0x10038});
    if (!call.ok()) return call.status();
    const SimFanModel& f = call.card().fans;
    if (f.policyLegacy && call.version() == kPolicyControlV2) return call.finish(kNotSupported);
    Record& r = call.record();
    bool defaults = (r.u32(216) & 1) != 0;
    call.arg(0, defaults ? 1u : 0u);
    uint32_t count = Min(f.policyCount, kFanPolicies);
    r.put8(4, static_cast<uint8_t>(Reported(f.policyCount, f.policiesReported)));
    for (uint32_t i = 0; i < count; ++i) {
        const SimFanPolicy& p = f.policies[i];
        uint32_t off = 20 + 52 * i;
        r.put8(off, static_cast<uint8_t>(p.index));
        for (uint32_t k = 0; k < static_cast<uint32_t>(kFanCurvePoints); ++k) {
            const SimFanPoint& pt = defaults ? p.defaults[k] : p.points[k];
            r.putI32(off + 4 + 12 * k, pt.temperature);
            r.put32(off + 8 + 12 * k, pt.duty);
            r.put32(off + 12 + 12 * k, pt.speed);
        }
    }
    return kOk;
}

// Loads the points of each entry into the policy of its index; written with
// bit 0 of +216 they are the driver's own curve again.
int32_t __cdecl SetFanPolicy(void* gpu, void* record) {
    CallScope call(kFanPolicySet, gpu, true, record, {kPolicyControlV2});
    if (!call.ok()) return call.status();
    SimFanModel& f = call.card().fans;
    if (f.policyLegacy) return call.finish(kNotSupported);
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    call.arg(1, r.u8(20));
    call.arg(2, r.u32(216));
    if (count == 0 || count > static_cast<uint32_t>(kFanPolicies)) return call.finish(kInvalidArgument);
    SimFanModel changed = f;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t off = 20 + 52 * i;
        SimFanPolicy* p = nullptr;
        for (uint32_t k = 0; k < Min(changed.policyCount, kFanPolicies) && !p; ++k) {
            if (changed.policies[k].index == r.u8(off)) p = &changed.policies[k];
        }
        if (!p) return call.finish(kInvalidArgument);
        for (uint32_t k = 0; k < static_cast<uint32_t>(kFanCurvePoints); ++k) {
            SimFanPoint pt{r.i32(off + 4 + 12 * k), r.u32(off + 8 + 12 * k), r.u32(off + 12 + 12 * k)};
            if (pt.duty > kFullDuty) return call.finish(kInvalidArgument);
            p->points[k] = pt;
        }
        p->custom = (r.u32(216) & 1) ? 0 : 1;
    }
    f = changed;
    return kOk;
}

// Arbiter information (1316 bytes): +4 count byte; 40-byte entries from +40:
// +0 flags (bit 0 present), +4 arbiter index byte.
int32_t __cdecl GetArbiterInfo(void* gpu, void* record) {
    CallScope call(kArbiterInfo, gpu, true, record, {0x10524});
    if (Unanswered(call, false)) return call.status();
    const SimFanModel& f = call.card().fans;
    Record& r = call.record();
    r.put8(4, static_cast<uint8_t>(Reported(f.arbiterCount, f.arbitersReported)));
    for (uint32_t i = 0; i < Min(f.arbiterCount, kFanArbiters); ++i) {
        r.put32(40 + 40 * i, f.arbiters[i].present & 1);
        r.put8(44 + 40 * i, static_cast<uint8_t>(f.arbiters[i].index));
    }
    return kOk;
}

// Arbiter control (292 bytes): +4 count byte; 8-byte entries from +36:
// +0 arbiter index byte, +4 flags (bit 0 fan stop on).
int32_t __cdecl GetArbiterControl(void* gpu, void* record) {
    CallScope call(kArbiterGet, gpu, true, record, {0x10124});
    if (Unanswered(call, false)) return call.status();
    const SimFanModel& f = call.card().fans;
    Record& r = call.record();
    r.put8(4, static_cast<uint8_t>(Reported(f.arbiterCount, f.arbitersReported)));
    for (uint32_t i = 0; i < Min(f.arbiterCount, kFanArbiters); ++i) {
        r.put8(36 + 8 * i, static_cast<uint8_t>(f.arbiters[i].index));
        r.put32(40 + 8 * i, f.arbiters[i].fanStop & 1);
    }
    return kOk;
}

int32_t __cdecl SetArbiterControl(void* gpu, void* record) {
    CallScope call(kArbiterSet, gpu, true, record, {0x10124});
    if (Unanswered(call, false)) return call.status();
    SimFanModel& f = call.card().fans;
    Record& r = call.record();
    uint32_t count = r.u8(4);
    call.arg(0, count);
    call.arg(1, r.u8(36));
    call.arg(2, r.u32(40));
    if (count == 0 || count > 32) return call.finish(kInvalidArgument);
    SimFanModel changed = f;
    for (uint32_t i = 0; i < count; ++i) {
        SimFanArbiter* a = nullptr;
        for (uint32_t k = 0; k < Min(changed.arbiterCount, kFanArbiters) && !a; ++k) {
            if (changed.arbiters[k].index == r.u8(36 + 8 * i) && changed.arbiters[k].present) a = &changed.arbiters[k];
        }
        if (!a) return call.finish(kInvalidArgument);
        a->fanStop = r.u32(40 + 8 * i) & 1;
    }
    f = changed;
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kCoolerInfo, &GetCoolerInfo),
    MakeEntry(kCoolerStatus, &GetCoolerStatus),
    MakeEntry(kCoolerControlGet, &GetCoolerControl),
    MakeEntry(kCoolerControlSet, &SetCoolerControl),
    MakeEntry(kLegacySettings, &GetLegacySettings),
    MakeEntry(kLegacyLevelSet, &SetLegacyLevel),
    MakeEntry(kLegacyRestore, &RestoreLegacyCoolers),
    MakeEntry(kLegacyTach, &GetLegacyTach),
    MakeEntry(kFanPolicyInfo, &GetFanPolicyInfo),
    MakeEntry(kFanPolicyGet, &GetFanPolicy),
    MakeEntry(kFanPolicySet, &SetFanPolicy),
    MakeEntry(kArbiterInfo, &GetArbiterInfo),
    MakeEntry(kArbiterGet, &GetArbiterControl),
    MakeEntry(kArbiterSet, &SetArbiterControl),
};

}  // namespace

EntryList FanEntries() { return MakeList(kEntries); }

}  // namespace nvsim
