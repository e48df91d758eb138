// The settings page as a user meets it: the real Kestrel.exe under Wine,
// its page driven by clicks sent to its controls, checked in the registry,
// the skin file, the processes that run and on screen.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "KestrelSession.h"
#include "PageTestHelpers.h"

namespace {

using testsupport::EndProcessesIn;
using testsupport::IsChecked;
using testsupport::KestrelSession;
using testsupport::KestrelTest;
using testsupport::ProcessesNamed;
using testsupport::WaitFor;
using testsupport::WindowText;

constexpr UINT kIntervalEdit = 12349;
constexpr UINT kStartup = 12362, kToolTips = 12363, kVellum = 12364, kTempUnit = 12368, kQuitRestore = 12369;
constexpr UINT kWarnMsg = 12370, kWarnStoppedFan = 12371, kWarnHot = 12372;
constexpr UINT kLabelStoppedFan = 12360, kLabelHot = 12361;
constexpr UINT kScreenSize = 12391, kFontSize = 12394, kApply = 12387;

bool Visible(HWND w) { return IsWindowVisible(w) != FALSE; }

std::string ReadFileText(const std::wstring& path) {
    std::string text;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return text;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    fclose(f);
    return text;
}

int CountOf(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Kestrel.exe and its skin folder copied into a folder of the test's own,
// with the status-monitor stand-in as UI\Vellum.exe: what the page starts,
// closes and rewrites stays inside it.
std::wstring CopyOfKestrel(const wchar_t* name) {
    std::wstring dir = testsupport::ArtifactPath(name) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW((dir + L"UI").c_str(), nullptr);
    const std::wstring from = testsupport::ProgramFolder();
    CopyFileW((from + L"Kestrel.exe").c_str(), (dir + L"Kestrel.exe").c_str(), FALSE);
    WIN32_FIND_DATAW f{};
    HANDLE find = FindFirstFileW((from + L"UI\\*").c_str(), &f);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            if (_wcsicmp(f.cFileName, L"Vellum.exe") == 0) continue;
            CopyFileW((from + L"UI\\" + f.cFileName).c_str(), (dir + L"UI\\" + f.cFileName).c_str(), FALSE);
        } while (FindNextFileW(find, &f));
        FindClose(find);
    }
    CopyFileW((from + L"kestrel_vellum_stub.exe").c_str(), (dir + L"UI\\Vellum.exe").c_str(), FALSE);
    return dir;
}

class SettingPageTest : public KestrelTest {
protected:
    HWND Page() { return kestrel.page(testsupport::SettingPage); }
    HWND Item(UINT id) { return kestrel.item(Page(), id); }
    // Shows the page afresh: every show reads the settings again.
    void ShowPage() {
        kestrel.showPage(testsupport::OverclockPage);
        kestrel.showPage(testsupport::SettingPage);
        kestrel.sync(Page());
    }
    void Click(UINT id) {
        SendMessageW(Item(id), BM_CLICK, 0, 0);
        kestrel.sync(Page());
    }
};

