#include "gpuaccess/NvApiFrame.h"

#include <windows.h>

#include <cwchar>
#include <mutex>
#include <unordered_map>

NvPhysicalGpuHandle GpuHandleTable[kGpuTableSize] = {};
int GpuHandleCount = 0;
std::atomic<int> DebugModeWarningArmed{1};

namespace {

#ifdef _WIN64
constexpr wchar_t kDriverLibrary[] = L"nvapi64.dll";
#else
constexpr wchar_t kDriverLibrary[] = L"nvapi.dll";
#endif

constexpr wchar_t kDebugModeCaption[] = L"NVIDIA Control Panel - Debug Mode";
constexpr wchar_t kDebugModeText[] =
    L"GPU is in \"Debug Mode\", overclock(OC) is NOT allowed.\n"
    L"To exit the \"Debug Mode\", please uncheck the option in\n\n"
    L" NVIDIA Control Panel -> Help -> Debug Mode\n";

using QueryFunction = void*(__cdecl*)(uint32_t);

HMODULE g_driver = nullptr;
bool g_driverTried = false;
const wchar_t* g_driverLibrary = kDriverLibrary;
QueryFunction g_query = nullptr;

// A job that shut-down's bounded wait left running still calls the driver
// while the program's statics are destroyed: the table and its lock are
// never freed.
std::unordered_map<uint32_t, void*>& Functions() {
    static auto* table = new std::unordered_map<uint32_t, void*>;
    return *table;
}
std::mutex& LoaderLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

void ShowDebugModeBox(const wchar_t* text, const wchar_t* caption) {
    // Without an owner nothing keeps the box over the program's windows: it
    // comes up in front of them, and of the topmost wait box, itself. Wine
    // makes a box topmost for MB_SYSTEMMODAL only, which without an owner
    // adds nothing else.
    MessageBoxW(nullptr, text, caption, MB_ICONWARNING | MB_SYSTEMMODAL | MB_SETFOREGROUND | MB_TOPMOST);
}
std::atomic<DebugModeWarningBox> g_debugModeBox{ShowDebugModeBox};

// Only the system folder: a driver library planted beside the program or in
// the working folder is never loaded.
HMODULE LoadDriverFromSystemFolder() {
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    const size_t nameLength = wcslen(g_driverLibrary) + 1;
    if (n == 0 || n + 1 + nameLength > MAX_PATH) return nullptr;
    path[n] = L'\\';
    wmemcpy(path + n + 1, g_driverLibrary, nameLength);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

void UseDriverLibrary(const wchar_t* fileName) {
    std::lock_guard<std::mutex> guard(LoaderLock());
    if (!g_driverTried && fileName && *fileName && !wcschr(fileName, L'\\') && !wcschr(fileName, L'/'))
        g_driverLibrary = fileName;
}

void* QueryNvInterface(uint32_t id) {
    std::lock_guard<std::mutex> guard(LoaderLock());
    if (!g_driverTried) {
        g_driverTried = true;
        g_driver = LoadDriverFromSystemFolder();
        if (g_driver) g_query = reinterpret_cast<QueryFunction>(GetProcAddress(g_driver, "nvapi_QueryInterface"));
    }
    if (!g_query) return nullptr;
    auto& functions = Functions();
    auto found = functions.find(id);
    if (found != functions.end()) return found->second;
    void* function = g_query(id);
    functions.emplace(id, function);
    return function;
}

int CheckNvAPIStatus(int status) { return status == kNvStatusOk ? 0 : 1; }

int IsDebugModeNvAPI(int status) {
    if (status != kNvStatusDebugMode) return 0;
    // The flag is taken before the box shows, so that two threads meeting the
    // debug mode in one apply cannot both show it.
    if (DebugModeWarningArmed.exchange(0) != 0) g_debugModeBox.load()(kDebugModeText, kDebugModeCaption);
    return 1;
}

void ArmDebugModeWarning(int flag) { DebugModeWarningArmed.store(flag != 0 ? 1 : 0); }

void SetDebugModeWarningBox(DebugModeWarningBox box) { g_debugModeBox.store(box ? box : ShowDebugModeBox); }

namespace {

// Appends what one enumeration reports; a count above the array is cut to it.
void AppendEnumeration(uint32_t id) {
    NvPhysicalGpuHandle handles[kEnumerationCapacity] = {};
    uint32_t count = 0;
    int status = NvCall(id, handles, &count);
    if (CheckNvAPIStatus(status) != 0 || count == 0) return;
    if (count > static_cast<uint32_t>(kEnumerationCapacity)) count = kEnumerationCapacity;
    for (uint32_t i = 0; i < count && GpuHandleCount < kGpuTableSize; ++i) {
        GpuHandleTable[GpuHandleCount++] = handles[i];
    }
}

}  // namespace

int InitializeNvAPI() {
    if (CheckNvAPIStatus(NvCall(kNvIdInitialize)) != 0) return 0;
    GpuHandleCount = 0;
    for (NvPhysicalGpuHandle& slot : GpuHandleTable) slot = nullptr;
    AppendEnumeration(kNvIdEnumPhysicalGpus);
    AppendEnumeration(kNvIdEnumTccGpus);
    return GpuHandleCount;
}

void UnloadNvAPI() { NvCall(kNvIdUnload); }

NvPhysicalGpuHandle SlotHandle(int gpu) {
    if (gpu < 0 || gpu >= kGpuTableSize) return nullptr;
    return GpuHandleTable[gpu];
}

NvPhysicalGpuHandle SlotTestedHandle(int gpu) {
    if (GpuHandleCount == 0) return nullptr;
    return SlotHandle(gpu);
}
