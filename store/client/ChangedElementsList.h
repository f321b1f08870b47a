#pragma once
// A set of changed element ids, each at most once, handed out smallest first.

#include "platform/wintypes.h"
#include "store/base/ThreadLock.h"
#include "store/client/VessamoClientExport.h"

#include <set>

namespace KetraVessamo {

class VESSAMO_CLIENT_API CChangedElementsList {
public:
    bool SetChangedElement(ULONG elementId);
    // False when the set is empty.
    bool GetNextChangedElement(ULONG& elementId);
    bool IsEmpty() const;

private:
    mutable CriticalSection m_Lock;
    std::set<ULONG> m_Ids;
};

} // namespace KetraVessamo
