// Quitting with "QuitState" set, as a user meets it: the real Kestrel.exe on
// the simulated card resets the card's lighting to its defaults and gives the
// controller its factory effect before automatic ARGB goes back on and the
// driver is unloaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "RegistryProbe.h"
#include "SimDriver.h"

namespace {

using testsupport::WaitFor;

constexpr wchar_t kAppPath[] = L"Software\\Kovra\\Kestrel";
// The simulated default card's key: vendor, device, subsystem vendor and id.
constexpr wchar_t kCardPath[] = L"Software\\Kovra\\Kestrel\\10DE2F044B560401\\0";
constexpr uint32_t kUnloadId = 0xD22BDD7E;

HWND MainWindow() { return FindWindowW(L"#32770", L"Corvane"); }

void Put(const wchar_t* path, const wchar_t* name, const wchar_t* value) {
    ASSERT_TRUE(testsupport::WriteRawValue(HKEY_CURRENT_USER, path, name, REG_SZ, value,
                                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))));
}

std::wstring Get(const wchar_t* name) {
    return testsupport::ReadRawValue(HKEY_CURRENT_USER, kCardPath, name).text();
}

std::string Describe(const nvsim::SimI2cTransferLog& e) {
    char text[64];
    snprintf(text, sizeof text, "%s %02X %02X", e.write ? "W" : "R", e.address, e.reg);
    std::string s = text;
    for (uint32_t i = 0; i < e.size && i < nvsim::kI2cLogBytes; ++i) {
        snprintf(text, sizeof text, " %02X", e.bytes[i]);
        s += text;
    }
    return s;
}

class LedQuitTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
        ASSERT_EQ(MainWindow(), nullptr) << "a Kestrel window is left from elsewhere";
    }
    void TearDown() override {
        if (kestrel.running() && MainWindow()) {
            PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
            kestrel.wait(10000);
        }
        kestrel.kill();
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Kovra");
    }
    // Starts Kestrel in the notification area, waits for the start-up apply
    // tick (it switches automatic ARGB on), then quits it.
    void StartAndQuit(testsupport::SimDriver& sim) {
        ASSERT_TRUE(kestrel.start(testsupport::ProgramFolder() + L"Kestrel.exe", L"/A"));
        ASSERT_TRUE(WaitFor([] { return MainWindow() != nullptr; }, 20000)) << "no main window";
        ASSERT_TRUE(WaitFor([&] { return AutoArgbWrites(sim) > 0; }, 20000)) << "no start-up lighting";
        Sleep(300);
        sim.clearLog();
        PostMessageW(MainWindow(), WM_CLOSE, 0, 0);
        ASSERT_EQ(kestrel.wait(15000), 0u);
    }
    static int AutoArgbWrites(testsupport::SimDriver& sim) {
        auto m = sim.snapshot();
        int n = 0;
        for (uint32_t i = 0; i < m->i2cLog.count && i < nvsim::kI2cLogCapacity; ++i) {
            n += m->i2cLog.entries[i].write && m->i2cLog.entries[i].reg == 0xEF;
        }
        return n;
    }
    testsupport::ChildProcess kestrel;
};

TEST_F(LedQuitTest, QuitResetsTheLightingBeforeAutomaticArgbAndTheDriverGo) {
    testsupport::SimDriver sim;
    sim.configure("card\nmcu variant=6 version=\"240\" argb=1 auto_off=1");
    Put(kAppPath, L"QuitState", L"1");
    Put(kCardPath, L"LedCtrlMode", L"6");
    Put(kCardPath, L"LedCtrlBreathSpeed", L"333");
    Put(kCardPath, L"LedCtrlColorBlockingSpeed", L"2");
    Put(kCardPath, L"LedCtrlTwinkleColorA", L"17");
    Put(kCardPath, L"LedCtrlGpuTemperatureC", L"66");
    StartAndQuit(sim);

    // The reset defaults are stored for the card.
    EXPECT_EQ(Get(L"LedCtrlBreathSpeed"), L"2800");
    EXPECT_EQ(Get(L"LedCtrlColorBlockingSpeed"), L"11");
    EXPECT_EQ(Get(L"LedCtrlTwinkleColorA"), L"15790320");
    EXPECT_EQ(Get(L"LedCtrlGpuTemperatureC"), L"90");

    // The factory Cycle, then automatic ARGB back on as the last write.
    auto m = sim.snapshot();
    std::vector<std::string> writes;
    for (uint32_t i = 0; i < m->i2cLog.count && i < nvsim::kI2cLogCapacity; ++i) {
        if (m->i2cLog.entries[i].write) writes.push_back(Describe(m->i2cLog.entries[i]));
    }
    int cycle = -1;
    for (size_t i = 0; i < writes.size(); ++i) {
        if (writes[i] == "W 92 E0 01 00 04 1E") cycle = static_cast<int>(i);
    }
    ASSERT_GE(cycle, 0) << "no factory effect at quit";
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), "W 92 EF 00") << "automatic ARGB goes back on last";
    EXPECT_LT(cycle, static_cast<int>(writes.size()) - 1);
    auto calls = sim.allCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, kUnloadId) << "the driver goes last";
}

TEST_F(LedQuitTest, WithoutQuitStateOnlyAutomaticArgbIsRestored) {
    testsupport::SimDriver sim;
    sim.configure("card\nmcu variant=6 version=\"240\" argb=1 auto_off=1");
    Put(kCardPath, L"LedCtrlBreathSpeed", L"333");
    StartAndQuit(sim);
    EXPECT_EQ(Get(L"LedCtrlBreathSpeed"), L"333");
    auto m = sim.snapshot();
    std::vector<std::string> writes;
    for (uint32_t i = 0; i < m->i2cLog.count && i < nvsim::kI2cLogCapacity; ++i) {
        if (m->i2cLog.entries[i].write) writes.push_back(Describe(m->i2cLog.entries[i]));
    }
    EXPECT_EQ(writes, (std::vector<std::string>{"W 92 EF 00"}));
}

}  // namespace
