/*
 * Loads the FrameView library from the system folder, only after a signature check, and resolves
 * its nine entries through fv_QueryInterface into g_sdk; the wrappers return -1 whenever no
 * library is loaded. A reader thread started by StartFrameViewReader repeats FrameViewReaderPass,
 * which sizes and fills the twelve tables under their timed mutex and raises the fresh flag. The
 * UI poll's TakeFrameViewReadings copies values out and clears that flag. StopFrameViewReader
 * raises FrameViewStop, and tears down the connection and library only once the thread has ended.
 */
#include "Kestrel/FrameView.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "Kestrel/MonitorReadings.h"

// Row sizes give each table's stride and the version word written into its new rows; the order
// fixes the FrameViewTableIndex values.
const FrameViewMetric kFrameViewMetricTable[kFrameViewMetricCount] = {
    {0x6C4B1348, 56}, {0xCA3E085A, 56}, {0x92E4D2CA, 56}, {0x567A179A, 40}, {0x0ADD87E5, 40}, {0xDFE8B08C, 40},
    {0x74BDB13C, 32}, {0x2BA7949F, 32}, {0x4D8E9794, 48}, {0x933377A0, 40}, {0x06BF2EBE, 40}, {0x5BE0DB9E, 64},
};

FrameViewTables& FrameViewMetrics = *new FrameViewTables;
void* FrameViewConnection = nullptr;
HANDLE FrameViewThread = nullptr;
std::atomic<unsigned char> FrameViewStop{0};

namespace {

constexpr wchar_t kSdkFile[] = L"FvSDK_x64.dll";
constexpr wchar_t kPublisher[] = L"NVIDIA Corporation";
// Loading fails unless fv_QueryInterface returns a non-null entry for each index from 0 to 8.
constexpr int kEntryCount = 9;

using CreateFn = int(__cdecl*)(void**);
using DestroyFn = int(__cdecl*)(void*);
using SubscribeFn = int(__cdecl*)(void*, const uint32_t*, uint32_t);
using PollFn = int(__cdecl*)(void*, uint32_t);
using QueryFn = int(__cdecl*)(void*, FrameViewQueryEntry*, uint32_t);
using PlainFn = int(__cdecl*)();
using QueryInterfaceFn = void*(__cdecl*)(uint32_t);

// Built in a local and assigned to g_sdk in one step only when complete, so Entry never sees a
// half-filled table.
struct Sdk {
    HMODULE module = nullptr;
    void* entries[kEntryCount] = {};
};
Sdk g_sdk;
FrameViewTrustCheck g_trustCheck = IsSignedByNvidia;

// Null once UnloadFrameViewSdk has reset g_sdk, which makes every wrapper answer -1.
template <class Fn>
Fn Entry(int index) {
    return g_sdk.module ? reinterpret_cast<Fn>(g_sdk.entries[index]) : nullptr;
}

// The subject name of the certificate that signed `path`.
bool SignerName(const wchar_t* path, wchar_t* name, DWORD capacity) {
    HCERTSTORE store = nullptr;
    HCRYPTMSG message = nullptr;
    // Opens the signature embedded in the file, giving a certificate store and the signed message,
    // both closed at the end.
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path, CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, nullptr, nullptr, nullptr, &store, &message, nullptr)) {
        return false;
    }
    bool found = false;
    DWORD size = 0;
    // The first call passes no buffer and only reports the size the signer info needs; the second
    // fills a buffer of that size.
    if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) && size > 0) {
        std::vector<BYTE> buffer(size);
        auto* signer = reinterpret_cast<CMSG_SIGNER_INFO*>(buffer.data());
        if (CryptMsgGetParam(message, CMSG_SIGNER_INFO_PARAM, 0, signer, &size)) {
            CERT_INFO wanted{};
            wanted.Issuer = signer->Issuer;
            wanted.SerialNumber = signer->SerialNumber;
            // The signer's certificate is found by the issuer and serial number from the signer
            // info.
            PCCERT_CONTEXT cert = CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                             CERT_FIND_SUBJECT_CERT, &wanted, nullptr);
            if (cert) {
                // The count returned includes the terminating null, so 1 means an empty name and
                // counts as not found.
                found = CertGetNameStringW(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, capacity) > 1;
                CertFreeCertificateContext(cert);
            }
        }
    }
    CryptMsgClose(message);
    CertCloseStore(store, 0);
    return found;
}

