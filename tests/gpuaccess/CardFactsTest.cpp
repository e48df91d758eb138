// Card facts and usage over the simulated driver: the text formatters, the
// counters, the PCI words, usage by domain and the memory size rounding.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>

#include "SimDriver.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using testsupport::SimDriver;

// Ids under which the simulated driver logs calls; sim.calls(id) lists each call made with that
// id.
constexpr uint32_t kUsageId = 0x60DED2ED;
constexpr uint32_t kBiosId = 0xACC3DA0A;
constexpr uint32_t kFrameBufferId = 0x46FBEB03;

// Every test calls start first. Clearing the log after initialization keeps only the calls the
// test itself makes.
class CardFactsTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    SimDriver sim;
};

enum class TextFn { Bios, Bus, Driver, Ram };

// The driver formatter is the only one without a slot argument. The -1 is reached only for a value
// outside the enum.
int CallText(TextFn fn, wchar_t* text, unsigned count) {
    switch (fn) {
    case TextFn::Bios: return GetBIOSVersionNvAPI(0, text, count);
    case TextFn::Bus: return GetBusTypeNvAPI(0, text, count);
    case TextFn::Driver: return GetDriverVersionNvAPI(text, count);
    case TextFn::Ram: return GetRamType(0, text, count);
    }
    return -1;
}

struct TextCase {
    const char* label;
    const char* scenario;
    TextFn fn;
    int result;
    const wchar_t* text;  // "keep" when the buffer is left as it was
};

class TextTable : public CardFactsTest, public testing::WithParamInterface<TextCase> {};

// The buffer starts as "keep", so a formatter that leaves the text alone is seen. 64 characters
// hold every expected text.
TEST_P(TextTable, FormatsWhatTheDriverReports) {
    const TextCase& c = GetParam();
    start(c.scenario);
    wchar_t text[64] = L"keep";
    EXPECT_EQ(CallText(c.fn, text, 64), c.result);
    EXPECT_STREQ(text, c.text);
}

// The BIOS text is the four revision bytes, high to low, followed by the OEM's low byte: 0x3AB
// gives AB. A failed OEM query still succeeds with 00, and a failed lane query still succeeds with
// x0. bus_type 2 succeeds without writing.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTable,
    testing::Values(
        TextCase{"Bios", "card bios_revision=0x86041A00 bios_oem=0x12", TextFn::Bios, 1, L"86.04.1A.00.12"},
        TextCase{"BiosOemUsesLowByte", "card bios_revision=0x0100FF0A bios_oem=0x3AB", TextFn::Bios, 1,
                 L"01.00.FF.0A.AB"},
        TextCase{"BiosOemFailureCountsAsZero", "card bios_revision=0x86041A00\nfault id=0x2D43FB31 status=-1",
                 TextFn::Bios, 1, L"86.04.1A.00.00"},
        TextCase{"BiosFailure", "card\nfault id=0xACC3DA0A status=-1", TextFn::Bios, 0, L"keep"},
        TextCase{"BusPci", "card bus_type=1", TextFn::Bus, 1, L"PCI"},
        TextCase{"BusPcieLanes", "card bus_type=3 pcie_lanes=8", TextFn::Bus, 1, L"PCI Express x8"},
        TextCase{"BusPcieLaneFailure", "card bus_type=3 pcie_lanes=16\nfault id=0xD048C3B1 status=-1", TextFn::Bus,
                 1, L"PCI Express x0"},
        TextCase{"BusFpci", "card bus_type=4", TextFn::Bus, 1, L"FPCI"},
        TextCase{"BusAxi", "card bus_type=5", TextFn::Bus, 1, L"AXI"},
        TextCase{"BusZeroUnknown", "card bus_type=0", TextFn::Bus, 1, L"Unknown"},
        TextCase{"BusSixUnknown", "card bus_type=6", TextFn::Bus, 1, L"Unknown"},
        TextCase{"BusTwoLeavesText", "card bus_type=2", TextFn::Bus, 1, L"keep"},
        TextCase{"BusFailure", "card\nfault id=0x1BB18724 status=-1", TextFn::Bus, 0, L"keep"},
        TextCase{"Driver", "machine driver_version=47214\ncard", TextFn::Driver, 1, L"472.14"},
        TextCase{"DriverPadded", "machine driver_version=9912\ncard", TextFn::Driver, 1, L" 99.12"},
        TextCase{"DriverMinorZeroPadded", "machine driver_version=53605\ncard", TextFn::Driver, 1, L"536.05"},
        TextCase{"DriverFailure", "card\nfault id=0x2926AAAD status=-1", TextFn::Driver, 0, L"keep"},
        TextCase{"RamBlank", "card ram_type=0", TextFn::Ram, 1, L" "},
        TextCase{"RamGddr5", "card ram_type=8", TextFn::Ram, 1, L"GDDR5"},
        TextCase{"RamSddr4", "card ram_type=13", TextFn::Ram, 1, L"SDDR4"},
        TextCase{"RamGddr6x", "card ram_type=15", TextFn::Ram, 1, L"GDDR6X"},
        TextCase{"RamSixteen", "card ram_type=16", TextFn::Ram, 1, L"-"},
        TextCase{"RamNegative", "card ram_type=-1", TextFn::Ram, 1, L"-"},
        TextCase{"RamFailure", "card\nfault id=0x57F7CAAC status=-1", TextFn::Ram, 0, L"keep"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.label; });

