// The settings store, read back raw from the registry: type, byte length,
// text and the key path of each card.
#include <gtest/gtest.h>

#include <string>

#include "RegistryProbe.h"
#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/SettingsStore.h"

namespace {

using testsupport::ReadRawValue;
using testsupport::SimDriver;

// A maker key of the test's own, so that no program's settings are touched.
constexpr wchar_t kMaker[] = L"KovraStoreTest";
// Together with kMaker this names the application key below Software in HKEY_CURRENT_USER; every
// card key is made under it.
constexpr wchar_t kProduct[] = L"Kestrel";
// The full application key path; the tests read raw values below it to check where each write
// landed.
const std::wstring kAppPath = L"Software\\KovraStoreTest\\Kestrel";

// Each test starts and ends with the maker's key tree deleted, so no value survives from another
// test. It runs against three simulated cards: the first two share a device and subsystem, and the
// third differs in both.
class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\KovraStoreTest");
        sim.configure(
            "card device=0x220410DE subsystem=0x56781234\n"
            "card device=0x220410DE subsystem=0x56781234\n"
            "card device=0x2F0410DE subsystem=0x00011B4C\n");
        // The tests expect 3 back here, matching the three configured cards; the settings calls
        // below depend on this step having run.
        ASSERT_EQ(InitializeNvAPI(), 3);
    }
    void TearDown() override { testsupport::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\KovraStoreTest"); }

    // Its configuration is what InitializeNvAPI reads, so configure must come before that call.
    SimDriver sim;
};

// The first write makes every level at once: maker, product, the card's model key and the slot
// key.
TEST_F(SettingsStoreTest, FirstWriteCreatesEveryKeyLevel) {
    EXPECT_FALSE(testsupport::KeyExists(HKEY_CURRENT_USER, L"Software\\KovraStoreTest"));
    ASSERT_EQ(WriteGpuRegInt(0, kMaker, kProduct, L"FanCtrlMode", 2), 0);
    // The model key packs both identifiers half-swapped. Device 0x220410DE gives "10DE" then
    // "2204", and subsystem 0x56781234 gives "1234" then "5678". The slot subkey is the card index
    // passed to the writer.
    EXPECT_TRUE(testsupport::KeyExists(HKEY_CURRENT_USER, kAppPath + L"\\10DE220412345678\\0"));
}

// One row of the write table. The field number is used only by kinds 0 and 1, text only by kind 2,
// and expected is the text the registry must hold afterwards.
struct WriteCase {
    const char* label;
    int kind;  // 0 int, 1 unsigned, 2 text
    long long number;
    const wchar_t* text;
    const wchar_t* expected;
};

class WriteTable : public SettingsStoreTest, public testing::WithParamInterface<WriteCase> {};

// Every writer stores REG_SZ, numbers as decimal text. Reading the value back through
// ReadGpuRegValue gives the same characters and a byte size that counts the null.
TEST_P(WriteTable, StoresDecimalTextAsRegSz) {
    const WriteCase& c = GetParam();
    // number is a long long so that one field holds both INT_MIN and the largest unsigned value;
    // each branch narrows it to its writer's type.
    int result = c.kind == 0   ? WriteGpuRegInt(0, kMaker, kProduct, L"Value", static_cast<int>(c.number))
                 : c.kind == 1 ? WriteGpuRegUInt(0, kMaker, kProduct, L"Value", static_cast<unsigned long>(c.number))
                               : WriteGpuRegString(0, kMaker, kProduct, L"Value", c.text);
    ASSERT_EQ(result, 0);
    auto raw = ReadRawValue(HKEY_CURRENT_USER, kAppPath + L"\\10DE220412345678\\0", L"Value");
    ASSERT_TRUE(raw.exists);
    EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
    // The stored length includes the terminating null. For "-5" that is (2 + 1) * 2 = 6 bytes.
    EXPECT_EQ(raw.bytes.size(), (wcslen(c.expected) + 1) * 2);
    EXPECT_EQ(raw.text(), c.expected);

    wchar_t buffer[64];
    DWORD size = sizeof buffer;
    ASSERT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Value", reinterpret_cast<BYTE*>(buffer), &size), 0);
    EXPECT_STREQ(buffer, c.expected);
    // On success the size is rewritten to the bytes actually returned, not left at the 128
    // offered.
    EXPECT_EQ(size, (wcslen(c.expected) + 1) * 2);
}

