// The information page as a user meets it: the real Kestrel.exe under Wine on
// simulated cards with every fact, with an older driver's clock table only,
// and with every reader failing; the captions and values as the labels hold them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Artifacts.h"
#include "ProgramCopies.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"

namespace {

using namespace testsupport;

constexpr UINT kCaptionId = 12589;  // caption, value, caption, value ...
constexpr int kFacts = 16;

UINT Caption(int fact) { return kCaptionId + 2 * fact; }
UINT Value(int fact) { return Caption(fact) + 1; }

const wchar_t* const kSamples[kFacts] = {
    L": 4.0", L": Microsoft Windows 10", L": GeForce RTX 2080 SUPER", L": 10DE - 1E81", L": 10DE - 1E81",
    L": 441.66", L": 3072", L": 1650 MHz", L": 1815 MHz", L": 7752 MHz (15504 MHz data rate)",
    L": 7752 MHz (15504 MHz data rate)", L": 256 bit", L": 8192 MB", L": GDDR6", L": 90.04.79.00.01",
    L": PCIExpress x16",
};
const wchar_t* const kCaptions[kFacts] = {
    L"Version", L"OS version", L"Graphic chip", L"Device ID", L"Subsystem ID", L"Driver version", L"CUDA cores",
    L"Graphic base clock", L"Graphic boost clock", L"Memory base clock", L"Memory boost clock", L"Memory interface",
    L"Memory size", L"Memory type", L"Video BIOS version", L"Bus type",
};

// Every fact the page shows, read right: a +100 MHz offset on the last
// graphics curve point, no memory offset, four partitions.
const char kFullCard[] =
    "card name=\"NVIDIA GeForce RTX 4080\" device=0x270410DE subsystem=0x40BF1458 cores=9728 "
    "clock_base[0]=1650000 clock_boost[0]=1815000 point_offset[126]=100000 "
    "clock_base[4]=7000000 clock_boost[4]=7250000 partitions=4 frame_buffer_kb=8388608 ram_type=15 "
    "bios_revision=0x95021A00 bios_oem=0x4B bus_type=3 pcie_lanes=8\n";
// No base or boost clocks from the driver: the clocks of the last state of
// the older table, and captions that say so.
const char kLegacyCard[] =
    "card name=\"NVIDIA GeForce GTX 970\" clock_present[0]=0 clock_present[4]=0 shader_subpipes=0 info_states=3 "
    "legacy_current[2][0]=1500000 legacy_default[2][0]=1400000 legacy_current[2][1]=7000000 "
    "legacy_default[2][1]=7500000\n";
// Card 2: every reader of the page fails.
const char kFailingCard[] =
    "card name=\"NVIDIA GeForce RTX 4060\"\n"
    "fault id=0xCEEE8E9F status=-1 card=2\nfault id=0x2DDFB66E status=-1 card=2\n"
    "fault id=0x63E2F56F status=-1 card=2\nfault id=0x0BE17923 status=-1 card=2\n"
    "fault id=0xC7026A87 status=-1 card=2\nfault id=0xDCB616C3 status=-1 card=2\n"
    "fault id=0x1EA54A3B status=-1 card=2\nfault id=0xBA94C56E status=-1 card=2\n"
    "fault id=0x86F05D7A status=-1 card=2\nfault id=0x46FBEB03 status=-1 card=2\n"
    "fault id=0x57F7CAAC status=-1 card=2\nfault id=0xACC3DA0A status=-1 card=2\n"
    "fault id=0x1BB18724 status=-1 card=2\n";

class InfoPageTest : public KestrelTest {
protected:
    HWND Page() const { return kestrel.page(InformationPage); }
    std::wstring Text(UINT id) const { return WindowText(kestrel.item(Page(), id)); }
    void ExpectFacts(const std::wstring (&values)[kFacts], const std::wstring (&captions)[kFacts]) const {
        for (int i = 0; i < kFacts; ++i) {
            if (i == 1) {
                EXPECT_EQ(Text(Value(i)).rfind(L": Microsoft Windows", 0), 0u) << Text(Value(i)).c_str();
            } else {
                EXPECT_EQ(Text(Value(i)), values[i]) << i;
            }
            EXPECT_EQ(Text(Caption(i)), captions[i]) << i;
        }
    }
};

TEST_F(InfoPageTest, ThreeCardsFullFactsLegacyClocksAndFailingReaders) {
    const std::string machine = std::string(kFullCard) + kLegacyCard + kFailingCard;
    std::wstring defaults[kFacts], samples[kFacts];
    for (int i = 0; i < kFacts; ++i) {
        defaults[i] = kCaptions[i];
        samples[i] = kSamples[i];
    }
    struct Row {
        const wchar_t* card;
        std::wstring values[kFacts];
        std::wstring captions[kFacts];
    };
    Row full{L"/G1", {}, {}};
    const wchar_t* const fullValues[kFacts] = {
        L": 4.16", L"", L": NVIDIA GeForce RTX 4080", L": 10DE - 2704\n", L": 1458 - 40BF\n", L": 536.14",
        L": 9728\n", L": 1750 MHz\n", L": 1915 MHz\n", L": 7000 MHz (14000 MHz data rate)\n",
        L": 7250 MHz (14500 MHz data rate)\n", L": 256-bit\n", L": 8192 MB\n", L": GDDR6X\n", L": 95.02.1A.00.4B",
        L": PCI Express x8",
    };
    Row legacy{L"/G2", {}, {}};
    Row failing{L"/G3", {}, {}};
    for (int i = 0; i < kFacts; ++i) {
        full.values[i] = fullValues[i];
        full.captions[i] = defaults[i];
        legacy.values[i] = fullValues[i];
        legacy.captions[i] = defaults[i];
        failing.values[i] = samples[i];
        failing.captions[i] = defaults[i];
    }
    legacy.values[2] = L": NVIDIA GeForce GTX 970";
    legacy.values[3] = L": 10DE - 2F04\n";
    legacy.values[4] = L": 4B56 - 0401\n";
    legacy.values[6] = L": 3072";  // no sub-pipes: the sample stays
    legacy.values[7] = L": 1500 MHz\n";
    legacy.values[8] = L": 1400 MHz\n";
    legacy.values[9] = L": 7000 MHz (14000 MHz data rate)\n";
    legacy.values[10] = L": 7500 MHz (15000 MHz data rate)\n";
    legacy.values[11] = L": 192-bit\n";
    legacy.values[12] = L": 12288 MB\n";
    legacy.values[14] = L": 95.04.1A.00.4B";
    legacy.values[15] = L": PCI Express x16";
    legacy.captions[7] = L"Grahics clock";
    legacy.captions[8] = L"Grahics default clock";
    legacy.captions[9] = L"Memory clock";
    legacy.captions[10] = L"Memory default clock";
    failing.values[0] = L": 4.16";
    failing.values[5] = L": 536.14";  // the driver's, not the card's

    for (const Row* row : {&full, &legacy, &failing}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row->card)));
        kestrel.scenario(machine);
        // Profile 1, applied at start, keeps the first card's offset on it.
        kestrel.setCardValue(0, L"UserMode1CClkDelta2", L"100");
        ASSERT_TRUE(kestrel.start(row->card));
        kestrel.showPage(InformationPage);
        ExpectFacts(row->values, row->captions);
        if (row == &full) kestrel.saveScreenshot(L"kestrel_info_1280.png");
        EXPECT_EQ(kestrel.quit(), 0u);
    }
}

