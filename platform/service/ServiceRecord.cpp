#include "platform/service/ServiceRecord.h"

#include "platform/SocketTable.h"
#include "platform/ipc/NamedObject.h"
#include "platform/registry/Registry.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::service_detail {
namespace {

// While a service reports running but does not listen yet, controllers see it starting with this hint.
constexpr DWORD kListenWaitHint = 2000;

// Closes a descriptor when the scope ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

template <typename Number> bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Arguments are stored one a line: every byte that could end or confuse a line becomes %XX.
std::string Escape(std::string_view text) {
    std::string escaped;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == '%' || c == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        } else {
            escaped += char(c);
        }
    }
    return escaped;
}

std::string Unescape(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            plain += char(value);
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The processes this one started, with their wait status once they have been reaped.
std::mutex g_childrenLock;
std::map<pid_t, std::optional<int>> g_children;

// Reaps the process when this process started it and it has ended, so that it leaves no zombie.
void ReapIfOwnChild(pid_t pid) {
    std::lock_guard guard(g_childrenLock);
    const auto child = g_children.find(pid);
    int status = 0;
    if (child != g_children.end() && !child->second && waitpid(pid, &status, WNOHANG) == pid)
        child->second = status;
}

} // namespace

std::optional<ProcessIdentity> IdentifyProcess(pid_t pid) {
    if (pid <= 0)
        return std::nullopt;
    const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name in parentheses may hold anything: the fields are counted after its end.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string state;
    fields >> state;
    if (state == "Z" || state == "X")
        return std::nullopt;
    // Fields 4 to 21 lie between the state (3) and the start time (22).
    std::string skipped;
    for (int field = 4; field <= 21; ++field)
        fields >> skipped;
    ProcessIdentity identity{pid, 0};
    if (!(fields >> identity.startTime))
        return std::nullopt;
    return identity;
}

bool IsAlive(const ProcessIdentity& process) {
    ReapIfOwnChild(process.pid);
    const std::optional<ProcessIdentity> now = IdentifyProcess(process.pid);
    return now && *now == process;
}

std::wstring ServiceKeyPath(std::wstring_view name) {
    return L"SYSTEM\\CurrentControlSet\\Services\\" + std::wstring(name);
}

std::optional<ServiceConfig> ReadServiceConfig(std::wstring_view name) {
    RegistryKey key;
    if (name.empty() ||
        RegistryKey::Open(RegistryRoot::LocalMachine, ServiceKeyPath(name), key) != ERROR_SUCCESS)
        return std::nullopt;
    ServiceConfig config;
    if (key.QueryString(L"ImagePath", config.imagePath) != ERROR_SUCCESS ||
        key.QueryDword(L"Type", config.serviceType) != ERROR_SUCCESS)
        return std::nullopt;
    key.QueryString(L"DisplayName", config.displayName);
    key.QueryDword(L"Start", config.startType);
    key.QueryDword(L"ErrorControl", config.errorControl);
    return config;
}

ServiceRecordFile::ServiceRecordFile(std::wstring_view serviceName)
    : m_mutex(L"service " + std::wstring(serviceName)),
      m_path(NamedObjectPath("service", serviceName).string()) {}

std::optional<ServiceRecord> ServiceRecordFile::Read() const {
    std::ifstream file(m_path);
    if (m_path.empty() || !file)
        return std::nullopt;
    ServiceRecord record;
    std::string line;
    while (std::getline(file, line)) {
        const size_t blank = line.find(' ');
        const std::string_view key = std::string_view(line).substr(0, blank);
        const std::string_view value =
            blank == std::string::npos ? std::string_view() : std::string_view(line).substr(blank + 1);
        bool valid = true;
        if (key == "pid")
            valid = ParseNumber(value, record.process.pid);
        else if (key == "start")
            valid = ParseNumber(value, record.process.startTime);
        else if (key == "type")
            valid = ParseNumber(value, record.status.dwServiceType);
        else if (key == "state")
            valid = ParseNumber(value, record.status.dwCurrentState);
        else if (key == "controls")
            valid = ParseNumber(value, record.status.dwControlsAccepted);
        else if (key == "exit")
            valid = ParseNumber(value, record.status.dwWin32ExitCode);
        else if (key == "specific")
            valid = ParseNumber(value, record.status.dwServiceSpecificExitCode);
        else if (key == "checkpoint")
            valid = ParseNumber(value, record.status.dwCheckPoint);
        else if (key == "waithint")
            valid = ParseNumber(value, record.status.dwWaitHint);
        else if (key == "handled")
            valid = ParseNumber(value, record.handledControls);
        else if (key == "port")
            valid = ParseNumber(value, record.port);
        else if (key == "dispatched")
            record.dispatched = value == "1";
        else if (key == "arg")
            record.arguments.push_back(Unescape(value));
        if (!valid)
            return std::nullopt;
    }
    return record;
}

