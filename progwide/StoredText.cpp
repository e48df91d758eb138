/*
 * Reads registry text into fixed wide-character buffers. Each reader passes its kind's byte size
 * to ReadGpuRegValue or ReadAppRegValue, and a read succeeds only when that call returns 0.
 */
#include "progwide/StoredText.h"

#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"

namespace {

// N is not used; the byte count passed with the buffer sets the limit. For StoredText that is 63
// bytes into a 32-character, 64-byte buffer, so the null always fits.
template <size_t N>
bool ReadCard(int gpu, const wchar_t* name, wchar_t (&text)[N], DWORD bytes) {
    text[0] = L'\0';
    DWORD size = bytes;
    return ReadGpuRegValue(gpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) == 0;
}

template <size_t N>
bool ReadSetting(const wchar_t* name, wchar_t (&text)[N], DWORD bytes) {
    text[0] = L'\0';
    DWORD size = bytes;
    return ReadAppRegValue(MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) == 0;
}

}  // namespace

bool ReadCardText(int gpu, const wchar_t* name, StoredText& text) {
    return ReadCard(gpu, name, text, kStoredTextBytes);
}

bool ReadSettingText(const wchar_t* name, StoredText& text) { return ReadSetting(name, text, kStoredTextBytes); }

bool ReadIntervalText(IntervalText& text) { return ReadSetting(L"Interval", text, kIntervalTextBytes); }

bool ReadProfileNumberText(int gpu, const wchar_t* name, ProfileNumberText& text) {
    return ReadCard(gpu, name, text, kProfileNumberBytes);
}
