// Vellum's own variants of driver readers: the memory type and the memory bus
// width, and the two voltage readers, which give 0 (not -1) on failure.
#pragma once

namespace vellum {

constexpr unsigned kRamTypeCodes = 15;

// The memory type's name ("GDDR6" for code 14; " " for any code outside
// 0 to 14); 1 on success, 0 without a card, for an empty slot or a driver error.
int GetRamType(int gpu, wchar_t* text, unsigned count);
// The memory bus width in bits, 0 on error.
int GetVideoMemoryInterface(int gpu);
// The core voltage in mV from the first rail, 0 on failure.
int getVoltages2(int gpu);
// The last voltage-domain entry in mV, 0 on failure.
int GetVoltageDomainsStatusNvAPI(int gpu);

}  // namespace vellum
