#include "store/service/ServiceUser.h"

#include "platform/Folders.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace KetraVessamoServer {
namespace {

// An address as the kernel's table prints it: each 32-bit word of the address in host order, as
// eight hexadecimal digits, then ':' and the port in four.
std::string TableAddress(const void* address, size_t length, uint16_t port) {
    std::string text;
    char word[9];
    for (size_t offset = 0; offset < length; offset += 4) {
        uint32_t value;
        std::memcpy(&value, static_cast<const uint8_t*>(address) + offset, 4);
        std::snprintf(word, sizeof word, "%08X", value);
        text += word;
    }
    std::snprintf(word, sizeof word, ":%04X", unsigned(port));
    return text + word;
}

struct ConnectionEnds {
    std::string local;
    std::string remote;
};

// The peer's end as its own table line shows it: the peer's address is the line's local one.
std::optional<ConnectionEnds> PeerViewOf(int socket, bool asIpv6) {
    sockaddr_storage own{}, peer{};
    socklen_t ownLength = sizeof own, peerLength = sizeof peer;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&own), &ownLength) != 0 ||
        getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        return std::nullopt;
    const auto describe = [asIpv6](const sockaddr_storage& address) -> std::optional<std::string> {
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            if (!asIpv6)
                return TableAddress(&v4.sin_addr, 4, ntohs(v4.sin_port));
            // The same end seen by a dual-stack socket: ::ffff:a.b.c.d.
            in6_addr mapped{};
            mapped.s6_addr[10] = mapped.s6_addr[11] = 0xFF;
            std::memcpy(&mapped.s6_addr[12], &v4.sin_addr, 4);
            return TableAddress(&mapped, 16, ntohs(v4.sin_port));
        }
        if (address.ss_family == AF_INET6 && asIpv6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            return TableAddress(&v6.sin6_addr, 16, ntohs(v6.sin6_port));
        }
        return std::nullopt;
    };
    const auto peerText = describe(peer), ownText = describe(own);
    if (!peerText || !ownText)
        return std::nullopt;
    return ConnectionEnds{*peerText, *ownText};
}

std::optional<uid_t> FindInTable(const char* table, const ConnectionEnds& ends) {
    std::ifstream file(table);
    std::string line;
    std::getline(file, line); // column titles
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned long uid = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        if (local == ends.local && remote == ends.remote)
            return uid_t(uid);
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> LoopbackPeerUid(const KetraVessamo::CSocketWrapper& connection) {
    const int socket = connection.Get().Get();
    if (const auto ends = PeerViewOf(socket, false))
        if (const auto uid = FindInTable("/proc/net/tcp", *ends))
            return uid;
    if (const auto ends = PeerViewOf(socket, true))
        return FindInTable("/proc/net/tcp6", *ends);
    return std::nullopt;
}

bool IsServiceUser(uid_t uid) {
    return uid == geteuid();
}

bool IsServiceUserName(const std::string& name) {
    if (name.empty())
        return false;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    return IsServiceUser(found->pw_uid);
}

bool PreparePrivateFolder(const std::filesystem::path& folder) {
    if (!folder.is_absolute())
        return false;
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0 && !platform::CreateFolders(folder, 0700))
        return false;
    if (lstat(folder.c_str(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && IsServiceUser(status.st_uid) && (status.st_mode & 077) == 0;
}

} // namespace KetraVessamoServer
