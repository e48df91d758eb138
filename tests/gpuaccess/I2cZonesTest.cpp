// I2C transfers and illumination zones over the simulated card: the transfer
// record field by field, the bus's refusals, and the zone functions' records.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "LightingFixture.h"
#include "gpuaccess/I2cZones.h"

namespace {

using gputest::LightingTest;

// Ids under which the simulated driver logs I2C reads and writes and zone gets and sets.
constexpr uint32_t kI2cRead = 0x4D7B0709;
constexpr uint32_t kI2cWrite = 0x283AC65A;
constexpr uint32_t kZoneGet = 0x3DBF5764;
constexpr uint32_t kZoneSet = 0x197D065E;

// ---- Transfer record ----

uint64_t PointerAt(const std::vector<uint8_t>& r, size_t off) {
    uint64_t p = 0;
    memcpy(&p, r.data() + off, 8);
    return p;
}
uint32_t WordAt(const std::vector<uint8_t>& r, size_t off) {
    uint32_t v = 0;
    memcpy(&v, r.data() + off, 4);
    return v;
}

// One I2C call: its arguments, its expected return and the bus log line it should produce.
struct RecordCase {
    const char* label;
    bool write;
    unsigned char address;
    unsigned int reg;
    unsigned char registerSize;
    unsigned char dataSize;
    unsigned char port;
    int result;
    const char* transfer;  // as the bus saw it; empty when it never reached the bus
};

class TransferRecord : public LightingTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(TransferRecord, FillsEveryField) {
    const RecordCase& c = GetParam();
    start("card\nmcu argb_input=3 auto_off=1");
    // Only the first 8 bytes are set; the buffer's own address is later compared with the record's
    // data pointer.
    unsigned char data[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    int result = c.write ? I2CWriteNvAPI(0, data, c.address, c.reg, c.registerSize, c.dataSize, c.port)
                         : I2CReadNvAPI(0, data, c.address, c.reg, c.registerSize, c.dataSize, c.port);
    EXPECT_EQ(result, c.result);
    std::vector<uint8_t> r = sim.lastRecord(c.write ? kI2cWrite : kI2cRead);
    // The checks below walk the 64-byte record: address at 9, register pointer at 16, register
    // size at 24, data pointer at 32, data size at 40, 0xFFFF at 44, port byte at 52, and a word
    // at 56 that is 1 only for a nonzero port; the other words are zero.
    ASSERT_EQ(r.size(), 64u);
    EXPECT_EQ(WordAt(r, 0), 0x30040u);
    EXPECT_EQ(WordAt(r, 4), 0u);
    EXPECT_EQ(r[8], 0);
    EXPECT_EQ(r[9], c.address);
    // Only whether the register pointer is null is checked, and it must follow registerSize; the
    // data pointer, by contrast, must be the caller's own buffer.
    EXPECT_EQ(PointerAt(r, 16) != 0, c.registerSize != 0);
    EXPECT_EQ(WordAt(r, 24), c.registerSize);
    EXPECT_EQ(PointerAt(r, 32), c.dataSize != 0 ? reinterpret_cast<uint64_t>(data) : 0u);
    EXPECT_EQ(WordAt(r, 40), c.dataSize);
    EXPECT_EQ(WordAt(r, 44), 0xFFFFu);
    EXPECT_EQ(WordAt(r, 48), 0u);
    EXPECT_EQ(r[52], c.port);
    EXPECT_EQ(WordAt(r, 56), c.port != 0 ? 1u : 0u);
    EXPECT_EQ(WordAt(r, 60), 0u);
    // Exactly one transfer is logged, even in the failing cases, because each of them reaches the
    // bus.
    std::vector<std::string> seen = transfers();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.transfer);
}

// RegisterCutToItsSize passes 0x1EF with a one-byte register, and the bus sees only EF; a zero
// register size fails; an absent address or a port other than 1 reaches the bus and fails, which
// the log marks with "!".
INSTANTIATE_TEST_SUITE_P(
    Transfers, TransferRecord,
    testing::Values(
        RecordCase{"WriteCommand", true, 0x92, 0xE0, 1, 4, 1, 1, "W 92 E0 = 11 22 33 44"},
        RecordCase{"ReadStatus", false, 0x92, 0xEF, 1, 1, 1, 1, "R 92 EF -> 83"},
        RecordCase{"RegisterCutToItsSize", false, 0x92, 0x1EF, 1, 1, 1, 1, "R 92 EF -> 83"},
        RecordCase{"RegisterOnlyWrite", true, 0x92, 0x60, 1, 0, 1, 1, "W 92 60 ="},
        RecordCase{"NoRegisterSendsNullPointer", false, 0x92, 0xF0, 0, 4, 1, 0, "R 92 -- x4 !"},
        RecordCase{"AbsentAddress", true, 0x50, 0xE0, 1, 2, 1, 0, "W 50 E0 = 11 22 !"},
        RecordCase{"OtherPortHasNoDevices", false, 0x92, 0xEF, 1, 1, 2, 0, "R 92 EF x1 !"},
        RecordCase{"DefaultPortFlagClear", false, 0x92, 0xEF, 1, 1, 0, 0, "R 92 EF x1 !"}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.label); });

