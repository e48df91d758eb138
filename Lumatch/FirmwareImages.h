// The two controller firmware images the tool carries, the application header
// programmed in front of an image, and the choice of image for a controller.
#pragma once

#include <cstdint>

struct FirmwareImage {
    const uint8_t* data;  // read-only bytes in the program; null when missing
    uint32_t size;        // a multiple of 128
    uint32_t start;       // flash address of byte 0
    int version;          // 1000 x major + 100 x minor
};

constexpr int kFirmwareImage1Resource = 201;
constexpr int kFirmwareImage2Resource = 202;

extern FirmwareImage FirmwareImage1;  // 1.8, 8448 bytes at 0x1C00
extern FirmwareImage FirmwareImage2;  // 2.4, 13440 bytes at 0x1000
extern FirmwareImage CurrentImage;    // all zero when none is chosen

// Binds both images to the program's resources. An image whose resource is
// missing or not of its size stays empty and is never chosen.
void LoadFirmwareImages();

constexpr uint32_t kAppHeaderOffset = 0x20;
constexpr uint32_t kAppHeaderSize = 8;
// The checked part of an image: everything after the vector table's erased
// words, from byte 40 to the end.
constexpr uint32_t kCheckedFrom = 40;

// CRC-16/XMODEM of bytes 40 to S - 1.
uint16_t ImageChecksum(const FirmwareImage& image);
// CRC, 0x0C, 0x1A, S - 40, little-endian.
void BuildFirmwareAppHeader(const FirmwareImage& image, uint8_t header[kAppHeaderSize]);

struct FirmwareChoice {
    int image;          // 0 none, 1 or 2
    bool startEnabled;  // the upgrade is offered
};

// The image for a controller code and the force switches: the controller's own
// major version chooses where it is 1 or 2; otherwise only "/F" with "/F1" or
// "/F2" does.
FirmwareChoice SelectFirmwareImage(int controllerCode, int forceUpgrade, int forcedImage);
// The image of a choice (1 or 2), or an all-zero image.
FirmwareImage FirmwareImageNumber(int image);
