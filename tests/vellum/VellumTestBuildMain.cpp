// Vellum as the 64-bit tree builds it for tests: the same program, but with
// VELLUM_PANEL_DEVICES set it takes its candidate devices from the stand-in
// panel's list instead of the system's HID interfaces. Only this build sets
// the seam; the product's Vellum.exe asks SetupAPI alone.
#include "PanelListSource.h"
#include "Vellum/Cq7r_App.h"

namespace {

struct PanelListForTests {
    PanelListForTests() { SetHidDeviceSourceFactory(PanelListOrSystemDeviceSource); }
};
PanelListForTests panelList;

}  // namespace

Cq7r_App theApp;
