// The panel report byte by byte, from the simulated card, with the local time
// pinned: the samplers, the tick, the page sequence and the clock rules.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "SimDriver.h"
#include "Vellum/DeviceLink.h"
#include "Vellum/PanelReport.h"
#include "Vellum/TrayMenu.h"
#include "Vellum/VellumReaders.h"
#include "Vellum/VellumValues.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

// 31 December 2024, 23:59:58, a Tuesday.
std::tm PinnedTime() {
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_wday = 2;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    return t;
}

class PanelReportTest : public testing::Test {
protected:
    void Load(const std::string& scenario) {
        sim.configure(scenario + "\nmachine drift=0");
        GpuCount = InitializeNvAPI();
        SelectedGpu = 0;
        PanelPage = 0;
        ShowCurrentClocks = 0;
        GpuChanged = 0;
        memset(link.DeviceReport, 0xCC, sizeof link.DeviceReport);
        link.ReportPending = 0;
        PanelReportStart(link, PinnedTime());
    }
    void Tick() { PanelReportTick(link, PinnedTime()); }
    std::vector<uint8_t> Bytes(int offset, int count) const {
        return std::vector<uint8_t>(link.DeviceReport + offset, link.DeviceReport + offset + count);
    }
    int U16(int offset) const { return link.DeviceReport[offset] | (link.DeviceReport[offset + 1] << 8); }

    testsupport::SimDriver sim;
    DeviceLink link;
};

const char kGoldenCard[] =
    "card name=\"NVIDIA GeForce RTX 4080 SUPER Founders\" clock_base[0]=2295000 clock_base[4]=11201000 "
    "point_offset[126]=-60000 point_offset[146]=250000 rail_uv=1062000 memory_bus_width=256 "
    "frame_buffer_kb=16777216 ram_type=10 bios_revision=0x95041A00 bios_oem=0xB5 "
    "usage_percent[0]=37 usage_percent[1]=21 sensor_c[0]=67 channel_draw[0]=78500 cooler_auto_level[0]=45 "
    "cooler_max_rpm[0]=3200\n"
    "machine driver_version=54633 drift=0";

// The report of the start is already whole, as every tick's is: the worker
// may send it the moment it is pending.
TEST_F(PanelReportTest, GoldenReport) {
    Load(kGoldenCard);
    ASSERT_EQ(GpuCount, 1);
    const uint8_t golden[64] = {
        0x4B, 0x51, 0xD9, 0x08, 0xBB, 0x2C, 0x7C, 0x29, 0xA0, 0x05, 0x43, 0x00, 0x7C, 0x00, 0x0B, 0x1F,
        0x02, 0x17, 0x3B, 0x3A, 0x4E, 0x56, 0x49, 0x44, 0x49, 0x41, 0x20, 0x47, 0x65, 0x46, 0x6F, 0x72,
        0x63, 0x65, 0x20, 0x52, 0x54, 0x58, 0x20, 0x34, 0x30, 0x38, 0x30, 0x20, 0x53, 0x00, 0x00, 0x01,
        0x00, 0x40, 0x0A, 0x95, 0x04, 0x1A, 0x00, 0xB5, 0x69, 0xD5, 0x25, 0x15, 0x4E, 0x00, 0x2E, 0xA6,
    };
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "tick" : "start");
        if (ticked) Tick();
        for (int i = 0; i < 64; ++i) EXPECT_EQ(link.DeviceReport[i], golden[i]) << "byte " << i;
        EXPECT_EQ(link.ReportPending, 1);
    }
}

TEST_F(PanelReportTest, WithoutACardOnlyHeaderTimeAndCrc) {
    Load("machine no_cards=1");
    ASSERT_EQ(GpuCount, 0);
    std::vector<uint8_t> expected(64, 0);
    const uint8_t fixed[] = {'K', 'Q'};
    memcpy(expected.data(), fixed, 2);
    const uint8_t time[] = {124, 0, 11, 31, 2, 23, 59, 58};
    memcpy(expected.data() + 12, time, sizeof time);
    uint16_t crc = Crc16Modbus(expected.data(), 62);
    expected[62] = static_cast<uint8_t>(crc);
    expected[63] = static_cast<uint8_t>(crc >> 8);
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "tick" : "start");
        if (ticked) Tick();
        EXPECT_EQ(Bytes(0, 64), expected);
        EXPECT_EQ(link.ReportPending, 1);
    }
}

