// The overclocking page as a user meets it: the real Kestrel.exe under Wine on
// the simulated card, its sliders moved and its buttons pressed by window
// messages, read back from the simulator, the registry and the screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"
#include "gpuaccess/SystemUtils.h"

namespace {

using testsupport::KestrelSession;
using testsupport::WaitFor;

constexpr UINT kGpuClockSlider = 12395;
constexpr UINT kMemoryClockSlider = 12396;
constexpr UINT kVoltageSlider = 12397;
constexpr UINT kFrameRateSlider = 12398;
constexpr UINT kTempSlider = 12399;
constexpr UINT kPowerSlider = 12400;
constexpr UINT kSave = 12416;
constexpr UINT kReset = 12417;
constexpr UINT kLinked = 12418;
constexpr UINT kPrioritize = 12419;
constexpr UINT kVireo = 12420;

// The driver's setters, by interface id.
constexpr uint32_t kPstates20Set = 0x0F4DAE6B;
constexpr uint32_t kVfPointsSet = 0x0733E009;
constexpr uint32_t kOverVoltageSet = 0xB9306D9B;
constexpr uint32_t kPowerSet = 0xAD95F5ED;
constexpr uint32_t kThermalSet = 0x34C0B13D;
constexpr uint32_t kSettingSet = 0x577DD202;
constexpr uint32_t kSettingDelete = 0xE4A26362;
const uint32_t kSetters[] = {kPstates20Set, kVfPointsSet, kOverVoltageSet, kPowerSet,
                             kThermalSet,   kSettingSet,  kSettingDelete};

// The default card's curve: graphics points 0..126, memory 127..146.
constexpr int kGraphicsPoints[2] = {0, 126};
constexpr int kMemoryPoints[2] = {127, 146};

class OverclockPageTest : public testsupport::KestrelTest {
protected:
    void Open(const std::string& scenario = "card", const std::wstring& arguments = L"",
              const std::wstring& exe = testsupport::KestrelExe(), const std::vector<std::wstring>& env = {}) {
        kestrel.scenario(scenario);
        // The active profile is applied at start: what a test wants the card
        // to carry then is stored in profile 1 too.
        for (const auto& value : profile) kestrel.setCardValue(0, (L"UserMode1" + value.first).c_str(), value.second);
        for (const auto& value : secondProfile) {
            kestrel.setCardValue(1, (L"UserMode1" + value.first).c_str(), value.second);
        }
        ASSERT_TRUE(kestrel.start(arguments, true, exe, env));
        kestrel.showPage(testsupport::OverclockPage);
        page = kestrel.page(testsupport::OverclockPage);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(IsWindowVisible(page));
    }
    HWND Item(UINT id) const { return kestrel.item(page, id); }
    int Position(UINT slider) const { return static_cast<int>(SendMessageW(Item(slider), TBM_GETPOS, 0, 0)); }
    // Moves a slider as a drag that ends there.
    void Move(UINT slider, int position) {
        SendMessageW(Item(slider), TBM_SETPOS, TRUE, position);
        SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(Item(slider)));
    }
    // The texts of the value labels, found by their place beside their slider.
    std::wstring ValueText(const wchar_t* skinKey) const { return TextAtSkinKey(skinKey); }
    std::wstring TextAtSkinKey(const wchar_t* skinKey, const std::wstring& exe = testsupport::KestrelExe()) const {
        return testsupport::TextAtSkinKey(page, L"Overclock", skinKey, exe);
    }
    // Save as the user presses it: the wait box comes up and goes down again.
    void Save(UINT button = kSave) {
        kestrel.sim().clearLog();
        kestrel.command(page, button);
        EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the wait box";
    }
    std::set<uint32_t> SettersCalled() {
        std::set<uint32_t> called;
        for (uint32_t id : kSetters) {
            if (!kestrel.sim().calls(id).empty()) called.insert(id);
        }
        return called;
    }
    void ExpectCurve(const int (&points)[2], int mhz) {
        auto machine = kestrel.sim().snapshot();
        for (int p = points[0]; p <= points[1]; ++p) {
            EXPECT_EQ(machine->cards[0].vf.points[p].offsetKHz, mhz * 1000) << "point " << p;
        }
    }
    int RangeMin(UINT slider) const { return static_cast<int>(SendMessageW(Item(slider), TBM_GETRANGEMIN, 0, 0)); }
    int RangeMax(UINT slider) const { return static_cast<int>(SendMessageW(Item(slider), TBM_GETRANGEMAX, 0, 0)); }
    // State 0's offsets of a card in MHz and mV: graphics, memory, voltage.
    std::vector<int> StateOffsets(int card) {
        auto machine = kestrel.sim().snapshot();
        const auto& state = machine->cards[card].ps20[0];
        return {state.clocks[0].offsetKHz / 1000, state.clocks[1].offsetKHz / 1000, state.voltages[0].offsetUV / 1000};
    }
    HWND page = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> profile;
    std::vector<std::pair<std::wstring, std::wstring>> secondProfile;
};

