/*
 * Fills the 64-byte panel report in place in DeviceLink. The card's static facts are read only at
 * start or after a card change, and live readings on every tick. Then come the header, the local
 * time, and a CRC computed last. Readings with several possible readers take the first nonzero
 * one. The page field sends PanelPage once and then resets it, so a menu choice reaches the panel
 * in one report.
 */
#include "Vellum/PanelReport.h"

#include <cstring>
#include <cwchar>

#include "Vellum/VellumReaders.h"
#include "Vellum/VellumValues.h"
#include "gpuaccess/CardFacts.h"
#include "gpuaccess/Clocks.h"
#include "gpuaccess/Fans.h"
#include "gpuaccess/PowerThermal.h"
#include "gpuaccess/VfCurve.h"

namespace {

constexpr int kMaxReportedMillivolts = 1500;
constexpr unsigned kTextLength = 260;

// The panel's own list. Its 11 names match the first 11 of the reader's table, so HBM, HBM2, SDDR4
// and GDDR6 all map to index 0.
const wchar_t* const kPanelRamTypes[] = {
    L" ", L"SDRAM", L"DDR", L"DDR2", L"GDDR2", L"GDDR3", L"GDDR4", L"DDR3", L"GDDR5", L"LPDDR2", L"GDDR5X",
};

// Writes the low byte first and keeps only the low 16 bits, so 1800 becomes 0x08, 0x07.
void Put16(uint8_t* report, int offset, unsigned value) {
    report[offset] = static_cast<uint8_t>(value);
    report[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void Put8(uint8_t* report, int offset, long value) { report[offset] = static_cast<uint8_t>(value); }

// The offset of the last point of a clock domain's VF curve, MHz.
int LastPointOffset(int gpu, int domain) { return clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 7)); }

// Falls back to the current performance state's clock when the all-clocks reader gives 0.
int CurrentClock(int gpu, int domain) {
    int mhz = GetAllClockFrequenciesNvAPI(gpu, domain, kClockCurrent);
    if (mhz == 0) mhz = GetPstatesClockNvAPI(gpu, GetCurrentPstateNvAPI(gpu), domain);
    return mhz;
}

// With a base frequency, adds half the last VF point's offset, or the pstate offset when that is
// 0: base 1500 with offset 200 gives 1600. Otherwise it uses the last state's slot-0 clock, adding
// the pstate offset only when slots 1 and 0 agree.
int BaseGraphicsClock(int gpu, int lastState) {
    int mhz = GetAllClockFrequenciesNvAPI(gpu, kClockGraphics, kClockBase);
    if (mhz != 0) {
        int e = LastPointOffset(gpu, kClockGraphics);
        return mhz + (e != 0 ? e / 2 : GetPstates20NvAPI(gpu, kClockGraphics, 0, 0));
    }
    mhz = GetClockNvAPI(gpu, kClockGraphics, lastState, 0);
    int stateOffset = GetPstates20NvAPI(gpu, kClockGraphics, 0, 0);
    if (stateOffset != 0 && GetClockNvAPI(gpu, kClockGraphics, lastState, 1) == GetClockNvAPI(gpu, kClockGraphics, lastState, 0))
        mhz += stateOffset;
    return mhz;
}

// Unlike the graphics clock, the last VF point's offset is added in full, on both paths: 7000 plus
// 500 gives 7500.
int BaseMemoryClock(int gpu, int lastState) {
    int mhz = GetAllClockFrequenciesNvAPI(gpu, kClockMemory, kClockBase);
    if (mhz == 0) mhz = GetClockNvAPI(gpu, kClockMemory, lastState, 0);
    return mhz + LastPointOffset(gpu, kClockMemory);
}

// Takes the first nonzero of three readers. The vellum wrappers turn negative failures into 0, so
// a failed reader passes on to the next.
int CoreVoltageMillivolts(int gpu) {
    int mv = vellum::getVoltages2(gpu);
    if (mv == 0) mv = vellum::GetVoltageDomainsStatusNvAPI(gpu);
    if (mv == 0) mv = GetPstatesVoltageNvAPI(gpu, GetCurrentPstateNvAPI(gpu), kVoltageCore);
    return mv;
}

}  // namespace

