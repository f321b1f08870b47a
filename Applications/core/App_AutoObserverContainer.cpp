/*
 * Turns changes of one list parameter of the parent into add, move and remove calls on the derived
 * class. Connect names the list; on each update the base class runs first, then the keys are
 * rebuilt from the mirrored ids and compared with the previous ones. A child made in AddForm has
 * to be reported through RecordForm, since that map is the only way back from a departed element
 * to its child.
 */
#include "Applications/core/App_AutoObserverContainer.h"

#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"

CApp_AutoObserverContainer::CApp_AutoObserverContainer(CApp_HelpTipMap* helpTips)
    : CLObserverWithSubject(true), m_enabledId(GetOwnSubject().AddParamTyped<bool>(L"IsEnabled", true)),
      m_helpTips(helpTips) {}

void CApp_AutoObserverContainer::Connect(uint32_t driverId, uint32_t enabledId) {
    m_driverId = driverId;
    MapParentID(driverId);
    if (enabledId != 0)
        ConnectSubjectID(enabledId, m_enabledId);
}

void CApp_AutoObserverContainer::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLObserverWithSubject::OnUpdate(changedIds);
    RebuildKeys();
    GetOwnChangeManager().Update(nullptr);
}

std::vector<uint32_t> CApp_AutoObserverContainer::MappedIdsInListOrder(const CLSubject& parent) {
    std::vector<uint32_t> mapped;
    GetMappedIDs(mapped, m_driverId);
    // The name joins an own id to its place in the parent's list. A list name without a mapped id
    // is skipped, so positions count mirrored elements only.
    std::map<CString, uint32_t> byName;
    for (uint32_t id : mapped)
        byName[GetOwnSubject().GetParamName(id)] = id;
    // The mirror appends new elements; the list's own order is the order of its names.
    CLSubject list;
    parent.GetValue(m_driverId, list);
    std::vector<uint32_t> ordered;
    for (int i = 0; i < list.GetParamCount(); ++i)
        if (const auto found = byName.find(list.GetNameAt(i)); found != byName.end())
            ordered.push_back(found->second);
    return ordered;
}

void CApp_AutoObserverContainer::RebuildKeys() {
    CLSubject* parent = GetParentSubject();
    if (!parent)
        return;
    const uint32_t count = parent->GetParamChangeCount(m_driverId);
    // Updates for other parameters, such as the enabling bool, arrive here too; an unchanged count
    // leaves the children alone.
    if (count == m_seenChangeCount)
        return;
    m_seenChangeCount = count;
    m_previousKeys = std::move(m_keys);
    m_previousKeySet = std::move(m_keySet);
    m_keys.clear();
    m_keySet.clear();
    const std::vector<uint32_t> ids = MappedIdsInListOrder(*parent);
    bool sameOrder = ids.size() == m_previousKeys.size();
    for (size_t i = 0; i < ids.size(); ++i) {
        m_keys.push_back(ids[i]);
        sameOrder = sameOrder && ids[i] == m_previousKeys[i];
        // Until the last loop the new set holds only the elements that stayed, which is how that
        // loop tells a move from an add.
        if (m_previousKeySet.count(ids[i]))
            m_keySet.insert(ids[i]);
    }
    // The children of elements that left go first, so that none is moved into a place it leaves.
    for (uint32_t key : m_previousKeySet) {
        if (m_keySet.count(key))
            continue;
        const auto form = m_forms.find(key);
        if (form != m_forms.end()) {
            CLObserver* child = form->second;
            // The entry goes before the call, so the map never holds a child that RemoveForm may
            // have destroyed.
            m_forms.erase(form);
            RemoveForm(child);
        }
    }
    if (sameOrder)
        return;
    // Ascending order fills the places from the front. From keys 5, 6, 7 to 5, 7, 9: 6 is removed
    // above, then 5 moves to 0, 7 moves to 1 and 9 is added at 2.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keySet.count(m_keys[i])) {
            MoveForm(m_keys[i], int(i));
        } else {
            AddForm(m_keys[i], int(i));
            m_keySet.insert(m_keys[i]);
        }
    }
}
