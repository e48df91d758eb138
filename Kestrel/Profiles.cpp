// The six profiles of every card: storing the selected card's live values
// under "UserMode%d..." of its key, and applying a stored profile to a card.
// The main window's CKsDlg::SaveProfile, ApplyProfile, ApplyActiveProfiles,
// LoadProfileGadgets and LoadProfilePhoto.
#include <cwchar>
#include <initializer_list>

#include "Kestrel/BackgroundJobs.h"
#include "Kestrel/CKsDlg.h"
#include "Kestrel/FanCurve.h"
#include "Kestrel/MonitorReadings.h"
#include "Kestrel/ProfileValues.h"
#include "Kestrel/ProgramPaths.h"
#include "Kestrel/StoredValues.h"
#include "Kestrel/VfOffsetWorker.h"
#include "classlayer/CWinApp.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/LedController.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/SettingsStore.h"
#include "gpuaccess/VfCurve.h"
#include "progwide/ProgramValues.h"
#include "progwide/StoredText.h"
#include "skin/SkinFiles.h"

namespace {

// One card's values: its live ones and those of one profile.
class CardValues {
public:
    CardValues(int gpu, int profile) : m_gpu(gpu), m_profile(profile) {}

    bool ReadLive(const wchar_t* name, StoredText& text) const { return ReadCardText(m_gpu, name, text); }
    // A profile's copy of a live value, read as the live value is read: a
    // text the apply copies is one that the page and the ticks take.
    bool ReadCopy(const wchar_t* name, StoredText& text) const {
        return ReadLive(ProfileValueName(m_profile, name).c_str(), text);
    }
    // The profile's own number, or `missing` when the value is absent or no number.
    int StoredNumber(const wchar_t* name, int missing) const {
        ProfileNumberText text;
        long v = 0;
        if (!ReadProfileNumberText(m_gpu, ProfileValueName(m_profile, name).c_str(), text)) return missing;
        return ReadStoredSigned(text, &v) ? static_cast<int>(v) : missing;
    }
    void WriteLive(const wchar_t* name, const wchar_t* text) const {
        WriteGpuRegString(m_gpu, MakerKeyName, ProductKeyName, name, text);
    }
    void WriteLiveInt(const wchar_t* name, int v) const { WriteGpuRegInt(m_gpu, MakerKeyName, ProductKeyName, name, v); }
    void Store(const wchar_t* name, int v) const {
        WriteGpuRegInt(m_gpu, MakerKeyName, ProductKeyName, ProfileValueName(m_profile, name).c_str(), v);
    }
    // Live value -> profile, as the text read; a missing or oversized live
    // value leaves the profile's as it was. `curvePoint`: only a text that
    // reads as a point.
    void CopyToProfile(const wchar_t* liveName, const wchar_t* profileSuffix, bool curvePoint = false) const {
        StoredText text;
        if (!ReadLive(liveName, text)) return;
        if (curvePoint && DecodeFanCurvePoint(text, nullptr) != FanPointText::Point) return;
        WriteGpuRegString(m_gpu, MakerKeyName, ProductKeyName, ProfileValueName(m_profile, profileSuffix).c_str(),
                          text);
    }
    // Profile -> live value when the profile holds it.
    bool CopyToLive(const wchar_t* profileSuffix, const wchar_t* liveName) const {
        StoredText text;
        if (!ReadCopy(profileSuffix, text)) return false;
        WriteLive(liveName, text);
        return true;
    }

