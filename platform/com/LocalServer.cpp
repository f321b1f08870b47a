#include "platform/com/LocalServer.h"

#include "platform/Folders.h"
#include "platform/Utf.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/InprocServer.h"
#include "platform/com/remote/Channel.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::com {
namespace {

using remote::Channel;

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kStartPoll = std::chrono::milliseconds(20);
// Room for a burst of clients connecting at once.
constexpr int kListenBacklog = 128;
// How long the listener waits after a shortage (of descriptors, buffers, memory) before it tries again.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(100);

// Whether the process, a connection just taken included, leaves kDescriptorReserve free: its open
// descriptors against its current limit, which another process may lower while it runs. The folder's
// own descriptor, counted among them, stands for the connection's event watch.
bool LeavesTheDescriptorReserve() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    std::error_code error;
    rlim_t open = 0;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
         entry.increment(error))
        ++open;
    return !error && open + kDescriptorReserve <= limit.rlim_cur;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.empty() || text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// The peer runs as this user; anyone else is no peer of ours.
bool PeerIsOurUser(int socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

// A connected socket to the endpoint, or -1.
int Connect(const std::filesystem::path& path) {
    sockaddr_un address;
    if (!FillAddress(path, address))
        return -1;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsOurUser(socket)) {
        close(socket);
        return -1;
    }
    return socket;
}

// A listening socket whose connections, from this user only, each get a channel over the provider.
class Endpoint {
public:
    static HRESULT Open(const std::filesystem::path& path, Channel::Provider provider,
                        std::unique_ptr<Endpoint>& endpoint) {
        sockaddr_un address;
        if (path.empty() || !FillAddress(path, address))
            return E_FAIL;
        if (const int live = Connect(path); live >= 0) {
            close(live);
            return CO_E_OBJISREG;
        }
        // What is left of a server that ended without revoking.
        unlink(path.c_str());
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return E_FAIL;
        if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            chmod(path.c_str(), 0600) != 0 || listen(listener, kListenBacklog) != 0) {
            close(listener);
            return E_FAIL;
        }
        endpoint.reset(new Endpoint(path, listener, std::move(provider)));
        return S_OK;
    }

    ~Endpoint() {
        {
            std::lock_guard lock(m_stopLock);
            m_stopping = true;
        }
        m_stopped.notify_all();
        shutdown(m_listener, SHUT_RDWR);
        m_accepting.join();
        close(m_listener);
        if (m_spare >= 0)
            close(m_spare);
        unlink(m_path.c_str());
    }

private:
    Endpoint(std::filesystem::path path, int listener, Channel::Provider provider)
        : m_path(std::move(path)), m_listener(listener), m_provider(std::move(provider)),
          m_spare(OpenSpare()), m_accepting([this] { Accept(); }) {}

    static int OpenSpare() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

    // Accepts until the endpoint closes. A connection the process has no descriptors for is refused
    // with the cause; a failure the listener cannot answer (a shortage of buffers or memory, or of
    // descriptors with no spare one) is told once a cause and waited out, the connections waiting in
    // the backlog meanwhile.
    void Accept() {
        while (true) {
            const int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0) {
                Take(peer);
                continue;
            }
            const int error = errno;
            std::unique_lock lock(m_stopLock);
            if (m_stopping)
                return;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            lock.unlock();
            if ((error == EMFILE || error == ENFILE) && RefuseWithTheSpare(error))
                continue;
            TellOnce(kWaiting, error);
            lock.lock();
            m_stopped.wait_for(lock, kAcceptBackOff, [this] { return m_stopping; });
        }
    }

    // Serves a connection of this user, or refuses it when serving it would take the reserve.
    void Take(int peer) {
        if (!PeerIsOurUser(peer))
            close(peer);
        else if (LeavesTheDescriptorReserve())
            Channel::Start(peer, m_provider);
        else
            Refuse(peer, EMFILE);
    }

    void Refuse(int peer, int error) {
        TellOnce(kRefused, error);
        Channel::Refuse(peer, HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES));
    }

    // Out of descriptors with a connection pending: the spare descriptor makes room to take it and tell
    // it why. False when nothing is pending or even that room is not there (the limit was lowered below
    // the spare, or another thread took its place); the spare is opened again for the next time.
    bool RefuseWithTheSpare(int error) {
        pollfd pending{m_listener, POLLIN, 0};
        if (m_spare < 0 || poll(&pending, 1, 0) != 1) {
            if (m_spare < 0)
                m_spare = OpenSpare();
            return false;
        }
        close(m_spare);
        const int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0 && PeerIsOurUser(peer))
            Refuse(peer, error);
        else if (peer >= 0)
            close(peer);
        m_spare = OpenSpare();
        return peer >= 0;
    }

    static constexpr std::string_view kWaiting = "connections wait";
    static constexpr std::string_view kRefused = "a connection is refused";
    void TellOnce(std::string_view what, int error) {
        const std::pair cause(what, error);
        if (std::find(m_told.begin(), m_told.end(), cause) != m_told.end())
            return;
        m_told.push_back(cause);
        std::fprintf(stderr, "[automation] %s: %.*s: %s\n", m_path.c_str(), int(what.size()), what.data(),
                     std::strerror(error));
    }

    const std::filesystem::path m_path;
    const int m_listener;
    const Channel::Provider m_provider;
    // Held for the moment the process has no other descriptor to take a connection with.
    int m_spare;
    // The causes told, with the listener's way of meeting them; the accepting thread's only.
    std::vector<std::pair<std::string_view, int>> m_told;
    std::mutex m_stopLock;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::thread m_accepting;
};