TEST_F(PanelReportTest, FieldTable) {
    struct Row {
        const char* scenario;
        int offset;
        std::vector<uint8_t> bytes;
    } rows[] = {
        // Core voltage in units of 0.1 mV, at most 1500 mV.
        {"card rail_uv=1062000", 6, {0x7C, 0x29}},
        {"card rail_uv=1600000", 6, {0x98, 0x3A}},
        // Another first rail: the last voltage domain; none: the performance state's.
        {"card rail_id=1 vdom_count=2 vdom_uv[0]=900000 vdom_uv[1]=1125000", 6, {0xF2, 0x2B}},
        {"card rail_id=1 vdom_count=0 info_volt_mv[0][0]=930", 6, {0x54, 0x24}},
        {"card rail_uv=1062000 vdom_count=0 info_volt_mv[0][0]=930\nfault id=0x465F9BCF status=-5", 6, {0x54, 0x24}},
        // BIOS fields as hexadecimal bytes.
        {"card bios_revision=0x95041A00 bios_oem=0xB5", 51, {0x95, 0x04, 0x1A, 0x00, 0xB5}},
        {"card bios_revision=0x86063C40 bios_oem=0x77", 51, {0x86, 0x06, 0x3C, 0x40, 0x77}},
        // Driver version x 100.
        {"card\nmachine driver_version=54633", 56, {0x69, 0xD5}},
        {"card\nmachine driver_version=53100", 56, {0x6C, 0xCF}},
        // The memory type's place in the panel's list.
        {"card ram_type=10", 50, {10}},
        {"card ram_type=8", 50, {8}},
        {"card ram_type=1", 50, {1}},
        {"card ram_type=14", 50, {0}},   // GDDR6: not in the panel's list
        {"card ram_type=15", 50, {0}},   // outside this reader's table
        {"card ram_type=-3", 50, {0}},
        // Fan speed of the cooler with id 0 (none: the first), GPU temperature, board power.
        {"card cooler_auto_level[0]=60 cooler_max_rpm[0]=2500", 8, {0xDC, 0x05}},
        {"card sensor_c[0]=81 sensor_c[1]=95", 10, {81, 0}},
        {"card channel_draw[0]=93700", 60, {93}},
        // A failed utilisation reading is sent as its low byte.
        {"card usage_present[0]=0 usage_percent[1]=64", 58, {0xFF, 64}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scenario);
        Load(r.scenario);
        Tick();
        EXPECT_EQ(Bytes(r.offset, static_cast<int>(r.bytes.size())), r.bytes);
    }
}

TEST_F(PanelReportTest, ClockRules) {
    struct Row {
        const char* scenario;
        int current;
        int graphics, memory;
    } rows[] = {
        // Base: half the last curve point's offset; without one, the state-0 offset.
        {"card clock_base[0]=1500000 point_offset[126]=101000 clock_base[4]=10501000 point_offset[146]=-250000", 0, 1550,
         10251},
        {"card clock_base[0]=1500000 point_offset[126]=-101000", 0, 1450, 10501},
        {"card clock_base[0]=1500000 ps20_clock_offset[0][0]=75000", 0, 1575, 10501},
        // No base clock: the last legacy state, plus the state-0 offset only while it runs at its default.
        {"card clock_present[0]=0 legacy_current[2][0]=640000 legacy_default[2][0]=640000 ps20_clock_offset[0][0]=45000",
         0, 685, 10501},
        {"card clock_present[0]=0 legacy_current[2][0]=640000 legacy_default[2][0]=600000 ps20_clock_offset[0][0]=45000",
         0, 640, 10501},
        {"card clock_present[4]=0 legacy_current[2][1]=405000 point_offset[146]=100000", 0, 2310, 505},
        // Current: the current clocks, else the current performance state's.
        {"card clock_current[0]=1995000 clock_current[4]=10252000", 1, 1995, 10252},
        {"card clock_present[0]=0 clock_present[4]=0 info_clock_khz[0][0]=1845000 info_clock_khz[0][1]=9751000", 1,
         1845, 9751},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scenario);
        Load(r.scenario);
        ShowCurrentClocks = r.current;
        Tick();
        EXPECT_EQ(U16(2), r.graphics);
        EXPECT_EQ(U16(4), r.memory);
    }
}

TEST_F(PanelReportTest, PageSequenceOverFourTicks) {
    Load("card name=\"Card Zero\"\ncard name=\"Card One\"");
    ASSERT_EQ(GpuCount, 2);
    EXPECT_EQ(Bytes(20, 9), (std::vector<uint8_t>{'C', 'a', 'r', 'd', ' ', 'Z', 'e', 'r', 'o'}));
    ApplyTrayMenuCommand(kMenuFirstGpu + 1, GpuCount);
    std::vector<int> pages;
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        pages.push_back(link.DeviceReport[61]);
    }
    // The card's facts are read again with the first tick.
    EXPECT_EQ(Bytes(20, 9), (std::vector<uint8_t>{'C', 'a', 'r', 'd', ' ', 'O', 'n', 'e', 0}));
    ApplyTrayMenuCommand(kMenuUsage, GpuCount);
    Tick();
    pages.push_back(link.DeviceReport[61]);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0, 4}));
    Tick();
    EXPECT_EQ(link.DeviceReport[61], 0);
    // Every tick finishes with the CRC of what it wrote.
    EXPECT_EQ(U16(62), Crc16Modbus(link.DeviceReport, 62));
}

// Without a driver every reader gives its fallback, which the report shows
// as "nothing read".
TEST(VellumReaders, WithoutADriverEachGivesItsFallback) {
    testsupport::SimDriver sim;
    sim.configure("machine no_cards=1");
    EXPECT_EQ(InitializeNvAPI(), 0);
    wchar_t text[8] = L"kept";
    EXPECT_EQ(vellum::GetRamType(0, text, 8), 0);
    EXPECT_STREQ(text, L"kept");
    EXPECT_EQ(vellum::GetVideoMemoryInterface(0), 0);
    EXPECT_EQ(vellum::getVoltages2(0), 0);
    EXPECT_EQ(vellum::GetVoltageDomainsStatusNvAPI(0), 0);
}

}  // namespace
