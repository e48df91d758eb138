// The boot loader of a card's LED microcontroller, at 8-bit address 0xB2, over
// a model of the controller's flash. The application at 0x92 hands over to it
// when the knock arrives at its save register; a Run with a valid application
// header hands back. Plain data: it lives in the shared machine.
#pragma once

#include <cstdint>

namespace nvsim {

constexpr uint32_t kSimFlashSize = 0x8000;           // main flash 0x0000..0x7FFF
constexpr uint32_t kSimInfoFlashStart = 0x1FF00000;  // option bytes, 1 KiB
constexpr uint32_t kSimInfoFlashSize = 0x400;
constexpr int kSimBootCommands = 48;
constexpr uint32_t kSimBlockData = 128;
constexpr uint32_t kSimBlockSize = kSimBlockData + 2;

enum SimBootMode : uint32_t { kBootModeApplication = 0, kBootModeLoader = 1 };
enum SimBootExpect : uint32_t { kExpectCommand = 0, kExpectBlocks = 1, kExpectChecksum = 2 };
// Which step a fault knob spoils.
enum SimBootFaultStep : uint32_t { kFaultNone = 0, kFaultProgram = 1, kFaultVerify = 2, kFaultChecksum = 3, kFaultRun = 4 };

constexpr uint16_t kBootStatusOk = 0x5A01;
constexpr uint16_t kBootStatusBadPacket = 0x5A02;  // malformed, bad CRC, unexpected
constexpr uint16_t kBootStatusRefused = 0x5A03;    // verify or checksum mismatch, protected range

// One command the boot loader took, with what it answered.
struct SimBootCommandRecord {
    uint16_t command;
    uint16_t status;
    uint32_t flag;
    uint32_t start;
    uint32_t end;
    uint32_t blocks;           // data blocks taken after it
    uint32_t lastBlockStatus;  // the code answered to the last of them
};

struct SimBootModel {
    uint32_t present;
    uint32_t mode;
    uint32_t appStart;  // below it lies the boot loader, which cannot be erased or written

    // Knobs.
    uint32_t entryAttempts;  // knock sequences it takes to enter (0 and 1: the first)
    uint32_t neverEnters;
    uint32_t faultStep;      // SimBootFaultStep
    uint32_t faultBlock;     // program/verify: 1-based block of the pass that fails
    uint32_t faultStatus;    // the code answered there (0x5A02 or 0x5A03)
    uint32_t badComplement;  // answers carry a wrong complement

    // State.
    uint32_t knocks;  // complete knock sequences seen
    uint32_t knockFill;
    uint8_t knockWindow[8];
    uint32_t expect;
    uint32_t rangeStart;
    uint32_t rangeEnd;
    uint32_t rangeVerify;
    uint32_t nextAddress;
    uint32_t passBlocks;
    uint32_t status;       // the code the next status read answers
    uint32_t runAnswered;  // the hand-over follows the status read of a good Run
    uint32_t handOvers;
    uint32_t appVersionKnown;  // the running application carried a version record
    uint8_t appDigits[4];      // its three version digits
    uint64_t busyUntilUs;      // programming a block or the checksum: no status before
    uint32_t earlyStatusReads; // status reads refused because they came too soon
    uint32_t commandCount;
    SimBootCommandRecord commands[kSimBootCommands];
    uint8_t lastBlock[kSimBlockSize];
    uint8_t flash[kSimFlashSize];
    uint8_t infoFlash[kSimInfoFlashSize];
};

// A boot loader below `appStart`, its flash holding an older application that
// has no valid header.
void FillDefaultBootLoader(SimBootModel& boot, uint32_t appStart);

// The transfers at 0xB2 without a register byte; false is a NAK (the boot
// loader is not running, or the size is not one it takes).
bool BootLoaderWrite(SimBootModel& boot, const uint8_t* data, uint32_t size);
bool BootLoaderRead(SimBootModel& boot, uint8_t* data, uint32_t size);
// A byte written to the application's save register; true when it completed
// the knock and the boot loader now runs.
bool BootLoaderKnockByte(SimBootModel& boot, uint8_t byte);

// CRC-16/XMODEM, as the boot loader checks it.
uint16_t SimCrc16Xmodem(const uint8_t* data, uint32_t size);

}  // namespace nvsim
