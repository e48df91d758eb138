// The lighting-controller protocol over the simulated card: detection of each
// controller kind, the capability questions, and the exact transfers that
// every sender puts on the bus for every kind of controller.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "LightingFixture.h"
#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedController.h"

namespace {

using gputest::LightingTest;

// Simulator call id under which I2C reads are counted and faulted; the fresh-legacy test counts
// reads through callCount with it.
constexpr uint32_t kI2cRead = 0x4D7B0709;
constexpr uint32_t kZoneSet = 0x197D065E;

// ---- Detection ----

struct DetectCase {
    const char* label;
    std::string scenario;
    // Expected DetectLedController result for card 0; -1 means no controller kind is recognised.
    int code;
};

// Each row is one simulator scenario; the label becomes the generated test name.
class Detection : public LightingTest, public testing::WithParamInterface<DetectCase> {};

// start() builds a fresh simulated card from the scenario text, and detection is asked about card
// 0 only.
TEST_P(Detection, GivesTheControllerCode) {
    start(GetParam().scenario);
    EXPECT_EQ(DetectLedController(0), GetParam().code);
}

// kNoMcu removes the microcontroller so detection goes on to the zones. kLegacyOnly also turns the
// zones off and ends with an open legacy line, so each row appends its own quoted version.
const std::string kNoMcu = "card\nmcu present=0\n";
const std::string kLegacyOnly = "card\nmcu present=0\nzones supported=0\nlegacy present=1 ";

// The microcontroller codes fit digit1*1000 + digit2*100 + digit3*10 + (variant & 0x0F), with each
// version character masked to its low four bits. Variant 2 with "240" gives 2402, and variant 0x25
// with "1:3" gives 1000 + 1000 + 30 + 5 = 2035. Zone cards give 10 only for a manual type-3 zone 0
// followed by a manual type-4 zone 1, and 11 for the other accepted layouts. Legacy versions "
// 1.", "2.0" and "2.1" give 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Setups, Detection,
    testing::Values(
        DetectCase{"Mcu2402", "card\nmcu variant=2 version=\"240\"", 2402},
        DetectCase{"Mcu2406", "card\nmcu variant=6 version=\"240\"", 2406},
        DetectCase{"Mcu1001", "card\nmcu variant=1 version=\"100\"", 1001},
        DetectCase{"McuDigitsMasked", "card\nmcu variant=0x25 version=\"1:3\"", 2035},
        DetectCase{"McuWithZonesStillMcu",
                   "card\nmcu variant=7 version=\"200\"\nzones count=2\nzone index=0 type=3\nzone index=1 type=4",
                   2007},
        DetectCase{"McuIdWrongNoZones", "card\nmcu text=\"KOVRX\" variant=2 version=\"240\"", -1},
        DetectCase{"McuIdWrongFallsToZones",
                   "card\nmcu text=\"KOVRX\"\nzones count=2\nzone index=0 type=3\nzone index=1 type=4", 10},
        DetectCase{"McuReadFailsFallsToZones",
                   "card\nzones count=2\nzone index=0 type=1\nzone index=1 type=4\nfault id=0x4D7B0709 status=-1",
                   11},
        DetectCase{"RgbwAndSingle", kNoMcu + "zones count=2\nzone index=0 type=3\nzone index=1 type=4", 10},
        DetectCase{"RgbwAndRgb", kNoMcu + "zones count=2\nzone index=0 type=3\nzone index=1 type=1", 11},
        DetectCase{"RgbwAndSingleNotManual", kNoMcu + "zones count=2\nzone index=0 type=3\nzone index=1 type=4 mode=1",
                   11},
        DetectCase{"RgbAndAny", kNoMcu + "zones count=2\nzone index=0 type=1\nzone index=1 type=9", 11},
        DetectCase{"TwoZonesFirstNotManual", kNoMcu + "zones count=2\nzone index=0 type=3 mode=1\nzone index=1 type=4",
                   -1},
        DetectCase{"TwoZonesFirstSingle", kNoMcu + "zones count=2\nzone index=0 type=4\nzone index=1 type=4", -1},
        DetectCase{"OneZone", kNoMcu + "zones count=1\nzone index=0 type=1", -1},
        DetectCase{"NoZones", kNoMcu, -1},
        DetectCase{"ThreeZonesRgbw", kNoMcu + "zones count=3\nzone index=0 type=3\nzone index=1 type=4", 11},
        DetectCase{"ThreeZonesSingle", kNoMcu + "zones count=3\nzone index=0 type=4", -1},
        DetectCase{"ThreeZonesNotManual", kNoMcu + "zones count=3\nzone index=0 type=1 mode=1", -1},
        DetectCase{"ZoneCountAboveRecord", kNoMcu + "zones count=2 reported=200\nzone index=0 type=1", 11},
        DetectCase{"LegacyV1", kLegacyOnly + "version=\" 1.\"", 0},
        DetectCase{"LegacyV20", kLegacyOnly + "version=\"2.0\"", 1},
        DetectCase{"LegacyV21", kLegacyOnly + "version=\"2.1\"", 2},
        DetectCase{"LegacyFreshTakesTheBlock", kLegacyOnly + "version=\"2.0\" fresh=1", 1},
        DetectCase{"LegacyFreshReadOnly", kLegacyOnly + "version=\"2.0\" fresh=1 read_only=1", -1},
        DetectCase{"LegacyUnknownVersion", kLegacyOnly + "version=\"3.0\"", -1},
        DetectCase{"LegacyReadFails",
                   kLegacyOnly + "version=\"2.1\"\nfault id=0x4D7B0709 status=-1 call=5 times=1", -1},
        DetectCase{"LegacyAbsent", "card\nmcu present=0\nzones supported=0", -1},
        // A failing zone read sends detection to the legacy address only.
        DetectCase{"ZoneGetFailsMcuNeverAsked", "card\nzones supported=0", -1}),
    [](const testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.label); });

