// The lighting page's settings over the simulated card and the registry: the
// load of every stored value, the store, each mode's transfers per controller
// family, the stop before the colour-table effects, and Restore.
#include <functional>

#include "LedPageFixture.h"
#include "LedTestNames.h"

namespace {

using ledtest::LedPageTest;
using Strings = std::vector<std::string>;

// ARGB microcontroller, variant 2 with version 240, which the page shows as "2402"; the GPU reads
// 60 C, the temperature that GPU Temperature mode works from in the mode table.
const char kArgb2402[] = "card sensor_c[0]=60\nmcu variant=2 version=\"240\" argb=1";
// Single-colour microcontroller, variant 1 with version 100: in the mode table it gets no stop
// writes, and its colour goes out as one grey level repeated in all three bytes.
const char kMono1001[] = "card sensor_c[0]=60\nmcu variant=1 version=\"100\"";
// No microcontroller and no driver zones, only a legacy controller at address 10, on which every
// mode in the table comes down to one write of register 03.
const char kLegacy21[] = "card sensor_c[0]=60\nmcu present=0\nzones supported=0\nlegacy present=1 version=\"2.1\"";
// Reference board: no microcontroller, two driver zones of types 3 and 4. Still sends its colour
// to zone 0 and its logo value to zone 1, with no transfers.
const char kReferenceZones[] =
    "card sensor_c[0]=60 subsystem=0x12AB10DE\nmcu present=0\nzones count=2\nzone index=0 type=3\n"
    "zone index=1 type=4";
// Same board as kReferenceZones, except that zone 0 has type 1, the RGB zone that the breath
// record names.
const char kRgbZones[] =
    "card sensor_c[0]=60 subsystem=0x12AB10DE\nmcu present=0\nzones count=2\nzone index=0 type=1\n"
    "zone index=1 type=4";

// ---- Load ----

struct LoadCase {
    // One stored name, the text put under it, and the page field it must land in. One table drives
    // both the load test and the defaults test.
    const wchar_t* name;
    const wchar_t* text;
    std::function<unsigned long(LedDlg&)> field;
    // What the field holds after the load. It differs from the text where the load reduces the
    // value; for example, brightness "200" becomes 72.
    unsigned long expected;
};

// Card 0's temperature colours and thresholds live in GpuTempColorTable, not in Led, so these
// helpers read entry i of card 0's table.
unsigned long Temp(LedDlg& p, int i) { return p.GpuTempColorTable[0].colors[i]; }
unsigned long Threshold(LedDlg& p, int i) { return p.GpuTempColorTable[0].thresholds[i]; }

// Worked reductions: brightness 200 and rainbow brightness 171 load as 72 and 43, each 128 lower.
// Rainbow speed 45 loads as 13, which is 32 lower, and NVColor 8 loads as 2. Colour 1193046 is
// 0x123456, and 4294967295 keeps all 32 bits as 0xFFFFFFFF.
const LoadCase kLoads[] = {
    {L"LedCtrlMode", L"13", [](LedDlg& p) { return p.Led.LedCtrlMode; }, 13},
    {L"LedCtrlAutoARGB", L"0", [](LedDlg& p) { return p.Led.LedCtrlAutoARGB; }, 0},
    {L"LedCtrlColor", L"1193046", [](LedDlg& p) { return p.Led.LedCtrlColor; }, 0x123456},
    {L"LedCtrlNVLogo", L"37", [](LedDlg& p) { return p.Led.LedCtrlNVLogo; }, 37},
    {L"LedCtrlbrightnessPct", L"200", [](LedDlg& p) { return p.Led.LedCtrlbrightnessPct; }, 72},
    {L"LedCtrlRainbowBright", L"171", [](LedDlg& p) { return p.Led.LedCtrlRainbowBright; }, 43},
    {L"LedCtrlRainbowSpeed", L"45", [](LedDlg& p) { return p.Led.LedCtrlRainbowSpeed; }, 13},
    {L"LedCtrlNVColor", L"8", [](LedDlg& p) { return p.Led.LedCtrlNVColor; }, 2},
    {L"LedCtrlBreathColor", L"4294967295", [](LedDlg& p) { return p.Led.LedCtrlBreathColor; }, 0xFFFFFFFF},
    {L"LedCtrlBreathColorB", L"258", [](LedDlg& p) { return p.Led.LedCtrlBreathColorB; }, 258},
    {L"LedCtrlBreathSpeed", L"3333", [](LedDlg& p) { return p.Led.LedCtrlBreathSpeed; }, 3333},
    {L"LedCtrlCycleSpeed", L"9", [](LedDlg& p) { return p.Led.LedCtrlCycleSpeed; }, 9},
    {L"LedCtrlCycleDirection", L"1", [](LedDlg& p) { return p.Led.LedCtrlCycleDirection; }, 1},
    {L"LedCtrlStrobeColor", L"77", [](LedDlg& p) { return p.Led.LedCtrlStrobeColor; }, 77},
    {L"LedCtrlStrobeSpeed", L"6", [](LedDlg& p) { return p.Led.LedCtrlStrobeSpeed; }, 6},
    {L"LedCtrlStrobeDirection", L"1", [](LedDlg& p) { return p.Led.LedCtrlStrobeDirection; }, 1},
    {L"LedCtrlARGBSync", L"1", [](LedDlg& p) { return p.Led.LedCtrlARGBSync; }, 1},
    {L"LedCtrlGpuTempColorA", L"11", [](LedDlg& p) { return Temp(p, 0); }, 11},
    {L"LedCtrlGpuTempColorB", L"12", [](LedDlg& p) { return Temp(p, 1); }, 12},
    {L"LedCtrlGpuTempColorC", L"13", [](LedDlg& p) { return Temp(p, 2); }, 13},
    {L"LedCtrlGpuTempColorD", L"14", [](LedDlg& p) { return Temp(p, 3); }, 14},
    {L"LedCtrlGpuTemperatureA", L"41", [](LedDlg& p) { return Threshold(p, 0); }, 41},
    {L"LedCtrlGpuTemperatureB", L"42", [](LedDlg& p) { return Threshold(p, 1); }, 42},
    {L"LedCtrlGpuTemperatureC", L"43", [](LedDlg& p) { return Threshold(p, 2); }, 43},
    {L"LedCtrlGpuBlockColorA", L"21", [](LedDlg& p) { return p.Led.LedCtrlGpuBlockColor[0]; }, 21},
    {L"LedCtrlGpuBlockColorB", L"22", [](LedDlg& p) { return p.Led.LedCtrlGpuBlockColor[1]; }, 22},
    {L"LedCtrlGpuBlockColorC", L"23", [](LedDlg& p) { return p.Led.LedCtrlGpuBlockColor[2]; }, 23},
    {L"LedCtrlGpuBlockColorD", L"24", [](LedDlg& p) { return p.Led.LedCtrlGpuBlockColor[3]; }, 24},
    {L"LedCtrlColorBlockingAmount", L"3", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingAmount; }, 3},
    {L"LedCtrlColorBlockingAmountA", L"31", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingAmounts[0]; }, 31},
    {L"LedCtrlColorBlockingAmountB", L"32", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingAmounts[1]; }, 32},
    {L"LedCtrlColorBlockingAmountC", L"33", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingAmounts[2]; }, 33},
    {L"LedCtrlColorBlockingAmountD", L"34", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingAmounts[3]; }, 34},
    {L"LedCtrlColorBlockingFlow", L"0", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingFlow; }, 0},
    {L"LedCtrlColorBlockingDirectiion", L"1", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingDirectiion; }, 1},
    {L"LedCtrlColorBlockingSpeed", L"7", [](LedDlg& p) { return p.Led.LedCtrlColorBlockingSpeed; }, 7},
    {L"LedCtrlTwinkleColorA", L"51", [](LedDlg& p) { return p.Led.LedCtrlTwinkleColorA; }, 51},
    {L"LedCtrlTwinkleColorB", L"52", [](LedDlg& p) { return p.Led.LedCtrlTwinkleColorB; }, 52},
    {L"LedCtrlTwinkleSpeed", L"150", [](LedDlg& p) { return p.Led.LedCtrlTwinkleSpeed; }, 150},
    {L"LedCtrlWaveDirectiion", L"1", [](LedDlg& p) { return p.Led.LedCtrlWaveDirectiion; }, 1},
    {L"LedCtrlWaveSpeed", L"13", [](LedDlg& p) { return p.Led.LedCtrlWaveSpeed; }, 13},
    {L"LedCtrlWingSpreadColorA", L"61", [](LedDlg& p) { return p.Led.LedCtrlWingSpreadColorA; }, 61},
    {L"LedCtrlWingSpreadDirectiion", L"1", [](LedDlg& p) { return p.Led.LedCtrlWingSpreadDirectiion; }, 1},
    {L"LedCtrlWingSpreadSpeed", L"14", [](LedDlg& p) { return p.Led.LedCtrlWingSpreadSpeed; }, 14},
    {L"LedCtrlDualColorA", L"71", [](LedDlg& p) { return p.Led.LedCtrlDualColor[0]; }, 71},
    {L"LedCtrlDualColorB", L"72", [](LedDlg& p) { return p.Led.LedCtrlDualColor[1]; }, 72},
    {L"LedCtrlDualColorC", L"73", [](LedDlg& p) { return p.Led.LedCtrlDualColor[2]; }, 73},
    {L"LedCtrlDualColorD", L"74", [](LedDlg& p) { return p.Led.LedCtrlDualColor[3]; }, 74},
    {L"LedCtrlDualAmountA", L"81", [](LedDlg& p) { return p.Led.LedCtrlDualAmount[0]; }, 81},
    {L"LedCtrlDualAmountB", L"82", [](LedDlg& p) { return p.Led.LedCtrlDualAmount[1]; }, 82},
    {L"LedCtrlDualAmountC", L"83", [](LedDlg& p) { return p.Led.LedCtrlDualAmount[2]; }, 83},
    {L"LedCtrlDualAmountD", L"84", [](LedDlg& p) { return p.Led.LedCtrlDualAmount[3]; }, 84},
};

