/*
 * Simulates a controller's boot loader over a flash image. In application mode, bytes passed to
 * BootLoaderKnockByte slide through an 8-byte window, and enough matching knocks switch it to
 * loader mode. In loader mode, each write is parsed by the expect state as a bare or range
 * command, a data block of a program or verify pass, or a checksum value, and each read returns
 * the latest status and its complement. Commands are logged in a ring of records, and faultStep
 * forces a chosen status at one step.
 */
#include "simulated/nvapi/SimBoot.h"

#include <cstring>

namespace nvsim {
namespace {

// The knock of the controller's application: "BLDR", then 0F A5 5A 0A.
constexpr uint8_t kKnock[8] = {0x42, 0x4C, 0x44, 0x52, 0x0F, 0xA5, 0x5A, 0x0A};

constexpr uint16_t kSync = 0x8101;
constexpr uint16_t kRun = 0x8102;
constexpr uint16_t kErase = 0x8103;
constexpr uint16_t kWrite = 0x8104;
constexpr uint16_t kChecksum = 0x8105;

// The application's header sits at appStart + 0x20, its checked bytes start at appStart + 40, and
// its version record is at appStart + 0xC0.
constexpr uint32_t kHeaderAt = 0x20;
constexpr uint32_t kCheckedFrom = 40;
constexpr uint32_t kVersionRecordAt = 0xC0;

// CRC-16 with polynomial 0x1021, most significant bit first, one entry per value of the top byte;
// both users start from zero.
struct CrcTable {
    uint16_t entries[256];
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint16_t crc = static_cast<uint16_t>(i << 8);
            for (int bit = 0; bit < 8; ++bit) crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
            entries[i] = crc;
        }
    }
};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// The byte at a flash address, or null outside both flash areas.
uint8_t* FlashByte(SimBootModel& boot, uint32_t address) {
    if (address < kSimFlashSize) return &boot.flash[address];
    if (address >= kSimInfoFlashStart && address - kSimInfoFlashStart < kSimInfoFlashSize)
        return &boot.infoFlash[address - kSimInfoFlashStart];
    return nullptr;
}

bool InArea(uint32_t start, uint32_t end, uint32_t areaStart, uint32_t areaEnd) {
    // Both ends are inclusive, and start above end fails.
    return start <= end && start >= areaStart && end <= areaEnd;
}

// Erase and write reach the application area and the option bytes only.
bool Writable(const SimBootModel& boot, uint32_t start, uint32_t end) {
    // The range must lie wholly inside one area, and the boot loader's own bytes below appStart
    // are never writable.
    return InArea(start, end, boot.appStart, kSimFlashSize - 1) ||
           InArea(start, end, kSimInfoFlashStart, kSimInfoFlashStart + kSimInfoFlashSize - 1);
}

bool Readable(uint32_t start, uint32_t end) {
    return InArea(start, end, 0, kSimFlashSize - 1) ||
           InArea(start, end, kSimInfoFlashStart, kSimInfoFlashStart + kSimInfoFlashSize - 1);
}

uint16_t FlashCrc(SimBootModel& boot, uint32_t start, uint32_t end) {
    static const CrcTable table;
    uint16_t crc = 0;
    for (uint32_t a = start; a <= end; ++a) {
        uint8_t* b = FlashByte(boot, a);
        crc = static_cast<uint16_t>((crc << 8) ^ table.entries[((crc >> 8) ^ (b ? *b : 0xFF)) & 0xFF]);
    }
    return crc;
}

SimBootCommandRecord* Record(SimBootModel& boot, uint16_t command, uint32_t flag, uint32_t start, uint32_t end) {
    // commandCount keeps growing, so once it reaches kSimBootCommands the next command overwrites
    // slot 0, the oldest.
    SimBootCommandRecord& r = boot.commands[boot.commandCount % kSimBootCommands];
    ++boot.commandCount;
    r = SimBootCommandRecord{command, 0, flag, start, end, 0, 0};
    return &r;
}

