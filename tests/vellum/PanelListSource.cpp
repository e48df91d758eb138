/*
 * Lets HID enumeration walk device paths listed in a text file instead of the system's HID
 * interfaces. Begin reads and parses the whole list once. Interface then hands out candidate paths
 * by index until it runs past the list. OpenDevice opens the path it is given, and Attributes and
 * Caps answer from the stored numbers for the same index. PanelListOrSystemDeviceSource picks this
 * source or the SetupAPI one, depending on whether the environment variable is set.
 */
#include "PanelListSource.h"

#include <cstdlib>
#include <cwchar>
#include <sstream>

namespace {

constexpr wchar_t kPipePrefix[] = L"\\\\.\\pipe\\";

class PanelListDeviceSource : public HidDeviceSource {
public:
    explicit PanelListDeviceSource(std::wstring listFile) : listFile_(std::move(listFile)) {}

    // Returns false only when the file cannot be opened. A read error part way through still
    // parses whatever text was already read.
    bool Begin() override {
        HANDLE file = CreateFileW(listFile_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        std::string text;
        char chunk[4096];
        DWORD got = 0;
        // The cap is checked before each read, so the text can exceed kMaxListBytes by at most one
        // chunk, 4095 bytes.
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

    // Index must be one that Interface accepted, since candidates_ is indexed without a check. The
    // return value tells whether the vendor and product were readable, not whether the device
    // matches.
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

// A "-" clears present and leaves value as it was. Otherwise strtoul with base 0 accepts C
// notation, so "0xFFC0" gives 65472 and "010" gives 8. A number never sets present back to true.
bool ParseWord(const std::string& token, bool& present, USHORT& value) {
    if (token == "-") {
        present = false;
        return true;
    }
    char* end = nullptr;
    unsigned long v = strtoul(token.c_str(), &end, 0);
    // Rejects an empty token, trailing characters and anything above 0xFFFF. A leading minus wraps
    // to a huge value and fails that test.
    if (token.empty() || *end != '\0' || v > 0xFFFF) return false;
    value = static_cast<USHORT>(v);
    return true;
}

}  // namespace

std::vector<PanelCandidate> ParsePanelCandidates(const std::string& text) {
    std::vector<PanelCandidate> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string path, vendor, product, page, usage, extra;
        // A line needs exactly five fields after the comment is cut; fewer or more skip it.
        if (!(fields >> path >> vendor >> product >> page >> usage) || (fields >> extra)) continue;
        PanelCandidate c;
        // A "-" for the product or usage is accepted but changes no flag.
        bool ignored = true;
        if (!ParseWord(vendor, c.attributes, c.vendorId)) continue;
        // When the vendor is "-", the product token is not parsed at all, so any text is allowed
        // there.
        if (c.attributes && !ParseWord(product, ignored, c.productId)) continue;
        if (!ParseWord(page, c.caps, c.usagePage)) continue;
        if (c.caps && !ParseWord(usage, ignored, c.usage)) continue;
        // Widens byte by byte, so only ASCII paths keep their meaning.
        c.path.assign(path.begin(), path.end());
        const size_t prefix = wcslen(kPipePrefix);
        // The path must start with the pipe prefix in any letter case and have at least one
        // character after it.
        if (c.path.size() <= prefix || _wcsnicmp(c.path.c_str(), kPipePrefix, prefix) != 0) continue;
        if (c.path.find(L'/') != std::wstring::npos || c.path.find(L"..") != std::wstring::npos) continue;
        out.push_back(c);
    }
    return out;
}

std::unique_ptr<HidDeviceSource> MakePanelListDeviceSource(const std::wstring& listFile) {
    return std::make_unique<PanelListDeviceSource>(listFile);
}

std::unique_ptr<HidDeviceSource> PanelListOrSystemDeviceSource() {
    wchar_t listFile[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(kPanelDevicesVariable, listFile, MAX_PATH);
    // n is zero when the variable is unset or empty, and at least MAX_PATH when the value does not
    // fit; both fall back to SetupAPI.
    if (n > 0 && n < MAX_PATH) return MakePanelListDeviceSource(listFile);
    return MakeSetupApiDeviceSource();
}