bool FullSystemPath(wchar_t (&path)[MAX_PATH]) {
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    // GetSystemDirectoryW returns the length without the null, or the size it needs when the
    // buffer is too small, so n >= MAX_PATH means the folder did not fit.
    if (n == 0 || n >= MAX_PATH) return false;
    int written = swprintf(path + n, MAX_PATH - n, L"\\%ls", kSdkFile);
    // The folder plus a backslash and the 13-character file name must stay below MAX_PATH; for
    // example, 19 + 14 = 33 characters.
    return written > 0 && n + static_cast<UINT>(written) < MAX_PATH;
}

// Offsets of the values the poll reads, by row size.
double ReadDouble(const uint8_t* row, uint32_t offset) {
    double v = 0;
    // memcpy reads the 8 bytes at any alignment; the caller keeps offset + 8 within the row size.
    memcpy(&v, row + offset, 8);
    return v;
}
uint64_t ReadU64(const uint8_t* row, uint32_t offset) {
    uint64_t v = 0;
    memcpy(&v, row + offset, 8);
    return v;
}

// Every row of `gpu` in a 40-byte table replaces the reading; the last wins.
void TakeCardValue(const FrameViewTables& tables, int table, int gpu, int& reading) {
    for (size_t i = 0; i < tables.rowCount[table]; ++i) {
        const uint8_t* row = tables.Row(table, i);
        // In these rows the card index is a u64 at byte 24 and the value a double at byte 32,
        // which ends the row. With no matching row, the reading keeps its earlier value.
        if (ReadU64(row, 24) == static_cast<uint64_t>(gpu)) reading = FrameViewValueToInt(ReadDouble(row, 32));
    }
}

void TakeFirstValue(const FrameViewTables& tables, int table, uint32_t offset, int& reading) {
    // Reads row 0 whatever card it names. An empty table leaves the reading unchanged.
    if (tables.rowCount[table] > 0) reading = FrameViewValueToInt(ReadDouble(tables.Row(table, 0), offset));
}

bool StopAsked() { return FrameViewStop.load() != 0; }

}  // namespace

// Storage only grows, so shrinking the count keeps the buffer. Rows from the old count up to the
// new one are zeroed and stamped: header at byte 0, and at byte 16 the version 0x00010000 | size,
// e.g. 0x00010028 for 40-byte rows. Rows below the old count keep their content. The cap of 1<<20
// rows also keeps count * size from overflowing.
uint8_t* FrameViewTables::Resize(int table, uint64_t count) {
    const uint32_t size = kFrameViewMetricTable[table].rowBytes;
    // A count the process could never hold is treated as no rows.
    if (count > (1u << 20)) count = 0;
    size_t old = rowCount[table];
    std::vector<uint8_t>& storage = rows[table];
    if (storage.size() < count * size) storage.resize(count * size);
    for (size_t i = old; i < count; ++i) {
        uint8_t* row = storage.data() + i * size;
        memset(row, 0, size);
        uint32_t header = kFrameViewRowHeaderVersion;
        uint32_t version = 0x00010000u | size;
        memcpy(row, &header, 4);
        memcpy(row + 16, &version, 4);
    }
    rowCount[table] = static_cast<size_t>(count);
    return count ? storage.data() : nullptr;
}

const uint8_t* FrameViewTables::Row(int table, size_t index) const {
    // No bounds check: index must be below rowCount[table].
    return rows[table].data() + index * kFrameViewMetricTable[table].rowBytes;
}

// WinVerifyTrust verifies the file's embedded signature with no UI. Only then is the signer's
// display name compared, case-sensitively, with kPublisher.
bool IsSignedByNvidia(const wchar_t* path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    LONG verdict = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The close call releases the state the verify call kept, and runs before the verdict is
    // tested so it happens on failure as well.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    if (verdict != ERROR_SUCCESS) return false;
    wchar_t name[256] = L"";
    return SignerName(path, name, 256) && wcscmp(name, kPublisher) == 0;
}