SimBootCommandRecord* LastRecord(SimBootModel& boot) {
    if (boot.commandCount == 0) return nullptr;
    return &boot.commands[(boot.commandCount - 1) % kSimBootCommands];
}

void Answer(SimBootModel& boot, uint16_t code) {
    // Sets both the status the next read returns and the status of the latest record.
    boot.status = code;
    SimBootCommandRecord* r = LastRecord(boot);
    if (r) r->status = code;
}

// The application's header: CRC of bytes 40.., 0x0C, 0x1A, the length.
bool ApplicationValid(SimBootModel& boot) {
    const uint32_t a = boot.appStart;
    if (a + kCheckedFrom >= kSimFlashSize) return false;
    const uint8_t* header = &boot.flash[a + kHeaderAt];
    uint32_t length = Get32(header + 4);
    // Header bytes 0-1 hold the CRC, bytes 2 and 3 must be 0x0C and 0x1A, and bytes 4-7 the
    // length, which must be nonzero and end inside main flash; a length of 0x100 checks appStart +
    // 40 through appStart + 295.
    if (header[2] != 0x0C || header[3] != 0x1A || length == 0 || length > kSimFlashSize - (a + kCheckedFrom))
        return false;
    return FlashCrc(boot, a + kCheckedFrom, a + kCheckedFrom + length - 1) == Get16(header);
}

void HandOver(SimBootModel& boot) {
    if (boot.appStart + kVersionRecordAt + 8 <= kSimFlashSize) {
        const uint8_t* record = &boot.flash[boot.appStart + kVersionRecordAt];
        // The record is KVFW followed by three version bytes; without that marker appVersionKnown
        // turns false.
        boot.appVersionKnown = memcmp(record, "KVFW", 4) == 0;
        if (boot.appVersionKnown) memcpy(boot.appDigits, record + 4, 3);
    }
    boot.mode = kBootModeApplication;
    boot.expect = kExpectCommand;
    ++boot.handOvers;
}

void TakeBareCommand(SimBootModel& boot, uint16_t command) {
    Record(boot, command, 0, 0, 0);
    // Any bare command other than kSync or kRun is a bad packet. For kRun an injected fault comes
    // before the validity check, and success only sets runAnswered, since the hand-over waits for
    // the status read.
    if (command == kSync) return Answer(boot, kBootStatusOk);
    if (command != kRun) return Answer(boot, kBootStatusBadPacket);
    if (boot.faultStep == kFaultRun) return Answer(boot, static_cast<uint16_t>(boot.faultStatus));
    if (!ApplicationValid(boot)) return Answer(boot, kBootStatusRefused);
    boot.runAnswered = 1;
    Answer(boot, kBootStatusOk);
}

void TakeRangeCommand(SimBootModel& boot, const uint8_t* p) {
    uint16_t command = Get16(p);
    uint32_t flag = p[5];
    uint32_t start = Get32(p + 8);
    uint32_t end = Get32(p + 12);
    Record(boot, command, flag, start, end);
    // The range packet holds the command at 0, its complement at 2, a length byte that must be 12
    // at 4, the flag at 5, a CRC at 6, start at 8 and end at 12; the CRC covers bytes 4 to 15 with
    // its own two bytes taken as zero.
    uint8_t sealed[12];
    memcpy(sealed, p + 4, 12);
    sealed[2] = sealed[3] = 0;
    if (p[4] != 12 || SimCrc16Xmodem(sealed, 12) != Get16(p + 6)) return Answer(boot, kBootStatusBadPacket);
    if (command == kErase) {
        if (flag != 0 || !Writable(boot, start, end)) return Answer(boot, kBootStatusRefused);
        for (uint32_t a = start; a <= end; ++a) *FlashByte(boot, a) = 0xFF;
        return Answer(boot, kBootStatusOk);
    }
    if (command == kWrite) {
        // Flag 0 programs and needs a writable range, flag 1 verifies and needs only a readable
        // one; the blocks that follow begin at start.
        if (flag > 1 || (flag == 0 && !Writable(boot, start, end)) || !Readable(start, end))
            return Answer(boot, kBootStatusRefused);
        boot.rangeStart = start;
        boot.rangeEnd = end;
        boot.rangeVerify = flag;
        boot.nextAddress = start;
        boot.passBlocks = 0;
        Answer(boot, kBootStatusOk);
        boot.expect = kExpectBlocks;
        return;
    }
    if (command == kChecksum) {
        if (flag != 0 || !Readable(start, end)) return Answer(boot, kBootStatusRefused);
        boot.rangeStart = start;
        boot.rangeEnd = end;
        Answer(boot, kBootStatusOk);
        boot.expect = kExpectChecksum;
        return;
    }
    Answer(boot, kBootStatusBadPacket);
}