// With no device present the bus returns a negative status, the call returns 0, and the caller's
// buffer keeps its old bytes.
TEST_F(LightingTest, FailedReadLeavesTheBufferAndBusErrorsAreNegative) {
    start("card\nmcu present=0");
    unsigned char data[4] = {0xA1, 0xB2, 0xC3, 0xD4};
    EXPECT_EQ(I2CReadNvAPI(0, data, 0x92, 0xF0, 1, 4, 1), 0);
    EXPECT_EQ(data[0], 0xA1);
    EXPECT_EQ(data[3], 0xD4);
    auto calls = sim.calls(kI2cRead);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_LT(calls[0].status, 0);
}

// Card indices 5 and -1 both return 0 without any transfer being logged.
TEST_F(LightingTest, CardIndexOutsideTheTableReachesNoBus) {
    start("card");
    unsigned char byte = 0;
    EXPECT_EQ(I2CReadNvAPI(5, &byte, 0x92, 0xEF, 1, 1, 1), 0);
    EXPECT_EQ(I2CReadNvAPI(-1, &byte, 0x92, 0xEF, 1, 1, 1), 0);
    EXPECT_TRUE(transfers().empty());
}

// The simulated driver refuses a record with any field out of place, before
// the bus sees anything.
struct FieldCase {
    // Each case overwrites size bytes at offset in an otherwise valid record with value.
    const char* label;
    uint32_t offset;  // 1000: the flag word passed beside the record
    uint64_t value;
    uint32_t size;    // bytes written at the offset
};