// The microcontroller's identification block is read whole, in one 16-byte
// transfer; the legacy controller's registers one byte at a time.
TEST_F(LightingTest, DetectionReadsTheIdentificationAsEachControllerTakesIt) {
    // Microcontroller detection must take exactly one transfer: a 16-byte read from address 0x92
    // at one-byte register 0xF0, on port 1.
    start("card\nmcu variant=2 version=\"240\"");
    ASSERT_EQ(DetectLedController(0), 2402);
    // transferLog gives the structured entries, with address, register, sizes and port as numbers,
    // rather than the text form.
    std::vector<nvsim::SimI2cTransferLog> log = transferLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].write, 0u);
    EXPECT_EQ(log[0].address, 0x92u);
    EXPECT_EQ(log[0].reg, 0xF0u);
    EXPECT_EQ(log[0].registerSize, 1u);
    EXPECT_EQ(log[0].size, 16u);
    EXPECT_EQ(log[0].port, 1u);

    // The log after this second start holds only the legacy detection: sixteen one-byte reads of
    // registers 0 through 15 at address 0x10.
    start(kLegacyOnly + "version=\"2.1\"");
    ASSERT_EQ(DetectLedController(0), 2);
    log = transferLog();
    ASSERT_EQ(log.size(), 16u);
    for (uint32_t r = 0; r < 16; ++r) {
        EXPECT_EQ(log[r].write, 0u) << r;
        EXPECT_EQ(log[r].address, 0x10u) << r;
        EXPECT_EQ(log[r].reg, r);
        EXPECT_EQ(log[r].registerSize, 1u) << r;
        EXPECT_EQ(log[r].size, 1u) << r;
        EXPECT_EQ(log[r].port, 1u) << r;
    }
}

// A fresh legacy controller gets three four-byte writes at registers 0, 4 and 8, and its sixteen
// registers are read twice, so there are 32 reads. The block stays written, so a later detection
// needs only the sixteen reads and no writes.
TEST_F(LightingTest, FreshLegacyControllerTakesTheInitialBlockAndKeepsIt) {
    start(kLegacyOnly + "version=\"2.1\" fresh=1");
    ASSERT_EQ(DetectLedController(0), 2);
    // Only writes are kept, by the leading 'W' of each transfer's text form.
    std::vector<std::string> writes;
    for (const std::string& t : transfers()) {
        if (t[0] == 'W') writes.push_back(t);
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"W 10 00 = 7F 7F 7F 00", "W 10 04 = FF 00 FF 4B",
                                                 "W 10 08 = 4F 56 52 41"}));
    EXPECT_EQ(callCount(kI2cRead), 32u) << "sixteen one-byte reads, twice";
    // Clearing the log between the two detections makes the later count cover the second call
    // alone.
    sim.clearLog();
    ASSERT_EQ(DetectLedController(0), 2);
    EXPECT_EQ(transfers().size(), 16u) << "recognised from then on without writes";
}

TEST_F(LightingTest, FreshLegacyBlockStopsAtTheFirstFailedWrite) {
    // The fault fails the second write call once, so detection must report -1, log only the first
    // write and never try the third.
    start(kLegacyOnly + "version=\"2.1\" fresh=1\nfault id=0x283AC65A status=-1 call=2 times=1");
    EXPECT_EQ(DetectLedController(0), -1);
    std::vector<std::string> writes;
    for (const std::string& t : transfers()) {
        if (t[0] == 'W') writes.push_back(t);
    }
    EXPECT_EQ(writes.size(), 1u) << "the failed second write is refused before the bus; no third follows";
}

// ---- Capability questions ----

struct CapabilityCase {
    int code;
    uint32_t subsystem;
    // One '0' or '1' character per question, in order from question 0 to question 18.
    const char* answers;  // questions 0..18
};