void EndPass(SimBootModel& boot, SimBootCommandRecord* r, uint16_t code) {
    boot.status = code;
    if (r) r->lastBlockStatus = code;
    // The pass ends on any failure or once nextAddress leaves the range; otherwise the next write
    // is taken as another block.
    if (code != kBootStatusOk || boot.nextAddress > boot.rangeEnd || boot.nextAddress < boot.rangeStart)
        boot.expect = kExpectCommand;
}

// Only the bytes inside the commanded range are used: the header's block
// carries zeros after its 8 bytes, the verify's last block runs past the end.
void TakeBlock(SimBootModel& boot, const uint8_t* block) {
    // A block is kSimBlockData data bytes, then their CRC low byte first. nextAddress advances
    // before the checks, and passBlocks counts from 1 within each pass, so a faultBlock of 1 fails
    // the first block.
    memcpy(boot.lastBlock, block, kSimBlockSize);
    SimBootCommandRecord* r = LastRecord(boot);
    if (r) ++r->blocks;
    ++boot.passBlocks;
    const uint32_t base = boot.nextAddress;
    boot.nextAddress = base + kSimBlockData;
    if (SimCrc16Xmodem(block, kSimBlockData) != Get16(block + kSimBlockData))
        return EndPass(boot, r, kBootStatusBadPacket);
    uint32_t faultPass = boot.rangeVerify ? kFaultVerify : kFaultProgram;
    if (boot.faultStep == faultPass && boot.passBlocks == boot.faultBlock)
        return EndPass(boot, r, static_cast<uint16_t>(boot.faultStatus));
    for (uint32_t i = 0; i < kSimBlockData; ++i) {
        uint32_t a = base + i;
        if (a < boot.rangeStart || a > boot.rangeEnd) continue;
        uint8_t* cell = FlashByte(boot, a);
        // Verify refuses on the first differing byte; programming ANDs, so 0x0F written over 0xF0
        // leaves 0x00 and only an erase sets bits again.
        if (boot.rangeVerify) {
            if (*cell != block[i]) return EndPass(boot, r, kBootStatusRefused);
        } else {
            *cell &= block[i];  // programming only clears bits
        }
    }
    EndPass(boot, r, kBootStatusOk);
}

void TakeChecksum(SimBootModel& boot, const uint8_t* value) {
    // The checksum step always returns to commands, and an injected fault replaces the match
    // result.
    boot.expect = kExpectCommand;
    SimBootCommandRecord* r = LastRecord(boot);
    bool match = FlashCrc(boot, boot.rangeStart, boot.rangeEnd) == Get16(value);
    uint16_t code = match ? kBootStatusOk : kBootStatusRefused;
    if (boot.faultStep == kFaultChecksum) code = static_cast<uint16_t>(boot.faultStatus);
    boot.status = code;
    if (r) r->lastBlockStatus = code;
}

}  // namespace

