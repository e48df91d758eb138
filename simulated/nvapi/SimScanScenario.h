// Scenario statements of the driver's overclocking scan.
//
//   scan type=0 value=37 delay=400             progress 37 % after 400 ms
//   scan type=1 value=0 mem=500 gpu=120 delay=300   finished with offsets (value: flags)
//   scan type=2 delay=100                      any other type ends the scan
//   scan quiet=1 stop_event=-1                 no script; nothing sent after a stop
//
// Steps run in order from the start request. Without steps a scan runs the
// built-in script; a stop while it runs sends an event of type stop_event (2).
#pragma once

#include <vector>

#include "simulated/nvapi/SimFields.h"
#include "simulated/nvapi/SimScan.h"

namespace nvsim {

// False on a key it does not know or a malformed number.
bool ApplyScanStatement(SimScanModel& scan, const std::vector<KeyValue>& pairs);

}  // namespace nvsim