// IntMin is spelled -2147483647 - 1 because 2147483648 alone is not an int literal. Colour
// 0xFF0000FF is written through the unsigned writer and must come out as 4278190335, never as a
// negative number. EmptyText stores just the null, two bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteTable,
    testing::Values(WriteCase{"NegativeInt", 0, -5, nullptr, L"-5"},
                    WriteCase{"IntMin", 0, -2147483647LL - 1, nullptr, L"-2147483648"},
                    WriteCase{"UnsignedMax", 1, 4294967295LL, nullptr, L"4294967295"},
                    WriteCase{"Colour", 1, 0xFF0000FFLL, nullptr, L"4278190335"},
                    WriteCase{"Text", 2, 0, L"C:\\Photos\\card.png", L"C:\\Photos\\card.png"},
                    WriteCase{"EmptyText", 2, 0, L"", L""}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.label; });

// Two cards of one model share the model key and differ only in slot subkeys 0 and 1. The third
// card's key follows the same swap: 0x2F0410DE and 0x00011B4C give "10DE2F041B4C0001".
TEST_F(SettingsStoreTest, TwoCardsOfOneModelKeepSeparateValues) {
    ASSERT_EQ(WriteGpuRegInt(0, kMaker, kProduct, L"UserModeActive", 2), 0);
    ASSERT_EQ(WriteGpuRegInt(1, kMaker, kProduct, L"UserModeActive", 5), 0);
    ASSERT_EQ(WriteGpuRegInt(2, kMaker, kProduct, L"UserModeActive", 6), 0);
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kAppPath + L"\\10DE220412345678\\0", L"UserModeActive").text(), L"2");
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kAppPath + L"\\10DE220412345678\\1", L"UserModeActive").text(), L"5");
    EXPECT_EQ(ReadRawValue(HKEY_CURRENT_USER, kAppPath + L"\\10DE2F041B4C0001\\2", L"UserModeActive").text(), L"6");
}

// A value that is absent returns 1 and leaves both the buffer and the size unchanged.
TEST_F(SettingsStoreTest, MissingValueLeavesBufferUnchanged) {
    wchar_t buffer[8] = L"keep";
    DWORD size = sizeof buffer;
    EXPECT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Missing", reinterpret_cast<BYTE*>(buffer), &size), 1);
    EXPECT_STREQ(buffer, L"keep");
    EXPECT_EQ(size, sizeof buffer);
}

