/*
 * Turns a scenario's lighting statements into a card's lighting model. ApplyLightingStatement
 * finds the target card, then passes each remaining key/value pair to the handler for the
 * statement word and stops at the first pair that fails. A "zone" statement is handled as a whole,
 * because its index and config must be known before any field is written. Pairs are written as
 * they are read, so a failing statement can leave its earlier pairs applied. FillDefaultLighting
 * zeroes the lighting and then sets the default card's controller and registers.
 */
#include "simulated/nvapi/SimLightingScenario.h"

#include <cstdio>
#include <cstring>

#include "simulated/nvapi/SimLedDevices.h"

namespace nvsim {
namespace {

// Fails both on a value that does not parse and on one outside lo..hi inclusive.
bool Number(const KeyValue& kv, int64_t lo, int64_t hi, int64_t& out) {
    return ParseNumber(kv.value, out) && out >= lo && out <= hi;
}

bool Flag(const KeyValue& kv, uint32_t& out) {
    int64_t v = 0;
    if (!Number(kv, 0, 1, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// The card a statement names, and the pairs that remain for it.
SimCard* TargetCard(SimMachine& m, const std::vector<KeyValue>& pairs) {
    // With no "card" pair the last card is used; with no cards at all this is -1 and no card is
    // returned. If "card" appears twice, the later value wins.
    int64_t index = static_cast<int64_t>(m.cardCount) - 1;
    for (const KeyValue& kv : pairs) {
        if (kv.key == "card" && !Number(kv, 0, kMaxCards - 1, index)) return nullptr;
    }
    if (index < 0 || index >= static_cast<int64_t>(m.cardCount)) return nullptr;
    return &m.cards[index];
}

bool ApplyMcu(SimLedMcu& mcu, const KeyValue& kv) {
    int64_t v = 0;
    if (kv.key == "present") return Flag(kv, mcu.present);
    if (kv.key == "argb") return Flag(kv, mcu.argb);
    if (kv.key == "variant") {
        if (!Number(kv, 0, 255, v)) return false;
        mcu.idBlock[5] = static_cast<uint8_t>(v);
        return true;
    }
    if (kv.key == "version") {
        // Exactly three characters, copied into bytes 12..14 without a terminator.
        if (kv.value.size() != 3) return false;
        memcpy(mcu.idBlock + 12, kv.value.data(), 3);
        return true;
    }
    if (kv.key == "text") {
        // The five-byte field is cleared first, so shorter text is padded with zeros: "AB" leaves
        // A, B, 0, 0, 0.
        if (kv.value.size() > 5) return false;
        memset(mcu.idBlock + 6, 0, 5);
        memcpy(mcu.idBlock + 6, kv.value.data(), kv.value.size());
        return true;
    }
    if (kv.key == "argb_input") {
        if (!Number(kv, 0, 0x7F, v)) return false;
        mcu.argbInput = static_cast<uint8_t>(v);
        return true;
    }
    if (kv.key == "auto_off") {
        if (!Number(kv, 0, 1, v)) return false;
        mcu.autoOff = static_cast<uint8_t>(v);
        return true;
    }
    return false;
}

bool ApplyLegacy(SimLegacyLed& legacy, const KeyValue& kv) {
    uint32_t fresh = 0;
    if (kv.key == "present") return Flag(kv, legacy.present);
    if (kv.key == "read_only") return Flag(kv, legacy.readOnly);
    if (kv.key == "version") {
        if (kv.value.size() != 3) return false;
        memcpy(legacy.regs + 12, kv.value.data(), 3);
        return true;
    }
    if (kv.key == "fresh") {
        if (!Flag(kv, fresh)) return false;
        // Rebuilds the registers but keeps the version already in bytes 12..14. The buffer is
        // zeroed to four bytes so the copy is terminated. A "version" pair before "fresh" survives
        // the rebuild; one after it overwrites the rebuilt bytes.
        char version[4] = {};
        memcpy(version, legacy.regs + 12, 3);
        FillLegacyRegisters(legacy, version, fresh != 0);
        return true;
    }
    return false;
}

bool ApplyZones(SimZones& zones, const KeyValue& kv) {
    int64_t v = 0;
    if (kv.key == "supported") return Flag(kv, zones.supported);
    if (kv.key == "count") {
        if (!Number(kv, 0, kZoneCapacity, v)) return false;
        // Sets the current and default counts together, while "reported" is stored separately and
        // may exceed the capacity (up to 255).
        zones.current.count = zones.defaults.count = static_cast<uint32_t>(v);
        return true;
    }
    if (kv.key == "reported") {
        if (!Number(kv, 0, 255, v)) return false;
        zones.reportedCount = static_cast<uint32_t>(v);
        return true;
    }
    return false;
}

bool ApplyZoneField(SimZone& zone, const KeyValue& kv) {
    int64_t v = 0;
    if (kv.key == "type" || kv.key == "mode") {
        if (!Number(kv, 0, 0xFFFFFFFFll, v)) return false;
        (kv.key == "type" ? zone.type : zone.controlMode) = static_cast<uint32_t>(v);
        return true;
    }
    unsigned index = 0;
    char tail = 0;
    // The key must be exactly "data[N]". "data[3]" passes, while "data[3]x" scans as 3 and ']' but
    // fails because the last character is not ']'.
    if (sscanf(kv.key.c_str(), "data[%u%c", &index, &tail) != 2 || tail != ']' || kv.key.back() != ']') return false;
    if (index >= sizeof zone.data || !Number(kv, 0, 255, v)) return false;
    zone.data[index] = static_cast<uint8_t>(v);
    return true;
}

bool ApplyZone(SimZones& zones, const std::vector<KeyValue>& pairs) {
    int64_t index = -1;
    // config=default writes only the defaults, config=current only the current settings, and
    // "both" or no config writes both.
    bool current = true, defaults = true;
    for (const KeyValue& kv : pairs) {
        if (kv.key == "index" && !Number(kv, 0, kZoneCapacity - 1, index)) return false;
        if (kv.key == "config") {
            if (kv.value == "default") current = false;
            else if (kv.value == "current") defaults = false;
            else if (kv.value != "both") return false;
        }
    }
    // A zone statement without an index is rejected before anything is written.
    if (index < 0) return false;
    for (const KeyValue& kv : pairs) {
        // These keys were consumed by the first pass or by TargetCard, so they are not treated as
        // fields.
        if (kv.key == "card" || kv.key == "index" || kv.key == "config") continue;
        if (current && !ApplyZoneField(zones.current.zones[index], kv)) return false;
        if (defaults && !ApplyZoneField(zones.defaults.zones[index], kv)) return false;
    }
    return true;
}

}  // namespace

bool IsLightingStatement(const std::string& word) {
    return word == "mcu" || word == "legacy" || word == "zones" || word == "zone";
}

bool ApplyLightingStatement(SimMachine& m, const std::string& word, const std::vector<KeyValue>& pairs) {
    SimCard* card = TargetCard(m, pairs);
    if (!card) return false;
    SimLighting& l = card->lighting;
    if (word == "zone") return ApplyZone(l.zones, pairs);
    for (const KeyValue& kv : pairs) {
        if (kv.key == "card") continue;
        // Any word other than "mcu" or "legacy", including "zones", is routed to ApplyZones.
        bool ok = word == "mcu"      ? ApplyMcu(l.mcu, kv)
                  : word == "legacy" ? ApplyLegacy(l.legacy, kv)
                                     : ApplyZones(l.zones, kv);
        if (!ok) return false;
    }
    return true;
}

// The default card drives its lighting through the microcontroller: the
// driver's zone interface answers with no zones, the controller carries
// firmware 2.3.0 with an ARGB header (code 2302), and no legacy controller.
void FillDefaultLighting(SimCard& c) {
    // Zeroing first leaves every field this function does not set at 0, including the zone count
    // and legacy presence.
    memset(&c.lighting, 0, sizeof c.lighting);
    c.lighting.zones.supported = 1;
    SimLedMcu& mcu = c.lighting.mcu;
    mcu.present = 1;
    mcu.argb = 1;
    FillLedIdBlock(mcu, 2, "230");
    FillLegacyRegisters(c.lighting.legacy, "2.1", false);
}

}  // namespace nvsim
