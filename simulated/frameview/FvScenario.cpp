/*
 * Parses scenario text for the simulated FrameView SDK into an FvScenario, or supplies the
 * built-in default. ParseFvScenario strips everything after '#', skips blank lines and hands each
 * line's first word, with the rest of its stream, to ParseLine. ParseLine dispatches on ready,
 * fail, hang, twice, row and rows. Every numeric field goes through Number, so it accepts decimal,
 * 0x-prefixed integers and the spelled nan and infinities. The result is built in a local copy.
 */
#include "simulated/frameview/FvScenario.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace fvsim {
namespace {

bool Number(const std::string& text, double& out) {
    if (text.empty()) return false;
    // Spelled out: not every C runtime's strtod reads these.
    if (text == "nan") return out = NAN, true;
    if (text == "inf") return out = INFINITY, true;
    if (text == "-inf") return out = -INFINITY, true;
    char* end = nullptr;
    // A 0x prefix is read as an unsigned integer through strtoull and then widened to double, so
    // 32-bit metric ids come through exactly.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        out = static_cast<double>(strtoull(text.c_str(), &end, 16));
    } else {
        out = strtod(text.c_str(), &end);
    }
    // Succeeds only when the whole text was consumed, so "12ms" fails the line.
    return end && *end == '\0';
}

// Splits at the first '='. A token without one, or whose value is not a number, fails the line.
bool Pair(const std::string& token, std::string& key, double& value) {
    size_t eq = token.find('=');
    if (eq == std::string::npos) return false;
    key = token.substr(0, eq);
    return Number(token.substr(eq + 1), value);
}

bool ParseLine(const std::string& word, std::istringstream& rest, FvScenario& s) {
    std::string token;
    if (word == "ready") {
        double v = 0;
        if (!(rest >> token) || !Number(token, v)) return false;
        // Any nonzero number counts as ready; a missing or non-numeric value fails the line.
        s.ready = v != 0;
        return true;
    }
    if (word == "fail") {
        while (rest >> token) {
            std::string key;
            double v = 0;
            if (!Pair(token, key, v)) return false;
            // Status values are truncated toward zero, e.g. 5.7 becomes 5.
            int status = static_cast<int>(v);
            if (key == "create") s.createStatus = status;
            else if (key == "subscribe") s.subscribeStatus = status;
            else if (key == "poll") s.pollStatus = status;
            else if (key == "query") s.queryStatus = status;
            else return false;
        }
        return true;
    }
    if (word == "hang") {
        bool any = false;
        while (rest >> token) {
            std::string key;
            double v = 0;
            // Each hang must be 0 to 60000 ms, and a bare "hang" with no pair fails.
            if (!Pair(token, key, v) || v < 0 || v > 60000) return false;
            unsigned ms = static_cast<unsigned>(v);
            if (key == "poll") s.pollHangMs = ms;
            else if (key == "counts") s.countsHangMs = ms;
            else if (key == "rows") s.rowsHangMs = ms;
            else return false;
            any = true;
        }
        return any;
    }
    if (word == "twice") {
        bool haveEntry = false, haveMetric = false;
        while (rest >> token) {
            std::string key;
            double v = 0;
            if (!Pair(token, key, v)) return false;
            // The entry index must be 0 to 11 to fall within the twelve-entry query. Both entry
            // and metric are required, while count keeps its default of 0.
            if (key == "entry" && v >= 0 && v < 12) { s.twiceEntry = static_cast<int>(v); haveEntry = true; }
            else if (key == "metric") { s.twiceMetric = static_cast<uint32_t>(v); haveMetric = true; }
            else if (key == "count" && v >= 0) s.twiceCount = static_cast<uint64_t>(v);
            else return false;
        }
        return haveEntry && haveMetric;
    }
    // Only "rows" accepts count, so "row ... count=3" fails. A row without metric fails; gpu, fan
    // and value otherwise stay 0.
    if (word == "row" || word == "rows") {
        FvRow row{0, 0, 0, 0.0};
        double count = 1;
        bool haveMetric = false;
        while (rest >> token) {
            std::string key;
            double v = 0;
            if (!Pair(token, key, v)) return false;
            if (key == "metric") { row.metric = static_cast<uint32_t>(v); haveMetric = true; }
            else if (key == "gpu") row.gpu = static_cast<uint64_t>(v);
            else if (key == "fan") row.fan = static_cast<uint64_t>(v);
            else if (key == "value") row.value = v;
            else if (key == "count" && word == "rows") count = v;
            else return false;
        }
        if (!haveMetric || count < 0 || count > 100000) return false;
        // The count is truncated, so count=2.9 pushes two copies and count=0 pushes none.
        for (int i = 0; i < static_cast<int>(count); ++i) s.rows.push_back(row);
        return true;
    }
    return false;
}

}  // namespace

bool ParseFvScenario(const std::string& text, FvScenario& out) {
    FvScenario s;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        // A line that is empty after comment stripping is skipped.
        if (!(words >> word)) continue;
        if (!ParseLine(word, words, s)) return false;
    }
    out = s;
    return true;
}

// Three rows on gpu 0 and fan 0, which CurrentScenario uses whenever no scenario file applies.
FvScenario DefaultFvScenario() {
    FvScenario s;
    s.rows = {
        {0x6C4B1348, 0, 0, 143.6},  // average frame rate
        {0xCA3E085A, 0, 0, 117.2},  // 99th percentile
        {0x74BDB13C, 0, 0, 212.4},  // board power
    };
    return s;
}

}  // namespace fvsim