    int gpu() const { return m_gpu; }

private:
    int m_gpu;
    int m_profile;
};

const wchar_t* ClockPrefix(int domain) { return domain == kClockMemory ? L"MClk" : L"CClk"; }

std::wstring ClockName(int domain, const wchar_t* suffix) { return std::wstring(ClockPrefix(domain)) + suffix; }

bool HasVfOffsets(int gpu, int domain) { return clientClkInfo(gpu, domain, 0, kVfOffsetMax) > 0; }
bool HasStateOffsets(int gpu, int domain) { return GetPstates20NvAPI(gpu, domain, 0, 3) > 0; }

// The offset that the curve carries, or will carry once a running job is done.
int VfCurveOffset(int gpu, int domain) {
    int pending = 0;
    if (PendingVfOffset(gpu, domain, &pending)) return pending;
    return clientClkControl(gpu, clientClkInfo(gpu, domain, 0, kVfLastPoint));
}

void SaveClock(const CardValues& card, int domain, int pstateLevel) {
    const int gpu = card.gpu();
    if (HasVfOffsets(gpu, domain)) {
        card.Store(ClockName(domain, L"Delta2").c_str(), VfCurveOffset(gpu, domain));
    } else if (HasStateOffsets(gpu, domain)) {
        card.Store(ClockName(domain, L"Delta").c_str(), GetPstates20NvAPI(gpu, domain, 0, 0));
    } else {
        LegacyClockSlot slots[kLegacyClockSlots];
        int n = LegacyClockSlotsFor(pstateLevel, slots);
        for (int i = 0; i < n; ++i) {
            card.Store(ClockName(domain, slots[i].suffix).c_str(), GetClockNvAPI(gpu, domain, slots[i].stateIndex, 0));
        }
    }
}

void ApplyClock(const CardValues& card, HWND mainWindow, int domain, int pstateLevel) {
    const int gpu = card.gpu();
    if (HasVfOffsets(gpu, domain)) {
        StartVfOffsetWorker(mainWindow, gpu, domain, card.StoredNumber(ClockName(domain, L"Delta2").c_str(), 0));
        return;
    }
    if (HasStateOffsets(gpu, domain)) {
        SetPstates20NvAPI(gpu, domain, 0, card.StoredNumber(ClockName(domain, L"Delta").c_str(), 0));
        return;
    }
    LegacyClockSlot slots[kLegacyClockSlots];
    int n = LegacyClockSlotsFor(pstateLevel, slots);
    for (int i = 0; i < n; ++i) {
        int mhz = card.StoredNumber(ClockName(domain, slots[i].suffix).c_str(), 0);
        if (mhz > 0) SetClockNvAPI(gpu, domain, slots[i].stateIndex, mhz);
    }
}

bool HasSecondCooler(int gpu) { return GetFanSpeedModeNvAPI(gpu, 0, 10) > 1; }

int FixedDuty(int gpu, int fan) {
    return GetFanSpeedModeNvAPI(gpu, fan, 0) == kFanModeManual ? GetFanSpeedNvAPI(gpu, fan, 0) : 0;
}

struct FanNames {
    int fan;
    const wchar_t* mode;   // live value, and the profile's after "UserMode%d"
    const wchar_t* point;  // "%d" format of the live curve point
};
const FanNames kProfileFirstFan{2, L"FanCtrlMode", L"FanCrvPt%d"};
const FanNames kProfileSecondFan{1, L"Fan2CtrlMode", L"Fan2CrvPt%d"};

// The profile's fan mode and curve points of one fan into the live values.
// The curve is read as the page and the tick read it, so a point the profile
// lacks takes the driver's point where that fits between the profile's, and
// the live values then read back as the same points.
void ApplyFan(const CardValues& card, int profile, FanDlg& fans, const FanNames& fan) {
    if (!card.CopyToLive(fan.mode, fan.mode)) card.WriteLive(fan.mode, L"0");
    int count = fans.GetCurvePointCount(card.gpu(), fan.fan);
    if (count > kFanCurveMaxPoints) count = kFanCurveMaxPoints;
    POINT points[kFanCurveMaxPoints] = {};
    fans.ReadStoredFanCurve(card.gpu(), fan.fan, profile, count, points);
    for (int i = 1; i <= count - 2; ++i) {
        wchar_t point[32], text[kFanPointTextLength];
        swprintf(point, 32, fan.point, i);
        EncodeFanCurvePoint(points[i], text, kFanPointTextLength);
        card.WriteLive(point, text);
    }
}

// The mode of a card whose profile holds none: what its controller can show.
int DefaultLedMode(const LedControllerTable& controllers, int gpu) {
    if (LedControllerHas(controllers, gpu, LedCapArgb)) return 5;     // Cycle
    if (LedControllerHas(controllers, gpu, LedCapPresent)) return 0;  // GPU Temperature
    return 9;                                                         // Off
}

void ApplyLighting(const CardValues& card, const LedControllerTable& controllers) {
    if (!card.CopyToLive(kProfileLedValues[0], kProfileLedValues[0])) {
        card.WriteLiveInt(kProfileLedValues[0], DefaultLedMode(controllers, card.gpu()));
    }
    for (int i = 1; i < kProfileLedValueCount; ++i) card.CopyToLive(kProfileLedValues[i], kProfileLedValues[i]);
}

void ApplyVoltage(const CardValues& card) {
    const int gpu = card.gpu();
    if (getPercentOV(gpu) >= 0) {
        int percent = card.StoredNumber(L"CVoltPct", 0);
        // A stored percent that no byte holds is not cut down to another one.
        if (percent >= 0 && percent <= 255) modify_pctov(gpu, static_cast<unsigned char>(percent));
    } else if (GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 3) != 0) {
        SetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, card.StoredNumber(L"CVolt", 0));
    }
}

