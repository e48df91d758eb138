/*
 * Hashes the program path with SHA-1 and xors parts of the digest into a base GUID, so the same
 * path always gives the same GUID.
 */
#include "Vellum/TrayIconGuid.h"

#include <cwchar>
#include <vector>

#include "Vellum/Sha1.h"
#include "Vellum/VellumValues.h"

GUID DeriveTrayIconGuid(const GUID& base, const wchar_t* path) {
    size_t n = path ? wcslen(path) : 0;
    bool wide = false;
    // A single unit at or above 0x100 switches the whole path to two bytes per unit; otherwise
    // L"C:\\A" hashes as four bytes.
    for (size_t i = 0; i < n; ++i) wide = wide || (static_cast<unsigned>(path[i]) & 0xFF00) != 0;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) {
        unsigned unit = static_cast<unsigned>(path[i]) & 0xFFFF;
        bytes.push_back(static_cast<uint8_t>(unit));
        if (wide) bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    Sha1Digest d = Sha1(bytes.data(), bytes.size());
    GUID g = base;
    // h[0] is not used; h[1] to h[4] cover all 16 bytes of the GUID.
    g.Data1 ^= d.h[1];
    g.Data2 ^= static_cast<unsigned short>(d.h[2] >> 16);
    g.Data3 ^= static_cast<unsigned short>(d.h[2] & 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        g.Data4[i] ^= static_cast<unsigned char>(d.h[3] >> (24 - 8 * i));
        g.Data4[4 + i] ^= static_cast<unsigned char>(d.h[4] >> (24 - 8 * i));
    }
    return g;
}

GUID DeriveTrayIconGuid() {
    wchar_t path[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n >= MAX_PATH) path[MAX_PATH - 1] = L'\0';
    return DeriveTrayIconGuid(kTrayIconBaseGuid, path);
}
