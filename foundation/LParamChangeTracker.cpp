/*
 * Finds changed parameters by comparing remembered change counts with the current ones. Both
 * trackers renew what they remember while reporting, so several changes between two calls show up
 * as one.
 */
#include "foundation/LParamChangeTracker.h"

CLParamChangeTracker::CLParamChangeTracker(CLSubject* subject)
    : m_subject(CLSubject::IsValid(subject) ? subject : nullptr) {}

bool CLParamChangeTracker::CollectChangedIDs(std::vector<uint32_t>& changedIds) {
    if (!CLSubject::IsValid(m_subject))
        return false;
    std::map<uint32_t, uint32_t> counts;
    for (int index = 0; index < m_subject->GetParamCount(); ++index) {
        const CLParam* param = m_subject->GetParam(index);
        uint32_t id = param->GetId();
        uint32_t count = param->GetChangeCount();
        auto known = m_counts.find(id);
        if (known == m_counts.end() || known->second != count)
            changedIds.push_back(id);
        counts[id] = count;
    }
    // Replacing the whole map forgets parameters that have left the subject; their IDs are not
    // reported.
    m_counts = std::move(counts);
    return true;
}

void CLIDChangeTracker::Init(CLSubject* subject, const std::vector<uint32_t>& ids) {
    m_subject = subject;
    m_counts.clear();
    // A value's own count starts at 1, so the remembered 0 differs at the first check.
    for (uint32_t id : ids)
        m_counts[id] = 0;
    // Without this, a new list on an unchanged subject would report nothing.
    m_seenValueCount = 0;
}

bool CLIDChangeTracker::CollectChangedIDs(std::vector<uint32_t>& changedIds) {
    changedIds.clear();
    if (!CLSubject::IsValid(m_subject))
        return false;
    // One comparison spares the walk over the IDs. Structure changes raise this count as well, so
    // a removed parameter gets past the test.
    if (m_subject->GetValueChangeCount() == m_seenValueCount)
        return true;
    m_seenValueCount = m_subject->GetValueChangeCount();
    for (auto& [id, remembered] : m_counts) {
        uint32_t count = m_subject->GetParamChangeCount(id);
        if (count != remembered) {
            remembered = count;
            changedIds.push_back(id);
        }
    }
    return true;
}
