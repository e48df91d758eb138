// The lighting tick over the simulated cards: the periodic software effects,
// the apply tick's full sends per mode, and the ARGB watch driven by the
// controller's status register.
#include <algorithm>

#include "LedPageFixture.h"
#include "LedTestNames.h"

namespace {

using ledtest::LedPageTest;
using Strings = std::vector<std::string>;

class LedTickTest : public LedPageTest {
protected:
    // The controller's ARGB status register as the simulated card reports it.
    void setArgbStatus(uint8_t input, uint8_t autoOff = 0) {
        changeLighting([&](nvsim::SimLighting& l) {
            l.mcu.argbInput = input;
            l.mcu.autoOff = autoOff;
        });
    }
    int argbStatusWrites() {
        int n = 0;
        for (const auto& e : transferLog()) n += e.write && e.reg == 0xEF;
        return n;
    }
};

const char kThreeCards[] =
    "card sensor_c[0]=60\nmcu variant=2 version=\"240\" argb=1\n"
    "card\nmcu variant=0 version=\"100\"\n"
    "card\nmcu variant=2 version=\"240\" argb=1";

TEST_F(LedTickTest, FiveTicksRefreshOnlyTheSoftwareEffectsColourOnly) {
    start(kThreeCards);
    store(0, L"LedCtrlMode", L"0");
    store(1, L"LedCtrlMode", L"2");
    store(2, L"LedCtrlMode", L"5");
    for (int tick = 0; tick < 5; ++tick) RunLedTick(page, GpuCount, 0);
    EXPECT_EQ(transfers(), (Strings{"W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 00 00 64",
                                    "W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 0A 00 64",
                                    "W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 14 00 64",
                                    "W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 1E 00 64",
                                    "W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 28 00 64"}));
    EXPECT_EQ(page.HuePosition, 50);
    EXPECT_EQ(LedTickCount, 2);
    // The tick reads each card for sending only.
    EXPECT_EQ(page.Led.LedCtrlMode, 9);
}

TEST_F(LedTickTest, CardsInRainbowShareOneColour) {
    start(kThreeCards);
    store(0, L"LedCtrlMode", L"2");
    store(2, L"LedCtrlMode", L"2");
    store(2, L"LedCtrlRainbowBright", L"30");
    page.HuePosition = 1525;
    page.Led.LedCtrlRainbowSpeed = 8;  // the page's speed drives every card: step 17
    RunLedTick(page, GpuCount, 0);
    RunLedTick(page, GpuCount, 0);
    EXPECT_EQ(transfers(), (Strings{"W 92 6C = FF 00 05 64", "c2 W 92 6C = FF 00 05 1E", "W 92 6C = FF 00 00 64",
                                    "c2 W 92 6C = FF 00 00 1E"}));
    EXPECT_EQ(page.HuePosition, 17);
}

TEST_F(LedTickTest, TemperatureColourFollowsTheCardsOwnThresholds) {
    start(kThreeCards);
    store(0, L"LedCtrlMode", L"0");
    store(0, L"LedCtrlGpuTemperatureA", L"20");
    store(0, L"LedCtrlGpuTemperatureB", L"59");
    store(0, L"LedCtrlGpuTempColorC", L"65280");  // green without white
    RunLedTick(page, 1, 0);
    EXPECT_EQ(transfers(), (Strings{"W 92 6C = 00 FF 00 64"}));
    EXPECT_EQ(page.GpuTempColorTable[0].thresholds[1], 59u);
    EXPECT_EQ(page.GpuTempColorTable[1].thresholds[1], 80u);
}

TEST_F(LedTickTest, EachCardInGpuTemperatureShowsItsOwnTemperature) {
    start("card sensor_c[0]=60\nmcu variant=2 version=\"240\" argb=1\n"
          "card sensor_c[0]=85\nmcu variant=2 version=\"240\" argb=1");
    store(0, L"LedCtrlMode", L"0");
    store(1, L"LedCtrlMode", L"0");
    SelectedGpu = 0;
    RunLedTick(page, GpuCount, 0);
    // 60 degrees is blue, 85 orange, with the default thresholds.
    EXPECT_EQ(transfers(), (Strings{"W 92 6C = 00 00 FF 64", "c1 W 92 6C = FF 40 00 64"}));
}

TEST_F(LedTickTest, AfterApplyingRainbowRedIsSentTwice) {
    start(kThreeCards);
    store(0, L"LedCtrlMode", L"2");
    page.LoadLedSettings(0);
    page.HuePosition = 700;
    page.ApplyLedMode();
    sim.clearLog();
    RunLedTick(page, 1, 0);
    RunLedTick(page, 1, 0);
    EXPECT_EQ(transfers(), (Strings{"W 92 6C = FF 00 00 64", "W 92 6C = FF 0A 00 64"}));
}

struct ApplyCase {
    const char* what;
    const wchar_t* mode;  // null: no stored mode
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    Strings writes;  // before the automatic-ARGB write
};

// The stop, then the breath block one byte a register from 0x60 on.
Strings BreathWrites(std::initializer_list<int> block) {
    Strings out{"W 92 E0 = 00", "W 92 60 = 00"};
    int reg = 0x60;
    for (int b : block) {
        char line[24];
        snprintf(line, sizeof line, "W 92 %02X = %02X", reg++, b);
        out.push_back(line);
    }
    return out;
}

const ApplyCase kApplies[] = {
    {"gpu temperature", L"0", {}, {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 00 00 FF 64"}},
    {"still without a colour takes its default", L"1", {},
     {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 45 C8 00 64"}},
    {"still", L"1", {{L"LedCtrlColor", L"1122867"}, {L"LedCtrlbrightnessPct", L"200"}},
     {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 33 22 11 48"}},
    {"rainbow", L"2", {{L"LedCtrlRainbowBright", L"20"}}, {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = FF 00 00 14"}},
    {"nvidia control", L"3", {}, {"W 10 03 = 00 00 00 FD !"}},
    {"breath",
     L"4",
     {{L"LedCtrlBreathColor", L"3351057"}, {L"LedCtrlBreathColorB", L"6706500"}, {L"LedCtrlBreathSpeed", L"1234"}},
     BreathWrites({0x22, 0x01, 0xD2, 0x04, 0xD2, 0x04, 0x64, 0x00, 0x64, 0x00, 0x00,
                   0x00, 0x11, 0x22, 0x33, 0x64, 0x44, 0x55, 0x66, 0x64, 0x00, 0x00})},
    {"cycle direction bit 0", L"5", {{L"LedCtrlCycleDirection", L"2"}, {L"LedCtrlCycleSpeed", L"9"}},
     {"W 92 E0 = 01 00 09 1E"}},
    {"strobe direction bit 0", L"6", {{L"LedCtrlStrobeDirection", L"2"}}, {"W 92 E0 = 02 00 04 00 45 C8 00 64 05"}},
    {"argb sync", L"7", {}, {"W 92 E0 = 80"}},
    {"no mode", L"8", {}, {}},
    {"off", L"9", {}, {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 00 00 00 64"}},
    {"color blocking direction bit 0", L"10", {{L"LedCtrlColorBlockingDirectiion", L"2"}},
     {"W 92 B0 = 05 05 05 05 F8 C8 00 00 00 C6 F8 C8 00 00 00 C6", "W 92 E0 = 05 00 18"}},
    {"twinkle", L"11", {}, {"W 92 6C = F0 F0 F0 64 00 00 00 64", "W 92 E0 = 06 00 63"}},
    {"color blocking flow any nonzero", L"10", {{L"LedCtrlColorBlockingFlow", L"2"}, {L"LedCtrlColorBlockingDirectiion", L"1"}},
     {"W 92 B0 = 05 05 05 05 F8 C8 00 00 00 C6 F8 C8 00 00 00 C6", "W 92 E0 = 05 01 18"}},
    {"wave direction as stored", L"12", {{L"LedCtrlWaveDirectiion", L"2"}}, {"W 92 E0 = 07 02 04 AA"}},
    {"wing spread", L"13", {}, {"W 92 E0 = 02 00 04 09 F0 F0 F0 64 05"}},
    {"wing spread direction any nonzero", L"13", {{L"LedCtrlWingSpreadDirectiion", L"2"}},
     {"W 92 E0 = 02 01 04 09 F0 F0 F0 64 05"}},
    {"dual color", L"14", {}, {"W 92 B0 = 04 0C 04 00 C8 00 45 45 00 C8 C8 00 45 00 00 00", "W 92 E0 = 05 04 04"}},
    {"mode missing", nullptr, {}, {}},
    {"mode no number", L"5x", {}, {}},
    {"mode below the table", L"-5", {}, {}},
};

class LedApplyTick : public LedTickTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(LedApplyTick, SendsTheStoredModeInFullThenAutomaticArgb) {
    const ApplyCase& c = GetParam();
    start("card sensor_c[0]=60\nmcu variant=6 version=\"240\" argb=1");
    if (c.mode) store(0, L"LedCtrlMode", c.mode);
    for (const auto& [name, value] : c.values) store(0, name, value);
    sim.clearLog();
    LedTickCard(page, 0, 1);
    Strings expected = c.writes;
    expected.push_back("W 92 EF = 00");
    EXPECT_EQ(writes(), expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, LedApplyTick, testing::ValuesIn(kApplies), ledtest::CaseName());

TEST_F(LedTickTest, ApplyTickSwitchesAutomaticArgbAsStored) {
    start("card\nmcu variant=6 version=\"240\" argb=1");
    const std::pair<const wchar_t*, const char*> cases[] = {{L"2", "W 92 EF = 80"}, {L"3", "W 92 EF = 00"},
                                                            {L"0", "W 92 EF = 80"}};
    for (auto [value, write] : cases) {
        store(0, L"LedCtrlAutoARGB", value);
        sim.clearLog();
        LedTickCard(page, 0, 1);
        EXPECT_EQ(writes(), (Strings{write})) << testing::PrintToString(value);
    }
}

TEST_F(LedTickTest, ApplyTickLoadsTheSelectedCardFirst) {
    start(kThreeCards);
    SelectedGpu = 1;
    store(1, L"LedCtrlCycleSpeed", L"12");
    RunLedTick(page, GpuCount, 1);
    EXPECT_EQ(page.Led.LedCtrlCycleSpeed, 12);
}

TEST_F(LedTickTest, EveryThirdTickWatchesTheArgbInput) {
    start("card\nmcu variant=6 version=\"240\" argb=1");
    std::vector<int> reads;
    for (int tick = 0; tick < 6; ++tick) {
        sim.clearLog();
        RunLedTick(page, GpuCount, 0);
        reads.push_back(static_cast<int>(transferLog().size()));
    }
    EXPECT_EQ(reads, (std::vector<int>{0, 0, 1, 0, 0, 1}));
}

TEST_F(LedTickTest, ArgbWatchFollowsTheStatusRegister) {
    start("card\nmcu variant=6 version=\"240\" argb=1");
    store(0, L"LedCtrlAutoARGB", L"0");
    page.LoadLedSettings(0);
    toggleOnly(IdButtonCycle);

    // Input present, automatic ARGB off: the mode is remembered, nothing switches.
    setArgbStatus(1);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonCycle));
    EXPECT_EQ(transfers(), (Strings{"R 92 EF -> 01"}));

    // With it on the page selects ARGB Sync (which writes the auto bit).
    page.Led.LedCtrlAutoARGB = 1;
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(argbStatusWrites(), 1);

    // The input goes: back to the remembered mode, and nothing is remembered.
    setArgbStatus(0);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(argbStatusWrites(), 1);
    EXPECT_EQ(page.SavedModeButton, 0u);

    // Status 3 with a remembered button leaves the user's choice alone.
    page.SavedModeButton = IdButtonStill;
    setArgbStatus(3);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(transfers(), (Strings{"R 92 EF -> 03"}));
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonStill));

    // Status 3 without one: remember (ARGB Sync aside) and select ARGB Sync.
    page.SavedModeButton = 0;
    toggleOnly(IdButtonCycle);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonCycle));
    EXPECT_EQ(argbStatusWrites(), 1);

    // 0x81: remembered, nothing else; 2: nothing at all.
    page.SavedModeButton = 0;
    toggleOnly(IdButtonCycle);
    setArgbStatus(1, 1);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonCycle));
    EXPECT_EQ(argbStatusWrites(), 0);
    page.SavedModeButton = IdButtonWave;
    setArgbStatus(2);
    sim.clearLog();
    page.PollAutoArgb();
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonWave));
    EXPECT_EQ(argbStatusWrites(), 0);
}

// What the user sees and what the card runs after each poll of the ARGB
// watch: the toggled mode button, the stored mode, the controller's last
// command, effect byte and colour, and how often the profile was saved.
class ArgbWatchJourney : public LedTickTest {
protected:
    // An F1 controller in `mode` (Cycle when not given), with a Cycle speed
    // and a Still colour of its own.
    void startIn(const wchar_t* mode = L"5") {
        start("card\nmcu variant=6 version=\"240\" argb=1");
        store(0, L"LedCtrlMode", mode);
        store(0, L"LedCtrlCycleSpeed", L"9");
        store(0, L"LedCtrlColor", L"3368601");  // 0x336699
        store(0, L"LedCtrlbrightnessPct", L"80");
        page.RefreshLedPage();
        page.ApplyLedMode();
    }
    std::string state() {
        std::string out;
        for (UINT b = 12447; b <= 12460; ++b) {
            if (!toggled(b)) continue;
            const std::wstring key = FindLedModeButton(b)->key;  // "ButtonStill"
            out += std::string(key.begin() + 6, key.end()) + " ";
        }
        char mode[16];
        snprintf(mode, sizeof mode, "mode=%ls", stored(0, L"LedCtrlMode").c_str());
        out += mode;
        const nvsim::SimLedMcu mcu = lighting().mcu;
        out += " cmd=";
        for (uint32_t i = 0; i < mcu.commandSize; ++i) out += (i ? " " : "") + ledtest::Hex(mcu.command[i]);
        out += " fx=" + ledtest::Hex(mcu.regs[0x60]) + " 6C=";
        for (int i = 0; i < 4; ++i) out += (i ? " " : "") + ledtest::Hex(mcu.regs[0x6C + i]);
        out += " saves=" + std::to_string(host.savedProfiles.size());
        return out;
    }
    // The state after each of `polls` polls.
    std::vector<std::string> poll(int polls) {
        std::vector<std::string> out;
        for (int i = 0; i < polls; ++i) {
            page.PollAutoArgb();
            out.push_back(state());
        }
        return out;
    }
};

TEST_F(ArgbWatchJourney, AModePickedWhileTheInputIsPresentIsKept) {
    startIn();
    setArgbStatus(3);
    EXPECT_EQ(poll(1), (Strings{"ARGBSync mode=7 cmd=80 fx=00 6C=00 00 00 00 saves=1"}));
    // The user picks Still: automatic ARGB goes off with it (the card reads 0x83).
    page.OnLedModeCommand(IdButtonStill);
    EXPECT_EQ(lighting().mcu.autoOff, 1);
    EXPECT_EQ(state(), "Still mode=1 cmd=00 fx=01 6C=99 66 33 50 saves=2");
    // The watch comes back to Still itself (sending it once more), not to Cycle.
    const std::string still = "Still mode=1 cmd=00 fx=01 6C=99 66 33 50 saves=3";
    EXPECT_EQ(poll(3), (Strings{still, still, still}));
    // The input goes: Still stays.
    setArgbStatus(0, 1);
    EXPECT_EQ(poll(2), (Strings{still, still}));
}

TEST_F(ArgbWatchJourney, StatusOneSelectsArgbSyncOnceAndReturnsToTheModeBefore) {
    startIn();
    EXPECT_EQ(state(), "Cycle mode=5 cmd=01 00 09 1E fx=00 6C=00 00 00 00 saves=0");
    setArgbStatus(1);
    const std::string sync = "ARGBSync mode=7 cmd=80 fx=00 6C=00 00 00 00 saves=1";
    EXPECT_EQ(poll(3), (Strings{sync, sync, sync}));
    EXPECT_EQ(page.SavedModeButton, static_cast<UINT>(IdButtonCycle));
    setArgbStatus(0);
    const std::string cycle = "Cycle mode=5 cmd=01 00 09 1E fx=00 6C=00 00 00 00 saves=2";
    EXPECT_EQ(poll(3), (Strings{cycle, cycle, cycle}));
}

TEST_F(ArgbWatchJourney, DefaultsRestoredWhileTheInputIsPresentAreKept) {
    startIn(L"1");  // Still
    setArgbStatus(3);
    EXPECT_EQ(poll(1), (Strings{"ARGBSync mode=7 cmd=80 fx=01 6C=99 66 33 50 saves=1"}));
    page.ResetLedDefaults(0);
    const std::string cycle = "Cycle mode=5 cmd=01 00 04 1E fx=01 6C=99 66 33 50 saves=1";
    EXPECT_EQ(state(), cycle);
    EXPECT_EQ(poll(2), (Strings{cycle, cycle}));
    // The input goes: back to the restored Cycle, not to Still.
    setArgbStatus(0);
    EXPECT_EQ(poll(2), (Strings{"Cycle mode=5 cmd=01 00 04 1E fx=01 6C=99 66 33 50 saves=2",
                                "Cycle mode=5 cmd=01 00 04 1E fx=01 6C=99 66 33 50 saves=2"}));
}

TEST_F(LedTickTest, ArgbWatchIgnoresControllersWithoutAutomaticArgb) {
    start("card\nmcu variant=2 version=\"240\" argb=1 argb_input=3");
    page.PollAutoArgb();
    EXPECT_TRUE(transfers().empty());
    EXPECT_EQ(page.SavedModeButton, 0u);
}

}  // namespace

namespace {

// ---- Power on Default: the save worker started by the page ----

class LedSaveStart : public LedPageTest {
protected:
    void SetUp() override {
        owner = CreateWindowExW(0, L"STATIC", L"main window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        ownerWindow = owner;
    }
    void TearDown() override {
        WaitLedSaveWorker(10000);
        LedPageTest::TearDown();
        DestroyWindow(owner);
    }
    // The work-done pairs posted to the main window.
    int workDonePosts() {
        int n = 0;
        MSG msg;
        while (PeekMessageW(&msg, owner, 0x802, 0x802, PM_REMOVE)) {
            n += msg.wParam == 0x00010000 && msg.lParam == 0x00020000;
        }
        return n;
    }
    HWND owner = nullptr;
};

TEST_F(LedSaveStart, WritesTheSaveSequenceSpacedAndReportsToTheMainWindow) {
    start("card\nmcu variant=2 version=\"240\" argb=1");
    EXPECT_EQ(page.StartLedSaveThread(0, 0, 0), 0);
    DWORD exitCode = 99;
    ASSERT_EQ(WaitLedSaveWorker(10000, &exitCode), 1);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(LedSaveJobParams.mainWindow, owner);
    auto log = transferLog();
    ASSERT_EQ(log.size(), 8u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(ledtest::Describe(log[i]), "W 92 FB = " + ledtest::Hex(LedSaveSequence[i])) << i;
        if (i) {
            EXPECT_GE(log[i].timeUs - log[i - 1].timeUs, 215000u) << i;
        }
    }
    EXPECT_EQ(workDonePosts(), 1);
}

TEST_F(LedSaveStart, AFailedWriteStopsTheSaveAndStillEndsTheWaitBox) {
    start("card\nmcu variant=2 version=\"240\" argb=1\nfault id=0x283AC65A status=-1 call=4 times=1");
    page.StartLedSaveThread(0, 0, 0);
    DWORD exitCode = 0;
    ASSERT_EQ(WaitLedSaveWorker(10000, &exitCode), 1);
    EXPECT_EQ(exitCode, 1u);
    // The refused fourth write never reaches the bus.
    auto log = transferLog();
    ASSERT_EQ(log.size(), 3u);
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(ledtest::Describe(log[i]), "W 92 FB = " + ledtest::Hex(LedSaveSequence[i])) << i;
    }
    EXPECT_EQ(sim.calls(0x283AC65A).size(), 4u);
    EXPECT_EQ(workDonePosts(), 1);
}

}  // namespace

namespace {

using ledtest::LedPageTest;
using Strings = std::vector<std::string>;

// ---- One reading of a stored lighting value, for the start and the page ----

// What the page shows of a value: nothing of its own, a slider's position
// (or `sum` less it, for the speed sliders that run the other way), a colour
// dot or a toggle.
enum class Shows { Nothing, Slider, ReversedSlider, Dot, Toggle };

// How a stored number is read: as it stands, or its bit 0 (a switch or a
// direction whose readers once differed on anything else).
enum class Reads { Number, Bit0 };

struct ReadingCase {
    const char* what;
    int mode;
    const wchar_t* name;
    Reads reads;
    unsigned long missing;  // the load default
    Shows shows;
    UINT control;
    int sum;
};

const ReadingCase kReadings[] = {
    {"cycle direction", 5, L"LedCtrlCycleDirection", Reads::Bit0, 0, Shows::Slider, IdSliderCycleDirectiion, 0},
    {"cycle speed", 5, L"LedCtrlCycleSpeed", Reads::Number, 4, Shows::ReversedSlider, IdSliderCycleSpeed, 15},
    {"strobe direction", 6, L"LedCtrlStrobeDirection", Reads::Bit0, 0, Shows::Slider, IdSliderStrobeDirectiion, 0},
    {"strobe colour", 6, L"LedCtrlStrobeColor", Reads::Number, 0x0000C845, Shows::Dot, IdSoildCircleStrobeColor, 0},
    {"color blocking flow", 10, L"LedCtrlColorBlockingFlow", Reads::Number, 1, Shows::Slider,
     IdSliderColorBlockingFlow, 0},
    {"color blocking direction", 10, L"LedCtrlColorBlockingDirectiion", Reads::Bit0, 0, Shows::Slider,
     IdSliderColorBlockingDirectiion, 0},
    {"color blocking amount", 10, L"LedCtrlColorBlockingAmountB", Reads::Number, 5, Shows::Nothing, 0, 0},
    {"wave direction", 12, L"LedCtrlWaveDirectiion", Reads::Number, 0, Shows::Slider, IdSliderWaveDirectiion, 0},
    {"wave speed", 12, L"LedCtrlWaveSpeed", Reads::Number, 4, Shows::ReversedSlider, IdSliderWaveSpeed, 15},
    {"wing spread direction", 13, L"LedCtrlWingSpreadDirectiion", Reads::Number, 0, Shows::Slider,
     IdSliderWingSpreadDirectiion, 0},
    {"still colour", 1, L"LedCtrlColor", Reads::Number, 0x0000C845, Shows::Dot, IdSoildCircleStillColor, 0},
    {"still brightness", 1, L"LedCtrlbrightnessPct", Reads::Number, 100, Shows::Nothing, 0, 0},
    {"rainbow brightness", 2, L"LedCtrlRainbowBright", Reads::Number, 100, Shows::Slider, IdSliderRainbowBright, 0},
    {"breath speed", 4, L"LedCtrlBreathSpeed", Reads::Number, 255, Shows::Nothing, 0, 0},
    {"twinkle colour", 11, L"LedCtrlTwinkleColorB", Reads::Number, 0, Shows::Dot, IdSoildCircleTwinkleColorB, 0},
    {"dual amount", 14, L"LedCtrlDualAmountA", Reads::Number, 4, Shows::Nothing, 0, 0},
    {"automatic ARGB", 1, L"LedCtrlAutoARGB", Reads::Bit0, 1, Shows::Toggle, IdButtonAutoARGB, 0},
    {"ARGB Sync state", 5, L"LedCtrlARGBSync", Reads::Number, 0, Shows::Toggle, IdButtonSyncOnOff, 0},
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.what; }

class LedValueReading : public LedPageTest, public testing::WithParamInterface<ReadingCase> {
protected:
    long Shown(const ReadingCase& c) {
        switch (c.shows) {
        case Shows::Slider: return sliderPos(c.control);
        case Shows::ReversedSlider: return c.sum - sliderPos(c.control);
        case Shows::Dot: return static_cast<long>(dot(c.control));
        case Shows::Toggle: return toggled(c.control);
        default: return -1;
        }
    }
    // The writes since the log was cleared: those of the auto-ARGB register apart.
    void Split(Strings* mode, Strings* autoArgb) {
        for (const std::string& w : writes()) (w.rfind("W 92 EF", 0) == 0 ? autoArgb : mode)->push_back(w);
    }
};

// Texts that Kestrel does not write: the start's apply tick, what the page
// shows after it and the page's next command read each one alike, and the
// page stores what it read.
TEST_P(LedValueReading, TheStartThePageAndItsNextCommandAgree) {
    const ReadingCase& c = GetParam();
    start("card sensor_c[0]=60\nmcu variant=6 version=\"240\" argb=1 argb_input=1 auto_off=0");
    const UINT button = FindLedMode(c.mode)->buttonId;
    struct Text {
        const wchar_t* text;
        bool readsAsNumber;
        unsigned long number;
    };
    const Text texts[] = {
        {L"2", true, 2}, {L"3", true, 3}, {L"-5", false, 0}, {L"123x", false, 0},
        {L"123456789012345678901234567890", false, 0}, {L"", false, 0},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(t.text)));
        const unsigned long expected =
            !t.readsAsNumber ? c.missing : c.reads == Reads::Bit0 ? (t.number & 1) : t.number;
        store(0, L"LedCtrlMode", std::to_wstring(c.mode).c_str());
        store(0, c.name, t.text);
        page.HuePosition = 0;
        sim.clearLog();
        LedTickCard(page, 0, 1);
        Strings startMode, startAuto;
        Split(&startMode, &startAuto);

