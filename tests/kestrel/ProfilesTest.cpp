// The six profiles as a user meets them: the real Kestrel.exe under Wine on
// the simulated driver. A profile is applied at start and by the profile
// buttons, and stored by Restore All; what reaches the card is read from the
// simulator's state and call log, what is stored from the card's key.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "ProgramCopies.h"
#include "TestImages.h"

namespace {

using testsupport::IsChecked;
using testsupport::KestrelTest;
using testsupport::WaitFor;

constexpr uint32_t kPstates20Set = 0x0F4DAE6B;
constexpr uint32_t kLegacyTableSet = 0x07BCF4AC;
constexpr uint32_t kOverVoltagePercentSet = 0xB9306D9B;
constexpr uint32_t kPowerStatusSet = 0xAD95F5ED;
constexpr uint32_t kThermalStatusSet = 0x34C0B13D;
constexpr uint32_t kVfControlSet = 0x0733E009;
constexpr uint32_t kCoolerControlSet = 0xA58971A5;
constexpr UINT kFirstProfileButton = 12330;

using Values = std::map<std::wstring, std::wstring>;

Values ReadKey(const std::wstring& path) {
    Values values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        wchar_t data[1024];
        DWORD nameChars = 256, dataBytes = sizeof data - sizeof(wchar_t), type = 0;
        if (RegEnumValueW(key, i, name, &nameChars, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
            ERROR_SUCCESS) {
            break;
        }
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        values[name] = data;
    }
    RegCloseKey(key);
    return values;
}

// Names whose value appeared or changed from `before` to `after`.
std::vector<std::wstring> Changed(const Values& before, const Values& after) {
    std::vector<std::wstring> names;
    for (const auto& [name, value] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != value) names.push_back(name);
    }
    return names;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// The index in the log of the first call with `id` for card 0 that `match` accepts; -1 for none.
template <class Match>
int FirstCall(const std::vector<nvsim::SimLogEntry>& log, uint32_t id, Match match) {
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].id == id && log[i].card == 0 && match(log[i])) return static_cast<int>(i);
    }
    return -1;
}
int FirstCall(const std::vector<nvsim::SimLogEntry>& log, uint32_t id) {
    return FirstCall(log, id, [](const nvsim::SimLogEntry&) { return true; });
}

class ProfilesTest : public KestrelTest {
protected:
    // The main window's busy count (a high word other than 1 only reads it).
    LRESULT BusyCount() { return SendMessageW(kestrel.main(), 0x801, 0, 0x00020001); }
    // Until every job of the apply has ended and the profile buttons are back.
    bool WaitIdle() {
        return WaitFor(
            [&] {
                return BusyCount() == 0 &&
                       IsWindowEnabled(kestrel.item(kestrel.main(), kFirstProfileButton)) != FALSE;
            },
            20000);
    }
    // The colour in the middle of the photo, as the main window shows it.
    COLORREF PhotoCentre() {
        HWND photo = kestrel.item(kestrel.main(), 12347);
        RECT main = testsupport::WindowRectOf(kestrel.main()), at = testsupport::WindowRectOf(photo);
        return kestrel.capture().pixel((at.left + at.right) / 2 - main.left, (at.top + at.bottom) / 2 - main.top);
    }
    void Set(int card, const wchar_t* name, const wchar_t* value) { kestrel.setCardValue(card, name, value); }
    std::wstring Get(int card, const wchar_t* name) { return kestrel.cardValue(card, name); }