// Null restores the default check.
void SetFrameViewTrustCheck(FrameViewTrustCheck check) { g_trustCheck = check ? check : IsSignedByNvidia; }

int LoadFrameViewSdk() {
    // Already loaded counts as success.
    if (g_sdk.module) return 0;
    wchar_t path[MAX_PATH];
    if (!FullSystemPath(path) || GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return -1;
    // The check runs before LoadLibraryExW, so none of the library's code runs unless it passes.
    if (!g_trustCheck(path)) return -1;
    // The path is absolute, so LOAD_WITH_ALTERED_SEARCH_PATH resolves the library's own
    // dependencies from its folder.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) return -1;
    auto query = reinterpret_cast<QueryInterfaceFn>(GetProcAddress(module, "fv_QueryInterface"));
    Sdk sdk;
    sdk.module = module;
    bool complete = query != nullptr;
    for (int i = 0; complete && i < kEntryCount; ++i) {
        sdk.entries[i] = query(static_cast<uint32_t>(i));
        complete = sdk.entries[i] != nullptr;
    }
    if (!complete) {
        FreeLibrary(module);
        return -1;
    }
    g_sdk = sdk;
    // Entry reads g_sdk, so g_sdk must be published before entry 7 can be called.
    Entry<PlainFn>(7)();
    return 0;
}

void UnloadFrameViewSdk() {
    if (!g_sdk.module) return;
    // Entry 8 must run before FreeLibrary, which leaves every stored entry pointer dangling.
    Entry<PlainFn>(8)();
    FreeLibrary(g_sdk.module);
    g_sdk = Sdk{};
}

bool FrameViewSdkLoaded() { return g_sdk.module != nullptr; }

int FrameViewCreate(void** connection) {
    auto fn = Entry<CreateFn>(0);
    return fn ? fn(connection) : -1;
}

int FrameViewDestroy(void* connection) {
    auto fn = Entry<DestroyFn>(1);
    return fn ? fn(connection) : -1;
}

int FrameViewSubscribe(void* connection) {
    uint32_t ids[kFrameViewMetricCount];
    // The ids are passed in table order.
    for (int i = 0; i < kFrameViewMetricCount; ++i) ids[i] = kFrameViewMetricTable[i].id;
    auto fn = Entry<SubscribeFn>(2);
    return fn ? fn(connection, ids, kFrameViewMetricCount) : -1;
}

int FrameViewPoll(void* connection) {
    auto fn = Entry<PollFn>(3);
    return fn ? fn(connection, 0) : -1;
}

int FrameViewQuery(void* connection, FrameViewQueryEntry* entries, int count) {
    auto fn = Entry<QueryFn>(4);
    return fn ? fn(connection, entries, static_cast<uint32_t>(count)) : -1;
}

bool FrameViewReaderPass(void* connection, FrameViewTables& tables) {
    // Every SDK call may outlast shut-down's wait, after which the exit
    // destroys the tables: once a stop was asked, none is touched again.
    if (FrameViewPoll(connection) != 0 || StopAsked()) return false;
    FrameViewQueryEntry entries[kFrameViewMetricCount];
    for (int i = 0; i < kFrameViewMetricCount; ++i) {
        // The first query goes out with zero counts and no row buffers. An answer of
        // kFrameViewRowsReported means each entry now holds its metric's row count.
        entries[i] = FrameViewQueryEntry{kFrameViewEntryVersion, kFrameViewMetricTable[i].id, 0, 0};
    }
    // The answer is matched by metric id, not position; an entry naming an unknown id keeps
    // tableOf -1 and is skipped.
    if (FrameViewQuery(connection, entries, kFrameViewMetricCount) != kFrameViewRowsReported) return false;
    if (StopAsked()) return false;
    std::lock_guard hold(tables.lock);
    int tableOf[kFrameViewMetricCount];
    for (int e = 0; e < kFrameViewMetricCount; ++e) {
        tableOf[e] = -1;
        for (int t = 0; t < kFrameViewMetricCount; ++t) {
            if (entries[e].metric == kFrameViewMetricTable[t].id) tableOf[e] = t;
        }
        if (tableOf[e] >= 0) tables.Resize(tableOf[e], entries[e].rowCount);
    }
    // Addresses only after every resize: an answer that names a metric twice
    // resizes its table twice, and the second may move the storage.
    for (int e = 0; e < kFrameViewMetricCount; ++e) {
        int t = tableOf[e];
        if (t < 0) continue;
        // The table's own count is sent back, so a count over the cap reaches the SDK as 0 rows
        // with no buffer.
        entries[e].rowCount = tables.rowCount[t];
        entries[e].rows = tables.rowCount[t] ? reinterpret_cast<uintptr_t>(tables.rows[t].data()) : 0;
    }
    // The second query writes the rows into the table buffers while the lock is held.
    FrameViewQuery(connection, entries, kFrameViewMetricCount);
    if (StopAsked()) return false;
    tables.fresh = 1;
    return true;
}

int FrameViewValueToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    // Truncates, so 1815.9 gives 1815 and -0.7 gives 0.
    return static_cast<int>(value);
}

