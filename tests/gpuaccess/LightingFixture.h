// Lighting tests over the simulated card: the transfers each call put on the
// card's I2C bus, written as text so that a table can give them exactly.
//   "W 92 E0 = 01 01 04 1E"   a write to device 0x92, register 0xE0
//   "R 92 EF -> 83"           a read and what it returned
//   a trailing " !" marks a transfer that failed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SimDriver.h"
#include "gpuaccess/NvApiFrame.h"

namespace gputest {

inline std::string Hex(uint32_t v) {
    char text[8];
    snprintf(text, sizeof text, "%02X", v);
    return text;
}

inline std::string DescribeTransfer(const nvsim::SimI2cTransferLog& e) {
    std::string s = e.write ? "W " : "R ";
    s += Hex(e.address) + " " + (e.registerSize ? Hex(e.reg) : std::string("--"));
    bool ok = e.status == 0;
    if (e.write || ok) {
        s += e.write ? " =" : " ->";
        for (uint32_t i = 0; i < e.size && i < nvsim::kI2cLogBytes; ++i) s += " " + Hex(e.bytes[i]);
    } else {
        s += " x" + std::to_string(e.size);
    }
    if (!ok) s += " !";
    return s;
}

class LightingTest : public testing::Test {
protected:
    void start(const std::string& scenario) {
        sim.configure(scenario);
        ASSERT_GE(InitializeNvAPI(), 1);
        sim.clearLog();
    }
    std::vector<nvsim::SimI2cTransferLog> transferLog() {
        auto m = sim.snapshot();
        std::vector<nvsim::SimI2cTransferLog> out;
        uint32_t n = m->i2cLog.count;
        uint32_t first = n > nvsim::kI2cLogCapacity ? n - nvsim::kI2cLogCapacity : 0;
        for (uint32_t i = first; i < n; ++i) out.push_back(m->i2cLog.entries[i % nvsim::kI2cLogCapacity]);
        return out;
    }
    std::vector<std::string> transfers() {
        std::vector<std::string> out;
        for (const auto& e : transferLog()) out.push_back(DescribeTransfer(e));
        return out;
    }
    nvsim::SimLighting lighting(int card = 0) { return sim.snapshot()->cards[card].lighting; }
    size_t callCount(uint32_t id) { return sim.calls(id).size(); }

    testsupport::SimDriver sim;
};

}  // namespace gputest
