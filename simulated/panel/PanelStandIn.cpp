// The stand-in for Vellum's USB front panel: each configured device is a
// message-mode named pipe that takes 65-byte output reports (report id 0 and
// the 64-byte panel report), checks and logs each one, and can answer with
// input reports, fall silent, be unplugged and plugged in again.
//
//   vellum-panel.exe <config file>
//
// Config, one statement a line ("#" starts a comment):
//   tag <word>                 pipes are \\.\pipe\corvane-panel-<tag>-<device>
//   log <path>                 what happened, one line each (below)
//   list <path>                written whole once the pipes exist: Vellum's device list
//   device <name> vid=<n> pid=<n> page=<n> usage=<n> [answer=<ms>] [plugged=0]
//          [buffer=<bytes>]   what the pipe holds unread (default 4096)
//
// Control: \\.\pipe\corvane-panel-<tag>-control takes one command per
// connection and answers "ok" or "error": unplug <device>, replug <device>,
// silent <device>, answer <device> <ms>, stall <device> (stops reading, so
// that writes pend once the buffer is full), resume <device>, quit.
//
// Log lines: "<tick ms> <device> <event> [details]", events connect,
// disconnect, unplug, replug, answer, and report with ok, bad-id, bad-header,
// bad-crc or bad-length, the length and the bytes in hex.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kReportBytes = 65;  // report id 0 and 64 data bytes
constexpr DWORD kPipeBuffer = 4096;

std::atomic<bool> g_quit{false};
HANDLE g_quitEvent = nullptr;
std::mutex g_logLock;
HANDLE g_log = INVALID_HANDLE_VALUE;
std::string g_tag = "panel";

