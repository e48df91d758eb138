// await-window.exe <what> <seconds> [close]: waits until a program's window
// shows what its run script promises, then has the window paint what it
// holds, so that a screenshot taken next shows it; with "close" it then posts
// WM_CLOSE to that window (Kestrel's main window ends the program on it).
//   kestrel       Kestrel's main window, visible, its tiles past their
//                 placeholders (the first monitor poll has read the card)
//   kestrel-tray  the same window started with "/A": there but hidden in the
//                 notification area, its tiles past their placeholders
//   vireo         vireo's result window "Vireo", visible, its result line filled
// Ends with 0 when the window is ready, 1 when the seconds passed first, 2 on
// a wrong call.
#include <windows.h>

#include <cwchar>
#include <string>

#include "Kestrel/MonitorReadings.h"
#include "vireo/resource.h"

namespace {

constexpr DWORD kPollMs = 200;
constexpr wchar_t kResultTitle[] = L"Vireo";
constexpr wchar_t kMainClass[] = L"#32770";
constexpr wchar_t kMainTitle[] = L"Corvane";

std::wstring TextOf(HWND window) {
    wchar_t text[260] = L"";
    GetWindowTextW(window, text, 260);
    return text;
}

// A tile states its quantity and value as "q=<quantity> v=<value>".
bool TileValue(HWND tile, int& value) {
    int quantity = 0;
    return tile && swscanf(TextOf(tile).c_str(), L"q=%d v=%d", &quantity, &value) == 2;
}

// The poll sets every tile in one pass on Kestrel's UI thread, so one tile
// past its placeholder means all of them are.
bool TilesRead(HWND main) {
    for (int i = 0; i < kGadgetTileCount; ++i) {
        int value = 0;
        if (!TileValue(GetDlgItem(main, static_cast<int>(kGadgetFirstControlId) + i), value)) continue;
        if (value != kTileDefaults[i].placeholder) return true;
    }
    return false;
}

bool ResultLineFilled(HWND window) {
    if (TextOf(window) != kResultTitle) return false;
    HWND line = GetDlgItem(window, IDC_RESULT_TEXT);
    return line && IsWindowVisible(line) && !TextOf(line).empty();
}

using ReadyCheck = bool (*)(HWND);

struct Search {
    ReadyCheck ready;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (!IsWindowVisible(window) || !search->ready(window)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND FindReady(ReadyCheck ready) {
    Search search{ready, nullptr};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindShownMainWindow() { return FindReady(TilesRead); }

// A window in the notification area is hidden, so no walk over the visible
// windows finds it: look it up by class and title.
HWND FindHiddenMainWindow() {
    HWND main = FindWindowW(kMainClass, kMainTitle);
    return main && !IsWindowVisible(main) && TilesRead(main) ? main : nullptr;
}

HWND FindVireoResult() { return FindReady(ResultLineFilled); }

struct Check {
    const wchar_t* name;
    HWND (*findReady)();
};
const Check kChecks[] = {
    {L"kestrel", FindShownMainWindow},
    {L"kestrel-tray", FindHiddenMainWindow},
    {L"vireo", FindVireoResult},
};

const Check* CheckNamed(const wchar_t* name) {
    for (const Check& check : kChecks) {
        if (wcscmp(check.name, name) == 0) return &check;
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool closeWhenReady = argc == 4 && wcscmp(argv[3], L"close") == 0;
    const bool known = argc == 3 || closeWhenReady;
    const Check* check = known ? CheckNamed(argv[1]) : nullptr;
    long seconds = known ? wcstol(argv[2], nullptr, 10) : 0;
    if (!check || seconds <= 0) {
        fwprintf(stderr, L"usage: await-window.exe kestrel|kestrel-tray|vireo <seconds> [close]\n");
        return 2;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000u;
    for (;;) {
        if (HWND window = check->findReady()) {
            // Paint what is still waiting to be painted, children included.
            RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
            if (closeWhenReady) PostMessageW(window, WM_CLOSE, 0, 0);
            return 0;
        }
        if (GetTickCount64() >= deadline) return 1;
        Sleep(kPollMs);
    }
}