// The table is filled by hand, so no simulator or fixture is needed.
class Capabilities : public testing::TestWithParam<CapabilityCase> {};

TEST_P(Capabilities, AnswerEveryQuestion) {
    const CapabilityCase& c = GetParam();
    // Only card 3 is filled, and card 2 is then asked, to show that answers are keyed by card
    // index. Question numbers 19 and -1 lie outside the range and must answer 0.
    LedControllerTable page;
    // Fields in construction order: controller code, a device id, then the subsystem word that
    // Board builds.
    page.cards[3] = LedControllerInfo{c.code, 0x2F0410DE, c.subsystem};
    std::string answers;
    // Builds the answer string with question n at position n, so it compares directly against the
    // row's string.
    for (int n = 0; n <= 18; ++n) answers += LedControllerHas(page, 3, n) ? '1' : '0';
    EXPECT_EQ(answers, c.answers) << "code " << c.code << " subsystem " << std::hex << c.subsystem;
    EXPECT_EQ(LedControllerHas(page, 3, 19), 0);
    EXPECT_EQ(LedControllerHas(page, 3, -1), 0);
    EXPECT_EQ(LedControllerHas(page, 2, 0), 0) << "another card's entry decides nothing";
}

// Vendor halves of the subsystem word, used to show that some answers depend on the board's maker.
constexpr uint32_t kMaker = 0x4B56;
constexpr uint32_t kSister = 0x5346;
// Puts the board id in the upper 16 bits, so Board(0x2A01, kMaker) is 0x2A014B56. In the rows
// below, codes -1, 3, 9, 12, 999 and 10000 answer nothing, and 0 to 2 are legacy. Codes 10 and 11
// always answer questions 0 and 15, while 16 and 18 depend on the board. Codes from 1000 up vary
// by code and board, and 3000 and 9999 answer only question 0.
constexpr uint32_t Board(uint32_t id, uint32_t vendor) { return id << 16 | vendor; }

//                                          questions 0123456789012345678
INSTANTIATE_TEST_SUITE_P(
    Codes, Capabilities,
    testing::Values(
        CapabilityCase{-1, Board(0x2A01, kMaker), "0000000000000000000"},
        CapabilityCase{3, Board(0x2A01, kMaker), "0000000000000000000"},
        CapabilityCase{9, 0, "0000000000000000000"},
        CapabilityCase{12, Board(0x1C21, kMaker), "0000000000000000000"},
        CapabilityCase{999, 0, "0000000000000000000"},
        CapabilityCase{10000, 0, "0000000000000000000"},
        CapabilityCase{0, 0, "1100000000000000000"},
        CapabilityCase{1, 0, "1100000000000000000"},
        CapabilityCase{2, 0, "1110000000000000000"},
        CapabilityCase{10, Board(0x1234, 0x10DE), "1000000000000001001"},
        CapabilityCase{10, Board(0x1C22, 0x10DE), "1000000000000001101"},
        CapabilityCase{10, Board(0x1C21, kMaker), "1000000000000001100"},
        CapabilityCase{11, Board(0x1C22, kSister), "1000000000000001100"},
        CapabilityCase{11, Board(0x1C23, kMaker), "1000000000000001000"},
        CapabilityCase{11, Board(0x1C21, 0x1043), "1000000000000001000"},
        CapabilityCase{11, Board(0x1234, 0x10DE), "1000000000000001000"},
        CapabilityCase{1000, 0, "1001010000000000010"},
        CapabilityCase{1001, 0, "1000110000000000010"},
        CapabilityCase{1202, 0, "1000001000000000010"},
        CapabilityCase{1192, 0, "1000000000000000010"},
        CapabilityCase{1600, 0, "1001000000100000010"},
        CapabilityCase{1700, 0, "1001000000101000010"},
        CapabilityCase{1799, 0, "1000000000101000010"},
        CapabilityCase{1802, 0, "1000001000101100000"},
        CapabilityCase{2003, 0, "1000001110100000010"},
        CapabilityCase{2007, 0, "1000001111100000010"},
        CapabilityCase{1907, 0, "1000000000101100000"},
        CapabilityCase{2306, Board(0x2A01, kMaker), "1000000000111000010"},
        CapabilityCase{2300, Board(0x2A02, kSister), "1001000000111000010"},
        CapabilityCase{2300, Board(0x2B01, kMaker), "1001000000101000010"},
        CapabilityCase{2300, Board(0x2A01, 0x10DE), "1001000000101000010"},
        CapabilityCase{2402, Board(0x2B01, kSister), "1000001000111100000"},
        CapabilityCase{2402, Board(0x0401, kMaker), "1000001000101100000"},
        CapabilityCase{2406, 0, "1000001000101110000"},
        CapabilityCase{2999, Board(0x2A01, kMaker), "1000000000111100000"},
        CapabilityCase{3000, Board(0x2A01, kMaker), "1000000000000000000"},
        CapabilityCase{9999, 0, "1000000000000000000"}),
    [](const testing::TestParamInfo<CapabilityCase>& info) {
        // Names such as "Minus1_0" or "2402_31". Test names may not contain '-', so a negative
        // code becomes "Minus" plus its absolute value. The row index keeps repeated codes unique.
        return std::string(info.param.code < 0 ? "Minus" : "") + std::to_string(info.param.code < 0 ? -info.param.code
                                                                                                 : info.param.code) +
               "_" + std::to_string(info.index);
    });