// No curve offsets and no over-voltage percent: clocks and voltage are
// offsets of performance state 0.
const char kStateOffsetCard[] = "card vf_mask=0\nfault id=0x9DF23CA1 status=-104 card=0";

TEST_F(OverclockPageTest, SaveOnACurveCardWritesWhatChangedAndTheAlwaysWrites) {
    Open();
    EXPECT_EQ(Position(kGpuClockSlider), 0);
    EXPECT_EQ(Position(kPowerSlider), 100);
    EXPECT_EQ(Position(kTempSlider), 83);
    EXPECT_EQ(Position(kFrameRateSlider), 1001);
    // An over-voltage percent of 0 is a percent, not a card without one.
    EXPECT_EQ(Position(kVoltageSlider), 0);
    EXPECT_EQ(std::make_pair(RangeMin(kVoltageSlider), RangeMax(kVoltageSlider)), std::make_pair(0, 100));
    EXPECT_EQ(ValueText(L"TextvalueGpuVolt"), L"0");
    Move(kGpuClockSlider, 120);
    Move(kMemoryClockSlider, -250);
    Move(kVoltageSlider, 40);
    Move(kPowerSlider, 107);
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kVfPointsSet, kOverVoltageSet, kPowerSet, kSettingDelete}));
    // One write per point that did not carry the offset yet.
    EXPECT_EQ(kestrel.sim().calls(kVfPointsSet).size(), 147u);
    ExpectCurve(kGraphicsPoints, 120);
    ExpectCurve(kMemoryPoints, -250);
    auto machine = kestrel.sim().snapshot();
    EXPECT_EQ(machine->cards[0].vf.overVoltagePercent, 40u);
    EXPECT_EQ(machine->cards[0].power.policies[0].limitMilli, 107000u);
    EXPECT_EQ(kestrel.cardValue(0, L"Linked"), L"0");
    // Refreshed from the card when the jobs ended.
    EXPECT_EQ(Position(kGpuClockSlider), 120);
    EXPECT_EQ(ValueText(L"TextvalueGpuClk"), L"+120");
    EXPECT_EQ(ValueText(L"TextvalueMemClk"), L"-250");

    // Unchanged: the curve workers find every point done, only the removal
    // of the frame-rate limit is written again.
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingDelete}));
    ExpectCurve(kGraphicsPoints, 120);
}

