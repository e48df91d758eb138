// The card's lighting: raw I2C transfers to the devices on its bus, and the
// driver's illumination-zone control.
#include <windows.h>

#include <cstring>

#include "simulated/nvapi/I2cBus.h"
#include "simulated/nvapi/SimCore.h"
#include "simulated/nvapi/SimEntries.h"

namespace nvsim {
namespace {

constexpr uint32_t kI2cRead = 0x4D7B0709;
constexpr uint32_t kI2cWrite = 0x283AC65A;
constexpr uint32_t kZoneGet = 0x3DBF5764;
constexpr uint32_t kZoneSet = 0x197D065E;

// The I2C transfer record, version 3 (64 bytes).
constexpr uint32_t kI2cInfoV3 = 0x30040;
// Byte offsets in the 64-byte transfer record; the bytes between them (10 to 15, 28 to 31, 53 to
// 55, 60 to 63) must be zero, as ReadTransfer checks.
constexpr uint32_t kI2cDisplayMask = 4;
constexpr uint32_t kI2cDdcPort = 8;
constexpr uint32_t kI2cAddress = 9;
constexpr uint32_t kI2cRegisterPointer = 16;
constexpr uint32_t kI2cRegisterSize = 24;
constexpr uint32_t kI2cData = 32;
constexpr uint32_t kI2cDataSize = 40;
constexpr uint32_t kI2cSpeedSelector = 44;
constexpr uint32_t kI2cSpeedKHz = 48;
constexpr uint32_t kI2cPort = 52;
constexpr uint32_t kI2cPortSet = 56;
// The speed selector must hold this value and the kHz field must be zero, or the record is
// refused.
constexpr uint32_t kI2cDefaultSpeed = 0xFFFF;
constexpr uint32_t kI2cMaxRegisterSize = 4;

// The zone-control record (6476 bytes).
constexpr uint32_t kZoneControlV1 = 0x1194C;
// The zone record holds flags at +4, the count at +8 and entries from +76, each kZoneEntryBytes
// long.
constexpr uint32_t kZoneFlags = 4;
constexpr uint32_t kZoneCount = 8;
constexpr uint32_t kZoneEntries = 76;
constexpr uint32_t kZoneDefaultFlag = 1;

// Whole seconds and the remainder are scaled apart so the product by a million stays small: at
// 10,000,000 ticks a second and a reading of 25,000,000, this gives 2,000,000 + 500,000 =
// 2,500,000 microseconds.
uint64_t MonotonicMicroseconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<uint64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                                 now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}

// Gathers pointer-sized bytes one at a time through the record accessor and copies them into a
// pointer, so the field's alignment does not matter.
void* PointerAt(const Record& r, uint32_t off) {
    void* p = nullptr;
    uint8_t bytes[sizeof p];
    for (uint32_t i = 0; i < sizeof p; ++i) bytes[i] = r.u8(off + i);
    memcpy(&p, bytes, sizeof p);
    return p;
}

// Checks the half-open range from..to; an empty range counts as all zero.
bool ZeroBytes(const Record& r, uint32_t from, uint32_t to) {
    for (uint32_t off = from; off < to; ++off) {
        if (r.u8(off) != 0) return false;
    }
    return true;
}

// Every field of the record as the driver expects it, or false.
bool ReadTransfer(const Record& r, const uint32_t* flag, int card, I2cTransfer& t, uint32_t& port) {
    if (!flag || *flag != 1) return false;
    if (r.u32(kI2cDisplayMask) != 0 || r.u8(kI2cDdcPort) != 0 || !ZeroBytes(r, 10, 16)) return false;
    if (r.u32(28) != 0 || r.u32(kI2cSpeedSelector) != kI2cDefaultSpeed || r.u32(kI2cSpeedKHz) != 0) return false;
    if (!ZeroBytes(r, 53, 56) || r.u32(60) != 0) return false;
    port = r.u8(kI2cPort);
    // The port-set field must be 1 exactly when a port is named and 0 when the port is 0.
    if (r.u32(kI2cPortSet) != (port != 0 ? 1u : 0u)) return false;
    t.card = card;
    t.address = r.u8(kI2cAddress);
    t.registerSize = r.u32(kI2cRegisterSize);
    if (t.registerSize > kI2cMaxRegisterSize) return false;
    auto* reg = static_cast<const uint32_t*>(PointerAt(r, kI2cRegisterPointer));
    // A register pointer and a nonzero register size must come together: both or neither.
    if ((reg != nullptr) != (t.registerSize != 0)) return false;
    t.reg = 0;
    // Keeps the low registerSize bytes: size 1 with 0x1234 gives 0x34; size 4 takes the whole
    // value, which also avoids a 32-bit shift.
    if (reg) t.reg = t.registerSize >= 4 ? *reg : *reg & ((1u << (8 * t.registerSize)) - 1);
    t.data = static_cast<uint8_t*>(PointerAt(r, kI2cData));
    t.size = r.u32(kI2cDataSize);
    // Data and size are paired the same way, and one transfer moves at most 255 bytes.
    if ((t.data != nullptr) != (t.size != 0) || t.size > 255) return false;
    return true;
}

void LogTransfer(SimMachine& m, const I2cTransfer& t, uint32_t port, bool write, int32_t status) {
    // A ring: count keeps growing and picks slot count mod capacity, so the oldest entry is
    // overwritten once the log is full.
    SimI2cTransferLog& e = m.i2cLog.entries[m.i2cLog.count % kI2cLogCapacity];
    memset(&e, 0, sizeof e);
    e.seq = m.seq + 1;  // the number the call log gives this call when it ends
    e.card = t.card;
    e.write = write ? 1 : 0;
    e.port = port;
    e.address = t.address;
    e.registerSize = t.registerSize;
    e.reg = t.reg;
    e.size = t.size;
    e.status = status;
    e.threadId = GetCurrentThreadId();
    e.timeUs = MonotonicMicroseconds();
    // Writes always log their bytes, reads only on success since only then does the buffer hold
    // read data; at most kI2cLogBytes are kept.
    if (t.data && (write || status == kOk)) memcpy(e.bytes, t.data, t.size < kI2cLogBytes ? t.size : kI2cLogBytes);
    ++m.i2cLog.count;
}

int32_t Transfer(uint32_t id, void* gpu, void* info, uint32_t* flag, bool write) {
    CallScope call(id, gpu, true, info, {kI2cInfoV3});
    if (!call.ok()) return call.status();
    I2cTransfer t{};
    uint32_t port = 0;
    // A malformed record is refused before any bus access and is not logged.
    if (!ReadTransfer(call.record(), flag, call.cardIndex(), t, port)) return call.finish(kInvalidArgument);
    call.arg(0, t.address);
    call.arg(1, t.reg);
    call.arg(2, t.size);
    call.arg(3, port);
    int32_t status = kError;
    // Only the lighting port reaches the bus; any other port fails with kError but is still
    // logged.
    if (port == kLightingPort) {
        I2cBus bus(call.card());
        status = write ? bus.write(t) : bus.read(t);
    }
    LogTransfer(call.machine(), t, port, write, status);
    return call.finish(status);
}

int32_t __cdecl I2cRead(void* gpu, void* info, uint32_t* flag) { return Transfer(kI2cRead, gpu, info, flag, false); }
int32_t __cdecl I2cWrite(void* gpu, void* info, uint32_t* flag) { return Transfer(kI2cWrite, gpu, info, flag, true); }

uint32_t ZoneEntry(uint32_t zone) { return kZoneEntries + zone * kZoneEntryBytes; }

int32_t __cdecl ZoneGet(void* gpu, void* control) {
    CallScope call(kZoneGet, gpu, true, control, {kZoneControlV1});
    if (!call.ok()) return call.status();
    SimZones& z = call.card().lighting.zones;
    if (!z.supported) return call.finish(kNotSupported);
    Record& r = call.record();
    // Bit 0 of the flags asks for the default zones rather than the current ones.
    bool defaults = (r.u32(kZoneFlags) & kZoneDefaultFlag) != 0;
    const SimZoneControl& source = defaults ? z.defaults : z.current;
    uint32_t count = source.count < kZoneCapacity ? source.count : kZoneCapacity;
    // Only the capped count of entries is copied, while the count field is what Reported gives
    // from it and the card's reportedCount.
    r.put32(kZoneCount, Reported(count, z.reportedCount));
    for (uint32_t i = 0; i < count; ++i) r.putBytes(ZoneEntry(i), &source.zones[i], sizeof(SimZone));
    call.arg(0, defaults ? 1 : 0);
    call.arg(1, count);
    return kOk;
}

int32_t __cdecl ZoneSet(void* gpu, void* control) {
    CallScope call(kZoneSet, gpu, true, control, {kZoneControlV1});
    if (!call.ok()) return call.status();
    SimZones& z = call.card().lighting.zones;
    if (!z.supported) return call.finish(kNotSupported);
    Record& r = call.record();
    uint32_t count = r.u32(kZoneCount);
    call.arg(1, count);
    // The count must be from 1 to the current zone count and within capacity.
    if (count == 0 || count > z.current.count || count > kZoneCapacity) return call.finish(kInvalidArgument);
    // A zone's type is the hardware's: a record that names another one is
    // refused whole, as the driver would.
    for (uint32_t i = 0; i < count; ++i) {
        if (r.u32(ZoneEntry(i)) != z.current.zones[i].type) return call.finish(kInvalidArgument);
    }
    // Runs only after every type has matched, so a refused record leaves no zone half changed.
    for (uint32_t i = 0; i < count; ++i) {
        SimZone& zone = z.current.zones[i];
        // Each entry holds the type at +0, the control mode at +4 and the zone data from +8.
        zone.controlMode = r.u32(ZoneEntry(i) + 4);
        for (uint32_t b = 0; b < sizeof zone.data; ++b) zone.data[b] = r.u8(ZoneEntry(i) + 8 + b);
    }
    // Counts only successful sets.
    ++z.sets;
    return kOk;
}

const Entry kEntries[] = {
    MakeEntry(kI2cRead, I2cRead),
    MakeEntry(kI2cWrite, I2cWrite),
    MakeEntry(kZoneGet, ZoneGet),
    MakeEntry(kZoneSet, ZoneSet),
};

}  // namespace

EntryList LightingEntries() { return MakeList(kEntries); }

}  // namespace nvsim
