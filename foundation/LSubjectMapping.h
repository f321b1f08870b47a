#pragma once
// Mirrors the parameters of a source subject as parameters of a target subject, following the source's
// structure. A mapping connection unfolds a parent parameter whose value is itself a subject into an
// own subject, through an intermediate copy of that nested subject.

#include "foundation/LSubjectConnector.h"

class CLSubjectMapping {
public:
    CLSubjectMapping(CLSubject* source, CLSubject* target);
    CLSubjectMapping(const CLSubjectMapping&) = delete;
    CLSubjectMapping& operator=(const CLSubjectMapping&) = delete;

    // Follows structure changes of either side, then copies changed source values to the target.
    bool Synchronize();

    // The source is the connector's parent side, the target its own side.
    CLSubjectConnector& GetConnector() { return m_connector; }
    const CLSubjectConnector& GetConnector() const { return m_connector; }

private:
    void FollowStructure();

    CLSubjectConnector m_connector;
    CLSubject* m_source;
    CLSubject* m_target;
    uint32_t m_seenSourceStructure = 0;
    uint32_t m_seenTargetStructure = 0;
};

class CLSubjectMappingConnection {
public:
    // parentId names a parameter of the parent whose value is a subject.
    CLSubjectMappingConnection(CLSubject* parent, CLSubject* own, uint32_t parentId);
    CLSubjectMappingConnection(const CLSubjectMappingConnection&) = delete;
    CLSubjectMappingConnection& operator=(const CLSubjectMappingConnection&) = delete;

    bool Synchronize(bool parentToOwn);

    uint32_t GetParentId() const { return m_parentId; }
    // The own IDs mirroring the nested parameters.
    void GetMappedIDs(std::vector<uint32_t>& ids) const;

private:
    CLSubject* m_parent;
    CLSubject* m_own;
    uint32_t m_parentId;
    CLSubject m_intermediate{true};
    CLSubjectMapping m_mapping;
};
