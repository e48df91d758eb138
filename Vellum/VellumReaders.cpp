/*
 * Reads the memory type and bus width straight from the driver through NvCall. It also wraps the
 * two global voltage readers so that a negative result becomes 0.
 */
#include "Vellum/VellumReaders.h"

#include <cstdint>
#include <cwchar>

#include "gpuaccess/NvApiFrame.h"
#include "gpuaccess/VfCurve.h"

namespace vellum {
namespace {

constexpr uint32_t kNvIdRamType = 0x57F7CAAC;
constexpr uint32_t kNvIdMemoryInterface = 0x11104158;

const wchar_t* const kRamTypeNames[kRamTypeCodes] = {
    L" ",     L"SDRAM",  L"DDR",    L"DDR2", L"GDDR2", L"GDDR3", L"GDDR4", L"DDR3",
    L"GDDR5", L"LPDDR2", L"GDDR5X", L"HBM",  L"HBM2",  L"SDDR4", L"GDDR6",
};

}  // namespace

int GetRamType(int gpu, wchar_t* text, unsigned count) {
    if (!text || count == 0) return 0;
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    int32_t code = 0;
    if (CheckNvAPIStatus(NvCall(kNvIdRamType, handle, &code)) != 0) return 0;
    // A code outside the table gives " ". The name is cut to count - 1 units and is always
    // terminated.
    const wchar_t* name = code >= 0 && code < static_cast<int32_t>(kRamTypeCodes) ? kRamTypeNames[code] : L" ";
    size_t n = wcslen(name);
    if (n >= count) n = count - 1;
    wmemcpy(text, name, n);
    text[n] = L'\0';
    return 1;
}

int GetVideoMemoryInterface(int gpu) {
    NvPhysicalGpuHandle handle = SlotTestedHandle(gpu);
    if (!handle) return 0;
    uint32_t width = 0, second = 0;
    // The call fills two values, but only the first, the width, is returned.
    if (CheckNvAPIStatus(NvCall(kNvIdMemoryInterface, handle, &width, &second)) != 0) return 0;
    return static_cast<int>(width);
}

int getVoltages2(int gpu) {
    int mv = ::getVoltages2(gpu);
    // Negative results become 0, so callers fall through to their next reader.
    return mv < 0 ? 0 : mv;
}

int GetVoltageDomainsStatusNvAPI(int gpu) {
    int mv = ::GetVoltageDomainsStatusNvAPI(gpu);
    return mv < 0 ? 0 : mv;
}

}  // namespace vellum
