// The save-to-flash worker against the simulated microcontroller: the bytes
// and their spacing, the one work-done message, the exit code, and what the
// controller keeps as its power-on default.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "LightingFixture.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/LedControllerValues.h"
#include "gpuaccess/LedSave.h"
#include "progwide/WaitBoxMessages.h"

namespace {

using gputest::LightingTest;

// A hidden window that counts the messages it receives, standing in for the
// main window.
class MessageCounter {
public:
    // RegisterClassW's result is not checked, so a second counter reuses the class. The window is
    // message-only, and the counter pointer stored in it is how Procedure finds the counter.
    MessageCounter() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"LedSaveTestWindow";
        RegisterClassW(&wc);
        window_ = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageCounter() { DestroyWindow(window_); }
    HWND window() const { return window_; }

    // Pumps until the first work-done message or the time-out.
    void pumpUntilDone(DWORD timeoutMs) {
        // GetTickCount is unsigned, so the elapsed difference stays correct across wraparound.
        // Each round waits at most 50 ms for input before pumping.
        DWORD start = GetTickCount();
        while (done == 0 && GetTickCount() - start < timeoutMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            pumpPending();
        }
    }
    // Dispatches only this window's queued messages, without waiting.
    void pumpPending() {
        MSG msg;
        while (PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    // done counts work-done messages; other counts every other status message.
    int done = 0;
    int other = 0;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<MessageCounter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // self is null for messages that arrive before SetWindowLongPtrW runs, and those go to
        // DefWindowProcW.
        if (self && message == WM_WAITBOXSTATUS) {
            // Only this exact wParam and lParam pair counts as work done.
            if (wParam == 0x00010000 && lParam == 0x00020000) ++self->done;
            else ++self->other;
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

class LedSaveTest : public LightingTest {
protected:
    // Keeps only the save bytes: writes to register 0xFB at address 0x92.
    std::vector<nvsim::SimI2cTransferLog> saveWrites() {
        std::vector<nvsim::SimI2cTransferLog> out;
        for (const auto& e : transferLog()) {
            if (e.write && e.address == 0x92 && e.reg == 0xFB) out.push_back(e);
        }
        return out;
    }
    // Runs one save to its end for `main`; the worker's exit code, 99 when it
    // did not start or end.
    DWORD saveAndJoin(MessageCounter& main) {
        // 99 lies outside the exit codes the worker gives in these tests (0 and 1), so it marks a
        // refused start or a timed-out wait.
        DWORD exitCode = 99;
        if (StartLedSaveWorker(main.window(), 0, 0, 0) != 0) return exitCode;
        main.pumpUntilDone(5000);
        // 1 means the worker has ended. The last pump then counts any message posted after
        // pumpUntilDone returned.
        if (WaitLedSaveWorker(5000, &exitCode) != 1) return 99;
        main.pumpPending();
        return exitCode;
    }
    // Sets a running effect: a colour block and a Cycle command.
    void runEffect() {
        // The colour at brightness 80 and the Cycle bytes are what the complete-save test expects
        // in the power-on default.
        LedControllerTable page;
        page.cards[0] = LedControllerInfo{2402, 0, 0};
        LedSetStaticColor(page, 0, 0x00563412, 0, 80, 0);
        ASSERT_EQ(LedSendCycle(page, 0, 1, 7, 30), 1);
    }
};

TEST(LedSaveValues, WorkDoneIsTheMainWindowsWaitBoxMessage) {
    EXPECT_EQ(kLedSaveStatusMessage, WM_WAITBOXSTATUS);
}

TEST_F(LedSaveTest, CompleteSaveStoresTheRunningEffect) {
    start("card\nmcu variant=2 version=\"240\"");
    runEffect();
    sim.clearLog();
    MessageCounter main;
    DWORD exitCode = saveAndJoin(main);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(main.done, 1);
    EXPECT_EQ(main.other, 0);

    // Exactly eight one-byte writes of LedSaveSequence in order, each at least 220000 µs after the
    // previous one and all succeeding, with no other transfer in the log.
    std::vector<nvsim::SimI2cTransferLog> writes = saveWrites();
    ASSERT_EQ(writes.size(), 8u);
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].size, 1u);
        EXPECT_EQ(writes[i].bytes[0], LedSaveSequence[i]) << "byte " << i;
        EXPECT_EQ(writes[i].status, 0);
        if (i > 0) {
            EXPECT_GE(writes[i].timeUs - writes[i - 1].timeUs, 220000u) << "gap before byte " << i;
        }
    }
    EXPECT_EQ(transfers().size(), 8u);

    nvsim::SimLedMcu mcu = lighting().mcu;
    EXPECT_EQ(mcu.saveCount, 1u);
    // Cycle(1, 7, 30) was sent as 01 01 07 1E. Colour 0x00563412 at brightness 80 is 12 34 56 50,
    // at offset 12 of the stored block.
    const uint8_t cycle[4] = {0x01, 0x01, 0x07, 0x1E};
    EXPECT_EQ(mcu.powerOnDefault.commandSize, 4u);
    EXPECT_EQ(memcmp(mcu.powerOnDefault.command, cycle, 4), 0);
    EXPECT_EQ(mcu.powerOnDefault.block[0], 0x01);
    const uint8_t colour[4] = {0x12, 0x34, 0x56, 80};
    EXPECT_EQ(memcmp(mcu.powerOnDefault.block + 12, colour, 4), 0);
}

// Each save's thread handle goes when the next save or the wait takes the
// worker: saving again and again leaves the process with no more handles.
// The lowest free handle value tells, as a leaked handle keeps its slot.
uintptr_t LowestFreeHandle() {
    // The probe is closed at once, so a second call returns the same value unless a slot below it
    // has been taken since.
    HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    uintptr_t value = reinterpret_cast<uintptr_t>(probe);
    CloseHandle(probe);
    return value;
}

TEST_F(LedSaveTest, RepeatedSavesLeaveNoHandleBehind) {
    start("card\nmcu variant=2 version=\"240\"");
    MessageCounter main;
    // One save runs before the baseline, so any handle created only once per process is already
    // counted in it.
    ASSERT_EQ(saveAndJoin(main), 0u);
    uintptr_t before = LowestFreeHandle();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(saveAndJoin(main), 0u) << i;
    EXPECT_EQ(LowestFreeHandle(), before);
}

TEST_F(LedSaveTest, FailedFourthWriteStopsAndStillEndsTheWaitBox) {
    // The fourth write call fails. The worker must stop, exit with 1 and still post one work-done
    // message, and the controller records no save.
    start("card\nmcu variant=2 version=\"240\"\nfault id=0x283AC65A status=-1 call=4 times=1");
    MessageCounter main;
    DWORD exitCode = saveAndJoin(main);
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(main.done, 1);
    EXPECT_EQ(sim.calls(0x283AC65A).size(), 4u) << "no write after the failed one";
    std::vector<nvsim::SimI2cTransferLog> writes = saveWrites();
    ASSERT_EQ(writes.size(), 3u) << "three bytes reached the controller";
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].bytes[0], LedSaveSequence[i]);
    EXPECT_EQ(lighting().mcu.saveCount, 0u);
}

