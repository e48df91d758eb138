// Where HidOpen finds its candidate devices and how it opens and identifies
// them. The live source walks the system's HID interfaces (SetupAPI, HID);
// the stand-in source, chosen by the environment variable
// VELLUM_PANEL_DEVICES, reads its candidates from a list file and opens named
// pipes. Both open with the same flags and go through the same filter.
#pragma once

#include <windows.h>
#include <setupapi.h>

#include <memory>
#include <string>
#include <vector>

constexpr wchar_t kPanelDevicesVariable[] = L"VELLUM_PANEL_DEVICES";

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

// A candidate of the stand-in list: "path vendor product usage-page usage",
// numbers in C notation; "-" for the vendor makes its attributes unreadable,
// "-" for the usage page its capabilities.
struct PanelCandidate {
    std::wstring path;
    bool attributes = true;
    USHORT vendorId = 0, productId = 0;
    bool caps = true;
    USHORT usagePage = 0, usage = 0;
};
// Only named-pipe paths are taken, so the list cannot send Vellum to a file or
// another device; malformed lines are skipped.
std::vector<PanelCandidate> ParsePanelCandidates(const std::string& text);

std::unique_ptr<HidDeviceSource> MakeSetupApiDeviceSource();
std::unique_ptr<HidDeviceSource> MakePanelListDeviceSource(const std::wstring& listFile);

// The source HidOpen uses: the list file's when VELLUM_PANEL_DEVICES is set,
// else the system's. Tests may replace the choice.
using HidDeviceSourceFactory = std::unique_ptr<HidDeviceSource> (*)();
std::unique_ptr<HidDeviceSource> CreateHidDeviceSource();
void SetHidDeviceSourceFactory(HidDeviceSourceFactory factory);
