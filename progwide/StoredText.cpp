#include "progwide/StoredText.h"

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

bool ReadCardText(int gpu, const wchar_t* name, StoredText& text) {
    text[0] = L'\0';
    DWORD size = kStoredTextBytes;
    return ReadGpuRegValue(gpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) == 0;
}

bool ReadSettingText(const wchar_t* name, StoredText& text) {
    text[0] = L'\0';
    DWORD size = kStoredTextBytes;
    return ReadAppRegValue(MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) == 0;
}
