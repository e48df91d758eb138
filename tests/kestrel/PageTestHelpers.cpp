/*
 * Helpers that drive a running Kestrel from outside through plain Win32 calls. The wait box is
 * found among the process's top-level windows by a child control id, and is watched until it shows
 * and hides. The card menu is opened by a posted double-click and answered with synthetic arrow
 * and Enter keys. Controls are located by reading an "x, y" point from the skin's Kestrel.cfg,
 * scaling it, and matching it against each direct child's origin in client coordinates.
 */
#include "PageTestHelpers.h"

#include <cstdlib>
#include <vector>

#include "Artifacts.h"
#include "ProcessRunner.h"
#include "ProgramCopies.h"

namespace testsupport {

namespace {

// Keeps everything up to and including the last backslash; a path with none gives npos + 1 = 0 and
// so an empty folder.
std::wstring FolderOf(const std::wstring& exe) { return exe.substr(0, exe.find_last_of(L'\\') + 1); }

struct ProcessWindows {
    DWORD pid;
    std::vector<HWND> windows;
};

BOOL CALLBACK CollectProcessWindows(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<ProcessWindows*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == found->pid) found->windows.push_back(window);
    return TRUE;
}

constexpr int kWaitBoxProgressId = 12622;
constexpr UINT kCardNameLabel = 12345;

// The first top-level window of `pid` that owns a control with kWaitBoxProgressId counts as the
// wait box.
HWND FindWaitBox(DWORD pid) {
    ProcessWindows found{pid, {}};
    EnumWindows(CollectProcessWindows, reinterpret_cast<LPARAM>(&found));
    for (HWND w : found.windows) {
        if (GetDlgItem(w, kWaitBoxProgressId)) return w;
    }
    return nullptr;
}

// A missing or non-positive Margin falls back to 1920. Shrink falls back to 1280 when it is
// missing, non-positive or above Margin. The divisor is 1920 whatever Margin is, and the result is
// capped at 1: no keys give 1280 / 1920 ≈ 0.667, and Shrink 960 gives 0.5.
double SkinScale(const std::wstring& cfg) {
    long margin = GetPrivateProfileIntW(L"DIALOG", L"Margin", 0, cfg.c_str());
    long shrink = GetPrivateProfileIntW(L"DIALOG", L"Shrink", 0, cfg.c_str());
    if (margin <= 0) margin = 1920;
    if (shrink <= 0 || shrink > margin) shrink = 1280;
    double scale = shrink / 1920.0;
    return scale > 1.0 ? 1.0 : scale;
}

struct Children {
    std::vector<HWND> windows;
};

// EnumChildWindows also reaches grandchildren, so the list holds every descendant and the caller
// keeps direct children only.
BOOL CALLBACK CollectChildren(HWND window, LPARAM param) {
    reinterpret_cast<Children*>(param)->windows.push_back(window);
    return TRUE;
}

}  // namespace

std::wstring ProgramCopy(const wchar_t* name, int shrink, bool withVireoStub) {
    std::wstring exe = shrink > 0 ? KestrelAt(name, shrink) : KestrelCopy(name);
    if (withVireoStub) {
        CopyFileW((ProgramFolder() + L"kestrel_vireo_stub.exe").c_str(), (FolderOf(exe) + L"UI\\vireo.exe").c_str(),
                  FALSE);
    }
    return exe;
}

bool WaitBoxCameAndWent(KestrelSession& kestrel) {
    HWND box = nullptr;
    DWORD pid = kestrel.process().id();
    bool came = WaitFor([&] { return (box = FindWaitBox(pid)) != nullptr && IsWindowVisible(box); }, 5000);
    // `box` is set by the first wait and watched by the second; a box that never appears skips the
    // remaining waits.
    bool went = came && WaitFor([&] { return !IsWindowVisible(box); }, 20000);
    // The main window and then its pages take input again once the box has finished.
    return went && WaitFor(
                       [&] { return IsWindowEnabled(kestrel.main()) && kestrel.enabledPages() == kKestrelPageCount; },
                       5000);
}

void PickCard(KestrelSession& kestrel, int steps) {
    auto menuShown = [] {
        HWND menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    };
    PostMessageW(kestrel.item(kestrel.main(), kCardNameLabel), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    ASSERT_TRUE(WaitFor(menuShown, 5000)) << "no card menu";
    // keybd_event feeds the foreground input, so these keys reach the menu only while it has
    // focus. A failed ASSERT above returns from this helper alone.
    for (int i = 0; i < steps; ++i) {
        keybd_event(VK_DOWN, 0, 0, 0);
        keybd_event(VK_DOWN, 0, KEYEVENTF_KEYUP, 0);
    }
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    ASSERT_TRUE(WaitFor([&] { return !menuShown(); }, 5000));
    kestrel.sync(kestrel.main());
}

POINT ChildOrigin(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(child), &p);
    return p;
}

POINT SkinOrigin(const wchar_t* section, const wchar_t* skinKey, const std::wstring& exe) {
    std::wstring cfg = FolderOf(exe) + L"UI\\Kestrel.cfg";
    wchar_t value[260] = L"";
    GetPrivateProfileStringW(section, skinKey, L"", value, 260, cfg.c_str());
    double scale = SkinScale(cfg);
    wchar_t* end = nullptr;
    // A missing key leaves `value` empty and both coordinates 0. Commas and spaces between the
    // numbers are skipped, so "300, 120" at scale 0.5 gives (150, 60). Adding 0.5 before
    // truncating rounds non-negative values to the nearest pixel.
    long x = wcstol(value, &end, 10);
    while (*end == L',' || *end == L' ') ++end;
    long y = wcstol(end, nullptr, 10);
    return POINT{static_cast<LONG>(x * scale + 0.5), static_cast<LONG>(y * scale + 0.5)};
}

HWND ChildAtSkinKey(HWND window, const wchar_t* section, const wchar_t* skinKey, const std::wstring& exe) {
    POINT want = SkinOrigin(section, skinKey, exe);
    Children children;
    EnumChildWindows(window, CollectChildren, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children.windows) {
        // Only direct children count, and the origin must match exactly; the first match in
        // enumeration order wins.
        if (GetParent(child) != window) continue;
        POINT at = ChildOrigin(child);
        if (at.x == want.x && at.y == want.y) return child;
    }
    return nullptr;
}

std::wstring TextAtSkinKey(HWND window, const wchar_t* section, const wchar_t* skinKey, const std::wstring& exe) {
    HWND child = ChildAtSkinKey(window, section, skinKey, exe);
    // A placeholder naming the key makes a failed text comparison show which control was missing.
    return child ? WindowText(child) : L"<no control at " + std::wstring(skinKey) + L">";
}

}  // namespace testsupport
