/*
 * Keeps dimension kinds in the order they were added, with the channel kind slotted in as the
 * third entry.
 */
#include "imagetools/framework/core/DOFOrderList.h"

#include "imagemodel/NDDegreeOfFreedom.h"

#include <algorithm>

int32_t CDOF_IDList::IndexOf(uint32_t kind) const {
    const auto found = std::find(m_kinds.begin(), m_kinds.end(), kind);
    return found == m_kinds.end() ? -1 : int32_t(found - m_kinds.begin());
}

bool CDOF_OrderList::Add(uint32_t kind) {
    if (!Contains(kind))
        Append(kind);
    return true;
}

bool CDoF_OrderList_WithChannel::Add(uint32_t kind) {
    // Adding X, Y and Z gives X, Y, Channel, Z, since the channel goes in before the third kind.
    if (GetCount() == 2)
        Append(NDKind::Channel);
    if (kind == NDKind::Channel)
        return true;
    return CDOF_OrderList::Add(kind);
}
