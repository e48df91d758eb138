// The flashing tool as a user meets it: the real Lumatch.exe under Wine on the
// simulated card, its boxes answered as a user would, its window read back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Artifacts.h"
#include "Lumatch/FirmwareImages.h"
#include "ProcessRunner.h"
#include "SimDriver.h"
#include "WindowCapture.h"

namespace {

using testsupport::ChildProcess;
using testsupport::WaitFor;

// Control ids of the tool's dialog, read back through GetDlgItem.
constexpr int kCurrentVersion = 12305;
constexpr int kNewVersion = 12307;
constexpr int kStatusText = 12308;
constexpr int kProgress = 12309;
constexpr int kStart = 12310;

std::wstring LumatchExe() { return testsupport::ProgramFolder() + L"UI\\Lumatch.exe"; }

// Text longer than 511 characters is cut off; a failed read leaves the string empty.
std::wstring TextOf(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

// What was read from one answered message box: its caption and the joined text of its static
// controls.
struct Box {
    std::wstring caption;
    std::wstring text;
};

// Answers the tool's message boxes from another thread, as a user would:
// OK to warnings and results, Yes (or No) to the question.
class BoxAnswerer {
public:
    // The thread starts inside the constructor, and thread_ is the last member declared, so every
    // field run() uses is built before the thread reads it.
    explicit BoxAnswerer(DWORD pid, bool yes = true) : pid_(pid), yes_(yes), thread_([this] { run(); }) {}
    // run() checks stop_ every 25 ms, so the join waits at most about one pass.
    ~BoxAnswerer() {
        stop_ = true;
        thread_.join();
    }
    // Returns a copy taken under the lock, so callers can walk it while the thread keeps adding
    // boxes.
    std::vector<Box> boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }
    // Counts boxes whose text contains the given text; a box counts once even if the text appears
    // twice in it.
    int count(const std::wstring& text) {
        int n = 0;
        for (const Box& b : boxes()) n += b.text.find(text) != std::wstring::npos;
        return n;
    }

private:
    struct Found {
        DWORD pid;
        std::vector<HWND> boxes;
    };
    // Keeps only visible dialog-class windows of the tool's own process that carry one of the two
    // captions the tool uses; it returns TRUE so the enumeration goes on to the other windows.
    static BOOL CALLBACK Collect(HWND window, LPARAM param) {
        auto* found = reinterpret_cast<Found*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        wchar_t cls[32] = L"";
        GetClassNameW(window, cls, 32);
        std::wstring caption = TextOf(window);
        if (pid == found->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(window) &&
            (caption == L"!!! WARRNING !!!" || caption == L"Information"))
            found->boxes.push_back(window);
        return TRUE;
    }
    static BOOL CALLBACK StaticText(HWND child, LPARAM param) {
        wchar_t cls[32] = L"";
        GetClassNameW(child, cls, 32);
        // Static controls are joined in enumeration order with nothing between them, so searches
        // match on substrings.
        if (_wcsicmp(cls, L"Static") == 0) *reinterpret_cast<std::wstring*>(param) += TextOf(child);
        return TRUE;
    }
    void run() {
        std::vector<HWND> answered;
        while (!stop_) {
            Found found{pid_, {}};
            EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
            for (HWND box : found.boxes) {
                // A box keeps its handle until it closes after the posted click, so without this
                // list it would be recorded and clicked again on the next pass.
                if (std::find(answered.begin(), answered.end(), box) != answered.end()) continue;
                Box seen{TextOf(box), L""};
                EnumChildWindows(box, StaticText, reinterpret_cast<LPARAM>(&seen.text));
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    boxes_.push_back(seen);
                }
                // A box with a Yes button gets Yes or No as the constructor chose; every other box
                // gets OK.
                int id = GetDlgItem(box, IDYES) ? (yes_ ? IDYES : IDNO) : IDOK;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
                answered.push_back(box);
            }
            // Drops the oldest handle once more than 64 are held, one per pass, so the list stays
            // bounded.
            if (answered.size() > 64) answered.erase(answered.begin());
            Sleep(25);
        }
    }

    DWORD pid_;
    bool yes_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Box> boxes_;
    std::thread thread_;
};

// FindWindowW returns the first match only; a window of another process gives null, as does no
// window at all.
HWND MainWindow(DWORD pid) {
    HWND window = FindWindowW(L"#32770", L"Firmware Upgrade");
    DWORD owner = 0;
    if (window) GetWindowThreadProcessId(window, &owner);
    return owner == pid ? window : nullptr;
}

