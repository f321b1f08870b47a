/*
 * Maps client ids to error codes; a store overwrites the client's earlier code, while a lookup
 * never adds an entry.
 */
#include "store/service/ClientErrorTable.h"

namespace KetraVessamoServer {

void CClientErrorTable::SetLastError(int code, ULONG clientId) {
    m_codes[clientId ? clientId : m_currentClient] = code;
}

int CClientErrorTable::GetLastError(ULONG clientId) const {
    const auto found = m_codes.find(clientId ? clientId : m_currentClient);
    return found == m_codes.end() ? 1 : found->second;
}

} // namespace KetraVessamoServer
