// Sweep rows: power and thermal policies, fans and coolers.
#include "FailureSweep.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"

namespace {

using sweep::Output;
using sweep::Row;

// Power, topology, thermal and sensor ids. Each multi-step call is failed at every step, and a
// failure early in the chain keeps the later steps in its no-later list from being called.
constexpr uint32_t kPowerInfo = 0x34206D86;
constexpr uint32_t kPowerGet = 0x70916171;
// SetPower rows are swept on all three power ids. A failed write must not be followed by a fresh
// info or status read.
constexpr uint32_t kPowerSet = 0xAD95F5ED;
constexpr uint32_t kTopologyInfo = 0xA4DFD3F2;
constexpr uint32_t kTopologyStatus = 0xEDCF624E;
// The set and prioritise rows fail info, status and write in turn. The prioritiser reads status
// before writing, so its status row forbids the write.
constexpr uint32_t kThermalInfo = 0x0D258BB5;
constexpr uint32_t kThermalGet = 0xE9C425A1;
constexpr uint32_t kThermalSet = 0x34C0B13D;
// Only the temperature reader fails this id, and it expects two versions under status -9.
constexpr uint32_t kSensors = 0xE3640A56;

// Cooler, fan-policy and fan-arbiter ids, plus the legacy fan ids reached through the kLegacy
// scenario or as a fallback.
constexpr uint32_t kCoolerInfo = 0xFB85B01E;
constexpr uint32_t kCoolerStatus = 0x35AED5E8;
// The fan-mode and fan-speed readers read the control record last, so a failed cooler info or
// status read must keep it from being reached.
constexpr uint32_t kControlGet = 0x814B209F;
// SetFanSpeedNvAPI rows fail info, status, control read and control write in turn. A failed write
// must be followed by no fresh read of the cooler ids.
constexpr uint32_t kControlSet = 0xA58971A5;
// Legacy setter rows: a failed settings read stops the level and restore calls, and a failed level
// or restore call is not followed by a settings read.
constexpr uint32_t kLegacySettings = 0xDA141340;
constexpr uint32_t kLegacyLevel = 0x891FA0AE;
constexpr uint32_t kLegacyRestore = 0x8F6ED0FB;
constexpr uint32_t kLegacyTach = 0x5F608315;
constexpr uint32_t kPolicyInfo = 0x52B76D12;
constexpr uint32_t kPolicyGet = 0xE543C540;
constexpr uint32_t kPolicySet = 0xC181947A;
// The arbiter getter expects 1 and the setter 0. A failed info read must be followed by neither
// the arbiter get nor the set.
constexpr uint32_t kArbiterInfo = 0xDDDFDA38;
constexpr uint32_t kArbiterGet = 0x600F612E;
constexpr uint32_t kArbiterSet = 0x44CD3014;

// Version ladders checked under status -9: power info rows expect two versions and thermal info
// rows three. A single-entry ladder further down means only the first version may be tried.
const std::vector<uint32_t> kPowerLadder = {0x208C8, 0x100B8};
const std::vector<uint32_t> kThermalLadder = {0x30578, 0x20068, 0x10058};
// The legacy card with a newest settings version that always fails (with a
// status outside the sweep), so the swept status meets the older version.
constexpr const char* kLegacy = "card coolers=legacy\nfault id=0xDA141340 status=-6 version=0x40558";
// Where "not supported" to the newest fan-policy record leads to its first
// version, that version takes the swept status (-104 there would be the
// newest version's answer again).
constexpr const char* kFirstPolicyInfo = "card\nfault id=0x52B76D12 status=-104 version=0x2004C";
// The same arrangement for the policy control record: the newest version answers -104, so the
// swept status lands on the first version of the control read.
constexpr const char* kFirstPolicyControl = "card\nfault id=0xE543C540 status=-104 version=0x200DC";

// Each wrapper fixes one call and its arguments, so the rows failing different ids of that call
// all run the same code.
long long PowerInfo(Output&) { return ClientPowerPoliciesGetInfoNvAPI(0, 0, 0, 3); }
long long PowerLimit(Output&) { return ClientPowerPoliciesGetStatusNvAPI(0, 0); }
long long SetPower(Output&) { return ClientPowerPoliciesSetStatusNvAPI(0, 0, 107); }
long long Draw(Output&) { return ClientPowerTopologyGetStatusNvAPI(0, 0); }
long long ThermalDefault(Output&) { return ClientThermalPoliciesGetInfo(0, 1, 0, 1); }
long long ThermalTarget(Output&) { return ClientThermalPoliciesGetInfo(0, 1, 0, 0); }
long long SetTarget(Output&) { return ClientThermalPoliciesSetStatus(0, 1, 86.0f); }
long long Prioritise(Output&) { return ClientThermalPoliciesSetPrioritize(0, 1, 1); }
// Link writes its float into the row's output, and no Link row sets withOutputAllowed, so any
// failure must leave that float unwritten.
long long Link(Output& o) { return GetPowerTempLink(0, 0, 1, 107.0f, o.as<float>()); }
long long Temperature(Output&) { return ReadTemperatureNvAPI(0, 0, 0); }

long long Mode(Output&) { return GetFanSpeedModeNvAPI(0, 2, 0); }
long long Duty(Output&) { return GetFanSpeedNvAPI(0, 2, 0); }
// The reading is cast to long long to match the row's call type. TachMaximum passes an extra 3 for
// the rows labelled Range.
long long Tach(Output&) { return static_cast<long long>(GetTachReadingNvAPI(0, 1)); }
long long TachMaximum(Output&) { return static_cast<long long>(GetTachReadingNvAPI(0, 1, 3)); }
long long Manual(Output&) { return SetFanSpeedNvAPI(0, 1, 2, 60); }
long long Automatic(Output&) { return SetFanSpeedNvAPI(0, 0, 2, 0); }
// The curve setter's result is discarded. Its rows check the output, retries, and that a failed
// info read sends no policy write.
long long Curve(Output&) {
    SetFanCurveNvAPI(0, 40, 30, 1200, 60, 50, 1800, 80, 100, 3000, 1);
    return 0;
}
// DefaultPoint and FanStop write through the output buffer. Their rows expect 1 and must leave the
// buffer untouched on failure.
long long DefaultPoint(Output& o) { return getFanPolicyControlNvAPI(0, 2, 1, 0, o.as<POINT>()); }
long long RestoreCurve(Output&) { return setFanPolicyControlDefaultNvAPI(0, 2); }
long long FanStop(Output& o) { return getFanArbiterControl(0, 2, o.as<unsigned long>()); }
// Result discarded; a failed arbiter info read must keep the arbiter write from being sent.
long long SwitchFanStop(Output&) {
    setFanArbiterControl(0, 2, 0);
    return 0;
}

// Rows that fail the policy info or control read skip status -104, because that status moves the
// call to the first version instead of failing it. The First rows cover that path with scenarios
// in which the newest version already answers -104.
const sweep::RowFile kRows({
    Row{"ClientPowerPoliciesGetInfoNvAPI", kPowerInfo, PowerInfo, 0}.withLadder(kPowerLadder),
    Row{"ClientPowerPoliciesGetStatusNvAPI", kPowerInfo, PowerLimit, 0}.withLadder(kPowerLadder).withNoLater({kPowerGet}),
    Row{"ClientPowerPoliciesGetStatusNvAPI", kPowerGet, PowerLimit, 0},
    Row{"ClientPowerPoliciesSetStatusNvAPI", kPowerSet, SetPower, 0}.withNoLater({kPowerInfo, kPowerGet}),
    Row{"ClientPowerPoliciesSetStatusNvAPI", kPowerInfo, SetPower, 0}.withLadder(kPowerLadder),
    Row{"ClientPowerPoliciesSetStatusNvAPI", kPowerGet, SetPower, 0},
    Row{"ClientPowerTopologyGetStatusNvAPI", kTopologyInfo, Draw, 0}.withNoLater({kTopologyStatus}),
    Row{"ClientPowerTopologyGetStatusNvAPI", kTopologyStatus, Draw, 0},
    Row{"ClientThermalPoliciesGetInfo", kThermalInfo, ThermalDefault, 0}
        .withLadder(kThermalLadder)
        .withNoLater({kThermalGet}),
    // A failed status read takes every answer with it, the information's too.
    Row{"ClientThermalPoliciesGetInfo", kThermalGet, ThermalDefault, 0},
    Row{"ClientThermalPoliciesGetInfoTarget", kThermalGet, ThermalTarget, 0},
    Row{"ClientThermalPoliciesSetStatus", kThermalInfo, SetTarget, 0}.withLadder({0x30578}).withNoLater({kThermalSet}),
    Row{"ClientThermalPoliciesSetStatus", kThermalSet, SetTarget, 0}.withNoLater({kThermalInfo, kThermalGet}),
    Row{"ClientThermalPoliciesSetStatus", kThermalGet, SetTarget, 0},
    Row{"ClientThermalPoliciesSetPrioritize", kThermalInfo, Prioritise, 0}
        .withLadder({0x30578})
        .withNoLater({kThermalGet, kThermalSet}),
    Row{"ClientThermalPoliciesSetPrioritize", kThermalGet, Prioritise, 0}.withNoLater({kThermalSet}),
    Row{"ClientThermalPoliciesSetPrioritize", kThermalSet, Prioritise, 0},
    Row{"GetPowerTempLink", kPowerInfo, Link, 0}.withLadder({0x208C8}).withNoLater({kThermalInfo}),
    Row{"GetPowerTempLink", kThermalInfo, Link, 0}.withLadder({0x30578}),
    Row{"ReadTemperatureNvAPI", kSensors, Temperature, 0}.withLadder({0x20044, 0x10044}),

    // "Not supported" to the cooler information means the legacy interface,
    // which the current card does not have either: still 0.
    Row{"GetFanSpeedModeNvAPI", kCoolerInfo, Mode, 0}.withNoLater({kControlGet}),
    Row{"GetFanSpeedModeNvAPI", kControlGet, Mode, 0},
    Row{"GetFanSpeedModeNvAPI", kLegacySettings, [](Output&) { return GetFanSpeedModeNvAPI(0, 1, 1); }, 0}
        .withScenario(kLegacy)
        .withLadder({0x30508}),
    Row{"GetFanSpeedNvAPI", kCoolerInfo, Duty, 0}.withNoLater({kCoolerStatus, kControlGet}),
    Row{"GetFanSpeedNvAPI", kCoolerStatus, Duty, 0}.withNoLater({kControlGet}),
    Row{"GetFanSpeedNvAPI", kControlGet, Duty, 0},
    Row{"GetFanSpeedNvAPI", kLegacySettings, Duty, 0}.withScenario(kLegacy).withLadder({0x30508}),
    // Any failure of the cooler information turns to the legacy tachometer,
    // which the current card answers with its first fan's speed.
    Row{"GetTachReadingNvAPI", kCoolerInfo, Tach, 1440}.withNoLater({kCoolerStatus}),
    Row{"GetTachReadingNvAPI", kCoolerStatus, Tach, 0},
    Row{"GetTachReadingNvAPI", kLegacyTach, Tach, 0}.withScenario(kLegacy),
    Row{"GetTachReadingNvAPIRange", kCoolerInfo, TachMaximum, 0}.withNoLater({kCoolerStatus, kLegacyTach}),
    Row{"GetTachReadingNvAPIRange", kCoolerStatus, TachMaximum, 0},
    Row{"SetFanSpeedNvAPI", kCoolerInfo, Manual, 0}.withNoLater({kControlSet}),
    Row{"SetFanSpeedNvAPI", kControlSet, Manual, 0}.withNoLater({kCoolerInfo, kCoolerStatus, kControlGet}),
    Row{"SetFanSpeedNvAPI", kCoolerStatus, Manual, 0},
    Row{"SetFanSpeedNvAPI", kControlGet, Manual, 0},
    Row{"SetFanSpeedNvAPIAutomatic", kCoolerInfo, Automatic, 0}.withNoLater({kControlSet}),
    Row{"SetFanSpeedNvAPIAutomatic", kControlSet, Automatic, 0}.withNoLater({kCoolerInfo, kCoolerStatus}),
    Row{"SetFanSpeedNvAPILegacy", kLegacySettings, [](Output&) { return SetFanSpeedNvAPI(0, 1, 1, 60); }, 0}
        .withScenario(kLegacy)
        .withLadder({0x30508})
        .withNoLater({kLegacyLevel, kLegacyRestore}),
    Row{"SetFanSpeedNvAPILegacy", kLegacyLevel, [](Output&) { return SetFanSpeedNvAPI(0, 1, 1, 60); }, 0}
        .withScenario(kLegacy)
        .withNoLater({kLegacySettings}),
    Row{"SetFanSpeedNvAPILegacy", kLegacyRestore, [](Output&) { return SetFanSpeedNvAPI(0, 0, 1, 0); }, 0}
        .withScenario(kLegacy)
        .withNoLater({kLegacySettings}),

    // "Not supported" to the newest policy record leads to its first version:
    // that case has rows of its own below.
    Row{"SetFanCurveNvAPI", kPolicyInfo, Curve, 0}.withoutStatus(-104).withNoLater({kPolicySet}),
    Row{"SetFanCurveNvAPIFirst", kPolicyInfo, Curve, 0}.withScenario(kFirstPolicyInfo).withoutStatus(-104).withNoLater({kPolicySet}),
    Row{"SetFanCurveNvAPI", kPolicySet, Curve, 0},
    Row{"getFanPolicyControlNvAPI", kPolicyInfo, DefaultPoint, 1}.withoutStatus(-104).withNoLater({kPolicyGet}),
    Row{"getFanPolicyControlNvAPIFirst", kPolicyInfo, DefaultPoint, 1}
        .withScenario(kFirstPolicyInfo).withoutStatus(-104)
        .withNoLater({kPolicyGet}),
    Row{"getFanPolicyControlNvAPI", kPolicyGet, DefaultPoint, 1}.withoutStatus(-104).withNoLater({kControlGet}),
    Row{"getFanPolicyControlNvAPIFirst", kPolicyGet, DefaultPoint, 1}
        .withScenario(kFirstPolicyControl).withoutStatus(-104)
        .withNoLater({kControlGet}),
    // Read for the cooler count only: a failed read leaves no count to map by.
    Row{"getFanPolicyControlNvAPI", kControlGet, DefaultPoint, 1},
    Row{"setFanPolicyControlDefaultNvAPI", kPolicyInfo, RestoreCurve, 1}.withoutStatus(-104).withNoLater({kPolicySet}),
    Row{"setFanPolicyControlDefaultNvAPI", kPolicyGet, RestoreCurve, 1}.withoutStatus(-104).withNoLater({kPolicySet}),
    Row{"setFanPolicyControlDefaultNvAPIFirst", kPolicyGet, RestoreCurve, 1}
        .withScenario(kFirstPolicyControl).withoutStatus(-104)
        .withNoLater({kPolicySet}),
    Row{"setFanPolicyControlDefaultNvAPI", kControlGet, RestoreCurve, 1}.withNoLater({kPolicySet}),
    Row{"setFanPolicyControlDefaultNvAPI", kPolicySet, RestoreCurve, 1},
    Row{"getFanArbiterControl", kArbiterInfo, FanStop, 1}.withNoLater({kArbiterGet}),
    Row{"getFanArbiterControl", kArbiterGet, FanStop, 1},
    Row{"setFanArbiterControl", kArbiterInfo, SwitchFanStop, 0}.withNoLater({kArbiterSet}),
    Row{"setFanArbiterControl", kArbiterSet, SwitchFanStop, 0},
});

}  // namespace
