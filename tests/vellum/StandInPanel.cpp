#include "StandInPanel.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "Artifacts.h"

namespace vellumtest {
namespace {

// Keeps the low byte of each character, so only ASCII paths pass through unchanged.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::wstring TempFolder() {
    wchar_t folder[MAX_PATH] = L"";
    // If this fails the folder stays empty and the files land in the current directory.
    GetTempPathW(MAX_PATH, folder);
    return folder;
}

}  // namespace

StandInPanel::~StandInPanel() { stop(); }

bool StandInPanel::start(const std::string& devices) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the counter keeps several panels in
    // one process apart.
    tag_ = L"t" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    std::wstring base = TempFolder() + L"vellum-panel-" + tag_;
    config_ = base + L".cfg";
    log_ = base + L".log";
    list_ = base + L".list";
    // Removes any leftover list so the wait below sees only the file the new process creates.
    DeleteFileW(list_.c_str());
    {
        // The enclosing block closes the stream, so the config is flushed before the process reads
        // it.
        std::ofstream out(Narrow(config_), std::ios::binary | std::ios::trunc);
        out << "tag " << Narrow(tag_) << "\nlog " << Narrow(log_) << "\nlist " << Narrow(list_) << "\n" << devices << "\n";
    }
    if (!process_.start(testsupport::ProgramFolder() + L"vellum-panel.exe", L"\"" + config_ + L"\"")) return false;
    return testsupport::WaitFor([&] { return GetFileAttributesW(list_.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000);
}

std::string StandInPanel::command(const std::string& text) {
    std::wstring pipe = L"\\\\.\\pipe\\corvane-panel-" + tag_ + L"-control";
    char reply[256] = "";
    DWORD n = 0;
    // The pipe may not exist yet or may be busy, so the call is retried up to 100 times, 20 ms
    // apart. Each try waits up to 2000 ms for an instance.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (CallNamedPipeW(pipe.c_str(), const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), reply,
                           sizeof reply - 1, &n, 2000)) {
            return std::string(reply, n);
        }
        Sleep(20);
    }
    // Any reply other than "ok" makes the callers' assertions fail.
    return "error no control pipe";
}

std::vector<PanelEvent> StandInPanel::events() const {
    std::vector<PanelEvent> out;
    // The sharing flags let the log be read while the panel still has it open for writing.
    HANDLE file = CreateFileW(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    std::string text;
    char chunk[8192];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
    CloseHandle(file);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        PanelEvent e;
        if (!(in >> e.ms >> e.device >> e.event)) continue;  // a line still being written
        if (e.event == "report") {
            std::string hex;
            in >> e.verdict >> e.length >> hex;
            // Each pair of hex digits becomes one byte; a lone trailing digit is dropped.
            for (size_t i = 0; i + 1 < hex.size(); i += 2) e.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        }
        out.push_back(e);
    }
    return out;
}

std::vector<PanelEvent> StandInPanel::reports(const std::string& device) const {
    std::vector<PanelEvent> out;
    for (const PanelEvent& e : events())
        if (e.device == device && e.event == "report") out.push_back(e);
    return out;
}

int StandInPanel::count(const std::string& device, const std::string& event) const {
    int n = 0;
    for (const PanelEvent& e : events()) n += (e.device == device && e.event == event) ? 1 : 0;
    return n;
}

// The form an environment block entry takes, for a child process started with the list.
std::wstring StandInPanel::environmentEntry() const { return L"VELLUM_PANEL_DEVICES=" + list_; }

// Asks the process to quit and waits up to five seconds before killing it. It does nothing when
// the process is not running, so the destructor can follow an explicit stop.
void StandInPanel::stop() {
    if (!process_.running()) return;
    command("quit");
    if (process_.wait(5000) == STILL_ACTIVE) process_.kill();
}

}  // namespace vellumtest