class LumatchProgram : public testing::Test {
protected:
    void SetUp() override {
        // Another window with this title would be found instead of the new tool's.
        ASSERT_EQ(FindWindowW(L"#32770", L"Firmware Upgrade"), nullptr) << "a Lumatch window is left from elsewhere";
        LoadFirmwareImages();
    }
    void TearDown() override {
        // The answerer is stopped and joined first, so its thread does not click boxes while the
        // tool is being killed.
        answerer_.reset();
        tool_.kill();
    }
    // Starts the tool with its boxes answered; waits until its versions are read.
    HWND start(const std::wstring& arguments, bool yes = true) {
        EXPECT_TRUE(tool_.start(LumatchExe(), arguments));
        answerer_ = std::make_unique<BoxAnswerer>(tool_.id(), yes);
        DWORD pid = tool_.id();
        // The first box comes before the dialog shows its versions.
        EXPECT_TRUE(WaitFor([&] { return answerer_->count(L"Please close ALL") >= 1; }, 30000));
        // The window must both exist in this process and be visible.
        EXPECT_TRUE(WaitFor([&] { return MainWindow(pid) && IsWindowVisible(MainWindow(pid)); }, 10000));
        HWND main = MainWindow(pid);
        // The offered version shows "N/A" until the tool has read the card.
        EXPECT_TRUE(WaitFor([&] { return TextOf(GetDlgItem(main, kNewVersion)) != L"N/A"; }, 10000));
        return main;
    }
    // Presses Start and records each status text until `done` holds.
    template <class Done>
    std::vector<std::wstring> flash(HWND main, Done done, DWORD timeoutMs) {
        // Starts with the current status text, so the first change after Start counts as a new
        // entry.
        std::vector<std::wstring> texts{TextOf(GetDlgItem(main, kStatusText))};
        // Posted rather than sent, so this thread can keep polling while the dialog handles the
        // click.
        PostMessageW(main, WM_COMMAND, MAKEWPARAM(kStart, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(main, kStart)));
        WaitFor([&] {
            std::wstring now = TextOf(GetDlgItem(main, kStatusText));
            if (now != texts.back()) texts.push_back(now);
            return done();
        }, timeoutMs);
        return texts;
    }

    testsupport::SimDriver sim;
    ChildProcess tool_;
    std::unique_ptr<BoxAnswerer> answerer_;
};

// Counts rows of area that hold at least one pixel of colour, which measures how tall text drawn
// in that colour is.
int RowsWithColour(const testsupport::WindowCapture& shot, COLORREF colour, const RECT& area) {
    int rows = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        RECT row{area.left, y, area.right, y + 1};
        rows += shot.countPixels(colour, &row) > 0;
    }
    return rows;
}