// Every formatter stays inside the count it is given and terminates.
TEST_F(CardFactsTest, FormattersRespectSmallBuffers) {
    // One card that every formatter can read in full, so the only difference between cases is the
    // count.
    start("machine driver_version=47214\ncard bios_revision=0x86041A00 bios_oem=0x12 bus_type=3 pcie_lanes=16 "
          "ram_type=15");
    struct Expect {
        TextFn fn;
        unsigned count;
        const wchar_t* text;
    };
    // Each text is cut to count-1 characters plus the terminator. Bus with 5 keeps "PCI " from
    // "PCI Express x16", and RAM with 7 fits all of "GDDR6X".
    const Expect cases[] = {
        {TextFn::Bios, 6, L"86.04"},  {TextFn::Bios, 1, L""},           {TextFn::Bus, 5, L"PCI "},
        {TextFn::Driver, 4, L"472"},  {TextFn::Ram, 3, L"GD"},          {TextFn::Ram, 7, L"GDDR6X"},
    };
    for (const Expect& e : cases) {
        wchar_t text[32];
        // Filling with '#' shows any character written at or past the count.
        wmemset(text, L'#', 32);
        EXPECT_EQ(CallText(e.fn, text, e.count), 1) << e.count;
        EXPECT_STREQ(text, e.text);
        for (unsigned i = e.count; i < 32; ++i) ASSERT_EQ(text[i], L'#') << "written past the count at " << i;
    }
    // A count of 0 returns 0 and writes nothing, not even a terminator.
    wchar_t untouched[4] = L"abc";
    for (TextFn fn : {TextFn::Bios, TextFn::Bus, TextFn::Driver, TextFn::Ram}) {
        EXPECT_EQ(CallText(fn, untouched, 0), 0);
        EXPECT_STREQ(untouched, L"abc");
    }
}

// The narrow driver name is widened and terminated; '#' filling shows that a missing terminator
// would fail STREQ.
TEST_F(CardFactsTest, FullNameIsConvertedAndTerminated) {
    start("card name=\"NVIDIA GeForce RTX 4080\"");
    wchar_t name[80];
    wmemset(name, L'#', 80);
    EXPECT_EQ(GetFullNameNvAPI(0, name), 1);
    EXPECT_STREQ(name, L"NVIDIA GeForce RTX 4080");
}