struct Registration {
    CLSID clsid;
    bool active;
    CComPtr<IUnknown> object;
    std::unique_ptr<Endpoint> endpoint;
};

struct RegistrationTable {
    std::mutex lock;
    DWORD nextCookie = 1;
    std::map<DWORD, Registration> entries;
};
// Never destroyed: a program that ends without revoking leaves its endpoints to the next start, and
// no object is released while the program's statics go away.
RegistrationTable& Registrations() {
    static auto* table = new RegistrationTable;
    return *table;
}

std::filesystem::path EndpointPath(REFCLSID clsid, bool active) {
    const std::filesystem::path folder = EndpointFolder();
    if (folder.empty())
        return {};
    return folder / WideToUtf8((active ? L"active-" : L"") + GuidText(clsid));
}

HRESULT Register(REFCLSID clsid, IUnknown* object, bool active, DWORD* cookie) {
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!object)
        return E_INVALIDARG;
    CComPtr<IUnknown> held(object);
    Channel::Provider provider;
    if (active) {
        provider = [held](IUnknown** result) {
            held->AddRef();
            *result = held.Get();
            return S_OK;
        };
    } else {
        CComPtr<IClassFactory> factory = CComPtr<IClassFactory>::Query(object, IID_IClassFactory);
        if (!factory)
            return E_NOINTERFACE;
        provider = [factory](IUnknown** result) {
            return factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(result));
        };
    }
    std::unique_ptr<Endpoint> endpoint;
    const HRESULT hr = Endpoint::Open(EndpointPath(clsid, active), std::move(provider), endpoint);
    if (FAILED(hr))
        return hr;
    RegistrationTable& table = Registrations();
    std::lock_guard lock(table.lock);
    *cookie = table.nextCookie++;
    table.entries.emplace(*cookie, Registration{clsid, active, std::move(held), std::move(endpoint)});
    return S_OK;
}

HRESULT Revoke(DWORD cookie, bool active) {
    std::unique_ptr<Endpoint> endpoint;
    CComPtr<IUnknown> object;
    {
        RegistrationTable& table = Registrations();
        std::lock_guard lock(table.lock);
        const auto entry = table.entries.find(cookie);
        if (entry == table.entries.end() || entry->second.active != active)
            return active ? E_INVALIDARG : CO_E_OBJNOTREG;
        endpoint = std::move(entry->second.endpoint);
        object = std::move(entry->second.object);
        table.entries.erase(entry);
    }
    return S_OK;
}

// The object registered in this process for the class, with a reference; empty when none is.
CComPtr<IUnknown> Registered(REFCLSID clsid, bool active) {
    RegistrationTable& table = Registrations();
    std::lock_guard lock(table.lock);
    for (const auto& [cookie, entry] : table.entries)
        if (entry.clsid == clsid && entry.active == active)
            return entry.object;
    return {};
}

// The proxy of the object an endpoint provides; the connection closes with its last proxy.
HRESULT CreateOver(int socket, REFIID iid, void** result) {
    const std::shared_ptr<Channel> channel = Channel::Start(socket, nullptr);
    const HRESULT hr = channel->CreateRemote(iid, result);
    if (FAILED(hr))
        channel->Close();
    return hr;
}

// The program of the class's LocalServer32 command: the quoted part, or the whole command.
std::string ServerProgram(REFCLSID clsid) {
    RegistryKey key;
    std::wstring command;
    if (RegistryKey::Open(RegistryRoot::ClassesRoot, L"CLSID\\" + GuidText(clsid) + L"\\LocalServer32",
                          key) != ERROR_SUCCESS ||
        key.QueryString(L"", command) != ERROR_SUCCESS)
        return {};
    if (command.size() > 1 && command.front() == L'"') {
        const size_t end = command.find(L'"', 1);
        command = command.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
    }
    return WideToUtf8(command);
}

// Starts the server program and waits until its endpoint answers: a connected socket, or -1.
int StartServer(const std::string& program, const std::filesystem::path& endpoint) {
    std::string path = program;
    std::string embedding = "-Embedding";
    char* arguments[] = {path.data(), embedding.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const int socket = Connect(endpoint); socket >= 0)
            return socket;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return -1;
        std::this_thread::sleep_for(kStartPoll);
    }
    return -1;
}

} // namespace

