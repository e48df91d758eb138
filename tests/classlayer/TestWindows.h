// Small windows the class layer tests build on.
#pragma once

#include "classlayer/CWnd.h"

#include <string>
#include <vector>

using EventLog = std::vector<std::string>;

// A top-level window of an own class that logs what it is told to.
class TopWindow : public CWnd {
public:
    explicit TopWindow(EventLog* log = nullptr, std::string name = "top") : log_(log), name_(std::move(name)) {}
    bool CreateTop(HWND owner = nullptr, DWORD style = WS_POPUP | WS_VISIBLE);
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::vector<UINT> seen;  // messages that reached WindowProc

private:
    EventLog* log_;
    std::string name_;
};

// A child window of an own class that logs PreTranslateMessage calls.
class ChildWindow : public CWnd {
public:
    ChildWindow(EventLog* log, std::string name) : log_(log), name_(std::move(name)) {}
    bool CreateChild(CWnd* parent, int id);
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    EventLog* log_;
    std::string name_;
};

// Marker posted by the tests; only it is logged by PreTranslateMessage.
constexpr UINT kMarker = WM_APP + 40;

// Processes what is queued for this thread.
void PumpPending();