// Shifts right and xors 0xA001 whenever the dropped bit is 1, so each byte is processed least
// significant bit first.
uint16_t Crc16Modbus(const uint8_t* data, size_t length) {
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

uint16_t CoreVoltageField(int millivolts) {
    // The value is cut to 16 bits first, so -1 becomes 65535 and is clamped to 1500; 1050 mV gives
    // 10500.
    unsigned mv = static_cast<uint16_t>(millivolts);
    if (mv > kMaxReportedMillivolts) mv = kMaxReportedMillivolts;
    return static_cast<uint16_t>(mv * 10);
}

void BiosVersionBytes(const wchar_t* text, uint8_t* bytes) {
    if (!text) return;
    const wchar_t* p = text;
    // Stops after five fields or when the text runs out. "95.04.1A" fills three bytes and leaves
    // the other two as they were.
    for (int field = 0; field < report::kBiosFields && *p; ++field) {
        const wchar_t* dot = wcschr(p, L'.');
        size_t n = dot ? static_cast<size_t>(dot - p) : wcslen(p);
        wchar_t part[16] = L"";
        if (n >= 16) n = 15;
        wmemcpy(part, p, n);
        bytes[field] = static_cast<uint8_t>(wcstoul(part, nullptr, 16));
        if (!dot) break;
        p = dot + 1;
    }
}

uint16_t DriverVersionField(const wchar_t* text) {
    if (!text) return 0;
    wchar_t* rest = nullptr;
    // Parses base 10 and stops at the first non-digit. "546.33" gives 546 plus decimals 33, so
    // 54633, and "546" gives 54600.
    unsigned long whole = wcstoul(text, &rest, 10);
    unsigned long decimals = 0;
    if (rest && *rest == L'.') {
        for (int i = 1; i <= 2; ++i) {
            wchar_t c = rest[i];
            if (c < L'0' || c > L'9') break;
            decimals = decimals * 10 + static_cast<unsigned long>(c - L'0');
        }
    }
    return static_cast<uint16_t>(whole * 100 + decimals);
}

uint8_t RamTypeIndex(const wchar_t* text) {
    if (!text) return 0;
    for (size_t i = 0; i < sizeof kPanelRamTypes / sizeof kPanelRamTypes[0]; ++i) {
        if (wcscmp(text, kPanelRamTypes[i]) == 0) return static_cast<uint8_t>(i);
    }
    return 0;
}

// All 25 bytes are written. A name of 25 or more characters fills them with no terminator, which
// is why the tick sets byte 45 to 0.
void NameBytes(const wchar_t* text, uint8_t* field) {
    bool ended = !text;
    for (int i = 0; i < report::kNameLength; ++i) {
        if (!ended && text[i] == L'\0') ended = true;
        field[i] = ended ? 0 : static_cast<uint8_t>(text[i]);
    }
}

void SampleDynamicStatus(uint8_t* deviceReport) {
    const int gpu = SelectedGpu;
    int levels = GetPstatesLevelNvAPI(gpu);
    int lastState = levels > 0 ? levels - 1 : 0;
    int graphics, memory;
    if (ShowCurrentClocks == 1) {
        graphics = CurrentClock(gpu, kClockGraphics);
        memory = CurrentClock(gpu, kClockMemory);
    } else {
        graphics = BaseGraphicsClock(gpu, lastState);
        memory = BaseMemoryClock(gpu, lastState);
    }
    Put16(deviceReport, report::kGraphicsClock, static_cast<unsigned>(graphics));
    Put16(deviceReport, report::kMemoryClock, static_cast<unsigned>(memory));
    Put16(deviceReport, report::kCoreVoltage, CoreVoltageField(CoreVoltageMillivolts(gpu)));
    Put16(deviceReport, report::kFanSpeed, static_cast<unsigned>(GetTachReadingNvAPI(gpu, 0)));
    Put16(deviceReport, report::kTemperature, static_cast<unsigned>(ReadTemperatureNvAPI(gpu, 0, 0)));
    Put8(deviceReport, report::kGpuLoad, GetUtilizationNvAPI(gpu, kUsageGpu));
    Put8(deviceReport, report::kFrameBufferLoad, GetUtilizationNvAPI(gpu, kUsageFrameBuffer));
    Put8(deviceReport, report::kBoardPower, ClientPowerTopologyGetStatusNvAPI(gpu, 0));
    Put8(deviceReport, report::kPage, PanelPage);
    // After a card change, this report carries the page the menu set (Clocks). The next report
    // asks for Information, and later ones ask for no page.
    PanelPage = GpuChanged ? kPageInformation : kPageNone;
    GpuChanged = 0;
}

void SampleStaticInfo(uint8_t* deviceReport) {
    const int gpu = SelectedGpu;
    // Zeroed and one longer than any reader writes, so every text ends.
    wchar_t name[kTextLength + 1] = {};
    wchar_t ramType[kTextLength + 1] = {};
    wchar_t bios[kTextLength + 1] = {};
    wchar_t driver[kTextLength + 1] = {};
    GetFullNameNvAPI(gpu, name);
    int busWidth = vellum::GetVideoMemoryInterface(gpu);
    int memoryMb = GetVideoMemoryNvAPI(gpu);
    vellum::GetRamType(gpu, ramType, kTextLength);
    GetBIOSVersionNvAPI(gpu, bios, kTextLength);
    GetDriverVersionNvAPI(driver, kTextLength);

    NameBytes(name, deviceReport + report::kName);
    Put16(deviceReport, report::kBusWidth, static_cast<unsigned>(busWidth));
    Put16(deviceReport, report::kMemorySize, static_cast<unsigned>(memoryMb));
    deviceReport[report::kRamType] = RamTypeIndex(ramType);
    BiosVersionBytes(bios, deviceReport + report::kBios);
    Put16(deviceReport, report::kDriverVersion, DriverVersionField(driver));
}

void PanelReportStart(DeviceLink& link, const std::tm& local) {
    memset(link.DeviceReport, 0, sizeof link.DeviceReport);
    // The worker may send it as soon as it is pending: it goes out whole,
    // header and CRC included, like every tick's.
    link.ReportPending = 0;
    if (GpuCount > 0) SampleStaticInfo(link.DeviceReport);
    PanelReportTick(link, local);
}

void PanelReportTick(DeviceLink& link, const std::tm& local) {
    uint8_t* r = link.DeviceReport;
    if (GpuCount > 0) {
        if (GpuChanged) SampleStaticInfo(r);
        SampleDynamicStatus(r);
    }
    r[report::kHeader] = 'K';
    r[report::kHeader + 1] = 'Q';
    r[report::kNameEnd] = 0;
    // tm_year counts years since 1900 and tm_mon counts from 0; both are sent as they are.
    Put16(r, report::kYear, static_cast<unsigned>(local.tm_year));
    const int calendar[] = {local.tm_mon, local.tm_mday, local.tm_wday, local.tm_hour, local.tm_min, local.tm_sec};
    for (int i = 0; i < 6; ++i) Put8(r, report::kMonth + i, calendar[i]);
    // Computed after every other field, over bytes 0 to 61. A field written after this would not
    // match the CRC.
    Put16(r, report::kCrc, Crc16Modbus(r, report::kCrc));
    link.ReportPending = 1;
}

std::tm CurrentLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    return local;
}
