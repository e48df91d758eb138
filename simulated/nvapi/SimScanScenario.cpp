/*
 * Turns one scan statement's key=value pairs into SimScanModel settings: quiet and stop_event
 * change the model directly, while type, value, delay, mem and gpu build one step that is appended
 * to the script.
 */
#include "simulated/nvapi/SimScanScenario.h"

namespace nvsim {

bool ApplyScanStatement(SimScanModel& scan, const std::vector<KeyValue>& pairs) {
    SimScanStep step{};
    bool haveStep = false;
    for (const KeyValue& kv : pairs) {
        const std::string& key = kv.key;
        const std::string& text = kv.value;
        int64_t v = 0;
        if (!ParseNumber(text, v)) return false;
        if (key == "type") { step.type = static_cast<uint32_t>(v); haveStep = true; }
        else if (key == "value") step.value = static_cast<uint32_t>(v);
        else if (key == "delay") step.delayMs = static_cast<uint32_t>(v);
        else if (key == "mem") step.memOffsetMHz = static_cast<int32_t>(v);
        else if (key == "gpu") step.gpuOffsetMHz = static_cast<int32_t>(v);
        else if (key == "quiet") scan.quiet = v != 0 ? 1 : 0;
        else if (key == "stop_event") { scan.stopEvent = static_cast<int32_t>(v); scan.stopEventSet = 1; }
        else return false;
    }
    // Pairs without a type add no step, so any value, delay or offsets given with them are
    // dropped; a 33rd step is refused.
    if (!haveStep) return true;
    if (scan.stepCount >= static_cast<uint32_t>(kMaxScanSteps)) return false;
    scan.steps[scan.stepCount++] = step;
    return true;
}

}  // namespace nvsim
