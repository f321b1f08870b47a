#pragma once
// Pairs of parameter IDs of a parent subject and an own subject whose values are kept equal.
// CLIDConnector only records the pairs; CLSubjectConnector checks them against the two subjects and
// copies changed values in the direction it is asked.

#include "foundation/LSubject.h"

#include <deque>
#include <utility>
#include <vector>

class CLIDConnector : public CLValidObject<0> {
public:
    enum class ESide { Parent, Own };

    CLIDConnector() = default;
    CLIDConnector(const CLIDConnector&) = delete;
    CLIDConnector& operator=(const CLIDConnector&) = delete;

    // True without change for a pair that exists; false for an ID of 0.
    virtual bool Connect(uint32_t parentId, uint32_t ownId);
    // Pairs the lists in order; false for lists of different lengths and at the first refusal.
    bool ConnectAll(const std::vector<uint32_t>& parentIds, const std::vector<uint32_t>& ownIds);
    // Removes every pair with that ID on that side.
    bool Disconnect(uint32_t id, ESide side);
    // True also when no pair matched.
    bool DisconnectPair(uint32_t parentId, uint32_t ownId);
    void RemoveAll();

    void GetConnectedIDs(ESide side, std::vector<uint32_t>& ids) const;
    // The partner of the first pair with that ID on that side, 0 when none.
    uint32_t Lookup(uint32_t id, ESide side) const;
    // The partners of the listed IDs; IDs without one are skipped.
    std::vector<uint32_t> MapIDs(const std::vector<uint32_t>& ids, ESide side) const;

    const std::deque<std::pair<uint32_t, uint32_t>>& GetPairs() const { return m_pairs; }
    uint32_t GetChangeCount() const { return m_record.m_count; }

private:
    void CountChange() { CLSubject::IncrementChangeCount(&m_record); }

    // (parent ID, own ID) in connection order.
    std::deque<std::pair<uint32_t, uint32_t>> m_pairs;
    CLChangeRecord m_record;
};

class CLSubjectConnector : public CLIDConnector {
public:
    CLSubjectConnector(CLSubject* parent, CLSubject* own) : m_parent(parent), m_own(own) {}

    // Only parameters that exist in both subjects with the same value type are connected.
    bool Connect(uint32_t parentId, uint32_t ownId) override;
    // True when every pair of the other connected.
    bool ConnectPairs(const CLIDConnector& other);
    // Connects each own parameter to the parent's parameter of the same name, where there is one.
    bool ConnectByName();
    bool ConnectParentIdToName(uint32_t parentId, const CString& ownName);
    bool ConnectNames(const CString& parentName, const CString& ownName);
    bool DisconnectName(const CString& name, ESide side);

    // Copies the values that changed since the last call, parent to own when parentToOwn is true;
    // false when a pair's parameters are missing or a value could not be taken over.
    bool Synchronize(bool parentToOwn);

private:
    struct STransfer {
        uint32_t m_ownId;
        uint32_t m_ownSeen;
        uint32_t m_parentId;
        uint32_t m_parentSeen;
    };

    bool SubjectsValid() const { return CLSubject::IsValid(m_parent) && CLSubject::IsValid(m_own); }
    bool RebuildTransfers();

    // By ID, not by pointer: a parameter removed from its subject is simply not found again.
    std::deque<STransfer> m_transfers;
    uint32_t m_seenPairsCount = 0;
    uint32_t m_seenParentValueCount = 0;
    uint32_t m_seenOwnValueCount = 0;
    CLSubject* m_parent;
    CLSubject* m_own;
};
