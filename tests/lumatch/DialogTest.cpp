// Lumatch's dialog in this process, on the simulated card, with its waits,
// boxes and worker start in the tests' hands.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Lumatch/CLumatchDlg.h"
#include "Lumatch/FirmwareImages.h"
#include "Lumatch/SystemSeams.h"
#include "Lumatch/UpgradeSequence.h"
#include "Lumatch/resource.h"
#include "SimDriver.h"

namespace {

std::vector<std::wstring> g_boxes;
int AnswerYes(HWND, const wchar_t* text, const wchar_t*, UINT) {
    g_boxes.push_back(text);
    return IDYES;
}
void NoSleep(DWORD) {}
CWinThread* NoThread(AFX_THREADPROC, LPVOID) { return nullptr; }

std::wstring TextOf(HWND window) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    return text;
}

class LumatchDialog : public testing::Test {
protected:
    void SetUp() override {
        SetSleepFunction(NoSleep);
        SetMessageBoxFunction(AnswerYes);
        LoadFirmwareImages();
        g_boxes.clear();
    }
    void TearDown() override {
        SetSleepFunction(nullptr);
        SetMessageBoxFunction(nullptr);
        SetWorkerStartFunction(nullptr);
    }
    testsupport::SimDriver sim;
};

TEST_F(LumatchDialog, WorkerThatCannotStartIsToldAndStartComesBack) {
    sim.configure("");  // the built-in card: a controller at 2.3, an upgrade to 2.4 offered
    SetWorkerStartFunction(NoThread);
    CLumatchDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_LUMATCH_DIALOG));
    HWND start = GetDlgItem(dialog.m_hWnd, kIdStart);
    ASSERT_TRUE(IsWindowEnabled(start));
    g_boxes.clear();
    SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(kIdStart, BN_CLICKED), reinterpret_cast<LPARAM>(start));
    ASSERT_EQ(g_boxes.size(), 2u);  // the question, then what went wrong
    EXPECT_NE(g_boxes[1].find(L"could not be started"), std::wstring::npos);
    EXPECT_EQ(TextOf(GetDlgItem(dialog.m_hWnd, kIdStatusText)), g_boxes[1]);
    EXPECT_TRUE(IsWindowEnabled(start));
    // An unknown kind changes nothing and answers the busy count.
    EXPECT_EQ(SendMessageW(dialog.m_hWnd, WM_UPGRADE_STATUS, 0, UpgradeStatus(0x7777, 0)), 0);
    dialog.DestroyWindow();
}

}  // namespace
