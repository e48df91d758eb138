// Names that scenario text uses for the fields of the machine and its cards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace nvsim {

struct SimCard;

enum class FieldType { Number, Text };

struct Field {
    const char* name;
    FieldType type;
    size_t offset;
    size_t size;     // bytes of one element (1, 2 or 4; text: buffer size)
    size_t count;    // elements, for "name[i]"
    size_t stride;   // bytes between elements
    size_t count2 = 1;   // inner elements, for "name[i][j]"
    size_t stride2 = 0;
};

struct FieldList {
    const Field* fields;
    size_t count;
};

// One "key=value" of a scenario statement.
struct KeyValue {
    std::string key;
    std::string value;
};
// A decimal or 0x number, possibly negative; false for anything else.
bool ParseNumber(const std::string& text, int64_t& out);

FieldList MachineFields();
FieldList CardFields();

// Power, thermal and cooler fields of a card, its resting defaults, and the
// cooler presets ("coolers=two", "one" or "legacy"); false for another key.
FieldList PowerFanFields();
void FillDefaultPowerFans(SimCard& c);
bool ApplyCoolerPreset(SimCard& c, const char* key, const char* value);
// The drift of the built-in default machine: NVSIM_DRIFT when set, else gentle.
uint32_t DefaultDrift();

}  // namespace nvsim
