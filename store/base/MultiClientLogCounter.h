#pragma once
// Lock counts per client id, so that the locks of a client that goes away can be dropped at once.
// Not locked itself: its users call it under the service's dispatch lock.

#include "platform/wintypes.h"
#include "store/base/VessamoExport.h"

#include <map>

namespace KetraVessamo {

class VESSAMO_BASE_API CMultiClientLogCounter {
public:
    bool Lock(ULONG clientId);
    // False when the client holds no lock.
    bool Unlock(ULONG clientId);
    // True while any client holds a lock.
    bool IsLoged() const { return m_total != 0; }
    void OnClientShutDown(ULONG clientId);

private:
    std::map<ULONG, int> m_counts;
    int m_total = 0;
};

} // namespace KetraVessamo