    // Restore All, answered Yes: resets and then stores the active profile.
    void RestoreAll() {
        HWND main = kestrel.main();
        PostMessageW(main, WM_COMMAND, 12317, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", L"Restore All - Corvane")) != nullptr; }, 5000));
        SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
        kestrel.sync(main);
        ASSERT_TRUE(WaitIdle());
    }
};

// A card whose memory clock has no offsets (legacy clocks) and whose graphics
// clock has state-0 offsets only: every step of the apply leaves its own mark
// in the log, the two clocks included.
const char kMixedClockCard[] =
    "card vf_mask=0 ps20_clock_offset_min[0][1]=0 ps20_clock_offset_max[0][1]=0";

TEST_F(ProfilesTest, StartAppliesTheActiveProfileInItsOrder) {
    kestrel.scenario(kMixedClockCard);
    Set(0, L"UserModeActive", L"2");
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } stored[] = {
        {L"UserMode2FanCtrlMode", L"1"},   {L"UserMode2FS", L"40"},         {L"UserMode2LedCtrlMode", L"4"}, {L"UserMode2LedCtrlBreathSpeed", L"3100"},
        {L"UserMode2Linked", L"1"},        {L"UserMode2CVoltPct", L"37"},   {L"UserMode2PowerLimit", L"104"},
        {L"UserMode2GPUTempTarget", L"81"}, {L"UserMode2GPUTempPriority", L"1"}, {L"UserMode2GPUMaxVolt", L"50"},
        {L"UserMode2MClk", L"9001"},       {L"UserMode2MClkL3D", L"4002"},  {L"UserMode2MClk2D", L"0"},
        {L"UserMode2CClkDelta", L"45"},
        // Forms of other card kinds: never applied here.
        {L"UserMode2CClkDelta2", L"77"},   {L"UserMode2MClkDelta", L"66"},  {L"UserMode2CClk", L"1999"},
    };
    for (const auto& s : stored) Set(0, s.name, s.value);
    Set(0, L"LedCtrlRainbowSpeed", L"3");
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());

    auto m = kestrel.sim().snapshot();
    const nvsim::SimCard& c = m->cards[0];
    EXPECT_EQ(c.vf.overVoltagePercent, 37u);
    EXPECT_EQ(c.power.policies[0].limitMilli, 104000u);
    EXPECT_EQ(c.power.thermal[0].target, 81 * 256);
    EXPECT_EQ(c.power.thermal[0].prioritise, 1u);
    EXPECT_EQ(c.overVoltage[0].microvolts, 50000u);
    // Three states: MClk at index 2, MClkL3D at 1, MClk2D (stored 0) left alone at 0.
    EXPECT_EQ(c.legacy[2][1].currentKHz, 9001000);
    EXPECT_EQ(c.legacy[1][1].currentKHz, 4002000);
    EXPECT_EQ(c.legacy[0][1].currentKHz, 405000);
    EXPECT_EQ(c.legacy[2][0].currentKHz, 2505000) << "a graphics legacy clock was applied";
    EXPECT_EQ(c.ps20[0].clocks[0].offsetKHz, 45000);
    EXPECT_EQ(c.ps20[0].clocks[1].offsetKHz, 0);

    // Live values copied from the profile.
    EXPECT_EQ(Get(0, L"UserModeActive"), L"2");
    EXPECT_EQ(Get(0, L"FanCtrlMode"), L"1");
    EXPECT_EQ(Get(0, L"LedCtrlMode"), L"4");
    EXPECT_EQ(Get(0, L"LedCtrlBreathSpeed"), L"3100");
    EXPECT_EQ(Get(0, L"LedCtrlRainbowSpeed"), L"3");
    EXPECT_EQ(Get(0, L"Linked"), L"1");
    for (UINT b = kFirstProfileButton; b < kFirstProfileButton + 6; ++b) {
        EXPECT_EQ(IsChecked(kestrel.item(kestrel.main(), b)), b == kFirstProfileButton + 1) << b;
    }

    // The first fan in fixed mode at the profile's duty, put into effect by the fan tick.
    bool fixedAt40 = false;
    for (const auto& cooler : c.fans.coolers) fixedAt40 = fixedAt40 || (cooler.manual && cooler.setLevel == 40);
    EXPECT_TRUE(fixedAt40);

    // The order of the driver writes: fans, voltage, power, temperature target
    // and priority, voltage limit, memory clock, graphics clock.
    auto log = kestrel.sim().allCalls();
    int fan = FirstCall(log, kCoolerControlSet);
    int voltage = FirstCall(log, kOverVoltagePercentSet);
    int power = FirstCall(log, kPowerStatusSet);
    int target = FirstCall(log, kThermalStatusSet, [](const nvsim::SimLogEntry& e) { return e.args[2] == 81u * 256; });
    int priority = FirstCall(log, kThermalStatusSet, [](const nvsim::SimLogEntry& e) { return (e.args[3] & 1u) != 0; });
    int limit = FirstCall(log, kPstates20Set, [](const nvsim::SimLogEntry& e) { return e.args[3] == 1; });
    int memory = FirstCall(log, kLegacyTableSet, [](const nvsim::SimLogEntry& e) { return e.args[1] == 4; });
    int graphics = FirstCall(log, kPstates20Set, [](const nvsim::SimLogEntry& e) { return e.args[1] == 1; });
    const int order[] = {fan, voltage, power, target, priority, limit, memory, graphics};
    for (int step : order) ASSERT_GE(step, 0) << "a step left no write";
    EXPECT_TRUE(std::is_sorted(std::begin(order), std::end(order)))
        << fan << " " << voltage << " " << power << " " << target << " " << priority << " " << limit << " " << memory << " "
        << graphics;
    EXPECT_EQ(FirstCall(log, kVfControlSet), -1);
}

