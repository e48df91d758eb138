/*
 * Keeps the program's settings as REG_SZ texts in the 32-bit view of the current user's registry.
 * The keys form a chain: Software, then the maker key, then the product key, then one key per card
 * named from the PCI device and subsystem words, then one key per GPU index under it.
 * OpenAppRegKey and OpenGpuRegKey walk that chain, creating each missing key and closing each
 * parent once the child is open, and hand the caller only the last key. The read and write helpers
 * open that key, handle one value and close it again. Every function returns 0 on success and 1 on
 * failure.
 */
#include "gpuaccess/SettingsStore.h"

#include <cwchar>
#include <vector>

#include "gpuaccess/NvApiFrame.h"

namespace {

// KEY_WOW64_32KEY sends every open and create here to the 32-bit registry view, so 32-bit and
// 64-bit builds read and write the same keys.
constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;
constexpr uint32_t kNvIdPciIdentifiers = 0x2DDFB66E;

// Opens `name` under `parent`, creating it when it does not open.
bool OpenOrCreate(HKEY parent, const wchar_t* name, HKEY* out) {
    // If the key does not open, RegCreateKeyExW is asked to create it; that call also opens a key
    // that already exists.
    if (RegOpenKeyExW(parent, name, 0, kAccess, out) == ERROR_SUCCESS) return true;
    return RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr, out, nullptr) ==
           ERROR_SUCCESS;
}

// Closes the key whatever `write` returns. When the key cannot be opened, `write` is never called
// and the result is 1, the same code a failed write gives.
template <class WriteFn>
int WithGpuKey(int gpu, const wchar_t* makerKey, const wchar_t* productKey, WriteFn write) {
    HKEY key = nullptr;
    if (OpenGpuRegKey(gpu, &key, makerKey, productKey) != 0) return 1;
    int result = write(key);
    RegCloseKey(key);
    return result;
}

// A text fits when it and its null take at most `*size` bytes; 0 ok, 1 when
// it is missing, no text or too long.
int ReadRegText(HKEY key, const wchar_t* name, BYTE* data, DWORD* size) {
    DWORD type = 0, stored = 0;
    // This first query passes no buffer, so it only learns the value's type and its size in bytes.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &stored) != ERROR_SUCCESS) return 1;
    // The registry can be edited by hand: only texts count, and what the
    // callers parse must end inside their buffer.
    if (type != REG_SZ) return 1;
    // The vector is zero-filled and one wchar_t longer than the stored size, so a text stored
    // without its null still ends inside the buffer.
    std::vector<BYTE> bytes(stored + sizeof(wchar_t), 0);
    DWORD got = stored;
    // The value is read a second time into the buffer, and its type is checked again.
    if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &got) != ERROR_SUCCESS || type != REG_SZ) return 1;
    size_t chars = got / sizeof(wchar_t);
    const auto* text = reinterpret_cast<const wchar_t*>(bytes.data());
    // The length stops at the first null. Example: "1234" stored with its null is 10 bytes, so
    // chars is 5, length is 4 and needed is 10. With *size 8 the call returns 1 and leaves *size
    // unchanged.
    size_t length = wcsnlen(text, chars);
    DWORD needed = static_cast<DWORD>((length + 1) * sizeof(wchar_t));
    if (needed > *size) return 1;
    memcpy(data, text, length * sizeof(wchar_t));
    // The null is written here, so the copy always ends with one even when the stored text had
    // none.
    memset(data + length * sizeof(wchar_t), 0, sizeof(wchar_t));
    *size = needed;
    return 0;
}

}  // namespace

int SetRegText(HKEY key, const wchar_t* name, const wchar_t* text) {
    // The byte count includes the terminating null. Example: "75" is 3 characters, so 6 bytes.
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS ? 0 : 1;
}

int OpenAppRegKey(HKEY* out, const wchar_t* makerKey, const wchar_t* productKey) {
    HKEY software = nullptr;
    // Software is only opened, never created. The maker and product keys below it are created when
    // they are missing.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, kAccess, &software) != ERROR_SUCCESS) return 1;
    HKEY maker = nullptr;
    bool makerOpen = OpenOrCreate(software, makerKey, &maker);
    RegCloseKey(software);
    if (!makerOpen) return 1;
    HKEY product = nullptr;
    bool productOpen = OpenOrCreate(maker, productKey, &product);
    RegCloseKey(maker);
    if (!productOpen) return 1;
    *out = product;
    return 0;
}

void FormatGpuCardKey(unsigned int deviceWord, unsigned int subsystemWord, wchar_t* text, int count) {
    // Each 32-bit word is written low half first, as four uppercase hex digits per half. Example:
    // device 0x12345678 starts the key with "56781234". Four halves make 16 characters plus the
    // null.
    swprintf(text, count, L"%04X%04X%04X%04X", deviceWord & 0xFFFF, deviceWord >> 16, subsystemWord & 0xFFFF,
             subsystemWord >> 16);
}

int OpenGpuRegKey(int gpu, HKEY* out, const wchar_t* makerKey, const wchar_t* productKey) {
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, makerKey, productKey) != 0) return 1;
    uint32_t device = 0, subsystem = 0, revision = 0, extDevice = 0;
    // Asks the driver for the card's PCI words. If that fails, the app key is closed and nothing
    // is created.
    int status = NvCall(kNvIdPciIdentifiers, SlotHandle(gpu), &device, &subsystem, &revision, &extDevice);
    if (CheckNvAPIStatus(status) != 0) {
        RegCloseKey(app);
        return 1;
    }
    wchar_t cardKey[25];
    FormatGpuCardKey(device, subsystem, cardKey, 25);
    HKEY card = nullptr;
    bool cardOpen = OpenOrCreate(app, cardKey, &card);
    RegCloseKey(app);
    if (!cardOpen) return 1;
    wchar_t indexKey[16];
    // The GPU index in decimal becomes its own subkey, so two cards of the same model still get
    // separate settings.
    swprintf(indexKey, 16, L"%d", gpu);
    HKEY index = nullptr;
    bool indexOpen = OpenOrCreate(card, indexKey, &index);
    RegCloseKey(card);
    if (!indexOpen) return 1;
    *out = index;
    return 0;
}

int ReadGpuRegValue(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, BYTE* data,
                    DWORD* size) {
    // A null buffer or size pointer is rejected before any key is opened.
    if (!data || !size) return 1;
    return WithGpuKey(gpu, makerKey, productKey, [&](HKEY key) { return ReadRegText(key, name, data, size); });
}

int ReadAppRegValue(const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, BYTE* data,
                    DWORD* size) {
    if (!data || !size) return 1;
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, makerKey, productKey) != 0) return 1;
    int result = ReadRegText(app, name, data, size);
    RegCloseKey(app);
    return result;
}

int WriteGpuRegInt(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name, int value) {
    wchar_t text[35];
    // 35 wide characters hold any int in decimal with its sign; the value is stored as text, not
    // as a DWORD.
    swprintf(text, 35, L"%d", value);
    return WriteGpuRegString(gpu, makerKey, productKey, name, text);
}

int WriteGpuRegUInt(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name,
                    unsigned long value) {
    wchar_t text[35];
    swprintf(text, 35, L"%lu", value);
    return WriteGpuRegString(gpu, makerKey, productKey, name, text);
}

int WriteGpuRegString(int gpu, const wchar_t* makerKey, const wchar_t* productKey, const wchar_t* name,
                      const wchar_t* text) {
    // A null text is rejected before any key is opened or created.
    if (!text) return 1;
    return WithGpuKey(gpu, makerKey, productKey, [&](HKEY key) { return SetRegText(key, name, text); });
}
