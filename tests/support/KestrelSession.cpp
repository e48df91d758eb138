/*
 * Drives a separately started copy of the program under test from outside. start launches it and
 * waits in stages for the main dialog, its start-up and its pages, after which the other helpers
 * reach pages by title among the windows the main dialog owns. Clicks, timers and probes are sent
 * synchronously into its windows. Settings and per-card values live under the current user's
 * registry key, while card identities and the I2C write log come from the lazily made simulated
 * driver. Captures combine the main window with the one visible page.
 */
#include "KestrelSession.h"

#include <cstdio>

#include "Artifacts.h"

namespace testsupport {

// Each page pairs the main window's button ID, used by showPage, with the title that page() looks
// for.
const KestrelPage kKestrelPages[kKestrelPageCount] = {
    {12321, L"SETTING"},     {12322, L"OVER CLOCKER"}, {12324, L"FAN CONTROL"},
    {12325, L"RGB CONTROL"}, {12326, L"STATUS"},       {12327, L"INFORMATION"},
};

const wchar_t kKestrelAppKey[] = L"Software\\Kovra\\Kestrel";

namespace {

constexpr wchar_t kMakerKey[] = L"Software\\Kovra";

// Found by class and title across all processes, which is why SetUp insists that none exists
// beforehand.
HWND FindMainWindow() { return FindWindowW(L"#32770", L"Corvane"); }

struct Owned {
    HWND owner;
    std::vector<HWND> windows;
};

// Keeps every top-level window with the given owner and never stops the enumeration early.
BOOL CALLBACK CollectOwned(HWND window, LPARAM param) {
    auto* owned = reinterpret_cast<Owned*>(param);
    if (GetWindow(window, GW_OWNER) == owned->owner) owned->windows.push_back(window);
    return TRUE;
}

struct ProcessWindow {
    DWORD process;
    UINT childId;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first window of the process that has a child with the
// given ID.
BOOL CALLBACK FindWithChild(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ProcessWindow*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !GetDlgItem(window, static_cast<int>(search->childId))) return TRUE;
    search->found = window;
    return FALSE;
}

constexpr UINT kWaitBoxProgressId = 12622;

}  // namespace

std::wstring KestrelExe() { return ProgramFolder() + L"Kestrel.exe"; }

std::wstring WindowText(HWND window) {
    wchar_t text[512] = L"";
    GetWindowTextW(window, text, 512);
    return text;
}

RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// A null title matches any title; the class must match exactly, and the first match in enumeration
// order wins.
HWND OwnedWindow(HWND owner, const wchar_t* title, const wchar_t* className) {
    Owned owned{owner, {}};
    EnumWindows(CollectOwned, reinterpret_cast<LPARAM>(&owned));
    for (HWND w : owned.windows) {
        wchar_t text[128] = L"", cls[64] = L"";
        GetWindowTextW(w, text, 128);
        GetClassNameW(w, cls, 64);
        if ((!title || wcscmp(text, title) == 0) && wcscmp(cls, className) == 0) return w;
    }
    return nullptr;
}

HWND TopWindowOf(DWORD processId, const wchar_t* title, const wchar_t* className) {
    HWND w = nullptr;
    // Each search resumes after the previous match, so windows of other processes with the same
    // class and title are skipped.
    while ((w = FindWindowExW(nullptr, w, className, title)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == processId) return w;
    }
    return nullptr;
}

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

KestrelSession::~KestrelSession() {
    // Closes politely with a 10 s wait while the main window exists, then kills in any case.
    if (process_.running() && FindMainWindow()) quit(10000);
    process_.kill();
}

void KestrelSession::scenario(const std::string& text) { sim().configure(text); }

SimDriver& KestrelSession::sim() {
    // The simulated driver is made on first use only.
    if (!sim_) sim_ = std::make_unique<SimDriver>();
    return *sim_;
}

void KestrelSession::setSetting(const wchar_t* name, const wchar_t* value) {
    // The byte size includes the terminating null.
    EXPECT_TRUE(WriteRawValue(HKEY_CURRENT_USER, kKestrelAppKey, name, REG_SZ, value,
                              static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))))
        << "setting not written";
}