std::filesystem::path EndpointFolder() {
    const std::filesystem::path runtime = RuntimeDir();
    if (runtime.empty())
        return {};
    const std::filesystem::path folder = runtime / "com";
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return IsPrivateFolder(folder) ? folder : std::filesystem::path();
}

std::wstring GuidText(const GUID& guid) {
    wchar_t text[39];
    std::swprintf(text, 39, L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

bool ParseGuid(std::wstring_view text, GUID& guid) {
    // {8-4-4-4-12}: the digits' positions, dashes between.
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}' || text[9] != L'-' ||
        text[14] != L'-' || text[19] != L'-' || text[24] != L'-')
        return false;
    uint64_t values[5] = {};
    const size_t starts[5] = {1, 10, 15, 20, 25}, lengths[5] = {8, 4, 4, 4, 12};
    for (size_t part = 0; part < 5; ++part) {
        for (size_t index = 0; index < lengths[part]; ++index) {
            const wchar_t c = text[starts[part] + index];
            const int digit = (c >= L'0' && c <= L'9')   ? c - L'0'
                              : (c >= L'a' && c <= L'f') ? c - L'a' + 10
                              : (c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                         : -1;
            if (digit < 0)
                return false;
            values[part] = values[part] * 16 + uint64_t(digit);
        }
    }
    guid.Data1 = DWORD(values[0]);
    guid.Data2 = WORD(values[1]);
    guid.Data3 = WORD(values[2]);
    guid.Data4[0] = BYTE(values[3] >> 8);
    guid.Data4[1] = BYTE(values[3]);
    for (int index = 0; index < 6; ++index)
        guid.Data4[2 + index] = BYTE(values[4] >> (8 * (5 - index)));
    return true;
}

} // namespace platform::com

using platform::com::GuidText;

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD context, DWORD, DWORD* cookie) {
    if (!(context & CLSCTX_LOCAL_SERVER)) {
        if (cookie)
            *cookie = 0;
        return E_INVALIDARG;
    }
    return platform::com::Register(clsid, classObject, false, cookie);
}

HRESULT CoRevokeClassObject(DWORD cookie) {
    return platform::com::Revoke(cookie, false);
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD, DWORD* cookie) {
    return platform::com::Register(clsid, object, true, cookie);
}

HRESULT RevokeActiveObject(DWORD cookie, void*) {
    return platform::com::Revoke(cookie, true);
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (CComPtr<IUnknown> local = platform::com::Registered(clsid, true)) {
        *object = local.Detach();
        return S_OK;
    }
    const int socket = platform::com::Connect(platform::com::EndpointPath(clsid, true));
    if (socket < 0)
        return MK_E_UNAVAILABLE;
    return platform::com::CreateOver(socket, IID_IUnknown, reinterpret_cast<void**>(object));
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid) {
    if (!progId || !clsid)
        return E_INVALIDARG;
    platform::RegistryKey key;
    std::wstring text;
    if (platform::RegistryKey::Open(platform::RegistryRoot::ClassesRoot,
                                    platform::Utf16ToWide(progId) + L"\\CLSID", key) != ERROR_SUCCESS ||
        key.QueryString(L"", text) != ERROR_SUCCESS || !platform::com::ParseGuid(text, *clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    if (CComPtr<IUnknown> local = platform::com::Registered(clsid, false)) {
        CComPtr<IClassFactory> factory = CComPtr<IClassFactory>::Query(local.Get(), IID_IClassFactory);
        return factory ? factory->CreateInstance(nullptr, iid, result) : E_NOINTERFACE;
    }
    if (context & CLSCTX_INPROC_SERVER) {
        CComPtr<IClassFactory> factory;
        const HRESULT found = platform::com::GetInprocClassObject(clsid, IID_IClassFactory,
                                                                  reinterpret_cast<void**>(factory.Put()));
        if (found != REGDB_E_CLASSNOTREG)
            return factory ? factory->CreateInstance(nullptr, iid, result) : found;
    }
    if (!(context & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)))
        return REGDB_E_CLASSNOTREG;
    const std::filesystem::path endpoint = platform::com::EndpointPath(clsid, false);
    int socket = platform::com::Connect(endpoint);
    if (socket < 0) {
        const std::string program = platform::com::ServerProgram(clsid);
        if (program.empty())
            return REGDB_E_CLASSNOTREG;
        socket = platform::com::StartServer(program, endpoint);
        if (socket < 0)
            return CO_E_SERVER_EXEC_FAILURE;
    }
    return platform::com::CreateOver(socket, iid, result);
}

HRESULT CoDisconnectObject(IUnknown* object, DWORD) {
    if (!object)
        return E_INVALIDARG;
    platform::com::remote::Channel::DisconnectEverywhere(object);
    return S_OK;
}