// Every entry gets code 2406 so only the index decides: 127 is the last index that answers, while
// 128 and -1 fall outside the table.
TEST(CapabilityTable, CardIndexOutsideTheTableAnswersNothing) {
    LedControllerTable page;
    for (LedControllerInfo& info : page.cards) info.code = 2406;
    EXPECT_EQ(LedControllerHas(page, 127, 0), 1);
    EXPECT_EQ(LedControllerHas(page, 128, 0), 0);
    EXPECT_EQ(LedControllerHas(page, -1, 0), 0);
}

// ---- Senders ----

enum class Kind { Argb2402, AutoArgb2406, Rgb1000, Mono1001, Gen2_2007, Legacy2, Zones10, None };

// Scenario text per controller kind for the sender cases. Argb2402 and AutoArgb2406 differ in
// their argb_input value, which the auto-ARGB rows rely on.
const char* ScenarioOf(Kind k) {
    switch (k) {
    case Kind::Argb2402: return "card\nmcu variant=2 version=\"240\" argb_input=1 auto_off=1";
    case Kind::AutoArgb2406: return "card\nmcu variant=6 version=\"240\" argb_input=3 auto_off=1";
    case Kind::Rgb1000: return "card\nmcu variant=0 version=\"100\" argb=0";
    case Kind::Mono1001: return "card\nmcu variant=1 version=\"100\" argb=0";
    case Kind::Gen2_2007: return "card\nmcu variant=7 version=\"200\"";
    case Kind::Legacy2: return "card\nmcu present=0\nzones supported=0\nlegacy present=1 version=\"2.1\"";
    case Kind::Zones10:
        return "card subsystem=0x123410DE\nmcu present=0\nzones count=2\nzone index=0 type=3\nzone index=1 type=4";
    case Kind::None: return "card\nmcu present=0";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

// Detection code matching each scenario. The sender test writes it into the table directly, so
// detection never runs there.
int CodeOf(Kind k) {
    switch (k) {
    case Kind::Argb2402: return 2402;
    case Kind::AutoArgb2406: return 2406;
    case Kind::Rgb1000: return 1000;
    case Kind::Mono1001: return 1001;
    case Kind::Gen2_2007: return 2007;
    case Kind::Legacy2: return 2;
    case Kind::Zones10: return 10;
    case Kind::None: return -1;
    }
    return -1;
}

using Op = std::function<int(const LedControllerTable&)>;
// Result recorded for operations that return nothing. It lies outside the real results checked
// here (0, 1, 255 and 0x81).
constexpr int kNoResult = -100;

// Shared by the blocking and dual-colour senders. The table goes out as the four amounts, then
// each colour's three low bytes low byte first: 0x00302010 becomes 10 20 30.
const unsigned char kAmounts[4] = {1, 2, 3, 4};
const unsigned long kColours[4] = {0x00302010, 0x00605040, 0x00908070, 0x00C0B0A0};

struct SenderCase {
    const char* label;
    Kind kind;
    Op op;
    // The sender's return value, or kNoResult for a void sender.
    int result;
    // Expected bus transfers in the simulator's text form. Writes read "W addr reg = bytes" and
    // reads "R addr reg -> byte", with a trailing "!" on the transfer that fails in the failing
    // rows.
    std::vector<std::string> transfers;
};

class Senders : public LightingTest, public testing::WithParamInterface<SenderCase> {};

TEST_P(Senders, PutExactlyTheseTransfersOnTheBus) {
    // Each row runs on a freshly started card of its kind and checks both the return value and the
    // complete transfer list.
    const SenderCase& c = GetParam();
    start(ScenarioOf(c.kind));
    LedControllerTable page;
    // Only card 0 is filled, with subsystem Board(0x0401, kMaker), and detection is not called, so
    // the expected lists hold only the sender's own transfers.
    page.cards[0] = LedControllerInfo{CodeOf(c.kind), 0x2F0410DE, 0x04014B56};
    EXPECT_EQ(c.op(page), c.result);
    EXPECT_EQ(transfers(), c.transfers);
}

// Sends card 0 a static colour with a fixed 7 as the fourth argument. The colour goes out low byte
// first with its top byte dropped and the brightness appended, so 0xFF0040C8 at 60 is C8 40 00 3C.
// Mono cards repeat the second byte (C8 C8 C8). Legacy cards scale each byte by brightness/100 and
// saturate: at 127, 0x10 becomes 0x14 and 0xFF stays 0xFF. With colourOnly set, only the colour
// write goes out.
Op Static(unsigned long colour, int brightness, int colourOnly) {
    return [=](const LedControllerTable& p) {
        LedSetStaticColor(p, 0, colour, 7, brightness, colourOnly);
        return kNoResult;
    };
}
// Adapts a sender that returns nothing to Op by reporting kNoResult.
Op Void(std::function<void(const LedControllerTable&)> f) {
    return [f](const LedControllerTable& p) {
        f(p);
        return kNoResult;
    };
}

// Expected list for senders that must leave the bus untouched.
const std::vector<std::string> kNothing;

// The colour table of kAmounts and kColours as it goes out.
const std::string kTable = "W 92 B0 = 01 02 03 04 10 20 30 40 50 60 70 80 90 A0 B0 C0";

// The colour table always goes first, and a failed table write means no command follows. The
// command's second byte depends on the card. On the 2007 card, flow 1 sends the direction as given
// and flow 0 sends 3. On the 2402 card, flow 0 sends direction + 2.
Op Blocking(int flow, int direction, int speed) {
    return Void([=](const LedControllerTable& p) {
        LedSendColorBlocking(p, 0, kAmounts, flow, direction, speed, kColours);
    });
}

// Its own result is checked: 0 after the two microcontroller writes, 1 on every kind that writes
// nothing.
Op LedStopEffectOp() {
    return [](const LedControllerTable& p) { return LedStopEffect(p, 0); };
}

// Auto-ARGB reads register 0xEF and writes it back. With 0x83 read, turning it on clears bit 7
// (03) and turning it off sets it (83). LegacyLedSetNvColor writes 0xFF minus the value's low two
// bits: 3 gives FC and 9 gives FE. The breath block writes 22 single bytes from register 0x60,
// with 16-bit values low byte first: 2800 is F0 0A and 0x1234 is 34 12. Some senders go to the bus
// on the wrong kind and fail there, as Cycle does on the legacy card.
INSTANTIATE_TEST_SUITE_P(
    Operations, Senders,
    testing::Values(
        SenderCase{"StaticArgbFull", Kind::Argb2402, Static(0xFF0040C8, 60, 0), kNoResult,
                   {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = C8 40 00 3C"}},
        SenderCase{"StaticArgbColourOnly", Kind::Argb2402, Static(0xFF0040C8, 60, 1), kNoResult,
                   {"W 92 6C = C8 40 00 3C"}},
        SenderCase{"StaticRgbFull", Kind::Rgb1000, Static(0x0000C845, 100, 0), kNoResult,
                   {"W 92 60 = 01", "W 92 6C = 45 C8 00 64"}},
        SenderCase{"StaticMonoGrey", Kind::Mono1001, Static(0x0000C845, 100, 0), kNoResult,
                   {"W 92 60 = 01", "W 92 6C = C8 C8 C8 64"}},
        SenderCase{"StaticLegacyScaled", Kind::Legacy2, Static(0x000064C8, 50, 0), kNoResult,
                   {"W 10 03 = 64 32 00 FF"}},
        SenderCase{"StaticLegacyBrightnessAbove100Saturates", Kind::Legacy2, Static(0x0000FF10, 127, 0), kNoResult,
                   {"W 10 03 = 14 FF 00 FF"}},
        SenderCase{"StaticZonesUseNoBus", Kind::Zones10, Static(0x00FF0000, 100, 0), kNoResult, kNothing},
        SenderCase{"StaticNoneSendsNothing", Kind::None, Static(0x00FF0000, 100, 0), kNoResult, kNothing},
        SenderCase{"StopMcuArgb", Kind::Argb2402, LedStopEffectOp(), 0, {"W 92 E0 = 00", "W 92 60 = 00"}},
        SenderCase{"StopRgbWritesNothing", Kind::Rgb1000, LedStopEffectOp(), 1, kNothing},
        SenderCase{"StopMonoWritesNothing", Kind::Mono1001, LedStopEffectOp(), 1, kNothing},
        SenderCase{"StopLegacyWritesNothing", Kind::Legacy2, LedStopEffectOp(), 1, kNothing},
        SenderCase{"StopZonesWritesNothing", Kind::Zones10, LedStopEffectOp(), 1, kNothing},
        SenderCase{"StopNoneWritesNothing", Kind::None, LedStopEffectOp(), 1, kNothing},
        SenderCase{"ArgbSync", Kind::Argb2402, Void([](auto& p) { LedSendArgbSync(p, 0); }), kNoResult,
                   {"W 92 E0 = 80"}},
        SenderCase{"ArgbSyncNotOnRgb", Kind::Rgb1000, Void([](auto& p) { LedSendArgbSync(p, 0); }), kNoResult,
                   kNothing},
        SenderCase{"ReadArgbStatus", Kind::Argb2402, [](auto& p) { return LedReadArgbStatus(p, 0); }, 0x81,
                   {"R 92 EF -> 81"}},
        SenderCase{"ReadArgbStatusNotOnRgb", Kind::Rgb1000, [](auto& p) { return LedReadArgbStatus(p, 0); }, 255,
                   kNothing},
        SenderCase{"ReadArgbStatusNone", Kind::None, [](auto& p) { return LedReadArgbStatus(p, 0); }, 255, kNothing},
        SenderCase{"AutoArgbOn", Kind::AutoArgb2406, Void([](auto& p) { LedSetAutoArgb(p, 0, 1); }), kNoResult,
                   {"R 92 EF -> 83", "W 92 EF = 03"}},
        SenderCase{"AutoArgbOff", Kind::AutoArgb2406, Void([](auto& p) { LedSetAutoArgb(p, 0, 0); }), kNoResult,
                   {"R 92 EF -> 83", "W 92 EF = 83"}},
        SenderCase{"AutoArgbNotOnPlainArgb", Kind::Argb2402, Void([](auto& p) { LedSetAutoArgb(p, 0, 1); }),
                   kNoResult, kNothing},
        SenderCase{"Cycle", Kind::Argb2402, [](auto& p) { return LedSendCycle(p, 0, 5, 4, 30); }, 1,
                   {"W 92 E0 = 01 01 04 1E"}},
        SenderCase{"CycleOnLegacyFails", Kind::Legacy2, [](auto& p) { return LedSendCycle(p, 0, 0, 4, 30); }, 0,
                   {"W 92 E0 = 01 00 04 1E !"}},
        SenderCase{"Strobe", Kind::Argb2402, [](auto& p) { return LedSendStrobe(p, 0, 2, 6, 0x00332211, 0x64, 5); },
                   1, {"W 92 E0 = 02 01 06 00 11 22 33 64 05"}},
        SenderCase{"WingSpread", Kind::Argb2402,
                   [](auto& p) { return LedSendWingSpread(p, 0, 0, 11, 0x00332211, 0x64, 5); }, 1,
                   {"W 92 E0 = 02 00 0B 09 11 22 33 64 05"}},
        SenderCase{"WaveKeepsTheDirection", Kind::Argb2402, [](auto& p) { return LedSendWave(p, 0, 3, 11, 0xAA); },
                   1, {"W 92 E0 = 07 03 0B AA"}},
        SenderCase{"Twinkle", Kind::Argb2402,
                   Void([](auto& p) { LedSendTwinkle(p, 0, 135, 0x00030201, 0x00060504); }), kNoResult,
                   {"W 92 6C = 01 02 03 64 04 05 06 64", "W 92 E0 = 06 00 87"}},
        SenderCase{"ColorBlockingFlow", Kind::Gen2_2007, Blocking(1, 1, 24), kNoResult, {kTable, "W 92 E0 = 05 01 18"}},
        SenderCase{"ColorBlockingFlowBackwards", Kind::Gen2_2007,
                   Blocking(1, 0, 24), kNoResult, {kTable, "W 92 E0 = 05 00 18"}},
        SenderCase{"ColorBlockingNoFlow", Kind::Gen2_2007,
                   Blocking(0, 1, 11), kNoResult, {kTable, "W 92 E0 = 05 03 0B"}},
        SenderCase{"ColorBlockingAltPattern", Kind::Argb2402,
                   Blocking(0, 0, 11), kNoResult, {kTable, "W 92 E0 = 05 02 0B"}},
        SenderCase{"ColorBlockingAltPatternBackwards", Kind::Argb2402,
                   Blocking(0, 1, 11), kNoResult, {kTable, "W 92 E0 = 05 03 0B"}},
        SenderCase{"ColorBlockingTableFailsNoCommand", Kind::Legacy2, Blocking(0, 1, 11), kNoResult, {kTable + " !"}},
        SenderCase{"DualColor", Kind::Gen2_2007, Void([](auto& p) { LedSendDualColor(p, 0, kAmounts, kColours); }),
                   kNoResult, {kTable, "W 92 E0 = 05 03 04"}},
        SenderCase{"DualColorAltPattern", Kind::Argb2402,
                   Void([](auto& p) { LedSendDualColor(p, 0, kAmounts, kColours); }), kNoResult,
                   {kTable, "W 92 E0 = 05 04 04"}},
        SenderCase{"LegacyNvColor", Kind::Legacy2, [](auto& p) { return LegacyLedSetNvColor(p, 0, 3); }, 1,
                   {"W 10 03 = 00 00 00 FC"}},
        SenderCase{"LegacyNvColorMasked", Kind::Legacy2, [](auto& p) { return LegacyLedSetNvColor(p, 0, 9); }, 1,
                   {"W 10 03 = 00 00 00 FE"}},
        SenderCase{"LegacyNvColorOnMcuFails", Kind::Argb2402, [](auto& p) { return LegacyLedSetNvColor(p, 0, 2); },
                   0, {"W 10 03 = 00 00 00 FD !"}},
        SenderCase{"LegacyCommit", Kind::Legacy2, Void([](auto& p) { LegacyLedCommit(p, 0); }), kNoResult,
                   {"R 10 0C -> 32", "R 10 0D -> 2E", "R 10 0E -> 31", "R 10 0F -> 00", "W 10 0C = 32 2E 31 3C",
                    "W 10 0C = 32 2E 31 C3", "W 10 0C = 32 2E 31 5A", "W 10 0C = 32 2E 31 A5"}},
        SenderCase{"LegacyCommitNoneWritesNothing", Kind::None, Void([](auto& p) { LegacyLedCommit(p, 0); }),
                   kNoResult, kNothing},
        SenderCase{"LegacyCommitOnMcuEndsAtTheFirstRead", Kind::Argb2402, Void([](auto& p) { LegacyLedCommit(p, 0); }),
                   kNoResult, {"R 10 0C x1 !"}},
        SenderCase{"BreathBlock", Kind::Argb2402,
                   [](auto& p) { return LedWriteBreathBlock(p, 0, 0x00332211, 0, 2800, 0x1234); }, 1,
                   {"W 92 60 = 22", "W 92 61 = 01", "W 92 62 = 34", "W 92 63 = 12", "W 92 64 = F0", "W 92 65 = 0A",
                    "W 92 66 = 64", "W 92 67 = 00", "W 92 68 = 64", "W 92 69 = 00", "W 92 6A = 00", "W 92 6B = 00",
                    "W 92 6C = 11", "W 92 6D = 22", "W 92 6E = 33", "W 92 6F = 64", "W 92 70 = 00", "W 92 71 = 00",
                    "W 92 72 = 00", "W 92 73 = 00", "W 92 74 = 00", "W 92 75 = 00"}},
        SenderCase{"BreathBlockStopsAtTheFirstFailure", Kind::Legacy2,
                   [](auto& p) { return LedWriteBreathBlock(p, 0, 1, 2, 3, 4); }, 0, {"W 92 60 = 22 !"}}),
    [](const testing::TestParamInfo<SenderCase>& info) { return std::string(info.param.label); });

// Zone 1 of a code-10 card is its logo and takes the logo value; on any other
// zone card it is lit like zone 0.
struct ZoneStaticCase {
    const char* label;
    const char* scenario;
    int code;
    // Each zone's expected leading bytes. The simulated zone count must equal the number of
    // entries.
    std::vector<std::vector<int>> zones;  // each zone's first bytes afterwards
};

class StaticColourOnZones : public LightingTest, public testing::WithParamInterface<ZoneStaticCase> {};

// The log is cleared after detection, so the last check proves static colour on zone cards uses no
// bus transfer. 0x11C08040 at brightness 70 fills RGBW zones with 40 80 C0 11 70 and RGB zones
// with 40 80 C0 70.
TEST_P(StaticColourOnZones, SetsTheColourAndOnlyALogoZoneTakesTheLogo) {
    const ZoneStaticCase& c = GetParam();
    start(c.scenario);
    LedControllerTable page;
    // The value the logo zone of the code-10 card must end up holding.
    page.nvLogo = 0x5D;
    page.cards[0] = LedControllerInfo{c.code, 0x2F0410DE, 0x123410DE};
    // Detection has to run first, and must agree with the row's code, before the zones can be set.
    ASSERT_EQ(DetectLedController(0), c.code);
    sim.clearLog();
    LedSetStaticColor(page, 0, 0x11C08040, 0, 70, 0);
    nvsim::SimLighting l = lighting();
    // The zone state is read back from the simulator instead of from the transfer log.
    ASSERT_EQ(l.zones.current.count, c.zones.size());
    for (size_t z = 0; z < c.zones.size(); ++z) {
        const uint8_t* d = l.zones.current.zones[z].data;
        EXPECT_EQ(std::vector<int>(d, d + c.zones[z].size()), c.zones[z]) << "zone " << z;
    }
    EXPECT_TRUE(transfers().empty());
}

// Expected leading bytes of an RGB zone for 0x11C08040 at brightness 70.
const std::vector<int> kRgbAt70{0x40, 0x80, 0xC0, 70};

INSTANTIATE_TEST_SUITE_P(
    Zones, StaticColourOnZones,
    testing::Values(
        ZoneStaticCase{"RgbwAndLogo", ScenarioOf(Kind::Zones10), 10, {{0x40, 0x80, 0xC0, 0x11, 70}, {0x5D}}},
        ZoneStaticCase{"TwoRgbZones",
                       "card\nmcu present=0\nzones count=2\nzone index=0 type=1\nzone index=1 type=1", 11,
                       {kRgbAt70, kRgbAt70}},
        ZoneStaticCase{"RgbwAndRgb", "card\nmcu present=0\nzones count=2\nzone index=0 type=3\nzone index=1 type=1",
                       11, {{0x40, 0x80, 0xC0, 0x11, 70}, kRgbAt70}},
        ZoneStaticCase{"ThreeRgbZones",
                       "card\nmcu present=0\nzones count=3\nzone index=0 type=1\nzone index=1 type=1\n"
                       "zone index=2 type=1",
                       11, {kRgbAt70, kRgbAt70, kRgbAt70}}),
    [](const testing::TestParamInfo<ZoneStaticCase>& info) { return std::string(info.param.label); });

// On this board with colourOnly set, the RGBW zone gets the colour's second byte 0x80 on all four
// channels, and brightness 100 instead of the 30 passed.
TEST_F(LightingTest, StaticColourOnWhiteZonesIsGreyAtFullBrightness) {
    start("card subsystem=0x1C224B56\nmcu present=0\nzones count=2\nzone index=0 type=3\nzone index=1 type=4");
    LedControllerTable page;
    page.nvLogo = 40;
    page.cards[0] = LedControllerInfo{10, 0x2F0410DE, 0x1C224B56};
    LedSetStaticColor(page, 0, 0x11C08040, 0, 30, 1);
    nvsim::SimLighting l = lighting();
    const uint8_t* z0 = l.zones.current.zones[0].data;
    EXPECT_EQ(std::vector<int>(z0, z0 + 5), (std::vector<int>{0x80, 0x80, 0x80, 0x80, 100}));
}

// The first write call fails, which is the effect byte for this kind. LedSetStaticColor must then
// stop, so the write count stays at that one failed call.
TEST_F(LightingTest, StaticColourStopsWhenTheEffectByteFails) {
    start(std::string(ScenarioOf(Kind::Rgb1000)) + "\nfault id=0x283AC65A status=-1 call=1 times=1");
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{1000, 0, 0};
    LedSetStaticColor(page, 0, 0x00FFFFFF, 0, 100, 0);
    EXPECT_EQ(sim.calls(0x283AC65A).size(), 1u) << "the colour write is skipped";
}

// On ARGB the first write, to register 0xE0, fails, yet the effect byte and the colour still
// follow, so only those two appear.
TEST_F(LightingTest, StaticColourOnArgbGoesOnWhenTheStopFails) {
    start(std::string(ScenarioOf(Kind::Argb2402)) + "\nfault id=0x283AC65A status=-1 call=1 times=1");
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{2402, 0, 0};
    LedSetStaticColor(page, 0, 0x00030201, 0, 100, 0);
    EXPECT_EQ(transfers(), (std::vector<std::string>{"W 92 60 = 01", "W 92 6C = 01 02 03 64"}));
}

// The failing second write, to register 0x60, turns the result into 1.
TEST_F(LightingTest, StopEffectFailsWhenItsSecondWriteFails) {
    start(std::string(ScenarioOf(Kind::Argb2402)) + "\nfault id=0x283AC65A status=-1 call=2 times=1");
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{2402, 0, 0};
    EXPECT_EQ(LedStopEffect(page, 0), 1);
}

// With every read failing, set-auto writes nothing and the status read returns 255.
TEST_F(LightingTest, AutoArgbWritesNothingWhenTheReadFails) {
    start(std::string(ScenarioOf(Kind::AutoArgb2406)) + "\nfault id=0x4D7B0709 status=-1");
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{2406, 0, 0};
    LedSetAutoArgb(page, 0, 1);
    EXPECT_EQ(sim.calls(0x283AC65A).size(), 0u);
    EXPECT_EQ(LedReadArgbStatus(page, 0), 255);
}

// committed shows that the controller took the commit. The four writes are timed by the
// simulator's clock, each at least 100000 µs after the one before.
TEST_F(LightingTest, LegacyCommitArrivesInOrderEveryHundredMilliseconds) {
    start(ScenarioOf(Kind::Legacy2));
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{2, 0, 0};
    LegacyLedCommit(page, 0);
    EXPECT_EQ(lighting().legacy.committed, 1u);
    std::vector<uint64_t> writes;
    for (const auto& e : transferLog()) {
        if (e.write) writes.push_back(e.timeUs);
    }
    ASSERT_EQ(writes.size(), 4u);
    for (size_t i = 1; i < writes.size(); ++i) EXPECT_GE(writes[i] - writes[i - 1], 100000u);
}

}  // namespace
