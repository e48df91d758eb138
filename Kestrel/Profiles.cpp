#include "Kestrel/Profiles.h"

#include <cwchar>

#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/CKsDlg.h"
#include "Kestrel/MonitorReadings.h"
#include "Kestrel/ProgramPaths.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "skin/SkinFiles.h"

// Until the profile store and apply land, the start-up and card-change calls
// run these as they stand: the tiles and the photo show the defaults, no
// profile is written to the card.
void CKsDlg::ApplyActiveProfiles(int allCards) {
    for (int gpu = 0; gpu < GpuCount; ++gpu) {
        if (!allCards && gpu != SelectedGpu) continue;
        wchar_t text[32] = L"";
        DWORD size = 63;
        long n = 0;
        if (ReadGpuRegValue(gpu, MakerKeyName, ProductKeyName, L"UserModeActive", reinterpret_cast<BYTE*>(text),
                            &size) == 0) {
            n = wcstol(text, nullptr, 10);
        }
        if (n == 0) n = 1;
        ApplyProfile(gpu, static_cast<int>(n));
        if (gpu != SelectedGpu) continue;
        ActiveProfile = static_cast<int>(n);
        LoadProfileGadgets(ActiveProfile);
        LoadProfilePhoto(ActiveProfile);
        if (n >= 1 && n <= 6) MarkProfileButton(12329 + static_cast<int>(n));
    }
}

// Writing a stored profile to the card comes with the profiles' own part;
// the apply already ends as every apply does, so that the wait box and the
// profile buttons come back.
void CKsDlg::ApplyProfile(int, int) {
    if (AfxGetApp()) AfxGetApp()->BeginWaitCursor();
    PostWaitBoxBegin(m_hWnd);
    PostJobWithoutWorker(m_hWnd);
}

void CKsDlg::LoadProfileGadgets(int profile) {
    for (int i = 0; i < kGadgetTileCount; ++i) {
        wchar_t name[40], gadget[16], text[32] = L"";
        swprintf(name, 40, L"UserMode%dGadget%d", profile, i + 1);
        swprintf(gadget, 16, L"Gadget%d", i + 1);
        DWORD size = 63;
        int quantity = kTileDefaults[i].quantity;
        if (ReadGpuRegValue(SelectedGpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) ==
            0) {
            quantity = static_cast<int>(wcstol(text, nullptr, 10));
            WriteGpuRegString(SelectedGpu, MakerKeyName, ProductKeyName, gadget, text);
        } else {
            WriteGpuRegInt(SelectedGpu, MakerKeyName, ProductKeyName, gadget, quantity);
        }
        m_tiles[i].SetQuantity(quantity);
    }
}

void CKsDlg::LoadProfilePhoto(int profile) {
    wchar_t name[64];
    swprintf(name, 64, L"UserMode%dPhoto", profile);
    wchar_t stored[kPathLength] = L"";
    DWORD size = sizeof stored;
    if (ReadGpuRegValue(SelectedGpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(stored), &size) ==
            0 &&
        PhotoLoads(stored)) {
        SetPhoto(stored);
        return;
    }
    std::wstring photo0 = ReadSkinValue(L"Photo", L"Photo0", SkinFilePath);
    wchar_t path[kPathLength];
    if (!photo0.empty() && JoinUiPath(path, photo0.c_str())) SetPhoto(path);
}

void CKsDlg::SaveProfile(int) {}
