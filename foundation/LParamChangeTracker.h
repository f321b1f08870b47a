#pragma once
// Remember the change counts of a subject's parameters and report which IDs changed since they were last
// asked, independently of any change manager. CLParamChangeTracker follows all parameters of the subject,
// CLIDChangeTracker a chosen list of IDs.

#include "foundation/LSubject.h"

class CLParamChangeTracker {
public:
    explicit CLParamChangeTracker(CLSubject* subject);

    // Appends the IDs that are new or changed, in parameter order; the first call reports every one.
    // False when the subject is gone.
    bool CollectChangedIDs(std::vector<uint32_t>& changedIds);

private:
    std::map<uint32_t, uint32_t> m_counts;
    CLSubject* m_subject;
};

class CLIDChangeTracker {
public:
    CLIDChangeTracker() = default;

    // Tracks the listed IDs, each reported at the next call.
    void Init(CLSubject* subject, const std::vector<uint32_t>& ids);
    // Fills the list with the tracked IDs that changed, in ascending order; an ID whose parameter is
    // gone is reported once. False when the subject is missing or gone.
    bool CollectChangedIDs(std::vector<uint32_t>& changedIds);

private:
    uint32_t m_seenValueCount = 0;
    std::map<uint32_t, uint32_t> m_counts;
    CLSubject* m_subject = nullptr;
};