void Log(const std::string& device, const std::string& text) {
    std::lock_guard<std::mutex> guard(g_logLock);
    std::string line = std::to_string(GetTickCount64()) + " " + device + " " + text + "\r\n";
    DWORD written = 0;
    if (g_log != INVALID_HANDLE_VALUE) WriteFile(g_log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// The panel's own check of the report's CRC-16/MODBUS, table-driven.
uint16_t Crc16(const uint8_t* data, size_t length) {
    static uint16_t table[256];
    static bool built = [] {
        for (unsigned i = 0; i < 256; ++i) {
            uint16_t c = static_cast<uint16_t>(i);
            for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
            table[i] = c;
        }
        return true;
    }();
    (void)built;
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

std::string Verdict(const uint8_t* b, DWORD n) {
    if (n != kReportBytes) return "bad-length";
    if (b[0] != 0) return "bad-id";
    if (b[1] != 'K' || b[2] != 'Q') return "bad-header";
    uint16_t sent = static_cast<uint16_t>(b[63] | (b[64] << 8));
    if (Crc16(b + 1, 62) != sent) return "bad-crc";
    return "ok";
}

std::string Hex(const uint8_t* b, DWORD n) {
    std::string out;
    char two[3];
    for (DWORD i = 0; i < n; ++i) {
        snprintf(two, sizeof two, "%02x", b[i]);
        out += two;
    }
    return out;
}

std::wstring PipeName(const std::string& device) {
    std::string name = "\\\\.\\pipe\\corvane-panel-" + g_tag + "-" + device;
    return std::wstring(name.begin(), name.end());
}

struct Device {
    std::string name;
    unsigned vid = 0, pid = 0, page = 0, usage = 0;
    std::atomic<int> answerMs{0};  // 0: never sends input reports
    std::atomic<bool> plugged{true};
    std::atomic<bool> stalled{false};  // reads nothing: a writer's transfer pends
    DWORD buffer = kPipeBuffer;
    // Both manual reset and set while unplugged. The listeners stop first, so
    // that a session's end can never be followed by a fresh open of a device
    // that is going away, as a real unplugged panel cannot be opened either.
    HANDLE listenersStop = nullptr;
    HANDLE unplugged = nullptr;
    // Two listeners, so that an instance is ready while the other has just been
    // taken: Vellum opens every candidate twice in a row (product ids 1 and 2).
    std::thread listeners[2];
    std::mutex sessionsLock;
    std::vector<std::thread> sessions;
};

class Overlapped {
public:
    Overlapped() { o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Overlapped() { CloseHandle(o.hEvent); }
    OVERLAPPED o{};
};

// Waits for `o` or for `gone`; false when `gone` came first.
bool WaitOrGone(HANDLE gone, HANDLE pipe, Overlapped& o, DWORD timeoutMs, bool& timedOut) {
    HANDLE events[] = {o.o.hEvent, gone, g_quitEvent};
    DWORD w = WaitForMultipleObjects(3, events, FALSE, timeoutMs);
    timedOut = w == WAIT_TIMEOUT;
    if (w == WAIT_OBJECT_0 || timedOut) return true;
    CancelIo(pipe);
    DWORD ignored = 0;
    GetOverlappedResult(pipe, &o.o, &ignored, TRUE);
    return false;
}

void SendInputReport(Device& d, HANDLE pipe, unsigned counter) {
    uint8_t report[kReportBytes] = {0, 'P', 'S'};
    report[3] = static_cast<uint8_t>(counter);
    Overlapped o;
    DWORD n = 0;
    if (!WriteFile(pipe, report, kReportBytes, nullptr, &o.o) && GetLastError() != ERROR_IO_PENDING) return;
    bool timedOut = false;
    if (WaitOrGone(d.unplugged, pipe, o, 1000, timedOut) && !timedOut && GetOverlappedResult(pipe, &o.o, &n, FALSE))
        Log(d.name, "answer " + std::to_string(counter));
}

void Session(Device& d, HANDLE pipe, unsigned number) {
    Log(d.name, "connect " + std::to_string(number));
    uint8_t buffer[kPipeBuffer];
    Overlapped read;
    ULONGLONG lastAnswer = GetTickCount64();
    unsigned answers = 0;
    bool pending = false;
    bool gone = false;
    while (!gone) {
        if (d.stalled) {
            if (pending) {  // the read already waiting would take the next write
                CancelIo(pipe);
                DWORD ignored = 0;
                GetOverlappedResult(pipe, &read.o, &ignored, TRUE);
                pending = false;
            }
            HANDLE events[] = {d.unplugged, g_quitEvent};
            if (WaitForMultipleObjects(2, events, FALSE, 20) != WAIT_TIMEOUT) {
                gone = true;
                break;
            }
            continue;
        }
        if (!pending) {
            DWORD n = 0;
            if (ReadFile(pipe, buffer, sizeof buffer, &n, &read.o)) {
                Log(d.name, "report " + Verdict(buffer, n) + " " + std::to_string(n) + " " + Hex(buffer, n));
                continue;
            }
            DWORD e = GetLastError();
            if (e == ERROR_MORE_DATA) {  // longer than any report: read the rest and refuse it
                GetOverlappedResult(pipe, &read.o, &n, TRUE);
                Log(d.name, "report bad-length " + std::to_string(n) + "+ -");
                continue;
            }
            if (e != ERROR_IO_PENDING) break;
            pending = true;
        }
        bool timedOut = false;
        if (!WaitOrGone(d.unplugged, pipe, read, 50, timedOut)) {
            gone = true;
            break;
        }
        if (!timedOut) {
            pending = false;
            DWORD n = 0;
            if (!GetOverlappedResult(pipe, &read.o, &n, FALSE)) {
                if (GetLastError() == ERROR_MORE_DATA) {
                    Log(d.name, "report bad-length " + std::to_string(n) + "+ -");
                    continue;
                }
                break;  // the client went
            }
            Log(d.name, "report " + Verdict(buffer, n) + " " + std::to_string(n) + " " + Hex(buffer, n));
        }
        int every = d.answerMs.load();
        if (every > 0 && GetTickCount64() - lastAnswer >= static_cast<ULONGLONG>(every)) {
            lastAnswer = GetTickCount64();
            SendInputReport(d, pipe, ++answers);
        }
    }
    if (pending) {
        CancelIo(pipe);
        DWORD ignored = 0;
        GetOverlappedResult(pipe, &read.o, &ignored, TRUE);
    }
    if (!gone) DisconnectNamedPipe(pipe);
    CloseHandle(pipe);
    Log(d.name, "disconnect " + std::to_string(number));
}

HANDLE CreateInstance(const std::wstring& name, DWORD inBuffer) {
    return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, kPipeBuffer,
                            inBuffer, 0, nullptr);
}

// Serves one listening instance after another, starting with `pipe`.
void Listen(Device& d, HANDLE pipe) {
    static std::atomic<unsigned> sessionNumber{0};
    std::wstring name = PipeName(d.name);
    while (d.plugged && !g_quit) {
        if (pipe == INVALID_HANDLE_VALUE) pipe = CreateInstance(name, d.buffer);
        if (pipe == INVALID_HANDLE_VALUE) {
            Sleep(20);
            continue;
        }
        Overlapped connect;
        bool connected = ConnectNamedPipe(pipe, &connect.o) != FALSE;
        DWORD e = connected ? 0 : GetLastError();
        if (!connected && e == ERROR_PIPE_CONNECTED) connected = true;
        if (!connected && e == ERROR_IO_PENDING) {
            bool timedOut = false;
            DWORD ignored = 0;
            connected = WaitOrGone(d.listenersStop, pipe, connect, INFINITE, timedOut) &&
                        GetOverlappedResult(pipe, &connect.o, &ignored, FALSE);
        }
        if (!connected) {
            CloseHandle(pipe);
            pipe = INVALID_HANDLE_VALUE;
            continue;
        }
        unsigned number = ++sessionNumber;
        {
            std::lock_guard<std::mutex> guard(d.sessionsLock);
            d.sessions.emplace_back(Session, std::ref(d), pipe, number);
        }
        pipe = INVALID_HANDLE_VALUE;
    }
    if (pipe != INVALID_HANDLE_VALUE) CloseHandle(pipe);
}

void JoinSessions(Device& d) {
    std::vector<std::thread> sessions;
    {
        std::lock_guard<std::mutex> guard(d.sessionsLock);
        sessions.swap(d.sessions);
    }
    for (auto& t : sessions) t.join();
}

void Plug(Device& d) {
    d.plugged = true;
    ResetEvent(d.listenersStop);
    ResetEvent(d.unplugged);
    // The first instances exist before Plug returns, so the device list is
    // only written once every plugged device can be opened.
    for (auto& l : d.listeners) l = std::thread(Listen, std::ref(d), CreateInstance(PipeName(d.name), d.buffer));
}

void Unplug(Device& d) {
    d.plugged = false;
    SetEvent(d.listenersStop);
    for (auto& l : d.listeners)
        if (l.joinable()) l.join();
    SetEvent(d.unplugged);
    JoinSessions(d);
}

std::vector<std::unique_ptr<Device>> g_devices;

Device* Find(const std::string& name) {
    for (auto& d : g_devices)
        if (d->name == name) return d.get();
    return nullptr;
}

std::string Command(const std::string& line) {
    std::istringstream in(line);
    std::string verb, name;
    in >> verb >> name;
    if (verb == "quit") {
        g_quit = true;
        SetEvent(g_quitEvent);
        return "ok";
    }
    Device* d = Find(name);
    if (!d) return "error no device";
    if (verb == "unplug") {
        if (d->plugged) {
            Unplug(*d);
            Log(d->name, "unplug");
        }
        return "ok";
    }
    if (verb == "replug") {
        if (!d->plugged) {
            Log(d->name, "replug");
            Plug(*d);
        }
        return "ok";
    }
    if (verb == "stall" || verb == "resume") {
        d->stalled = verb == "stall";
        Sleep(200);  // a session notices within 20 ms; its waiting read is gone by then
        Log(d->name, verb);
        return "ok";
    }
    if (verb == "silent") {
        d->answerMs = 0;
        return "ok";
    }
    if (verb == "answer") {
        int ms = 0;
        if (!(in >> ms) || ms <= 0) return "error period";
        d->answerMs = ms;
        return "ok";
    }
    return "error command";
}

void ServeControl() {
    std::wstring name = PipeName("control");
    while (!g_quit) {
        HANDLE pipe = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                       1, 512, 512, 0, nullptr);
        if (pipe == INVALID_HANDLE_VALUE) return;
        if (ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
            char text[512];
            DWORD n = 0;
            if (ReadFile(pipe, text, sizeof text - 1, &n, nullptr)) {
                text[n] = '\0';
                std::string reply = Command(text);
                DWORD written = 0;
                WriteFile(pipe, reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr);
                FlushFileBuffers(pipe);
            }
            DisconnectNamedPipe(pipe);
        }
        CloseHandle(pipe);
    }
}

bool ParseDevice(std::istringstream& in, Device& d) {
    if (!(in >> d.name)) return false;
    std::string kv;
    while (in >> kv) {
        size_t eq = kv.find('=');
        if (eq == std::string::npos) return false;
        std::string key = kv.substr(0, eq);
        unsigned long v = strtoul(kv.c_str() + eq + 1, nullptr, 0);
        if (key == "vid") d.vid = v;
        else if (key == "pid") d.pid = v;
        else if (key == "page") d.page = v;
        else if (key == "usage") d.usage = v;
        else if (key == "answer") d.answerMs = static_cast<int>(v);
        else if (key == "plugged") d.plugged = v != 0;
        else if (key == "buffer") d.buffer = static_cast<DWORD>(v);
        else return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: vellum-panel <config file>\n");
        return 2;
    }
    std::ifstream config(argv[1]);
    if (!config) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::string line, logPath, listPath;
    while (std::getline(config, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (word == "tag") in >> g_tag;
        else if (word == "log") in >> logPath;
        else if (word == "list") in >> listPath;
        else if (word == "device") {
            auto d = std::make_unique<Device>();
            if (!ParseDevice(in, *d)) {
                fprintf(stderr, "bad device line: %s\n", line.c_str());
                return 2;
            }
            g_devices.push_back(std::move(d));
        } else {
            fprintf(stderr, "unknown statement: %s\n", line.c_str());
            return 2;
        }
    }
    g_quitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!logPath.empty())
        g_log = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string list;
    for (auto& d : g_devices) {
        d->listenersStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        d->unplugged = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::wstring pipe = PipeName(d->name);
        char entry[400];
        snprintf(entry, sizeof entry, "%ls 0x%04X %u 0x%04X 0x%04X\r\n", pipe.c_str(), d->vid, d->pid, d->page, d->usage);
        list += entry;
        if (d->plugged) Plug(*d);
        else {
            SetEvent(d->listenersStop);
            SetEvent(d->unplugged);
        }
    }
    // Written aside and renamed, so that whoever sees the list sees all of it.
    if (!listPath.empty()) {
        std::string part = listPath + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << list;
        }
        MoveFileExA(part.c_str(), listPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    ServeControl();
    for (auto& d : g_devices) Unplug(*d);
    if (g_log != INVALID_HANDLE_VALUE) CloseHandle(g_log);
    return 0;
}
