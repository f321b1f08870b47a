#include "store/service/ServiceUser.h"

#include "platform/Folders.h"
#include "platform/SocketTable.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace KetraVessamoServer {

std::optional<uid_t> LoopbackPeerUid(const KetraVessamo::CSocketWrapper& connection) {
    const int socket = connection.Get().Get();
    const auto own = platform::LocalEndOf(socket), peer = platform::PeerEndOf(socket);
    if (!own || !peer)
        return std::nullopt;
    // The peer's end as its own table line shows it: the peer's address is the line's local one.
    return platform::TcpSocketOwner(*peer, *own);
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
