/*
 * Keeps a running total beside the per-client counts, so asking for any lock needs no walk through
 * the map.
 */
#include "store/base/MultiClientLogCounter.h"

#include <algorithm>

namespace KetraVessamo {

bool CMultiClientLogCounter::Lock(ULONG clientId) {
    ++m_counts[clientId];
    ++m_total;
    return true;
}

bool CMultiClientLogCounter::Unlock(ULONG clientId) {
    const auto entry = m_counts.find(clientId);
    // An entry stays at 0 after its last unlock, so finding it does not prove a lock.
    if (m_total == 0 || entry == m_counts.end() || entry->second == 0)
        return false;
    --entry->second;
    --m_total;
    return true;
}

void CMultiClientLogCounter::OnClientShutDown(ULONG clientId) {
    const auto entry = m_counts.find(clientId);
    if (entry == m_counts.end())
        return;
    // With a total of 5 and 2 held by this client, 3 remain.
    m_total = std::max(m_total - entry->second, 0);
    m_counts.erase(entry);
}

} // namespace KetraVessamo
