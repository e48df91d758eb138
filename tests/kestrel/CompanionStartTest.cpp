// Kestrel's companion programs as the build lays them out: the build's own
// Kestrel.exe starts the real vireo, Lumatch and Vellum from its skin folder,
// on the simulated card. A program that the build leaves out of that folder
// fails here, whatever its stand-in tests say.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"

namespace {

using testsupport::KestrelSession;
using testsupport::TopWindowOf;
using testsupport::WaitFor;
using testsupport::WindowText;

constexpr UINT kCloseToTray = 12315;
constexpr UINT kVireoButton = 12420;
constexpr UINT kSave = 12416;
constexpr UINT kPollTimer = 12303;
constexpr UINT kGpuClockTile = 12337;
constexpr UINT kFwUpgradeButton = 12463;
constexpr UINT kVellumBox = 12364;
constexpr int kVireoResultLine = 1005;
constexpr int kLumatchCurrentVersion = 12305;
constexpr int kLumatchNewVersion = 12307;
constexpr uint32_t kScanStart = 0xBC4AEE25;
// The default card's curve: graphics points 0..126, memory 127..146.
constexpr int kGraphicsPoints[2] = {0, 126};
constexpr int kMemoryPoints[2] = {127, 146};

const wchar_t* const kCompanions[] = {L"vireo.exe", L"Lumatch.exe", L"Vellum.exe"};

std::wstring SkinFolder() { return testsupport::ProgramFolder() + L"UI\\"; }

bool Visible(HWND window) { return window && IsWindowVisible(window); }

class CompanionStartTest : public testsupport::KestrelTest {
protected:
    void SetUp() override {
        KestrelTest::SetUp();
        if (HasFatalFailure()) return;
        // Kestrel starts none of them while one runs.
        for (const wchar_t* exe : kCompanions) {
            ASSERT_TRUE(testsupport::ProcessesNamed(exe).empty()) << exe << " runs already";
        }
    }
    void TearDown() override {
        companion.kill();
        for (const wchar_t* exe : kCompanions) testsupport::EndProcessesIn(SkinFolder(), exe);
        KestrelTest::TearDown();
    }

    // The build's own Kestrel on the built-in card, with one page shown.
    void Open(int pageIndex) {
        kestrel.scenario("");
        ASSERT_TRUE(kestrel.start());
        kestrel.showPage(pageIndex);
        page = kestrel.page(pageIndex);
        ASSERT_TRUE(Visible(page)) << "page " << pageIndex;
    }

    std::wstring OverclockValue(const wchar_t* skinKey) const {
        return testsupport::TextAtSkinKey(page, L"Overclock", skinKey);
    }

    // The one process of that name becomes `companion`; it must run from the
    // build's skin folder. Kestrel's handler has already waited for it.
    testing::AssertionResult StartedFromSkinFolder(const wchar_t* exe) {
        const std::wstring expected = SkinFolder() + exe;
        std::vector<DWORD> ids;
        WaitFor([&] { return !(ids = testsupport::ProcessesNamed(exe)).empty(); }, 3000);
        if (ids.empty()) return testing::AssertionFailure() << "Kestrel started no " << expected;
        if (ids.size() > 1) return testing::AssertionFailure() << ids.size() << " processes " << exe << " run";
        const std::wstring path = testsupport::ProcessImagePath(ids[0]);
        if (_wcsicmp(path.c_str(), expected.c_str()) != 0) {
            return testing::AssertionFailure() << exe << " runs from " << path << ", not from " << expected;
        }
        if (!companion.attach(ids[0])) return testing::AssertionFailure() << exe << " ended at once";
        return testing::AssertionSuccess();
    }

    // How many points of the card's curve in `points` do not carry `mhz`.
    int PointsOff(const int (&points)[2], int mhz) {
        auto machine = kestrel.sim().snapshot();
        int off = 0;
        for (int p = points[0]; p <= points[1]; ++p) off += machine->cards[0].vf.points[p].offsetKHz != mhz * 1000;
        return off;
    }

    HWND page = nullptr;
    testsupport::ChildProcess companion;
};

// Whether the user sends Kestrel to the notification area while vireo scans,
// or leaves it on the screen with the page open.
class VireoJourneyTest : public CompanionStartTest, public testing::WithParamInterface<bool> {};

TEST_P(VireoJourneyTest, KestrelComesBackWithTheOffsetsTheScanAppliedAndSaveKeepsThem) {
    const bool hiddenDuringScan = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(testsupport::OverclockPage));
    ASSERT_EQ(OverclockValue(L"TextvalueGpuClk"), L"+0");
    kestrel.command(page, kVireoButton);
    ASSERT_TRUE(StartedFromSkinFolder(L"vireo.exe"));
    if (hiddenDuringScan) {
        // As the close button does.
        kestrel.command(kestrel.main(), kCloseToTray);
        ASSERT_FALSE(Visible(kestrel.main()));
        ASSERT_FALSE(Visible(page));
    }

