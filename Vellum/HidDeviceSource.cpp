#include "Vellum/HidDeviceSource.h"

#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstdlib>
#include <cwchar>
#include <sstream>

namespace {

constexpr wchar_t kPipePrefix[] = L"\\\\.\\pipe\\";

// ---- The system's HID interfaces ----

class SetupApiDeviceSource : public HidDeviceSource {
public:
    ~SetupApiDeviceSource() override { End(); }

    bool Begin() override {
        HidD_GetHidGuid(&guid_);
        set_ = SetupDiGetClassDevsW(&guid_, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        return set_ != INVALID_HANDLE_VALUE;
    }

    HidInterface Interface(DWORD index, std::wstring& path) override {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set_, nullptr, &guid_, index, &data)) return HidInterface::End;
        DWORD needed = 0;
        SetupDiGetDeviceInterfaceDetailW(set_, &data, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return HidInterface::Skip;
        std::vector<BYTE> storage(needed, 0);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = InterfaceDetailSizeField();
        if (!SetupDiGetDeviceInterfaceDetailW(set_, &data, detail, needed, nullptr, nullptr)) return HidInterface::Skip;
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
        bool ok = HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
        HidD_FreePreparsedData(preparsed);
        if (!ok) return false;
        usagePage = caps.UsagePage;
        usage = caps.Usage;
        return true;
    }

    void End() override {
        if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
        set_ = INVALID_HANDLE_VALUE;
    }

private:
    GUID guid_{};
    HDEVINFO set_ = INVALID_HANDLE_VALUE;
};

// ---- The stand-in panel's pipes ----

class PanelListDeviceSource : public HidDeviceSource {
public:
    explicit PanelListDeviceSource(std::wstring listFile) : listFile_(std::move(listFile)) {}

    bool Begin() override {
        HANDLE file = CreateFileW(listFile_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        std::string text;
        char chunk[4096];
        DWORD got = 0;
        while (text.size() < kMaxListBytes && ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
            text.append(chunk, got);
        CloseHandle(file);
        candidates_ = ParsePanelCandidates(text);
        return true;
    }

    HidInterface Interface(DWORD index, std::wstring& path) override {
        if (index >= candidates_.size()) return HidInterface::End;
        path = candidates_[index].path;
        return HidInterface::Path;
    }

    HANDLE OpenDevice(DWORD, const std::wstring& path) override { return OpenHidPath(path); }

    bool Attributes(DWORD index, HANDLE, USHORT& vendorId, USHORT& productId) override {
        const PanelCandidate& c = candidates_[index];
        vendorId = c.vendorId;
        productId = c.productId;
        return c.attributes;
    }

    bool Caps(DWORD index, HANDLE, USHORT& usagePage, USHORT& usage) override {
        const PanelCandidate& c = candidates_[index];
        usagePage = c.usagePage;
        usage = c.usage;
        return c.caps;
    }

    void End() override {}

private:
    static constexpr size_t kMaxListBytes = 64 * 1024;
    std::wstring listFile_;
    std::vector<PanelCandidate> candidates_;
};

bool ParseWord(const std::string& token, bool& present, USHORT& value) {
    if (token == "-") {
        present = false;
        return true;
    }
    char* end = nullptr;
    unsigned long v = strtoul(token.c_str(), &end, 0);
    if (token.empty() || *end != '\0' || v > 0xFFFF) return false;
    value = static_cast<USHORT>(v);
    return true;
}

std::unique_ptr<HidDeviceSource> DefaultSource() {
    wchar_t listFile[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(kPanelDevicesVariable, listFile, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return MakePanelListDeviceSource(listFile);
    return MakeSetupApiDeviceSource();
}

HidDeviceSourceFactory g_factory = DefaultSource;

}  // namespace

DWORD InterfaceDetailSizeField() { return kInterfaceDetailSizeField; }

HANDLE OpenHidPath(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

std::vector<PanelCandidate> ParsePanelCandidates(const std::string& text) {
    std::vector<PanelCandidate> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string path, vendor, product, page, usage, extra;
        if (!(fields >> path >> vendor >> product >> page >> usage) || (fields >> extra)) continue;
        PanelCandidate c;
        bool ignored = true;
        if (!ParseWord(vendor, c.attributes, c.vendorId)) continue;
        if (c.attributes && !ParseWord(product, ignored, c.productId)) continue;
        if (!ParseWord(page, c.caps, c.usagePage)) continue;
        if (c.caps && !ParseWord(usage, ignored, c.usage)) continue;
        c.path.assign(path.begin(), path.end());
        const size_t prefix = wcslen(kPipePrefix);
        if (c.path.size() <= prefix || _wcsnicmp(c.path.c_str(), kPipePrefix, prefix) != 0) continue;
        if (c.path.find(L'/') != std::wstring::npos || c.path.find(L"..") != std::wstring::npos) continue;
        out.push_back(c);
    }
    return out;
}

std::unique_ptr<HidDeviceSource> MakeSetupApiDeviceSource() { return std::make_unique<SetupApiDeviceSource>(); }

std::unique_ptr<HidDeviceSource> MakePanelListDeviceSource(const std::wstring& listFile) {
    return std::make_unique<PanelListDeviceSource>(listFile);
}

std::unique_ptr<HidDeviceSource> CreateHidDeviceSource() { return g_factory(); }

void SetHidDeviceSourceFactory(HidDeviceSourceFactory factory) { g_factory = factory ? factory : DefaultSource; }