TEST_F(ProfilesTest, NeverSavedProfileGivesTheDefaults) {
    // A VF card set away from every default.
    kestrel.scenario(
        "card ov_percent=20 power_limit[0]=90000 thermal_target[0]=17920 thermal_prioritise[0]=1 ov_uv[0]=50000 "
        "point_offset[0]=15000 point_offset[126]=30000 point_offset[140]=100000");
    Set(0, L"Linked", L"1");
    Set(0, L"FanCtrlMode", L"2");
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    auto m = kestrel.sim().snapshot();
    const nvsim::SimCard& c = m->cards[0];
    EXPECT_EQ(c.vf.overVoltagePercent, 0u);
    EXPECT_EQ(c.power.policies[0].limitMilli, 100000u);
    EXPECT_EQ(c.power.thermal[0].target, 83 * 256);
    EXPECT_EQ(c.power.thermal[0].prioritise, 0u);
    EXPECT_EQ(c.overVoltage[0].microvolts, 0u);
    for (int p = 0; p <= 146; ++p) EXPECT_EQ(c.vf.points[p].offsetKHz, 0) << "point " << p;
    EXPECT_EQ(Get(0, L"UserModeActive"), L"1");
    EXPECT_EQ(Get(0, L"FanCtrlMode"), L"0");
    EXPECT_EQ(Get(0, L"Linked"), L"0");
    // The default card's controller takes ARGB effects: Cycle.
    EXPECT_EQ(Get(0, L"LedCtrlMode"), L"5");
    const wchar_t* const tiles[8] = {L"0", L"6", L"7", L"8", L"3", L"11", L"9", L"10"};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(Get(0, (L"Gadget" + std::to_wstring(n)).c_str()), tiles[n - 1]) << n;
    EXPECT_TRUE(IsChecked(kestrel.item(kestrel.main(), kFirstProfileButton)));
}

TEST_F(ProfilesTest, ValuesTheDriverRefusesLeaveTheRestApplied) {
    kestrel.scenario("card power_limit[0]=90000 thermal_target[0]=17920 ov_percent=20 point_offset[126]=30000");
    const struct {
        const wchar_t* name;
        const wchar_t* value;
    } stored[] = {
        // Each one, cut to the driver's field, would wrap into the card's range.
        {L"UserMode1CClkDelta2", L"4294998"},      // kHz: 30.704 MHz
        {L"UserMode1PowerLimit", L"4295068"},      // milli-percent: 100.704 %
        {L"UserMode1GPUTempTarget", L"16777294"},  // 1/256 degrees: 78 degrees
        {L"UserMode1CVoltPct", L"300"},            // a byte: 44 %
        {L"UserMode1MClkDelta2", L"50"},
        {L"UserMode1GPUMaxVolt", L"25"},
    };
    for (const auto& s : stored) Set(0, s.name, s.value);
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    auto m = kestrel.sim().snapshot();
    const nvsim::SimCard& c = m->cards[0];
    EXPECT_EQ(c.vf.points[126].offsetKHz, 30000);
    EXPECT_EQ(c.power.policies[0].limitMilli, 90000u);
    EXPECT_EQ(c.power.thermal[0].target, 17920);
    EXPECT_EQ(c.vf.overVoltagePercent, 20u);
    for (int p = 127; p <= 146; ++p) EXPECT_EQ(c.vf.points[p].offsetKHz, 50000) << "memory point " << p;
    EXPECT_EQ(c.overVoltage[0].microvolts, 25000u);
}

