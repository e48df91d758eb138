// Vellum's pure rules: the command line, the icon's GUID, the menu's actions,
// the report's field encodings and CRC, and the device filter of HidOpen over
// a fake enumeration.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "PanelListSource.h"
#include "Vellum/DeviceWorker.h"
#include "Vellum/HidDeviceSource.h"
#include "Vellum/HidTransport.h"
#include "Vellum/PanelReport.h"
#include "Vellum/Sha1.h"
#include "Vellum/TrayIconGuid.h"
#include "Vellum/TrayMenu.h"
#include "Vellum/VellumSwitches.h"
#include "Vellum/VellumValues.h"

namespace {

// Each row pins the parse of one command line: /Gn selects the zero-based card n-1, case is
// ignored, and /A, /install and /uninstall set their flags. The rows also show that two-digit
// switches up to /G20 win over the one-digit switch they contain, and that an unknown /G21 or /G25
// falls back to the /G2 inside it.
TEST(VellumSwitches, Table) {
    struct Row {
        const wchar_t* line;
        int gpu;
        bool logon, install, uninstall;
    } rows[] = {
        {L"", 0, false, false, false},
        {L"/G1", 0, false, false, false},
        {L"/G2", 1, false, false, false},
        {L"/g3", 2, false, false, false},
        {L"/G19", 18, false, false, false},
        {L"/G20", 19, false, false, false},
        {L"/G21", 1, false, false, false},   // holds "/G2"
        {L"/G25 /G7", 1, false, false, false},  // the first in the search order, not the last written
        {L"/G9 /G5", 4, false, false, false},
        {L"/a", 0, true, false, false},
        {L"\"x\" /A /G4", 3, true, false, false},
        {L"/install", 0, false, true, false},
        {L"/UnInstall", 0, false, false, true},
    };
    for (const Row& r : rows) {
        // The wide line is narrowed one unit per char for the trace, which is enough for these
        // ASCII rows.
        SCOPED_TRACE(std::string(r.line, r.line + wcslen(r.line)));
        VellumSwitches s = ParseVellumSwitches(r.line);
        EXPECT_EQ(s.selectedGpu, r.gpu);
        EXPECT_EQ(s.startedAtLogon, r.logon);
        EXPECT_EQ(s.install, r.install);
        EXPECT_EQ(s.uninstall, r.uninstall);
    }
}

// /G12 starts at index 100, inside the 259 kept characters, so card 11 is chosen; /A starts at
// index 280, past the cut, so the logon flag stays false.
TEST(VellumSwitches, LongCommandLineIsCutNotOverrun) {
    // A switch past the 259 characters of the copy is not seen; nothing
    // beyond the copy is written.
    std::wstring line(300, L'x');
    // replace keeps the length at 300 by overwriting four 'x' with the switch.
    line.replace(100, 4, L"/G12");
    line.replace(280, 2, L"/A");
    VellumSwitches s = ParseVellumSwitches(line.c_str());
    EXPECT_EQ(s.selectedGpu, 11);
    EXPECT_FALSE(s.startedAtLogon);
}

// The five SHA-1 state words go into a vector so one EXPECT_EQ compares them all and prints both
// sides on a mismatch.
std::vector<uint32_t> Words(const char* text) {
    Sha1Digest d = Sha1(reinterpret_cast<const uint8_t*>(text), strlen(text));
    return {d.h[0], d.h[1], d.h[2], d.h[3], d.h[4]};
}

// The 56-byte message needs two blocks because 56 bytes plus one padding byte plus the 8-byte
// length makes 65, more than one 64-byte block.
TEST(TrayIconGuid, Sha1KnownAnswers) {
    EXPECT_EQ(Words("abc"), (std::vector<uint32_t>{0xA9993E36, 0x4706816A, 0xBA3E2571, 0x7850C26C, 0x9CD0D89D}));
    EXPECT_EQ(Words(""), (std::vector<uint32_t>{0xDA39A3EE, 0x5E6B4B0D, 0x3255BFEF, 0x95601890, 0xAFD80709}));
    // Two blocks: the padding spills over.
    EXPECT_EQ(Words("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              (std::vector<uint32_t>{0x84983E44, 0x1C3BD26E, 0xBAAE4AA1, 0xF95129E5, 0xE54670F1}));
}

// Each path is derived from two different bases and gives two different GUIDs, so both the base
// and the path feed the result; the rows cover ASCII, Latin-1 and wider UTF-16 units.
TEST(TrayIconGuid, KnownAnswers) {
    const GUID zero = {};
    struct Row {
        const wchar_t* path;
        GUID fromZero, fromBase;
    } rows[] = {
        {L"C:\\Program Files\\Kovra\\Kestrel\\UI\\Vellum.exe",
         {0x6F09E17A, 0xD1D8, 0x81D4, {0x0C, 0xAB, 0xFD, 0x3C, 0x6C, 0xB6, 0x13, 0xF2}},
         {0x32256A3B, 0xAB4B, 0xCFCB, {0x90, 0x9D, 0xF6, 0xD8, 0x1D, 0x1E, 0x3E, 0xAD}}},
        {L"D:\\Tools\\UI\\Vellum.exe",
         {0x97C0CD25, 0x6174, 0xB98E, {0x0D, 0x62, 0x2F, 0x7F, 0x31, 0xDC, 0xBA, 0xB8}},
         {0xCAEC4664, 0x1BE7, 0xF791, {0x91, 0x54, 0x24, 0x9B, 0x40, 0x74, 0x97, 0xE7}}},
        // Units up to 0xFF: still one byte each.
        {L"C:\\Programme\\Gr\u00e4fik\\UI\\Vellum.exe",
         {0x3E250D00, 0x8765, 0x733A, {0x38, 0xD3, 0xC9, 0x79, 0x6B, 0xF5, 0x48, 0x89}},
         {0x63098641, 0xFDF6, 0x3D25, {0xA4, 0xE5, 0xC2, 0x9D, 0x1A, 0x5D, 0x65, 0xD6}}},
        // A unit with a high byte: two bytes per unit, low byte first.
        {L"C:\\\u7a0b\u5e8f\\UI\\Vellum.exe",
         {0xEDDA9AC2, 0x2B9E, 0x5C26, {0x86, 0x70, 0x5D, 0x0D, 0x9C, 0xF8, 0x40, 0xBE}},
         {0xB0F61183, 0x510D, 0x1239, {0x1A, 0x46, 0x56, 0xE9, 0xED, 0x50, 0x6D, 0xE1}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<const void*>(r.path));
        EXPECT_TRUE(IsEqualGUID(DeriveTrayIconGuid(zero, r.path), r.fromZero));
        EXPECT_TRUE(IsEqualGUID(DeriveTrayIconGuid(kTrayIconBaseGuid, r.path), r.fromBase));
    }
}

// The menu code reads and writes these globals, and SetUp zeroes them so each test, and each table
// row that calls SetUp again, starts from base clocks, page 0 and card 0.
class TrayMenuTest : public testing::Test {
protected:
    void SetUp() override {
        SelectedGpu = 0;
        PanelPage = 0;
        ShowCurrentClocks = 0;
        GpuChanged = 0;
    }
};

// With 3 cards, kMenuFirstGpu + 2 selects card 2, sets GpuChanged and shows page 1, while
// kMenuFirstGpu + 3 is past the count and changes nothing. About and Quit only return their
// action, and kMenuStatusCurrent shows page 3 and also turns on current clocks.
TEST_F(TrayMenuTest, ActionsAsAFunctionOfTheId) {
    struct Row {
        UINT id;
        int page, current, gpu, changed;
        TrayMenuAction action;
    } rows[] = {
        {kMenuClock, 1, 0, 0, 0, TrayMenuAction::None},
        {kMenuInformation, 2, 0, 0, 0, TrayMenuAction::None},
        {kMenuStatusBase, 3, 0, 0, 0, TrayMenuAction::None},
        {kMenuStatusCurrent, 3, 1, 0, 0, TrayMenuAction::None},
        {kMenuUsage, 4, 0, 0, 0, TrayMenuAction::None},
        {kMenuAbout, 0, 0, 0, 0, TrayMenuAction::ShowAbout},
        {kMenuQuit, 0, 0, 0, 0, TrayMenuAction::Quit},
        {kMenuFirstGpu + 2, 1, 0, 2, 1, TrayMenuAction::None},
        {kMenuFirstGpu + 3, 0, 0, 0, 0, TrayMenuAction::None},  // past the three cards
        {0, 0, 0, 0, 0, TrayMenuAction::None},                  // the menu was dismissed
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        SetUp();
        // The second argument is the number of cards, which bounds the GPU ids that are accepted.
        EXPECT_EQ(ApplyTrayMenuCommand(r.id, 3), r.action);
        EXPECT_EQ(PanelPage, r.page);
        EXPECT_EQ(ShowCurrentClocks, r.current);
        EXPECT_EQ(SelectedGpu, r.gpu);
        EXPECT_EQ(GpuChanged, r.changed);
    }
    // "Base" after "Current" clears the clock mode again.
    ApplyTrayMenuCommand(kMenuStatusCurrent, 3);
    ApplyTrayMenuCommand(kMenuStatusBase, 3);
    EXPECT_EQ(ShowCurrentClocks, 0);
}

// Items without text, such as separators, leave the zero-filled buffer empty, so they compare
// equal to the empty strings in expected[].
std::wstring ItemText(HMENU menu, int position) {
    wchar_t text[80] = L"";
    GetMenuStringW(menu, static_cast<UINT>(position), text, 80, MF_BYPOSITION);
    return text;
}

// Only the MF_CHECKED bit of the state is looked at, and the item is found by its command id.
bool CheckedItem(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// The label "Card n" uses n = gpu + 7, for example "Card 7" for card 0, so each label shows that
// it came from this callback and for which index.
void FakeCardName(int gpu, wchar_t* text) { swprintf(text, 64, L"Card %d", gpu + 7); }

// With one card there is no GPU submenu, so Status sits at position 2, and with ShowCurrentClocks
// at 0 "Base" carries the check mark.
TEST_F(TrayMenuTest, OneCardHasNoGpuItem) {
    HMENU menu = BuildTrayMenu(1, FakeCardName);
    ASSERT_NE(menu, nullptr);
    const wchar_t* expected[] = {L"Clock", L"Information", L"Status", L"Usage", L"", L"About Vellum...", L"", L"Quit"};
    ASSERT_EQ(GetMenuItemCount(menu), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ItemText(menu, i), expected[i]) << i;
    EXPECT_EQ(GetMenuItemID(menu, 0), kMenuClock);
    EXPECT_EQ(GetMenuItemID(menu, 7), kMenuQuit);
    // GetMenuState returns -1 for an id that the menu does not hold, which shows that no card item
    // was added.
    EXPECT_EQ(GetMenuState(menu, kMenuFirstGpu, MF_BYCOMMAND), static_cast<UINT>(-1));
    HMENU status = GetSubMenu(menu, 2);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(CheckedItem(status, kMenuStatusBase));
    EXPECT_FALSE(CheckedItem(status, kMenuStatusCurrent));
    DestroyMenu(menu);
}

// Three cards add the GPU submenu at the top, giving 9 items and pushing Status to position 3. The
// marks follow SelectedGpu = 2 and the clock mode set by the command.
TEST_F(TrayMenuTest, CardsAndClockModeCarryTheirCheckMarks) {
    SelectedGpu = 2;
    ApplyTrayMenuCommand(kMenuStatusCurrent, 3);
    HMENU menu = BuildTrayMenu(3, FakeCardName);
    ASSERT_EQ(GetMenuItemCount(menu), 9);
    EXPECT_EQ(ItemText(menu, 0), L"GPU");
    HMENU cards = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(cards), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMenuItemID(cards, i), kMenuFirstGpu + i);
        EXPECT_EQ(ItemText(cards, i), L"Card " + std::to_wstring(i + 7));
        EXPECT_EQ(CheckedItem(cards, kMenuFirstGpu + i), i == 2) << i;
    }
    HMENU status = GetSubMenu(menu, 3);
    EXPECT_FALSE(CheckedItem(status, kMenuStatusBase));
    EXPECT_TRUE(CheckedItem(status, kMenuStatusCurrent));
    DestroyMenu(menu);
}

// An empty input returns the starting value 0xFFFF unchanged, even when it is given a null
// pointer.
TEST(PanelReportFields, Crc16ModbusCheckValue) {
    const char* text = "123456789";
    EXPECT_EQ(Crc16Modbus(reinterpret_cast<const uint8_t*>(text), 9), 0x4B37);
    const uint8_t one = 0x01;
    EXPECT_EQ(Crc16Modbus(&one, 1), 0x807E);
    EXPECT_EQ(Crc16Modbus(nullptr, 0), 0xFFFF);
}

// CoreVoltageField multiplies by ten and caps the result at 15000, so 1062 gives 10620 and 1600
// gives 15000. The reading is cut to 16 bits first, so 65536 + 900 becomes 900 and then 9000.
TEST(PanelReportFields, Encodings) {
    EXPECT_EQ(CoreVoltageField(1062), 10620);
    EXPECT_EQ(CoreVoltageField(1500), 15000);
    EXPECT_EQ(CoreVoltageField(1600), 15000);
    EXPECT_EQ(CoreVoltageField(0), 0);
    EXPECT_EQ(CoreVoltageField(65536 + 900), 9000);  // the 16-bit reading first

    struct Bios {
        const wchar_t* text;
        uint8_t expected[5];
    } bios[] = {
        {L"95.04.1A.00.B5", {0x95, 0x04, 0x1A, 0x00, 0xB5}},
        {L"86.06.3C.40.77", {0x86, 0x06, 0x3C, 0x40, 0x77}},
        {L"95.02", {0x95, 0x02, 0xEE, 0xEE, 0xEE}},  // missing fields keep their bytes
        {L"", {0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {L"1.2.3.4.5.6.7", {0x01, 0x02, 0x03, 0x04, 0x05}},
    };
    for (const Bios& b : bios) {
        // The 0xEE fill shows which bytes the parser left alone, and the 0x5A guard at index 5
        // shows that nothing is written past the five version bytes.
        uint8_t bytes[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x5A};
        BiosVersionBytes(b.text, bytes);
        EXPECT_EQ(memcmp(bytes, b.expected, 5), 0) << static_cast<const void*>(b.text);
        EXPECT_EQ(bytes[5], 0x5A);
    }

    // The decimal digits are read with the dot dropped, so "546.33" gives 54633. A leading space
    // is accepted, "655.35" reaches 65535, the largest 16-bit value, and an empty text gives 0.
    EXPECT_EQ(DriverVersionField(L"546.33"), 54633);
    EXPECT_EQ(DriverVersionField(L"531.00"), 53100);
    EXPECT_EQ(DriverVersionField(L" 99.05"), 9905);
    EXPECT_EQ(DriverVersionField(L"655.35"), 65535);
    EXPECT_EQ(DriverVersionField(L""), 0);

    // Only these exact, case-sensitive names map to 1 through 10 in table order; a blank, an
    // unknown name and lower-case "gddr5" all give 0.
    struct Ram {
        const wchar_t* text;
        int index;
    } rams[] = {{L" ", 0},      {L"SDRAM", 1}, {L"DDR", 2},   {L"DDR2", 3},   {L"GDDR2", 4},
                {L"GDDR3", 5},  {L"GDDR4", 6}, {L"DDR3", 7},  {L"GDDR5", 8},  {L"LPDDR2", 9},
                {L"GDDR5X", 10}, {L"HBM", 0},  {L"HBM2", 0},  {L"SDDR4", 0},  {L"GDDR6", 0},
                {L"", 0},       {L"gddr5", 0}};
    for (const Ram& r : rams) EXPECT_EQ(RamTypeIndex(r.text), r.index) << static_cast<const void*>(r.text);
}

TEST(PanelReportFields, NameIsCutToItsFieldAndSentAsLowBytes) {
    uint8_t field[26];
    memset(field, 0x77, sizeof field);
    // The name field holds 25 bytes, so the 32-character name is cut to its first 25, and byte 25
    // keeps its 0x77.
    NameBytes(L"NVIDIA GeForce RTX 4070 Ti SUPER", field);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 25), "NVIDIA GeForce RTX 4070 T");
    EXPECT_EQ(field[25], 0x77);

    memset(field, 0x77, sizeof field);
    // Each unit is sent as its low byte, so U+00E9 becomes 0xE9 and U+0141 becomes 0x41, and the
    // rest of the 25 bytes is zeroed.
    NameBytes(L"GPU \u00e9\u0141", field);
    const uint8_t expected[] = {'G', 'P', 'U', ' ', 0xE9, 0x41, 0, 0};
    EXPECT_EQ(memcmp(field, expected, sizeof expected), 0);
    for (int i = 6; i < 25; ++i) EXPECT_EQ(field[i], 0) << i;
}

// Only three lines are kept, because the others are rejected for a path outside \\.\pipe\, for
// four or six fields, or for a vendor id above 16 bits. A trailing "# ..." comment and a CRLF
// ending are accepted.
TEST(PanelCandidates, OnlyWellFormedNamedPipes) {
    auto list = ParsePanelCandidates(
        "\\\\.\\pipe\\panel-a 0x1209 1 0xFFC0 0x0C00\r\n"
        "# a comment line\n"
        "\\\\.\\pipe\\panel-b - 0 0xFF00 1 # attributes unreadable\n"
        "\\\\.\\pipe\\panel-c 4617 2 - 0\n"
        "C:\\windows\\win.ini 0x1209 1 0xFFC0 0x0C00\n"
        "\\\\.\\PhysicalDrive0 0x1209 1 0xFFC0 0x0C00\n"
        "\\\\.\\pipe\\panel-d 0x1209 1 0xFFC0\n"
        "\\\\.\\pipe\\panel-e 0x1209 1 0xFFC0 0x0C00 extra\n"
        "\\\\.\\pipe\\panel-f 0x12345 1 0xFFC0 0x0C00\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, L"\\\\.\\pipe\\panel-a");
    EXPECT_TRUE(list[0].attributes);
    EXPECT_EQ(list[0].vendorId, 0x1209);
    EXPECT_EQ(list[0].productId, 1);
    EXPECT_EQ(list[0].usagePage, 0xFFC0);
    EXPECT_EQ(list[0].usage, 0x0C00);
    // A "-" in the id fields clears attributes, and a "-" in the usage fields clears caps, for the
    // layer to treat as unreadable.
    EXPECT_FALSE(list[1].attributes);
    EXPECT_TRUE(list[1].caps);
    // Ids may be given in decimal: 4617 is 0x1209.
    EXPECT_EQ(list[2].vendorId, 4617);
    EXPECT_FALSE(list[2].caps);
}

// ---- The filter of HidOpen over a fake enumeration ----

struct FakeDevice {
    // Each kind makes one step of the fake source fail: the interface's path, the open, the
    // attributes or the capabilities.
    enum Kind { Normal, NoDetails, CannotOpen, NoAttributes, NoCaps } kind;
    USHORT vid, pid, page, usage;
};

const FakeDevice kFakeDevices[] = {
    {FakeDevice::Normal, 0x1209, 1, 0xFFC0, 0x0C00},        // 0 the panel
    {FakeDevice::Normal, 0x1209, 1, 0xFF00, 0x0C00},        // 1 right ids, wrong usage page
    {FakeDevice::Normal, 0x1209, 1, 0xFFC0, 0x0001},        // 2 right ids and page, wrong usage
    {FakeDevice::NoDetails, 0x1209, 1, 0xFFC0, 0x0C00},     // 3
    {FakeDevice::Normal, 0x1209, 2, 0xFFC0, 0x0C00},        // 4 the panel's second product id
    {FakeDevice::Normal, 0x046D, 1, 0x0001, 0x0006},        // 5 a keyboard of another maker
    {FakeDevice::CannotOpen, 0x1209, 1, 0xFFC0, 0x0C00},    // 6
    {FakeDevice::NoAttributes, 0x1209, 1, 0xFFC0, 0x0C00},  // 7
    {FakeDevice::NoCaps, 0x1209, 1, 0xFFC0, 0x0C00},        // 8
};
constexpr int kFakeCount = sizeof kFakeDevices / sizeof kFakeDevices[0];

// The factory builds FakeSource without arguments, so its counters and the server end of each
// candidate's pipe live in this one global.
struct FakeEnumeration {
    HANDLE servers[kFakeCount] = {};
    int begins = 0, ends = 0;
    std::vector<int> opened;
    bool failBegin = false;
} g_fake;

// The process id in the name keeps the pipes of two test processes running at once apart.
std::wstring FakePath(DWORD index) {
    return L"\\\\.\\pipe\\vellum-filter-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(index);
}

// Each candidate is a pipe of this test, opened through the layer's own open;
// the server end tells whether the layer still holds the device.
class FakeSource : public HidDeviceSource {
public:
    bool Begin() override {
        ++g_fake.begins;
        return !g_fake.failBegin;
    }
    // An index past the table ends the enumeration, and NoDetails returns Skip without a path, so
    // that device is never opened.
    HidInterface Interface(DWORD index, std::wstring& path) override {
        if (index >= static_cast<DWORD>(kFakeCount)) return HidInterface::End;
        if (kFakeDevices[index].kind == FakeDevice::NoDetails) return HidInterface::Skip;
        path = FakePath(index);
        return HidInterface::Path;
    }
    // Every open that succeeds goes through OpenHidPath to a real pipe, so its server end can
    // later show whether the layer still holds it.
    HANDLE OpenDevice(DWORD index, const std::wstring& path) override {
        EXPECT_EQ(path, FakePath(index));
        if (kFakeDevices[index].kind == FakeDevice::CannotOpen) return INVALID_HANDLE_VALUE;
        g_fake.opened.push_back(static_cast<int>(index));
        return OpenHidPath(path);
    }
    // The ids are filled even on failure, so device 7 is rejected by the false return and not by
    // its values.
    bool Attributes(DWORD index, HANDLE, USHORT& vid, USHORT& pid) override {
        vid = kFakeDevices[index].vid;
        pid = kFakeDevices[index].pid;
        return kFakeDevices[index].kind != FakeDevice::NoAttributes;
    }
    bool Caps(DWORD index, HANDLE, USHORT& page, USHORT& usage) override {
        page = kFakeDevices[index].page;
        usage = kFakeDevices[index].usage;
        return kFakeDevices[index].kind != FakeDevice::NoCaps;
    }
    void End() override { ++g_fake.ends; }
};

std::unique_ptr<HidDeviceSource> MakeFake() { return std::make_unique<FakeSource>(); }

// TearDown first has HidOpen with max 0 close whatever the layer still holds, then removes the
// fake factory and closes the server ends.
class HidFilter : public testing::Test {
protected:
    void SetUp() override { SetHidDeviceSourceFactory(MakeFake); }
    void TearDown() override {
        HidOpen(0, 0, 0, 0, 0);
        SetHidDeviceSourceFactory(nullptr);
        CloseServers();
    }
    void CloseServers() {
        for (HANDLE& h : g_fake.servers) {
            if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
            h = nullptr;
        }
    }
    // A fresh listening pipe for every candidate.
    void Prepare() {
        HidOpen(0, 0, 0, 0, 0);
        CloseServers();
        g_fake = FakeEnumeration{};
        for (DWORD i = 0; i < static_cast<DWORD>(kFakeCount); ++i) {
            g_fake.servers[i] = CreateNamedPipeW(FakePath(i).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                                 PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
            ASSERT_NE(g_fake.servers[i], INVALID_HANDLE_VALUE);
        }
    }
    // The candidates whose client end the layer holds.
    std::set<int> StillOpen() {
        std::set<int> open;
        for (int i = 0; i < kFakeCount; ++i) {
            DWORD available = 0;
            // PeekNamedPipe on the server end succeeds only while a client end is connected to it,
            // so a candidate that was never opened or was closed again stays out of the set.
            if (PeekNamedPipe(g_fake.servers[i], nullptr, 0, nullptr, &available, nullptr)) open.insert(i);
        }
        return open;
    }
};

// Take the row with max 8, vendor 0x1209, pid 1 and no usage filter: device 4 has the wrong pid
// and 3 has no path. Device 6 cannot be opened, 7 has no attributes and 8 has no caps, which
// leaves {0, 1, 2}. A pid of 0 or below matches any pid, so 0x1209 with pid 0 accepts both 0 and
// 4.
TEST_F(HidFilter, Table) {
    struct Row {
        int max, vid, pid, page, usage;
        std::set<int> accepted;
    } rows[] = {
        {1, 0x1209, 1, 0xFFC0, 0x0C00, {0}},
        {1, 0x1209, 2, 0xFFC0, 0x0C00, {4}},
        {8, 0x1209, 0, 0xFFC0, 0x0C00, {0, 4}},
        {8, 0x1209, 1, 0, 0, {0, 1, 2}},         // unreadable capabilities reject even without a usage filter
        {8, 0, 0, 0, 0, {0, 1, 2, 4, 5}},
        {8, -1, -1, -1, -1, {0, 1, 2, 4, 5}},    // below 0 matches anything too
        {2, 0, 0, 0, 0, {0, 1}},                 // stops at max
        {8, 0x046D, 0, 0x0001, 0x0006, {5}},
        {8, 0x1209, 3, 0, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.max << " " << r.vid << " " << r.pid << " " << r.page << " " << r.usage);
        Prepare();
        // The return value is the number of devices accepted, and the set shows which client ends
        // the layer kept.
        EXPECT_EQ(HidOpen(r.max, r.vid, r.pid, r.page, r.usage), static_cast<int>(r.accepted.size()));
        EXPECT_EQ(StillOpen(), r.accepted);
        // Begin and End come once per listing call, also when the search stops early at max.
        EXPECT_EQ(g_fake.begins, 1);
        EXPECT_EQ(g_fake.ends, 1);
        // Every device that could be opened was looked at, up to the max-th accepted one.
        EXPECT_FALSE(g_fake.opened.empty());
        // The next HidOpen closes what this one listed.
        HidOpen(0, 0, 0, 0, 0);
        EXPECT_TRUE(StillOpen().empty());
    }
}

// A listing of 5 devices is dropped by a max-0 call that returns 0 without enumerating again.
// After that, a failing Begin makes the call return 0 without a single open.
TEST_F(HidFilter, ZeroMaxOnlyClosesAndAFailedSetOpensNothing) {
    Prepare();
    ASSERT_EQ(HidOpen(8, 0, 0, 0, 0), 5);
    EXPECT_EQ(HidOpen(0, 0x1209, 1, 0xFFC0, 0x0C00), 0);
    EXPECT_TRUE(StillOpen().empty());
    EXPECT_EQ(g_fake.begins, 1);  // max 0 does not enumerate

    Prepare();
    g_fake.failBegin = true;
    EXPECT_EQ(HidOpen(8, 0, 0, 0, 0), 0);
    EXPECT_TRUE(g_fake.opened.empty());
}

// After exactly one device is listed, index 1 and index -1 are out of range, and lengths of 516
// and -1 are refused; the 520-byte buffer is large enough even for the 516-byte call.
TEST_F(HidFilter, TransfersRefuseBadIndexAndLengthAtOnce) {
    Prepare();
    ASSERT_EQ(HidOpen(1, 0x1209, 1, 0xFFC0, 0x0C00), 1);
    unsigned char data[520] = {};
    EXPECT_EQ(HidWrite(1, data, 64, 333), -1);  // only one device listed
    EXPECT_EQ(HidRead(-1, data, 64, 333), -1);
    DWORD start = GetTickCount();
    EXPECT_EQ(HidWrite(0, data, 516, 333), -1);
    EXPECT_EQ(HidRead(0, data, 516, 333), -1);
    EXPECT_EQ(HidWrite(0, data, -1, 333), -1);
    // All four calls together end well within 100 ms, far below the 333 ms timeout that each of
    // them was given.
    EXPECT_LT(GetTickCount() - start, 100u);
}

}  // namespace

namespace {

// SetupAPI checks the detail record's size field exactly: the structure's
// size for the target, 6 bytes in the 32-bit product and 8 in a 64-bit build.
TEST(HidDetailRecord, SizeFieldIsTheStructuresOwnOnEachTarget) {
    EXPECT_EQ(InterfaceDetailSizeField(), sizeof(void*) == 8 ? 8u : 6u);
}

// Closing asks for the stop in one step: a worker that has just stopped is
// never put back to "stop requested", which would keep closing waiting.
TEST(WorkerStop, RequestKeepsAStoppedWorkerStopped) {
    // RequestWorkerStop returns true only for a worker that is already stopped, which it leaves
    // stopped; every other state becomes kWorkerStopRequested.
    const struct {
        int before;
        int after;
        bool stopped;
    } cases[] = {
        {kWorkerNotStarted, kWorkerStopRequested, false},
        {kWorkerRunning, kWorkerStopRequested, false},
        {kWorkerStopRequested, kWorkerStopRequested, false},
        {kWorkerStopped, kWorkerStopped, true},
    };
    for (const auto& c : cases) {
        // A fresh link is used for each case, so its atomic state starts from the row's value
        // alone.
        DeviceLink link;
        link.state = c.before;
        EXPECT_EQ(RequestWorkerStop(link), c.stopped) << c.before;
        EXPECT_EQ(link.state.load(), c.after) << c.before;
    }
}

}  // namespace