TEST_F(OverclockPageTest, AStateOffsetCardShowsItsOffsetsAndKeepsThoseNotMoved) {
    profile = {{L"CClkDelta", L"-50"}, {L"MClkDelta", L"200"}, {L"CVolt", L"-25"}};
    Open(kStateOffsetCard);
    ASSERT_EQ(StateOffsets(0), (std::vector<int>{-50, 200, -25})) << "the start's apply";
    EXPECT_EQ(Position(kGpuClockSlider), -50);
    EXPECT_EQ(Position(kMemoryClockSlider), 200);
    EXPECT_EQ(Position(kVoltageSlider), -25);
    EXPECT_EQ((std::vector<int>{RangeMin(kGpuClockSlider), RangeMax(kGpuClockSlider), RangeMin(kMemoryClockSlider),
                                RangeMax(kMemoryClockSlider), RangeMin(kVoltageSlider), RangeMax(kVoltageSlider)}),
              (std::vector<int>{-1000, 1000, -1000, 3000, -100, 100}));
    EXPECT_EQ(ValueText(L"TextvalueGpuClk"), L"-50");
    EXPECT_EQ(ValueText(L"TextvalueMemClk"), L"+200");
    EXPECT_EQ(ValueText(L"TextvalueGpuVolt"), L"-25");

    Move(kPowerSlider, 107);
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kPowerSet, kSettingDelete}));
    EXPECT_EQ(StateOffsets(0), (std::vector<int>{-50, 200, -25}));
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1CClkDelta"), L"-50");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1MClkDelta"), L"200");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1CVolt"), L"-25");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1PowerLimit"), L"107");

    // Each delta to its own domain.
    Move(kMemoryClockSlider, 350);
    Save();
    EXPECT_EQ(kestrel.sim().calls(kPstates20Set).size(), 1u);
    EXPECT_EQ(StateOffsets(0), (std::vector<int>{-50, 350, -25}));
    Move(kGpuClockSlider, -120);
    Save();
    EXPECT_EQ(kestrel.sim().calls(kPstates20Set).size(), 1u);
    EXPECT_EQ(StateOffsets(0), (std::vector<int>{-120, 350, -25}));
    EXPECT_EQ(ValueText(L"TextvalueGpuClk"), L"-120");
}

// A card that offers none of the page's values: no clock or voltage offsets,
// no power or thermal policy. Each slider keeps its place, and its text says
// where it stands instead of the label's placeholder.
TEST_F(OverclockPageTest, ACardWithoutTheValuesShowsTheSlidersPositions) {
    Open("card vf_mask=0 ps20_clock_offset_min[0][0]=0 ps20_clock_offset_max[0][0]=0"
         " ps20_clock_offset_min[0][1]=0 ps20_clock_offset_max[0][1]=0"
         " ps20_volt_offset_min[0][0]=0 ps20_volt_offset_max[0][0]=0 power_policies=0 thermal_policies=0\n"
         "fault id=0x9DF23CA1 status=-104 card=0");
    struct Row {
        UINT slider;
        const wchar_t* skinKey;
        int position;
        const wchar_t* text;
    };
    const Row rows[] = {
        {kGpuClockSlider, L"TextvalueGpuClk", 0, L"+0"},   {kMemoryClockSlider, L"TextvalueMemClk", 0, L"+0"},
        {kVoltageSlider, L"TextvalueGpuVolt", 0, L"0"},    {kPowerSlider, L"TextvaluePwrTarget", 100, L"100"},
        {kTempSlider, L"TextvalueTempTarget", 84, L"84"}, {kFrameRateSlider, L"TextvalueFrameRate", 1001, L"MAX"},
    };
    for (const char* when : {"shown", "after a Save"}) {
        SCOPED_TRACE(when);
        for (const Row& r : rows) {
            EXPECT_EQ(Position(r.slider), r.position) << r.slider;
            EXPECT_EQ(ValueText(r.skinKey), r.text) << r.slider;
        }
        Save();
    }
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingDelete}));
}