TEST_F(SettingPageTest, RefreshShowsTheStoredSettings) {
    ASSERT_TRUE(kestrel.start());
    const struct {
        const wchar_t* plain[5];  // Autorun, ToolTips, Vellum, TemperatureUnit, QuitState (null: missing)
        const wchar_t* warnMsg;
        bool warn[3];  // 12370, 12371, 12372
        bool details;
    } rows[] = {
        {{L"1", nullptr, L"0", L"1", L"2"}, L"0", {false, false, false}, false},
        {{nullptr, L"1", L"1", L"0", L"1"}, L"1", {true, false, true}, true},
        {{L"0", L"2", nullptr, L"1", L"0"}, L"2", {true, true, false}, true},
        {{L"1", L"1", L"1", nullptr, L"1"}, L"3", {true, true, true}, true},
        {{L"2", L"0", L"0", L"0", nullptr}, L"7", {false, false, false}, false},
        {{nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr, {false, false, false}, false},
    };
    const wchar_t* const names[5] = {L"Autorun", L"ToolTips", L"Vellum", L"TemperatureUnit", L"QuitState"};
    const UINT boxes[5] = {kStartup, kToolTips, kVellum, kTempUnit, kQuitRestore};
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(row++);
        KestrelSession::clearSettings();
        for (int i = 0; i < 5; ++i) {
            if (r.plain[i]) KestrelSession::setSetting(names[i], r.plain[i]);
        }
        if (r.warnMsg) KestrelSession::setSetting(L"WarnMsg", r.warnMsg);
        ShowPage();
        for (int i = 0; i < 5; ++i) {
            bool on = r.plain[i] && wcscmp(r.plain[i], L"1") == 0;
            EXPECT_EQ(IsChecked(Item(boxes[i])), on) << "box " << boxes[i];
        }
        EXPECT_EQ(IsChecked(Item(kWarnMsg)), r.warn[0]);
        EXPECT_EQ(IsChecked(Item(kWarnStoppedFan)), r.warn[1]);
        EXPECT_EQ(IsChecked(Item(kWarnHot)), r.warn[2]);
        for (UINT id : {kWarnStoppedFan, kWarnHot, kLabelStoppedFan, kLabelHot}) {
            EXPECT_EQ(Visible(Item(id)), r.details) << "control " << id;
        }
        // The clock-display boxes never show; the interval edit stays hidden.
        for (UINT id : {12365u, 12366u, 12367u, kIntervalEdit}) EXPECT_FALSE(Visible(Item(id))) << id;
        EXPECT_TRUE(Visible(Item(kVellum)));
    }
    kestrel.saveScreenshot(L"setting_page_1280.png");
}

TEST_F(SettingPageTest, ClicksStoreTheirSettings) {
    KestrelSession::setSetting(L"Interval", L"120");
    ASSERT_TRUE(kestrel.start());
    ShowPage();
    // The hidden edit holds the stored interval, and every command stores it again.
    wchar_t interval[16] = L"";
    SendMessageW(Item(kIntervalEdit), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(interval));
    EXPECT_STREQ(interval, L"120");
    KestrelSession::setSetting(L"Interval", L"5");
    Click(kQuitRestore);
    EXPECT_EQ(KestrelSession::setting(L"Interval"), L"120");
    EXPECT_EQ(KestrelSession::setting(L"QuitState"), L"1");
    EXPECT_TRUE(IsChecked(Item(kQuitRestore)));
    // What the program holds is within 1 to 99: the next show of the page says so.
    auto shownInterval = [&] {
        ShowPage();
        wchar_t text[16] = L"";
        SendMessageW(Item(kIntervalEdit), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    EXPECT_EQ(shownInterval(), L"99");
    SendMessageW(Item(kIntervalEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"0"));
    Click(kQuitRestore);
    EXPECT_EQ(KestrelSession::setting(L"Interval"), L"0");
    EXPECT_EQ(shownInterval(), L"1");
    Click(kQuitRestore);
    SendMessageW(Item(kIntervalEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"7"));
    Click(kQuitRestore);
    EXPECT_EQ(KestrelSession::setting(L"QuitState"), L"0");
    EXPECT_EQ(KestrelSession::setting(L"Interval"), L"7");

    Click(kToolTips);
    EXPECT_EQ(KestrelSession::setting(L"ToolTips"), L"1");
    Click(kToolTips);
    EXPECT_EQ(KestrelSession::setting(L"ToolTips"), L"0");

    // The logon task cannot be registered here (Wine's scheduler refuses the
    // logon trigger): "Autorun" then stays "0" and the box shows it.
    Click(kStartup);
    EXPECT_EQ(KestrelSession::setting(L"Autorun"), L"0");
    EXPECT_FALSE(IsChecked(Item(kStartup)));

    // The temperature unit: the temperature tile is drawn again at once.
    HWND tile = kestrel.item(kestrel.main(), 12338);  // tile 2 shows the GPU temperature
    ASSERT_EQ(WindowText(tile).substr(0, 4), L"q=6 ");
    // Only the unit's place (262, 108, 330, 124 of the tile's design) counts:
    // the number follows the unit at any repaint, the unit only when the tile is rendered again.
    RECT main = testsupport::WindowRectOf(kestrel.main()), at = testsupport::WindowRectOf(tile);
    const double scale = (main.right - main.left) / 1920.0;
    RECT area{at.left - main.left + static_cast<int>(262 * scale), at.top - main.top + static_cast<int>(108 * scale),
              at.left - main.left + static_cast<int>(330 * scale), at.top - main.top + static_cast<int>(124 * scale)};
    auto celsius = kestrel.capture();
    Click(kTempUnit);
    EXPECT_EQ(KestrelSession::setting(L"TemperatureUnit"), L"1");
    auto fahrenheit = kestrel.capture();
    ASSERT_TRUE(celsius.valid() && fahrenheit.valid());
    int differing = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) differing += celsius.pixel(x, y) != fahrenheit.pixel(x, y);
    }
    EXPECT_GT(differing, 0) << "the tile's unit was not drawn again";
    Click(kTempUnit);
    EXPECT_EQ(KestrelSession::setting(L"TemperatureUnit"), L"0");

    // The warning boxes.
    const struct {
        UINT click;
        const wchar_t* warnMsg;
        bool warn[3];
        bool details;
    } warnings[] = {
        {kWarnMsg, L"3", {true, true, true}, true},
        {kWarnStoppedFan, L"1", {true, false, true}, true},
        {kWarnHot, L"0", {false, false, false}, false},  // the last sub-box cleared clears the switch
        {kWarnMsg, L"3", {true, true, true}, true},
        {kWarnHot, L"2", {true, true, false}, true},
        {kWarnMsg, L"0", {false, true, false}, false},
    };
    for (const auto& w : warnings) {
        SCOPED_TRACE(w.click);
        Click(w.click);
        EXPECT_EQ(KestrelSession::setting(L"WarnMsg"), w.warnMsg);
        EXPECT_EQ(IsChecked(Item(kWarnMsg)), w.warn[0]);
        EXPECT_EQ(IsChecked(Item(kWarnStoppedFan)), w.warn[1]);
        EXPECT_EQ(IsChecked(Item(kWarnHot)), w.warn[2]);
        EXPECT_EQ(Visible(Item(kWarnStoppedFan)), w.details);
        EXPECT_EQ(Visible(Item(kLabelHot)), w.details);
    }
}