TEST_F(ProfilesTest, EveryCardGetsItsOwnActiveProfile) {
    // The second card has no lighting controller at all.
    kestrel.scenario("card\ncard name=\"NVIDIA GeForce RTX 4060\"\nmcu card=1 present=0\nlegacy card=1 present=0\n"
                     "zones card=1 supported=0");
    Set(0, L"UserModeActive", L"3");
    Set(0, L"UserMode3PowerLimit", L"60");
    Set(0, L"UserMode3Gadget1", L"12");
    Set(0, L"UserMode2PowerLimit", L"77");
    Set(1, L"UserModeActive", L"5");
    Set(1, L"UserMode5PowerLimit", L"110");
    Set(1, L"UserMode5Gadget1", L"13");
    // Profiles for the buttons further down: limits not above 0, and lighting
    // modes that differ from profile to profile.
    Set(0, L"UserMode4PowerLimit", L"0");
    Set(0, L"UserMode1PowerLimit", L"88");
    Set(0, L"UserMode1LedCtrlMode", L"4");
    Set(0, L"UserMode6PowerLimit", L"-20");
    Set(0, L"UserMode6LedCtrlMode", L"5");
    Set(0, L"UserMode6LedCtrlCycleSpeed", L"9");
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    {
        auto m = kestrel.sim().snapshot();
        EXPECT_EQ(m->cards[0].power.policies[0].limitMilli, 60000u);
        EXPECT_EQ(m->cards[1].power.policies[0].limitMilli, 110000u);
    }
    EXPECT_EQ(Get(1, L"UserModeActive"), L"5");
    // Neither profile holds a lighting mode: each card gets what its controller shows.
    EXPECT_EQ(Get(0, L"LedCtrlMode"), L"5");
    EXPECT_EQ(Get(1, L"LedCtrlMode"), L"9");
    // Only the selected card's tiles follow its profile.
    EXPECT_EQ(Get(0, L"Gadget1"), L"12");
    EXPECT_FALSE(kestrel.cardValueExists(1, L"Gadget1"));
    EXPECT_EQ(testsupport::WindowText(kestrel.item(kestrel.main(), 12337)).substr(0, 5), L"q=12 ");
    EXPECT_TRUE(IsChecked(kestrel.item(kestrel.main(), kFirstProfileButton + 2)));

    // A profile button applies to the selected card only, and gives the buttons back.
    kestrel.command(kestrel.main(), kFirstProfileButton + 1);
    ASSERT_TRUE(WaitIdle());
    auto m = kestrel.sim().snapshot();
    EXPECT_EQ(m->cards[0].power.policies[0].limitMilli, 77000u);
    EXPECT_EQ(m->cards[1].power.policies[0].limitMilli, 110000u);
    EXPECT_EQ(Get(0, L"UserModeActive"), L"2");
    EXPECT_EQ(Get(0, L"Gadget1"), L"0");
    EXPECT_TRUE(IsChecked(kestrel.item(kestrel.main(), kFirstProfileButton + 1)));

    auto limit = [&] { return kestrel.sim().snapshot()->cards[0].power.policies[0].limitMilli; };
    // A stored limit of 0, and one below 0, apply the default limit.
    kestrel.command(kestrel.main(), kFirstProfileButton + 3);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(limit(), 100000u);
    kestrel.command(kestrel.main(), kFirstProfileButton);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(limit(), 88000u);
    ASSERT_EQ(Get(0, L"LedCtrlMode"), L"4");
    // From Breath to Cycle: the apply's lighting tick sends the new profile's mode.
    kestrel.sim().clearLog();
    kestrel.command(kestrel.main(), kFirstProfileButton + 5);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(limit(), 100000u);
    std::vector<std::string> sent = kestrel.i2cWrites();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "W 92 E0 01 00 09 1E"), sent.end()) << "no Cycle at speed 9";
}

// ---- Save ---------------------------------------------------------------------

struct SaveCase {
    const char* kind;
    std::string scenario;
    std::vector<std::wstring> clockNames;  // the clock values the save stores
};

// Every clock and voltage value a profile can hold.
const wchar_t* const kClockAndVoltageNames[] = {
    L"CClkDelta2", L"CClkDelta", L"CClk", L"CClkL3D", L"CClkVD", L"CClk2D",
    L"MClkDelta2", L"MClkDelta", L"MClk", L"MClkL3D", L"MClkVD", L"MClk2D",
    L"CVoltPct",   L"CVolt",
};

std::string LegacyCard(int states) {
    // No VF offsets, no state offsets; `states` performance states whose
    // legacy clocks differ from state to state.
    std::string s = "card vf_mask=0 ps20_clock_offset_min[0][0]=0 ps20_clock_offset_max[0][0]=0 "
                    "ps20_clock_offset_min[0][1]=0 ps20_clock_offset_max[0][1]=0 info_states=" +
                    std::to_string(states) + " legacy_states=" + std::to_string(states);
    for (int i = 0; i < states; ++i) {
        std::string n = std::to_string(i);
        s += " legacy_domain[" + n + "][0]=0 legacy_current[" + n + "][0]=" + std::to_string(1100000 + i * 1000) +
             " legacy_domain[" + n + "][1]=4 legacy_current[" + n + "][1]=" + std::to_string(5100000 + i * 1000);
    }
    return s;
}