TEST_F(InfoPageTest, ACardWhoseFactsFailKeepsThePreviousCardsTexts) {
    // Card 0 has no curve offset: the performance-state offset of +75 MHz
    // counts for the graphics clocks; the memory clocks take none.
    kestrel.scenario("card name=\"NVIDIA GeForce RTX 4080\" clock_base[0]=1650000 ps20_clock_offset[0][0]=75000 "
                     "clock_base[4]=7000000 clock_boost[4]=7250000 ps20_clock_offset[0][1]=50000\n"
                     "card\n" + std::string(kFailingCard));
    ASSERT_TRUE(kestrel.start());
    kestrel.showPage(InformationPage);
    EXPECT_EQ(Text(Value(7)), L": 1725 MHz\n");
    EXPECT_EQ(Text(Value(9)), L": 7000 MHz (14000 MHz data rate)\n");
    EXPECT_EQ(Text(Value(10)), L": 7250 MHz (14500 MHz data rate)\n");
    std::wstring before[kFacts];
    for (int i = 0; i < kFacts; ++i) before[i] = Text(Value(i));
    EXPECT_EQ(before[2], L": NVIDIA GeForce RTX 4080");
    // The third entry of the menu; the page asks the failing card, which answers nothing.
    kestrel.sim().clearLog();
    PickCard(kestrel, 3);
    bool askedCard2 = false;
    for (const auto& call : kestrel.sim().calls(0xCEEE8E9F /* full name */)) askedCard2 |= call.card == 2;
    ASSERT_TRUE(askedCard2) << "card 2 was not selected";
    for (int i = 0; i < kFacts; ++i) EXPECT_EQ(Text(Value(i)), before[i]) << i;
    EXPECT_EQ(Text(Caption(7)), L"Graphic base clock");
}

TEST_F(InfoPageTest, FullSizeScreenshot) {
    kestrel.scenario(kFullCard);
    ASSERT_TRUE(kestrel.start(L"", true, KestrelAt(L"kestrel1920info")));
    kestrel.showPage(InformationPage);
    EXPECT_EQ(Text(Value(2)), L": NVIDIA GeForce RTX 4080");
    RECT r = WindowRectOf(kestrel.main());
    EXPECT_EQ(r.right - r.left, 1920);
    kestrel.saveScreenshot(L"kestrel_info_1920.png");
}

}  // namespace
