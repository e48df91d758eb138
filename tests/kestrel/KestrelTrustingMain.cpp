// Kestrel as built for tests of the FrameView reader: the same program, but
// its FrameView loader trusts the unsigned simulated SDK. Only this test
// build sets the seam; Kestrel.exe keeps the publisher check.
#include "Kestrel/CKsApp.h"
#include "Kestrel/FrameView.h"

namespace {

bool TrustTheStandIn(const wchar_t*) { return true; }

struct TrustForTests {
    TrustForTests() { SetFrameViewTrustCheck(TrustTheStandIn); }
};
TrustForTests trust;

}  // namespace

CKsApp theApp;
