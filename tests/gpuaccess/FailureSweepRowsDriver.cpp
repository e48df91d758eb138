// Sweep rows: the driver frame, clocks and performance states, card facts.
#include "FailureSweep.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/NvApiFrame.h"

namespace {

using sweep::Output;
using sweep::Row;

// Ids the rows below fail. Each clock and PS20 setter is swept from both sides: a failed read must
// keep the write from being sent, and a failed write must not be followed by a fresh read of the
// same pair.
constexpr uint32_t kAllClocks = 0xDCB616C3;
constexpr uint32_t kLegacyGet = 0x1EA54A3B;
constexpr uint32_t kLegacySet = 0x07BCF4AC;
constexpr uint32_t kPs20Get = 0x6FF81213;
constexpr uint32_t kPs20Set = 0x0F4DAE6B;
// Three readers share kInfo. Under status -9 the clock reader expects only its first version to be
// tried, while the level and voltage readers expect the whole kInfoAll ladder.
constexpr uint32_t kInfo = 0xBA94C56E;
// Only the voltage-max setter fails this id, and it still expects its normal result of 50.
constexpr uint32_t kSteps = 0x28766157;

// Under status -9 the test collects every version the failed id was called with, starting from the
// failing one, and compares that list with the row's ladder. Rows given kPs20Readers expect two
// versions in this order, and rows given kPs20All expect all three.
const std::vector<uint32_t> kPs20Readers = {0x31CF8, 0x11C94};
const std::vector<uint32_t> kPs20All = {0x31CF8, 0x21CF8, 0x11C94};
const std::vector<uint32_t> kInfoAll = {0x32494, 0x22494, 0x11890};
// Prepended to the fault line, so the simulated card starts in a performance state with non-zero
// clock, voltage and overvolt offsets for the readers to find.
constexpr const char* kOffsets = "card pstate=8 ps20_clock_offset[0][0]=-200000 ps20_volt_offset[0][0]=-25000 ov_uv[0]=50000";

// Both text getters write up to 64 wide characters into the row's output. Their first rows
// therefore expect the buffer left untouched, and only the second-id rows set withOutputAllowed.
long long BiosText(Output& o) { return GetBIOSVersionNvAPI(0, o.as<wchar_t>(), 64); }
long long BusText(Output& o) { return GetBusTypeNvAPI(0, o.as<wchar_t>(), 64); }

// Each Row gives a label, the driver id to fail, the call under test and the result it should
// return, and the test runs it once per swept status. The InitializeNvAPI rows skip the usual
// initialize step because initialization is the call under test. The two enumeration rows expect 1
// because their scenario sets up two cards of different kinds.
const sweep::RowFile kRows({
    Row{"InitializeNvAPI", kNvIdInitialize, [](Output&) { return InitializeNvAPI(); }, 0}.withoutInitialize(),
    // One enumeration failing leaves the other's card in the table.
    Row{"InitializeNvAPI", kNvIdEnumPhysicalGpus, [](Output&) { return InitializeNvAPI(); }, 1}
        .withoutInitialize()
        .withScenario("card\ncard kind=tcc"),
    Row{"InitializeNvAPI", kNvIdEnumTccGpus, [](Output&) { return InitializeNvAPI(); }, 1}
        .withoutInitialize()
        .withScenario("card\ncard kind=tcc"),

    Row{"GetAllClockFrequenciesNvAPI", kAllClocks, [](Output&) { return GetAllClockFrequenciesNvAPI(0, 0, 1); }, 0}
        .withLadder({0x30108, 0x20108, 0x10108}),
    Row{"GetClockNvAPI", kLegacyGet, [](Output&) { return GetClockNvAPI(0, 0, 0, 0); }, 0}.withLadder({0x22A74, 0x12A74}),
    Row{"SetClockNvAPI", kLegacyGet, [](Output&) { return SetClockNvAPI(0, 0, 1, 1500); }, 0}
        .withLadder({0x22A74})
        .withNoLater({kLegacySet}),
    Row{"SetClockNvAPI", kLegacySet, [](Output&) { return SetClockNvAPI(0, 0, 1, 1500); }, 0}.withNoLater({kLegacyGet}),
    Row{"GetCurrentPstateNvAPI", 0x927DA4F6, [](Output&) { return GetCurrentPstateNvAPI(0); }, 0}.withScenario(kOffsets),
    Row{"GetPstates20NvAPI", kPs20Get, [](Output&) { return GetPstates20NvAPI(0, 0, 0, 0); }, 0}
        .withLadder(kPs20Readers)
        .withScenario(kOffsets),
    Row{"GetPstates20VoltageNvAPI", kPs20Get, [](Output&) { return GetPstates20VoltageNvAPI(0, 0, 0, 1); }, 0}
        .withLadder(kPs20Readers),
    Row{"GetPstates20VoltageMaxNvAPI", kPs20Get, [](Output&) { return GetPstates20VoltageMaxNvAPI(0, 0, 3); }, 0}
        .withLadder(kPs20All),
    Row{"SetPstates20NvAPI", kPs20Set, [](Output&) { return SetPstates20NvAPI(0, 0, 0, -150); }, 0}
        .withNoLater({kPs20Get}),
    Row{"SetPstates20NvAPI", kPs20Get, [](Output&) { return SetPstates20NvAPI(0, 0, 0, -150); }, 0}
        .withLadder(kPs20Readers),
    Row{"SetPstates20VoltageNvAPI", kPs20Set, [](Output&) { return SetPstates20VoltageNvAPI(0, 0, 0, 25); }, 0}
        .withNoLater({kPs20Get}),
    Row{"SetPstates20VoltageNvAPI", kPs20Get, [](Output&) { return SetPstates20VoltageNvAPI(0, 0, 0, 25); }, 0}
        .withLadder(kPs20Readers),
    // A failed step query is no failure: the usual 6250 µV step stands in.
    Row{"SetPstates20VoltageMaxNvAPI", kSteps, [](Output&) { return SetPstates20VoltageMaxNvAPI(0, 0, 50); }, 50},
    Row{"SetPstates20VoltageMaxNvAPI", kPs20Set, [](Output&) { return SetPstates20VoltageMaxNvAPI(0, 0, 50); }, 0}
        .withNoLater({kPs20Get}),
    Row{"SetPstates20VoltageMaxNvAPI", kPs20Get, [](Output&) { return SetPstates20VoltageMaxNvAPI(0, 0, 50); }, 0}
        .withLadder(kPs20All),
    Row{"GetPstatesClockNvAPI", kInfo, [](Output&) { return GetPstatesClockNvAPI(0, 0, 0); }, 0}.withLadder({0x32494}),
    Row{"GetPstatesLevelNvAPI", kInfo, [](Output&) { return GetPstatesLevelNvAPI(0); }, 0}.withLadder(kInfoAll),
    Row{"GetPstatesVoltageNvAPI", kInfo, [](Output&) { return GetPstatesVoltageNvAPI(0, 8, 0); }, 0}.withLadder(kInfoAll),

    Row{"GetBIOSVersionNvAPI", 0xACC3DA0A, BiosText, 0},
    // Without the OEM revision the text still reads, with 00 in its place.
    Row{"GetBIOSVersionNvAPI", 0x2D43FB31, BiosText, 1}.withOutputAllowed(),
    Row{"GetBusTypeNvAPI", 0x1BB18724, BusText, 0},
    Row{"GetBusTypeNvAPI", 0xD048C3B1, BusText, 1}.withOutputAllowed(),
    Row{"GetDriverVersionNvAPI", 0x2926AAAD, [](Output& o) { return GetDriverVersionNvAPI(o.as<wchar_t>(), 64); }, 0},
    Row{"GetFullNameNvAPI", 0xCEEE8E9F, [](Output& o) { return GetFullNameNvAPI(0, o.as<wchar_t>()); }, 0},
    Row{"GetGpuCoreCount", 0xC7026A87, [](Output&) { return GetGpuCoreCount(0); }, 0},
    Row{"GetPCIIdentifiersNvAPI", 0x2DDFB66E,
        [](Output& o) {
            // The output is viewed as four consecutive unsigned longs, one slot per identifier.
            // outputAllowed is off, so a failing call must write none of them.
            unsigned long* words = o.as<unsigned long>();
            return GetPCIIdentifiersNvAPI(0, &words[0], &words[1], &words[2], &words[3]);
        },
        0},
    Row{"GetPartitionCountNvAPI", 0x86F05D7A, [](Output&) { return GetPartitionCountNvAPI(0); }, 0},
    Row{"GetRamType", 0x57F7CAAC, [](Output& o) { return GetRamType(0, o.as<wchar_t>(), 64); }, 0},
    Row{"GetShaderPipeCountNvAPI", 0x63E2F56F, [](Output&) { return GetShaderPipeCountNvAPI(0); }, 0},
    Row{"GetShaderSubPipeCountNvAPI", 0x0BE17923, [](Output&) { return GetShaderSubPipeCountNvAPI(0); }, 0},
    Row{"GetUtilizationNvAPI", 0x60DED2ED, [](Output&) { return static_cast<long long>(GetUtilizationNvAPI(0, 0)); }, -1},
    Row{"GetVideoMemoryNvAPI", 0x46FBEB03, [](Output&) { return GetVideoMemoryNvAPI(0); }, 0},
});

}  // namespace