TEST_F(OverclockPageTest, AfterASwitchFromACurveCardNoneOfItsPositionsReachTheNewCard) {
    // Card 1: state offsets for the clocks, no voltage offset at all.
    profile = {{L"CClkDelta2", L"120"}, {L"MClkDelta2", L"-250"}, {L"CVoltPct", L"37"}};
    secondProfile = {{L"CClkDelta", L"-50"}, {L"MClkDelta", L"200"}};
    Open("card\ncard vf_mask=0 ps20_volt_offset_min[0][0]=0 ps20_volt_offset_max[0][0]=0\n"
         "fault id=0x9DF23CA1 status=-104 card=1");
    // The start-up apply writes the curve by jobs: the page shows it once they end.
    EXPECT_TRUE(WaitFor([&] { return Position(kGpuClockSlider) == 120; }, 20000)) << Position(kGpuClockSlider);
    EXPECT_EQ(Position(kVoltageSlider), 37);
    testsupport::PickCard(kestrel, 2);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the second card's profile";
    kestrel.showPage(testsupport::OverclockPage);
    ASSERT_EQ(StateOffsets(1), (std::vector<int>{-50, 200, 0}));
    EXPECT_EQ(Position(kGpuClockSlider), -50);
    EXPECT_EQ(Position(kMemoryClockSlider), 200);
    EXPECT_EQ(ValueText(L"TextvalueMemClk"), L"+200");

    Move(kPowerSlider, 104);
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kPowerSet, kSettingDelete}));
    EXPECT_EQ(StateOffsets(1), (std::vector<int>{-50, 200, 0}));
    EXPECT_EQ(kestrel.cardValue(1, L"UserMode1CClkDelta"), L"-50");
    EXPECT_EQ(kestrel.cardValue(1, L"UserMode1MClkDelta"), L"200");
    EXPECT_EQ(kestrel.sim().snapshot()->cards[1].power.policies[0].limitMilli, 104000u);
}

// The profile save that follows stores what the card carries after the apply.
TEST_F(OverclockPageTest, SaveStoresTheCardsValuesInTheActiveProfile) {
    Open();
    Move(kGpuClockSlider, 120);
    Move(kMemoryClockSlider, -250);
    Move(kPowerSlider, 107);
    kestrel.command(page, kLinked);
    Save();
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1CClkDelta2"), L"120");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1MClkDelta2"), L"-250");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1PowerLimit"), L"107");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1Linked"), L"1");
}

TEST_F(OverclockPageTest, LinkedMapsPowerToTemperatureAndWritesItOnEverySave) {
    Open();
    HWND temp = Item(kTempSlider);
    ASSERT_TRUE(IsWindowEnabled(temp));
    // The profile applied at start wrote the card's "Linked".
    const bool storedBefore = kestrel.cardValueExists(0, L"Linked");
    const std::wstring linkedBefore = kestrel.cardValue(0, L"Linked");
    kestrel.command(page, kLinked);
    EXPECT_TRUE(testsupport::IsChecked(Item(kLinked)));
    // A click alone changes neither the card, the registry nor the slider.
    EXPECT_EQ(kestrel.cardValueExists(0, L"Linked"), storedBefore);
    EXPECT_EQ(kestrel.cardValue(0, L"Linked"), linkedBefore);
    EXPECT_TRUE(IsWindowEnabled(temp));
    // 107 % on 100..114 % maps to 83 + 7/14 x (90 - 83) = 86.5 degC.
    Move(kPowerSlider, 107);
    EXPECT_FALSE(IsWindowEnabled(temp));
    EXPECT_EQ(Position(kTempSlider), 86);
    EXPECT_EQ(ValueText(L"TextvalueTempTarget"), L"86");
    Save();
    EXPECT_EQ(kestrel.cardValue(0, L"Linked"), L"1");
    EXPECT_EQ(kestrel.sim().snapshot()->cards[0].power.thermal[0].target, static_cast<int32_t>(86.5 * 256));
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kPowerSet, kThermalSet, kSettingDelete}));
    // The linked target is written again although nothing changed.
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kThermalSet, kSettingDelete}));
    EXPECT_TRUE(testsupport::IsChecked(Item(kLinked))) << "read back from the registry";
    EXPECT_FALSE(IsWindowEnabled(temp));

    // Off again: the slider is free at the next movement, the target written only when changed.
    kestrel.command(page, kLinked);
    EXPECT_FALSE(IsWindowEnabled(temp));
    Move(kTempSlider, 70);
    EXPECT_TRUE(IsWindowEnabled(temp));
    EXPECT_EQ(Position(kTempSlider), 70);
    Save();
    EXPECT_EQ(kestrel.cardValue(0, L"Linked"), L"0");
    EXPECT_EQ(kestrel.sim().snapshot()->cards[0].power.thermal[0].target, 70 * 256);
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingDelete}));
}

