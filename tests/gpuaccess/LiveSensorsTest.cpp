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
    sim.configure("card ps20_clock_offset[0][0]=-200000 point_offset[126]=30000");
    ASSERT_GE(InitializeNvAPI(), 1);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);
    EXPECT_EQ(SetPstates20NvAPI(0, kClockGraphics, 0, 100), 100);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2805);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, 7, kClockCurrent), 2805);  // the processor clock with it
    EXPECT_EQ(clientClkVfPointOffset(0, 126, 80), 0);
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

namespace {

// The default card as a card: its clocks are points of its curve, the core
// voltage is that of the point the graphics clock runs at (the power limit
// and the over-voltage included), the fans sit on their default curves and a
// temperature held at its target costs clock.
class CardRealismTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
    }
    testsupport::SimDriver sim;
};

TEST_F(CardRealismTest, ClocksLieOnTheCurve) {
    start("card");
    nvsim::SimCard card = sim.snapshot()->cards[0];
    EXPECT_EQ(card.vf.points[106].defaultKHz, 2310000);  // base
    EXPECT_EQ(card.vf.points[119].defaultKHz, 2505000);  // resting
    EXPECT_EQ(card.vf.points[126].defaultKHz, 2610000);  // boost, the top point
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockBoost), 2610);
}

TEST_F(CardRealismTest, CoreVoltageFollowsThePointInUse) {
    start("card");
    EXPECT_EQ(getVoltages2(0), 1077);  // point 119: 700 mV + 119 x 3.175 mV
    // 40 % over-voltage lifts it by 20 mV.
    ASSERT_EQ(modify_pctov(0, 40), 40);
    EXPECT_EQ(getVoltages2(0), 1097);
    ASSERT_EQ(modify_pctov(0, 0), 0);
    // Held at 50 % against a draw of 62 %: 2020 MHz, point 87.
    ASSERT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 50), 50);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2020);
    EXPECT_EQ(getVoltages2(0), 976);
    // A voltage the scenario gives stays as it is.
    start("card rail_uv=1012500");
    ASSERT_EQ(ClientPowerPoliciesSetStatusNvAPI(0, 0, 50), 50);
    EXPECT_EQ(getVoltages2(0), 1012);
}

TEST_F(CardRealismTest, AutomaticFanDutyIsOnTheDefaultCurve) {
    const struct {
        const char* scenario;
        int first, second;
    } cases[] = {
        {"card", 45, 47},                       // 52 degC
        {"card sensor_c[0]=62", 57, 61},        // the middle points
        {"card sensor_c[0]=84 thermal_target[0]=23040", 100, 100},  // the top points, below a 90 degC target
        {"card sensor_c[0]=30 arbiter_fan_stop[0]=0 arbiter_fan_stop[1]=0", 30, 30},  // below the curve
        {"card sensor_c[0]=62 cooler_auto_level[0]=33", 33, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        start(c.scenario);
        EXPECT_EQ(GetFanSpeedNvAPI(0, 1, 0), c.first);
        EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), c.second);
    }
}

TEST_F(CardRealismTest, TemperatureHeldAtItsTargetLowersTheClocks) {
    start("card sensor_c[0]=95");
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 83);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 1903);  // 12 degC over: 24 % less
    EXPECT_EQ(ClientThermalPoliciesSetStatus(0, 1, 90.0f), 90);
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 90);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2254);  // 5 degC over: 10 % less
    EXPECT_LT(getVoltages2(0), 1077);
    start("card sensor_c[0]=80");
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);  // below the target
    // Without a thermal policy nothing holds the card at a target.
    start("card sensor_c[0]=95 thermal_policies=0");
    EXPECT_EQ(ReadTemperatureNvAPI(0, 0, 0), 95);
    EXPECT_EQ(GetAllClockFrequenciesNvAPI(0, kClockGraphics, kClockCurrent), 2505);
}

}  // namespace
