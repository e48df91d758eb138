// The voltage/frequency curve and the voltage readers over the simulated
// driver: domain ranges and point runs, one point's offset written without
// touching any other, refusals that write nothing, the over-voltage
// percentage, the core voltage with its fallback, and the curve records as the
// driver answers them for every version word its callers send.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "SimCardState.h"
#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/VfCurve.h"

namespace {

using testsupport::SimDriver;

// Call ids matched against the simulator's call log. Scenario fault lines name the same ids in
// hex, so "fault id=0x64B43A6A" makes the call logged under kDomainInfoId fail.
constexpr uint32_t kDomainInfoId = 0x64B43A6A;
constexpr uint32_t kPointInfoId = 0x507B4B59;
constexpr uint32_t kStatusId = 0x21537AD4;
constexpr uint32_t kControlGetId = 0x23F1B133;
constexpr uint32_t kControlSetId = 0x0733E009;
constexpr uint32_t kPercentGetId = 0x9DF23CA1;
constexpr uint32_t kPercentSetId = 0xB9306D9B;

// Every point of both runs carries an offset of its own: 1000 kHz x (index + 1).
std::string DistinctOffsets() {
    std::string s = "card";
    // Points 0 to 146 cover both default runs. For example, point 38 gets 39000 kHz, which
    // clientClkControl reads back as 39 MHz, so a stray write to any neighbour shows up as a
    // changed value.
    for (int p = 0; p < 147; ++p) s += " point_offset[" + std::to_string(p) + "]=" + std::to_string((p + 1) * 1000);
    return s;
}

class VfCurveTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        // Initialization may itself talk to the simulated driver, so the log is cleared
        // afterwards; idsCalled then holds only the calls made by the code under test.
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    std::vector<uint32_t> idsCalled() {
        std::vector<uint32_t> ids;
        // The ids come back in the order the simulator logged them, so comparisons against a
        // vector check order as well as membership.
        for (const auto& c : sim.allCalls()) ids.push_back(c.id);
        return ids;
    }
    SimDriver sim;
};

// One row of the read table. read runs against a freshly configured card, and its int result is
// compared with expected.
struct ReadCase {
    const char* label;
    const char* scenario;
    std::function<int()> read;
    int expected;
};

class VfReadTable : public VfCurveTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(VfReadTable, Reads) {
    start(GetParam().scenario);
    EXPECT_EQ(GetParam().read(), GetParam().expected);
}

