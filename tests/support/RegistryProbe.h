// Raw registry reads for tests: what is really stored, type and bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

struct RawValue {
    bool exists = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    // The bytes as text, without the terminating null.
    std::wstring text() const;
};

RawValue ReadRawValue(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view = KEY_WOW64_32KEY);
bool KeyExists(HKEY root, const std::wstring& path, REGSAM view = KEY_WOW64_32KEY);
void DeleteKeyTree(HKEY root, const std::wstring& path, REGSAM view = KEY_WOW64_32KEY);
bool WriteRawValue(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
                   DWORD size, REGSAM view = KEY_WOW64_32KEY);

}  // namespace testsupport
