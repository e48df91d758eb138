/*
 * Binds the two carried images to program resources, computes an image's CRC and application
 * header, and maps a controller code plus the force switches to the image to offer.
 */
#include "Lumatch/FirmwareImages.h"

#include <windows.h>

#include "Lumatch/BootProtocol.h"

// Flash start and version are fixed here; data and size stay empty until LoadFirmwareImages finds
// a resource of the exact size.
FirmwareImage FirmwareImage1 = {nullptr, 0, 0x1C00, 1800};
FirmwareImage FirmwareImage2 = {nullptr, 0, 0x1000, 2400};
FirmwareImage CurrentImage = {};

namespace {

constexpr uint32_t kImage1Size = 8448;
constexpr uint32_t kImage2Size = 13440;

void BindResource(FirmwareImage& image, int resourceId, uint32_t size) {
    // Cleared first, so any failed step below leaves the image empty.
    image.data = nullptr;
    image.size = 0;
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found || SizeofResource(self, found) != size) return;
    HGLOBAL loaded = LoadResource(self, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return;
    image.data = static_cast<const uint8_t*>(bytes);
    image.size = size;
}

}  // namespace

void LoadFirmwareImages() {
    BindResource(FirmwareImage1, kFirmwareImage1Resource, kImage1Size);
    BindResource(FirmwareImage2, kFirmwareImage2Resource, kImage2Size);
}

uint16_t ImageChecksum(const FirmwareImage& image) {
    if (!image.data || image.size <= kCheckedFrom) return 0;
    return Crc16Xmodem(image.data + kCheckedFrom, image.size - kCheckedFrom);
}

void BuildFirmwareAppHeader(const FirmwareImage& image, uint8_t header[kAppHeaderSize]) {
    uint16_t crc = ImageChecksum(image);
    // For example, image 1's 8448 bytes give a length of 8408 (0x20D8), stored as D8 20 00 00.
    uint32_t length = image.size > kCheckedFrom ? image.size - kCheckedFrom : 0;
    header[0] = static_cast<uint8_t>(crc);
    header[1] = static_cast<uint8_t>(crc >> 8);
    header[2] = 0x0C;
    header[3] = 0x1A;
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(length >> (8 * i));
}

FirmwareChoice SelectFirmwareImage(int controllerCode, int forceUpgrade, int forcedImage) {
    // For example, code 1731 picks image 1 and offers it, since minor 7 is below the image's 8;
    // code 1800 picks it but offers it only under "/F". Codes outside 1000 to 9999, or with
    // another major, fall through to the forced image.
    if (controllerCode >= 1000 && controllerCode <= 9999) {
        int major = controllerCode / 1000;
        int minor = (controllerCode / 100) % 10;
        int imageMinor = 0;
        if (major == 1) imageMinor = (FirmwareImage1.version / 100) % 10;
        if (major == 2) imageMinor = (FirmwareImage2.version / 100) % 10;
        if (major == 1 || major == 2) return {major, minor < imageMinor || forceUpgrade != 0};
    }
    if (forceUpgrade && (forcedImage == 1 || forcedImage == 2)) return {forcedImage, true};
    return {0, false};
}

FirmwareImage FirmwareImageNumber(int image) {
    if (image == 1) return FirmwareImage1;
    if (image == 2) return FirmwareImage2;
    return FirmwareImage{};
}
