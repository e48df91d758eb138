// Readings that move: with the machine's drift on, temperature, power draw,
// usage, graphics clock and fan speed wander gently over time; with it off
// (as in every other test) they hold still.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SimDriver.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/VfCurve.h"

namespace {

using testsupport::SimDriver;

struct Readings {
    int temperature;
    int draw;
    long usage;
    int clock;
    unsigned long tach;
    bool operator==(const Readings& o) const {
        return temperature == o.temperature && draw == o.draw && usage == o.usage && clock == o.clock && tach == o.tach;
    }
};

class LiveSensorsTest : public testing::Test {
protected:
    Readings at(const std::string& machine) {
        sim.configure(machine + "\ncard");
        EXPECT_GE(InitializeNvAPI(), 1);
        return Readings{ReadTemperatureNvAPI(0, 0, 0), ClientPowerTopologyGetStatusNvAPI(0, 0),
                        GetUtilizationNvAPI(0, 0), GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent),
                        GetTachReadingNvAPI(0, 1)};
    }
    SimDriver sim;
};

TEST_F(LiveSensorsTest, WithoutDriftNothingMoves) {
    Readings early = at("machine drift_time=5000");
    Readings late = at("machine drift_time=16000");
    EXPECT_TRUE(early == late);
    EXPECT_EQ(early.temperature, 52);
    EXPECT_EQ(early.draw, 62);
    EXPECT_EQ(early.usage, 37);
    EXPECT_EQ(early.clock, 2505);
    EXPECT_EQ(early.tach, 1440u);
}

// Offsets written through the driver move the clocks read by their
// difference to the offsets the card started with.
TEST_F(LiveSensorsTest, ClocksFollowTheWrittenOffsets) {
    sim.configure("card ps20_clock_offset[0][0]=-200000 point_offset[79]=30000");
    ASSERT_GE(InitializeNvAPI(), 1);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockGraphics, 0, 100), 100);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2805);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 7, kClockCurrent), 2805);  // the processor clock with it
    EXPECT_EQ(clientClkVfPointOffset(0, 79, 80), 0);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2855);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockMemory, kClockCurrent), 10501);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockMemory, 0, 750), 750);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockMemory, kClockCurrent), 11251);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBase), 2310);  // base clocks stay
}

TEST_F(LiveSensorsTest, GentleDriftMovesEveryReadingWithinBounds) {
    Readings rest = at("machine drift_time=5000");
    int moved[5] = {};
    Readings previous = at("machine drift=1 drift_time=1000");
    for (uint32_t t = 4000; t <= 61000; t += 3000) {
        Readings r = at("machine drift=1 drift_time=" + std::to_string(t));
        EXPECT_LE(std::abs(r.temperature - rest.temperature), 3) << t;
        EXPECT_LE(std::abs(r.draw - rest.draw), 7) << t;
        EXPECT_LE(std::abs(r.usage - rest.usage), 11) << t;
        EXPECT_LE(std::abs(r.clock - rest.clock), 16) << t;
        EXPECT_LE(std::abs(static_cast<long>(r.tach) - static_cast<long>(rest.tach)), 4 * 32) << t;
        moved[0] += r.temperature != previous.temperature;
        moved[1] += r.draw != previous.draw;
        moved[2] += r.usage != previous.usage;
        moved[3] += r.clock != previous.clock;
        moved[4] += r.tach != previous.tach;
        previous = r;
    }
    for (int q = 0; q < 5; ++q) EXPECT_GE(moved[q], 3) << "quantity " << q;
    // One moment reads the same every time.
    EXPECT_TRUE(at("machine drift=1 drift_time=7000") == at("machine drift=1 drift_time=7000"));
}

}  // namespace
