/*
 * Answers who owns a TCP socket by scanning the kernel's text tables line by line. Socket
 * addresses and table columns are both converted to the same 16-byte form with a host-order port,
 * so that plain equality decides a match. AnyEntry drives the scan and the public queries pass it
 * a callback that either stops at the first match or collects inodes. Nothing is cached: each
 * query reads the tables afresh, so an answer describes the moment of the scan.
 */
#include "platform/SocketTable.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/socket.h>

namespace platform {
namespace {

constexpr unsigned kStateEstablished = 0x01;
constexpr unsigned kStateListen = 0x0A;

// The inode stays text because it is only pasted into a "socket:[...]" link name.
struct TableEntry {
    TcpEnd local;
    TcpEnd remote;
    unsigned state = 0;
    uid_t uid = 0;
    std::string inode;
};

TcpEnd MappedEnd(const in_addr& address, uint16_t port) {
    TcpEnd end;
    end.address[10] = end.address[11] = 0xFF;
    std::memcpy(&end.address[12], &address, 4);
    end.port = port;
    return end;
}

std::optional<TcpEnd> EndOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        return MappedEnd(v4.sin_addr, ntohs(v4.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        TcpEnd end;
        std::memcpy(end.address.data(), &v6.sin6_addr, 16);
        end.port = ntohs(v6.sin6_port);
        return end;
    }
    return std::nullopt;
}

// The whole text must be digits that fit Number: empty text, trailing characters and a port such
// as "1FFFF" are all refused.
template <typename Number> bool ParseHex(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// An end as the table prints it: each 32-bit word of the address as the hexadecimal value of its
// bytes read in host order, then ':' and the port.
std::optional<TcpEnd> ParseEnd(std::string_view text) {
    // The colon's position gives the family: 8 digits are one IPv4 word, 32 digits are the four
    // words of an IPv6 address.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || (colon != 8 && colon != 32))
        return std::nullopt;
    uint8_t bytes[16];
    for (size_t word = 0; word < colon / 8; ++word) {
        uint32_t value = 0;
        if (!ParseHex(text.substr(word * 8, 8), value))
            return std::nullopt;
        // Copying the value back in host order restores the network-order bytes. On a
        // little-endian machine "0100007F" parses to 0x0100007F, whose bytes in memory are 7F 00
        // 00 01, that is 127.0.0.1.
        std::memcpy(bytes + word * 4, &value, 4);
    }
    uint16_t port = 0;
    if (!ParseHex(text.substr(colon + 1), port))
        return std::nullopt;
    if (colon == 8) {
        in_addr v4;
        std::memcpy(&v4, bytes, 4);
        return MappedEnd(v4, port);
    }
    TcpEnd end;
    std::memcpy(end.address.data(), bytes, 16);
    end.port = port;
    return end;
}

// Columns are split at white space, and the pairs joined by a colon count as one field each.
// Reading stops at the inode, so later columns don't matter. The uid is decimal, unlike the ends
// and the state.
std::optional<TableEntry> ParseEntry(const std::string& line) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
    TableEntry entry;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
          entry.inode))
        return std::nullopt;
    const auto localEnd = ParseEnd(local), remoteEnd = ParseEnd(remote);
    const auto [uidEnd, uidError] = std::from_chars(uid.data(), uid.data() + uid.size(), entry.uid);
    if (!localEnd || !remoteEnd || !ParseHex(state, entry.state) || uidError != std::errc() ||
        uidEnd != uid.data() + uid.size())
        return std::nullopt;
    entry.local = *localEnd;
    entry.remote = *remoteEnd;
    return entry;
}

// Calls `visit` for each socket of both tables until it returns true; true when it did.
bool AnyEntry(const std::function<bool(const TableEntry&)>& visit) {
    // A table that cannot be opened yields no lines and is passed over like an empty one.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line); // column titles
        while (std::getline(file, line))
            if (const auto entry = ParseEntry(line); entry && visit(*entry))
                return true;
    }
    return false;
}

bool InState(unsigned state, TcpState wanted) {
    switch (wanted) {
    case TcpState::Established:
        return state == kStateEstablished;
    case TcpState::Listening:
        return state == kStateListen;
    case TcpState::Any:
        break;
    }
    return true;
}

bool IsListenerAt(const TableEntry& entry, const TcpEnd& local) {
    return entry.local == local && entry.state == kStateListen;
}

std::optional<TcpEnd> NameOf(int socket, bool peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int result = peer ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                            : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0)
        return std::nullopt;
    return EndOf(address);
}

} // namespace

std::optional<TcpEnd> LocalEndOf(int socket) {
    return NameOf(socket, false);
}

std::optional<TcpEnd> PeerEndOf(int socket) {
    return NameOf(socket, true);
}

TcpEnd LoopbackEnd(uint16_t port) {
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    return MappedEnd(loopback, port);
}

std::optional<uid_t> TcpSocketOwner(const TcpEnd& local, const TcpEnd& remote, TcpState state) {
    std::optional<uid_t> owner;
    // The first match ends the scan; without one, owner stays empty.
    AnyEntry([&](const TableEntry& entry) {
        if (entry.local != local || entry.remote != remote || !InState(entry.state, state))
            return false;
        owner = entry.uid;
        return true;
    });
    return owner;
}

std::optional<uid_t> ListeningSocketOwner(const TcpEnd& local) {
    std::optional<uid_t> owner;
    AnyEntry([&](const TableEntry& entry) {
        if (!IsListenerAt(entry, local))
            return false;
        owner = entry.uid;
        return true;
    });
    return owner;
}

bool IsListeningProcess(pid_t pid, const TcpEnd& local) {
    std::set<std::string> sockets;
    // Returning false throughout keeps the scan going, since several sockets can listen on one end
    // and the process may hold any of them.
    AnyEntry([&](const TableEntry& entry) {
        if (IsListenerAt(entry, local))
            sockets.insert("socket:[" + entry.inode + "]");
        return false;
    });
    if (sockets.empty())
        return false;
    std::error_code error;
    // Each entry is a link, and one to a socket reads like "socket:[12345]". If the folder cannot
    // be opened, the error code leaves the loop without entries and the result is false.
    for (const auto& descriptor :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code linkError;
        // A link that cannot be read, perhaps because the descriptor was just closed, gives an
        // empty path, which matches no collected name.
        if (sockets.count(std::filesystem::read_symlink(descriptor.path(), linkError).string()))
            return true;
    }
    return false;
}

} // namespace platform