// Every reader of a setting takes a text of up to 30 characters (63 bytes
// with its null) and none longer: the start ("TemperatureUnit" and, with
// room for 128 characters, "Interval"), the page, the warning check and the
// close. Each round stores "1" followed by blanks to one length, on a card at
// 90 degC whose first fan the profile holds at 55 %.
TEST_F(SettingPageTest, EveryReaderOfASettingTakesTheSameTexts) {
    // The start-up apply sets the card's default temperature target: at 100 degC
    // it leaves the card at 90.
    const std::string scenario =
        "card thermal_target[0]=25600 thermal_default[0]=25600 thermal_max[0]=25600 sensor_c[0]=90 "
        "cooler_auto_level[1]=55";
    struct Round {
        size_t length;
        bool reads;
    };
    const Round rounds[] = {{29, true}, {30, true}, {31, false}, {32, false}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.length);
        KestrelSession::clearSettings();
        kestrel.sim().configure(scenario);
        const std::wstring one = L"1" + std::wstring(r.length - 1, L' ');
        for (const wchar_t* name : {L"TemperatureUnit", L"QuitState", L"WarnMsg"}) {
            KestrelSession::setSetting(name, one.c_str());
        }
        // 127 to 130 characters.
        KestrelSession::setSetting(L"Interval", (L"7" + std::wstring(r.length + 97, L' ')).c_str());
        for (const wchar_t* prefix : {L"", L"UserMode1"}) {
            kestrel.setCardValue(0, (std::wstring(prefix) + L"FanCtrlMode").c_str(), L"1");
        }
        kestrel.setCardValue(0, L"UserMode1FS", L"55");
        ASSERT_TRUE(kestrel.start());
        EXPECT_EQ(testsupport::TextAtSkinKey(kestrel.page(testsupport::OverclockPage), L"Overclock",
                                             L"TextunitTempTarget"),
                  r.reads ? L"'F" : L"'C");

        ShowPage();
        EXPECT_EQ(IsChecked(Item(kTempUnit)), r.reads);
        EXPECT_EQ(IsChecked(Item(kQuitRestore)), r.reads);
        EXPECT_EQ(IsChecked(Item(kWarnMsg)), r.reads);
        EXPECT_EQ(IsChecked(Item(kWarnHot)), r.reads);
        wchar_t interval[16] = L"";
        SendMessageW(Item(kIntervalEdit), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(interval));
        EXPECT_STREQ(interval, r.length + 98 <= 128 ? L"7" : L"3");

        HWND box = testsupport::OwnedWindow(kestrel.main(), L"Warning");
        ASSERT_NE(box, nullptr);
        kestrel.timer(kestrel.main(), 12308);
        EXPECT_EQ(Visible(box), !r.reads) << "the high-temperature warning";
        ShowWindow(box, SW_HIDE);

        ASSERT_EQ(kestrel.sim().snapshot()->cards[0].fans.coolers[1].manual, 1u);
        ASSERT_EQ(kestrel.quit(), 0u);
        EXPECT_EQ(kestrel.sim().snapshot()->cards[0].fans.coolers[1].manual, r.reads ? 0u : 1u)
            << "the fan back under the driver at the close";
    }
}

