// Sweep rows: the voltage/frequency curve, the voltage readers and the
// driver's frame-rate limit.
#include "FailureSweep.h"
#include "gpuaccess/FrameRateLimit.h"
#include "gpuaccess/VfCurve.h"

namespace {

using sweep::Output;
using sweep::Row;

// Curve ids: domain info, point info, control read and write, and the overvolt percentage pair.
// The point-offset setter reaches the four curve ids in order, so a failure at any earlier one
// must leave the control write unsent.
constexpr uint32_t kDomainInfo = 0x64B43A6A;
constexpr uint32_t kPointInfo = 0x507B4B59;
constexpr uint32_t kControlGet = 0x23F1B133;
constexpr uint32_t kControlSet = 0x0733E009;
constexpr uint32_t kPercentGet = 0x9DF23CA1;
constexpr uint32_t kPercentSet = 0xB9306D9B;

// Ids of the settings session behind the frame-rate limit. Reads and writes pass through create,
// load and base before get or set, and each row's no-later list holds the session steps after its
// failure.
constexpr uint32_t kCreate = 0x0694D52E;
constexpr uint32_t kLoad = 0x375DBD6B;
constexpr uint32_t kBase = 0xDA8466A0;
constexpr uint32_t kGet = 0x73BF8338;
constexpr uint32_t kSet = 0x577DD202;
constexpr uint32_t kDelete = 0xE4A26362;
constexpr uint32_t kSave = 0xFCBC7E14;
constexpr uint32_t kDestroy = 0xDAD9CFF8;

// kCurve gives the card a point offset, an overvolt percentage and a rail voltage. kLimit45 stores
// a limit of 45, which dump_frl still returns when only the final destroy fails.
constexpr const char* kCurve = "card point_offset[5]=90000 ov_percent=37 rail_uv=1012500";
constexpr const char* kLimit45 = "machine drs_present[0]=1 drs_id[0]=0x10835002 drs_value[0]=45\ncard";

long long Info(Output&) { return clientClkInfo(0, 0, 0, 7); }
long long Control(Output&) { return clientClkControl(0, 5); }
// Offsets point 5 by 50, a point the kCurve scenario has already given an offset.
long long PointOffset(Output&) { return clientClkVfPointOffset(0, 5, 50); }
// The limit setters return nothing, so these rows check only output and call order. 90 sets a
// limit, and 0 removes it and is swept on the delete id.
long long SetLimit(Output&) {
    modify_frl(90);
    return 0;
}
long long RemoveLimit(Output&) {
    modify_frl(0);
    return 0;
}
long long ReadLimit(Output&) { return static_cast<long long>(dump_frl()); }

// Every write a limit session can make: a failure before them must leave all three unsent.
const std::vector<uint32_t> kCurveWrites = {kControlSet};
const std::vector<uint32_t> kLimitWrites = {kSet, kDelete, kSave};

// The point-offset setter expects 1 for any failure, and the voltage and percentage readers expect
// -1.
const sweep::RowFile kRows({
    Row{"clientClkInfo", kDomainInfo, Info, 0}.withLadder({0x10928}).withNoLater({kPointInfo}),
    Row{"clientClkInfo", kPointInfo, Info, 0}.withLadder({0x1182C}),
    Row{"clientClkControl", kDomainInfo, Control, 0}.withScenario(kCurve).withNoLater({kPointInfo, kControlGet}),
    Row{"clientClkControl", kPointInfo, Control, 0}.withScenario(kCurve).withNoLater({kControlGet}),
    Row{"clientClkControl", kControlGet, Control, 0}.withScenario(kCurve).withLadder({0x22420}),
    Row{"clientClkVfPointOffset", kDomainInfo, PointOffset, 1}.withScenario(kCurve).withNoLater(kCurveWrites),
    Row{"clientClkVfPointOffset", kPointInfo, PointOffset, 1}.withScenario(kCurve).withNoLater(kCurveWrites),
    Row{"clientClkVfPointOffset", kControlGet, PointOffset, 1}.withScenario(kCurve).withNoLater(kCurveWrites),
    Row{"clientClkVfPointOffset", kControlSet, PointOffset, 1}.withScenario(kCurve).withLadder({0x22420}),
    Row{"getPercentOV", kPercentGet, [](Output&) { return getPercentOV(0); }, -1}.withScenario(kCurve),
    Row{"modify_pctov", kPercentSet, [](Output&) { return modify_pctov(0, 40); }, -1}
        .withScenario(kCurve)
        .withNoLater({kPercentGet}),
    // The write went through; only its read-back failed.
    Row{"modify_pctov", kPercentGet, [](Output&) { return modify_pctov(0, 40); }, 255}.withScenario(kCurve),
    Row{"getVoltages2", 0x465F9BCF, [](Output&) { return getVoltages2(0); }, -1}.withScenario(kCurve),
    Row{"GetVoltageDomainsStatusNvAPI", 0xC16C7E2C, [](Output&) { return GetVoltageDomainsStatusNvAPI(0); }, -1},

    Row{"dump_frl", kCreate, ReadLimit, 0}.withScenario(kLimit45).withNoLater({kLoad, kBase, kGet}),
    Row{"dump_frl", kLoad, ReadLimit, 0}.withScenario(kLimit45).withNoLater({kBase, kGet}),
    Row{"dump_frl", kBase, ReadLimit, 0}.withScenario(kLimit45).withNoLater({kGet}),
    Row{"dump_frl", kGet, ReadLimit, 0}.withScenario(kLimit45).withLadder({0x13020}),
    // Ending the context cannot take back a value already read.
    Row{"dump_frl", kDestroy, ReadLimit, 45}.withScenario(kLimit45),
    Row{"modify_frl", kCreate, SetLimit, 0}.withScenario(kLimit45).withNoLater(kLimitWrites),
    Row{"modify_frl", kLoad, SetLimit, 0}.withScenario(kLimit45).withNoLater(kLimitWrites),
    Row{"modify_frl", kBase, SetLimit, 0}.withScenario(kLimit45).withNoLater(kLimitWrites),
    Row{"modify_frl", kSet, SetLimit, 0}.withScenario(kLimit45).withLadder({0x13020}).withNoLater({kSave}),
    Row{"modify_frl", kDelete, RemoveLimit, 0}.withScenario(kLimit45).withNoLater({kSave}),
    Row{"modify_frl", kSave, SetLimit, 0}.withScenario(kLimit45),
});

}  // namespace
