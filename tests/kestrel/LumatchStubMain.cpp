// Stands in for the flashing tool: notes its command line beside itself and
// stays a few seconds, long enough to be found running.
#include <windows.h>

#include <string>

int main() {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring notes(path);
    notes = notes.substr(0, notes.find_last_of(L'\\') + 1) + L"lumatch-args.txt";
    HANDLE file = CreateFileW(notes.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        const wchar_t* line = GetCommandLineW();
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(wcslen(line) * sizeof(wchar_t)), &written, nullptr);
        CloseHandle(file);
    }
    Sleep(6000);
    return 0;
}