TEST_F(ProfilesTest, SaveStoresOneFormPerCardKind) {
    const SaveCase cases[] = {
        {"vf", "card", {L"CClkDelta2", L"MClkDelta2", L"CVoltPct"}},
        // Without the over-voltage percent: the base-voltage offset.
        {"state offsets", "card vf_mask=0\nfault id=0x9DF23CA1 status=-104 card=0",
         {L"CClkDelta", L"MClkDelta", L"CVolt"}},
        {"legacy 1", LegacyCard(1), {L"CClk", L"MClk", L"CVoltPct"}},
        {"legacy 2", LegacyCard(2), {L"CClk", L"CClk2D", L"MClk", L"MClk2D", L"CVoltPct"}},
        {"legacy 5", LegacyCard(5),
         {L"CClk", L"CClkL3D", L"CClkVD", L"CClk2D", L"MClk", L"MClkL3D", L"MClkVD", L"MClk2D", L"CVoltPct"}},
    };
    for (const SaveCase& sc : cases) {
        SCOPED_TRACE(sc.kind);
        testsupport::KestrelSession::clearSettings();
        testsupport::KestrelSession session;
        session.scenario(sc.scenario);
        // The forms of other card kinds hold a sentinel that must stay; the
        // card's own are missing (the start's apply writes their defaults).
        for (const wchar_t* n : kClockAndVoltageNames) {
            if (std::find(sc.clockNames.begin(), sc.clockNames.end(), n) != sc.clockNames.end()) continue;
            session.setCardValue(0, (L"UserMode1" + std::wstring(n)).c_str(), L"777");
        }
        session.setCardValue(0, L"LedCtrlTwinkleSpeed", L"120");
        session.setCardValue(0, L"LedCtrlRainbowSpeed", L"3");
        session.setCardValue(0, L"LedCtrlARGBSync", L"1");
        ASSERT_TRUE(session.start());
        Values before = ReadKey(session.cardKey(0));
        {
            // Restore All on this session's window.
            HWND main = session.main();
            PostMessageW(main, WM_COMMAND, 12317, 0);
            HWND box = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (box = FindWindowW(L"#32770", L"Restore All - Corvane")) != nullptr; }, 5000));
            SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
            ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
            ASSERT_TRUE(WaitFor([&] { return SendMessageW(main, 0x801, 0, 0x00020001) == 0; }, 20000));
            session.sync(main);
        }
        Values after = ReadKey(session.cardKey(0));
        std::vector<std::wstring> changed = Changed(before, after);
        std::vector<std::wstring> clockChanges;
        for (const wchar_t* n : kClockAndVoltageNames) {
            std::wstring name = L"UserMode1" + std::wstring(n);
            if (std::find(changed.begin(), changed.end(), name) != changed.end()) clockChanges.push_back(n);
            else EXPECT_EQ(after[name], L"777") << Narrow(name);
        }
        std::vector<std::wstring> expected = sc.clockNames;
        std::sort(expected.begin(), expected.end());
        std::sort(clockChanges.begin(), clockChanges.end());
        EXPECT_EQ(clockChanges, expected);

        auto m = session.sim().snapshot();
        const nvsim::SimCard& c = m->cards[0];
        if (std::string(sc.kind) == "vf") {
            // What the curve's top point carries once every job has ended.
            EXPECT_EQ(after[L"UserMode1CClkDelta2"], std::to_wstring(c.vf.points[126].offsetKHz / 1000));
            EXPECT_EQ(after[L"UserMode1MClkDelta2"], std::to_wstring(c.vf.points[146].offsetKHz / 1000));
        }
        if (std::string(sc.kind) == "state offsets") {
            EXPECT_EQ(after[L"UserMode1CClkDelta"], std::to_wstring(c.ps20[0].clocks[0].offsetKHz / 1000));
            EXPECT_EQ(after[L"UserMode1MClkDelta"], std::to_wstring(c.ps20[0].clocks[1].offsetKHz / 1000));
            EXPECT_EQ(after[L"UserMode1CVolt"], std::to_wstring(c.ps20[0].voltages[0].offsetUV / 1000));
        } else {
            EXPECT_EQ(after[L"UserMode1CVoltPct"], L"0");
        }
        if (std::string(sc.kind) == "legacy 5") {
            // Indices 4, 3, 2, 1 of the list of states.
            EXPECT_EQ(after[L"UserMode1CClk"], L"1104");
            EXPECT_EQ(after[L"UserMode1CClkL3D"], L"1103");
            EXPECT_EQ(after[L"UserMode1CClkVD"], L"1102");
            EXPECT_EQ(after[L"UserMode1CClk2D"], L"1101");
            EXPECT_EQ(after[L"UserMode1MClk2D"], L"5101");
        }
        if (std::string(sc.kind) == "legacy 2") {
            EXPECT_EQ(after[L"UserMode1CClk"], L"1101");
            EXPECT_EQ(after[L"UserMode1CClk2D"], L"1100");
        }
        EXPECT_EQ(after[L"UserModeActive"], L"1");
        EXPECT_EQ(after[L"UserMode1PowerLimit"], std::to_wstring(c.power.policies[0].limitMilli / 1000));
        EXPECT_EQ(after[L"UserMode1GPUTempTarget"], std::to_wstring(c.power.thermal[0].target / 256));
        EXPECT_EQ(after[L"UserMode1GPUTempPriority"], L"0");
        EXPECT_EQ(after[L"UserMode1GPUMaxVolt"], std::to_wstring(c.overVoltage[0].microvolts / 1000));
        EXPECT_EQ(after[L"UserMode1FS"], L"0");
        EXPECT_EQ(after[L"UserMode1FS2"], L"0");
        // Copies of the live values: every lighting value but two, and the tiles.
        EXPECT_EQ(after[L"UserMode1LedCtrlTwinkleSpeed"], after[L"LedCtrlTwinkleSpeed"]);
        EXPECT_EQ(after.count(L"UserMode1LedCtrlRainbowSpeed"), 0u);
        EXPECT_EQ(after.count(L"UserMode1LedCtrlARGBSync"), 0u);
        for (int n = 1; n <= 8; ++n) {
            std::wstring tile = L"Gadget" + std::to_wstring(n);
            EXPECT_EQ(after[L"UserMode1" + tile], after[tile]) << n;
        }
        EXPECT_EQ(session.quit(), 0u);
    }
}

