// The stand-in front panel (vellum-panel.exe) as tests drive it: its devices,
// its control commands and its log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ProcessRunner.h"

namespace vellumtest {

struct PanelEvent {
    ULONGLONG ms = 0;
    std::string device;
    std::string event;    // connect, disconnect, unplug, replug, answer, report
    std::string verdict;  // reports: ok, bad-id, bad-header, bad-crc, bad-length
    int length = 0;
    std::vector<uint8_t> bytes;  // reports: as received, the report id first
};

class StandInPanel {
public:
    StandInPanel() = default;
    ~StandInPanel();
    StandInPanel(const StandInPanel&) = delete;
    StandInPanel& operator=(const StandInPanel&) = delete;

    // `devices`: "device ..." lines of the panel's config. True once its pipes
    // are up and its device list is written.
    bool start(const std::string& devices);
    // "ok" or the panel's error text.
    std::string command(const std::string& text);
    std::vector<PanelEvent> events() const;
    std::vector<PanelEvent> reports(const std::string& device) const;
    int count(const std::string& device, const std::string& event) const;
    // The device list that VELLUM_PANEL_DEVICES names.
    const std::wstring& listFile() const { return list_; }
    // "VELLUM_PANEL_DEVICES=<list file>" for a child's environment.
    std::wstring environmentEntry() const;
    void stop();

private:
    std::wstring tag_, config_, log_, list_;
    testsupport::ChildProcess process_;
};

}  // namespace vellumtest