TEST_F(LumatchProgram, BareRunOffersTheUpgradeAndFlashesIt) {
    sim.configure("");  // the built-in card: a controller at 2.3
    HWND main = start(L"");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(main, kCurrentVersion)), L"2.3");
    EXPECT_EQ(TextOf(GetDlgItem(main, kNewVersion)), L"2.4");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, kStart)));
    // Only the opening warning so far; the question box appears only after Start.
    EXPECT_EQ(answerer_->boxes().size(), 1u);
    RECT window{};
    GetWindowRect(main, &window);
    EXPECT_EQ(window.right - window.left, 420);
    EXPECT_EQ(window.bottom - window.top, 320);
    EXPECT_FALSE(GetWindowLongW(main, GWL_STYLE) & WS_MAXIMIZEBOX);

    // Fixed layout, fonts and colours as drawn.
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SetForegroundWindow(main);
    Sleep(300);
    auto shot = testsupport::WindowCapture::Of(main);
    ASSERT_TRUE(shot.valid());
    shot.savePng(L"lumatch-start.png");
    // At least 14 rows of the title colour in its 26-pixel band.
    EXPECT_GE(RowsWithColour(shot, RGB(0xDC, 0x03, 0xC5), RECT{10, 27, 395, 53}), 14) << "title not in its big font";
    EXPECT_GE(RowsWithColour(shot, RGB(0x03, 0x01, 0xFD), RECT{30, 155, 390, 187}), 8) << "status text colour";

    DWORD pid = tool_.id();
    std::atomic<bool> closeTried{false};
    auto texts = flash(main, [&] {
        // Closing is refused while the flash runs.
        if (!closeTried && TextOf(GetDlgItem(main, kStatusText)).rfind(L"Programming", 0) == 0) {
            PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            PostMessageW(main, WM_CLOSE, 0, 0);
            closeTried = true;
        }
        // Both conditions are needed, since the button text and the version may change at
        // different moments.
        return TextOf(GetDlgItem(main, kStart)) == L"Done" && TextOf(GetDlgItem(main, kCurrentVersion)) == L"2.4";
    }, 90000);
    ASSERT_TRUE(closeTried);
    EXPECT_TRUE(IsWindow(main) && tool_.running()) << "closed in the middle of a flash";
    EXPECT_EQ(TextOf(GetDlgItem(main, kStart)), L"Done");
    EXPECT_EQ(TextOf(GetDlgItem(main, kCurrentVersion)), L"2.4");
    EXPECT_EQ(SendMessageW(GetDlgItem(main, kProgress), PBM_GETPOS, 0, 0), 100);
    SetForegroundWindow(main);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    auto done = testsupport::WindowCapture::Of(main);
    done.savePng(L"lumatch-done.png");
    RECT bar{32, 202, 368, 218};
    // The bar area is 336 by 16 pixels; more than half of it, 2688 pixels, must be pure red.
    EXPECT_GT(done.countPixels(RGB(0xFF, 0, 0), &bar), 336 * 16 / 2) << "the full bar is not red";
    const std::vector<std::wstring> stages = {
        L"Press \"Start\"", L"Please wait...", L"Erase F/W...", L"Programming F/W...", L"Verifing F/W...",
        L"F/W upgrade scuccessful!"};
    size_t next = 0;
    // Each stage must appear as a prefix in the given order; other texts in between are skipped,
    // and a missing stage stops next short of 6.
    for (const std::wstring& t : texts)
        if (next < stages.size() && t.rfind(stages[next], 0) == 0) ++next;
    EXPECT_EQ(next, stages.size()) << "stage texts out of order";
    EXPECT_EQ(answerer_->count(L"Are you sure want to upgrade F/W from 2.3 to 2.4?"), 1);
    // "Done" can come while the success box is still up: wait for its answer.
    EXPECT_TRUE(WaitFor([&] { return answerer_->count(L"F/W Upgrade Successful!") >= 1; }, 10000));
    EXPECT_EQ(answerer_->count(L"F/W Upgrade Successful!"), 1);
    EXPECT_EQ(answerer_->count(L"Failed"), 0);

    // The flash holds the header over image 2, and the application runs.
    auto m = sim.snapshot();
    const auto& boot = m->cards[0].boot;
    // The expected flash is image 2 with the header written over it at kAppHeaderOffset, compared
    // from 0x1000, image 2's start.
    std::vector<uint8_t> expected(FirmwareImage2.data, FirmwareImage2.data + FirmwareImage2.size);
    BuildFirmwareAppHeader(FirmwareImage2, &expected[kAppHeaderOffset]);
    EXPECT_EQ(0, memcmp(boot.flash + 0x1000, expected.data(), expected.size()));
    EXPECT_EQ(boot.mode, nvsim::kBootModeApplication);
    // Bytes 12..14 of the controller's id block carry the new version digits.
    EXPECT_EQ(0, memcmp(m->cards[0].lighting.mcu.idBlock + 12, "240", 3));

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool_.wait(10000), 0u);  // 0, not the code for a skipped dialog shut-down
    // The driver went after the last transfer of the worker.
    uint32_t lastTransfer = 0, unload = 0;
    // Keeps the sequence number of the tool's last call with either of the two transfer ids and of
    // its call with the unload id; calls from other processes are ignored.
    for (const auto& call : sim.allCalls()) {
        if (call.pid != pid) continue;
        if (call.id == 0x283AC65A || call.id == 0x4D7B0709) lastTransfer = call.seq;
        if (call.id == 0xD22BDD7E) unload = call.seq;
    }
    EXPECT_GT(unload, lastTransfer);
}

TEST_F(LumatchProgram, VerifyFailureShowsItsStageAndTheFailureBox) {
    // The boot loader fails verification of block 2 with status 0x5A03.
    sim.configure("card\nbootloader fault=verify fault_block=2 fault_status=0x5A03");
    HWND main = start(L"");
    ASSERT_NE(main, nullptr);
    // Runs until the failure box has been seen and answered.
    auto texts = flash(main, [&] { return answerer_->count(L"F/W upgrade Failed!") >= 1; }, 60000);
    EXPECT_EQ(TextOf(GetDlgItem(main, kStatusText)), L"Verifing Failed! \nPlease power cycling your system then retry again!");
    // After a failure Start stays disabled for the rest of the run.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, kStart)));
    EXPECT_EQ(answerer_->count(L"F/W Upgrade Successful!"), 0);
    // The bar creeps on to 99 and rests there.
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(GetDlgItem(main, kProgress), PBM_GETPOS, 0, 0) == 99; }, 15000));
    Sleep(600);
    EXPECT_EQ(SendMessageW(GetDlgItem(main, kProgress), PBM_GETPOS, 0, 0), 99);
    // A failed run can be closed: the worker has ended.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(tool_.wait(10000), 0u);
}

