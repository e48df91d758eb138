// The simulated boot loader on its own, over its flash model: entry by the
// knock, packets and their checks, erase, program, verify, checksum and the
// hand-over to a valid application.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "simulated/nvapi/SimBoot.h"

namespace {

using namespace nvsim;
using Bytes = std::vector<uint8_t>;

// Fed one byte per BootLoaderKnockByte call; only the call with the last byte of a complete
// sequence can report entry.
const uint8_t kKnock[8] = {0x42, 0x4C, 0x44, 0x52, 0x0F, 0xA5, 0x5A, 0x0A};
// Application start given to FillDefaultBootLoader; flash below it belongs to the loader and must
// survive every erase.
constexpr uint32_t kStart = 0x1000;

// Four bytes: the command low byte first, then its bitwise complement, so the two halves add up to
// 0xFFFF; 0x8101 gives 01 81 FE 7E.
Bytes Bare(uint16_t command) {
    uint16_t c = static_cast<uint16_t>(~command);
    return {static_cast<uint8_t>(command), static_cast<uint8_t>(command >> 8), static_cast<uint8_t>(c),
            static_cast<uint8_t>(c >> 8)};
}

// A 16-byte packet: the bare command, 12 at byte 4, the flag at 5, the CRC at 6..7, start and end
// at 8 and 12 in host byte order. resize zero-fills, so the CRC over bytes 4..15 is taken while
// its own two bytes are still 0, and only then stored.
Bytes Range(uint16_t command, uint8_t flag, uint32_t start, uint32_t end) {
    Bytes p = Bare(command);
    p.resize(16);
    p[4] = 12;
    p[5] = flag;
    memcpy(&p[8], &start, 4);
    memcpy(&p[12], &end, 4);
    uint16_t crc = SimCrc16Xmodem(&p[4], 12);
    p[6] = static_cast<uint8_t>(crc);
    p[7] = static_cast<uint8_t>(crc >> 8);
    return p;
}

// 130 bytes: 128 data bytes, then their CRC low byte first; the caller must give 128 readable
// bytes.
Bytes Block(const uint8_t* data) {
    Bytes b(data, data + 128);
    uint16_t crc = SimCrc16Xmodem(data, 128);
    b.push_back(static_cast<uint8_t>(crc));
    b.push_back(static_cast<uint8_t>(crc >> 8));
    return b;
}

class BootLoaderDevice : public testing::Test {
protected:
    void SetUp() override {
        // A new model for each test, so no state from an earlier one carries over.
        boot_ = std::make_unique<SimBootModel>();
        FillDefaultBootLoader(*boot_, kStart);
        // An application image of 3 blocks with its version record.
        image_.assign(384, 0);
        // A counting pattern, with bytes 0x10..0x2B and the last 24 left erased at 0xFF, so the
        // header at 0x20..0x27 can be programmed over the image and 0x28 stays 0xFF.
        for (size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<uint8_t>(0x30 + i * 5);
        for (size_t i = 0x10; i < 0x2C; ++i) image_[i] = 0xFF;
        // The record at 0xC0 carries the digits the run test expects in appDigits after the
        // hand-over.
        memcpy(&image_[0xC0], "KVFW240", 7);
        for (size_t i = 360; i < 384; ++i) image_[i] = 0xFF;
    }

    SimBootModel& boot() { return *boot_; }
    bool write(const Bytes& b) { return BootLoaderWrite(*boot_, b.data(), static_cast<uint32_t>(b.size())); }
    // The status code answered, 0 for a NAK.
    uint16_t status() {
        uint8_t a[4] = {};
        if (!BootLoaderRead(*boot_, a, 4)) return 0;
        // Code and complement are read low byte first; every answer is checked to sum to 0xFFFF,
        // which FaultKnobs avoids by reading raw.
        uint16_t code = static_cast<uint16_t>(a[0] | (a[1] << 8));
        uint16_t complement = static_cast<uint16_t>(a[2] | (a[3] << 8));
        EXPECT_EQ(static_cast<uint32_t>(code) + complement, 0xFFFFu);
        return code;
    }
    uint16_t send(const Bytes& b) {
        EXPECT_TRUE(write(b));
        return status();
    }
    bool knock() {
        bool entered = false;
        // All eight bytes are fed, but only the last one's result is kept.
        for (uint8_t k : kKnock) entered = BootLoaderKnockByte(*boot_, k);
        return entered;
    }
    void enter() { ASSERT_TRUE(knock()); }
    // Header at +0x20: CRC of 40.., 0x0C, 0x1A, the length.
    Bytes header() {
        // CRC and length cover the image from byte 40 to its end, 344 bytes for 384; the rest of
        // the 128-byte block stays 0, and only its first 8 bytes fall in the header range.
        uint16_t crc = SimCrc16Xmodem(&image_[40], static_cast<uint32_t>(image_.size() - 40));
        uint32_t length = static_cast<uint32_t>(image_.size() - 40);
        Bytes h(128, 0);
        h[0] = static_cast<uint8_t>(crc);
        h[1] = static_cast<uint8_t>(crc >> 8);
        h[2] = 0x0C;
        h[3] = 0x1A;
        memcpy(&h[4], &length, 4);
        return h;
    }
    void flashImage() {
        // Header before image: programming only clears bits, so the image's 0xFF bytes over
        // 0x20..0x27 leave the header in place. Ends are inclusive, kStart + 383 making 384 bytes,
        // three blocks.
        ASSERT_EQ(send(Range(0x8103, 0, kStart, 0x7FFF)), kBootStatusOk);
        ASSERT_EQ(send(Range(0x8104, 0, kStart + 0x20, kStart + 0x27)), kBootStatusOk);
        ASSERT_EQ(send(Block(header().data())), kBootStatusOk);
        ASSERT_EQ(send(Range(0x8104, 0, kStart, kStart + 383)), kBootStatusOk);
        for (int b = 0; b < 3; ++b) ASSERT_EQ(send(Block(&image_[128 * b])), kBootStatusOk) << "block " << b;
    }

    std::unique_ptr<SimBootModel> boot_;
    Bytes image_;
};

TEST_F(BootLoaderDevice, AnswersOnlyAfterTheKnock) {
    // Before the knock the write is refused and a read gives the NAK.
    EXPECT_FALSE(write(Bare(0x8101)));
    EXPECT_EQ(status(), 0);
    // Other save-register traffic before and inside an earlier partial knock.
    for (uint8_t b : {0x20, 0x4B, 0x42, 0x4C}) EXPECT_FALSE(BootLoaderKnockByte(boot(), b));
    enter();
    EXPECT_EQ(boot().mode, kBootModeLoader);
    EXPECT_EQ(send(Bare(0x8101)), kBootStatusOk);
}

TEST_F(BootLoaderDevice, EntryKnobs) {
    boot().entryAttempts = 7;
    // With entryAttempts 7, six complete knocks fail and the seventh enters.
    for (int attempt = 1; attempt < 7; ++attempt) EXPECT_FALSE(knock()) << attempt;
    EXPECT_TRUE(knock());
    EXPECT_EQ(boot().knocks, 7u);

    // Refilling resets the model before the never-entering case.
    FillDefaultBootLoader(boot(), kStart);
    boot().neverEnters = 1;
    for (int attempt = 0; attempt < 100; ++attempt) ASSERT_FALSE(knock());
    EXPECT_EQ(boot().mode, kBootModeApplication);
}

TEST_F(BootLoaderDevice, MalformedPacketsAreRefused) {
    enter();
    Bytes badComplement = Bare(0x8101);
    badComplement[3] ^= 1;
    EXPECT_EQ(send(badComplement), kBootStatusBadPacket);
    Bytes badCrc = Range(0x8103, 0, kStart, 0x7FFF);
    badCrc[6] ^= 0x40;
    EXPECT_EQ(send(badCrc), kBootStatusBadPacket);
    // The byte still holds the value the default fill left there.
    EXPECT_EQ(boot().flash[kStart], static_cast<uint8_t>(0x5A ^ (kStart * 7))) << "a refused erase erased";
    EXPECT_EQ(send(Bytes{1, 2, 3}), kBootStatusBadPacket);
    // A well-formed packet with flag 2 is refused rather than reported as malformed.
    EXPECT_EQ(send(Range(0x8104, 2, kStart, kStart + 127)), kBootStatusRefused);  // no such flag
    uint8_t answer[2];
    EXPECT_FALSE(BootLoaderRead(boot(), answer, 2));
}

TEST_F(BootLoaderDevice, EraseReachesTheApplicationAndOptionBytesOnly) {
    enter();
    uint8_t loaderByte = boot().flash[kStart - 1];
    // A range reaching below kStart is refused as a whole, and the loader byte is unchanged.
    EXPECT_EQ(send(Range(0x8103, 0, kStart - 0x100, 0x7FFF)), kBootStatusRefused);
    EXPECT_EQ(boot().flash[kStart - 1], loaderByte);
    EXPECT_NE(boot().flash[kStart + 5], 0xFF);
    EXPECT_EQ(send(Range(0x8103, 0, kStart, 0x7FFF)), kBootStatusOk);
    for (uint32_t a = kStart; a < kSimFlashSize; ++a) ASSERT_EQ(boot().flash[a], 0xFF) << a;
    EXPECT_EQ(boot().flash[kStart - 1], loaderByte);
    // The 0x400-byte range at 0x1FF00000 is accepted; one byte more is refused.
    EXPECT_EQ(send(Range(0x8103, 0, 0x1FF00000, 0x1FF003FF)), kBootStatusOk);
    EXPECT_EQ(boot().infoFlash[0x3FF], 0xFF);
    EXPECT_EQ(send(Range(0x8103, 0, 0x1FF00000, 0x1FF00400)), kBootStatusRefused);
}

TEST_F(BootLoaderDevice, ProgrammingClearsBitsInsideTheRangeOnly) {
    enter();
    flashImage();
    // The header survives the image's erased bytes over it; the zeros after
    // the header in its block did not reach 0x28.
    Bytes h = header();
    EXPECT_EQ(0, memcmp(&boot().flash[kStart + 0x20], h.data(), 8));
    // The header range was only 8 bytes, so 0x28 keeps the image's erased value.
    EXPECT_EQ(boot().flash[kStart + 0x28], 0xFF);
    EXPECT_EQ(boot().flash[kStart + 0x2C], image_[0x2C]);
    EXPECT_EQ(0, memcmp(&boot().flash[kStart + 0x100], &image_[0x100], 0x80));
    EXPECT_EQ(boot().flash[kStart + 384], 0xFF);
    // The latest of kSimBootCommands records, read as a ring.
    SimBootCommandRecord& write = boot().commands[(boot().commandCount - 1) % kSimBootCommands];
    EXPECT_EQ(write.command, 0x8104);
    EXPECT_EQ(write.blocks, 3u);
    // A fourth block after the range is a packet it does not expect.
    EXPECT_EQ(send(Block(&image_[0])), kBootStatusBadPacket);
}

TEST_F(BootLoaderDevice, VerifyComparesInRangeBytesAndStopsAtAMismatch) {
    enter();
    flashImage();
    // From +40 to the end: the last block runs 40 bytes past the range.
    ASSERT_EQ(send(Range(0x8104, 1, kStart + 40, kStart + 383)), kBootStatusOk);
    for (int b = 0; b < 3; ++b) {
        uint8_t data[128];
        memset(data, 0x00, sizeof data);  // past the range: never compared
        size_t from = 40 + 128 * b;
        size_t n = std::min<size_t>(128, image_.size() - from);
        memcpy(data, &image_[from], n);
        ASSERT_EQ(send(Block(data)), kBootStatusOk) << "block " << b;
    }
    ASSERT_EQ(send(Range(0x8104, 1, kStart + 40, kStart + 383)), kBootStatusOk);
    uint8_t wrong[128];
    memcpy(wrong, &image_[40], 128);
    // One bit wrong at byte 77 of the first block refuses it, and the range then takes no more
    // blocks.
    wrong[77] ^= 0x10;
    EXPECT_EQ(send(Block(wrong)), kBootStatusRefused);
    EXPECT_EQ(send(Block(&image_[168])), kBootStatusBadPacket) << "blocks taken after a failed one";
}

TEST_F(BootLoaderDevice, ChecksumAndRunHandOverToAValidApplication) {
    enter();
    // Before any flashing there is no valid header, so Run is refused.
    EXPECT_EQ(send(Bare(0x8102)), kBootStatusRefused) << "ran an application without a valid header";
    EXPECT_EQ(boot().mode, kBootModeLoader);
    flashImage();
    uint16_t crc = SimCrc16Xmodem(&image_[40], static_cast<uint32_t>(image_.size() - 40));
    ASSERT_EQ(send(Range(0x8105, 0, kStart + 40, kStart + 383)), kBootStatusOk);
    // The checksum command is followed by the two CRC bytes low first; a wrong low byte is
    // refused, and the command must be sent again before the right value.
    Bytes wrong = {static_cast<uint8_t>(crc ^ 1), static_cast<uint8_t>(crc >> 8)};
    EXPECT_EQ(send(wrong), kBootStatusRefused);
    ASSERT_EQ(send(Range(0x8105, 0, kStart + 40, kStart + 383)), kBootStatusOk);
    EXPECT_EQ(send(Bytes{static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)}), kBootStatusOk);