TEST_F(ProfilesTest, SaveStoresTheFixedDutiesAndTheCurvesTopOffsets) {
    // A curve whose points carry offsets of their own, kept so by a driver
    // that takes no point offsets: the start's jobs end without changing it.
    kestrel.scenario(
        "card point_offset[0]=15000 point_offset[100]=25000 point_offset[126]=30000 point_offset[127]=110000 "
        "point_offset[146]=140000\nfault id=0x0733E009 status=-5 card=0");
    Set(0, L"UserMode1FanCtrlMode", L"1");
    Set(0, L"UserMode1FS", L"40");
    Set(0, L"UserMode1Fan2CtrlMode", L"1");
    Set(0, L"UserMode1FS2", L"66");
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    {
        auto m = kestrel.sim().snapshot();
        const nvsim::SimFanModel& fans = m->cards[0].fans;
        ASSERT_TRUE(fans.coolers[1].manual && fans.coolers[1].setLevel == 40u) << "first fan not fixed at 40";
        ASSERT_TRUE(fans.coolers[0].manual && fans.coolers[0].setLevel == 66u) << "second fan not fixed at 66";
        ASSERT_EQ(m->cards[0].vf.points[0].offsetKHz, 15000);
    }
    for (const wchar_t* name : {L"UserMode1FS", L"UserMode1FS2", L"UserMode1CClkDelta2", L"UserMode1MClkDelta2"}) {
        Set(0, name, L"3");
    }
    // A lighting slider saves the active profile and starts no clock job.
    HWND page = kestrel.page(testsupport::LightingPage);
    HWND slider = kestrel.item(page, 12479);
    ASSERT_NE(slider, nullptr);
    SendMessageW(slider, TBM_SETPOS, TRUE, 50);
    SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 50), reinterpret_cast<LPARAM>(slider));
    kestrel.sync(page);
    EXPECT_EQ(Get(0, L"UserMode1FS"), L"40");
    EXPECT_EQ(Get(0, L"UserMode1FS2"), L"66");
    EXPECT_EQ(Get(0, L"UserMode1CClkDelta2"), L"30");
    EXPECT_EQ(Get(0, L"UserMode1MClkDelta2"), L"140");
}

// ---- Photo --------------------------------------------------------------------

bool NearColour(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) < 12 && std::abs(GetGValue(a) - GetGValue(b)) < 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 12;
}

