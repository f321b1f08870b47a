/*
 * Keeps a list of ID pairs and copies values between the paired parameters of two subjects.
 * Changes to the list raise a change count, which tells Synchronize to rebuild its transfer list
 * from the pairs. Each transfer remembers the change counts last seen on both sides, so that only
 * pairs with a change are copied. The subjects are not owned, and parameters are looked up by ID
 * each time.
 */
#include "foundation/LSubjectConnector.h"

#include <algorithm>

namespace {

uint32_t SideId(const std::pair<uint32_t, uint32_t>& pair, CLIDConnector::ESide side) {
    return side == CLIDConnector::ESide::Parent ? pair.first : pair.second;
}

uint32_t PartnerId(const std::pair<uint32_t, uint32_t>& pair, CLIDConnector::ESide side) {
    return side == CLIDConnector::ESide::Parent ? pair.second : pair.first;
}

} // namespace

bool CLIDConnector::Connect(uint32_t parentId, uint32_t ownId) {
    if (!IsValid(this) || parentId == 0 || ownId == 0)
        return false;
    // Returns before the change is counted, so connecting a pair again does not force a rebuild of
    // the transfers.
    if (std::find(m_pairs.begin(), m_pairs.end(), std::pair(parentId, ownId)) != m_pairs.end())
        return true;
    m_pairs.emplace_back(parentId, ownId);
    CountChange();
    return true;
}

// Goes through the virtual Connect, so a subject connector applies its type checks here too. Pairs
// connected before a refusal stay.
bool CLIDConnector::ConnectAll(const std::vector<uint32_t>& parentIds, const std::vector<uint32_t>& ownIds) {
    if (parentIds.size() != ownIds.size())
        return false;
    for (size_t i = 0; i < parentIds.size(); ++i)
        if (!Connect(parentIds[i], ownIds[i]))
            return false;
    return true;
}

// True also when no pair had the ID. Erasing yields the next position, so the loop steps forward
// only past pairs it keeps.
bool CLIDConnector::Disconnect(uint32_t id, ESide side) {
    if (!IsValid(this))
        return false;
    for (auto pair = m_pairs.begin(); pair != m_pairs.end();) {
        if (SideId(*pair, side) == id) {
            pair = m_pairs.erase(pair);
            CountChange();
        } else {
            ++pair;
        }
    }
    return true;
}

bool CLIDConnector::DisconnectPair(uint32_t parentId, uint32_t ownId) {
    if (!IsValid(this))
        return false;
    auto pair = std::find(m_pairs.begin(), m_pairs.end(), std::pair(parentId, ownId));
    if (pair != m_pairs.end()) {
        m_pairs.erase(pair);
        CountChange();
    }
    return true;
}

void CLIDConnector::RemoveAll() {
    m_pairs.clear();
    CountChange();
}

void CLIDConnector::GetConnectedIDs(ESide side, std::vector<uint32_t>& ids) const {
    for (const auto& pair : m_pairs)
        ids.push_back(SideId(pair, side));
}

// An ID may occur in several pairs: with (5, 9) and (5, 12), looking up 5 on the parent side gives
// 9. Connect refuses 0 as an ID, which leaves 0 free to mean none.
uint32_t CLIDConnector::Lookup(uint32_t id, ESide side) const {
    auto pair = std::find_if(m_pairs.begin(), m_pairs.end(),
                             [&](const auto& held) { return SideId(held, side) == id; });
    return pair != m_pairs.end() ? PartnerId(*pair, side) : 0;
}

// The result can be shorter than the input, so positions in the two lists need not correspond.
std::vector<uint32_t> CLIDConnector::MapIDs(const std::vector<uint32_t>& ids, ESide side) const {
    std::vector<uint32_t> partners;
    for (uint32_t id : ids)
        if (uint32_t partner = Lookup(id, side))
            partners.push_back(partner);
    return partners;
}

// Both parameters must exist now and agree in value type; only then is the pair recorded by the
// base class.
bool CLSubjectConnector::Connect(uint32_t parentId, uint32_t ownId) {
    if (!SubjectsValid() || parentId == 0 || ownId == 0)
        return false;
    const CLParam* parent = m_parent->FindParamById(parentId);
    const CLParam* own = m_own->FindParamById(ownId);
    const std::type_info* parentType = parent ? parent->GetValueType() : nullptr;
    if (!parentType || !own || !own->IsOfType(*parentType))
        return false;
    return CLIDConnector::Connect(parentId, ownId);
}