class RecordRefusal : public LightingTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(RecordRefusal, AnyFieldOutOfPlaceIsRefused) {
    const FieldCase& c = GetParam();
    start("card");
    using Transfer = int(__cdecl*)(void*, void*, uint32_t*);
    // Sends the record straight to the driver's write entry, without I2CWriteNvAPI, so that a
    // hand-built record can carry one wrong field.
    auto write = reinterpret_cast<Transfer>(QueryNvInterface(kI2cWrite));
    ASSERT_NE(write, nullptr);
    uint32_t reg = 0xE0, one = 1;
    unsigned char data[1] = {0x80};
    // Builds an accepted record with the layout checked in TransferRecord: address 0x92, port 1,
    // register 0xE0 of one byte, and one data byte.
    auto good = [&] {
        std::vector<uint8_t> r(64, 0);
        uint32_t words[][2] = {{0, 0x30040}, {24, 1}, {40, 1}, {44, 0xFFFF}, {56, 1}};
        for (auto& w : words) memcpy(r.data() + w[0], &w[1], 4);
        r[9] = 0x92;
        r[52] = 1;
        void* regp = &reg;
        void* datap = data;
        memcpy(r.data() + 16, &regp, 8);
        memcpy(r.data() + 32, &datap, 8);
        return r;
    };
    std::vector<uint8_t> r = good();
    // The unchanged record must be accepted first, so that the later refusal can only come from
    // the edited field.
    EXPECT_EQ(write(sim.handleOf(0), r.data(), &one), 0) << "the unchanged record is taken";
    r = good();
    uint32_t flag = 1;
    // 1000 is not a record offset; that case changes the flag word passed beside the record
    // instead.
    if (c.offset == 1000) flag = static_cast<uint32_t>(c.value);
    else memcpy(r.data() + c.offset, &c.value, c.size);
    int32_t status = write(sim.handleOf(0), r.data(), &flag);
    EXPECT_LT(status, 0);
    EXPECT_EQ(transfers().size(), 1u) << "only the good record reached the bus";
}

// Each label names the edited field; for example, RegisterSizeAbove4 writes 5 at offset 24, and
// PortPadding sets byte 53, just after the port byte.
INSTANTIATE_TEST_SUITE_P(
    Fields, RecordRefusal,
    testing::Values(FieldCase{"Version", 0, 0x20040, 4}, FieldCase{"DisplayMask", 4, 1, 4},
                    FieldCase{"DdcFlag", 8, 1, 1}, FieldCase{"Reserved10", 12, 1, 1},
                    FieldCase{"NullRegisterPointer", 16, 0, 8}, FieldCase{"RegisterSizeWithoutPointer", 24, 0, 4},
                    FieldCase{"RegisterSizeAbove4", 24, 5, 4}, FieldCase{"Gap28", 28, 1, 4},
                    FieldCase{"NullData", 32, 0, 8}, FieldCase{"DataSizeZeroWithData", 40, 0, 4},
                    FieldCase{"Speed", 44, 0, 4}, FieldCase{"SpeedKHz", 48, 100, 4},
                    FieldCase{"PortPadding", 53, 1, 1}, FieldCase{"PortFlag", 56, 0, 4}, FieldCase{"Tail", 60, 1, 4},
                    FieldCase{"FlagWord", 1000, 0, 0}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.label); });

// ---- Zones ----

constexpr char kTwoZones[] =
    "card\nmcu present=0\nzones count=2\n"
    "zone index=0 type=3 mode=0 data[0]=1 data[1]=2 data[2]=3 data[3]=4 data[4]=5\n"
    "zone index=1 type=4 mode=0 data[0]=0x40\n"
    "zone index=0 config=default data[0]=0x21 data[4]=0x64\n";

// A third argument of 1 reads the defaults and sets bit 0 of flags, while 0 reads current values
// and clears it: flags go from 0x6 to 0x7 and back to 0x6, and zone 0's first byte from 0x21 to 1.
TEST_F(LightingTest, ZoneGetReadsCurrentOrDefaultsIntoTheCallersRecord) {
    start(kTwoZones);
    NvIllumZoneControl control{};
    control.flags = 0x6;  // other flag bits are kept
    control.reserved[7] = 0x5A;
    ASSERT_EQ(GetIllumZoneControl(0, &control, 1), 0);
    EXPECT_EQ(control.flags, 0x7u);
    EXPECT_EQ(control.reserved[7], 0x5A) << "the caller's record is not zeroed";
    EXPECT_EQ(control.numZones, 2u);
    EXPECT_EQ(control.zones[0].data[0], 0x21);
    ASSERT_EQ(GetIllumZoneControl(0, &control, 0), 0);
    EXPECT_EQ(control.flags, 0x6u);
    EXPECT_EQ(control.zones[0].data[0], 1);
    EXPECT_EQ(control.zones[1].type, 4u);
    // A null record still returns 0, and the logged get record carries 1 at offset 4, the defaults
    // request.
    EXPECT_EQ(GetIllumZoneControl(0, nullptr, 1), 0);
    EXPECT_EQ(sim.recordWord(kZoneGet, 4), 1u);
}