    // Run is accepted by the write, but the mode changes only when its status is read.
    ASSERT_TRUE(write(Bare(0x8102)));
    EXPECT_EQ(boot().mode, kBootModeLoader) << "the Run is answered before the hand-over";
    EXPECT_EQ(status(), kBootStatusOk);
    EXPECT_EQ(boot().mode, kBootModeApplication);
    EXPECT_TRUE(boot().appVersionKnown);
    EXPECT_EQ(0, memcmp(boot().appDigits, "240", 3));
    EXPECT_EQ(boot().handOvers, 1u);
    // In application mode the loader takes no more commands.
    EXPECT_FALSE(write(Bare(0x8101)));
}

TEST_F(BootLoaderDevice, FaultKnobs) {
    boot().faultStep = kFaultVerify;
    boot().faultBlock = 2;
    boot().faultStatus = kBootStatusRefused;
    enter();
    flashImage();  // programming is not spoiled by a verify fault
    ASSERT_EQ(send(Range(0x8104, 1, kStart + 40, kStart + 383)), kBootStatusOk);
    // faultBlock 2: the first block verifies, the second gets faultStatus although its data
    // matches.
    EXPECT_EQ(send(Block(&image_[40])), kBootStatusOk);
    EXPECT_EQ(send(Block(&image_[168])), kBootStatusRefused);
    SimBootCommandRecord& verify = boot().commands[(boot().commandCount - 1) % kSimBootCommands];
    EXPECT_EQ(verify.blocks, 2u);
    EXPECT_EQ(verify.lastBlockStatus, kBootStatusRefused);

    // badComplement spoils only the complement, so the raw answer is read instead of status(),
    // whose check would fail.
    boot().badComplement = 1;
    ASSERT_TRUE(write(Bare(0x8101)));
    uint8_t a[4];
    ASSERT_TRUE(BootLoaderRead(boot(), a, 4));
    EXPECT_NE((a[0] | (a[1] << 8)) + (a[2] | (a[3] << 8)), 0xFFFF);
}

}  // namespace
