// The lighting controllers' own values: what the simulated controllers hold
// and expect. The programs keep the same values in their own header; a test
// checks that the two agree.
#pragma once

#include <cstdint>

namespace nvsim {

// The maker's name at bytes 6..10 of the microcontroller's identification
// block and in registers 7..11 of the legacy controller.
constexpr char kLedIdText[5] = {'K', 'O', 'V', 'R', 'A'};

// Written to the microcontroller's save register one byte at a time: a blank,
// four capitals, two fixed bytes and a blank.
constexpr uint8_t kLedSaveSequence[8] = {0x20, 'D', 'F', 'L', 'T', 0x9C, 0x13, 0x20};

// The bytes that a legacy commit walks through register 15.
constexpr uint8_t kLegacyCommitPattern[4] = {0x3C, 0xC3, 0x5A, 0xA5};

// Subsystem vendor ids of the board maker, its sister brand and NVIDIA.
constexpr uint16_t kMakerVendor = 0x4B56;
constexpr uint16_t kSisterVendor = 0x5346;
constexpr uint16_t kNvidiaVendor = 0x10DE;

// Boards (subsystem ids) with the wing-spread and dual-colour effects: the
// first two from firmware 2300, the third from 2400.
constexpr uint16_t kWingDualBoards2300[2] = {0x2A01, 0x2A02};
constexpr uint16_t kWingDualBoard2400 = 0x2B01;
// Boards whose driver zones are white: colours are sent as grey.
constexpr uint16_t kMonoZoneBoards[2] = {0x1C21, 0x1C22};

}  // namespace nvsim
