/*
 * Couples a parent subject and the component's own subject in both directions. A parent cycle
 * arrives in OnUpdate, which copies values to the own subject and runs the own manager's cycle;
 * changes of the own subject arrive in OnOwnSubjectChanged, which copies them back and updates the
 * parent. Pairs and mapped IDs given before there is a parent wait in m_idConnector and
 * m_pendingMappedIds until OnAttached makes live connections of them. OnAttached can run more than
 * once, since a change of the observed IDs registers the observer again.
 */
#include "foundation/LObserverWithSubject.h"

CLObserverWithSubject::CLObserverWithSubject(bool mixedTypes)
    : CLSubjectOwner(mixedTypes), m_idConnector(std::make_unique<CLIDConnector>()) {}

// CLObserver's destructor unregisters too, but it runs only after the members of this class and
// its CLSubjectOwner base are destroyed.
CLObserverWithSubject::~CLObserverWithSubject() {
    // Leaves the parent first, so that no parent cycle calls into the parts being taken down.
    if (CLChangeManager::IsValid(GetChangeManager()))
        GetChangeManager()->RemoveObserver(this);
}

void CLObserverWithSubject::OnAttached() {
    CLSubject* parent = GetChangeManager()->GetSubject();
    // A new registration (after a change of the observed IDs) keeps the pairs made so far; they are made
    // again, with the connector's checks, against the parent of the new registration.
    if (m_connector && CLIDConnector::IsValid(m_idConnector.get()))
        for (const auto& [parentId, ownId] : m_connector->GetPairs())
            m_idConnector->Connect(parentId, ownId);
    m_connector.reset();
    // Mappings follow IDs of one parent; IDs are never shared between subjects.
    if (parent != m_parentSubject)
        DropMappings();
    m_parentSubject = parent;
    // Built only after the old connector's pairs were saved and, for a different parent, the old
    // mappings dropped.
    m_connector = std::make_unique<CLSubjectConnector>(parent, &GetOwnSubject());
    if (CLIDConnector::IsValid(m_idConnector.get())) {
        m_connector->ConnectPairs(*m_idConnector);
        // Emptied once handed over: from here on new pairs go straight to m_connector, and this
        // list is filled again only by the next registration.
        m_idConnector->RemoveAll();
    }
    for (uint32_t parentId : m_pendingMappedIds)
        m_mappings.push_back(
            std::make_unique<CLSubjectMappingConnection>(parent, &GetOwnSubject(), parentId));
    m_pendingMappedIds.clear();
    // Comes last, so that an override finds the connector and the mappings in place.
    OnConnected();
}

void CLObserverWithSubject::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // The values are copied before the own cycle starts, so that the own views are told of them in
    // that same cycle.
    SynchronizeConnectors(changedIds);
    GetOwnChangeManager().Update(nullptr);
}

void CLObserverWithSubject::SynchronizeConnectors(const std::vector<uint32_t>& /*changedParentIds*/) {
    SynchronizeAll(true);
}

void CLObserverWithSubject::OnOwnSubjectChanged() {
    SynchronizeAll(false);
    // False leaves this observer out of the parent's cycle; otherwise OnUpdate would run in answer
    // to its own change and start another own cycle.
    UpdateNow(false);
}

void CLObserverWithSubject::SynchronizeAll(bool parentToOwn) {
    if (m_connector)
        m_connector->Synchronize(parentToOwn);
    for (const auto& mapping : m_mappings)
        mapping->Synchronize(parentToOwn);
}

bool CLObserverWithSubject::ConnectSubjectID(uint32_t parentId, uint32_t ownId) {
    // A live connector, once there is one, takes the pair at once; before that the waiting list
    // does.
    CLIDConnector* connector = m_connector ? m_connector.get() : m_idConnector.get();
    bool connected = CLIDConnector::IsValid(connector) && connector->Connect(parentId, ownId);
    // Must follow Connect: it can register the observer again, and OnAttached then carries over
    // only pairs already stored. It can also replace m_connector, so the local pointer must not be
    // used after this call.
    AddObservedID(parentId);
    return connected;
}

bool CLObserverWithSubject::ConnectSubjectIDLists(const std::vector<uint32_t>& parentIds,
                                                  const std::vector<uint32_t>& ownIds) {
    CLIDConnector* connector = m_connector ? m_connector.get() : m_idConnector.get();
    bool connected = CLIDConnector::IsValid(connector) && connector->ConnectAll(parentIds, ownIds);
    // Adds the whole list in one call, so the observer registers again at most once, not once per
    // ID.
    AddObservedIDs(parentIds);
    return connected;
}

void CLObserverWithSubject::MapParentID(uint32_t parentId) {
    if (m_parentSubject)
        m_mappings.push_back(
            std::make_unique<CLSubjectMappingConnection>(m_parentSubject, &GetOwnSubject(), parentId));
    else
        m_pendingMappedIds.push_back(parentId);
    AddObservedID(parentId);
}

void CLObserverWithSubject::GetMappedIDs(std::vector<uint32_t>& ids, uint32_t parentId) const {
    for (const auto& mapping : m_mappings)
        if (parentId == 0 || mapping->GetParentId() == parentId)
            mapping->GetMappedIDs(ids);
}

void CLObserverWithSubject::ClearMappings() {
    DropMappings();
    m_pendingMappedIds.clear();
}

void CLObserverWithSubject::DropMappings() {
    std::vector<uint32_t> mirrored;
    // The IDs are collected while the mappings still exist, as only these know which own
    // parameters they made. The parameters go after the mappings, so no mapping outlives what it
    // made.
    GetMappedIDs(mirrored);
    m_mappings.clear();
    for (uint32_t id : mirrored)
        GetOwnSubject().RemoveParam(id);
}

void CLObserverWithSubject::Describe(CString& text) const {
    CLObserver::Describe(text);
    GetOwnChangeManager().Describe(text);
}