TEST_F(LedSaveTest, WritesBetweenTheSaveBytesDoNotSpoilTheSave) {
    start("card\nmcu variant=2 version=\"240\"");
    MessageCounter main;
    LedControllerTable page;
    page.cards[0] = LedControllerInfo{2402, 0, 0};
    // Colour writes are interleaved with the worker's save bytes. The save must still complete
    // once, and at least two colour writes must reach register 0x6C.
    ASSERT_EQ(StartLedSaveWorker(main.window(), 0, 0, 0), 0);
    // The lighting tick goes on writing colours while the worker saves.
    for (int tick = 0; tick < 8 && main.done == 0; ++tick) {
        LedSetStaticColor(page, 0, 0x00FF0000 + tick, 0, 100, 1);
        main.pumpUntilDone(200);
    }
    main.pumpUntilDone(5000);
    DWORD exitCode = 99;
    ASSERT_EQ(WaitLedSaveWorker(5000, &exitCode), 1);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(lighting().mcu.saveCount, 1u);
    size_t colourWrites = 0;
    for (const auto& e : transferLog()) colourWrites += e.reg == 0x6C ? 1 : 0;
    EXPECT_GE(colourWrites, 2u);
}

TEST_F(LedSaveTest, WorkerWithoutAMainWindowStillSaves) {
    start("card\nmcu variant=2 version=\"240\"");
    // A null main window is accepted. A 0 ms wait only polls: 0 while the worker runs, 1 once
    // there is nothing to wait for.
    ASSERT_EQ(StartLedSaveWorker(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(WaitLedSaveWorker(0), 0) << "still running right after the start";
    DWORD exitCode = 99;
    ASSERT_EQ(WaitLedSaveWorker(5000, &exitCode), 1);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(lighting().mcu.saveCount, 1u);
    EXPECT_EQ(WaitLedSaveWorker(0), 1) << "nothing left to wait for";
}

TEST_F(LedSaveTest, SecondSaveWaitsForTheFirst) {
    start("card\nmcu variant=2 version=\"240\"");
    MessageCounter main;
    ASSERT_EQ(StartLedSaveWorker(main.window(), 0, 0, 0), 0);
    // A second start is accepted while the first save runs, and it replaces LedSaveJobParams. Both
    // saves then complete: 16 writes, two work-done messages and two saves.
    ASSERT_EQ(StartLedSaveWorker(main.window(), 0, 0x51, 0x62), 0);
    EXPECT_EQ(LedSaveJobParams.mainWindow, main.window());
    EXPECT_EQ(LedSaveJobParams.word1, 0x51);
    EXPECT_EQ(LedSaveJobParams.word2, 0x62);
    ASSERT_EQ(WaitLedSaveWorker(5000), 1);
    main.pumpPending();
    EXPECT_EQ(main.done, 2);
    std::vector<nvsim::SimI2cTransferLog> writes = saveWrites();
    ASSERT_EQ(writes.size(), 16u);
    for (size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].bytes[0], LedSaveSequence[i % 8]) << i;
    EXPECT_EQ(lighting().mcu.saveCount, 2u);
}

TEST_F(LedSaveTest, ThreadEntryTakesTheJobAsGiven) {
    start("card\nmcu present=0");
    // Calls the thread entry directly with a job holding no window. With no microcontroller the
    // first save write fails, the entry returns 1, and only that one write is logged.
    LedSaveJob job{nullptr, 0, 0, 0};
    EXPECT_EQ(LedSaveThread(&job), 1u) << "the first write fails at once";
    EXPECT_EQ(saveWrites().size(), 1u);
}

}  // namespace
