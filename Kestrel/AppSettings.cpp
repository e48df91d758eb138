#include "Kestrel/AppSettings.h"

#include "Kestrel/StoredValues.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"

long ReadAppSettingNumber(const wchar_t* name, long missing) {
    StoredText text;
    long value = missing;
    if (!ReadSettingText(name, text) || !ReadStoredSigned(text, &value)) return missing;
    return value;
}

long ReadIntervalSetting(long missing) {
    wchar_t text[kIntervalTextBytes / sizeof(wchar_t) + 1] = L"";
    DWORD size = kIntervalTextBytes;
    long value = missing;
    if (ReadAppRegValue(MakerKeyName, ProductKeyName, L"Interval", reinterpret_cast<BYTE*>(text), &size) != 0 ||
        !ReadStoredSigned(text, &value)) {
        return missing;
    }
    return value;
}

bool WriteAppSetting(const wchar_t* name, const wchar_t* text) {
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, MakerKeyName, ProductKeyName) != 0) return false;
    bool ok = SetRegText(app, name, text) == 0;
    RegCloseKey(app);
    return ok;
}
