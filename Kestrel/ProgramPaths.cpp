#include "Kestrel/ProgramPaths.h"

#include <windows.h>

#include <cwchar>

#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

namespace {

int ReadSkinInt(const wchar_t* key) {
    return static_cast<int>(ParseSkinDecimal(ReadSkinValue(L"DIALOG", key, SkinFilePath)));
}

bool Fits(int written) { return written >= 0 && written < kPathLength; }

}  // namespace

bool FormProgramPaths(const wchar_t* programFolder) {
    bool ok = Fits(swprintf(UiFolder, kPathLength, L"%lsUI\\", programFolder)) &&
              Fits(swprintf(SkinFilePath, kPathLength, L"%ls%ls.cfg", UiFolder, ProductKeyName)) &&
              Fits(swprintf(TextFilePath, kPathLength, L"%ls%ls.loc", UiFolder, ProductKeyName));
    if (!ok) {
        // A cut path could name some other file: better none at all.
        UiFolder[0] = SkinFilePath[0] = TextFilePath[0] = L'\0';
    }
    return ok;
}

void BuildProgramPaths() {
    wchar_t module[kPathLength] = L"";
    DWORD n = GetModuleFileNameW(nullptr, module, kPathLength);
    if (n == 0 || n >= kPathLength) {
        FormProgramPaths(L"");
        return;
    }
    wchar_t* lastSlash = wcsrchr(module, L'\\');
    if (lastSlash) lastSlash[1] = L'\0';
    FormProgramPaths(module);
}

MainWindowSkinPlacement ReadMainWindowSkinPlacement() {
    MainWindowSkinPlacement p;
    // Without a skin file there is nothing to read: an empty file name would
    // make the profile reader fall back to a file of the system's.
    if (!SkinFilePath[0] || !UiFolder[0]) return p;
    wchar_t info[kPathLength] = L"";
    GetPrivateProfileStringW(L"DIALOG", L"Info", L"bg.jpg", info, kPathLength, SkinFilePath);
    wchar_t joined[kPathLength] = L"";
    if (Fits(swprintf(joined, kPathLength, L"%ls%ls", UiFolder, info))) p.backgroundImage = joined;
    p.margin = ReadSkinInt(L"Margin");
    p.shrink = ReadSkinInt(L"Shrink");
    p.fontOffset = ReadSkinInt(L"Offset");
    return p;
}

bool JoinUiPath(wchar_t (&out)[kPathLength], const wchar_t* name) {
    int n = swprintf(out, kPathLength, L"%ls%ls", UiFolder, name);
    if (n < 0 || n >= kPathLength) {
        out[0] = L'\0';
        return false;
    }
    return true;
}