uint16_t SimCrc16Xmodem(const uint8_t* data, uint32_t size) {
    static const CrcTable table;
    uint16_t crc = 0;
    for (uint32_t i = 0; i < size; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table.entries[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

void FillDefaultBootLoader(SimBootModel& boot, uint32_t appStart) {
    // With entryAttempts at 1 the first knock enters; both sides of appStart are filled with a
    // pattern rather than erased bytes.
    memset(&boot, 0, sizeof boot);
    boot.present = 1;
    boot.appStart = appStart;
    boot.entryAttempts = 1;
    boot.faultStatus = kBootStatusRefused;
    boot.status = kBootStatusOk;
    // The boot loader's own code, then an older application: nothing erased.
    for (uint32_t a = 0; a < kSimFlashSize; ++a) boot.flash[a] = static_cast<uint8_t>(a < appStart ? 0xB0 ^ a : 0x5A ^ (a * 7));
    memset(boot.infoFlash, 0xA5, sizeof boot.infoFlash);
}

bool BootLoaderKnockByte(SimBootModel& boot, uint8_t byte) {
    if (!boot.present || boot.mode != kBootModeApplication) return false;
    memmove(boot.knockWindow, boot.knockWindow + 1, 7);
    boot.knockWindow[7] = byte;
    if (boot.knockFill < 8) ++boot.knockFill;
    // The window is compared only once eight bytes have been seen; the fill resets after a match,
    // so the next knock needs eight fresh bytes.
    if (boot.knockFill < 8 || memcmp(boot.knockWindow, kKnock, 8) != 0) return false;
    boot.knockFill = 0;
    ++boot.knocks;
    // An entryAttempts of 0 counts as 1, and with 3 the third knock enters; neverEnters keeps
    // counting knocks but stays in application mode.
    uint32_t needed = boot.entryAttempts == 0 ? 1 : boot.entryAttempts;
    if (boot.neverEnters || boot.knocks < needed) return false;
    boot.mode = kBootModeLoader;
    boot.expect = kExpectCommand;
    boot.status = kBootStatusOk;
    boot.runAnswered = 0;
    return true;
}

bool BootLoaderWrite(SimBootModel& boot, const uint8_t* data, uint32_t size) {
    if (!boot.present || boot.mode != kBootModeLoader || !data) return false;
    // A block or checksum of the wrong size falls through to command parsing, which sets expect
    // back to commands and so ends the pass.
    if (boot.expect == kExpectBlocks && size == kSimBlockSize) {
        TakeBlock(boot, data);
        return true;
    }
    if (boot.expect == kExpectChecksum && size == 2) {
        TakeChecksum(boot, data);
        return true;
    }
    boot.expect = kExpectCommand;
    uint16_t command = size >= 4 ? Get16(data) : 0;
    bool complementOk = size >= 4 && static_cast<uint16_t>(~command) == Get16(data + 2);
    if (size == 4 && complementOk) {
        TakeBareCommand(boot, command);
    } else if (size == 16 && complementOk) {
        TakeRangeCommand(boot, data);
    } else {
        // Anything else is recorded and answered as a bad packet; every write in loader mode
        // returns true.
        Record(boot, command, 0, 0, 0);
        Answer(boot, kBootStatusBadPacket);
    }
    return true;
}

bool BootLoaderRead(SimBootModel& boot, uint8_t* data, uint32_t size) {
    // A read is exactly 4 bytes, the status and then its complement, each low byte first;
    // badComplement sends a zero complement.
    if (!boot.present || boot.mode != kBootModeLoader || !data || size != 4) return false;
    uint16_t code = static_cast<uint16_t>(boot.status);
    uint16_t complement = boot.badComplement ? 0 : static_cast<uint16_t>(~code);
    data[0] = static_cast<uint8_t>(code);
    data[1] = static_cast<uint8_t>(code >> 8);
    data[2] = static_cast<uint8_t>(complement);
    data[3] = static_cast<uint8_t>(complement >> 8);
    // The Run is answered before the application takes over.
    if (boot.runAnswered) {
        boot.runAnswered = 0;
        HandOver(boot);
    }
    return true;
}

}  // namespace nvsim
