// Sweep rows: I2C transfers, illumination zones and the lighting-controller
// protocol with its save worker.
#include "FailureSweep.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/LedSave.h"

namespace {

using sweep::Output;
using sweep::Row;

// The two transfer ids and the zone get/set ids. The LED rows fail one of them while the scenario
// decides which controller path the call takes.
constexpr uint32_t kRead = 0x4D7B0709;
constexpr uint32_t kWrite = 0x283AC65A;
constexpr uint32_t kZoneGet = 0x3DBF5764;
constexpr uint32_t kZoneSet = 0x197D065E;

// Scenarios, one per controller path. The first three report a microcontroller with differing
// variant settings. kLegacy and kFreshLegacy report only the legacy controller, the second adding
// fresh=1. kZones reports no controller but two illumination zones under its own subsystem id.
constexpr const char* kArgb = "card\nmcu variant=2 version=\"240\"";
constexpr const char* kAutoArgb = "card\nmcu variant=6 version=\"240\" argb_input=1";
constexpr const char* kRgb = "card\nmcu variant=0 version=\"100\" argb=0";
constexpr const char* kLegacy = "card\nmcu present=0\nzones supported=0\nlegacy present=1 version=\"2.1\"";
constexpr const char* kFreshLegacy =
    "card\nmcu present=0\nzones supported=0\nlegacy present=1 version=\"2.1\" fresh=1";
constexpr const char* kZones =
    "card subsystem=0x123410DE\nmcu present=0\nzones count=2\nzone index=0 type=3\nzone index=1 type=4";

// Fixed four-entry inputs shared by the colour-blocking and dual-colour rows.
const unsigned char kAmounts[4] = {1, 2, 3, 4};
const unsigned long kColours[4] = {0x00302010, 0x00605040, 0x00908070, 0x00C0B0A0};

// The lighting page's table with card 0's controller.
LedControllerTable Page(int code, uint32_t subsystem = 0x04014B56) {
    // Only card 0's entry is filled. Each row passes the controller code its scenario calls for,
    // and the zone rows pass the kZones subsystem instead of the default.
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{code, 0x2F0410DE, subsystem};
    return page;
}

// The zone functions hand the driver's status back as it is.
Row Raw(Row row) {
    // Raw rows expect the call to hand back the swept status itself. Each status in the sweep
    // therefore gets an outcome equal to it instead of the row's single expected value.
    for (int status : sweep::Statuses()) row.withOutcome(status, status);
    return row;
}

long long ZoneColours(Output&) {
    // Two zone colours. The same call backs the row that fails the zone read and the row that
    // fails the zone write, so a failed read can be checked to send no write.
    const unsigned long colours[2] = {0x00FF8040, 0x50};
    return SetIllumZoneColors(0, 0, colours, 2, 0, 80);
}
// The restore form passes no colours and is swept the same way as ZoneColours.
long long ZoneRestore(Output&) { return SetIllumZoneColors(0, 0, nullptr, 0, 1, 100); }
long long Breathing(Output&) { return SetIllumZoneBreathing(0, 0x00112233, 0x00445566, 2800, 2800); }
// Runs the static-colour setter on the given page and returns 0. These rows only check the
// untouched output, the lack of a repeat, and the no-later lists.
long long Static(const LedControllerTable& page) {
    LedSetStaticColor(page, 0, 0x0000C845, 0, 100, 0);
    return 0;
}
long long Save(Output&) {
    // Runs the save worker on a job holding a null first field and zeros; its row expects 1 when
    // the transfer write fails.
    LedSaveJob job{nullptr, 0, 0, 0};
    return LedSaveThread(&job);
}

// Setters that return nothing are wrapped to return 0. The detection rows expect -1 whichever id
// fails, and failing a read there must keep any transfer write from following.
const sweep::RowFile kRows({
    Row{"I2CReadNvAPI", kRead, [](Output& o) { return I2CReadNvAPI(0, o.bytes, 0x92, 0xF0, 1, 16, 1); }, 0},
    Row{"I2CWriteNvAPI", kWrite, [](Output&) {
        // One command byte, sent to the same device address the read row uses.
        const unsigned char command[1] = {0x80};
        return I2CWriteNvAPI(0, command, 0x92, 0xE0, 1, 1, 1);
    }, 0},

    Raw(Row{"GetIllumZoneControl", kZoneGet, [](Output&) { return GetIllumZoneControl(0, nullptr, 1); }, 0})
        .withScenario(kZones),
    Raw(Row{"SetIllumZoneColors", kZoneGet, ZoneColours, 0}).withScenario(kZones).withNoLater({kZoneSet}),
    Raw(Row{"SetIllumZoneColors", kZoneSet, ZoneColours, 0}).withScenario(kZones),
    Raw(Row{"SetIllumZoneColorsRestore", kZoneGet, ZoneRestore, 0}).withScenario(kZones).withNoLater({kZoneSet}),
    Raw(Row{"SetIllumZoneColorsRestore", kZoneSet, ZoneRestore, 0}).withScenario(kZones),
    Raw(Row{"SetIllumZoneBreathing", kZoneSet, Breathing, 0}).withScenario(kZones),

    // A failed zone read sends detection to the legacy controller, which this card lacks.
    Row{"DetectLedController", kZoneGet, [](Output&) { return DetectLedController(0); }, -1}
        .withScenario(kArgb)
        .withNoLater({kWrite}),
    Row{"DetectLedController", kRead, [](Output&) { return DetectLedController(0); }, -1}
        .withScenario(kArgb)
        .withNoLater({kWrite}),
    Row{"DetectLedControllerLegacy", kRead, [](Output&) { return DetectLedController(0); }, -1}
        .withScenario(kFreshLegacy)
        .withNoLater({kWrite}),
    Row{"DetectLedControllerLegacy", kWrite, [](Output&) { return DetectLedController(0); }, -1}
        .withScenario(kFreshLegacy),

    Row{"LedReadArgbStatus", kRead, [](Output&) { return LedReadArgbStatus(Page(2402), 0); }, 255}
        .withScenario(kArgb),
    Row{"LedSetAutoArgb", kRead, [](Output&) {
        // The auto-ARGB setter returns nothing; with the read failed, no write may follow it.
        LedSetAutoArgb(Page(2406), 0, 0);
        return 0;
    }, 0}.withScenario(kAutoArgb).withNoLater({kWrite}),
    Row{"LedSetAutoArgb", kWrite, [](Output&) {
        // The same setter with the other flag value, swept on the write id instead.
        LedSetAutoArgb(Page(2406), 0, 1);
        return 0;
    }, 0}.withScenario(kAutoArgb),
    Row{"LedSendArgbSync", kWrite, [](Output&) {
        LedSendArgbSync(Page(2402), 0);
        return 0;
    }, 0}.withScenario(kArgb),
    Row{"LedStopEffect", kWrite, [](Output&) { return LedStopEffect(Page(2402), 0); }, 1}.withScenario(kArgb),
    Row{"LedSetStaticColor", kWrite, [](Output&) { return Static(Page(1000)); }, 0}.withScenario(kRgb),
    Row{"LedSetStaticColorLegacy", kWrite, [](Output&) { return Static(Page(2)); }, 0}.withScenario(kLegacy),
    Row{"LedSetStaticColorZones", kZoneGet, [](Output&) { return Static(Page(10, 0x123410DE)); }, 0}
        .withScenario(kZones)
        .withNoLater({kZoneSet}),
    Row{"LedSetStaticColorZones", kZoneSet, [](Output&) { return Static(Page(10, 0x123410DE)); }, 0}
        .withScenario(kZones),
    Row{"LedSendCycle", kWrite, [](Output&) { return LedSendCycle(Page(2402), 0, 1, 4, 30); }, 0}.withScenario(kArgb),
    Row{"LedSendStrobe", kWrite, [](Output&) { return LedSendStrobe(Page(2402), 0, 1, 4, 0x00FF00, 0x64, 5); }, 0}
        .withScenario(kArgb),
    Row{"LedSendWingSpread", kWrite,
        [](Output&) { return LedSendWingSpread(Page(2402), 0, 0, 11, 0x00FF00, 0x64, 5); }, 0}
        .withScenario(kArgb),
    Row{"LedSendWave", kWrite, [](Output&) { return LedSendWave(Page(2402), 0, 1, 11, 0xAA); }, 0}
        .withScenario(kArgb),
    Row{"LedSendTwinkle", kWrite, [](Output&) {
        LedSendTwinkle(Page(2402), 0, 135, 0x00FF0000, 0x0000FF00);
        return 0;
    }, 0}.withScenario(kArgb),
    Row{"LedSendColorBlocking", kWrite, [](Output&) {
        // Uses the shared four-entry tables. The row checks only that a failed write leaves the
        // output untouched and is not repeated.
        LedSendColorBlocking(Page(2402), 0, kAmounts, 0, 1, 11, kColours);
        return 0;
    }, 0}.withScenario(kArgb),
    Row{"LedSendDualColor", kWrite, [](Output&) {
        LedSendDualColor(Page(2402), 0, kAmounts, kColours);
        return 0;
    }, 0}.withScenario(kArgb),
    Row{"LedWriteBreathBlock", kWrite,
        [](Output&) { return LedWriteBreathBlock(Page(2402), 0, 0x00FF0000, 0x0000FF00, 2800, 2800); }, 0}
        .withScenario(kArgb),
    Row{"LegacyLedSetNvColor", kWrite, [](Output&) { return LegacyLedSetNvColor(Page(2), 0, 3); }, 0}
        .withScenario(kLegacy),
    Row{"LegacyLedCommit", kRead, [](Output&) {
        // The legacy commit reads before it writes, so a failed read must not be followed by any
        // write.
        LegacyLedCommit(Page(2), 0);
        return 0;
    }, 0}.withScenario(kLegacy).withNoLater({kWrite}),
    Row{"LegacyLedCommit", kWrite, [](Output&) {
        LegacyLedCommit(Page(2), 0);
        return 0;
    }, 0}.withScenario(kLegacy),
    Row{"LedSaveThread", kWrite, Save, 1}.withScenario(kArgb),
});

}  // namespace
