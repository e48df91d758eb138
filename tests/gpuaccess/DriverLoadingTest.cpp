// Where the driver library comes from: the system folder only, never a copy
// beside the program; and a machine without any driver library.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Artifacts.h"
#include "DriverOverride.h"
#include "ProcessRunner.h"
#include "SimDriver.h"

namespace {

using testsupport::SimDriver;

constexpr DWORD kCardsMask = 0xFF;
constexpr DWORD kLoaded = 0x100;
constexpr DWORD kFromSystemFolder = 0x200;
constexpr DWORD kReadingFailed = 0x400;

std::wstring ProbePath() { return testsupport::ProgramFolder() + L"gpuaccess_driver_probe.exe"; }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int CallsFrom(SimDriver& sim, DWORD pid) {
    int n = 0;
    for (const auto& c : sim.allCalls()) n += c.pid == pid ? 1 : 0;
    return n;
}

TEST(DriverLoading, TheCopyBesideTheProgramIsNeverTheOneLoaded) {
    // The probe sits in the build's program folder, beside a copy of the driver.
    ASSERT_TRUE(FileExists(testsupport::ProgramFolder() + L"nvapi64.dll"));
    SimDriver sim;
    sim.configure("card\ncard kind=tcc");
    testsupport::ChildProcess probe;
    ASSERT_TRUE(probe.start(ProbePath(), L""));
    DWORD code = probe.wait(60000);
    ASSERT_NE(code, STILL_ACTIVE);
    EXPECT_EQ(code & kCardsMask, 2u);
    EXPECT_EQ(code & (kLoaded | kFromSystemFolder | kReadingFailed), kLoaded | kFromSystemFolder);
}

TEST(DriverLoading, NoDriverGivesNoCardsAndNoCall) {
    SimDriver sim;
    sim.configure("card");
    sim.clearLog();
    testsupport::DriverDisabledFor noDriver(L"gpuaccess_driver_probe.exe");
    testsupport::ChildProcess probe;
    ASSERT_TRUE(probe.start(ProbePath(), L""));
    DWORD code = probe.wait(60000);
    ASSERT_NE(code, STILL_ACTIVE);
    EXPECT_EQ(code, kReadingFailed);
    EXPECT_EQ(CallsFrom(sim, probe.id()), 0);
}

// The driver's settings outlive the program that wrote them.
TEST(DriverLoading, FrameRateLimitWrittenInOneRunIsReadInTheNext) {
    SimDriver sim;
    sim.configure("card");
    testsupport::ChildProcess writer;
    ASSERT_TRUE(writer.start(ProbePath(), L"/frl 75"));
    EXPECT_EQ(writer.wait(60000), 75u);
    testsupport::ChildProcess reader;
    ASSERT_TRUE(reader.start(ProbePath(), L"/frl"));
    EXPECT_EQ(reader.wait(60000), 75u);
    auto machine = sim.snapshot();
    EXPECT_EQ(machine->driverSettings.saves, 1u);
    EXPECT_EQ(machine->driverSettings.openContexts, 0u);
}

// A job that shut-down's bounded wait left behind goes on calling the driver
// while the program's statics are torn down; it must find the program's
// function table as it was, not one destroyed under it.
TEST(DriverLoading, CallsMadeWhileTheProgramEndsFindTheFunctionTableWhole) {
    SimDriver sim;
    for (unsigned limit : {61u, 83u}) {
        SCOPED_TRACE(limit);
        sim.configure("card");
        testsupport::ChildProcess plain;
        ASSERT_TRUE(plain.start(ProbePath(), L"/frl " + std::to_wstring(limit)));
        ASSERT_EQ(plain.wait(60000), limit);
        const int32_t queries = sim.snapshot()->queries;
        EXPECT_GT(queries, 0);
        sim.configure("card");
        testsupport::ChildProcess late;
        ASSERT_TRUE(late.start(ProbePath(), L"/late " + std::to_wstring(limit)));
        EXPECT_EQ(late.wait(60000), limit);
        EXPECT_EQ(sim.snapshot()->queries, queries) << "the late reading asked the driver for its function again";
    }
}

}  // namespace
