// The lighting page in this process over the simulated card: a page object
// with a window of its own and a stand-in for each of its controls (the same
// control classes and ids, without a skin), so that the page's settings,
// layout and tick can be driven and read back without the whole program.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Kestrel/CKsDlg.h"
#include "Kestrel/LedDlg.h"
#include "Kestrel/LedLayout.h"
#include "Kestrel/LedTick.h"
#include "Kestrel/PageHost.h"
#include "../gpuaccess/LightingFixture.h"
#include "RegistryProbe.h"
#include "classlayer/CButton.h"
#include "classlayer/CSliderCtrl.h"
#include "gpuaccess/LedControllerValues.h"
#include "gpuaccess/LedSave.h"
#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/SettingsStore.h"
#include "progwide/ProgramValues.h"
#include "simulated/nvapi/SimControl.h"
#include "skin/CButtonCtrl.h"
#include "skin/CSmallCtrl.h"

namespace ledtest {

// The transfers as the lighting tests write them ("W 92 E0 = 01 00 04 1E"),
// with "c1 " in front for a card other than 0.
inline std::string Describe(const nvsim::SimI2cTransferLog& e) {
    return (e.card ? "c" + std::to_string(e.card) + " " : std::string()) + gputest::DescribeTransfer(e);
}
using gputest::Hex;

struct SliderRange {
    UINT id;
    int low, high;
};
constexpr SliderRange kSliders[] = {
    {12468, 0, 255}, {12469, 0, 255}, {12470, 10, 4900}, {12471, 0, 1}, {12472, 0, 15},  {12473, 0, 1},
    {12474, 0, 7},   {12475, 1, 4},   {12476, 0, 1},     {12477, 0, 1}, {12478, 0, 15},  {12479, 0, 200},
    {12480, 0, 1},   {12481, 0, 15},  {12482, 0, 1},     {12483, 0, 15}, {12484, 0, 100}, {12485, 0, 100},
    {12486, 0, 13},
};

const std::wstring kKestrelKey = L"Software\\Kovra\\Kestrel";

// The main window as the page sees it: where jobs post, and the profile saves.
class FakeHost : public PageHost {
public:
    HWND HostWindow() const override { return window; }
    int SelectedCard() const override { return SelectedGpu; }
    int CardCount() const override { return GpuCount; }
    int ActiveProfileNumber() const override { return 3; }
    void SaveProfile(int profile) override { savedProfiles.push_back(profile); }
    void ApplyTooltipSettings() override {}
    void ChoosePhotoFile() override {}
    void ResetPhoto() override {}
    void ChooseTileQuantity(int) override {}
    void RedrawTiles() override {}

    HWND window = nullptr;
    std::vector<int> savedProfiles;
};

class LedPageTest : public gputest::LightingTest {
protected:
    void TearDown() override {
        controls.clear();
        if (page.m_hWnd) page.DestroyWindow();
        UnloadNvAPI();
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, kKestrelKey);
    }

    // The simulated machine, the registry emptied, the controllers detected
    // (or, without `detect`, the page's table as the page was built).
    void start(const std::string& scenario, bool withControls = true, bool detect = true) {
        testsupport::DeleteKeyTree(HKEY_CURRENT_USER, kKestrelKey);
        LightingTest::start(scenario);
        GpuCount = GpuHandleCount;
        SelectedGpu = 0;
        ActiveProfile = 1;
        LedTickCount = 0;
        host.window = ownerWindow;
        page.SetHost(&host);
        if (withControls) createControls();
        if (detect) page.DetectControllers();
        sim.clearLog();
    }

