/*
 * Enumerates present HID interfaces through SetupAPI behind the HidDeviceSource interface, which a
 * replaceable factory hands out. A caller calls Begin, then Interface with rising indices until it
 * returns End, opening each path and reading its vendor, product and usage. End frees the device
 * set, and the destructor calls it as well. SetHidDeviceSourceFactory swaps the factory.
 */
#include "Vellum/HidDeviceSource.h"

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <cwchar>

namespace {

class SetupApiDeviceSource : public HidDeviceSource {
public:
    ~SetupApiDeviceSource() override { End(); }

    bool Begin() override {
        HidD_GetHidGuid(&guid_);
        // Only present devices that expose the HID interface class; on failure set_ stays invalid
        // and End does nothing.
        set_ = SetupDiGetClassDevsW(&guid_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        return set_ != INVALID_HANDLE_VALUE;
    }

    HidInterface Interface(DWORD index, std::wstring& path) override {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set_, nullptr, &guid_, index, &data)) return HidInterface::End;
        DWORD needed = 0;
        // The first call only asks for the size needed, so its failure is expected; a size smaller
        // than the fixed part of the detail structure means no usable path.
        SetupDiGetDeviceInterfaceDetailW(set_, &data, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return HidInterface::Skip;
        std::vector<BYTE> storage(needed, 0);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        // cbSize must be the size of the fixed structure, not of the whole buffer.
        detail->cbSize = InterfaceDetailSizeField();
        if (!SetupDiGetDeviceInterfaceDetailW(set_, &data, detail, needed, nullptr, nullptr)) return HidInterface::Skip;
        // Bounds the path by the characters the buffer holds after DevicePath's offset, so a path
        // without a terminator cannot be read past the end of the vector.
        size_t maxChars = (needed - offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath)) / sizeof(WCHAR);
        path.assign(detail->DevicePath, wcsnlen(detail->DevicePath, maxChars));
        return HidInterface::Path;
    }

    HANDLE OpenDevice(DWORD, const std::wstring& path) override { return OpenHidPath(path); }

    bool Attributes(DWORD, HANDLE device, USHORT& vendorId, USHORT& productId) override {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        if (!HidD_GetAttributes(device, &attributes)) return false;
        vendorId = attributes.VendorID;
        productId = attributes.ProductID;
        return true;
    }

    bool Caps(DWORD, HANDLE device, USHORT& usagePage, USHORT& usage) override {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(device, &preparsed)) return false;
        HIDP_CAPS caps{};
        // The preparsed data is freed before the result is checked, so it is released on both
        // paths.
        bool ok = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
        HidD_FreePreparsedData(preparsed);
        if (!ok) return false;
        usagePage = caps.UsagePage;
        usage = caps.Usage;
        return true;
    }

    void End() override {
        if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
        // Resetting set_ lets the destructor's call after an explicit End do nothing.
        set_ = INVALID_HANDLE_VALUE;
    }

private:
    GUID guid_{};
    HDEVINFO set_ = INVALID_HANDLE_VALUE;
};

HidDeviceSourceFactory g_factory = MakeSetupApiDeviceSource;

}  // namespace

DWORD InterfaceDetailSizeField() { return kInterfaceDetailSizeField; }

// Opened overlapped and shared for reading and writing, so other programs can keep the device open
// as well.
HANDLE OpenHidPath(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

std::unique_ptr<HidDeviceSource> MakeSetupApiDeviceSource() { return std::make_unique<SetupApiDeviceSource>(); }

std::unique_ptr<HidDeviceSource> CreateHidDeviceSource() { return g_factory(); }

// Null restores the SetupAPI factory, so g_factory is never null.
void SetHidDeviceSourceFactory(HidDeviceSourceFactory factory) { g_factory = factory ? factory : MakeSetupApiDeviceSource; }
