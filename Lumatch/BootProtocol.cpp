/*
 * Speaks a boot loader protocol over the selected card's I2C bus: TryEnterBootLoader knocks at
 * LedMcuAddress and syncs, ProgramRange announces a range and streams the firmware image in
 * CRC-checked blocks, and SendBootChecksum sends a final CRC. Each command or block is followed by
 * a pause and a four-byte status read; ProgramRange stops at the first status that is not kBootOk.
 */
#include "Lumatch/BootProtocol.h"

#include <cstring>

#include "Lumatch/FirmwareImages.h"
#include "Lumatch/LumatchI2C.h"
#include "Lumatch/LumatchValues.h"
#include "Lumatch/SystemSeams.h"
#include "gpuaccess/LedController.h"

namespace {

// Two words laid one after the other, little-endian: "BLDR", then a pattern
// that no text and no lighting command contains.
constexpr uint32_t kKnockFirst = 0x52444C42;
constexpr uint32_t kKnockSecond = 0x0A5AA50F;

constexpr uint16_t kStatusOk = 0x5A01;
constexpr uint16_t kStatusTwo = 0x5A02;
constexpr uint16_t kStatusThree = 0x5A03;

constexpr DWORD kAfterWriteMs = 2;
constexpr DWORD kBeforeStatusMs = 100;
constexpr DWORD kAfterStatusMs = 10;
constexpr DWORD kBlockWaitMs = 100;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Little-endian layout: bytes 0-1 command, 2-3 complement, 4 length, 5 flag, 6-7 CRC, 8-11 start,
// 12-15 end.
void WireBytes(const BootCommand& packet, uint8_t wire[16]) {
    Put16(wire, packet.command);
    Put16(wire + 2, packet.complement);
    wire[4] = packet.length;
    wire[5] = packet.flag;
    Put16(wire + 6, packet.crc);
    Put32(wire + 8, packet.start);
    Put32(wire + 12, packet.end);
}

int WriteRaw(uint8_t address, uint8_t* data, size_t length) {
    return I2CWriteNvAPI(SelectedGpu, data, address, 0, 0, static_cast<unsigned char>(length));
}

}  // namespace

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no final
// inversion.
uint16_t Crc16Xmodem(const uint8_t* data, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

BootCommand MakeBareCommand(uint16_t command) { return BootCommand{command, 0, 0, 0, 0, 0, 0}; }

BootCommand MakeRangeCommand(uint16_t command, uint8_t flag, uint32_t start, uint32_t end) {
    return BootCommand{command, 0, 12, flag, 0, start, end};
}

size_t SealBootCommand(BootCommand& packet, uint8_t wire[16]) {
    packet.complement = static_cast<uint16_t>(~packet.command);
    // The CRC covers wire bytes 4..15 laid out with the CRC field zeroed, so it needs a first
    // layout and the second writes it in. A bare command (length 0) sends 4 bytes; a range command
    // (length 12) sends 16.
    if (packet.length != 0) {
        packet.crc = 0;
        WireBytes(packet, wire);
        packet.crc = Crc16Xmodem(wire + 4, 12);
    }
    WireBytes(packet, wire);
    size_t total = static_cast<size_t>(packet.length) + 4;
    return total > 16 ? 16 : total;
}

int BootStatusValue(const uint8_t answer[4]) {
    uint32_t code = answer[0] | (answer[1] << 8);
    uint32_t complement = answer[2] | (answer[3] << 8);
    // A valid answer pairs a code with its complement, e.g. 0x5A01 and 0xA5FE summing to 0xFFFF;
    // all-zero bytes from an empty read fail this.
    if (code + complement != 0xFFFF) return kBootBadAnswer;
    switch (code) {
    case kStatusOk: return kBootOk;
    case kStatusTwo: return 2;
    case kStatusThree: return 3;
    default: return kBootBadAnswer;
    }
}

BootDataBlock MakeBootDataBlock(const uint8_t data[kBootBlockData]) {
    BootDataBlock block;
    memcpy(block.data, data, kBootBlockData);
    Put16(block.crc, Crc16Xmodem(data, kBootBlockData));
    return block;
}

void BootLoaderKnock(uint8_t knock[8]) {
    Put32(knock, kKnockFirst);
    Put32(knock + 4, kKnockSecond);
}

int SendBootCommand(uint8_t address, BootCommand packet) {
    uint8_t wire[16];
    size_t length = SealBootCommand(packet, wire);
    WriteRaw(address, wire, length);  // a failed write shows in the status read
    LumatchSleep(kAfterWriteMs);
    LumatchSleep(kBeforeStatusMs);
    int status = ReadBootStatus(address);
    LumatchSleep(kAfterStatusMs);
    return status;
}

int ReadBootStatus(uint8_t address) {
    uint8_t answer[4] = {};
    if (!I2CReadNvAPI(SelectedGpu, answer, address, 0, 0, 4)) return kBootBadAnswer;
    return BootStatusValue(answer);
}

int SendBootDataBlock(BootDataBlock block) {
    WriteRaw(LedBootAddress, reinterpret_cast<uint8_t*>(&block), sizeof block);
    LumatchSleep(kBlockWaitMs);
    return ReadBootStatus(LedBootAddress);
}

int ProgramRange(int verify) {
    const FirmwareImage& image = CurrentImage;
    if (!image.data || image.size <= kCheckedFrom) return kBootBadAnswer;
    const uint32_t last = image.start + image.size - 1;
    uint32_t first = image.start;
    uint32_t offset = 0;
    // The verify pass starts kCheckedFrom bytes in, on both the target address and the image data,
    // with flag 1.
    if (verify) {
        first += kCheckedFrom;
        offset = kCheckedFrom;
    }
    int status = SendBootCommand(LedBootAddress, MakeRangeCommand(BootCmdWrite, verify ? 1 : 0, first, last));
    if (status != kBootOk) return status;
    const uint32_t total = last - first + 1;
    for (uint32_t covered = 0; covered < total; covered += kBootBlockData, offset += kBootBlockData) {
        // The verify pass's last block runs 40 bytes past the image: those are
        // erased-flash bytes here, never memory beyond the image.
        uint8_t data[kBootBlockData];
        // A short last block is padded with 0xFF.
        memset(data, 0xFF, sizeof data);
        uint32_t available = image.size - offset;
        memcpy(data, image.data + offset, available < kBootBlockData ? available : kBootBlockData);
        status = SendBootDataBlock(MakeBootDataBlock(data));
        if (status != kBootOk) return status;
    }
    return kBootOk;
}

bool TryEnterBootLoader(DWORD delayMs) {
    uint8_t knock[8];
    BootLoaderKnock(knock);
    // The eight knock bytes go one write each to McuRegSave, delayMs apart.
    for (uint8_t byte : knock) {
        I2CWriteNvAPI(SelectedGpu, &byte, LedMcuAddress, McuRegSave, 1, 1);
        LumatchSleep(delayMs);
    }
    // Only the boot loader's answer decides success; the first sync's status is ignored.
    SendBootCommand(LedMcuAddress, MakeBareCommand(BootCmdSync));
    return SendBootCommand(LedBootAddress, MakeBareCommand(BootCmdSync)) == kBootOk;
}

int SendBootChecksum(uint16_t crc) {
    uint8_t value[2];
    // Two bytes, low first, with no command header.
    Put16(value, crc);
    WriteRaw(LedBootAddress, value, sizeof value);
    LumatchSleep(kBlockWaitMs);
    return ReadBootStatus(LedBootAddress);
}
