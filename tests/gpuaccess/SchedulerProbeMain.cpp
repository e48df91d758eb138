// Exits 0 when Wine's Task Scheduler service takes a connection, else 1. A
// process whose first connection was refused is refused ever after, so the
// tests ask through short-lived probes until the service is up.
#include <windows.h>
#include <objbase.h>
#include <taskschd.h>

int main() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 1;
    int result = 1;
    ITaskService* service = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                                   reinterpret_cast<void**>(&service)))) {
        VARIANT empty;
        VariantInit(&empty);
        if (SUCCEEDED(service->Connect(empty, empty, empty, empty))) result = 0;
        service->Release();
    }
    CoUninitialize();
    return result;
}
