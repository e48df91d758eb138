// What the simulated FrameView SDK answers, read from scenario text:
//
//   ready 0                       # poll reports "no new data"
//   fail create=-1 subscribe=-1 poll=5 query=-1
//   row metric=0x567A179A gpu=0 value=1800.9
//   row metric=0x4D8E9794 gpu=0 fan=1 value=2000
//   rows metric=0x6C4B1348 count=40 value=60   # many equal rows
//   row metric=0x567A179A gpu=0 value=nan      # also inf and -inf
//   hang poll=1500                # each poll answers only after 1500 ms
//   hang counts=1500 rows=1500    # the same for the count and the row query
//   twice entry=11 metric=0x4D8E9794 count=500 # the count answer names the
//                                 # metric again in entry 11, with 500 rows
//
// The file named by FVSIM_SCENARIO is read again at every poll, so a test can
// change what the next pass sees. Without one the built-in default applies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fvsim {

struct FvRow {
    uint32_t metric;
    uint64_t gpu;
    uint64_t fan;
    double value;
};

struct FvScenario {
    bool ready = true;
    int createStatus = 0;
    int subscribeStatus = 0;
    int pollStatus = 0;   // used only when ready
    int queryStatus = 2;  // the first query's answer
    std::vector<FvRow> rows;
    unsigned pollHangMs = 0;
    unsigned countsHangMs = 0;
    unsigned rowsHangMs = 0;
    // A second naming of a metric in the count answer (entry -1: none).
    int twiceEntry = -1;
    uint32_t twiceMetric = 0;
    uint64_t twiceCount = 0;
};

// False (and `out` untouched) when a line cannot be read.
bool ParseFvScenario(const std::string& text, FvScenario& out);
FvScenario DefaultFvScenario();

}  // namespace fvsim
