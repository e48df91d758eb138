// A failing driver never takes the layer down: the rows of every
// FailureSweepRows*.cpp file, each failed with every status the layer tells
// apart (see FailureSweep.h for what a row holds and how rows are added).
#include "FailureSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"

namespace sweep {

// A function-local static is built on its first call, so code running during static initialisation
// in other files can add to it whatever order those files initialise in.
std::vector<Row>& AllRows() {
    static std::vector<Row> rows;
    return rows;
}

}  // namespace sweep

namespace {

using testsupport::SimDriver;

// Pairs a row with one swept status; AllCases builds one for each status the row does not list as
// skipped.
struct Case {
    const sweep::Row* row;
    int status;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.row->label << " with status " << c.status; }

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const sweep::Row& row : sweep::AllRows()) {
        for (int status : sweep::Statuses()) {
            if (std::find(row.skipped.begin(), row.skipped.end(), status) == row.skipped.end()) {
                cases.push_back(Case{&row, status});
            }
        }
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    char text[32];
    // Example: label GetGpuCoreCount, id 0xC7026A87 and status -9 give
    // GetGpuCoreCount_C7026A87_Minus9. Negating the status keeps the minus sign out of the name.
    snprintf(text, sizeof text, "_%08X_Minus%d", static_cast<unsigned>(info.param.row->id), -info.param.status);
    return std::string(info.param.row->label) + text;
}

int g_warnings = 0;
// Counts warning boxes instead of showing them while a case runs.
void CountWarning(const wchar_t*, const wchar_t*) { ++g_warnings; }

class FailureSweep : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { SetDebugModeWarningBox(CountWarning); }
    void TearDown() override {
        SetDebugModeWarningBox(nullptr);
        // Removes the counting hook and re-arms the warning with 1, so each case starts from the
        // same warning state.
        ArmDebugModeWarning(1);
    }
    SimDriver sim;
};

TEST_P(FailureSweep, FailsCleanly) {
    const sweep::Row& row = *GetParam().row;
    const int status = GetParam().status;
    char fault[96];
    // Appends to the row's scenario the line that makes the row's id fail with the swept status.
    snprintf(fault, sizeof fault, "\nfault id=0x%08X status=%d", static_cast<unsigned>(row.id), status);
    sim.configure(row.scenario + fault);
    if (row.initializeFirst) {
        ASSERT_GE(InitializeNvAPI(), 1);
    }
    // Clears the log so calls made by InitializeNvAPI are not taken for calls of the function
    // under test.
    sim.clearLog();

    sweep::Output out;
    EXPECT_EQ(row.call(out), row.expectedFor(status));
    if (!row.outputAllowed) {
        EXPECT_TRUE(out.untouched()) << "an output was written";
    }

    auto calls = sim.allCalls();
    auto failed = std::find_if(calls.begin(), calls.end(),
                               [&](const nvsim::SimLogEntry& e) { return e.id == row.id && e.status == status; });
    ASSERT_NE(failed, calls.end()) << "the function never called the failing id";
    // Starts from the failing call. Under status -9 each later call of the same id adds its
    // version, and only that status may repeat the id.
    std::vector<uint32_t> versions{failed->version};
    for (auto later = failed + 1; later != calls.end(); ++later) {
        if (later->id == row.id && status == -9) {
            versions.push_back(later->version);
            continue;
        }
        EXPECT_NE(later->id, row.id) << "the failed call was repeated";
        EXPECT_EQ(std::count(row.noLater.begin(), row.noLater.end(), later->id), 0)
            << std::hex << "call 0x" << later->id << " after the failed call";
    }
    if (status == -9 && !row.ladder.empty()) {
        EXPECT_EQ(versions, row.ladder) << "each version of the ladder once, newest first";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryId, FailureSweep, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
