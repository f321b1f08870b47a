#pragma once
// Who may use the service: only processes of the user the service runs as. A loopback TCP peer is
// identified through the kernel's socket table, where each connection end carries its owner's uid.

#include "store/base/SocketWrapper.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace KetraVessamoServer {

// The uid that owns the other end of an accepted loopback connection (looked up in /proc/net/tcp and
// /proc/net/tcp6 by the peer's address and port); none when the end cannot be found.
std::optional<uid_t> LoopbackPeerUid(const KetraVessamo::CSocketWrapper& connection);
bool IsServiceUser(uid_t uid);
// True when the login name belongs to the service's user.
bool IsServiceUserName(const std::string& name);
// Accepts an absolute folder of the service's user closed to everybody else, creating it 0700 (with
// its missing parents) when it does not exist; a symbolic link is refused.
bool PreparePrivateFolder(const std::filesystem::path& folder);

} // namespace KetraVessamoServer