std::wstring KestrelSession::setting(const wchar_t* name) {
    return ReadRawValue(HKEY_CURRENT_USER, kKestrelAppKey, name).text();
}

// Deleting the maker key also removes every per-card value below the application key.
void KestrelSession::clearSettings() { DeleteKeyTree(HKEY_CURRENT_USER, kMakerKey); }

testing::AssertionResult KestrelSession::start(const std::wstring& arguments, bool shown, const std::wstring& exe,
                                               const std::vector<std::wstring>& environment) {
    if (!process_.start(exe, arguments, environment)) {
        return testing::AssertionFailure() << "cannot start " << exe << ": error " << process_.lastError();
    }
    // main_ is only set once this first wait has found the window.
    if (!WaitFor([] { return FindMainWindow() != nullptr; }, 20000)) {
        return testing::AssertionFailure() << "no main window";
    }
    main_ = FindMainWindow();
    if (shown) {
        if (!WaitFor([this] { return IsWindowVisible(main_) != FALSE; }, 30000)) {
            return testing::AssertionFailure() << "not shown";
        }
        // Past the start-up paints an unknown wait-box pair is answered 0.
        if (!WaitFor([this] { return SendMessageW(main_, kKestrelWaitBoxStatus, 1, 1) == 0; }, 30000)) {
            return testing::AssertionFailure() << "still in its start-up paints";
        }
    }
    // The information page is created last.
    if (!WaitFor([this] { return page(InformationPage) != nullptr; }, 30000)) {
        return testing::AssertionFailure() << "the pages are missing";
    }
    return testing::AssertionSuccess();
}

DWORD KestrelSession::quit(DWORD timeoutMs) {
    // quit returns the result of waiting for the process.
    if (main_ && IsWindow(main_)) PostMessageW(main_, WM_CLOSE, 0, 0);
    return process_.wait(timeoutMs);
}

HWND KestrelSession::page(int index) const {
    // Out-of-range indices give null rather than reading past the table.
    return index >= 0 && index < kKestrelPageCount ? pageByTitle(kKestrelPages[index].title) : nullptr;
}

HWND KestrelSession::pageByTitle(const wchar_t* title) const { return OwnedWindow(main_, title); }

// Returns the single visible page's index, -1 if none is visible, or -2 as soon as a second one
// is.
int KestrelSession::visiblePage() const {
    int found = -1;
    for (int i = 0; i < kKestrelPageCount; ++i) {
        if (!IsWindowVisible(page(i))) continue;
        if (found != -1) return -2;
        found = i;
    }
    return found;
}

int KestrelSession::enabledPages() const {
    int enabled = 0;
    for (int i = 0; i < kKestrelPageCount; ++i) enabled += IsWindowEnabled(page(i)) ? 1 : 0;
    return enabled;
}

