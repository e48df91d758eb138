// The upgrade: one worker thread takes the controller into its boot loader,
// erases, programs the header and the image, verifies, checks the CRC and
// starts the new application, posting its progress and stages to the dialog.
#pragma once

#include <windows.h>

constexpr UINT WM_UPGRADE_STATUS = 0x801;
// lParam = kind << 16 | value.
constexpr WORD kUpgradeBusy = 0x0E69;      // 1 raises the busy count, 0 lowers it
constexpr WORD kUpgradeProgress = 0x0E6A;  // bar position 0..100
constexpr WORD kUpgradeStage = 0x0E6B;     // an UpgradeStage

enum UpgradeStage {
    kStageEntering = 0,
    kStageErasing = 1,
    kStageProgramming = 2,
    kStageVerifying = 3,
    kStageChecksum = 4,
    kStageRunning = 5,
    kStageFinished = 6,
    kStageNoBootLoader = 7,
    kStageProgrammingFailed = 9,
    kStageVerifyFailed = 10,
    kStageChecksumFailed = 11,
    kStageRunFailed = 12,
};
constexpr int kFirstFailureStage = 7;
constexpr int kLastFailureStage = 12;

constexpr int kEntryAttempts = 100;

// What the worker needs of the dialog; program-wide so it outlives any caller.
struct UpgradeJob {
    HWND dialog;
    int gpu;
};
extern UpgradeJob UpgradeParameters;

constexpr LPARAM UpgradeStatus(WORD kind, WORD value) { return static_cast<LPARAM>((kind << 16) | value); }

// The wait after each knock byte of entry attempt `attempt` (0..99).
DWORD EntryDelayMs(int attempt);
// The status text of a stage, or null for a stage that changes no text.
const wchar_t* UpgradeStageText(int stage);

// 0 on success, 1 on failure; `param` is an UpgradeJob.
UINT __cdecl UpgradeWorker(LPVOID param);