TEST_F(LumatchProgram, ForcedRunPassesTheSameFaultAndEndsWithTheSuccessBox) {
    sim.configure("card\nbootloader fault=verify fault_block=2 fault_status=0x5A03");
    // "/F" forces the upgrade; with the same injected fault the run still ends in success.
    HWND main = start(L"/F");
    ASSERT_NE(main, nullptr);
    flash(main, [&] { return TextOf(GetDlgItem(main, kStart)) == L"Done"; }, 90000);
    // "Done" can come while the success box is still up: wait for its answer.
    EXPECT_TRUE(WaitFor([&] { return answerer_->count(L"F/W Upgrade Successful!") >= 1; }, 10000));
    EXPECT_EQ(answerer_->count(L"F/W Upgrade Successful!"), 1);
    EXPECT_EQ(answerer_->count(L"Failed"), 0);
    EXPECT_EQ(TextOf(GetDlgItem(main, kStatusText)), L"F/W upgrade scuccessful!\nPlease restart your system!");
}

TEST_F(LumatchProgram, WhatIsOfferedForEachController) {
    // For each scenario: the command line, the current and offered versions the dialog must show,
    // and whether Start is enabled.
    struct Case {
        const char* scenario;
        const wchar_t* arguments;
        const wchar_t* current;
        const wchar_t* offered;
        bool start;
    };
    const Case cases[] = {
        {"card\nmcu version=170 variant=0\nbootloader app_start=0x1C00", L"", L"1.7", L"1.8", true},
        {"card\nmcu version=240 variant=2", L"", L"2.4", L"2.4", false},
        {"card\nmcu version=300", L"/f2", L"3.0", L"2.4", true},
        {"card\nzones supported=0\nlegacy present=1 version=2.1", L"", L"No device is found", L"0.0", false},
        {"", L"/G5 /F", L"No device is found", L"0.0", false},  // no fifth card
        {"machine no_cards=1", L"/F1", L"No device is found", L"0.0", false},
    };
    // Each case starts a fresh tool in the same fixture; the answerer is reset at the end, so the
    // next start() makes a new one for the new process.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        sim.configure(c.scenario);
        HWND main = start(c.arguments);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(TextOf(GetDlgItem(main, kCurrentVersion)), c.current);
        EXPECT_EQ(TextOf(GetDlgItem(main, kNewVersion)), c.offered);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(main, kStart)) != FALSE, c.start);
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(tool_.wait(10000), 0u);
        answerer_.reset();
    }
}

TEST_F(LumatchProgram, KeysDoNothingAndTheSystemMenuOpensTheAboutBox) {
    sim.configure("");
    HWND main = start(L"");
    ASSERT_NE(main, nullptr);
    // Posted straight to the dialog; the pause below gives it time to act on them.
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) PostMessageW(main, WM_KEYDOWN, key, 0);
    PostMessageW(main, WM_HELP, 0, 0);
    Sleep(500);
    EXPECT_TRUE(IsWindow(main) && tool_.running()) << "Enter or Escape closed the dialog";
    // System-menu command 16, which the test expects to open the About box.
    PostMessageW(main, WM_SYSCOMMAND, 16, 0);
    HWND about = nullptr;
    // Found once its controls exist and it shows.
    ASSERT_TRUE(WaitFor([&] {
        about = FindWindowW(L"#32770", L"About Lumatch");
        return about && IsWindowVisible(about) && GetDlgItem(about, IDOK);
    }, 5000));
    // Control 1000 of the About box holds the name and version line.
    EXPECT_EQ(TextOf(GetDlgItem(about, 1000)), L"Lumatch, Version 2.4");
    PostMessageW(about, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([] { return FindWindowW(L"#32770", L"About Lumatch") == nullptr; }, 5000));
}

TEST_F(LumatchProgram, SecondInstanceRestoresTheFirstAndEnds) {
    sim.configure("");
    HWND main = start(L"");
    ASSERT_NE(main, nullptr);
    // Minimized first, so the restore done by the second instance can be seen.
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsIconic(main) != FALSE; }, 5000));
    ChildProcess second;
    ASSERT_TRUE(second.start(LumatchExe(), L""));
    // The second instance must end by itself with exit code 0 within 10 seconds.
    EXPECT_EQ(second.wait(10000), 0u);
    EXPECT_TRUE(WaitFor([&] { return !IsIconic(main); }, 5000));
    EXPECT_TRUE(tool_.running());
}

}  // namespace
