/*
 * Keeps the devices HidOpen accepts in a doubly linked list, and a device's position in that list
 * is the index that HidRead and HidWrite take. HidOpen empties the list, creates the transfer
 * objects once, and keeps each device from a HidDeviceSource that passes every filter. Each
 * direction has one buffer, one event and one lock, and the lock is held for the whole transfer.
 * So a read and a write can run at the same time, but two reads wait for each other.
 */
#include "Vellum/HidTransport.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "Vellum/HidDeviceSource.h"

namespace {

// One listed device. Append sets open to 1, and DeviceAt returns only entries whose open is set.
struct HidDevice {
    HANDLE handle = INVALID_HANDLE_VALUE;
    int open = 0;
    HidDevice* prev = nullptr;
    HidDevice* next = nullptr;
};

HidDevice* g_first = nullptr;
HidDevice* g_last = nullptr;

// Created on the first HidOpen that asks for devices; they live until the program ends.
bool g_ready = false;
HANDLE g_readEvent = nullptr;
HANDLE g_writeEvent = nullptr;
CRITICAL_SECTION g_readLock;
CRITICAL_SECTION g_writeLock;
unsigned char g_readBuffer[kHidTransferLimit];
unsigned char g_writeBuffer[kHidTransferLimit];

void CloseEveryDevice() {
    for (HidDevice* d = g_first; d;) {
        HidDevice* next = d->next;
        CloseHandle(d->handle);
        delete d;
        d = next;
    }
    g_first = g_last = nullptr;
}

// Does its work only once: after a success, g_ready stays true. Both events are manual-reset and
// start signalled. If either event cannot be made, both are released, and the next HidOpen tries
// again.
bool CreateTransferObjects() {
    if (g_ready) return true;
    g_readEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    g_writeEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!g_readEvent || !g_writeEvent) {
        if (g_readEvent) CloseHandle(g_readEvent);
        if (g_writeEvent) CloseHandle(g_writeEvent);
        g_readEvent = g_writeEvent = nullptr;
        return false;
    }
    InitializeCriticalSection(&g_readLock);
    InitializeCriticalSection(&g_writeLock);
    g_ready = true;
    return true;
}

// A filter of 0 or less accepts any value, so vendorId 0 matches every vendor while 0x1234 matches
// only 0x1234.
bool Matches(int filter, USHORT value) { return filter <= 0 || filter == value; }

void Append(HANDLE handle) {
    auto* d = new HidDevice;
    d->handle = handle;
    d->open = 1;
    d->prev = g_last;
    if (g_last) g_last->next = d;
    else g_first = d;
    g_last = d;
}

// Walks index steps from the head. A negative index, or one at or past the list's length, gives
// null.
HidDevice* DeviceAt(int index) {
    HidDevice* d = g_first;
    for (int i = 0; d && i < index; ++i) d = d->next;
    return (index >= 0 && d && d->open) ? d : nullptr;
}

// One overlapped transfer of `bytes` on the layer's buffer and event. It never
// returns while the transfer is still running: on time-out or a failed wait it
// cancels and waits for the cancelled transfer to complete. `moved` gets the
// bytes transferred; the result is 1 done, 0 timed out, -1 failed.
template <class Start>
int Transfer(HANDLE device, HANDLE event, int timeoutMs, DWORD& moved, Start start) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = event;
    moved = 0;
    if (!start(&overlapped)) {
        // Any error other than pending means no transfer started, so nothing needs cancelling.
        if (GetLastError() != ERROR_IO_PENDING) return -1;
        DWORD waited = WaitForSingleObject(event, static_cast<DWORD>(timeoutMs));
        if (waited != WAIT_OBJECT_0) {
            CancelIo(device);
            DWORD ignored = 0;
            // Waits (TRUE) for the cancelled transfer to finish, because overlapped lives on this
            // stack and the buffer is shared; returning earlier would let the system write into
            // both after they are reused.
            GetOverlappedResult(device, &overlapped, &ignored, TRUE);
            return waited == WAIT_TIMEOUT ? 0 : -1;
        }
    }
    if (!GetOverlappedResult(device, &overlapped, &moved, FALSE)) return -1;
    return 1;
}