// The function takes no count, so the test checks that a 64-byte name keeps 63 characters plus the
// terminator inside 64. Positions 64 to 79 stay '#'.
TEST_F(CardFactsTest, FullNameOfSixtyFourBytesStaysInsideSixtyFourCharacters) {
    std::string longName(64, 'N');
    start("card name=\"" + longName + "\"");
    wchar_t name[80];
    wmemset(name, L'#', 80);
    EXPECT_EQ(GetFullNameNvAPI(0, name), 1);
    EXPECT_EQ(std::wstring(name), std::wstring(63, L'N'));
    for (int i = 64; i < 80; ++i) ASSERT_EQ(name[i], L'#') << i;
}

// A failed name query returns 0 and leaves the text as it was.
TEST_F(CardFactsTest, FullNameFailureLeavesText) {
    start("card\nfault id=0xCEEE8E9F status=-1");
    wchar_t name[64] = L"keep";
    EXPECT_EQ(GetFullNameNvAPI(0, name), 0);
    EXPECT_STREQ(name, L"keep");
    EXPECT_EQ(GetFullNameNvAPI(5, name), 0);  // an empty slot goes to the driver and fails there
    EXPECT_STREQ(name, L"keep");
}

// Each counter returns the driver's value, and 0 when its own query fails.
TEST_F(CardFactsTest, CountersAndTheirFailure) {
    start("card cores=10240 partitions=4 shader_pipes=80 shader_subpipes=128");
    EXPECT_EQ(GetGpuCoreCount(0), 10240);
    EXPECT_EQ(GetPartitionCountNvAPI(0), 4);
    EXPECT_EQ(GetShaderPipeCountNvAPI(0), 80);
    EXPECT_EQ(GetShaderSubPipeCountNvAPI(0), 128);
    // The second scenario fails each of the four counter queries while the earlier initialization
    // stays in force.
    sim.configure("card\nfault id=0xC7026A87 status=-1\nfault id=0x86F05D7A status=-1\n"
                  "fault id=0x63E2F56F status=-1\nfault id=0x0BE17923 status=-1");
    EXPECT_EQ(GetGpuCoreCount(0), 0);
    EXPECT_EQ(GetPartitionCountNvAPI(0), 0);
    EXPECT_EQ(GetShaderPipeCountNvAPI(0), 0);
    EXPECT_EQ(GetShaderSubPipeCountNvAPI(0), 0);
}

// The four PCI words come through unchanged.
TEST_F(CardFactsTest, PciIdentifierWords) {
    start("card device=0x220410DE subsystem=0x56781234 revision=0xA1 ext_device=0x2204");
    unsigned long device = 0, subsystem = 0, revision = 0, ext = 0;
    ASSERT_EQ(GetPCIIdentifiersNvAPI(0, &device, &subsystem, &revision, &ext), 1);
    EXPECT_EQ(device, 0x220410DEul);
    EXPECT_EQ(subsystem, 0x56781234ul);
    EXPECT_EQ(revision, 0xA1ul);
    EXPECT_EQ(ext, 0x2204ul);
    sim.configure("card\nfault id=0x2DDFB66E status=-1");
    // On failure the outputs are left untouched, so the 7 placed in advance survives.
    device = 7;
    EXPECT_EQ(GetPCIIdentifiersNvAPI(0, &device, &subsystem, &revision, &ext), 0);
    EXPECT_EQ(device, 7ul);
}

struct UsageCase {
    const char* label;
    const char* scenario;
    int domain;
    long percent;
};

class UsageTable : public CardFactsTest, public testing::WithParamInterface<UsageCase> {};

// Domain numbers are not entry indexes: 0 reads entry 0, 4 reads entry 1, and 2 and 3 read entries
// 2 and 3.
TEST_P(UsageTable, ReadsTheDomainsEntry) {
    const UsageCase& c = GetParam();
    start(c.scenario);
    EXPECT_EQ(GetUtilizationNvAPI(0, c.domain), c.percent);
}

