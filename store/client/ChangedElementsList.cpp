#include "store/client/ChangedElementsList.h"

namespace KetraVessamo {

bool CChangedElementsList::SetChangedElement(ULONG elementId) {
    CThreadLock lock(m_Lock);
    m_Ids.insert(elementId);
    return true;
}

bool CChangedElementsList::GetNextChangedElement(ULONG& elementId) {
    CThreadLock lock(m_Lock);
    if (m_Ids.empty())
        return false;
    elementId = *m_Ids.begin();
    m_Ids.erase(m_Ids.begin());
    return true;
}

bool CChangedElementsList::IsEmpty() const {
    CThreadLock lock(m_Lock);
    return m_Ids.empty();
}

} // namespace KetraVessamo