// The stand-in's events: "start", "close" and "exit" lines with its process id.
class VellumTest : public SettingPageTest {
protected:
    void SetUp() override {
        SettingPageTest::SetUp();
        folder = CopyOfKestrel(L"kestrel_vellum");
        EndProcessesIn(folder, L"Vellum.exe");
        log = folder + L"vellum.log";
        DeleteFileW(log.c_str());
    }
    void TearDown() override {
        SettingPageTest::TearDown();
        // Vellum keeps running after the program ends.
        EndProcessesIn(folder, L"Vellum.exe");
    }
    std::vector<std::wstring> Environment(bool ignoreClose) {
        std::vector<std::wstring> env = {L"VELLUM_STUB_LOG=" + log};
        if (ignoreClose) env.push_back(L"VELLUM_STUB_IGNORE_CLOSE=1");
        return env;
    }
    testing::AssertionResult StartStandIn(testsupport::ChildProcess& stub, bool ignoreClose) {
        if (!stub.start(folder + L"UI\\Vellum.exe", L"", Environment(ignoreClose))) {
            return testing::AssertionFailure() << "stand-in not started";
        }
        if (!WaitFor([] { return FindWindowW(L"#32770", L"Vellum") != nullptr; }, 10000)) {
            return testing::AssertionFailure() << "stand-in shows no window";
        }
        return testing::AssertionSuccess();
    }
    std::wstring folder;
    std::wstring log;
};

TEST_F(VellumTest, ClosedAtStartAndStartedAndClosedByTheBox) {
    testsupport::ChildProcess running;
    ASSERT_TRUE(StartStandIn(running, false));
    // "Vellum" is off: the program closes the one that runs as it starts.
    ASSERT_TRUE(kestrel.start(L"", true, folder + L"Kestrel.exe", Environment(false)));
    EXPECT_EQ(running.wait(5000), 0u) << "not closed by its window";
    EXPECT_EQ(CountOf(ReadFileText(log), "close"), 1);

    ShowPage();
    Click(kVellum);
    EXPECT_EQ(KestrelSession::setting(L"Vellum"), L"1");
    ASSERT_EQ(ProcessesNamed(L"Vellum.exe").size(), 1u) << "started when checked";
    ASSERT_TRUE(WaitFor([] { return FindWindowW(L"#32770", L"Vellum") != nullptr; }, 10000));
    Click(kVellum);
    EXPECT_EQ(KestrelSession::setting(L"Vellum"), L"0");
    EXPECT_TRUE(ProcessesNamed(L"Vellum.exe").empty()) << "still running when cleared";
    std::string events = ReadFileText(log);
    EXPECT_EQ(CountOf(events, "start"), 2);
    EXPECT_EQ(CountOf(events, "close"), 2);
    EXPECT_EQ(CountOf(events, "exit"), 2) << "ended instead of closed";
}