TEST_F(LightingTest, ZoneGetHandsBackTheRawStatus) {
    start("card\nzones supported=0");
    EXPECT_EQ(GetIllumZoneControl(0, nullptr, 0), -104);
}

// One call of SetIllumZoneColors, its expected return, and the zone state and set record it should
// leave.
struct ColoursCase {
    const char* label;
    const char* scenario;
    int zone;
    int colourCount;
    int result;
    // Expected zone data after the call, per zone: first bytes of data.
    std::vector<std::vector<int>> zones;
    uint32_t manual;    // zones (bit per zone) that must now be manual
    uint32_t setCount;  // zone count in the written record (0: no write)
    std::vector<uint32_t> types;  // the card's zone types, written back as they are
};

class ZoneColours : public LightingTest, public testing::WithParamInterface<ColoursCase> {};

TEST_P(ZoneColours, WritesTheAddressedZones) {
    const ColoursCase& c = GetParam();
    start(c.scenario);
    // Colour bytes go out low byte first, so for an RGBW zone 0x44332211 fills data 0x11, 0x22,
    // 0x33, 0x44; an RGB zone takes three bytes and then the brightness 77.
    const unsigned long colours[2] = {0x44332211, 0x000000D5};
    // The zone argument counts from 1, with 0 meaning every zone; 0 as the fifth argument sets
    // colours rather than restoring, and 77 is the brightness.
    EXPECT_EQ(SetIllumZoneColors(0, c.zone, colours, c.colourCount, 0, 77), c.result);
    EXPECT_EQ(callCount(kZoneSet), c.setCount ? 1u : 0u);
    nvsim::SimLighting l = lighting();
    if (c.setCount) {
        // The word at offset 8 is the zone count, and zone z's type word sits at 76 + 200 * z.
        EXPECT_EQ(sim.recordWord(kZoneSet, 8), c.setCount);
        // Every zone goes back with the type the driver gave it.
        for (uint32_t z = 0; z < c.setCount; ++z) {
            EXPECT_EQ(sim.recordWord(kZoneSet, 76 + 200 * z), c.types.at(z)) << "zone " << z;
        }
    }
    for (size_t z = 0; z < c.types.size(); ++z) EXPECT_EQ(l.zones.current.zones[z].type, c.types[z]) << "zone " << z;
    for (size_t z = 0; z < c.zones.size(); ++z) {
        for (size_t b = 0; b < c.zones[z].size(); ++b) {
            EXPECT_EQ(l.zones.current.zones[z].data[b], c.zones[z][b]) << "zone " << z << " byte " << b;
        }
        // A controlMode of 0 counts as manual.
        EXPECT_EQ(l.zones.current.zones[z].controlMode == 0, ((c.manual >> z) & 1) != 0) << "zone " << z;
    }
}

// Three RGB zones, all in mode 1, so only the zones a call writes turn manual.
constexpr char kThreeRgb[] =
    "card\nmcu present=0\nzones count=3\n"
    "zone index=0 type=1 mode=1 data[0]=9 data[3]=9\nzone index=1 type=1 mode=1 data[0]=8\n"
    "zone index=2 type=1 mode=1 data[0]=7 data[1]=7 data[2]=7 data[3]=7\n";

