// What one monitor poll reads from the simulated driver, with every fallback,
// as one table of scenarios: this process is the program here.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Kestrel/MonitorPoll.h"
#include "SimDriver.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

// One scenario of the table: the simulator configuration to load, the card index to poll, the slot
// of the readings array to check, and the value that slot must hold afterwards.
struct PollCase {
    const char* what;
    const char* scenario;  // the card's keys and any faults
    // Index of the polled card in the order the scenario's card lines appear, so the case using 1
    // needs two card lines.
    int gpu;
    int quantity;
    int expected;
};

// The default card: 2505 MHz now, 2310 base, 2610 boost; memory 10501 MHz;
// usages 37 and 21 %; core rail 987.5 mV; performance state 0 at 1050 mV.
const PollCase kCases[] = {
    {"current clock", "card", 0, GpuClk, 2505},
    {"no current clock: the state's", "card clock_current[0]=0 info_clock_khz[0][0]=1777000", 0, GpuClk, 1777},
    {"no current memory clock", "card clock_current[4]=0 info_clock_khz[0][1]=9001000", 0, MemoryClk, 9001},
    {"base clock without offset", "card", 0, GpuBaseClk, 2310},
    {"base clock with +100 MHz", "card point_offset[126]=100000", 0, GpuBaseClk, 2410},
    {"boost clock with +100 MHz", "card point_offset[126]=100000", 0, GpuBoostClk, 2710},
    {"only the last point counts", "card point_offset[125]=100000", 0, GpuBoostClk, 2610},
    {"memory base with -50 MHz", "card point_offset[146]=-50000", 0, MemoryBaseClk, 10451},
    {"memory boost with -50 MHz", "card point_offset[146]=-50000", 0, MemoryBoostClk, 10451},
    {"graphics usage", "card usage_percent[0]=64", 0, GpuUsage, 64},
    {"memory usage", "card usage_percent[1]=48", 0, MemUsage, 48},
    {"usage unreadable", "card\nfault id=0x60DED2ED status=-1", 0, GpuUsage, -1},
    {"core voltage", "card rail_uv=1012500", 0, CoreVoltage, 1012},
    {"voltage from the domains", "card\nfault id=0x465F9BCF status=-104", 0, CoreVoltage, 987},
    {"voltage from the state", "card info_volt_mv[0][0]=1043\nfault id=0x465F9BCF status=-104\n"
                                "fault id=0xC16C7E2C status=-104", 0, CoreVoltage, 1043},
    {"the second card", "card\ncard clock_current[0]=1650000", 1, GpuClk, 1650},
    {"frame rates without FrameView", "card", 0, AvgFPS, 0},
    {"temperature", "card sensor_c[0]=71", 0, GpuTemperature, 71},
    {"power", "card channel_draw[0]=73000", 0, PowerUsage, 73},
    {"first tile fan is fan 2", "card cooler_auto_level[0]=35 cooler_auto_level[1]=55", 0, FanDuty, 55},
    {"second tile fan is fan 1", "card cooler_auto_level[0]=35 cooler_auto_level[1]=55", 0, Fan2Duty, 35},
    {"one cooler: both read it", "card coolers=one cooler_auto_level[0]=35", 0, FanDuty, 35},
};

class MonitorPollTable : public testing::TestWithParam<PollCase> {};

// Each case starts from a freshly configured simulator, initializes, polls one card into a full
// readings array, and checks a single slot plus two slots that must stay zero.
TEST_P(MonitorPollTable, ReadsWithItsFallbacks) {
    const PollCase& c = GetParam();
    testsupport::SimDriver sim;
    sim.configure(c.scenario);
    // The value returned must exceed the polled index, so polling card 1 requires at least two
    // cards.
    ASSERT_GT(InitializeNvAPI(), c.gpu);
    int readings[kMonitorReadingCount];
    // Fill every slot with a sentinel so that a slot the poll never writes shows up as 12345
    // instead of leftover stack data.
    for (int& r : readings) r = 12345;
    ReadMonitorValues(c.gpu, readings);
    EXPECT_EQ(readings[c.quantity], c.expected);
    // The OR is zero only when both TGPWatts and FPS99 are zero, so every scenario checks both
    // slots.
    EXPECT_EQ(readings[TGPWatts] | readings[FPS99], 0);
    UnloadNvAPI();
}

// Each entry of kCases runs as its own test, named Poll/MonitorPollTable.
INSTANTIATE_TEST_SUITE_P(Poll, MonitorPollTable, testing::ValuesIn(kCases));

// The duties are crossed: FanDuty reads cooler 1 and Fan2Duty reads cooler 0. This test checks
// that the tach readings follow the same crossing.
TEST(MonitorPollFans, SpeedsAreCrossedLikeTheDuties) {
    testsupport::SimDriver sim;
    sim.configure("card cooler_auto_level[0]=30 cooler_auto_level[1]=80");
    ASSERT_GT(InitializeNvAPI(), 0);
    int readings[kMonitorReadingCount];
    ReadMonitorValues(0, readings);
    unsigned long fan1 = GetTachReadingNvAPI(0, 1);
    unsigned long fan2 = GetTachReadingNvAPI(0, 2);
    // If both fans reported the same speed, crossed and uncrossed readings would look alike, so
    // the check below would prove nothing.
    ASSERT_NE(fan1, fan2) << "the scenario must tell the fans apart";
    EXPECT_EQ(readings[FanRpm], static_cast<int>(fan2));
    EXPECT_EQ(readings[Fan2Rpm], static_cast<int>(fan1));
    UnloadNvAPI();
}

}  // namespace
