#pragma once
// Who is at the other end of a loopback connection: the user that owns the service's end of it, as
// the kernel's socket table records it. The client talks only to a service of its own user.

#include "store/client/VessamoClientExport.h"

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace KetraVessamo {

class VESSAMO_CLIENT_API CListenerOwner {
public:
    // The owner of the socket that accepted the connected socket's connection on 127.0.0.1, or of the
    // socket listening on its port; nothing when neither is in the table.
    static std::optional<uid_t> OfConnection(int connectedSocket);
};

} // namespace KetraVessamo