    void createControls() {
        ASSERT_TRUE(page.CreateEx(0, CWnd::RegisterWndClass(0), L"Lighting page", WS_POPUP, 0, 0, 600, 400,
                                  ownerWindow, nullptr));
        for (UINT id = 12447; id <= 12466; ++id) {
            auto b = std::make_unique<CButtonCtrl>();
            int toggleMode = id == 12462 ? 1 : (id >= 12463 && id != 12465) ? 0 : 2;
            b->CreateFromSkin(L"", &page, id, L"", L"Ledcontrol", L"", L"", nullptr, 1.0, 0, toggleMode);
            controls.push_back(std::move(b));
        }
        auto check = std::make_unique<CButton>();
        check->Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 0, 13, 13}, &page, 12467);
        controls.push_back(std::move(check));
        for (const SliderRange& r : kSliders) {
            auto s = std::make_unique<CSliderCtrl>();
            s->Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, RECT{0, 0, 100, 20}, &page, r.id);
            s->SetRange(r.low, r.high);
            controls.push_back(std::move(s));
        }
        for (UINT id = 12487; id <= 12527; ++id) {
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, page.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        }
        for (UINT id = 12548; id <= 12569; ++id) {
            auto tile = std::make_unique<CSmallCtrl>();
            tile->CreateFromSkin(&page, id, L"", L"Ledcontrol", L"", L"", 1.0, 0, id <= 12550 ? 0 : 1, 0);
            controls.push_back(std::move(tile));
        }
    }

    // Changes card 0's lighting in the simulated machine, under its lock.
    template <class Change>
    void changeLighting(Change change) {
        HMODULE module = GetModuleHandleW(L"nvapi64.dll");
        ASSERT_NE(module, nullptr);
        auto machine = reinterpret_cast<NvSimMachineFn>(GetProcAddress(module, "NvSim_Machine"));
        auto lock = reinterpret_cast<NvSimLockFn>(GetProcAddress(module, "NvSim_Lock"));
        auto unlock = reinterpret_cast<NvSimUnlockFn>(GetProcAddress(module, "NvSim_Unlock"));
        ASSERT_TRUE(machine && lock && unlock);
        lock();
        change(machine()->cards[0].lighting);
        unlock();
    }

    HWND control(UINT id) { return GetDlgItem(page.m_hWnd, static_cast<int>(id)); }
    bool shown(UINT id) { return (GetWindowLongW(control(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    int toggled(UINT id) { return page.IsButtonToggled(id); }
    int sliderPos(UINT id) { return static_cast<int>(SendMessageW(control(id), TBM_GETPOS, 0, 0)); }
    COLORREF dot(UINT id) {
        auto* t = dynamic_cast<CSmallCtrl*>(CWnd::FromHandlePermanent(control(id)));
        return t ? t->GetLedColor() : 0xDEADBEEF;
    }
    int tile(UINT id) {
        auto* t = dynamic_cast<CSmallCtrl*>(CWnd::FromHandlePermanent(control(id)));
        return t ? t->GetValue() : -12345;
    }
    std::wstring text(UINT id) {
        wchar_t buf[64] = L"";
        GetWindowTextW(control(id), buf, 64);
        return buf;
    }
    // Only the program's own toggle: which of the fourteen mode buttons is on.
    void toggleOnly(UINT id) {
        for (UINT b = 12447; b <= 12460; ++b) page.SetButtonToggled(b, b == id);
    }

    void store(int gpu, const wchar_t* name, const wchar_t* value) {
        ASSERT_EQ(WriteGpuRegString(gpu, MakerKeyName, ProductKeyName, name, value), 0) << "cannot store";
    }
    std::wstring stored(int gpu, const wchar_t* name) {
        wchar_t text[64] = L"";
        DWORD size = sizeof text;
        if (ReadGpuRegValue(gpu, MakerKeyName, ProductKeyName, name, reinterpret_cast<BYTE*>(text), &size) != 0) {
            return L"(missing)";
        }
        return text;
    }

    // Writes only (reads of the status register aside, the modes only write).
    std::vector<std::string> writes() {
        std::vector<std::string> out;
        for (const auto& e : transferLog()) {
            if (e.write) out.push_back(Describe(e));
        }
        return out;
    }
    // Every transfer, as Describe writes it.
    std::vector<std::string> transfers() {
        std::vector<std::string> out;
        for (const auto& e : transferLog()) out.push_back(Describe(e));
        return out;
    }

    HWND ownerWindow = nullptr;  // the main window, for what the page posts to it
    FakeHost host;
    LedDlg page;
    std::vector<std::unique_ptr<CWnd>> controls;
};

}  // namespace ledtest