// The wait box has no known title, so it is found by its progress child within this process.
HWND KestrelSession::waitBox() const {
    ProcessWindow search{process_.id(), kWaitBoxProgressId, nullptr};
    EnumWindows(FindWithChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

LRESULT KestrelSession::command(HWND window, UINT id) const {
    HWND control = item(window, id);
    // With the control present this is a BN_CLICKED notification carrying its handle; otherwise it
    // is the bare ID with a null lParam.
    WPARAM w = control ? MAKEWPARAM(id, BN_CLICKED) : id;
    return SendMessageW(window, WM_COMMAND, w, reinterpret_cast<LPARAM>(control));
}

void KestrelSession::showPage(int index) const { command(main_, kKestrelPages[index].button); }

LRESULT KestrelSession::timer(HWND window, UINT id) const { return SendMessageW(window, WM_TIMER, id, 0); }

// A no-op sent message; the call returns only after the window's thread has handled it.
void KestrelSession::sync(HWND window) const { SendMessageW(window, WM_NULL, 0, 0); }

// Posted messages to one window are handled in order, so once the posted start and end pair has
// moved the busy count to 1 and back to 0, everything posted earlier has run. Each round fails if
// a job is already counted.
testing::AssertionResult KestrelSession::drainPosted() const {
    constexpr LPARAM kStart = 0x00010001, kEnd = 0x00010000;
    auto count = [this] { return SendMessageW(main_, kKestrelBusyCount, 0, 0); };
    for (int round = 0; round < 2; ++round) {
        if (count() != 0) return testing::AssertionFailure() << "a job is running";
        PostMessageW(main_, kKestrelBusyCount, 0, kStart);
        if (!WaitFor([&] { return count() == 1; }, 20000)) return testing::AssertionFailure() << "start not handled";
        PostMessageW(main_, kKestrelBusyCount, 0, kEnd);
        if (!WaitFor([&] { return count() == 0; }, 20000)) return testing::AssertionFailure() << "end not handled";
    }
    return testing::AssertionSuccess();
}

std::wstring KestrelSession::cardKey(int card) {
    auto machine = sim().snapshot();
    const auto& c = machine->cards[card];
    wchar_t key[64];
    // Low then high 16 bits of device and subsystem: a device of 0x12345678 starts the key with
    // "56781234".
    swprintf(key, 64, L"%04X%04X%04X%04X", c.pciDevice & 0xFFFF, c.pciDevice >> 16, c.pciSubsystem & 0xFFFF,
             c.pciSubsystem >> 16);
    return std::wstring(kKestrelAppKey) + L"\\" + key + L"\\" + std::to_wstring(card);
}

std::wstring KestrelSession::cardValue(int card, const wchar_t* name) {
    return ReadRawValue(HKEY_CURRENT_USER, cardKey(card), name).text();
}

bool KestrelSession::cardValueExists(int card, const wchar_t* name) {
    return ReadRawValue(HKEY_CURRENT_USER, cardKey(card), name).exists;
}

// Reads only write transfers, bounded by both the logged count and the log's capacity, and bytes
// by both size and buffer. Address 0x4A, register 0x10 and bytes 01 02 give "W 4A 10 01 02", or "W
// 4A 10 = 01 02" with markBytes.
std::vector<std::string> KestrelSession::i2cWrites(bool markBytes) {
    auto m = sim().snapshot();
    std::vector<std::string> out;
    for (uint32_t i = 0; i < m->i2cLog.count && i < nvsim::kI2cLogCapacity; ++i) {
        const nvsim::SimI2cTransferLog& e = m->i2cLog.entries[i];
        if (!e.write) continue;
        char text[16];
        snprintf(text, sizeof text, markBytes ? "W %02X %02X =" : "W %02X %02X", e.address, e.reg);
        std::string s = text;
        for (uint32_t b = 0; b < e.size && b < nvsim::kI2cLogBytes; ++b) {
            snprintf(text, sizeof text, " %02X", e.bytes[b]);
            s += text;
        }
        out.push_back(s);
    }
    return out;
}

void KestrelSession::setCardValue(int card, const wchar_t* name, const std::wstring& value) {
    EXPECT_TRUE(WriteRawValue(HKEY_CURRENT_USER, cardKey(card), name, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))))
        << "card value not written";
}

WindowCapture KestrelSession::capture() const {
    // A forced, synchronous repaint, so the capture shows current pixels.
    RedrawWindow(main_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    WindowCapture shot = WindowCapture::Of(main_);
    int open = visiblePage();
    if (open >= 0) {
        RECT r = WindowRectOf(main_), p = WindowRectOf(page(open));
        // The page is a separate top-level window, pasted at its offset from the main window's
        // corner.
        shot.paste(WindowCapture::Of(page(open)), p.left - r.left, p.top - r.top);
    }
    return shot;
}

void KestrelSession::saveScreenshot(const wchar_t* fileName) const { EXPECT_TRUE(capture().savePng(fileName)); }

void KestrelTest::SetUp() {
    KestrelSession::clearSettings();
    // Cleared before the check, so each test starts from empty settings.
    ASSERT_EQ(FindMainWindow(), nullptr) << "a Kestrel window is left from elsewhere";
}

void KestrelTest::TearDown() {
    // Mirrors the session's destructor, then clears the settings the test left behind.
    if (kestrel.process().running() && FindMainWindow()) kestrel.quit(10000);
    kestrel.process().kill();
    KestrelSession::clearSettings();
}

}  // namespace testsupport
