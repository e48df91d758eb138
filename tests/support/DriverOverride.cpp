/*
 * Writes a Wine per-program DLL override under the current user's key for the object's lifetime.
 * It removes that program's whole defaults subtree on destruction.
 */
#include "DriverOverride.h"

namespace testsupport {

DriverDisabledFor::DriverDisabledFor(const std::wstring& programFileName)
    : parent_(L"Software\\Wine\\AppDefaults\\" + programFileName) {
    std::wstring key = parent_ + L"\\DllOverrides";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr) != 0)
        return;
    RegSetValueExW(key_, L"nvapi64", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
}

DriverDisabledFor::~DriverDisabledFor() {
    if (key_) RegCloseKey(key_);
    // The parent tree is deleted, not just the value.
    RegDeleteTreeW(HKEY_CURRENT_USER, parent_.c_str());
}

}  // namespace testsupport