// Only REG_SZ values are returned, and a stored text that lacks its null still comes back
// terminated.
TEST_F(SettingsStoreTest, ReadsOnlyTextsAndAlwaysTerminates) {
    HKEY key = nullptr;
    ASSERT_EQ(OpenGpuRegKey(0, &key, kMaker, kProduct), 0);
    DWORD number = 7;
    RegSetValueExW(key, L"Dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    const wchar_t unterminated[] = {L'4', L'2', L'7'};
    RegSetValueExW(key, L"Unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated), sizeof unterminated);
    // 20 bytes are the nine characters and their null.
    RegSetValueExW(key, L"Long", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"123456789"), 20);
    RegCloseKey(key);

    wchar_t buffer[4];
    DWORD size = sizeof buffer;
    EXPECT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Dword", reinterpret_cast<BYTE*>(buffer), &size), 1);

    // Filling with 'x' shows whether the reader writes the terminator itself.
    wmemset(buffer, L'x', 4);
    size = sizeof buffer;
    ASSERT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Unterminated", reinterpret_cast<BYTE*>(buffer), &size), 0);
    EXPECT_STREQ(buffer, L"427");
    // Six stored bytes come back as 8: "427" plus the null the reader appended, (3 + 1) * 2.
    EXPECT_EQ(size, 8u);

    // Nine characters do not fit four: refused, buffer untouched.
    wmemset(buffer, L'x', 4);
    size = sizeof buffer;
    EXPECT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Long", reinterpret_cast<BYTE*>(buffer), &size), 1);
    EXPECT_EQ(buffer[0], L'x');
}

// The application key's values read by the card key's rule: with 63 bytes
// offered, 30 characters and the null fit and 31 do not; only texts count.
TEST_F(SettingsStoreTest, AppKeyReadsAsACardKeyDoes) {
    HKEY app = nullptr, card = nullptr;
    ASSERT_EQ(OpenAppRegKey(&app, kMaker, kProduct), 0);
    ASSERT_EQ(OpenGpuRegKey(0, &card, kMaker, kProduct), 0);
    struct Row {
        size_t length;
        bool fits;
    };
    for (const Row& r : {Row{29, true}, Row{30, true}, Row{31, false}, Row{32, false}}) {
        // A '7' padded with spaces to r.length characters, so each row differs only in length.
        const std::wstring text = L"7" + std::wstring(r.length - 1, L' ');
        for (HKEY key : {app, card}) ASSERT_EQ(SetRegText(key, L"Text", text.c_str()), 0);
        wchar_t fromApp[40], fromCard[40];
        wmemset(fromApp, L'x', 40);
        wmemset(fromCard, L'x', 40);
        // An odd 63 bytes is offered to both readers. A text of 30 characters needs 62 bytes with
        // its null and fits, while 31 needs 64 and is refused.
        DWORD appSize = 63, cardSize = 63;
        const int appResult = ReadAppRegValue(kMaker, kProduct, L"Text", reinterpret_cast<BYTE*>(fromApp), &appSize);
        const int cardResult = ReadGpuRegValue(0, kMaker, kProduct, L"Text", reinterpret_cast<BYTE*>(fromCard), &cardSize);
        EXPECT_EQ(appResult, r.fits ? 0 : 1) << r.length;
        EXPECT_EQ(cardResult, appResult) << r.length;
        if (r.fits) {
            EXPECT_EQ(std::wstring(fromApp), text);
            // A text that fits reports its own length with the null, not the 63 offered.
            EXPECT_EQ(appSize, (r.length + 1) * sizeof(wchar_t));
        } else {
            EXPECT_EQ(fromApp[0], L'x') << "a text that does not fit leaves the buffer";
        }
    }
    // A REG_DWORD on the application key is refused as well, just as a missing value is.
    DWORD number = 7;
    RegSetValueExW(app, L"Dword", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(app);
    RegCloseKey(card);
    wchar_t buffer[40];
    DWORD size = sizeof buffer;
    EXPECT_EQ(ReadAppRegValue(kMaker, kProduct, L"Dword", reinterpret_cast<BYTE*>(buffer), &size), 1);
    size = sizeof buffer;
    EXPECT_EQ(ReadAppRegValue(kMaker, kProduct, L"Missing", reinterpret_cast<BYTE*>(buffer), &size), 1);
}

TEST_F(SettingsStoreTest, CardWithoutPciIdentifiersHasNoSettings) {
    // A card given without device or subsystem identifiers, plus a fault entry. InitializeNvAPI
    // then answers 1 instead of a card count.
    sim.configure("card\nfault id=0x2DDFB66E status=-1");
    ASSERT_EQ(InitializeNvAPI(), 1);
    // Without identifiers there is no model key to build, so the write, the read and the open all
    // return 1.
    EXPECT_EQ(WriteGpuRegInt(0, kMaker, kProduct, L"Value", 1), 1);
    wchar_t buffer[8];
    DWORD size = sizeof buffer;
    EXPECT_EQ(ReadGpuRegValue(0, kMaker, kProduct, L"Value", reinterpret_cast<BYTE*>(buffer), &size), 1);
    HKEY key = reinterpret_cast<HKEY>(0x1234);
    EXPECT_EQ(OpenGpuRegKey(0, &key, kMaker, kProduct), 1);
    // Only the application key exists: no card key was made.
    HKEY app = nullptr;
    ASSERT_EQ(OpenAppRegKey(&app, kMaker, kProduct), 0);
    // It starts at 99 so that a query which left it untouched could not pass as zero.
    DWORD subkeys = 99;
    RegQueryInfoKeyW(app, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(app);
    EXPECT_EQ(subkeys, 0u);
}

TEST_F(SettingsStoreTest, EmptySlotHasNoSettings) {
    // Slot 5 is past the three configured cards and is refused with 1.
    EXPECT_EQ(WriteGpuRegInt(5, kMaker, kProduct, L"Value", 1), 1);
}

}  // namespace
