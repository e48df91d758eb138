/*
 * Runs the firmware upgrade on a worker thread and reports each stage to the dialog by posted
 * messages. UpgradeWorker first tries up to kEntryAttempts times to enter the boot loader, with
 * EntryDelayMs lengthening the wait per attempt. It then erases the main and info flash and walks
 * a table of steps: header and image, verify, checksum, run. Each step posts its progress and
 * stage before it runs, and a failing step posts its failure stage and ends the thread with 1
 * unless ForceUpgrade is set. UpgradeStageText maps the posted stages to the texts shown.
 */
#include "Lumatch/UpgradeSequence.h"

#include <iterator>

#include "Lumatch/BootProtocol.h"
#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchValues.h"
#include "Lumatch/SystemSeams.h"

UpgradeJob UpgradeParameters = {nullptr, 0};

namespace {

struct DelayRange {
    int lastAttempt;
    DWORD delayMs;
};
// Sorted by lastAttempt, which EntryDelayMs relies on: attempts up to 3 wait 250 ms, 4 and 5 wait
// 333 ms, and so on up to 3000 ms for 91..99.
constexpr DelayRange kEntryDelays[] = {
    {3, 250},   {5, 333},   {10, 500},  {15, 666},  {20, 750},  {25, 1000}, {30, 1250},
    {35, 1333}, {40, 1500}, {50, 1666}, {60, 1750}, {75, 2000}, {90, 2500}, {99, 3000},
};

struct StageText {
    int stage;
    const wchar_t* text;
};
const StageText kStageTexts[] = {
    {kStageEntering, L"Please wait... This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."},
    {kStageErasing, L"Erase F/W... This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."},
    {kStageProgramming, L"Programming F/W... This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."},
    {kStageVerifying, L"Verifing F/W... This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."},
    {kStageChecksum, L"Verifing checksum... This may take more than one minute.\nDo not interrupt your device while upgrade is in progress."},
    {kStageRunning, L"F/W upgrade scuccessful!\nPlease restart your system!"},
    {kStageNoBootLoader, L"F/W upgrade Failed! \nPlease power cycling your system then retry again!"},
    {kStageProgrammingFailed, L"Programming Failed! \nPlease power cycling your system then retry again!"},
    {kStageVerifyFailed, L"Verifing Failed! \nPlease power cycling your system then retry again!"},
    {kStageChecksumFailed, L"Verifing checksum Failed! \nPlease power cycling your system then retry again!"},
    {kStageRunFailed, L"F/W upgrade done!\nPlease power cycling your system!"},
};

constexpr uint32_t kMainFlashEnd = 0x7FFF;
constexpr uint32_t kInfoFlashStart = 0x1FF00000;
constexpr uint32_t kInfoFlashEnd = 0x1FF003FF;

// Posts rather than sends, so the worker does not wait for the dialog's thread; kind and value are
// packed into lParam by UpgradeStatus.
class Reporter {
public:
    explicit Reporter(HWND dialog) : dialog_(dialog) {}
    void post(WORD kind, WORD value) const { ::PostMessageW(dialog_, WM_UPGRADE_STATUS, 0, UpgradeStatus(kind, value)); }
    // The bar position is posted before the stage, so the dialog receives them in that order.
    void step(WORD progress, WORD stage) const {
        post(kUpgradeProgress, progress);
        post(kUpgradeStage, stage);
    }

private:
    HWND dialog_;
};

// The header range at image.start + kAppHeaderOffset gets a write command and one data block from
// BuildFirmwareAppHeader, and then ProgramRange(0) runs; the first status that is not kBootOk is
// returned and the later commands are skipped.
int WriteHeaderAndImage(const FirmwareImage& image) {
    int status = SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdWrite, 0, image.start + kAppHeaderOffset,
                                                                  image.start + kAppHeaderOffset + kAppHeaderSize - 1));
    if (status != kBootOk) return status;
    uint8_t data[kBootBlockData] = {};
    BuildFirmwareAppHeader(image, data);
    status = SendBootDataBlock(MakeBootDataBlock(data));
    if (status != kBootOk) return status;
    return ProgramRange(0);
}

// The range runs from image.start + kCheckedFrom to the image's last byte; the device compares it
// with the value ImageChecksum computes here.
int CheckImageChecksum(const FirmwareImage& image) {
    int status = SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdChecksum, 0, image.start + kCheckedFrom,
                                                                  image.start + image.size - 1));
    if (status != kBootOk) return status;
    return SendBootChecksum(ImageChecksum(image));
}

}  // namespace

// Returns the delay of the first range whose lastAttempt is at least `attempt`; e.g. attempt 12
// passes 3, 5 and 10 and stops at 15, giving 666 ms. Attempts above 99 get the last delay, 3000
// ms.
DWORD EntryDelayMs(int attempt) {
    for (const DelayRange& range : kEntryDelays) {
        if (attempt <= range.lastAttempt) return range.delayMs;
    }
    return kEntryDelays[std::size(kEntryDelays) - 1].delayMs;
}

// Stages missing from the table, kStageFinished and 8 among them, return null.
const wchar_t* UpgradeStageText(int stage) {
    for (const StageText& entry : kStageTexts) {
        if (entry.stage == stage) return entry.text;
    }
    return nullptr;
}

UINT __cdecl UpgradeWorker(LPVOID param) {
    const UpgradeJob* job = static_cast<const UpgradeJob*>(param);
    Reporter report(job->dialog);
    // A copy, so every step of this run uses the same image values.
    const FirmwareImage image = CurrentImage;

    bool entered = false;
    // Each attempt posts progress 0 and the entering stage again; the loop ends on the first
    // successful entry.
    for (int attempt = 0; attempt < kEntryAttempts && !entered; ++attempt) {
        report.step(0, kStageEntering);
        entered = TryEnterBootLoader(EntryDelayMs(attempt));
    }
    if (!entered) {
        report.post(kUpgradeStage, kStageNoBootLoader);
        return 1;
    }

    // Erase results are not looked at: programming and verify tell.
    report.step(2, kStageErasing);
    // The info erase and the sync run only when the main erase returned kBootOk, as && stops at
    // the first failure.
    if (SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdErase, 0, image.start, kMainFlashEnd)) == kBootOk &&
        SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdErase, 0, kInfoFlashStart, kInfoFlashEnd)) == kBootOk) {
        SendBootCommand(LedBootAddress, MakeBareCommand(BootCmdSync));
    }

    struct Step {
        WORD progress;
        WORD stage;
        WORD failure;
    };
    const Step steps[] = {
        {4, kStageProgramming, kStageProgrammingFailed},
        {52, kStageVerifying, kStageVerifyFailed},
        {98, kStageChecksum, kStageChecksumFailed},
        {99, kStageRunning, kStageRunFailed},
    };
    for (const Step& step : steps) {
        report.step(step.progress, step.stage);
        int status = kBootOk;
        switch (step.stage) {
        case kStageProgramming: status = WriteHeaderAndImage(image); break;
        case kStageVerifying: status = ProgramRange(1); break;
        case kStageChecksum: status = CheckImageChecksum(image); break;
        default: status = SendBootCommand(LedBootAddress, MakeBareCommand(BootCmdRun)); break;
        }
        // With ForceUpgrade set, a failed step is passed over and the next step still runs.
        if (status != kBootOk && !ForceUpgrade) {
            report.step(99, step.failure);
            return 1;
        }
    }
    // Lowers the dialog's busy count before the final stage is posted.
    report.post(kUpgradeBusy, 0);
    report.post(kUpgradeStage, kStageFinished);
    return 0;
}