void ApplyPowerAndThermal(const CardValues& card) {
    const int gpu = card.gpu();
    int defaultLimit = ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, 0, 1);
    if (defaultLimit > 0) {
        int limit = card.StoredNumber(L"PowerLimit", 0);
        ClientPowerPoliciesSetStatusNvAPI(gpu, kPowerPolicyGpu, limit > 0 ? limit : defaultLimit);
    }
    if (ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 0) > 0) {
        int target = card.StoredNumber(L"GPUTempTarget", 0);
        if (target <= 0) target = ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 1);
        ClientThermalPoliciesSetStatus(gpu, kThermalControllerGpu, static_cast<float>(target));
        // The driver layer takes only 0 or 1.
        ClientThermalPoliciesSetPrioritize(gpu, kThermalControllerGpu, card.StoredNumber(L"GPUTempPriority", 0));
    }
    if (ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 0) > 0) {
        if (!card.CopyToLive(L"Linked", L"Linked")) card.WriteLiveInt(L"Linked", 0);
    }
    if (GetPstates20VoltageMaxNvAPI(gpu, kVoltageCore, 3) > 0) {
        int mv = card.StoredNumber(L"GPUMaxVolt", 0);
        SetPstates20VoltageMaxNvAPI(gpu, kVoltageCore, mv > 0 ? mv : 0);
    }
}

}  // namespace

int ReadActiveProfile(int gpu) {
    StoredText text;
    return StoredActiveProfile(ReadCardText(gpu, L"UserModeActive", text) ? text : nullptr);
}

// ---- Save ---------------------------------------------------------------------

void CKsDlg::SaveProfile(int profile) {
    const int gpu = SelectedGpu;
    const CardValues card(gpu, profile);
    const int level = GetPstatesLevelNvAPI(gpu);
    WriteGpuRegUInt(gpu, MakerKeyName, ProductKeyName, L"UserModeActive", static_cast<unsigned long>(profile));
    SaveClock(card, kClockGraphics, level);
    SaveClock(card, kClockMemory, level);

    int percent = getPercentOV(gpu);
    if (percent >= 0) {
        card.Store(L"CVoltPct", percent);
    } else if (GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 3) != 0) {
        card.Store(L"CVolt", GetPstates20VoltageNvAPI(gpu, kVoltageCore, 0, 0));
    }
    if (ClientPowerPoliciesGetInfoNvAPI(gpu, kPowerPolicyGpu, 0, 1) > 0) {
        card.Store(L"PowerLimit", ClientPowerPoliciesGetStatusNvAPI(gpu, kPowerPolicyGpu));
    }
    int target = ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 0);
    if (target > 0) {
        card.Store(L"GPUTempTarget", target);
        card.Store(L"GPUTempPriority", ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 5));
    }
    if (ClientThermalPoliciesGetInfo(gpu, kThermalControllerGpu, 0, 0) > 0) {
        card.Store(L"Linked", m_ocPage.LinkedState() ? 1 : 0);
    }
    if (GetPstates20VoltageMaxNvAPI(gpu, kVoltageCore, 3) > 0) {
        card.Store(L"GPUMaxVolt", GetPstates20VoltageMaxNvAPI(gpu, kVoltageCore, 0));
    }

    card.Store(L"FS", FixedDuty(gpu, kProfileFirstFan.fan));
    if (HasSecondCooler(gpu)) card.Store(L"FS2", FixedDuty(gpu, kProfileSecondFan.fan));
    for (const FanNames* fan : {&kProfileFirstFan, &kProfileSecondFan}) {
        // The second fan's copies run on every card; a missing live value copies nothing.
        card.CopyToProfile(fan->mode, fan->mode);
        int count = m_fanPage.GetCurvePointCount(gpu, fan->fan);
        for (int i = 1; i <= count - 2; ++i) {
            wchar_t point[32];
            swprintf(point, 32, fan->point, i);
            card.CopyToProfile(point, point, true);
        }
    }
    for (const wchar_t* name : kProfileLedValues) card.CopyToProfile(name, name);
    for (int i = 1; i <= kGadgetTileCount; ++i) {
        wchar_t tile[16];
        swprintf(tile, 16, L"Gadget%d", i);
        card.CopyToProfile(tile, tile);
    }
}

