/*
 * Runs the lighting microcontroller's flash save on at most one worker thread. StartLedSaveWorker
 * joins any earlier worker under g_workerLock, fills the shared job and starts LedSaveThread. The
 * worker writes the save sequence byte by byte and posts the work-done pair. WaitLedSaveWorker
 * joins the worker with a timeout and reports its exit code.
 */
#include "gpuaccess/LedSave.h"

#include <mutex>

#include "gpuaccess/I2cZones.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/LedControllerValues.h"

LedSaveJob LedSaveJobParams = {};

namespace {

std::mutex g_workerLock;
HANDLE g_worker = nullptr;
DWORD g_lastExitCode = 0;

void PostWorkDone(HWND window) {
    if (window) PostMessageW(window, kLedSaveStatusMessage, kLedSaveDoneWParam, kLedSaveDoneLParam);
}

// Joins the worker held in g_worker (lock held); true when none runs any more.
bool JoinWorker(DWORD timeoutMs) {
    if (!g_worker) return true;
    if (WaitForSingleObject(g_worker, timeoutMs) != WAIT_OBJECT_0) return false;
    GetExitCodeThread(g_worker, &g_lastExitCode);
    CloseHandle(g_worker);
    g_worker = nullptr;
    return true;
}

}  // namespace

DWORD WINAPI LedSaveThread(LPVOID parameter) {
    // The job is copied at once; StartLedSaveWorker rewrites the shared job only after it has
    // joined this worker.
    const LedSaveJob job = *static_cast<const LedSaveJob*>(parameter);
    DWORD result = 0;
    for (unsigned char byte : LedSaveSequence) {
        if (!I2CWriteNvAPI(job.gpu, &byte, LedMcuAddress, McuRegSave, 1, 1, 1)) {
            result = 1;
            break;
        }
        Sleep(kLedSaveByteDelayMs);
    }
    PostWorkDone(job.mainWindow);
    return result;
}

int StartLedSaveWorker(HWND mainWindow, int gpu, int word1, int word2) {
    std::lock_guard<std::mutex> guard(g_workerLock);
    // Waits without a limit, so a second save never overlaps the first; the lock stays held
    // meanwhile, so WaitLedSaveWorker callers block too.
    JoinWorker(INFINITE);
    LedSaveJobParams = LedSaveJob{mainWindow, gpu, word1, word2};
    g_worker = CreateThread(nullptr, 0, LedSaveThread, &LedSaveJobParams, 0, nullptr);
    if (g_worker) return 0;
    PostWorkDone(mainWindow);
    return 1;
}

int WaitLedSaveWorker(DWORD timeoutMs, DWORD* exitCode) {
    std::lock_guard<std::mutex> guard(g_workerLock);
    if (!JoinWorker(timeoutMs)) return 0;
    if (exitCode) *exitCode = g_lastExitCode;
    return 1;
}
