// The real Kestrel.exe under Wine on the simulated driver, as the end-to-end
// tests drive it: started with switches and a scenario, found by its windows,
// driven by window messages from this process (a sent WM_TIMER runs the same
// handler as the timer), read back through the registry and the simulator.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "RegistryProbe.h"
#include "SimDriver.h"
#include "WindowCapture.h"

namespace testsupport {

// Messages of the main window that tests send.
constexpr UINT kKestrelTrayNotify = 0x800;
constexpr UINT kKestrelBusyCount = 0x801;
constexpr UINT kKestrelWaitBoxStatus = 0x802;

// The main window's page buttons and the pages' titles, in the window's order.
struct KestrelPage {
    UINT button;
    const wchar_t* title;
};
constexpr int kKestrelPageCount = 6;
extern const KestrelPage kKestrelPages[kKestrelPageCount];
enum KestrelPageIndex { SettingPage, OverclockPage, FanPage, LightingPage, StatusPage, InformationPage };

// The program's registry key (global settings).
extern const wchar_t kKestrelAppKey[];

std::wstring KestrelExe();
// The window text of any window (also of another process).
std::wstring WindowText(HWND window);
RECT WindowRectOf(HWND window);
// The top-level window owned by `owner` with this title (any title when null) and class.
HWND OwnedWindow(HWND owner, const wchar_t* title, const wchar_t* className = L"#32770");
// A top-level window of process `processId` with this title and class.
HWND TopWindowOf(DWORD processId, const wchar_t* title, const wchar_t* className = L"#32770");
// Whether a skinned or plain button is toggled on (BM_GETCHECK).
bool IsChecked(HWND button);

class KestrelSession {
public:
    KestrelSession() = default;
    ~KestrelSession();  // quits the program (or ends it) when it still runs
    KestrelSession(const KestrelSession&) = delete;
    KestrelSession& operator=(const KestrelSession&) = delete;

    // Replaces the simulated machine before the start (empty: the built-in default card).
    void scenario(const std::string& text);
    SimDriver& sim();

    // A global setting as the program stores it (REG_SZ).
    static void setSetting(const wchar_t* name, const wchar_t* value);
    static std::wstring setting(const wchar_t* name);
    // Removes every stored setting of the maker.
    static void clearSettings();

    // Starts the program and waits until its window exists and every page
    // with it; with `shown`, also until it is shown and past its start-up
    // paints (the wait-box handshake is honoured only then).
    testing::AssertionResult start(const std::wstring& arguments = L"", bool shown = true,
                                   const std::wstring& exe = KestrelExe(),
                                   const std::vector<std::wstring>& environment = {});
    // Quits as the tray menu's "Quit" does (WM_CLOSE) and returns the exit
    // code, or STILL_ACTIVE when it did not end within `timeoutMs`.
    DWORD quit(DWORD timeoutMs = 15000);
    ChildProcess& process() { return process_; }

    HWND main() const { return main_; }
    HWND page(int index) const;
    HWND pageByTitle(const wchar_t* title) const;
    // Index of the one visible page; -1 for none, -2 for several.
    int visiblePage() const;
    // How many of the pages take input.
    int enabledPages() const;
    HWND item(HWND window, UINT id) const { return GetDlgItem(window, static_cast<int>(id)); }
    // The program's wait box (the top-level window with the progress bar).
    HWND waitBox() const;

    // A click as a control reports it (BN_CLICKED with the control's handle
    // when it exists, else a bare command), sent to `window`.
    LRESULT command(HWND window, UINT id) const;
    // Shows a page by its button on the main window.
    void showPage(int index) const;
    LRESULT timer(HWND window, UINT id) const;
    // Waits until the handler `window`'s thread is in has returned. A sent
    // message is answered before posted ones: see drainPosted().
    void sync(HWND window) const;
    // With no job running: waits until the main window has handled every
    // message posted to it before the call, and what those handlers posted in
    // turn (two rounds of a posted busy start and end).
    testing::AssertionResult drainPosted() const;

    // The card's registry key, from its PCI ids in the simulated machine.
    std::wstring cardKey(int card);
    std::wstring cardValue(int card, const wchar_t* name);
    // The I2C writes since the log was cleared, as "W 92 E0 01 00 04 1E"
    // ("W 92 E0 = 01 00 04 1E" with `markBytes`).
    std::vector<std::string> i2cWrites(bool markBytes = false);
    bool cardValueExists(int card, const wchar_t* name);
    void setCardValue(int card, const wchar_t* name, const std::wstring& value);

    // The main window with its open page on top, as the program draws them.
    WindowCapture capture() const;
    void saveScreenshot(const wchar_t* fileName) const;

private:
    ChildProcess process_;
    std::unique_ptr<SimDriver> sim_;
    HWND main_ = nullptr;
};

// A fixture for tests of the program: no stored settings before and after,
// no program window left from elsewhere.
class KestrelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    KestrelSession kestrel;
};

}  // namespace testsupport