TEST_F(OverclockPageTest, PrioritizeIsWrittenWhenItChangedAndResetRestoresTheDefaults) {
    Open();
    auto prioritised = [&] { return kestrel.sim().snapshot()->cards[0].power.thermal[0].prioritise; };
    ASSERT_EQ(prioritised(), 0u);
    kestrel.command(page, kPrioritize);
    Save();
    EXPECT_EQ(prioritised(), 1u);
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kThermalSet, kSettingDelete}));
    EXPECT_TRUE(testsupport::IsChecked(Item(kPrioritize))) << "read back from the card";
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingDelete}));
    kestrel.command(page, kPrioritize);
    Save();
    EXPECT_EQ(prioritised(), 0u);
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kThermalSet, kSettingDelete}));

    // Away from every default: 107 % maps to a target of 86.5 degC (the default is 83).
    kestrel.command(page, kPrioritize);
    kestrel.command(page, kLinked);
    Move(kPowerSlider, 107);
    Save();
    auto machine = kestrel.sim().snapshot();
    ASSERT_EQ(machine->cards[0].power.policies[0].limitMilli, 107000u);
    ASSERT_EQ(machine->cards[0].power.thermal[0].target, static_cast<int32_t>(86.5 * 256));
    ASSERT_EQ(prioritised(), 1u);
    ASSERT_EQ(kestrel.cardValue(0, L"Linked"), L"1");

    Save(kReset);
    machine = kestrel.sim().snapshot();
    EXPECT_EQ(machine->cards[0].power.policies[0].limitMilli, 100000u);
    EXPECT_EQ(machine->cards[0].power.thermal[0].target, 83 * 256);
    EXPECT_EQ(prioritised(), 0u);
    EXPECT_EQ(kestrel.cardValue(0, L"Linked"), L"0");
    EXPECT_FALSE(testsupport::IsChecked(Item(kPrioritize)));
    EXPECT_FALSE(testsupport::IsChecked(Item(kLinked)));
    EXPECT_EQ(ValueText(L"TextvaluePwrTarget"), L"100");
    EXPECT_EQ(ValueText(L"TextvalueTempTarget"), L"83");
}

// What the stand-in vireo wrote: one command line a line.
std::vector<std::wstring> VireoStarts(const std::wstring& log) {
    std::vector<std::wstring> lines;
    std::wifstream in(log.c_str());
    for (std::wstring line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Ends every stand-in vireo that still waits.
void StopVireoStubs() {
    HANDLE quit = CreateEventW(nullptr, TRUE, FALSE, L"KestrelVireoStubQuit");
    SetEvent(quit);
    testsupport::WaitFor([] { return FindProcessByName(L"vireo.exe") != 0; }, 10000);
    ResetEvent(quit);
    CloseHandle(quit);
}

TEST_F(OverclockPageTest, VireoStartsForTheSelectedCardOnlyOnce) {
    std::wstring exe = testsupport::ProgramCopy(L"kestrel_vireo", 0, true);
    std::wstring log = testsupport::ArtifactPath(L"vireo_starts.txt");
    DeleteFileW(log.c_str());
    const std::vector<std::wstring> env = {L"KESTREL_VIREO_LOG=" + log};
    struct Run {
        const wchar_t* arguments;
        const char* scenario;
        const wchar_t* expected;
    };
    const Run runs[] = {{L"", "card", L"/G1"}, {L"/G3", "card\ncard\ncard", L"/G3"}};
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << "Kestrel started with \"" << std::string(run.arguments, run.arguments + wcslen(run.arguments)) << "\"");
        DeleteFileW(log.c_str());
        Open(run.scenario, run.arguments, exe, env);
        kestrel.command(page, kVireo);
        // The button waits until vireo runs, then returns.
        EXPECT_EQ(FindProcessByName(L"vireo.exe"), 0) << "vireo does not run";
        kestrel.command(page, kVireo);
        // The stand-in writes its line as it starts.
        EXPECT_TRUE(testsupport::WaitFor([&] { return !VireoStarts(log).empty(); }, 20000));
        kestrel.sync(page);
        std::vector<std::wstring> starts = VireoStarts(log);
        ASSERT_EQ(starts.size(), 1u) << "started once while it runs";
        const std::wstring& line = starts[0];
        EXPECT_EQ(line.substr(line.size() - wcslen(run.expected)), run.expected) << std::string(line.begin(), line.end());
        EXPECT_NE(line.find(L"kestrel_vireo\\UI\\vireo.exe"), std::wstring::npos) << "from the skin folder";
        StopVireoStubs();
        ASSERT_EQ(kestrel.quit(), 0u);
    }
}

