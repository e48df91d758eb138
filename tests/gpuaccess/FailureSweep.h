// The failure sweep: every driver id the layer calls, failed with every status
// the layer tells apart, in every function that calls it. A case passes when
// the function returns its failure value, writes nothing to its outputs, makes
// none of the row's forbidden calls (writes, read-backs) after the failed
// call, and walks the whole version ladder once on -9.
//
// Adding rows
// -----------
// Put a file named FailureSweepRows<Area>.cpp next to this header (the sweep's
// build takes every such file; re-run cmake after adding one) holding, at
// namespace scope:
//
//     #include "FailureSweep.h"
//     namespace {
//     const sweep::RowFile kRows({
//         sweep::Row{"GetPercentOV", 0x9DF23CA1, [](sweep::Output&) { return getPercentOV(0); }, -1},
//         sweep::Row{"ClientClkVfPointOffset", 0x0733E009,
//                    [](sweep::Output&) { return clientClkVfPointOffset(0, 3, 50); }, 1}
//             .withScenario("card point_offset[3]=1000")
//             .withNoLater({0x0733E009}),
//     });
//     }  // namespace
//
// A row names one function and one id it calls (a function that calls several
// ids has one row per id). Labels are letters and digits, unique per id.
// Row options, each returning the row:
//   withLadder({newest, ..., oldest})  versions the function tries on -9
//   withNoLater({id, ...})             ids that must not follow the failure (writes, read-backs)
//   withScenario(text)                 the simulated machine (default: "card")
//   withoutInitialize()                the row's call initialises the driver itself
//   withOutcome(status, result)        where the failure value differs for one status
//   withoutStatus(status)              a status the function handles as no failure
//   withOutputAllowed()                the function still answers (the failed call is optional)
// Functions with output arguments write them into Output::bytes (or use
// Output::as<T>() for typed outputs); the sweep checks they stay untouched.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

// Output arguments of the function under test, filled with a marker first.
struct Output {
    static constexpr uint8_t kMarker = 0xA5;
    alignas(8) uint8_t bytes[1024];
    Output() { memset(bytes, kMarker, sizeof bytes); }
    template <class T>
    T* as() { return reinterpret_cast<T*>(bytes); }
    bool untouched() const {
        for (uint8_t b : bytes) {
            if (b != kMarker) return false;
        }
        return true;
    }
};

struct Row {
    Row(const char* label, uint32_t id, std::function<long long(Output&)> call, long long failure)
        : label(label), id(id), call(std::move(call)), failure(failure) {}

    Row& withLadder(std::vector<uint32_t> versions) { ladder = std::move(versions); return *this; }
    Row& withNoLater(std::vector<uint32_t> ids) { noLater = std::move(ids); return *this; }
    Row& withScenario(std::string text) { scenario = std::move(text); return *this; }
    Row& withoutInitialize() { initializeFirst = false; return *this; }
    Row& withOutcome(int status, long long result) { outcomes.emplace_back(status, result); return *this; }
    Row& withoutStatus(int status) { skipped.push_back(status); return *this; }
    Row& withOutputAllowed() { outputAllowed = true; return *this; }

    long long expectedFor(int status) const {
        for (const auto& o : outcomes) {
            if (o.first == status) return o.second;
        }
        return failure;
    }

    const char* label;
    uint32_t id;
    std::function<long long(Output&)> call;
    long long failure;
    std::vector<uint32_t> ladder;
    std::vector<uint32_t> noLater;
    std::string scenario = "card";
    bool initializeFirst = true;
    std::vector<std::pair<int, long long>> outcomes;
    std::vector<int> skipped;
    bool outputAllowed = false;
};

// The statuses the layer tells apart: generic error, no such interface,
// invalid argument, invalid handle, not supported, debug mode, unknown version.
inline const std::vector<int>& Statuses() {
    static const std::vector<int> statuses = {-1, -3, -5, -8, -104, -217, -9};
    return statuses;
}

std::vector<Row>& AllRows();

// Registers the rows of one file.
struct RowFile {
    explicit RowFile(std::vector<Row> rows) {
        for (Row& r : rows) AllRows().push_back(std::move(r));
    }
};

}  // namespace sweep
