/*
 * Reads, checks, writes and deletes registry keys and values through the view passed in. Each
 * function opens its own key and closes it before it returns. A missing key or value shows up as
 * false or an empty RawValue rather than an error.
 */
#include "RegistryProbe.h"

namespace testsupport {

std::wstring RawValue::text() const {
    // The bytes are read as UTF-16. An odd trailing byte is dropped by the division, and all
    // trailing nulls are stripped, including a REG_MULTI_SZ's final separators.
    std::wstring t(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    while (!t.empty() && t.back() == L'\0') t.pop_back();
    return t;
}

RawValue ReadRawValue(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view) {
    RawValue v;
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return v;
    DWORD size = 0;
    // The first query only learns the size. The second fills the buffer and reports the size
    // actually written, which the resize then keeps.
    if (RegQueryValueExW(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
        v.bytes.resize(size);
        if (RegQueryValueExW(key, name, nullptr, &v.type, v.bytes.data(), &size) == ERROR_SUCCESS) {
            // exists is set only when both queries succeed. A missing key or value leaves type 0
            // and no bytes.
            v.exists = true;
            v.bytes.resize(size);
        }
    }
    RegCloseKey(key);
    return v;
}

bool KeyExists(HKEY root, const std::wstring& path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void DeleteKeyTree(HKEY root, const std::wstring& path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) return;
    // A null subkey deletes only what the key holds. The key itself is then removed through root
    // with the same view.
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(root, path.c_str(), view, 0);
}

bool WriteRawValue(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
                   DWORD size, REGSAM view) {
    HKEY key = nullptr;
    // This opens the path, or creates it along with any missing intermediate keys, before the
    // value is set.
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

}  // namespace testsupport