TEST_F(OverclockPageTest, ScreenshotsAtBothSizes) {
    struct Size {
        int shrink;
        const wchar_t* copy;
        const wchar_t* file;
    };
    const Size sizes[] = {{0, nullptr, L"kestrel_overclock_page_1280.png"},
                          {1920, L"kestrel_oc1920", L"kestrel_overclock_page_1920.png"}};
    // The offsets of the never-saved profile would be 0.
    profile = {{L"CClkDelta2", L"-100"}, {L"MClkDelta2", L"750"}};
    for (const Size& size : sizes) {
        std::wstring exe = size.copy ? testsupport::ProgramCopy(size.copy, size.shrink, false) : testsupport::KestrelExe();
        Open("card point_offset[126]=-100000 point_offset[146]=750000", L"", exe);
        EXPECT_EQ(TextAtSkinKey(L"TextvalueGpuClk", exe), L"-100");
        EXPECT_EQ(TextAtSkinKey(L"TextvalueMemClk", exe), L"+750");
        EXPECT_EQ(TextAtSkinKey(L"TextvalueFrameRate", exe), L"MAX");
        EXPECT_EQ(TextAtSkinKey(L"TextunitTempTarget", exe), L"'C");
        kestrel.command(page, kLinked);
        Move(kPowerSlider, 110);
        kestrel.saveScreenshot(size.file);
        ASSERT_EQ(kestrel.quit(), 0u);
    }
}

TEST_F(OverclockPageTest, FahrenheitAndADriverLimitOutsideTheSlider) {
    KestrelSession::setSetting(L"TemperatureUnit", L"1");
    // A limit of 10 set elsewhere, below the slider's range.
    Open("machine drs_present[0]=1 drs_id[0]=0x10835002 drs_value[0]=10\ncard");
    auto driverLimit = [&] { return kestrel.sim().snapshot()->driverSettings.stored[0].value; };
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"10");
    Move(kPowerSlider, 107);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"10") << "another slider moved";
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kPowerSet}));
    EXPECT_EQ(driverLimit(), 10u);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"10");
    // Moved away and back to the slider's minimum: the user chose 20.
    Move(kFrameRateSlider, 144);
    Move(kFrameRateSlider, 20);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"20");
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingSet}));
    EXPECT_EQ(driverLimit(), 20u);

    EXPECT_EQ(ValueText(L"TextvalueTempTarget"), L"181") << "83 degC";
    EXPECT_EQ(ValueText(L"TextunitTempTarget"), L"'F");
    Move(kTempSlider, 70);
    EXPECT_EQ(ValueText(L"TextvalueTempTarget"), L"158");
    Move(kFrameRateSlider, 144);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"144");
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kThermalSet, kSettingSet}));
    EXPECT_EQ(kestrel.sim().snapshot()->cards[0].power.thermal[0].target, 70 * 256) << "still in degC";
    EXPECT_EQ(driverLimit(), 144u);
    // The same limit again: nothing to write.
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{}));
    // Moved away and back to the driver's own limit: nothing to write either.
    Move(kFrameRateSlider, 60);
    Save();
    EXPECT_EQ(driverLimit(), 60u);
    Move(kFrameRateSlider, 100);
    Move(kFrameRateSlider, 60);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"60");
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{}));
    // At or above the maximum, no limit.
    Move(kFrameRateSlider, 1001);
    EXPECT_EQ(ValueText(L"TextvalueFrameRate"), L"MAX");
    Save();
    EXPECT_EQ(SettersCalled(), (std::set<uint32_t>{kSettingDelete}));
}

}  // namespace
