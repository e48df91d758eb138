// The LED controller's boot loader as the flashing tool speaks it: command
// packets, status answers, data blocks and their CRC, the entry into the boot
// loader and the programming of a range from the chosen image.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

constexpr uint8_t LedBootAddress = 0xB2;  // 8-bit form; 7-bit 0x59

enum BootCmd : uint16_t {
    BootCmdSync = 0x8101,
    BootCmdRun = 0x8102,
    BootCmdErase = 0x8103,
    BootCmdWrite = 0x8104,
    BootCmdChecksum = 0x8105,
};

// A command as it goes on the wire (little-endian fields).
struct BootCommand {
    uint16_t command;
    uint16_t complement;  // filled by SendBootCommand
    uint8_t length;       // 0 bare, 12 range
    uint8_t flag;         // BootCmdWrite: 0 program, 1 verify
    uint16_t crc;         // over bytes 4..15 with this field 0; filled by SendBootCommand
    uint32_t start;
    uint32_t end;         // inclusive
};
static_assert(sizeof(BootCommand) == 16, "the packet is 16 bytes");

constexpr size_t kBootBlockData = 128;

// 128 data bytes and their CRC, little-endian, written raw.
struct BootDataBlock {
    uint8_t data[kBootBlockData];
    uint8_t crc[2];
};
static_assert(sizeof(BootDataBlock) == 130, "the block is 130 bytes");

// Status values the protocol functions return; every one but 0 is a failure.
constexpr int kBootOk = 0;
constexpr int kBootBadAnswer = 4;

uint16_t Crc16Xmodem(const uint8_t* data, size_t length);

BootCommand MakeBareCommand(uint16_t command);
BootCommand MakeRangeCommand(uint16_t command, uint8_t flag, uint32_t start, uint32_t end);
// Complement and CRC filled in; returns the number of bytes to write (4 or 16)
// and the packet's bytes in `wire`.
size_t SealBootCommand(BootCommand& packet, uint8_t wire[16]);
// The status value of a 4-byte answer.
int BootStatusValue(const uint8_t answer[4]);
BootDataBlock MakeBootDataBlock(const uint8_t data[kBootBlockData]);

// The 8 bytes that make the controller's application hand over to its boot loader.
void BootLoaderKnock(uint8_t knock[8]);

int SendBootCommand(uint8_t address, BootCommand packet);
int ReadBootStatus(uint8_t address);
// Writes one raw data block and reads its status.
int SendBootDataBlock(BootDataBlock block);
// Programs (verify 0) or verifies (verify 1) the chosen image; 0 or the first
// non-zero status.
int ProgramRange(int verify);
// One entry attempt with `delayMs` after each knock byte; true when the boot
// loader answers.
bool TryEnterBootLoader(DWORD delayMs);
// The CRC that follows a checksum command, and its status.
int SendBootChecksum(uint16_t crc);
