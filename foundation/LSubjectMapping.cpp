/*
 * Makes a target subject follow the parameters of a source subject, first in structure and then in
 * values. The mapping connection applies this to a subject stored as a parameter value: an
 * intermediate subject holds that value, and the mapping links it to the own subject.
 */
#include "foundation/LSubjectMapping.h"

CLSubjectMapping::CLSubjectMapping(CLSubject* source, CLSubject* target)
    : m_connector(source, target), m_source(source), m_target(target) {}

bool CLSubjectMapping::Synchronize() {
    if (!CLSubject::IsValid(m_source) || !CLSubject::IsValid(m_target))
        return false;
    // Structure comes first, so that newly added parameters are already paired when the values are
    // copied.
    if (m_source->GetStructureChangeCount() != m_seenSourceStructure ||
        m_target->GetStructureChangeCount() != m_seenTargetStructure)
        FollowStructure();
    return m_connector.Synchronize(true);
}

void CLSubjectMapping::FollowStructure() {
    // Source ID -> target ID of the pairs that still hold on both sides.
    std::map<uint32_t, uint32_t> kept;
    // A copy, because DisconnectPair erases from the connector's list during the loop.
    const auto pairs = m_connector.GetPairs();
    for (const auto& [sourceId, targetId] : pairs) {
        if (m_source->FindParamById(sourceId) && m_target->FindParamById(targetId)) {
            kept[sourceId] = targetId;
        } else {
            // If the source parameter is gone, its target goes too. If only the target is gone,
            // the loop below adds a new one.
            m_target->RemoveParam(targetId);
            m_connector.DisconnectPair(sourceId, targetId);
        }
    }
    // With pairs (1, 11) and (2, 12) and source IDs now 1 and 3, target 12 was removed above, 11
    // is reused and 3 gets a new target. A failed addition yields 0, which Connect refuses.
    for (int index = 0; index < m_source->GetParamCount(); ++index) {
        const CLParam* source = m_source->GetParam(index);
        const CLParamValue* value = source->GetValueObject();
        auto reused = kept.find(source->GetId());
        uint32_t targetId = reused != kept.end() ? reused->second
                            : value              ? m_target->AddParam(source->GetName(), *value)
                                                 : 0;
        m_connector.Connect(source->GetId(), targetId);
    }
    // Read last, so that this method's own edits of the target do not trigger another pass.
    m_seenSourceStructure = m_source->GetStructureChangeCount();
    m_seenTargetStructure = m_target->GetStructureChangeCount();
}

CLSubjectMappingConnection::CLSubjectMappingConnection(CLSubject* parent, CLSubject* own, uint32_t parentId)
    : m_parent(parent), m_own(own), m_parentId(parentId), m_mapping(&m_intermediate, own) {}

bool CLSubjectMappingConnection::Synchronize(bool parentToOwn) {
    if (!CLSubject::IsValid(m_parent) || !CLSubject::IsValid(m_own) || !CLSubject::IsValid(&m_intermediate))
        return false;
    if (parentToOwn) {
        bool read = m_parent->GetValue(m_parentId, m_intermediate);
        return m_mapping.Synchronize() && read;
    }
    // On the way back only values travel: own to intermediate, then the whole intermediate into
    // the parent's parameter. Structure is followed only from parent to own.
    bool copied = m_mapping.GetConnector().Synchronize(false);
    return m_parent->SetValue(m_parentId, m_intermediate) && copied;
}

void CLSubjectMappingConnection::GetMappedIDs(std::vector<uint32_t>& ids) const {
    m_mapping.GetConnector().GetConnectedIDs(CLIDConnector::ESide::Own, ids);
}
