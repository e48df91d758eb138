// Quitting as a user meets it, on the real Kestrel.exe over the simulated
// card: with "QuitState" set the card's lighting goes back to its defaults;
// without it only automatic ARGB is switched back on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KestrelSession.h"

namespace {

using testsupport::KestrelSession;
using testsupport::SimDriver;

class LedQuitTest : public testsupport::KestrelTest {
protected:
    // A controller with automatic ARGB that the user had switched off, and
    // lighting values away from their defaults.
    void setUpCard() {
        kestrel.scenario("card\nmcu variant=6 version=\"240\" argb=1 auto_off=1");
        kestrel.setCardValue(0, L"LedCtrlMode", L"6");
        kestrel.setCardValue(0, L"LedCtrlBreathSpeed", L"333");
        kestrel.setCardValue(0, L"LedCtrlColorBlockingSpeed", L"2");
        kestrel.setCardValue(0, L"LedCtrlTwinkleColorA", L"17");
        kestrel.setCardValue(0, L"LedCtrlGpuTemperatureC", L"66");
    }
    // Starts in the notification area, waits for the start-up apply ticks
    // (they switch automatic ARGB on), then quits.
    void startAndQuit() {
        ASSERT_TRUE(kestrel.start(L"/A", false));
        ASSERT_TRUE(testsupport::WaitFor([this] { return autoArgbWrites() > 0; }, 20000)) << "no start-up lighting";
        // Answered once the window's start-up has returned, with both its ticks.
        kestrel.sync(kestrel.main());
        kestrel.sim().clearLog();
        ASSERT_EQ(kestrel.quit(), 0u);
    }
    int autoArgbWrites() {
        int n = 0;
        for (const std::string& w : writes()) n += w.rfind("W 92 EF", 0) == 0;
        return n;
    }
    std::vector<std::string> writes() { return kestrel.i2cWrites(); }
};

TEST_F(LedQuitTest, WithQuitStateTheLightingTakesItsResetDefaults) {
    setUpCard();
    KestrelSession::setSetting(L"QuitState", L"1");
    startAndQuit();
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlBreathSpeed"), L"2800");
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlColorBlockingSpeed"), L"11");
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlTwinkleColorA"), L"15790320");
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlGpuTemperatureC"), L"90");
    std::vector<std::string> sent = writes();
    ASSERT_FALSE(sent.empty());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "W 92 E0 01 00 04 1E"), sent.end()) << "no factory Cycle";
    EXPECT_EQ(sent.back(), "W 92 EF 00") << "automatic ARGB goes back on last";
}

TEST_F(LedQuitTest, WithoutQuitStateOnlyAutomaticArgbIsRestored) {
    setUpCard();
    startAndQuit();
    EXPECT_EQ(kestrel.cardValue(0, L"LedCtrlBreathSpeed"), L"333");
    EXPECT_EQ(writes(), (std::vector<std::string>{"W 92 EF 00"}));
}

}  // namespace
