// The stand-in panel's device list in place of the system's HID interfaces:
// candidates (named pipes) read from the list file that VELLUM_PANEL_DEVICES
// names, opened and filtered as HidOpen does any device. Only test builds
// carry it; the product asks SetupAPI alone.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "Vellum/HidDeviceSource.h"

constexpr wchar_t kPanelDevicesVariable[] = L"VELLUM_PANEL_DEVICES";

// A candidate of the list: "path vendor product usage-page usage", numbers in
// C notation; "-" for the vendor makes its attributes unreadable, "-" for the
// usage page its capabilities.
struct PanelCandidate {
    std::wstring path;
    bool attributes = true;
    USHORT vendorId = 0, productId = 0;
    bool caps = true;
    USHORT usagePage = 0, usage = 0;
};
// Only named-pipe paths are taken, so the list cannot send Vellum to a file or
// another device; malformed lines are skipped.
std::vector<PanelCandidate> ParsePanelCandidates(const std::string& text);

std::unique_ptr<HidDeviceSource> MakePanelListDeviceSource(const std::wstring& listFile);
// The list file's source when VELLUM_PANEL_DEVICES is set, else the system's:
// the choice a test build hands SetHidDeviceSourceFactory.
std::unique_ptr<HidDeviceSource> PanelListOrSystemDeviceSource();
