// The 64-byte report the panel shows: the selected card's readings and facts,
// the local time, a page command and a CRC. Multi-byte fields little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "Vellum/DeviceLink.h"

// Byte offsets of the report's fields.
namespace report {
constexpr int kHeader = 0;         // "KQ"
constexpr int kGraphicsClock = 2;  // u16 MHz
constexpr int kMemoryClock = 4;    // u16 MHz
constexpr int kCoreVoltage = 6;    // u16 mV x 10
constexpr int kFanSpeed = 8;       // u16 RPM
constexpr int kTemperature = 10;   // u16 degrees C
constexpr int kYear = 12;          // u16 year - 1900
constexpr int kMonth = 14;         // then day, weekday, hour, minute, second
constexpr int kName = 20;          // 25 bytes
constexpr int kNameLength = 25;
constexpr int kNameEnd = 45;       // 0
constexpr int kBusWidth = 46;      // u16 bits
constexpr int kMemorySize = 48;    // u16 MB
constexpr int kRamType = 50;
constexpr int kBios = 51;          // 5 bytes
constexpr int kBiosFields = 5;
constexpr int kDriverVersion = 56; // u16 version x 100
constexpr int kGpuLoad = 58;
constexpr int kFrameBufferLoad = 59;
constexpr int kBoardPower = 60;
constexpr int kPage = 61;
constexpr int kCrc = 62;           // CRC-16/MODBUS of bytes 0 to 61
}  // namespace report

// Pages the report asks the panel to show.
constexpr int kPageNone = 0;
constexpr int kPageClocks = 1;
constexpr int kPageInformation = 2;
constexpr int kPageStatus = 3;
constexpr int kPageUsage = 4;

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001, no final xor.
uint16_t Crc16Modbus(const uint8_t* data, size_t length);

// ---- Field encodings ----
// The core voltage field: the 16-bit reading, at most 1500 mV, times 10.
uint16_t CoreVoltageField(int millivolts);
// The BIOS text "95.04.1A.00.B5": up to five fields read as hexadecimal;
// a byte whose field is missing keeps its value.
void BiosVersionBytes(const wchar_t* text, uint8_t* bytes);
// The driver text "546.33": its whole part times 100 plus its two decimals.
uint16_t DriverVersionField(const wchar_t* text);
// The memory type's position in the panel's list, 0 for any other text.
uint8_t RamTypeIndex(const wchar_t* text);
// The low bytes of the text's first 25 units, zeros beyond its end.
void NameBytes(const wchar_t* text, uint8_t* field);

// ---- Sampling, for SelectedGpu ----
void SampleDynamicStatus(uint8_t* deviceReport);
void SampleStaticInfo(uint8_t* deviceReport);

// The report at start: cleared, with a card both samples, then completed as a
// tick completes it (header, local time `local`, CRC last) and only then
// marked pending.
void PanelReportStart(DeviceLink& link, const std::tm& local);
// The timer tick: the samples (with a card), header, byte 45, the local time
// `local`, the CRC last; then the report is marked pending.
void PanelReportTick(DeviceLink& link, const std::tm& local);
// The current time as the run-time library's local time.
std::tm CurrentLocalTime();
