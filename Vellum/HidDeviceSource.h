// Where HidOpen finds its candidate devices and how it opens and identifies
// them: the system's HID interfaces (SetupAPI, HID). Tests put other sources
// in their place; HidOpen's filter is the same for every source.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <memory>
#include <string>
#include <vector>

enum class HidInterface { Path, Skip, End };

class HidDeviceSource {
public:
    virtual ~HidDeviceSource() = default;
    // The set of present interfaces; false when it cannot be had.
    virtual bool Begin() = 0;
    // Interface `index`: its device path, Skip when its details cannot be
    // read, End past the last one.
    virtual HidInterface Interface(DWORD index, std::wstring& path) = 0;
    virtual HANDLE OpenDevice(DWORD index, const std::wstring& path) = 0;
    virtual bool Attributes(DWORD index, HANDLE device, USHORT& vendorId, USHORT& productId) = 0;
    virtual bool Caps(DWORD index, HANDLE device, USHORT& usagePage, USHORT& usage) = 0;
    virtual void End() = 0;
};

// The size field of a device-interface detail record: the structure's own
// size for the target (6 bytes in a 32-bit build, 8 in a 64-bit one), which
// SetupAPI checks exactly.
constexpr DWORD kInterfaceDetailSizeField = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
static_assert(kInterfaceDetailSizeField == (sizeof(void*) == 8 ? 8 : 6),
              "SetupAPI refuses a detail record whose size field is not the structure's own");
DWORD InterfaceDetailSizeField();

// CreateFileW for read and write, shared read and write, overlapped.
HANDLE OpenHidPath(const std::wstring& path);

std::unique_ptr<HidDeviceSource> MakeSetupApiDeviceSource();

// The source HidOpen uses: the system's, unless a test build replaces the
// choice (null brings the system's back).
using HidDeviceSourceFactory = std::unique_ptr<HidDeviceSource> (*)();
std::unique_ptr<HidDeviceSource> CreateHidDeviceSource();
void SetHidDeviceSourceFactory(HidDeviceSourceFactory factory);
