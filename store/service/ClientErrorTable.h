#pragma once
// The last error code of each client, which the dispatch sends back in a failed reply.

#include "platform/wintypes.h"

#include <map>

namespace KetraVessamoServer {

class CClientErrorTable {
public:
    // A client id of 0 stands for the current client.
    void SetLastError(int code, ULONG clientId = 0);
    // 1 for a client that has stored none.
    int GetLastError(ULONG clientId = 0) const;
    void SetCurrentClient(ULONG clientId) { m_currentClient = clientId; }

private:
    std::map<ULONG, int> m_codes;
    ULONG m_currentClient = 0;
};

} // namespace KetraVessamoServer