// Every name is stored on card 0 before one single load, so a name read into the wrong field shows
// up as a wrong value in that field's case.
TEST_F(LedPageTest, LoadsEveryStoredValueIntoItsField) {
    start(kArgb2402, false);
    // Keeps the table at 52 entries, because the defaults test indexes kLoads by position against
    // its own 52-value array.
    ASSERT_EQ(std::size(kLoads), 52u);
    for (const LoadCase& c : kLoads) store(0, c.name, c.text);
    page.LoadLedSettings(0);
    for (const LoadCase& c : kLoads) EXPECT_EQ(c.field(page), c.expected) << testing::PrintToString(c.name);
}

// What a card that was never set up loads, for every value.
TEST_F(LedPageTest, MissingValuesTakeTheLoadDefaults) {
    start(kArgb2402, false);
    page.LoadLedSettings(0);
    // In kLoads order. Some load defaults differ from the Restore defaults: breath speed is 255
    // here against 2800 after Restore, and colour-blocking speed is 24 against 11.
    const unsigned long expected[52] = {9,   1, 0x0000C845, 100, 100, 100, 6,  2,  0x0000C845, 0, 255, 4, 0,
                                        0x0000C845, 4, 0, 0, 0xFF00FF00, 0xFFFF0000, 0xFF0040FF, 0xFF0000FF,
                                        50,  80, 90, 0x0000C8F8, 0x00C60000, 0x0000C8F8, 0x00C60000, 5, 5, 5, 5, 5,
                                        1,   0, 24, 0x00F0F0F0, 0, 99, 0, 4, 0x00F0F0F0, 0, 4, 0x004500C8,
                                        0x00C80045, 0x004500C8, 0, 4, 12, 4, 0};
    for (size_t i = 0; i < std::size(kLoads); ++i) {
        EXPECT_EQ(kLoads[i].field(page), expected[i]) << testing::PrintToString(kLoads[i].name);
    }
}

// The cases give 13 as 5 and 7 as 7, their low three bits. 0 and 8, whose low three bits are zero,
// load as 2 instead of zero.
TEST_F(LedPageTest, NvColorIndexReadsMaskedAndNeverZero) {
    start(kArgb2402, false);
    const std::pair<const wchar_t*, int> cases[] = {{L"0", 2}, {L"8", 2}, {L"7", 7}, {L"13", 5}};
    for (auto [text, index] : cases) {
        store(0, L"LedCtrlNVColor", text);
        page.LoadLedSettings(0);
        EXPECT_EQ(page.Led.LedCtrlNVColor, index) << testing::PrintToString(text);
    }
}

TEST_F(LedPageTest, ACardWithoutControllerLoadsAsOff) {
    start("card\nmcu present=0\nzones supported=0", false);
    // Code -1 marks a card with neither microcontroller nor zones. For it the load forces mode 9
    // (Off) whatever is stored, while the other values still load as stored, as the cycle speed 9
    // shows.
    ASSERT_EQ(page.Controllers.cards[0].code, -1);
    store(0, L"LedCtrlMode", L"5");
    store(0, L"LedCtrlCycleSpeed", L"9");
    page.LoadLedSettings(0);
    EXPECT_EQ(page.Led.LedCtrlMode, 9);
    EXPECT_EQ(page.Led.LedCtrlCycleSpeed, 9);
}