// ---- Apply --------------------------------------------------------------------

void CKsDlg::ApplyProfile(int gpu, int profile) {
    const CardValues card(gpu, profile);
    if (AfxGetApp()) AfxGetApp()->BeginWaitCursor();
    PostWaitBoxBegin(m_hWnd);
    // One busy count over the whole apply: the count cannot reach zero
    // between the memory job and the graphics job, and without a job this
    // start and the end below are the apply's own pair.
    PostBusyStart(m_hWnd);
    const int level = GetPstatesLevelNvAPI(gpu);
    WriteGpuRegUInt(gpu, MakerKeyName, ProductKeyName, L"UserModeActive", static_cast<unsigned long>(profile));

    ApplyFan(card, profile, m_fanPage, kProfileFirstFan);
    if (HasSecondCooler(gpu)) ApplyFan(card, profile, m_fanPage, kProfileSecondFan);
    FanTick(1);
    m_fanPage.LoadFanSettings();

    ApplyLighting(card, m_ledPage.Controllers);
    LedTick(1);

    ApplyVoltage(card);
    ApplyPowerAndThermal(card);
    ApplyClock(card, m_hWnd, kClockMemory, level);
    ApplyClock(card, m_hWnd, kClockGraphics, level);
    ArmDebugModeWarning(1);
    PostBusyEnd(m_hWnd);
}

void CKsDlg::ApplyActiveProfiles(int allCards) {
    for (int gpu = 0; gpu < GpuCount; ++gpu) {
        if (!allCards && gpu != SelectedGpu) continue;
        // The apply writes the profile it takes back as "UserModeActive".
        const int n = ReadActiveProfile(gpu);
        ApplyProfile(gpu, n);
        if (gpu != SelectedGpu) continue;
        ActiveProfile = n;
        LoadProfileGadgets(ActiveProfile);
        LoadProfilePhoto(ActiveProfile);
        MarkProfileButton(12329 + n);
    }
}


void CKsDlg::LoadProfileGadgets(int profile) {
    for (int i = 0; i < kGadgetTileCount; ++i) {
        wchar_t name[40], gadget[16];
        StoredText text;
        swprintf(name, 40, L"UserMode%dGadget%d", profile, i + 1);
        swprintf(gadget, 16, L"Gadget%d", i + 1);
        int quantity = kTileDefaults[i].quantity;
        long stored = 0;
        if (ReadCardText(SelectedGpu, name, text) && ReadStoredSigned(text, &stored)) {
            quantity = static_cast<int>(stored);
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
    // A stored path is shown as it stands: one that names no picture leaves
    // the photo empty rather than bringing back the skin's.
    if (ReadGpuRegValue(SelectedGpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(stored), &size) ==
        0) {
        SetPhoto(stored);
        return;
    }
    std::wstring photo0 = ReadSkinValue(L"Photo", L"Photo0", SkinFilePath);
    wchar_t path[kPathLength];
    if (!photo0.empty() && JoinUiPath(path, photo0.c_str())) SetPhoto(path);
}