    HWND result = nullptr;
    ASSERT_TRUE(WaitFor([&] { return Visible(result = TopWindowOf(companion.id(), L"Vireo")); }, 30000))
        << "vireo shows no result";
    EXPECT_EQ(WindowText(GetDlgItem(result, kVireoResultLine)),
              L"GPU Clock +120 MHz (Average), Memory Clock +500 MHz. The setting applied.");
    auto starts = kestrel.sim().calls(kScanStart);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].card, 0) << "the card of \"/G1\"";
    if (!hiddenDuringScan) ASSERT_TRUE(Visible(page)) << "the page went away during the scan";

    PostMessageW(result, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(companion.wait(15000), 0u);
    // vireo's last act brought the window back, with the page the user had open.
    EXPECT_TRUE(Visible(kestrel.main())) << "Kestrel stayed in the notification area";
    ASSERT_TRUE(Visible(page));
    EXPECT_EQ(OverclockValue(L"TextvalueGpuClk"), L"+120");
    EXPECT_EQ(OverclockValue(L"TextvalueMemClk"), L"+500");

    // Save as the user presses it next: the card keeps what the scan gave it.
    kestrel.command(page, kSave);
    EXPECT_TRUE(testsupport::WaitBoxCameAndWent(kestrel)) << "the wait box";
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1CClkDelta2"), L"120");
    EXPECT_EQ(kestrel.cardValue(0, L"UserMode1MClkDelta2"), L"500");
    // A few polls later nothing has undone it.
    for (int tick = 0; tick < 3; ++tick) kestrel.timer(kestrel.main(), kPollTimer);
    EXPECT_EQ(OverclockValue(L"TextvalueGpuClk"), L"+120");
    EXPECT_EQ(WindowText(GetDlgItem(kestrel.main(), kGpuClockTile)), L"q=0 v=2625");
    EXPECT_EQ(PointsOff(kGraphicsPoints, 120), 0) << "graphics points without +120 MHz";
    EXPECT_EQ(PointsOff(kMemoryPoints, 500), 0) << "memory points without +500 MHz";
}

INSTANTIATE_TEST_SUITE_P(HiddenOrOnScreen, VireoJourneyTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "HiddenDuringScan" : "LeftOnScreen");
                         });

TEST_F(CompanionStartTest, FirmwareUpgradeStartsLumatchAndKestrelMakesWayForIt) {
    ASSERT_NO_FATAL_FAILURE(Open(testsupport::LightingPage));
    kestrel.command(page, kFwUpgradeButton);
    ASSERT_TRUE(StartedFromSkinFolder(L"Lumatch.exe"));
    EXPECT_EQ(kestrel.process().wait(15000), 0u) << "Kestrel did not close for the flashing tool";

    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return Visible(box = TopWindowOf(companion.id(), L"!!! WARRNING !!!")); }, 30000))
        << "Lumatch shows no warning";
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    // With Kestrel gone the first pass finds no tool: the dialog reads the card it was given.
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        main = TopWindowOf(companion.id(), L"Firmware Upgrade");
        return Visible(main) && WindowText(GetDlgItem(main, kLumatchNewVersion)) != L"N/A";
    }, 15000)) << "Lumatch is still asking to close the tools";
    EXPECT_EQ(WindowText(GetDlgItem(main, kLumatchCurrentVersion)), L"2.3") << "the card of \"/G1\"";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(companion.wait(10000), 0u);
}

TEST_F(CompanionStartTest, TheVellumSettingStartsAndClosesTheSkinFoldersVellum) {
    ASSERT_NO_FATAL_FAILURE(Open(testsupport::SettingPage));
    auto click = [this] {
        SendMessageW(kestrel.item(page, kVellumBox), BM_CLICK, 0, 0);
        kestrel.sync(page);
    };
    click();
    EXPECT_EQ(KestrelSession::setting(L"Vellum"), L"1");
    ASSERT_TRUE(StartedFromSkinFolder(L"Vellum.exe"));
    // Its hidden window is what Kestrel closes.
    ASSERT_TRUE(WaitFor([&] { return TopWindowOf(companion.id(), L"Vellum") != nullptr; }, 15000))
        << "Vellum shows no window";
    click();
    EXPECT_EQ(KestrelSession::setting(L"Vellum"), L"0");
    EXPECT_NE(companion.wait(3000), static_cast<DWORD>(STILL_ACTIVE)) << "Vellum still runs";
    EXPECT_TRUE(testsupport::ProcessesNamed(L"Vellum.exe").empty());
}

}  // namespace
