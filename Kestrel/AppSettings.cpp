#include "Kestrel/AppSettings.h"

#include <vector>

#include "Kestrel/StoredValues.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

bool ReadAppSetting(const wchar_t* name, wchar_t* text, DWORD bytes) {
    if (!text || bytes < sizeof(wchar_t)) return false;
    text[0] = L'\0';
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, MakerKeyName, ProductKeyName) != 0) return false;
    DWORD type = 0;
    // One character short of the buffer, so the text always ends with a null.
    DWORD size = bytes - sizeof(wchar_t);
    LONG result = RegQueryValueExW(app, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(app);
    if (result != ERROR_SUCCESS || type != REG_SZ) {
        text[0] = L'\0';
        return false;
    }
    text[size / sizeof(wchar_t)] = L'\0';
    return true;
}

long ReadAppSettingNumber(const wchar_t* name, long missing, DWORD bytes) {
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    long value = missing;
    if (!ReadAppSetting(name, text.data(), bytes) || !ReadStoredSigned(text.data(), &value)) return missing;
    return value;
}

bool WriteAppSetting(const wchar_t* name, const wchar_t* text) {
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, MakerKeyName, ProductKeyName) != 0) return false;
    bool ok = SetRegText(app, name, text) == 0;
    RegCloseKey(app);
    return ok;
}
