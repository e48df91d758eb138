// The scan worker's hand-over, in process on the simulated driver: a finished
// scan goes to the result view it was given and never to the progress dialog;
// with no result window the user is told and the scan ends as a failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "ProcessRunner.h"
#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"
#include "vireo/CVireoDlg.h"
#include "vireo/ScanControl.h"
#include "vireo/VireoMessages.h"

namespace {

using testsupport::WaitFor;

constexpr char kQuickScan[] = "scan type=0 value=40 delay=50\nscan type=1 value=0 mem=300 gpu=90 delay=50\n";
constexpr char kEndsWithoutResult[] = "scan type=0 value=40 delay=50\nscan type=2 delay=50\n";
constexpr uint32_t kUnload = 0xD22BDD7E;

class CountingView : public ScanResultView {
public:
    void ShowScanResult() override { ++shown; }
    std::atomic<int> shown{0};
};

// A hidden window on the test's thread that counts the worker's message.
HWND MakeProgressStandIn() {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

int TakeNoResultMessages(HWND window) {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, window, WM_SCAN_NO_RESULT_WINDOW, WM_SCAN_NO_RESULT_WINDOW, PM_REMOVE)) ++n;
    return n;
}

class ScanWorkerTest : public testing::Test {
protected:
    void runWorker(const char* scenario, ScanResultView* view, HWND progress) {
        sim.configure(scenario);
        ResetScanState();
        ASSERT_GT(InitializeNvAPI(), 0);
        HANDLE worker = CreateThread(nullptr, 0, ScanWorker, new ScanJob{view, progress}, 0, nullptr);
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(WaitForSingleObject(worker, 15000), WAIT_OBJECT_0);
        CloseHandle(worker);
        UnloadNvAPI();
    }
    testsupport::SimDriver sim;
};

TEST_F(ScanWorkerTest, FinishedScanGoesToItsViewOrTellsTheProgressWindow) {
    HWND progress = MakeProgressStandIn();
    ASSERT_NE(progress, nullptr);
    CountingView view;
    runWorker(kQuickScan, &view, progress);
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(TakeNoResultMessages(progress), 0);

    runWorker(kQuickScan, nullptr, progress);
    EXPECT_EQ(TakeNoResultMessages(progress), 1);

    // A scan the driver ended without a result still shows the view (which
    // says nothing was applied); only an aborted one shows nothing.
    CountingView ended;
    runWorker(kEndsWithoutResult, &ended, progress);
    EXPECT_EQ(ended.shown, 1);
    DestroyWindow(progress);
}

// Answers the failure box on a thread of its own and keeps its text.
class BoxAnswerer {
public:
    explicit BoxAnswerer(const wchar_t* title) : title_(title) {
        thread_ = CreateThread(nullptr, 0, &BoxAnswerer::Run, this, 0, nullptr);
    }
    ~BoxAnswerer() {
        stop_ = true;
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
    }
    int answered() const { return answered_; }
    std::wstring text() const { return text_; }

private:
    static DWORD WINAPI Run(void* self) {
        auto* a = static_cast<BoxAnswerer*>(self);
        while (!a->stop_) {
            HWND box = FindWindowW(L"#32770", a->title_);
            if (box && IsWindowVisible(box)) {
                wchar_t text[512] = L"";
                GetDlgItemTextW(box, 0xFFFF, text, 512);
                a->text_ = text;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                ++a->answered_;
                WaitFor([&] { return !IsWindow(box); }, 5000);
            }
            Sleep(50);
        }
        return 0;
    }
    const wchar_t* title_;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::wstring text_;
};

TEST_F(ScanWorkerTest, WithoutAResultWindowTheUserIsToldAndTheDialogEnds) {
    sim.configure(kQuickScan);
    BoxAnswerer answerer(L"Vireo - Scan failed");
    DWORD started = GetTickCount();
    {
        CVireoDlg dialog;
        dialog.DoModal();
    }
    EXPECT_LT(GetTickCount() - started, 10000u);
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_NE(answerer.text().find(L"could not be opened"), std::wstring::npos);
    EXPECT_NE(answerer.text().find(L"GPU Clock +90 MHz (Average), Memory Clock +300 MHz."), std::wstring::npos);
    // The driver goes once, after the worker's last call.
    uint32_t lastCall = 0, unload = 0;
    for (const auto& call : sim.allCalls()) {
        if (call.id == kUnload) unload = call.seq;
        else lastCall = call.seq;
        EXPECT_EQ(call.flags & nvsim::kLogAfterUnload, 0u) << std::hex << call.id;
    }
    EXPECT_GT(unload, lastCall);
}

}  // namespace