// Zone 2 addresses index 1: only that zone changes and becomes manual (bit 1, value 2), but all
// three zones are written. The refused cases return -1 and write nothing.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneColours,
    testing::Values(
        ColoursCase{"AllZonesRgbwAndSingle", kTwoZones, 0, 2, 0, {{0x11, 0x22, 0x33, 0x44, 77}, {0x55}}, 3, 2, {3, 4}},
        ColoursCase{"ZoneBeyondTheCardRefused", kTwoZones, 3, 2, -1, {{1, 2, 3, 4, 5}, {0x40}}, 3, 0, {3, 4}},
        ColoursCase{"ZoneAbove32Refused", kTwoZones, 33, 2, -1, {{1, 2, 3, 4, 5}}, 1, 0, {3, 4}},
        ColoursCase{"NegativeZoneRefused", kTwoZones, -1, 2, -1, {{1, 2, 3, 4, 5}}, 1, 0, {3, 4}},
        ColoursCase{"NoColoursRefused", kTwoZones, 0, 0, -1, {{1, 2, 3, 4, 5}}, 1, 0, {3, 4}},
        ColoursCase{"OneZoneOnlyThatZone", kThreeRgb, 2, 1, 0, {{9, 0, 0, 9}, {0x11, 0x22, 0x33, 77}, {7, 7, 7, 7}},
                    2, 3, {1, 1, 1}},
        // More zones than colours: the extra zone takes the main colour.
        ColoursCase{"ExtraZonesTakeTheMainColour", kThreeRgb, 0, 2, 0,
                    {{0x11, 0x22, 0x33, 77}, {0xD5, 0, 0, 77}, {0x11, 0x22, 0x33, 77}}, 7, 3, {1, 1, 1}}),
    [](const testing::TestParamInfo<ColoursCase>& info) { return std::string(info.param.label); });

// The type-9 zone becomes manual (mode 0) but keeps its data byte 0x3C.
TEST_F(LightingTest, UnknownZoneTypeOnlyChangesItsMode) {
    // A zone of an unknown type changes only its mode.
    start("card\nmcu present=0\nzones count=2\nzone index=0 type=1 mode=0\nzone index=1 type=9 mode=1 data[0]=0x3C");
    const unsigned long colours[2] = {0x00030201, 0x00060504};
    ASSERT_EQ(SetIllumZoneColors(0, 0, colours, 2, 0, 50), 0);
    nvsim::SimZone z = lighting().zones.current.zones[1];
    EXPECT_EQ(z.controlMode, 0u);
    EXPECT_EQ(z.data[0], 0x3C);
}

// The driver reports 40 zones while 32 exist; only 32 are written. Zone 31 falls beyond the two
// colours and takes the main colour 0x10 with brightness 90, and zone 1 takes the second colour
// 0x40.
TEST_F(LightingTest, ZoneCountAboveTheRecordIsCutBeforeTheLoop) {
    std::string scenario = "card\nmcu present=0\nzones count=32 reported=40\n";
    for (int z = 0; z < 32; ++z) scenario += "zone index=" + std::to_string(z) + " type=1 mode=1\n";
    start(scenario);
    const unsigned long colours[2] = {0x00302010, 0x00605040};
    EXPECT_EQ(SetIllumZoneColors(0, 0, colours, 2, 0, 90), 0);
    EXPECT_EQ(sim.recordWord(kZoneSet, 8), 32u);
    nvsim::SimLighting l = lighting();
    EXPECT_EQ(l.zones.current.zones[31].data[0], 0x10);
    EXPECT_EQ(l.zones.current.zones[31].data[3], 90);
    EXPECT_EQ(l.zones.current.zones[1].data[0], 0x40);
}

// A fifth argument of 1 with no colours writes the defaults back over both zones, for example 0x21
// and 0x64 in zone 0.
TEST_F(LightingTest, ZoneRestoreWritesTheDefaultsBack) {
    start(kTwoZones);
    ASSERT_EQ(SetIllumZoneColors(0, 0, nullptr, 0, 1, 100), 0);
    nvsim::SimLighting l = lighting();
    EXPECT_EQ(l.zones.current.zones[0].data[0], 0x21);
    EXPECT_EQ(l.zones.current.zones[0].data[4], 0x64);
    EXPECT_EQ(sim.recordWord(kZoneSet, 8), 2u);
}