bool WriteFlatImage(const std::wstring& path, COLORREF colour) {
    Gdiplus::Bitmap bitmap(96, 96, PixelFormat32bppARGB);
    Gdiplus::Color fill(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 96; ++x) bitmap.SetPixel(x, y, fill);
    }
    return testsupport::SaveImage(bitmap, path);
}

TEST_F(ProfilesTest, PhotoIsTheStoredPathAsItStands) {
    const COLORREF red = RGB(200, 30, 30), green = RGB(30, 170, 60);
    testsupport::GdiplusScope gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    const std::wstring exe = testsupport::KestrelCopy(L"kestrel_profile_photo");
    const std::wstring ui = exe.substr(0, exe.find_last_of(L'\\') + 1) + L"UI\\";
    const std::wstring cfg = ui + L"Kestrel.cfg";
    // A photo whose full path is 200 characters long.
    const std::wstring base = testsupport::ArtifactPath(L"kestrel_profile_photo") + L"\\";
    const size_t folderChars = 200 - base.size() - std::wstring(L"\\red.png").size();
    ASSERT_LT(base.size() + 20, 200u);
    const std::wstring folder = base + std::wstring(folderChars, L'p');
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring longPath = folder + L"\\red.png";
    ASSERT_EQ(longPath.size(), 200u);
    ASSERT_TRUE(WriteFlatImage(longPath, red));
    ASSERT_TRUE(WriteFlatImage(ui + L"green.png", green));
    ASSERT_TRUE(WritePrivateProfileStringW(L"Photo", L"Photo0", L"", cfg.c_str()));

    kestrel.scenario("card");
    Set(0, L"UserMode1Photo", longPath.c_str());
    Set(0, L"UserMode3Photo", (ui + L"no-such-photo.png").c_str());
    ASSERT_TRUE(kestrel.start(L"", true, exe));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(NearColour(PhotoCentre(), red)) << std::hex << PhotoCentre();

    // No stored photo and an empty "Photo0": the photo stays.
    kestrel.command(kestrel.main(), kFirstProfileButton + 1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(NearColour(PhotoCentre(), red)) << std::hex << PhotoCentre();

    // A stored path that names no picture is not replaced by the skin's photo.
    ASSERT_TRUE(WritePrivateProfileStringW(L"Photo", L"Photo0", L"green.png", cfg.c_str()));
    kestrel.command(kestrel.main(), kFirstProfileButton + 2);
    ASSERT_TRUE(WaitIdle());
    const COLORREF none = PhotoCentre();
    EXPECT_FALSE(NearColour(none, green)) << std::hex << none;
    EXPECT_FALSE(NearColour(none, red)) << std::hex << none;
}

// A double-click on the photo opens the file dialog; the file chosen there
// becomes the photo and the active profile's stored path, a file that is no
// picture too (the photo then shows none).
TEST_F(ProfilesTest, AChosenPhotoIsShownAndStoredAsItStands) {
    const COLORREF red = RGB(200, 30, 30), green = RGB(30, 170, 60);
    testsupport::GdiplusScope gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    // The dialog takes a path with backslashes only.
    auto windowsPath = [](std::wstring path) {
        std::replace(path.begin(), path.end(), L'/', L'\\');
        return path;
    };
    const std::wstring stored = testsupport::ArtifactPath(L"kestrel_chosen_photo_red.png");
    const std::wstring picture = windowsPath(testsupport::ArtifactPath(L"kestrel_chosen_photo_green.png"));
    const std::wstring noPicture = windowsPath(testsupport::ArtifactPath(L"kestrel_chosen_photo_text.png"));
    ASSERT_TRUE(WriteFlatImage(stored, red));
    ASSERT_TRUE(WriteFlatImage(picture, green));
    HANDLE text = CreateFileW(noPicture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(text, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(text, "no picture\r\n", 12, &written, nullptr);
    CloseHandle(text);
    kestrel.scenario("card");
    Set(0, L"UserMode1Photo", stored.c_str());
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(NearColour(PhotoCentre(), red)) << std::hex << PhotoCentre();

    struct Choice {
        const std::wstring& path;
        bool shown;  // the green picture, else none
    };
    for (const Choice& c : {Choice{picture, true}, Choice{noPicture, false}}) {
        SCOPED_TRACE(Narrow(c.path));
        PostMessageW(kestrel.item(kestrel.main(), 12347), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 3));
        HWND dialog = nullptr;
        // Ready once its OK button is there.
        ASSERT_TRUE(WaitFor(
            [&] { return (dialog = FindWindowW(L"#32770", L"Open")) != nullptr && GetDlgItem(dialog, IDOK); }, 10000));
        kestrel.sync(dialog);
        // The file name box, an extended combo box; its text lives in its edit box.
        HWND name = GetDlgItem(dialog, 0x47C);
        HWND edit = FindWindowExW(FindWindowExW(name, nullptr, L"ComboBox", nullptr), nullptr, L"Edit", nullptr);
        SendMessageW(edit ? edit : name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.path.c_str()));
        HWND open = GetDlgItem(dialog, IDOK);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(open));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog); }, 5000)) << "the dialog took no file";
        kestrel.sync(kestrel.main());
        EXPECT_EQ(Get(0, L"UserMode1Photo"), c.path);
        EXPECT_TRUE(WaitFor(
            [&] {
                COLORREF shown = PhotoCentre();
                return !NearColour(shown, red) && NearColour(shown, green) == c.shown;
            },
            5000))
            << std::hex << PhotoCentre();
    }
}

