// Kestrel as built for tests of the FrameView reader: the same program, but
// its FrameView loader trusts the unsigned simulated SDK. Only this test
// build sets the seam; Kestrel.exe keeps the publisher check.
//
// With KESTREL_TEST_READER_EXIT_WAIT_MS set, the end of the process waits
// that long, once every other static is gone, for a reader that shut-down's
// bounded stop left inside an SDK call: the call then returns into the
// program as its exit leaves it, as it can on a slow machine.
#include <windows.h>

#include <cwchar>

#include "Kestrel/CKsApp.h"
#include "Kestrel/FrameView.h"

namespace {

bool TrustTheStandIn(const wchar_t*) { return true; }

struct TrustForTests {
    TrustForTests() { SetFrameViewTrustCheck(TrustTheStandIn); }
};
TrustForTests trust;

// Built before, so destroyed after, every static of default priority.
struct ReaderOutlivesTheStatics {
    ~ReaderOutlivesTheStatics() {
        wchar_t ms[16] = L"";
        if (!GetEnvironmentVariableW(L"KESTREL_TEST_READER_EXIT_WAIT_MS", ms, 16) || !FrameViewThread) return;
        WaitForSingleObject(FrameViewThread, static_cast<DWORD>(wcstoul(ms, nullptr, 10)));
    }
};
ReaderOutlivesTheStatics g_readerHold __attribute__((init_priority(101)));

}  // namespace

CKsApp theApp;