void StartFrameViewReader(LPTHREAD_START_ROUTINE reader) {
    if (LoadFrameViewSdk() != 0) return;
    // On a failed create the handle is cleared, so the stop skips destroying it.
    if (FrameViewCreate(&FrameViewConnection) != 0) {
        FrameViewConnection = nullptr;
        return;
    }
    // A failed subscribe leaves the library and connection in place with no thread;
    // StopFrameViewReader still destroys and unloads them, because it waits only when a thread
    // exists.
    if (FrameViewSubscribe(FrameViewConnection) != 0) return;
    FrameViewThread = CreateThread(nullptr, 0, reader, &FrameViewConnection, 0, nullptr);
}

bool StopFrameViewReader(DWORD waitMs) {
    FrameViewStop = 1;
    // A reader stuck in an SDK call still uses the connection and the
    // library: leave both to it rather than pull them away mid-call.
    if (FrameViewThread && WaitForSingleObject(FrameViewThread, waitMs) != WAIT_OBJECT_0) return false;
    if (FrameViewConnection) {
        FrameViewDestroy(FrameViewConnection);
        FrameViewConnection = nullptr;
    }
    UnloadFrameViewSdk();
    if (FrameViewThread) {
        CloseHandle(FrameViewThread);
        FrameViewThread = nullptr;
    }
    return true;
}

bool TakeFrameViewReadings(FrameViewTables& tables, int gpu, int* readings, DWORD waitMs) {
    // On timeout, or with no fresh data, returns false and leaves the flag as it is.
    std::unique_lock hold(tables.lock, std::chrono::milliseconds(waitMs));
    if (!hold.owns_lock() || !tables.fresh) return false;
    TakeCardValue(tables, FvGpuClock, gpu, readings[GpuClk]);
    TakeCardValue(tables, FvMemoryClock, gpu, readings[MemoryClk]);
    TakeCardValue(tables, FvGpuUsage, gpu, readings[GpuUsage]);
    TakeCardValue(tables, FvVoltage, gpu, readings[CoreVoltage]);
    TakeCardValue(tables, FvTemperature, gpu, readings[GpuTemperature]);
    for (size_t i = 0; i < tables.rowCount[FvFanSpeed]; ++i) {
        const uint8_t* row = tables.Row(FvFanSpeed, i);
        if (ReadU64(row, 24) != static_cast<uint64_t>(gpu)) continue;
        // Fan rows hold the card at byte 24, the fan index as a u64 at 32 and the speed as a
        // double at 40, filling the 48-byte row. Fan index 0 goes to Fan2Rpm and 1 to FanRpm;
        // other indexes are ignored.
        uint64_t fan = ReadU64(row, 32);
        int rpm = FrameViewValueToInt(ReadDouble(row, 40));
        if (fan == 0) readings[Fan2Rpm] = rpm;
        if (fan == 1) readings[FanRpm] = rpm;
    }
    TakeFirstValue(tables, FvBoardPower, 24, readings[TGPWatts]);
    // The frame-rate tables have 56-byte rows, so the double at 48 is their last 8 bytes.
    TakeFirstValue(tables, FvAverageFps, 48, readings[AvgFPS]);
    TakeFirstValue(tables, FvFps99, 48, readings[FPS99]);
    tables.fresh = 0;
    return true;
}
