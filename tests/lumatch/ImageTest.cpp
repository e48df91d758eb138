// The two firmware images the tool carries, as the boot loader will take them.
#include <gtest/gtest.h>

#include <cstring>

#include "Lumatch/FirmwareImages.h"

namespace {

// Reads four bytes at offset in host byte order through memcpy, so an unaligned offset is fine;
// nothing checks that offset + 4 stays inside the image.
uint32_t Word(const FirmwareImage& image, uint32_t offset) {
    uint32_t v = 0;
    memcpy(&v, image.data + offset, 4);
    return v;
}

// A CRC-16/XMODEM of the test's own, byte-wise over a table, to check the
// header against something other than the program's function.
uint16_t ReferenceCrc(const uint8_t* data, size_t n) {
    // The table is built on the first call and kept in the statics for every later call.
    static uint16_t table[256];
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i << 8);
            // Each entry is the byte moved to the top and shifted through eight steps of
            // polynomial 0x1021, most significant bit first.
            for (int b = 0; b < 8; ++b) c = static_cast<uint16_t>((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
            table[i] = c;
        }
        made = true;
    }
    // Starts at zero with no final xor, so an empty range gives 0.
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = static_cast<uint16_t>((crc << 8) ^ table[(crc >> 8) ^ data[i]]);
    return crc;
}

// One row of what each image must show: the image itself, its byte size, its load address, its
// version number and the three digits written after the "KVFW" record.
struct Expected {
    const FirmwareImage* image;
    uint32_t size;
    uint32_t start;
    int version;
    const char* digits;
};

class Images : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { LoadFirmwareImages(); }
    Expected expected() const {
        // Parameter 1 selects image 1 and any other value image 2; 8448 is 66 blocks of 128 bytes
        // and 13440 is 105.
        if (GetParam() == 1) return {&FirmwareImage1, 8448, 0x1C00, 1800, "180"};
        return {&FirmwareImage2, 13440, 0x1000, 2400, "240"};
    }
};

TEST_P(Images, SizeStartAndVersion) {
    Expected e = expected();
    const FirmwareImage& image = *e.image;
    ASSERT_NE(image.data, nullptr) << "the image is not in the program's resources";
    EXPECT_EQ(image.size, e.size);
    EXPECT_EQ(image.size % 128, 0u);
    EXPECT_EQ(image.start, e.start);
    EXPECT_EQ(image.version, e.version);
    // The version record the controller's application reports.
    EXPECT_EQ(memcmp(image.data + 0xC0, "KVFW", 4), 0);
    // Only three digits are compared: 1800 must show "180", and 2400 "240".
    EXPECT_EQ(memcmp(image.data + 0xC4, e.digits, 3), 0);
}

TEST_P(Images, VectorTableOfAnApplicationLinkedForItsStart) {
    Expected e = expected();
    const FirmwareImage& image = *e.image;
    ASSERT_NE(image.data, nullptr);
    uint32_t stack = Word(image, 0);
    // The top twelve bits must be 0x200, so the stack pointer lies in 0x20000000..0x200FFFFF, on
    // an 8-byte boundary.
    EXPECT_EQ(stack & 0xFFF00000u, 0x20000000u) << "initial stack pointer outside RAM";
    EXPECT_EQ(stack % 8, 0u);
    for (uint32_t offset : {4u, 8u, 12u, 0x2Cu, 0x38u, 0x3Cu, 0x40u, 0xBCu}) {
        uint32_t vector = Word(image, offset);
        SCOPED_TRACE(testing::Message() << "vector at 0x" << std::hex << offset);
        EXPECT_EQ(vector & 1, 1u) << "not a Thumb address";
        // A handler must lie past the 0xC0 bytes before the version record and inside the image;
        // for image 2 that is 0x10C0 <= vector < 0x1000 + 13440 = 0x4480.
        EXPECT_GE(vector, image.start + 0xC0);
        EXPECT_LT(vector, image.start + image.size);
    }
    // Bytes 0x10..0x2B are left erased for the application header.
    for (uint32_t i = 0x10; i < 0x2C; ++i) EXPECT_EQ(image.data[i], 0xFF) << "byte 0x" << std::hex << i;
}

TEST_P(Images, FilledWithErasedBytesToAWholeBlock) {
    Expected e = expected();
    const FirmwareImage& image = *e.image;
    ASSERT_NE(image.data, nullptr);
    // Walks back over trailing 0xFF bytes; lastUsed ends one past the last byte that is not
    // erased.
    uint32_t lastUsed = image.size;
    while (lastUsed > 0 && image.data[lastUsed - 1] == 0xFF) --lastUsed;
    // Content runs into the last block and only the rest of it is padding.
    EXPECT_GT(lastUsed, image.size - 128);
    EXPECT_LT(lastUsed, image.size);
    uint32_t erased = 0;
    // Counts erased bytes from 0x100 up to the end of content; fewer than a quarter must be 0xFF.
    for (uint32_t i = 0x100; i < lastUsed; ++i) erased += image.data[i] == 0xFF;
    EXPECT_LT(erased, (lastUsed - 0x100) / 4) << "an image of mostly erased flash proves little";
}

TEST_P(Images, HeaderIsWhatTheChecksumStepSends) {
    Expected e = expected();
    const FirmwareImage& image = *e.image;
    ASSERT_NE(image.data, nullptr);
    uint8_t header[kAppHeaderSize] = {};
    BuildFirmwareAppHeader(image, header);
    // The CRC runs from byte 40 to the end of the image, the same span the header's length field
    // gives.
    uint16_t reference = ReferenceCrc(image.data + 40, image.size - 40);
    // The CRC sits in header bytes 0 and 1, low byte first.
    EXPECT_EQ(header[0] | (header[1] << 8), reference);
    EXPECT_EQ(ImageChecksum(image), reference);
    EXPECT_EQ(header[2], 0x0C);
    EXPECT_EQ(header[3], 0x1A);
    uint32_t length = 0;
    memcpy(&length, header + 4, 4);
    EXPECT_EQ(length, e.size - 40);  // 8408 and 13400
}

// Every test above runs once with parameter 1 and once with parameter 2.
INSTANTIATE_TEST_SUITE_P(Both, Images, testing::Values(1, 2));

}  // namespace