        page.RefreshLedPage();
        EXPECT_EQ(toggled(button), 1);
        if (c.shows == Shows::Dot) {
            EXPECT_EQ(Shown(c), static_cast<long>(expected & 0xFFFFFF));
        } else if (c.shows == Shows::Toggle) {
            EXPECT_EQ(Shown(c), expected != 0 ? 1 : 0);
        } else if (c.shows == Shows::Slider) {
            // A number past the slider's range shows at its nearest end.
            const long top = static_cast<long>(SendMessageW(control(c.control), TBM_GETRANGEMAX, 0, 0));
            EXPECT_EQ(Shown(c), std::min(static_cast<long>(expected), top));
        } else if (c.shows != Shows::Nothing) {
            EXPECT_EQ(Shown(c), static_cast<long>(expected));
        }

        page.LastLedMode = c.mode;  // as after the page's first command, which stops an effect first
        sim.clearLog();
        page.OnLedModeCommand(button);
        Strings pageMode, pageAuto;
        Split(&pageMode, &pageAuto);
        EXPECT_EQ(pageMode, startMode);
        EXPECT_EQ(pageAuto, startAuto);
        EXPECT_FALSE(startMode.empty());
        // A toggle stores its state.
        const unsigned long kept = c.shows == Shows::Toggle ? (expected != 0 ? 1 : 0) : expected;
        EXPECT_EQ(stored(0, c.name), std::to_wstring(kept));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LedValueReading, testing::ValuesIn(kReadings), ledtest::CaseName());

// A stored mode that is none of the page's: the start sends nothing for it,
// the page shows no mode as chosen, and the page's next apply keeps it and
// sends nothing either; mode 8 shows GPU Temperature.
TEST_F(LedPageTest, AModeThePageDoesNotOfferIsNeitherSentNorShown) {
    start("card sensor_c[0]=60\nmcu variant=6 version=\"240\" argb=1");
    for (const wchar_t* text : {L"-5", L"15", L"5x", L"", L"123456789012345678901234567890"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        store(0, L"LedCtrlMode", L"5");  // Cycle, shown first
        page.RefreshLedPage();
        ASSERT_EQ(toggled(IdButtonCycle), 1);
        store(0, L"LedCtrlMode", text);
        sim.clearLog();
        LedTickCard(page, 0, 1);
        EXPECT_EQ(writes(), (Strings{"W 92 EF = 00"})) << "only the automatic ARGB";
        page.RefreshLedPage();
        for (UINT id = IdButtonOnOff; id <= IdButtonDualColor; ++id) EXPECT_EQ(toggled(id), 0) << id;
        EXPECT_FALSE(shown(IdSliderCycleSpeed));
        sim.clearLog();
        page.ApplyLedMode();
        EXPECT_TRUE(writes().empty());
        EXPECT_EQ(stored(0, L"LedCtrlMode"), text);
    }
    store(0, L"LedCtrlMode", L"8");
    page.RefreshLedPage();
    EXPECT_EQ(toggled(IdButtonGpuTemp), 1);
}

}  // namespace