// When the defaults read fails with -5, that status is returned and no set is attempted.
TEST_F(LightingTest, ZoneRestoreWritesNothingWhenTheDefaultsCannotBeRead) {
    start(std::string(kTwoZones) + "fault id=0x3DBF5764 status=-5");
    EXPECT_EQ(SetIllumZoneColors(0, 0, nullptr, 0, 1, 100), -5);
    EXPECT_EQ(callCount(kZoneSet), 0u);
    EXPECT_EQ(lighting().zones.sets, 0u);
}

TEST_F(LightingTest, ZoneColoursHandBackAFailedReadUnchanged) {
    start(std::string(kTwoZones) + "fault id=0x3DBF5764 status=-104");
    const unsigned long colours[1] = {0x00FFFFFF};
    EXPECT_EQ(SetIllumZoneColors(0, 1, colours, 1, 0, 100), -104);
    EXPECT_EQ(callCount(kZoneSet), 0u);
}

TEST_F(LightingTest, ZoneBreathingRecord) {
    start(kThreeRgb);
    ASSERT_EQ(SetIllumZoneBreathing(0, 0x00C0B0A0, 0, 2800, 1900), 0);
    std::vector<uint8_t> r = sim.lastRecord(kZoneSet);
    ASSERT_EQ(r.size(), 6476u);
    // The breathing record is 6476 bytes long and names one zone at offset 8.
    EXPECT_EQ(WordAt(r, 0), 0x1194Cu);
    EXPECT_EQ(WordAt(r, 4), 0u);
    EXPECT_EQ(WordAt(r, 8), 1u);
    // Durations are 16-bit little-endian, so 1900 (0x076C) is stored as 6C 07 ahead of 2800
    // (0x0AF0), although 1900 is passed after it.
    const uint8_t expected[] = {1, 0, 0, 0, 1, 0, 0, 0,                   // RGB, piecewise linear
                                0xA0, 0xB0, 0xC0, 100, 0, 0, 0, 0,        // colour A, colour B at brightness 0
                                2, 0, 0, 0, 1, 0, 0x6C, 0x07, 0xF0, 0x0A,  // 2, 1, 1900, 2800
                                100, 0, 100, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(r.begin() + 76, r.begin() + 76 + sizeof expected),
              std::vector<uint8_t>(expected, expected + sizeof expected));
    // Zone 1's type word stays 0.
    EXPECT_EQ(WordAt(r, 76 + 200), 0u) << "only zone 0 is filled";
}

// The breathing record names an RGB zone: a card whose first zone is RGBW
// refuses it and keeps the zone as it was.
TEST_F(LightingTest, ZoneBreathingDoesNotRetypeAnRgbwZone) {
    start(kTwoZones);
    // Zone 0 is RGBW here, so the set returns -5 and the zone keeps its type, mode and data.
    EXPECT_EQ(SetIllumZoneBreathing(0, 0x00C0B0A0, 0, 2800, 1900), -5);
    nvsim::SimZone z = lighting().zones.current.zones[0];
    EXPECT_EQ(z.type, 3u);
    EXPECT_EQ(z.controlMode, 0u);
    EXPECT_EQ(z.data[0], 1);
    EXPECT_EQ(lighting().zones.sets, 0u);
}

// A set failing with -6 makes both the breathing and the colour functions return -6.
TEST_F(LightingTest, ZoneSetHandsBackTheRawStatus) {
    start(std::string(kTwoZones) + "fault id=0x197D065E status=-6");
    EXPECT_EQ(SetIllumZoneBreathing(0, 1, 2, 3, 4), -6);
    const unsigned long colours[1] = {0x00FFFFFF};
    EXPECT_EQ(SetIllumZoneColors(0, 1, colours, 1, 0, 100), -6);
}

}  // namespace
