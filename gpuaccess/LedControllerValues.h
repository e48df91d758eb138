// The lighting controllers' guard values and the boards that some capability
// questions name. They are the suite's own; the simulated controllers keep
// the same values by value, and a test checks that both agree.
#pragma once

#include <cstdint>

// The maker's name in five capitals: bytes 6..10 of the microcontroller's
// identification block, registers 7..11 of the legacy controller.
constexpr unsigned char LedIdText[5] = {'K', 'O', 'V', 'R', 'A'};

// The save-to-flash sequence for the microcontroller's save register: a blank,
// four capitals, two fixed bytes and a blank.
constexpr unsigned char LedSaveSequence[8] = {0x20, 'D', 'F', 'L', 'T', 0x9C, 0x13, 0x20};

// The legacy commit pattern, one byte per commit write.
constexpr unsigned char LegacyCommitPattern[4] = {0x3C, 0xC3, 0x5A, 0xA5};

// Subsystem vendor ids: the board maker, its sister brand and NVIDIA.
constexpr uint16_t MakerSubsystemVendor = 0x4B56;
constexpr uint16_t SisterSubsystemVendor = 0x5346;
constexpr uint16_t NvidiaSubsystemVendor = 0x10DE;

// Boards (subsystem ids, under the maker's or the sister brand's vendor id)
// with the wing-spread and dual-colour effects: two from firmware 2300, one
// from 2400.
constexpr uint16_t WingDualBoardsFrom2300[2] = {0x2A01, 0x2A02};
constexpr uint16_t WingDualBoardFrom2400 = 0x2B01;

// Boards (under the maker's, the sister brand's or NVIDIA's vendor id) whose
// driver zones are white, so that colours go out as grey.
constexpr uint16_t MonoZoneBoards[2] = {0x1C21, 0x1C22};
