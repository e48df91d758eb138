// The scenario statement of a card's boot loader.
#include <cstring>

#include "simulated/nvapi/SimBootDevice.h"
#include "simulated/nvapi/SimModel.h"

namespace nvsim {
namespace {

// Parses the value and accepts it only within lo..hi inclusive; on a parse failure or a value out
// of range, `out` is left as it was.
bool Number(const KeyValue& kv, int64_t lo, int64_t hi, uint32_t& out) {
    int64_t v = 0;
    if (!ParseNumber(kv.value, v) || v < lo || v > hi) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Maps a fault name to its step; "none" clears a fault, and an unknown name returns false without
// touching `out`.
bool FaultStep(const std::string& name, uint32_t& out) {
    const struct {
        const char* name;
        SimBootFaultStep step;
    } steps[] = {{"none", kFaultNone}, {"program", kFaultProgram}, {"verify", kFaultVerify},
                 {"checksum", kFaultChecksum}, {"run", kFaultRun}};
    for (const auto& s : steps) {
        if (name == s.name) {
            out = s.step;
            return true;
        }
    }
    return false;
}

// Any key not listed here returns false, which fails the whole statement; app_start replaces the
// flash layout rather than setting one field.
bool ApplyKey(SimBootModel& boot, const KeyValue& kv) {
    if (kv.key == "present") return Number(kv, 0, 1, boot.present);
    if (kv.key == "app_start") {
        uint32_t start = 0;
        // Below the end of flash, with room for the vector table and header.
        if (!Number(kv, 0x100, kSimFlashSize - 0x400, start)) return false;
        FillDefaultBootLoader(boot, start);
        return true;
    }
    if (kv.key == "mode") {
        if (kv.value != "loader" && kv.value != "application") return false;
        boot.mode = kv.value == "loader" ? kBootModeLoader : kBootModeApplication;
        return true;
    }
    if (kv.key == "entry_attempts") return Number(kv, 0, 1000, boot.entryAttempts);
    if (kv.key == "never_enter") return Number(kv, 0, 1, boot.neverEnters);
    if (kv.key == "fault") return FaultStep(kv.value, boot.faultStep);
    if (kv.key == "fault_block") return Number(kv, 1, 1000, boot.faultBlock);
    if (kv.key == "fault_status") return Number(kv, 0, 0xFFFF, boot.faultStatus);
    if (kv.key == "bad_complement") return Number(kv, 0, 1, boot.badComplement);
    return false;
}

}  // namespace

bool ApplyBootLoaderStatement(SimMachine& m, const std::vector<KeyValue>& pairs) {
    // The default is the last card described; with no cards the index is 0, and the check below
    // rejects it.
    uint32_t index = m.cardCount > 0 ? m.cardCount - 1 : 0;
    for (const KeyValue& kv : pairs) {
        // The card key is read in its own pass, so it may stand anywhere in the statement; if it
        // is repeated, the last one wins.
        if (kv.key == "card" && !Number(kv, 0, kMaxCards - 1, index)) return false;
    }
    // The card must already exist, not merely lie below kMaxCards.
    if (index >= m.cardCount) return false;
    SimBootModel& boot = m.cards[index].boot;
    // app_start first: it lays out a fresh flash under the other keys.
    for (const KeyValue& kv : pairs) {
        if (kv.key == "app_start" && !ApplyKey(boot, kv)) return false;
    }
    for (const KeyValue& kv : pairs) {
        // Keys are applied in statement order, so a bad key late in the statement returns false
        // after the earlier keys have already changed the model.
        if (kv.key == "card" || kv.key == "app_start") continue;
        if (!ApplyKey(boot, kv)) return false;
    }
    return true;
}

}  // namespace nvsim