TEST_F(VellumTest, OneThatIgnoresCloseIsEnded) {
    testsupport::ChildProcess running;
    ASSERT_TRUE(StartStandIn(running, true));
    KestrelSession::setSetting(L"Vellum", L"1");
    ASSERT_TRUE(kestrel.start(L"", true, folder + L"Kestrel.exe", Environment(true)));
    // On, and one already runs: nothing is started.
    EXPECT_EQ(ProcessesNamed(L"Vellum.exe").size(), 1u);
    EXPECT_TRUE(running.running());
    ShowPage();
    Click(kVellum);
    EXPECT_EQ(running.wait(5000), 9u) << "not ended after ignoring WM_CLOSE";
    std::string events = ReadFileText(log);
    EXPECT_EQ(CountOf(events, "close"), 1);
    EXPECT_EQ(CountOf(events, "exit"), 0);
}

// ---- Window size ------------------------------------------------------------------

HWND OtherMainWindow(DWORD notProcess) {
    HWND w = FindWindowW(L"#32770", L"Corvane");
    DWORD pid = 0;
    if (w) GetWindowThreadProcessId(w, &pid);
    return w && pid != notProcess ? w : nullptr;
}

TEST_F(SettingPageTest, ApplyRewritesTheSkinAndRestarts) {
    std::wstring folder = CopyOfKestrel(L"kestrel_resize");
    std::wstring cfg = folder + L"UI\\Kestrel.cfg";
    // Sizes that no slider position names: the sliders show 1920 and font size 3.
    WritePrivateProfileStringW(L"DIALOG", L"Shrink", L"1440", cfg.c_str());
    WritePrivateProfileStringW(L"DIALOG", L"Offset", L"5", cfg.c_str());
    ASSERT_TRUE(kestrel.start(L"", true, folder + L"Kestrel.exe"));
    ShowPage();
    EXPECT_EQ(SendMessageW(Item(kScreenSize), TBM_GETPOS, 0, 0), 4);
    EXPECT_EQ(SendMessageW(Item(kFontSize), TBM_GETPOS, 0, 0), 3);
    EXPECT_FALSE(Visible(Item(kApply)));
    SendMessageW(Item(kScreenSize), TBM_SETPOS, TRUE, 4);
    SendMessageW(Page(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(Item(kScreenSize)));
    ASSERT_TRUE(Visible(Item(kApply)));

    DWORD oldId = kestrel.process().id();
    PostMessageW(Page(), WM_COMMAND, MAKEWPARAM(kApply, BN_CLICKED), reinterpret_cast<LPARAM>(Item(kApply)));
    EXPECT_NE(kestrel.process().wait(20000), static_cast<DWORD>(STILL_ACTIVE)) << "the running program was not closed";
    wchar_t shrink[16] = L"", offset[16] = L"";
    GetPrivateProfileStringW(L"DIALOG", L"Shrink", L"", shrink, 16, cfg.c_str());
    GetPrivateProfileStringW(L"DIALOG", L"Offset", L"", offset, 16, cfg.c_str());
    EXPECT_STREQ(shrink, L"1920");
    EXPECT_STREQ(offset, L"3");

    HWND next = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (next = OtherMainWindow(oldId)) != nullptr; }, 30000)) << "no new instance";
    DWORD nextId = 0;
    GetWindowThreadProcessId(next, &nextId);
    // The new instance is not the session's: it is closed (or ended) here whatever happens.
    struct Closer {
        HWND window;
        HANDLE process;
        ~Closer() {
            if (!process) return;
            PostMessageW(window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process, 15000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
            CloseHandle(process);
        }
    } closer{next, OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, nextId)};
    ASSERT_NE(closer.process, nullptr);
    // The new instance runs from the copy, at the size written.
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(next) && SendMessageW(next, 0x802, 1, 1) == 0; }, 30000));
    RECT r = testsupport::WindowRectOf(next);
    EXPECT_EQ(r.right - r.left, 1920);
    // Its settings page on screen, at full size.
    SendMessageW(next, WM_COMMAND, MAKEWPARAM(testsupport::kKestrelPages[0].button, BN_CLICKED), 0);
    HWND page = testsupport::OwnedWindow(next, L"SETTING");
    ASSERT_NE(page, nullptr);
    SendMessageW(page, WM_NULL, 0, 0);
    RedrawWindow(next, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto shot = testsupport::WindowCapture::Of(next);
    RECT p = testsupport::WindowRectOf(page);
    shot.paste(testsupport::WindowCapture::Of(page), p.left - r.left, p.top - r.top);
    EXPECT_TRUE(shot.savePng(L"setting_page_1920.png"));
}

}  // namespace