// Offsets are kept in kHz and read in MHz, truncated toward zero: -150000 gives -150 and 2999999
// gives 2999. Likewise rail_uv 1012999 gives 1012. clientClkInfo and clientClkControl answer 0 on
// any refusal or driver failure, while getPercentOV, getVoltages2 and GetVoltageDomainsStatusNvAPI
// answer -1. Domain 0 is the graphics run of points 0 to 126 and domain 4 is the memory run of
// points 127 to 146.
INSTANTIATE_TEST_SUITE_P(
    Readings, VfReadTable,
    testing::Values(
        ReadCase{"GraphicsOffsetMin", "card", [] { return clientClkInfo(0, 0, 0, kVfOffsetMin); }, -500},
        ReadCase{"GraphicsOffsetMax", "card", [] { return clientClkInfo(0, 0, 0, kVfOffsetMax); }, 1000},
        ReadCase{"GraphicsFirstPoint", "card vf_first[0]=3", [] { return clientClkInfo(0, 0, 0, kVfFirstPoint); }, 3},
        ReadCase{"GraphicsLastPoint", "card", [] { return clientClkInfo(0, 0, 0, kVfLastPoint); }, 126},
        ReadCase{"MemoryOffsetMax", "card", [] { return clientClkInfo(0, 4, 0, kVfOffsetMax); }, 3000},
        ReadCase{"MemoryFirstPoint", "card", [] { return clientClkInfo(0, 4, 0, kVfFirstPoint); }, 127},
        ReadCase{"MemoryLastPoint", "card", [] { return clientClkInfo(0, 4, 0, kVfLastPoint); }, 146},
        ReadCase{"ThirdArgumentIgnored", "card", [] { return clientClkInfo(0, 4, 77, kVfLastPoint); }, 146},
        ReadCase{"UnknownWhat", "card", [] { return clientClkInfo(0, 0, 0, 4); }, 0},
        ReadCase{"DomainWithoutEntry", "card", [] { return clientClkInfo(0, 7, 0, kVfLastPoint); }, 0},
        ReadCase{"OnlyTypeZeroCounts", "card vf_type[1]=1", [] { return clientClkInfo(0, 4, 0, kVfLastPoint); }, 0},
        ReadCase{"OnlyMaskedEntriesCount", "card vf_mask=1", [] { return clientClkInfo(0, 4, 0, kVfFirstPoint); }, 0},
        // Two entries for the graphics domain: the last one wins.
        ReadCase{"LastMatchWins", "card vf_mask=5 vf_domain[2]=0 vf_first[2]=120 vf_last[2]=130",
                 [] { return clientClkInfo(0, 0, 0, kVfFirstPoint); }, 120},
        ReadCase{"InfoFailure", "card\nfault id=0x64B43A6A status=-1",
                 [] { return clientClkInfo(0, 0, 0, kVfLastPoint); }, 0},
        ReadCase{"PointInfoFailure", "card\nfault id=0x507B4B59 status=-5",
                 [] { return clientClkInfo(0, 0, 0, kVfLastPoint); }, 0},
        ReadCase{"ControlNegativeOffset", "card point_offset[12]=-150000", [] { return clientClkControl(0, 12); }, -150},
        ReadCase{"ControlTruncates", "card point_offset[135]=2999999", [] { return clientClkControl(0, 135); }, 2999},
        // A point outside every type-0 run gives 0, whatever its offset.
        ReadCase{"ControlOutsideRuns", "card point_used[200]=1 point_offset[200]=90000",
                 [] { return clientClkControl(0, 200); }, 0},
        ReadCase{"ControlEntryNotTypeZero", "card point_offset[5]=90000 point_control_type[5]=2",
                 [] { return clientClkControl(0, 5); }, 0},
        ReadCase{"ControlGetFailure", "card point_offset[5]=90000\nfault id=0x23F1B133 status=-1",
                 [] { return clientClkControl(0, 5); }, 0},
        // A run that claims to end beyond the record stops at its last point.
        ReadCase{"ControlRunCutAtCapacity", "card vf_last[1]=255 point_used[254]=1 point_offset[254]=-7000",
                 [] { return clientClkControl(0, 254); }, -7},
        ReadCase{"PercentOV", "card ov_percent=37", [] { return getPercentOV(0); }, 37},
        ReadCase{"PercentOVFailure", "card ov_percent=37\nfault id=0x9DF23CA1 status=-104",
                 [] { return getPercentOV(0); }, -1},
        ReadCase{"CoreVoltage", "card rail_uv=1012999", [] { return getVoltages2(0); }, 1012},
        ReadCase{"CoreVoltageOtherRail", "card rail_id=1", [] { return getVoltages2(0); }, 0},
        ReadCase{"CoreVoltageFailure", "card\nfault id=0x465F9BCF status=-1", [] { return getVoltages2(0); }, -1},
        ReadCase{"DomainsLastEntryWins", "card vdom_count=2 vdom_uv[0]=700000 vdom_domain[1]=3 vdom_uv[1]=881250",
                 [] { return GetVoltageDomainsStatusNvAPI(0); }, 881},
        ReadCase{"DomainsNoEntry", "card vdom_count=0", [] { return GetVoltageDomainsStatusNvAPI(0); }, -1},
        ReadCase{"DomainsZeroVoltage", "card vdom_uv[0]=0", [] { return GetVoltageDomainsStatusNvAPI(0); }, 0},
        // A count beyond the record is cut to its 16 entries: entry 15 is the last.
        ReadCase{"DomainsCountCut", "card vdom_count=16 vdom_count_reported=300 vdom_uv[15]=912500",
                 [] { return GetVoltageDomainsStatusNvAPI(0); }, 912},
        ReadCase{"DomainsFailure", "card\nfault id=0xC16C7E2C status=-8", [] { return GetVoltageDomainsStatusNvAPI(0); },
                 -1}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

// The second half shows that a failed domain read ends the control read before the point info is
// asked for.
TEST_F(VfCurveTest, InfoReadsDomainsBeforePointsAndStopsOnFailure) {
    start("card");
    EXPECT_EQ(clientClkInfo(0, 0, 0, kVfLastPoint), 126);
    EXPECT_EQ(idsCalled(), (std::vector<uint32_t>{kDomainInfoId, kPointInfoId}));
    // Each request carries a fixed version word; its low 16 bits match the record sizes used by
    // CurveRecords (0x928 = 2344, 0x182C = 6188).
    EXPECT_EQ(sim.calls(kDomainInfoId)[0].version, 0x10928u);
    EXPECT_EQ(sim.calls(kPointInfoId)[0].version, 0x1182Cu);
    start("card\nfault id=0x64B43A6A status=-1");
    EXPECT_EQ(clientClkControl(0, 5), 0);
    EXPECT_EQ(idsCalled(), std::vector<uint32_t>{kDomainInfoId});
}

// The default card's curve as the scan tool charts it: 127 graphics points
// rising in voltage and clock, the memory run right after them.
TEST_F(VfCurveTest, DefaultCurveRisesOverTheWholeGraphicsRun) {
    // The card is read straight from the simulator state, not through the code under test.
    start("card");
    nvsim::SimCard card = gputest::SimCardState(0);
    const nvsim::SimVfPoint* points = card.vf.points;
    EXPECT_EQ(points[0].microvolts, 700000u);
    EXPECT_NEAR(points[126].microvolts, 1100000, 5000);
    for (int p = 1; p <= 126; ++p) {
        ASSERT_TRUE(points[p].inUse) << "point " << p;
        // Every voltage step must equal the first one. A step of 3175 µV, as the status record
        // below shows, puts point 126 at 700000 + 126 × 3175 = 1100050, inside the 5000 µV
        // tolerance.
        EXPECT_EQ(points[p].microvolts - points[p - 1].microvolts, points[1].microvolts - points[0].microvolts) << p;
        EXPECT_GT(points[p].defaultKHz, points[p - 1].defaultKHz) << "point " << p;
    }
    // All 20 memory points share one clock rather than rising.
    for (int p = 127; p <= 146; ++p) EXPECT_TRUE(points[p].inUse && points[p].defaultKHz == 10501000) << "point " << p;
    EXPECT_FALSE(points[147].inUse);
}

TEST_F(VfCurveTest, OffsetWrittenToOnePointLeavesEveryOtherPoint) {
    // Distinct per-point offsets make a write that spills onto a neighbour visible in the state
    // comparison below.
    start(DistinctOffsets());
    nvsim::SimCard before = gputest::SimCardState(0);
    EXPECT_EQ(clientClkVfPointOffset(0, 37, -150), 0);
    nvsim::SimCard after = gputest::SimCardState(0);
    for (int p = 0; p < nvsim::kVfPoints; ++p) {
        // Only point 37 may change, to -150 MHz × 1000 = -150000 kHz.
        int32_t expected = p == 37 ? -150000 : before.vf.points[p].offsetKHz;
        ASSERT_EQ(after.vf.points[p].offsetKHz, expected) << "point " << p;
    }
    // The control read and write carry the one point's bit and nothing else.
    std::vector<uint8_t> written = sim.lastRecord(kControlSetId);
    // The set record holds 32 mask bytes at bytes 4 to 35, one bit per point for up to 256 points.
    // Point 37 is bit 37 % 8 = 5 of byte 4 + 37 / 8 = 8, and every other mask byte must be 0.
    ASSERT_EQ(written.size(), 9248u);
    for (uint32_t b = 4; b < 36; ++b) EXPECT_EQ(written[b], b == 4 + 37 / 8 ? 1u << (37 % 8) : 0u) << "mask byte " << b;
    // Point entries start at byte 68 and are 36 bytes each, with the offset at +20. Point 37's
    // offset is at 68 + 1332 + 20 = 1420. Point 36's offset at 1384 must stay 0, so the write
    // carries no other point's value.
    EXPECT_EQ(sim.recordWord(kControlSetId, 68 + 36 * 37 + 20), static_cast<uint32_t>(-150000));
    EXPECT_EQ(sim.recordWord(kControlSetId, 68 + 36 * 36 + 20), 0u);
    // The word at byte 8 covers mask bytes 4 to 7, that is points 32 to 63. Point 37 is bit 5 + 8
    // × (4 − 4) = 5 of it, so the expected value is 32.
    EXPECT_EQ(sim.recordWord(kControlGetId, 4 + 4), 1u << (37 % 8 + 8 * (37 / 8 - 4)));
    EXPECT_EQ(idsCalled(), (std::vector<uint32_t>{kDomainInfoId, kPointInfoId, kControlGetId, kControlSetId}));
    EXPECT_EQ(clientClkControl(0, 37), -150);
    // Point 38 still has its DistinctOffsets value of 39000 kHz.
    EXPECT_EQ(clientClkControl(0, 38), 39);
}

TEST_F(VfCurveTest, MemoryPointTakesItsOwnRange) {
    start("card");
    // 1500 MHz lies within the memory domain's 3000 MHz maximum, though it is above the graphics
    // maximum of 1000 MHz.
    EXPECT_EQ(clientClkVfPointOffset(0, 137, 1500), 0);
    EXPECT_EQ(gputest::SimCardState(0).vf.points[137].offsetKHz, 1500000);
    // Beyond the memory domain's 3000 MHz the driver refuses.
    EXPECT_EQ(clientClkVfPointOffset(0, 137, 3001), 1);
    // The refused write leaves the earlier 1500000 kHz in place.
    EXPECT_EQ(gputest::SimCardState(0).vf.points[137].offsetKHz, 1500000);
}

// One point write that must be refused with 1. calls lists the exact driver calls expected before
// the refusal.
struct RefusalCase {
    const char* label;
    const char* scenario;
    unsigned long point;
    int offsetMhz;
    std::vector<uint32_t> calls;  // what reached the driver; never a write
};

class VfRefusal : public VfCurveTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(VfRefusal, ReturnsOneAndWritesNothing) {
    const RefusalCase& c = GetParam();
    // Scenario keys are appended to the distinct-offset card, so any write that slipped through
    // would change a known value.
    start(std::string(DistinctOffsets()) + " " + c.scenario);
    nvsim::SimCard before = gputest::SimCardState(0);
    EXPECT_EQ(clientClkVfPointOffset(0, c.point, c.offsetMhz), 1);
    EXPECT_EQ(idsCalled(), c.calls);
    nvsim::SimCard after = gputest::SimCardState(0);
    // The whole points array is compared byte for byte, so a refusal that wrote any field of any
    // point fails.
    EXPECT_EQ(memcmp(before.vf.points, after.vf.points, sizeof before.vf.points), 0);
}

// The refusal came after reading the domains and points but before the control read.
const std::vector<uint32_t> kInfoOnly = {kDomainInfoId, kPointInfoId};

// Points 255 and 0xFFFFFFFF, and offsets whose kHz value leaves int32, are refused before any
// driver call. For example, 2147484 × 1000 = 2147484000, which is above 2147483647. Point 200 is
// refused only after the info reads show it outside every run. A failed control read stops before
// the set.
INSTANTIATE_TEST_SUITE_P(
    Points, VfRefusal,
    testing::Values(RefusalCase{"PointNotInMask", "point_used[41]=0", 41, -100, kInfoOnly},
                    RefusalCase{"PointNotTypeZero", "point_type[41]=1", 41, -100, kInfoOnly},
                    RefusalCase{"UnusedPointBeyondRuns", "", 200, -100, kInfoOnly},
                    RefusalCase{"PointBeyondRecord", "", 255, -100, {}},
                    RefusalCase{"HugePointIndex", "", 0xFFFFFFFFul, -100, {}},
                    // kHz would overflow the driver's signed 32-bit field.
                    RefusalCase{"OffsetAboveRecordRange", "", 41, 2147484, {}},
                    RefusalCase{"OffsetBelowRecordRange", "", 41, -2147484, {}},
                    RefusalCase{"InfoFails", "\nfault id=0x507B4B59 status=-1", 41, -100, kInfoOnly},
                    RefusalCase{"ControlReadFails", "\nfault id=0x23F1B133 status=-1", 41, -100,
                                {kDomainInfoId, kPointInfoId, kControlGetId}}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

TEST_F(VfCurveTest, ConversionEdgesStillWrite) {
    // Widening the graphics range to about ±2147483 MHz keeps the range check from refusing, so
    // only the kHz conversion is tested.
    start("card vf_offset_min[0]=-2147483000 vf_offset_max[0]=2147483000");
    // 2147483 × 1000 = 2147483000 still fits in int32, one step below the refused 2147484.
    EXPECT_EQ(clientClkVfPointOffset(0, 3, 2147483), 0);
    EXPECT_EQ(gputest::SimCardState(0).vf.points[3].offsetKHz, 2147483000);
    EXPECT_EQ(clientClkVfPointOffset(0, 3, -2147483), 0);
    EXPECT_EQ(gputest::SimCardState(0).vf.points[3].offsetKHz, -2147483000);
}

// Two offset workers at once, one per clock domain, as the overclocking page
// runs them: each walks its run from the last point down to the first.
TEST_F(VfCurveTest, TwoDomainWorkersAtOnceWriteEveryPointOfTheirRun) {
    start("card");
    auto worker = [](int domain, int offsetMhz, int* failures) {
        int first = clientClkInfo(0, domain, 0, kVfFirstPoint);
        // The run bounds are read once per worker; the loop then counts down from the last point
        // to the first.
        for (int p = clientClkInfo(0, domain, 0, kVfLastPoint); p >= first; --p) {
            // A point already at the target is skipped. Only a nonzero result from an actual write
            // counts as a failure.
            if (clientClkControl(0, p) != offsetMhz && clientClkVfPointOffset(0, p, offsetMhz) != 0) ++*failures;
        }
    };
    int graphicsFailures = 0, memoryFailures = 0;
    std::thread graphics(worker, 0, -120, &graphicsFailures);
    std::thread memory(worker, 4, 800, &memoryFailures);
    graphics.join();
    memory.join();
    EXPECT_EQ(graphicsFailures, 0);
    EXPECT_EQ(memoryFailures, 0);
    nvsim::SimCard card = gputest::SimCardState(0);
    for (int p = 0; p < nvsim::kVfPoints; ++p) {
        // -120 MHz fits the graphics range of -500 to 1000 and 800 MHz fits the memory maximum of
        // 3000. Points from 147 on carry no offset on the default card.
        int32_t expected = p < 127 ? -120000 : p < 147 ? 800000 : 0;
        ASSERT_EQ(card.vf.points[p].offsetKHz, expected) << "point " << p;
    }
}

// Counts warning boxes raised through the callback installed by SetDebugModeWarningBox.
int g_boxes = 0;
void CountBox(const wchar_t*, const wchar_t*) { ++g_boxes; }

TEST_F(VfCurveTest, DebugModeFailsTheWriteAndWarnsOnce) {
    start("card debug_mode=1 point_offset[4]=25000");
    SetDebugModeWarningBox(CountBox);
    g_boxes = 0;
    // Arms the warning; two failed writes below must still produce just one box.
    ArmDebugModeWarning(1);
    EXPECT_EQ(clientClkVfPointOffset(0, 4, 100), 1);
    EXPECT_EQ(clientClkVfPointOffset(0, 5, 100), 1);
    // The counter is detached and the warning re-armed before the checks, so later tests never
    // call into this test's counter.
    SetDebugModeWarningBox(nullptr);
    ArmDebugModeWarning(1);
    EXPECT_EQ(g_boxes, 1);
    // Both writes reach the driver, which answers -217 in debug mode, and the card keeps point 4's
    // earlier 25000 kHz.
    auto writes = sim.calls(kControlSetId);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].status, -217);
    EXPECT_EQ(gputest::SimCardState(0).vf.points[4].offsetKHz, 25000);
}

TEST_F(VfCurveTest, PercentWriteReadsBack) {
    start("card ov_percent=12");
    // modify_pctov sets the value, then reads it back and returns what it read. The log must
    // therefore show the set followed by the get.
    EXPECT_EQ(modify_pctov(0, 100), 100);
    EXPECT_EQ(sim.calls(kPercentSetId).size(), 1u);
    EXPECT_EQ(sim.calls(kPercentSetId)[0].version, 0x10028u);
    EXPECT_EQ(sim.calls(kPercentSetId)[0].args[0], 100u);
    EXPECT_EQ(gputest::SimCardState(0).vf.overVoltagePercent, 100u);
    EXPECT_EQ(idsCalled(), (std::vector<uint32_t>{kPercentSetId, kPercentGetId}));
}

TEST_F(VfCurveTest, PercentWriteFailureSkipsTheReadBack) {
    start("card ov_percent=12");
    // With the set refused, the stored 12 stays and the function returns -1 without reading back.
    EXPECT_EQ(modify_pctov(0, 101), -1);  // the driver takes 0..100
    EXPECT_EQ(gputest::SimCardState(0).vf.overVoltagePercent, 12u);
    EXPECT_TRUE(sim.calls(kPercentGetId).empty());
}

TEST_F(VfCurveTest, PercentReadBackFailureGives255) {
    start("card ov_percent=12\nfault id=0x9DF23CA1 status=-1");
    // The set took effect, as the stored 40 shows; only the read-back failed, and that gives 255
    // instead of -1.
    EXPECT_EQ(modify_pctov(0, 40), 255);
    EXPECT_EQ(gputest::SimCardState(0).vf.overVoltagePercent, 40u);
}

TEST_F(VfCurveTest, NoSlotTestTheDriverRefusesAnEmptySlot) {
    start("card");
    // Slot 1 holds no card. Each reader makes exactly one driver call, which is answered -8, and
    // clientClkInfo stops after the failed domain read.
    EXPECT_EQ(clientClkInfo(1, 0, 0, kVfLastPoint), 0);
    EXPECT_EQ(getPercentOV(1), -1);
    EXPECT_EQ(getVoltages2(1), -1);
    auto calls = sim.allCalls();
    ASSERT_EQ(calls.size(), 3u);
    for (const auto& c : calls) EXPECT_EQ(c.status, -8);
}

// The curve records as the driver answers them, for each version word that the
// tuning pages and the scan tool send.
class CurveRecords : public VfCurveTest {
protected:
    // Writes the version word into the record's first four bytes and returns the driver's raw
    // status for slot 0.
    int call(uint32_t id, std::vector<uint8_t>& record, uint32_t version) {
        memcpy(record.data(), &version, 4);
        return NvCall(id, SlotHandle(0), record.data());
    }
    // Reads a signed 32-bit field at a byte offset; memcpy avoids an unaligned read.
    static int32_t word(const std::vector<uint8_t>& r, size_t off) {
        int32_t v = 0;
        memcpy(&v, r.data() + off, 4);
        return v;
    }
};

TEST_F(CurveRecords, ExactVersionWordsOnly) {
    start("card");
    // Every record starts zeroed. Only the listed version words are accepted; a neighbouring word,
    // such as 0x1182D or a different version number, gets -9. The control get takes version 2 but
    // not 1, and a version-3 set word is refused.
    struct { uint32_t id, version; size_t size; int status; } cases[] = {
        {kDomainInfoId, 0x10928, 2344, 0},   {kDomainInfoId, 0x20928, 2344, -9},
        {kPointInfoId, 0x1182C, 6188, 0},    {kPointInfoId, 0x1182D, 6188, -9},
        {kStatusId, 0x35B0C, 88844, 0},      {kStatusId, 0x21C28, 88844, 0},
        {kStatusId, 0x11C28, 88844, 0},      {kStatusId, 0x25B0C, 88844, -9},
        {kStatusId, 0x31C28, 88844, -9},     {kControlGetId, 0x22420, 9248, 0},
        {kControlGetId, 0x12420, 9248, -9},  {kControlSetId, 0x32420, 9248, -9},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> record(c.size, 0);
        EXPECT_EQ(call(c.id, record, c.version), c.status) << std::hex << c.id << " " << c.version;
    }
}

// A driver limited to version 2 still takes the 88844-byte status, whose
// size runs into the version bits; version 1 takes only the oldest word.
TEST_F(CurveRecords, VersionLimitReadsTheWordAsTheDriverDoes) {
    // 88844 is 0x15B0C, so the version-3 word 0x35B0C minus the size's own bit 16 leaves version
    // 2, which a limit of 2 accepts. Under a limit of 1, only 0x11C28 passes.
    struct { const char* scenario; uint32_t version; int status; } cases[] = {
        {"card max_version=2", 0x35B0C, 0},  {"card max_version=2", 0x21C28, 0},
        {"card max_version=1", 0x35B0C, -9}, {"card max_version=1", 0x21C28, -9},
        {"card max_version=1", 0x11C28, 0},
    };
    for (const auto& c : cases) {
        start(c.scenario);
        std::vector<uint8_t> record(88844, 0);
        EXPECT_EQ(call(kStatusId, record, c.version), c.status) << c.scenario << " " << std::hex << c.version;
    }
}

TEST_F(CurveRecords, StatusFillsTheMaskedPointsWithinTheAcceptedSize) {
    start("card point_offset[2]=45000 point_offset[200]=1000 point_used[200]=1");
    std::vector<uint8_t> info(6188, 0);
    ASSERT_EQ(call(kPointInfoId, info, 0x1182C), 0);
    std::vector<uint8_t> status(88844, 0);
    // The 32-byte point mask from the info answer is copied into the status request, so the status
    // fills exactly the points that info reported in use, point 200 included.
    memcpy(status.data() + 4, info.data() + 4, 32);
    ASSERT_EQ(call(kStatusId, status, 0x35B0C), 0);
    // Status entries start at 0x74 and are 348 bytes each. Point 2 starts at 116 + 696 = 812,
    // where the clock reads 720000 + 30000 = 750000. The field at +0x28 adds the 45000 offset,
    // giving 795000.
    const size_t p2 = 0x74 + 348 * 2;
    EXPECT_EQ(word(status, p2), 720000 + 15000 * 2);
    EXPECT_EQ(word(status, p2 + 4), 700000 + 3175 * 2);
    EXPECT_EQ(word(status, p2 + 0x28), 720000 + 15000 * 2 + 45000);
    EXPECT_EQ(word(status, 0x74 + 348 * 146), 10501000);
    // Point 200's field sits at 116 + 69600 + 40 = 69756, past 65536, so the fill is not cut at a
    // 16-bit size.
    EXPECT_EQ(word(status, 0x74 + 348 * 200 + 0x28), 1000);  // beyond 64 KB of the record
    EXPECT_EQ(word(status, 0x74 + 348 * 147), 0);            // not in use

    // The older words name a 7208-byte record: points past it stay untouched.
    std::vector<uint8_t> older(88844, 0);
    memcpy(older.data() + 4, info.data() + 4, 32);
    ASSERT_EQ(call(kStatusId, older, 0x21C28), 0);
    // Point 20's first word at 116 + 6960 = 7076 still lies inside 7208 bytes and is filled. Point
    // 21 starts at 7424, past the end, and stays zero.
    EXPECT_EQ(word(older, 0x74 + 348 * 20), 720000 + 15000 * 20);
    EXPECT_EQ(word(older, 0x74 + 348 * 21), 0);
}

}  // namespace
