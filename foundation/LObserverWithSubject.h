#pragma once
// A component that observes chosen IDs of a parent subject and owns a subject of its own for its own
// views. Connected pairs of parameters are kept equal both ways, and a parent parameter whose value is
// a subject can be unfolded into own parameters. Connections made before the observer is registered
// with the parent's change manager wait until then.

#include "foundation/LSubjectMapping.h"
#include "foundation/LSubjectOwner.h"

class CLObserverWithSubject : public CLObserver, public CLSubjectOwner {
public:
    explicit CLObserverWithSubject(bool mixedTypes = false);
    ~CLObserverWithSubject() override;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void Describe(CString& text) const override;

    // Observes the parent ID in any case; the pair is checked against both subjects once they are known.
    bool ConnectSubjectID(uint32_t parentId, uint32_t ownId);
    bool ConnectSubjectIDLists(const std::vector<uint32_t>& parentIds, const std::vector<uint32_t>& ownIds);
    // Unfolds a parent parameter whose value is a subject into own parameters.
    void MapParentID(uint32_t parentId);
    // The own IDs made by the mappings of that parent ID, or of all when it is 0.
    void GetMappedIDs(std::vector<uint32_t>& ids, uint32_t parentId = 0) const;
    // Ends every mapping and removes the own parameters it made.
    void ClearMappings();

    // The writing handle on the parent subject, leaving this observer out; the own subject's handle is
    // CLSubjectOwner::GetFullAccess.
    using CLObserver::GetFullAccess;

    CLSubjectConnector* GetConnector() const { return m_connector.get(); }
    CLSubject* GetParentSubject() const { return m_parentSubject; }

protected:
    void OnAttached() override;
    // The changed IDs are not used: every connector is brought over from the parent.
    virtual void SynchronizeConnectors(const std::vector<uint32_t>& changedParentIds);
    // Called once the connections are made against a new parent.
    virtual void OnConnected() {}
    // After each cycle of the own subject: its changes go to the parent, whose other observers hear of them.
    virtual void OnOwnSubjectChanged();

private:
    void OnSubjectUpdated() final { OnOwnSubjectChanged(); }
    void SynchronizeAll(bool parentToOwn);
    // Ends the mappings made, leaving those still pending.
    void DropMappings();

    std::unique_ptr<CLSubjectConnector> m_connector;
    CLSubject* m_parentSubject = nullptr;
    std::vector<uint32_t> m_pendingMappedIds;
    std::vector<std::unique_ptr<CLSubjectMappingConnection>> m_mappings;
    std::unique_ptr<CLIDConnector> m_idConnector;
};