bool ServiceRecordFile::Write(const ServiceRecord& record) const {
    if (m_path.empty())
        return false;
    const std::string fresh = m_path + ".new";
    {
        std::ofstream file(fresh, std::ios::trunc);
        const SERVICE_STATUS& status = record.status;
        file << "pid " << record.process.pid << "\nstart " << record.process.startTime << "\ntype "
             << status.dwServiceType << "\nstate " << status.dwCurrentState << "\ncontrols "
             << status.dwControlsAccepted << "\nexit " << status.dwWin32ExitCode << "\nspecific "
             << status.dwServiceSpecificExitCode << "\ncheckpoint " << status.dwCheckPoint << "\nwaithint "
             << status.dwWaitHint << "\nhandled " << record.handledControls << "\nport " << record.port
             << "\ndispatched " << (record.dispatched ? 1 : 0) << "\n";
        for (const std::string& argument : record.arguments)
            file << "arg " << Escape(argument) << "\n";
        if (!file.flush())
            return false;
    }
    std::filesystem::permissions(fresh,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return std::rename(fresh.c_str(), m_path.c_str()) == 0;
}

bool ServiceRecordFile::WaitUntilDispatched(const ProcessIdentity& process,
                                            std::chrono::milliseconds timeout) const {
    const auto dispatched = [&] {
        const std::optional<ServiceRecord> record = Read();
        return !record || !(record->process == process) || record->dispatched || !IsAlive(process);
    };
    // The record is replaced by a rename into its folder, and the process's end makes its pidfd readable:
    // the wait ends on either event, not on a poll.
    const FileDescriptor changes(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    const FileDescriptor ended(int(syscall(SYS_pidfd_open, process.pid, 0)));
    if (changes.Get() < 0 || ended.Get() < 0 ||
        inotify_add_watch(changes.Get(), std::filesystem::path(m_path).parent_path().c_str(),
                          IN_MOVED_TO | IN_DELETE) < 0)
        return dispatched();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!dispatched()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waits[2] = {{changes.Get(), POLLIN, 0}, {ended.Get(), POLLIN, 0}};
        if (poll(waits, 2, int(left.count())) < 0 && errno != EINTR)
            return dispatched();
        char events[4096];
        while (read(changes.Get(), events, sizeof events) > 0) {
        }
    }
    return true;
}

SERVICE_STATUS_PROCESS EvaluateStatus(const std::optional<ServiceRecord>& record) {
    SERVICE_STATUS_PROCESS status;
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = SERVICE_STOPPED;
    if (!record)
        return status;
    if (!IsAlive(record->process)) {
        status.dwServiceType = record->status.dwServiceType;
        // A process that ended without reporting its stop was aborted.
        status.dwWin32ExitCode = record->status.dwCurrentState == SERVICE_STOPPED
                                     ? record->status.dwWin32ExitCode
                                     : ERROR_PROCESS_ABORTED;
        return status;
    }
    static_cast<SERVICE_STATUS&>(status) = record->status;
    if (record->status.dwCurrentState == SERVICE_STOPPED)
        return status;
    status.dwProcessId = DWORD(record->process.pid);
    if (record->status.dwCurrentState == SERVICE_RUNNING && record->port != 0 &&
        !IsListeningProcess(record->process.pid, LoopbackEnd(record->port))) {
        status.dwCurrentState = SERVICE_START_PENDING;
        status.dwCheckPoint = record->status.dwCheckPoint + 1;
        status.dwWaitHint = kListenWaitHint;
    }
    return status;
}

void AdoptChild(pid_t pid) {
    std::lock_guard guard(g_childrenLock);
    g_children[pid].reset();
}

bool WaitForChild(pid_t pid, int& waitStatus) {
    {
        std::lock_guard guard(g_childrenLock);
        const auto child = g_children.find(pid);
        if (child == g_children.end())
            return false;
        if (child->second) {
            waitStatus = *child->second;
            g_children.erase(child);
            return true;
        }
    }
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, 0);
    std::lock_guard guard(g_childrenLock);
    const auto child = g_children.find(pid);
    if (reaped == pid)
        waitStatus = status;
    else if (child != g_children.end() && child->second)
        waitStatus = *child->second; // reaped meanwhile by a status query
    else
        return false;
    if (child != g_children.end())
        g_children.erase(child);
    return true;
}

} // namespace platform::service_detail