// Loading card 1 fills only entry 1 of GpuTempColorTable. Entry 0 keeps its default threshold 50,
// and entry 127, the last card index, keeps its default 90 for threshold C. GpuTempEntry(127) is
// entry 127 itself, while index 128 yields some other object.
TEST_F(LedPageTest, TemperatureEntriesAreKeptPerCardForEveryIndex) {
    start("card\ncard\nmcu variant=2 version=\"240\"", false);
    store(1, L"LedCtrlGpuTemperatureA", L"33");
    page.LoadLedSettings(1);
    EXPECT_EQ(page.GpuTempColorTable[1].thresholds[0], 33u);
    EXPECT_EQ(page.GpuTempColorTable[0].thresholds[0], 50u);
    // Every card index of the driver's table has an entry of its own.
    EXPECT_EQ(page.GpuTempColorTable[127].thresholds[2], 90u);
    EXPECT_EQ(&page.GpuTempEntry(127), &page.GpuTempColorTable[127]);
    EXPECT_NE(&page.GpuTempEntry(128), &page.GpuTempColorTable[127]);
}

// ---- Store ----

TEST_F(LedPageTest, StoresEveryValueInItsFormatAndTheModeFromTheButtons) {
    // Out-of-range values show the store formats. Brightness is written signed, so -3 stays "-3".
    // Cycle speed is written unsigned, so -1 becomes 4294967295, the 32-bit unsigned long on
    // Windows. 0xFEDCBA98 is stored as 4275878552.
    start(kArgb2402);
    page.LoadLedSettings(0);
    page.Led.LedCtrlbrightnessPct = -3;     // "%d"
    page.Led.LedCtrlCycleSpeed = -1;        // "%lu"
    page.Led.LedCtrlColor = 0xFEDCBA98;
    page.Led.LedCtrlDualAmount[3] = 250;
    page.GpuTempColorTable[0].thresholds[1] = 77;
    page.SetButtonToggled(IdButtonStill, 1);
    page.SetButtonToggled(IdButtonGpuTemp, 1);
    page.SaveLedSettings();
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"1");  // Still is tested before GPU Temperature
    EXPECT_EQ(stored(0, L"LedCtrlbrightnessPct"), L"-3");
    EXPECT_EQ(stored(0, L"LedCtrlCycleSpeed"), L"4294967295");
    EXPECT_EQ(stored(0, L"LedCtrlColor"), L"4275878552");
    EXPECT_EQ(stored(0, L"LedCtrlDualAmountD"), L"250");
    EXPECT_EQ(stored(0, L"LedCtrlGpuTemperatureB"), L"77");
    // Names never set keep their load defaults (direction 0, speed 24), and the store writes them
    // back, so after one store every name exists.
    EXPECT_EQ(stored(0, L"LedCtrlColorBlockingDirectiion"), L"0");
    EXPECT_EQ(stored(0, L"LedCtrlColorBlockingSpeed"), L"24");
    // With Off toggled as well as Still and GPU Temperature, the store gives 9, so Off is tested
    // before both of them.
    page.SetButtonToggled(IdButtonOnOff, 1);
    page.SaveLedSettings();
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"9");
}

// After a plain load no mode button is toggled, so the store leaves the stored 12 in place and
// still writes the other values, here AutoARGB's load default 1.
TEST_F(LedPageTest, WithoutAToggledModeButtonTheStoredModeStays) {
    start(kArgb2402);
    store(0, L"LedCtrlMode", L"12");
    page.LoadLedSettings(0);
    page.SaveLedSettings();
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"12");
    EXPECT_EQ(stored(0, L"LedCtrlAutoARGB"), L"1");
}

// ---- Each mode's transfers ----

struct ModeCase {
    const char* what;
    const char* scenario;
    int mode;
    // Stored by name before the load; names not listed keep their load defaults.
    std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    // Every transfer ApplyLedMode sends, in order, as the simulator describes it; an empty list
    // means nothing is sent.
    Strings writes;
};

// Empty value list, for the modes that run on load defaults alone.
const std::vector<std::pair<const wchar_t*, const wchar_t*>> kNone;

