// The driver functions of the simulation, one table per area. A new id is one
// more row in its area's table (and a new area one more line in Query.cpp).
#pragma once

#include "simulated/nvapi/SimCore.h"

namespace nvsim {

EntryList FrameEntries();
EntryList CardFactsEntries();
EntryList ClockEntries();
EntryList PowerEntries();
EntryList FanEntries();
EntryList VfCurveEntries();
EntryList DriverSettingsEntries();
EntryList LightingEntries();
EntryList ScannerEntries();
EntryList MemoryBusEntries();

}  // namespace nvsim