class LockGuard {
public:
    explicit LockGuard(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~LockGuard() { LeaveCriticalSection(&lock_); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

// Leaves room for the report id byte, so 515 is the largest data length accepted (515 + 1 = 516).
bool ValidLength(int length) { return length >= 0 && length + 1 <= kHidTransferLimit; }

}  // namespace

int HidOpen(int max, int vendorId, int productId, int usagePage, int usage) {
    CloseEveryDevice();
    // The list is emptied even when max is 0 or less, so HidOpen(0, ...) only closes devices.
    if (max <= 0) return 0;
    if (!CreateTransferObjects()) return 0;
    std::unique_ptr<HidDeviceSource> source = CreateHidDeviceSource();
    if (!source || !source->Begin()) return 0;
    int count = 0;
    std::wstring path;
    for (DWORD index = 0; count < max; ++index) {
        HidInterface found = source->Interface(index, path);
        if (found == HidInterface::End) break;
        if (found == HidInterface::Skip) continue;
        HANDLE device = source->OpenDevice(index, path);
        if (device == INVALID_HANDLE_VALUE || device == nullptr) continue;
        USHORT vendor = 0, product = 0, page = 0, use = 0;
        // The order matters because of short-circuit evaluation: Caps is read only after vendor
        // and product match. A failed read rejects the device just as a mismatch does.
        bool accepted = source->Attributes(index, device, vendor, product) && Matches(vendorId, vendor) &&
                        Matches(productId, product) && source->Caps(index, device, page, use) &&
                        Matches(usagePage, page) && Matches(usage, use);
        if (!accepted) {
            CloseHandle(device);
            continue;
        }
        Append(device);
        ++count;
    }
    source->End();
    return count;
}

int HidRead(int index, unsigned char* buffer, int length, int timeoutMs) {
    if (!ValidLength(length) || !buffer) return -1;
    HidDevice* d = DeviceAt(index);
    if (!d) return -1;
    LockGuard guard(g_readLock);
    DWORD received = 0;
    int done = Transfer(d->handle, g_readEvent, timeoutMs, received, [&](OVERLAPPED* o) {
        return ReadFile(d->handle, g_readBuffer, static_cast<DWORD>(length + 1), nullptr, o) != FALSE;
    });
    if (done <= 0) return done;
    if (received == 0) return -1;
    // received includes the report id byte: 65 bytes received with length 64 copies 64, and 1 byte
    // received copies none.
    int n = static_cast<int>(received) - 1 < length ? static_cast<int>(received) - 1 : length;
    memcpy(buffer, g_readBuffer + 1, static_cast<size_t>(n));
    return n;
}

int HidWrite(int index, const unsigned char* data, int length, int timeoutMs) {
    if (!ValidLength(length) || (!data && length > 0)) return -1;
    HidDevice* d = DeviceAt(index);
    if (!d) return -1;
    LockGuard guard(g_writeLock);
    // Report id 0 goes first. With length 0 only this byte is written, and data may be null.
    g_writeBuffer[0] = 0;
    if (length > 0) memcpy(g_writeBuffer + 1, data, static_cast<size_t>(length));
    DWORD written = 0;
    int done = Transfer(d->handle, g_writeEvent, timeoutMs, written, [&](OVERLAPPED* o) {
        return WriteFile(d->handle, g_writeBuffer, static_cast<DWORD>(length + 1), nullptr, o) != FALSE;
    });
    if (done <= 0) return done;
    // The report id byte is not counted, so 65 bytes written for 64 data bytes returns 64.
    return written == 0 ? -1 : static_cast<int>(written) - 1;
}