constexpr const char* kUsageCard =
    "card usage_percent[0]=61 usage_percent[1]=34 usage_percent[2]=12 usage_percent[3]=7";

// A zero reading is returned as 0. An entry marked absent, or a failed query, gives -1 while the
// other entries are still read.
INSTANTIATE_TEST_SUITE_P(
    Domains, UsageTable,
    testing::Values(UsageCase{"Gpu", kUsageCard, 0, 61}, UsageCase{"FrameBuffer", kUsageCard, 4, 34},
                    UsageCase{"VideoEngine", kUsageCard, 2, 12}, UsageCase{"BusInterface", kUsageCard, 3, 7},
                    UsageCase{"ZeroIsAReading", "card usage_percent[0]=0", 0, 0},
                    UsageCase{"VideoEngineAbsent", "card usage_present[2]=0 usage_percent[2]=12", 2, -1},
                    UsageCase{"GpuStillThere", "card usage_present[2]=0 usage_percent[0]=44", 0, 44},
                    UsageCase{"Failure", "card\nfault id=0x60DED2ED status=-1", 0, -1}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.label; });

// Domains 1, 5 and -1 get -1 before any driver call. Domain 0 then makes exactly one usage call,
// at version word 0x10048.
TEST_F(CardFactsTest, UsageOfAnUnknownDomainAsksNoDriver) {
    start("card");
    for (int domain : {1, 5, -1}) EXPECT_EQ(GetUtilizationNvAPI(0, domain), -1) << domain;
    EXPECT_TRUE(sim.calls(kUsageId).empty());
    EXPECT_GE(GetUtilizationNvAPI(0, 0), 0);
    ASSERT_EQ(sim.calls(kUsageId).size(), 1u);
    EXPECT_EQ(sim.calls(kUsageId)[0].version, 0x10048u);
}

// Kilobytes are rounded to the nearest megabyte, with halves going up. 8704 is 8.5×1024 and gives
// 9, while 8703 gives 8. 511 is under half and gives 0. 0xFFFFFFFF gives 4194304 without wrapping.
// A failed query gives 0.
TEST_F(CardFactsTest, VideoMemoryRoundsToNearestMegabyte) {
    const struct {
        uint32_t kb;
        int mb;
    } cases[] = {{8191, 8}, {8704, 9}, {8703, 8}, {12582912, 12288}, {0xFFFFFFFFu, 4194304}, {511, 0}};
    for (const auto& c : cases) {
        start("card frame_buffer_kb=" + std::to_string(c.kb));
        EXPECT_EQ(GetVideoMemoryNvAPI(0), c.mb) << c.kb;
    }
    start("card\nfault id=0x46FBEB03 status=-1");
    EXPECT_EQ(GetVideoMemoryNvAPI(0), 0);
}

// Functions with the slot test ask no driver for an empty slot.
TEST_F(CardFactsTest, SlotTestedFunctionsSkipEmptySlots) {
    // Slots 1, -1 and 200 hold no card; the last two ids checked are those faulted in the bus and
    // RAM failure cases above.
    start("card");
    wchar_t text[32] = L"keep";
    EXPECT_EQ(GetBIOSVersionNvAPI(1, text, 32), 0);
    EXPECT_EQ(GetBusTypeNvAPI(1, text, 32), 0);
    EXPECT_EQ(GetRamType(-1, text, 32), 0);
    EXPECT_EQ(GetVideoMemoryNvAPI(200), 0);
    EXPECT_STREQ(text, L"keep");
    EXPECT_TRUE(sim.calls(kBiosId).empty());
    EXPECT_TRUE(sim.calls(kFrameBufferId).empty());
    EXPECT_TRUE(sim.calls(0x1BB18724).empty());
    EXPECT_TRUE(sim.calls(0x57F7CAAC).empty());
}

}  // namespace