// The settings page's photo reset brings back the picture that the skin
// ships, and stores where it lies.
TEST_F(ProfilesTest, PhotoResetShowsTheSkinsOwnPicture) {
    const COLORREF red = RGB(200, 30, 30);
    testsupport::GdiplusScope gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    const std::wstring stored = testsupport::ArtifactPath(L"kestrel_reset_photo.png");
    ASSERT_TRUE(WriteFlatImage(stored, red));
    kestrel.scenario("card");
    Set(0, L"UserMode1Photo", stored.c_str());
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(NearColour(PhotoCentre(), red)) << std::hex << PhotoCentre();

    kestrel.showPage(testsupport::SettingPage);
    kestrel.command(kestrel.page(testsupport::SettingPage), 12378);
    const std::wstring path = Get(0, L"UserMode1Photo");
    EXPECT_EQ(path, testsupport::ProgramFolder() + L"UI\\photo.jpg");
    Gdiplus::Bitmap picture(path.c_str());
    ASSERT_EQ(picture.GetLastStatus(), Gdiplus::Ok) << "the stored photo is no readable picture";
    Gdiplus::Color middle;
    picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2, &middle);
    const COLORREF expected = RGB(middle.GetR(), middle.GetG(), middle.GetB());
    EXPECT_FALSE(NearColour(expected, red));
    EXPECT_TRUE(WaitFor([&] { return NearColour(PhotoCentre(), expected); }, 5000))
        << std::hex << PhotoCentre() << " shown, " << expected << " in the picture";
}

// ---- Restore -------------------------------------------------------------------

TEST_F(ProfilesTest, RestoreAllAndQuittingResetTheCurve) {
    kestrel.scenario("card");
    Set(0, L"UserMode1CClkDelta2", L"60");
    Set(0, L"UserMode1MClkDelta2", L"200");
    Set(0, L"UserMode2CClkDelta2", L"45");
    ASSERT_TRUE(kestrel.start());
    ASSERT_TRUE(WaitIdle());
    auto curve = [&](int first, int last) {
        auto m = kestrel.sim().snapshot();
        std::vector<int> offsets;
        for (int p = first; p <= last; ++p) offsets.push_back(m->cards[0].vf.points[p].offsetKHz);
        return offsets;
    };
    ASSERT_EQ(curve(0, 126), std::vector<int>(127, 60000));
    ASSERT_EQ(curve(127, 146), std::vector<int>(20, 200000));

    RestoreAll();
    // The reset's jobs are posted from the command: they may start after
    // RestoreAll's own idle check has passed.
    EXPECT_TRUE(WaitFor([&] { return curve(0, 146) == std::vector<int>(147, 0); }, 20000));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(curve(0, 146), std::vector<int>(147, 0));
    // The save runs right behind the jobs that reset the curve: it stores what they write.
    EXPECT_EQ(Get(0, L"UserMode1CClkDelta2"), L"0");
    EXPECT_EQ(Get(0, L"UserMode1MClkDelta2"), L"0");

    kestrel.command(kestrel.main(), kFirstProfileButton + 1);
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(curve(0, 126), std::vector<int>(127, 45000));
    testsupport::KestrelSession::setSetting(L"QuitState", L"1");
    EXPECT_NE(kestrel.quit(), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(curve(0, 146), std::vector<int>(147, 0));
    for (const auto& e : kestrel.sim().allCalls()) {
        EXPECT_EQ(e.flags & nvsim::kLogAfterUnload, 0u) << "a driver call after the unload: " << std::hex << e.id;
    }
}

}  // namespace
