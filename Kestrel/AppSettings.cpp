/*
 * Reads and writes the application key's text settings. Each reader fetches the stored text and
 * parses it as a signed number, and any failed read or parse returns the caller's `missing` value;
 * the writer opens the key, sets the text and closes it again.
 */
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
    IntervalText text;
    long value = missing;
    if (!ReadIntervalText(text) || !ReadStoredSigned(text, &value)) return missing;
    return value;
}

bool WriteAppSetting(const wchar_t* name, const wchar_t* text) {
    HKEY app = nullptr;
    if (OpenAppRegKey(&app, MakerKeyName, ProductKeyName) != 0) return false;
    bool ok = SetRegText(app, name, text) == 0;
    RegCloseKey(app);
    return ok;
}
