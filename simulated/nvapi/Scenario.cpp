// Scenario text: one statement a line, "#" starts a comment.
//
//   machine init_status=-4 physical_status=-1 physical_count=200 driver_version=53614
//   card kind=physical name="NVIDIA GeForce RTX 4070" device=0x2F0410DE subsystem=0x04014B56
//   card kind=tcc
//   fault id=0xDCB616C3 status=-9 version=0x30108 card=0 call=2 times=1
//   versions id=0xDCB616C3 card=0 accept=0x20108,0x10108
//
// A card starts from the built-in default card and then takes its keys. Card
// keys come from a table, so a new field is one more row.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulated/nvapi/SimBootDevice.h"
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimFields.h"
#include "simulated/nvapi/SimLive.h"
#include "simulated/nvapi/SimVfCurve.h"
#include "simulated/nvapi/SimLightingScenario.h"
#include "simulated/nvapi/SimScanScenario.h"

namespace nvsim {

// Takes an optional leading minus, then strtoull with base 0, so 0x1F, 017 and 15 are all
// accepted; the whole text must be used, so 12a, 08 (octal with a stray 8) and an empty text fail,
// while -0x10 gives -16.
bool ParseNumber(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const char* s = text.c_str();
    bool negative = *s == '-';
    if (negative) ++s;
    unsigned long long v = strtoull(s, &end, 0);
    if (end == s || *end != '\0') return false;
    out = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
    return true;
}

namespace {

// Splits `word key=value key="quoted value"`; false on a malformed token.
bool Tokenize(const std::string& line, std::string& word, std::vector<KeyValue>& pairs) {
    // A line card kind=tcc name="A B" gives the word card and the pairs kind=tcc and name=A B; a
    // blank line gives an empty word and succeeds.
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipBlanks();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    for (;;) {
        skipBlanks();
        if (i >= line.size()) return true;
        KeyValue kv;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') kv.key += line[i++];
        if (i >= line.size() || line[i] != '=') return false;
        ++i;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') kv.value += line[i++];
            if (i >= line.size()) return false;
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') kv.value += line[i++];
        }
        pairs.push_back(kv);
    }
}

// "name", "name[i]" or "name[i][j]"; false on a malformed index.
bool SplitIndices(const std::string& key, std::string& name, int (&index)[2], int& dims) {
    // For fan[1][0] the name is fan with indices 1 and 0; a third index, a missing ']' or text
    // after a ']' that is not '[' fails, and indices left out keep the caller's zeros.
    size_t bracket = key.find('[');
    name = key.substr(0, bracket);
    dims = 0;
    while (bracket != std::string::npos && bracket < key.size()) {
        size_t close = key.find(']', bracket);
        if (close == std::string::npos || dims >= 2) return false;
        int64_t i = 0;
        if (!ParseNumber(key.substr(bracket + 1, close - bracket - 1), i)) return false;
        index[dims++] = static_cast<int>(i);
        bracket = close + 1;
        if (bracket < key.size() && key[bracket] != '[') return false;
    }
    return true;
}

bool SetField(const FieldList& fields, void* base, const KeyValue& kv) {
    std::string name;
    int index[2] = {0, 0};
    int dims = 0;
    if (!SplitIndices(kv.key, name, index, dims)) return false;
    for (size_t f = 0; f < fields.count; ++f) {
        const Field& d = fields.fields[f];
        if (name != d.name) continue;
        // Each index must be below its count, so even an unindexed name needs count and count2 of
        // at least one; negative indices from the key fail here.
        if (index[0] < 0 || index[0] >= static_cast<int>(d.count)) return false;
        if (index[1] < 0 || index[1] >= static_cast<int>(d.count2)) return false;
        auto* p = static_cast<uint8_t*>(base) + d.offset + static_cast<size_t>(index[0]) * d.stride +
                  static_cast<size_t>(index[1]) * d.stride2;
        if (d.type == FieldType::Text) {
            if (kv.value.size() > d.size) return false;  // a full field has no terminator
            // Zero-filled first, so a shorter value ends in a terminator and nothing of an earlier
            // value remains.
            memset(p, 0, d.size);
            memcpy(p, kv.value.data(), kv.value.size());
            return true;
        }
        int64_t v = 0;
        if (!ParseNumber(kv.value, v)) return false;
        // Numbers are cut to the field's width: 300 into a one-byte field stores 44, and -1 into
        // four bytes stores 0xFFFFFFFF.
        switch (d.size) {
        case 1: *p = static_cast<uint8_t>(v); break;
        case 2: { uint16_t x = static_cast<uint16_t>(v); memcpy(p, &x, 2); break; }
        case 4: { uint32_t x = static_cast<uint32_t>(v); memcpy(p, &x, 4); break; }
        default: return false;
        }
        return true;
    }
    // No field of this name in the list, so the caller goes on to its next list.
    return false;
}

// The machine's own keys, then those of each machine-wide area model.
bool SetMachineField(SimMachine& m, const KeyValue& kv) {
    // A key is tried on each list in turn; a false from one list, for an unknown name or a bad
    // value, passes the key on to the next.
    const FieldList lists[] = {
        MachineFields(),
        DriverSettingsFields(),
    };
    for (const FieldList& list : lists) {
        if (SetField(list, &m, kv)) return true;
    }
    return false;
}

// The card's own keys, then those of each area model of the card.
bool SetCardField(SimCard& c, const KeyValue& kv) {
    // The same rule as for machine keys, over the card's lists.
    const FieldList lists[] = {
        CardFields(),
        VfCurveFields(),
        PowerFanFields(),
    };
    for (const FieldList& list : lists) {
        if (SetField(list, &c, kv)) return true;
    }
    return false;
}

bool ApplyCard(SimMachine& m, const std::vector<KeyValue>& pairs) {
    // The new card is built in the next free slot and counted only once all its keys apply.
    if (m.cardCount >= static_cast<uint32_t>(kMaxCards)) return false;
    SimCard& c = m.cards[m.cardCount];
    FillDefaultCard(c, static_cast<int>(m.cardCount));
    for (const KeyValue& kv : pairs) {
        if (kv.key == "kind") {
            if (kv.value == "physical") c.kind = kPhysical;
            else if (kv.value == "tcc" || kv.value == "compute") c.kind = kComputeOnly;
            else return false;
            continue;
        }
        // A cooler preset key is offered before the field lists, so a preset wins over a field of
        // the same name.
        if (ApplyCoolerPreset(c, kv.key.c_str(), kv.value.c_str())) continue;
        if (!SetCardField(c, kv)) return false;
    }
    ++m.cardCount;
    return true;
}

bool ApplyFault(SimMachine& m, const std::vector<KeyValue>& pairs) {
    SimFault* slot = nullptr;
    // The first slot with id 0 is free; with none, the statement fails.
    for (SimFault& f : m.faults) {
        if (f.id == 0) {
            slot = &f;
            break;
        }
    }
    if (!slot) return false;
    SimFault f{};
    f.card = -1;
    bool haveId = false, haveStatus = false;
    for (const KeyValue& kv : pairs) {
        int64_t v = 0;
        // Every value here must be a number; card defaults to -1, and only id and status are
        // required, with id nonzero. The slot is written only after every key passes.
        if (!ParseNumber(kv.value, v)) return false;
        if (kv.key == "id") { f.id = static_cast<uint32_t>(v); haveId = true; }
        else if (kv.key == "status") { f.status = static_cast<int32_t>(v); haveStatus = true; }
        else if (kv.key == "version") f.version = static_cast<uint32_t>(v);
        else if (kv.key == "card") f.card = static_cast<int32_t>(v);
        else if (kv.key == "call") f.fromCall = static_cast<uint32_t>(v);
        else if (kv.key == "times") f.times = static_cast<uint32_t>(v);
        else return false;
    }
    if (!haveId || !haveStatus || f.id == 0) return false;
    *slot = f;
    return true;
}

bool ApplyVersions(SimMachine& m, const std::vector<KeyValue>& pairs) {
    SimVersionRule* slot = nullptr;
    for (SimVersionRule& r : m.versionRules) {
        if (r.id == 0) {
            slot = &r;
            break;
        }
    }
    if (!slot) return false;
    SimVersionRule r{};
    r.card = -1;
    for (const KeyValue& kv : pairs) {
        if (kv.key == "accept") {
            size_t start = 0;
            // Splits accept on commas, so 0x20108,0x10108 gives two versions; a trailing or
            // doubled comma yields an empty part that fails, more than six values fail, and an
            // empty value adds none.
            while (start <= kv.value.size() && !kv.value.empty()) {
                size_t comma = kv.value.find(',', start);
                std::string part = kv.value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                int64_t v = 0;
                if (!ParseNumber(part, v) || r.count >= 6) return false;
                r.versions[r.count++] = static_cast<uint32_t>(v);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            continue;
        }
        int64_t v = 0;
        if (!ParseNumber(kv.value, v)) return false;
        if (kv.key == "id") r.id = static_cast<uint32_t>(v);
        else if (kv.key == "card") r.card = static_cast<int32_t>(v);
        else return false;
    }
    // A rule needs a nonzero id; card stays -1 unless given.
    if (r.id == 0) return false;
    *slot = r;
    return true;
}

// An unknown first word fails the line.
bool ApplyStatement(SimMachine& m, const std::string& word, const std::vector<KeyValue>& pairs) {
    if (word == "card") return ApplyCard(m, pairs);
    if (word == "fault") return ApplyFault(m, pairs);
    if (word == "versions") return ApplyVersions(m, pairs);
    if (IsLightingStatement(word)) return ApplyLightingStatement(m, word, pairs);
    if (word == "scan") return ApplyScanStatement(m.scan, pairs);
    if (word == "bootloader") return ApplyBootLoaderStatement(m, pairs);
    if (word == "machine") {
        for (const KeyValue& kv : pairs) {
            if (!SetMachineField(m, kv)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

int ParseScenario(const char* text, SimMachine& out) {
    // The whole machine is reset and given its defaults before any line is read, so nothing from
    // an earlier scenario carries over.
    memset(&out, 0, sizeof out);
    out.magic = kMachineMagic;
    out.structSize = sizeof(SimMachine);
    out.initialized = 1;
    out.physicalCountOverride = -1;
    out.computeCountOverride = -1;
    out.driverVersion = 53614;
    strcpy(out.driverBranch, "r535_00");

    bool anyCard = false;
    int lineNumber = 0;
    // A null text parses as empty; every line is counted, blank ones too, so the returned 1-based
    // number is the bad line's own.
    const char* p = text ? text : "";
    while (*p) {
        const char* end = strchr(p, '\n');
        std::string line(p, end ? static_cast<size_t>(end - p) : strlen(p));
        p = end ? end + 1 : p + line.size();
        ++lineNumber;
        size_t hash = line.find('#');
        // Everything from '#' on is dropped before tokenizing, even inside a quoted value.
        if (hash != std::string::npos) line.erase(hash);
        std::string word;
        std::vector<KeyValue> pairs;
        if (!Tokenize(line, word, pairs)) return lineNumber;
        if (word.empty()) continue;
        if (!ApplyStatement(out, word, pairs)) return lineNumber;
        anyCard = anyCard || word == "card";
    }
    // A scenario that describes no cards but says nothing against one keeps
    // the default card, so "fault ..." alone works on the usual machine.
    if (!anyCard && !out.noCards) {
        FillDefaultCard(out.cards[0], 0);
        out.cardCount = 1;
    }
    // Runs after all statements, so KeepRestingOffsets sees each card's final fields.
    for (uint32_t i = 0; i < out.cardCount; ++i) KeepRestingOffsets(out.cards[i]);
    return 0;
}

}  // namespace nvsim