// LedCtrlColor 1122867 is 0x112233 and goes out low byte first as 33 22 11. Brightness 40 is 0x28,
// and 120 is clamped to 100 (0x64). Breath speed 2800 is 0x0AF0, sent as F0 0A, and twinkle speed
// 150 is 0x96. Cycle sends only bit 0 of its direction, so 3 gives 01 and 2 gives 00. Wave sends
// the stored 2 unchanged, while wing spread sends 01 for any nonzero direction. Modes 8 and 15
// send nothing.
const ModeCase kModes[] = {
    // ARGB microcontroller: every mode of its own.
    {"argb gpu temperature", kArgb2402, 0, kNone, {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 00 00 FF 64"}},
    {"argb still", kArgb2402, 1, {{L"LedCtrlColor", L"1122867"}, {L"LedCtrlbrightnessPct", L"40"}},
     {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 33 22 11 28"}},
    {"argb still brightness clamped", kArgb2402, 1, {{L"LedCtrlColor", L"1122867"}, {L"LedCtrlbrightnessPct", L"120"}},
     {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 33 22 11 64"}},
    {"argb rainbow starts red", kArgb2402, 2, {{L"LedCtrlRainbowBright", L"55"}},
     {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = FF 00 00 37"}},
    {"argb breath", kArgb2402, 4, {{L"LedCtrlBreathColor", L"255"}, {L"LedCtrlBreathColorB", L"0"},
                                   {L"LedCtrlBreathSpeed", L"2800"}},
     {"W 92 E0 = 00", "W 92 60 = 00", "W 92 60 = 22", "W 92 61 = 01", "W 92 62 = F0", "W 92 63 = 0A",
      "W 92 64 = F0", "W 92 65 = 0A", "W 92 66 = 64", "W 92 67 = 00", "W 92 68 = 64", "W 92 69 = 00",
      "W 92 6A = 00", "W 92 6B = 00", "W 92 6C = FF", "W 92 6D = 00", "W 92 6E = 00", "W 92 6F = 64",
      "W 92 70 = 00", "W 92 71 = 00", "W 92 72 = 00", "W 92 73 = 00", "W 92 74 = 00", "W 92 75 = 00"}},
    {"argb cycle", kArgb2402, 5, {{L"LedCtrlCycleDirection", L"3"}, {L"LedCtrlCycleSpeed", L"7"}},
     {"W 92 E0 = 01 01 07 1E"}},
    {"argb cycle direction bit 0", kArgb2402, 5, {{L"LedCtrlCycleDirection", L"2"}, {L"LedCtrlCycleSpeed", L"7"}},
     {"W 92 E0 = 01 00 07 1E"}},
    {"argb strobe", kArgb2402, 6, {{L"LedCtrlStrobeColor", L"1122867"}, {L"LedCtrlStrobeSpeed", L"3"},
                                   {L"LedCtrlStrobeDirection", L"1"}},
     {"W 92 E0 = 02 01 03 00 33 22 11 64 05"}},
    {"argb sync", kArgb2402, 7, kNone, {"W 92 E0 = 80"}},
    {"no mode", kArgb2402, 8, kNone, {}},
    {"argb off", kArgb2402, 9, kNone, {"W 92 E0 = 00", "W 92 60 = 01", "W 92 6C = 00 00 00 64"}},
    {"argb color blocking", kArgb2402, 10,
     {{L"LedCtrlColorBlockingAmountA", L"1"}, {L"LedCtrlColorBlockingAmountB", L"2"},
      {L"LedCtrlColorBlockingAmountC", L"3"}, {L"LedCtrlColorBlockingAmountD", L"4"},
      {L"LedCtrlColorBlockingFlow", L"0"}, {L"LedCtrlColorBlockingDirectiion", L"1"},
      {L"LedCtrlColorBlockingSpeed", L"9"}, {L"LedCtrlGpuBlockColorA", L"1122867"}},
     {"W 92 E0 = 00", "W 92 60 = 00",
      "W 92 B0 = 01 02 03 04 33 22 11 00 00 C6 F8 C8 00 00 00 C6", "W 92 E0 = 05 03 09"}},
    {"argb color blocking flow any nonzero", kArgb2402, 10,
     {{L"LedCtrlColorBlockingFlow", L"2"}, {L"LedCtrlColorBlockingDirectiion", L"1"},
      {L"LedCtrlColorBlockingSpeed", L"9"}},
     {"W 92 E0 = 00", "W 92 60 = 00",
      "W 92 B0 = 05 05 05 05 F8 C8 00 00 00 C6 F8 C8 00 00 00 C6", "W 92 E0 = 05 01 09"}},
    {"argb twinkle", kArgb2402, 11, {{L"LedCtrlTwinkleSpeed", L"150"}, {L"LedCtrlTwinkleColorB", L"1122867"}},
     {"W 92 6C = F0 F0 F0 64 33 22 11 64", "W 92 E0 = 06 00 96"}},
    {"argb wave direction as stored", kArgb2402, 12, {{L"LedCtrlWaveDirectiion", L"2"}, {L"LedCtrlWaveSpeed", L"13"}},
     {"W 92 E0 = 07 02 0D AA"}},
    {"argb wing spread", kArgb2402, 13,
     {{L"LedCtrlWingSpreadDirectiion", L"1"}, {L"LedCtrlWingSpreadSpeed", L"2"},
      {L"LedCtrlWingSpreadColorA", L"1122867"}},
     {"W 92 E0 = 02 01 02 09 33 22 11 64 05"}},
    {"argb wing spread direction any nonzero", kArgb2402, 13,
     {{L"LedCtrlWingSpreadDirectiion", L"2"}, {L"LedCtrlWingSpreadSpeed", L"2"},
      {L"LedCtrlWingSpreadColorA", L"1122867"}},
     {"W 92 E0 = 02 01 02 09 33 22 11 64 05"}},
    {"argb dual color", kArgb2402, 14, kNone,
     {"W 92 E0 = 00", "W 92 60 = 00", "W 92 B0 = 04 0C 04 00 C8 00 45 45 00 C8 C8 00 45 00 00 00",
      "W 92 E0 = 05 04 04"}},
    {"mode above the table", kArgb2402, 15, kNone, {}},
    // Single-colour microcontroller: grey, no stop, no effect selection stop.
    {"mono gpu temperature", kMono1001, 0, kNone, {"W 92 60 = 01", "W 92 6C = 3F 3F 3F 64"}},
    {"mono still", kMono1001, 1, {{L"LedCtrlColor", L"1122867"}, {L"LedCtrlbrightnessPct", L"40"}},
     {"W 92 60 = 01", "W 92 6C = 22 22 22 28"}},
    {"mono off", kMono1001, 9, kNone, {"W 92 60 = 01", "W 92 6C = 00 00 00 64"}},
    // Legacy controller: one colour write to register 3.
    {"legacy gpu temperature", kLegacy21, 0, kNone, {"W 10 03 = 00 00 FF FF"}},
    {"legacy still", kLegacy21, 1, {{L"LedCtrlColor", L"25800"}, {L"LedCtrlbrightnessPct", L"50"}},
     {"W 10 03 = 64 32 00 FF"}},
    {"legacy still brightness clamped before scaling", kLegacy21, 1,
     {{L"LedCtrlColor", L"33023"}, {L"LedCtrlbrightnessPct", L"120"}}, {"W 10 03 = FF 80 00 FF"}},
    {"legacy nvidia control", kLegacy21, 3, {{L"LedCtrlNVColor", L"3"}}, {"W 10 03 = 00 00 00 FC"}},
    {"legacy off", kLegacy21, 9, kNone, {"W 10 03 = 00 00 00 FF"}},
};

// gtest builds a new fixture for each kModes entry, so every case starts on a fresh page and
// simulator.
class LedModeTransfers : public LedPageTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(LedModeTransfers, SendTheModeAsStored) {
    const ModeCase& c = GetParam();
    start(c.scenario);
    store(0, L"LedCtrlMode", std::to_wstring(c.mode).c_str());
    for (const auto& [name, value] : c.values) store(0, name, value);
    page.LoadLedSettings(0);
    // The log is cleared after the load, so only the transfers of ApplyLedMode are compared.
    sim.clearLog();
    page.ApplyLedMode();
    EXPECT_EQ(writes(), c.writes);
    // Once the apply returns, LedApplying must be back at 0 and the stored mode unchanged:
    // applying sends, it does not store.
    EXPECT_EQ(page.LedApplying, 0);
    EXPECT_EQ(stored(0, L"LedCtrlMode"), std::to_wstring(c.mode));
}

INSTANTIATE_TEST_SUITE_P(Families, LedModeTransfers, testing::ValuesIn(kModes), ledtest::CaseName());

// The driver's zones on a reference board: the colour goes to zone 0, the
// logo value to zone 1.
TEST_F(LedPageTest, ReferenceBoardZonesTakeTheColourAndTheLogo) {
    start(kReferenceZones);
    // The card detects as code 10 with the NvReference capability. Still then sets zone 0 to 33 22
    // 11, a zero, then the brightness 40, and sets zone 1's first byte to the logo value 70, all
    // without a transfer.
    ASSERT_EQ(page.Controllers.cards[0].code, 10);
    ASSERT_TRUE(LedControllerHas(page.Controllers, 0, LedCapNvReference));
    store(0, L"LedCtrlMode", L"1");
    store(0, L"LedCtrlColor", L"1122867");
    store(0, L"LedCtrlbrightnessPct", L"40");
    store(0, L"LedCtrlNVLogo", L"70");
    page.LoadLedSettings(0);
    page.ApplyLedMode();
    nvsim::SimLighting l = sim.snapshot()->cards[0].lighting;
    const uint8_t* z0 = l.zones.current.zones[0].data;
    EXPECT_EQ((std::vector<int>{z0[0], z0[1], z0[2], z0[3], z0[4]}), (std::vector<int>{0x33, 0x22, 0x11, 0, 40}));
    EXPECT_EQ(l.zones.current.zones[1].data[0], 70);
    EXPECT_TRUE(writes().empty());
}

// The breath record names an RGB zone: a card whose first zone is RGB runs it.
TEST_F(LedPageTest, RgbZoneCardTakesTheBreath) {
    // Zone 0 of type 1 takes Breath: its control mode becomes 1 and its first data byte becomes
    // the breath colour 255.
    start(kRgbZones);
    store(0, L"LedCtrlMode", L"4");
    store(0, L"LedCtrlBreathColor", L"255");
    page.LoadLedSettings(0);
    page.ApplyLedMode();
    nvsim::SimLighting l = sim.snapshot()->cards[0].lighting;
    EXPECT_EQ(l.zones.current.zones[0].controlMode, 1u);
    EXPECT_EQ(l.zones.current.zones[0].data[0], 0xFF);
}

// ---- The stop before the colour-table effects ----

TEST_F(LedPageTest, StopsAndWaitsOnlyWhenEnteringColorBlockingOrDualColor) {
    start(kArgb2402);
    // Stores a mode, reloads, clears the log and returns the timed transfers of one ApplyLedMode.
    // Going from Still (1) to Colour Blocking (10) sends the two stop writes first, then, at least
    // 100000 us later, the table and the effect. Repeating 10, or 14 after 14, sends only those
    // two.
    auto apply = [&](const wchar_t* mode) {
        store(0, L"LedCtrlMode", mode);
        page.LoadLedSettings(0);
        sim.clearLog();
        page.ApplyLedMode();
        return transferLog();
    };
    apply(L"1");
    auto entering = apply(L"10");
    ASSERT_EQ(entering.size(), 4u);
    EXPECT_EQ(ledtest::Describe(entering[0]), "W 92 E0 = 00");
    EXPECT_EQ(ledtest::Describe(entering[1]), "W 92 60 = 00");
    EXPECT_GE(entering[2].timeUs - entering[1].timeUs, 100000u) << "the controller needs 100 ms after the stop";
    EXPECT_EQ(apply(L"10").size(), 2u) << "applying the same mode again sends no stop";
    auto dual = apply(L"14");
    ASSERT_EQ(dual.size(), 4u);
    EXPECT_EQ(ledtest::Describe(dual[0]), "W 92 E0 = 00");
    EXPECT_EQ(apply(L"14").size(), 2u);
    EXPECT_EQ(apply(L"5").size(), 1u);
    // LastLedMode follows every apply, so whether the stop is sent depends on the mode applied
    // just before, not on what is stored.
    EXPECT_EQ(page.LastLedMode, 5);
}

// ---- Restore ----

const char kTwoCards[] =
    "card sensor_c[0]=60\nmcu variant=2 version=\"240\" argb=1\ncard sensor_c[0]=85\nmcu variant=1 version=\"100\"";

TEST_F(LedPageTest, RestoreGivesTheResetDefaultsAndCycleOnArgb) {
    // Card 0 is ARGB at 60 C, card 1 single-colour at 85 C.
    start(kTwoCards);
    page.LoadLedSettings(0);  // a card never set up: the load defaults
    EXPECT_EQ(page.Led.LedCtrlBreathSpeed, 255);
    EXPECT_EQ(page.Led.LedCtrlColorBlockingSpeed, 24);
    // Rainbow speed 9 is stored back as 9 after Restore, so Restore keeps it. The strobe colour
    // 0x123456 and threshold 20 go back to 51269 (0xC845) and 50.
    page.Led.LedCtrlRainbowSpeed = 9;
    page.Led.LedCtrlStrobeColor = 0x123456;
    page.GpuTempColorTable[0].thresholds[0] = 20;
    // The toggled sync button is stored as LedCtrlARGBSync 1. Toggling Still alone shows that
    // Restore moves the mode buttons to Cycle.
    page.SetButtonToggled(IdButtonSyncOnOff, 1);
    toggleOnly(IdButtonStill);
    page.ResetLedDefaults(0);
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"LedCtrlMode", L"5"},           {L"LedCtrlBreathSpeed", L"2800"},
        {L"LedCtrlColorBlockingSpeed", L"11"}, {L"LedCtrlColorBlockingAmount", L"4"},
        {L"LedCtrlColorBlockingFlow", L"0"},   {L"LedCtrlTwinkleSpeed", L"135"},
        {L"LedCtrlWaveSpeed", L"11"},     {L"LedCtrlWingSpreadSpeed", L"11"},
        {L"LedCtrlNVColor", L"0"},        {L"LedCtrlStrobeColor", L"51269"},
        {L"LedCtrlGpuTemperatureA", L"50"}, {L"LedCtrlRainbowSpeed", L"9"},
        {L"LedCtrlARGBSync", L"1"},
    };
    for (auto [name, value] : expected) EXPECT_EQ(stored(0, name), value) << testing::PrintToString(name);
    EXPECT_EQ(page.Led.LedCtrlNVColor, 2) << "0 loads as 2";
    EXPECT_EQ(sliderPos(IdSliderLedBright), 127);
    EXPECT_EQ(sliderPos(IdSliderRainbowBright), 100);
    EXPECT_EQ(sliderPos(IdSliderRainbowSpeed), 6);
    EXPECT_EQ(toggled(IdButtonCycle), 1);
    EXPECT_EQ(toggled(IdButtonStill), 0);
    EXPECT_EQ(toggled(IdButtonOnOff), 0);
    // Only card 0's factory Cycle goes out, with direction 00 and speed 04.
    EXPECT_EQ(writes(), (Strings{"W 92 E0 = 01 00 04 1E"}));
}

TEST_F(LedPageTest, RestoreOnAllCardsSendsEachControllersDefaultEffect) {
    start(kTwoCards);
    page.LoadLedSettings(0);
    // The argument 1 reaches every card, as card 1's writes show. GPU Temperature is not left
    // toggled afterwards.
    page.ResetLedDefaults(1);
    // Cycle from the applied mode, then the factory Cycle again, then card 1's
    // temperature grey (85 C: level 2).
    EXPECT_EQ(writes(), (Strings{"W 92 E0 = 01 00 04 1E", "W 92 E0 = 01 00 04 1E", "c1 W 92 60 = 01",
                                 "c1 W 92 6C = 7F 7F 7F 64"}));
    EXPECT_EQ(toggled(IdButtonGpuTemp), 0);
}

TEST_F(LedPageTest, RestoreOnAReferenceBoardRestoresTheDriversZones) {
    // Adds a default configuration for zone 0 with data bytes 9 and 66. Restore writes that
    // default back into the current zones, toggles GPU Temperature and stores mode 0.
    start(std::string(kReferenceZones) + "\nzone index=0 type=3 config=default data[0]=9 data[4]=66");
    page.LoadLedSettings(0);
    page.ResetLedDefaults(1);
    nvsim::SimLighting l = sim.snapshot()->cards[0].lighting;
    EXPECT_EQ(l.zones.current.zones[0].data[0], 9);
    EXPECT_EQ(l.zones.current.zones[0].data[4], 66);
    EXPECT_EQ(toggled(IdButtonGpuTemp), 1);
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"0");
}

TEST_F(LedPageTest, RestoreSwitchesAutoArgbOffWhileTheInputForcesArgbSync) {
    // argb_input=3 puts 3 in the ARGB status register. With a remembered mode button other than
    // ARGB Sync, Restore switches automatic ARGB off, both in the store and on its button; with
    // ARGB Sync remembered, both stay on.
    start("card\nmcu variant=6 version=\"240\" argb=1 argb_input=3");
    page.LoadLedSettings(0);
    ASSERT_EQ(page.Led.LedCtrlAutoARGB, 1);
    page.SetButtonToggled(IdButtonAutoARGB, 1);
    page.SavedModeButton = IdButtonStill;
    page.ResetLedDefaults(0);
    EXPECT_EQ(stored(0, L"LedCtrlAutoARGB"), L"0");
    EXPECT_EQ(toggled(IdButtonAutoARGB), 0);

    // Without a remembered mode the switch stays.
    store(0, L"LedCtrlAutoARGB", L"1");
    page.LoadLedSettings(0);
    page.SetButtonToggled(IdButtonAutoARGB, 1);
    page.SavedModeButton = IdButtonARGBSync;
    page.ResetLedDefaults(0);
    EXPECT_EQ(stored(0, L"LedCtrlAutoARGB"), L"1");
    EXPECT_EQ(toggled(IdButtonAutoARGB), 1);
}

}  // namespace

namespace {

using ledtest::LedPageTest;

// ---- Refresh and layout on the page's controls ----

TEST_F(LedPageTest, RefreshShowsTheStoredValuesAndLaysOutTheMode) {
    // Speed sliders show minimum plus maximum minus the value, so cycle speed 4 sits at 11 and
    // breath speed 100 at 4810. The breath brightness slider shows 200, the value of each byte of
    // the breath colour 0x00C8C8C8.
    start("card\nmcu variant=2 version=\"240\" argb=1");
    store(0, L"LedCtrlMode", L"5");
    store(0, L"LedCtrlCycleSpeed", L"4");
    store(0, L"LedCtrlBreathSpeed", L"100");
    store(0, L"LedCtrlBreathColor", L"13158600");  // 0x00C8C8C8
    // A stored 0 loads as 2, which the NvCtrl dot shows as 0x00FF00.
    store(0, L"LedCtrlNVColor", L"0");
    store(0, L"LedCtrlStrobeDirection", L"1");
    store(0, L"LedCtrlGpuTemperatureB", L"77");
    store(0, L"LedCtrlGpuBlockColorC", L"255");
    store(0, L"LedCtrlARGBSync", L"1");
    page.RefreshLedPage();
    EXPECT_EQ(sliderPos(IdSliderCycleSpeed), 11) << "speed sliders run the other way";
    EXPECT_EQ(sliderPos(IdSliderBreathSpeed), 4810);
    EXPECT_EQ(sliderPos(IdSliderBreathBright), 200);
    EXPECT_EQ(sliderPos(IdSliderStrobeDirectiion), 1);
    EXPECT_EQ(sliderPos(IdSliderColorBlockingSpeed), 0) << "the load default 24 lies past the slider";
    EXPECT_EQ(page.Led.LedCtrlNVColor, 2);
    EXPECT_EQ(dot(IdSoildCircleNvCtrlColor), 0x00FF00u);
    EXPECT_EQ(dot(IdSoildCircleStillColor), 0x00C845u);
    // Block colour C, stored as 255 (0x0000FF), shows unchanged. The default temperature colour D,
    // 0xFF0000FF, shows as 0x0000FF, without its top byte.
    EXPECT_EQ(dot(IdSoildCircleGpuBlockColorA + 2), 0x0000FFu);
    EXPECT_EQ(dot(IdSoildCircleGpuTempColorA + 3), 0x0000FFu);
    EXPECT_EQ(tile(IdIconTextGpuTempB), 77);
    EXPECT_EQ(toggled(IdButtonSyncOnOff), 1);
    EXPECT_EQ(toggled(IdButtonAutoARGB), 1);
    EXPECT_EQ(text(IdTextStaticLedCtrlVersion), L"2402");
    EXPECT_EQ(toggled(IdButtonCycle), 1);
    EXPECT_EQ(toggled(IdButtonOnOff), 0);
    EXPECT_TRUE(shown(IdSliderCycleSpeed));
    EXPECT_TRUE(shown(IdButtonSaveToFlash));
    EXPECT_FALSE(shown(IdSliderBreathSpeed));
    EXPECT_FALSE(shown(IdButtonFWUpgrade));
    EXPECT_FALSE(shown(IdButtonAutoARGB)) << "2402 has no automatic ARGB";
    EXPECT_FALSE(shown(IdSliderGpuTemperature));
    EXPECT_TRUE(writes().empty()) << "a refresh only shows what is stored";
}

TEST_F(LedPageTest, RefreshShowsEverySpeedSliderReversed) {
    start("card\nmcu variant=2 version=\"240\" argb=1");
    struct Speed {
        UINT slider;
        const wchar_t* name;
        const wchar_t* value;
        // The sums of minimum and maximum follow from this table: breath 4910, twinkle 200, strobe
        // 7, and 15 for cycle, colour blocking, wave and wing spread.
        int position;  // slider minimum + maximum - value
    };
    const Speed speeds[] = {
        {IdSliderBreathSpeed, L"LedCtrlBreathSpeed", L"100", 4810},
        {IdSliderCycleSpeed, L"LedCtrlCycleSpeed", L"4", 11},
        {IdSliderStrobeSpeed, L"LedCtrlStrobeSpeed", L"2", 5},
        {IdSliderColorBlockingSpeed, L"LedCtrlColorBlockingSpeed", L"3", 12},
        {IdSliderTwinkleSpeed, L"LedCtrlTwinkleSpeed", L"50", 150},
        {IdSliderWaveSpeed, L"LedCtrlWaveSpeed", L"6", 9},
        {IdSliderWingSpreadSpeed, L"LedCtrlWingSpreadSpeed", L"13", 2},
    };
    for (const Speed& s : speeds) store(0, s.name, s.value);
    page.RefreshLedPage();
    for (const Speed& s : speeds) EXPECT_EQ(sliderPos(s.slider), s.position) << s.slider;
}

TEST_F(LedPageTest, TheFirstRefreshHoldsTheStoredMode) {
    // The page as built, before any refresh has detected a controller.
    start("card\nmcu variant=2 version=\"240\" argb=1", true, false);
    store(0, L"LedCtrlMode", L"5");
    page.RefreshLedPage();
    // The first refresh takes the stored mode 5 and toggles Cycle, so a store made right after it
    // keeps 5 instead of writing a mode taken from untoggled buttons.
    EXPECT_EQ(page.Led.LedCtrlMode, 5);
    EXPECT_EQ(toggled(IdButtonCycle), 1);
    EXPECT_EQ(toggled(IdButtonOnOff), 0);
    // A store before the next refresh keeps the mode.
    page.SaveLedSettings();
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"5");
}

TEST_F(LedPageTest, AControllerThatGoesAwayLeavesOnlyOffAndOneThatComesBackItsMode) {
    // The default card's controller, in Rainbow.
    start("card");
    store(0, L"LedCtrlMode", L"2");
    page.RefreshLedPage();
    ASSERT_EQ(toggled(IdButtonRainbow), 1);
    ASSERT_TRUE(shown(IdSliderRainbowSpeed));
    const UINT modeItems[] = {IdButtonGpuTemp, IdButtonStill, IdButtonRainbow, IdButtonBreath, IdButtonCycle,
                              IdButtonStrobe,  IdSliderRainbowBright, IdSliderRainbowSpeed, IdTextStaticRainbowSpeed};
    // It stops answering: the next refresh is the page of no controller.
    changeLighting([](nvsim::SimLighting& l) { l.mcu.present = 0; });
    page.RefreshLedPage();
    EXPECT_EQ(toggled(IdButtonOnOff), 1);
    EXPECT_TRUE(shown(IdButtonOnOff));
    // The toggle check covers the whole button range up to kLastLedModeButton, while modeItems
    // holds only Rainbow's layout. Nothing is stored, so the next refresh still finds mode 2.
    for (UINT id = IdButtonGpuTemp; id <= kLastLedModeButton; ++id) EXPECT_EQ(toggled(id), 0) << id;
    for (UINT id : modeItems) EXPECT_FALSE(shown(id)) << id;
    EXPECT_EQ(text(IdTextStaticLedCtrlVersion), L"");
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"2") << "a refresh stores nothing";
    // It answers again: the first refresh shows the stored Rainbow.
    changeLighting([](nvsim::SimLighting& l) { l.mcu.present = 1; });
    page.RefreshLedPage();
    EXPECT_EQ(page.Led.LedCtrlMode, 2);
    EXPECT_EQ(toggled(IdButtonRainbow), 1);
    EXPECT_EQ(toggled(IdButtonOnOff), 0);
    for (UINT id : modeItems) EXPECT_TRUE(shown(id)) << id;
    EXPECT_EQ(text(IdTextStaticLedCtrlVersion), L"2302");
}

TEST_F(LedPageTest, RefreshShowsModeEightAsGpuTemperature) {
    start("card\nmcu variant=2 version=\"240\" argb=1");
    // Mode 8 sends nothing in the mode table, yet the page shows it as GPU Temperature, with the
    // temperature tiles and without SaveToFlash.
    store(0, L"LedCtrlMode", L"8");
    page.RefreshLedPage();
    EXPECT_EQ(toggled(IdButtonGpuTemp), 1);
    EXPECT_TRUE(shown(IdIconTextGpuTempA));
    EXPECT_FALSE(shown(IdButtonSaveToFlash));
}

TEST_F(LedPageTest, ACardWithoutControllerKeepsOnlyOffAndNoVersion) {
    start("card\nmcu variant=2 version=\"240\" argb=1\ncard\nmcu present=0\nzones supported=0");
    page.RefreshLedPage();
    ASSERT_EQ(text(IdTextStaticLedCtrlVersion), L"2402");
    // SelectedGpu picks the card the refresh shows. Switching to the card without a controller
    // must blank the version left from card 0 and leave Off as the only mode shown.
    SelectedGpu = 1;
    page.RefreshLedPage();
    EXPECT_EQ(text(IdTextStaticLedCtrlVersion), L"") << "no stale version of the previous card";
    EXPECT_EQ(toggled(IdButtonOnOff), 1);
    EXPECT_TRUE(shown(IdButtonOnOff));
    for (UINT id : {12448u, 12449u, 12453u, 12465u}) {
        EXPECT_FALSE(shown(id)) << id;
    }
}

TEST_F(LedPageTest, AutoArgbCommandChangesOnlyTheModeArea) {
    start("card\nmcu variant=6 version=\"240\" argb=1");
    store(0, L"LedCtrlMode", L"5");
    page.RefreshLedPage();
    ASSERT_TRUE(shown(IdSliderCycleSpeed));
    // Laying out for the AutoARGB command on a variant-6 card leaves Cycle's slider and toggle as
    // they were and keeps the AutoARGB button shown.
    page.LayoutLedPage(IdButtonAutoARGB, 0);
    EXPECT_TRUE(shown(IdSliderCycleSpeed));
    EXPECT_EQ(toggled(IdButtonCycle), 1);
    EXPECT_TRUE(shown(IdButtonAutoARGB));
}

}  // namespace

namespace {

using ledtest::LedPageTest;
using Strings = std::vector<std::string>;

// ---- The mode commands ----

TEST_F(LedPageTest, AModeCommandClearsThePowerOnMarkWritesAutoArgbAndSends) {
    start("card\nmcu variant=6 version=\"240\" argb=1");
    // A stored AutoARGB of 0 means automatic ARGB is off. The command therefore reads status 00 at
    // EF, writes it back with bit 7 set (80), then sends Cycle with the load defaults, direction
    // 00 and speed 04.
    store(0, L"LedCtrlAutoARGB", L"0");
    page.LoadLedSettings(0);
    page.SetButtonToggled(IdButtonSaveToFlash, 1);
    page.ShowPageControl(IdButtonApplyToFlash, true);
    toggleOnly(IdButtonCycle);
    sim.clearLog();
    page.OnLedModeCommand(IdButtonCycle);
    EXPECT_EQ(toggled(IdButtonSaveToFlash), 0);
    EXPECT_FALSE(shown(IdButtonApplyToFlash));
    EXPECT_EQ(transfers(), (Strings{"R 92 EF -> 00", "W 92 EF = 80", "W 92 E0 = 01 00 04 1E"}));
    EXPECT_EQ(stored(0, L"LedCtrlMode"), L"5");
    // The command also clears the SaveToFlash toggle, hides ApplyToFlash, stores mode 5 and leads
    // to exactly one save on the host, of profile 3.
    EXPECT_EQ(host.savedProfiles, (std::vector<int>{3})) << "the active profile keeps the new lighting";
}

// Variant 2 has no automatic ARGB, so no EF read or write comes before the Wave transfer; with
// load defaults, Wave sends direction 00 and speed 04.
TEST_F(LedPageTest, AModeCommandLeavesArgbStatusAloneWithoutAutomaticArgb) {
    start("card\nmcu variant=2 version=\"240\" argb=1");
    page.LoadLedSettings(0);
    toggleOnly(IdButtonWave);
    sim.clearLog();
    page.OnLedModeCommand(IdButtonWave);
    EXPECT_EQ(transfers(), (Strings{"W 92 E0 = 07 00 04 AA"}));
}

}  // namespace

namespace {

using ledtest::LedPageTest;
using Strings = std::vector<std::string>;

// ---- A mode command while the ARGB input forces ARGB Sync ----

struct AutoOffCase {
    const char* what;
    const char* status;  // the scenario's ARGB status register
    UINT saved;          // SavedModeButton
    UINT command;
    // Whether automatic ARGB ends up switched off, both in the store and on its button.
    bool switchedOff;
    const char* autoWrite;  // the status read back with bit 7 set (off) or cleared (on)
};

// Only the first case meets every condition: status 3 without bit 7, a remembered button that is
// neither 0 nor ARGB Sync, and a command other than ARGB Sync. Each other case breaks one
// condition, so automatic ARGB stays on and the status is written back with bit 7 clear.
const AutoOffCase kAutoOffCases[] = {
    {"status 3 a saved mode and another mode", "argb_input=3", IdButtonCycle, IdButtonStill, true,
     "W 92 EF = 83"},
    {"the argb sync command", "argb_input=3", IdButtonCycle, IdButtonARGBSync, false, "W 92 EF = 03"},
    {"no saved button", "argb_input=3", 0, IdButtonStill, false, "W 92 EF = 03"},
    {"argb sync saved", "argb_input=3", IdButtonARGBSync, IdButtonStill, false, "W 92 EF = 03"},
    {"status 1", "argb_input=1", IdButtonCycle, IdButtonStill, false, "W 92 EF = 01"},
    {"status 0x83", "argb_input=3 auto_off=1", IdButtonCycle, IdButtonStill, false, "W 92 EF = 03"},
};

class LedAutoArgbCommand : public LedPageTest, public testing::WithParamInterface<AutoOffCase> {};

// AutoARGB is stored and toggled on first. Only transfers to EF are kept, and exactly one must be
// sent, whatever the command sends after it.
TEST_P(LedAutoArgbCommand, SwitchesAutomaticArgbOffOnlyWhenEveryConditionHolds) {
    const AutoOffCase& c = GetParam();
    start(std::string("card\nmcu variant=6 version=\"240\" argb=1 ") + c.status);
    store(0, L"LedCtrlAutoARGB", L"1");
    page.LoadLedSettings(0);
    page.SetButtonToggled(IdButtonAutoARGB, 1);
    toggleOnly(IdButtonCycle);
    page.SavedModeButton = c.saved;
    sim.clearLog();
    page.OnLedModeCommand(c.command);
    EXPECT_EQ(stored(0, L"LedCtrlAutoARGB"), c.switchedOff ? L"0" : L"1");
    EXPECT_EQ(toggled(IdButtonAutoARGB), c.switchedOff ? 0 : 1);
    Strings autoWrites;
    for (const std::string& w : writes()) {
        if (w.rfind("W 92 EF =", 0) == 0) autoWrites.push_back(w);
    }
    EXPECT_EQ(autoWrites, (Strings{c.autoWrite}));
}

INSTANTIATE_TEST_SUITE_P(Conditions, LedAutoArgbCommand, testing::ValuesIn(kAutoOffCases), ledtest::CaseName());

// ---- The colour editor: an edited colour into the dot's stored fields ----

const wchar_t* const kColourNames[] = {
    L"LedCtrlColor",          L"LedCtrlBreathColor",      L"LedCtrlBreathColorB",     L"LedCtrlStrobeColor",
    L"LedCtrlGpuTempColorA",  L"LedCtrlGpuTempColorB",    L"LedCtrlGpuTempColorC",    L"LedCtrlGpuTempColorD",
    L"LedCtrlGpuBlockColorA", L"LedCtrlGpuBlockColorB",   L"LedCtrlGpuBlockColorC",   L"LedCtrlGpuBlockColorD",
    L"LedCtrlTwinkleColorA",  L"LedCtrlTwinkleColorB",    L"LedCtrlWingSpreadColorA", L"LedCtrlDualColorA",
    L"LedCtrlDualColorB",     L"LedCtrlDualColorC",       L"LedCtrlDualColorD",
};

struct EditCase {
    const char* what;
    int dot;
    std::vector<std::wstring> written;  // on the selected card; every other colour stays
};

// Dual colour A writes both A and C, so those two stay equal. The second wing spread dot writes no
// stored colour at all. Temperature colour B writes only its own name, on card 1.
const EditCase kEdits[] = {
    {"temperature colour B", IdSoildCircleGpuTempColorA + 1, {L"LedCtrlGpuTempColorB"}},
    {"dual color A", IdSoildCircleGpuDualColorA, {L"LedCtrlDualColorA", L"LedCtrlDualColorC"}},
    {"dual color B", IdSoildCircleGpuDualColorB, {L"LedCtrlDualColorB"}},
    {"second wing spread dot", IdSoildCircleWinSpreadColorB, {}},
};

class LedEditedColour : public LedPageTest, public testing::WithParamInterface<EditCase> {
protected:
    // Every stored colour of both cards, and card 0's temperature colours as the page holds them.
    std::vector<std::wstring> snapshot() {
        // 42 values: the 19 names on each of the two cards, then the four colours of
        // GpuTempColorTable[0], which an edit on card 1 must leave alone.
        std::vector<std::wstring> out;
        for (int card : {0, 1}) {
            for (const wchar_t* name : kColourNames) out.push_back(stored(card, name));
        }
        for (unsigned long c : page.GpuTempColorTable[0].colors) out.push_back(std::to_wstring(c));
        return out;
    }
};

TEST_P(LedEditedColour, WritesOnlyTheDotsFields) {
    const EditCase& c = GetParam();
    start("card\nmcu variant=2 version=\"240\" argb=1\ncard\nmcu variant=2 version=\"240\" argb=1");
    for (int card : {0, 1}) {
        // Card 0 starts at 0x102030 and card 1 at 0x204060, and each name adds 0x010101 first.
        // Card 0's first colour is thus 0x112131, and all 38 stored values differ, so any stray
        // write shows.
        unsigned long value = 0x00102030ul * static_cast<unsigned long>(card + 1);
        for (const wchar_t* name : kColourNames) store(card, name, std::to_wstring(value += 0x010101).c_str());
    }
    page.LoadLedSettings(0);
    // Card 1 is selected and loaded last, so the edit lands on card 1.
    SelectedGpu = 1;
    page.LoadLedSettings(1);
    const std::vector<std::wstring> before = snapshot();
    const unsigned long colour = 0x00ABCDEF;
    page.EditedCircleId = c.dot;
    page.SetEditedColor(colour);
    std::vector<std::wstring> expected = before;
    // Expected changes sit in the card-1 half of the snapshot, offset by the 19 card-0 names.
    for (const std::wstring& name : c.written) {
        for (size_t i = 0; i < std::size(kColourNames); ++i) {
            if (name == kColourNames[i]) expected[std::size(kColourNames) + i] = std::to_wstring(colour);
        }
    }
    EXPECT_EQ(snapshot(), expected);
    // The edited dot shows the new colour, and the host records one save, of profile 3.
    EXPECT_EQ(dot(static_cast<UINT>(c.dot)), colour);
    EXPECT_EQ(host.savedProfiles, (std::vector<int>{3}));
}

INSTANTIATE_TEST_SUITE_P(Dots, LedEditedColour, testing::ValuesIn(kEdits), ledtest::CaseName());

}  // namespace