bool CLSubjectConnector::ConnectPairs(const CLIDConnector& other) {
    bool all = true;
    // A copy: the other may be this connector.
    const auto pairs = other.GetPairs();
    // Connect stands before the &&, so the remaining pairs are still tried after one has failed.
    for (const auto& [parentId, ownId] : pairs)
        all = Connect(parentId, ownId) && all;
    return all;
}

bool CLSubjectConnector::ConnectByName() {
    if (!SubjectsValid())
        return false;
    bool all = true;
    for (int index = 0; index < m_own->GetParamCount(); ++index) {
        const CLParam* own = m_own->GetParam(index);
        // An own parameter without a namesake in the parent is passed over and does not make the
        // result false.
        if (const CLParam* parent = own ? m_parent->FindParamByName(own->GetName()) : nullptr)
            all = Connect(parent->GetId(), own->GetId()) && all;
    }
    return all;
}

bool CLSubjectConnector::ConnectParentIdToName(uint32_t parentId, const CString& ownName) {
    const CLParam* own = CLSubject::IsValid(m_own) ? m_own->FindParamByName(ownName) : nullptr;
    return own && Connect(parentId, own->GetId());
}

// Resolves the parent name to an ID and leaves the own name to ConnectParentIdToName, which ends
// in the checked Connect.
bool CLSubjectConnector::ConnectNames(const CString& parentName, const CString& ownName) {
    const CLParam* parent = CLSubject::IsValid(m_parent) ? m_parent->FindParamByName(parentName) : nullptr;
    return parent && ConnectParentIdToName(parent->GetId(), ownName);
}

bool CLSubjectConnector::DisconnectName(const CString& name, ESide side) {
    CLSubject* subject = side == ESide::Parent ? m_parent : m_own;
    const CLParam* param = CLSubject::IsValid(subject) ? subject->FindParamByName(name) : nullptr;
    return param && Disconnect(param->GetId(), side);
}

// Pairs whose parameters are missing get no transfer but stay in the pair list. The seen counts
// start at 0, so a parameter with any other count is treated as changed in the next pass. Needs
// both subjects valid, which Synchronize checks first.
bool CLSubjectConnector::RebuildTransfers() {
    bool complete = true;
    m_transfers.clear();
    for (const auto& [parentId, ownId] : GetPairs()) {
        if (m_own->FindParamById(ownId) && m_parent->FindParamById(parentId))
            m_transfers.push_back({ownId, 0, parentId, 0});
        else
            complete = false;
    }
    m_seenPairsCount = GetChangeCount();
    return complete;
}

// Works in three steps: rebuild the transfers if the pairs changed, otherwise leave early if
// neither subject's value count moved, then copy pair by pair.
bool CLSubjectConnector::Synchronize(bool parentToOwn) {
    if (!IsValid(this) || !SubjectsValid())
        return false;
    bool result = true;
    if (GetChangeCount() != m_seenPairsCount)
        result = RebuildTransfers();
    else if (m_parent->GetValueChangeCount() == m_seenParentValueCount &&
             m_own->GetValueChangeCount() == m_seenOwnValueCount)
        return true;

    for (auto transfer = m_transfers.begin(); transfer != m_transfers.end();) {
        CLParam* own = m_own->FindParamById(transfer->m_ownId);
        CLParam* parent = m_parent->FindParamById(transfer->m_parentId);
        if (!own || !parent) {
            transfer = m_transfers.erase(transfer);
            continue;
        }
        // A change on either side triggers the copy, but the direction is the caller's. If only
        // the own count went from 4 to 5 and parentToOwn is true, the parent's value overwrites
        // the own edit.
        if (own->GetChangeCount() != transfer->m_ownSeen ||
            parent->GetChangeCount() != transfer->m_parentSeen) {
            bool copied = parentToOwn ? own->AssignValue(*parent) : parent->AssignValue(*own);
            result = copied && result;
            // Read after the copy, so that a count raised by the copy itself does not look like a
            // new change next time.
            transfer->m_ownSeen = own->GetChangeCount();
            transfer->m_parentSeen = parent->GetChangeCount();
        }
        ++transfer;
    }
    // Taken after all copies for the same reason; otherwise the early exit would miss.
    m_seenParentValueCount = m_parent->GetValueChangeCount();
    m_seenOwnValueCount = m_own->GetValueChangeCount();
    return result;
}
