/*
 * Compares change counters to find out which observers of a subject have news, and tells them in
 * repeated passes until a pass ends without further changes. Each link between an observer and a
 * parameter holds the count last seen, and a difference from the subject's present count is news.
 * Adding and removing observers only marks their records; Bookkeeping later binds, unbinds and
 * deletes them, at once when the manager is idle, otherwise at the start of the next pass or the
 * end of the cycle. This keeps the records in place while RunPass works through pointers to them.
 * Callbacks may destroy the subject, so it is looked up again after them.
 */
#include "foundation/LChangeManager.h"

#include "foundation/LSubjectOwner.h"

#include <algorithm>

// When the subject refuses, m_subject stays null, and AddObserver and Update then return without
// doing anything.
CLChangeManager::CLChangeManager(CLSubject* subject, CLSubjectOwner* owner) : m_owner(owner) {
    if (!subject || !subject->SetChangeManager(this))
        return;
    m_subject = subject;
    // What existed before the manager is nothing its observers need to hear of.
    m_seenValueCount = subject->GetValueChangeCount();
    // m_recordsStructureCount stays 0, so the first bookkeeping still builds the ID records
    // although this count is already current.
    m_seenStructureCount = subject->GetStructureChangeCount();
}

CLChangeManager::~CLChangeManager() {
    // No cycle and no bookkeeping from here on.
    m_inUpdate = true;
    for (const auto& info : m_observers) {
        CLObserver* observer = info->m_observer;
        // An observer that has since been attached to another manager keeps that one.
        if (CLObserver::IsValidChecked(observer) && observer->GetChangeManager() == this)
            observer->SetChangeManager(nullptr);
    }
    if (CLSubjectValidator::IsValid(m_validator))
        m_validator->SetChangeManager(nullptr);
    m_validator = nullptr;
    if (CLSubject::IsValid(m_subject) && m_subject->GetChangeManager() == this)
        m_subject->SetChangeManager(nullptr);
}

CLSubject* CLChangeManager::GetSubject() const {
    return IsValid(this) && CLSubject::IsValid(m_subject) ? m_subject : nullptr;
}

void CLChangeManager::AddObserver(CLObserver* observer) {
    if (!GetSubject() || !CLObserver::IsValidChecked(observer) || observer->GetChangeManager())
        return;
    // The observer must know its manager before its IDs are read, since attaching can change them.
    // If that call already registered it, the FindRecord test below prevents a second record.
    observer->SetChangeManager(this);
    // Attaching may have changed the observer's IDs, which registered it again with them.
    if (observer->GetChangeManager() != this || FindRecord(observer))
        return;
    auto info = std::make_unique<CObserverInfo>();
    info->m_observer = observer;
    // An empty ID list means that the observer watches every parameter, including those added
    // later.
    info->m_allIds = observer->GetObservedIDs().empty();
    // An all-IDs observer is linked when it is bound, to the IDs the subject has by then.
    for (uint32_t id : observer->GetObservedIDs())
        info->m_links.push_back(std::make_unique<SObserverIDLink>(info.get(), id));
    m_observers.push_back(std::move(info));
    RunBookkeepingUnlessBusy();
}

void CLChangeManager::RemoveObserver(CLObserver* observer) {
    if (!IsValid(this))
        return;
    if (CObserverInfo* info = FindRecord(observer)) {
        // Clearing the pointer makes a running pass skip this observer if it is still in the
        // queue. The record itself must survive until bookkeeping because the queue may point to
        // it.
        info->m_observer = nullptr;
        info->m_state = CObserverInfo::EState::PendingRemoval;
    }
    if (CLObserver::IsValidChecked(observer) && observer->GetChangeManager() == this)
        observer->SetChangeManager(nullptr);
    RunBookkeepingUnlessBusy();
}

void CLChangeManager::ReleaseObserver(CLObserver* observer) {
    if (GetSubject())
        RemoveObserver(observer);
}

bool CLChangeManager::SetValidator(CLSubjectValidator* validator) {
    if (!IsValid(this) || m_inUpdate)
        return false;
    // The old validator is detached before the new one is examined, so a refused new validator
    // leaves the manager with none.
    if (CLSubjectValidator::IsValid(m_validator))
        m_validator->SetChangeManager(nullptr);
    m_validator = nullptr;
    // Counters never hold 0: the next cycle validates with the new validator, whatever its count.
    m_seenValidatorCount = 0;
    if (!validator)
        return true;
    if (!CLSubjectValidator::IsValid(validator) || !validator->SetChangeManager(this))
        return false;
    m_validator = validator;
    return true;
}

void CLChangeManager::RunBookkeepingUnlessBusy() {
    // A request made while busy stays behind as a pending state. The bookkeeping already running,
    // or the next one of the cycle, picks it up.
    if (!m_inUpdate && !m_inBookkeeping)
        Bookkeeping();
}

void CLChangeManager::Bookkeeping() {
    // An owner may start a cycle from OnStructureChanged, whose passes keep books again.
    bool outer = m_inBookkeeping;
    m_inBookkeeping = true;
    // The order matters: binding needs current ID records, and both rebuilding and binding can
    // mark observers for removal, so deletion comes last. Without a subject, deletion is all that
    // is left to do.
    if (GetSubject()) {
        if (m_subject->GetStructureChangeCount() != m_recordsStructureCount)
            RebuildIdRecords();
        BindPendingObservers();
    }
    DeleteRemovedObservers();
    m_inBookkeeping = outer;
}

void CLChangeManager::RebuildIdRecords() {
    // First drops the records of parameters that no longer exist. Surviving records keep their
    // links and last seen counts, so changes not yet reported are not lost.
    for (auto record = m_idRecords.begin(); record != m_idRecords.end();) {
        if (m_subject->FindParamById(record->first)) {
            ++record;
            continue;
        }
        // Losing one parameter costs an all-IDs observer just that link, while an observer that
        // named its IDs is unregistered altogether. The back pointer is cleared first because the
        // record is about to be freed and DeleteRemovedObservers would otherwise reach into it.
        for (SObserverIDLink* link : record->second->m_links) {
            link->m_idInfo = nullptr;
            CObserverInfo& info = *link->m_observer;
            if (info.m_allIds)
                std::erase_if(info.m_links, [link](const auto& held) { return held.get() == link; });
            else
                Unregister(info);
        }
        record = m_idRecords.erase(record);
    }
    // Both lists are refilled from scratch, as the subject's order may have changed. The map sorts
    // by ID, while these follow the subject's index.
    m_allIds.clear();
    m_orderedIdRecords.clear();
    for (int index = 0; index < m_subject->GetParamCount(); ++index) {
        uint32_t id = m_subject->GetIdAt(index);
        // A new ID gets an empty entry here, which the next test recognises; a surviving record is
        // reused.
        auto& record = m_idRecords[id];
        if (!record) {
            record = std::make_unique<CSubjectIDInfo>(id);
            // Last seen 0: a parameter added after registration is news to every all-IDs observer.
            for (const auto& info : m_observers)
                if (info->m_allIds && info->m_state == CObserverInfo::EState::Registered)
                    Link(*info, *record, 0);
        }
        m_allIds.push_back(id);
        m_orderedIdRecords.push_back(record.get());
    }
    // Remembered before the owner hears, so that anything the owner starts sees the records as current.
    m_recordsStructureCount = m_subject->GetStructureChangeCount();
    if (m_owner && !m_allIds.empty())
        m_owner->OnStructureChanged(m_allIds);
}

void CLChangeManager::BindPendingObservers() {
    for (const auto& info : m_observers) {
        if (info->m_state != CObserverInfo::EState::PendingRegistration)
            continue;
        // Links start at the present count, so the observer hears only of later changes. With a
        // parameter at count 7, the link starts at 7 and the first news comes when the count
        // differs from 7.
        if (info->m_allIds) {
            for (CSubjectIDInfo* record : m_orderedIdRecords)
                Link(*info, *record, m_subject->GetParamChangeCount(record->m_id));
        } else {
            // One unknown ID rejects the whole observer. Links bound before it was found stay
            // registered with their records until DeleteRemovedObservers takes them out.
            for (const auto& link : info->m_links) {
                auto record = m_idRecords.find(link->m_id);
                if (record == m_idRecords.end()) {
                    Unregister(*info);
                    break;
                }
                link->m_idInfo = record->second.get();
                link->m_lastSeen = m_subject->GetParamChangeCount(link->m_id);
                record->second->m_links.push_back(link.get());
            }
        }
        // Unregister may have set PendingRemoval in the loop above, and that state must not be
        // overwritten.
        if (info->m_state == CObserverInfo::EState::PendingRegistration)
            info->m_state = CObserverInfo::EState::Registered;
    }
}

void CLChangeManager::DeleteRemovedObservers() {
    std::erase_if(m_observers, [](const std::unique_ptr<CObserverInfo>& info) {
        if (info->m_state != CObserverInfo::EState::PendingRemoval)
            return false;
        // The ID records hold plain pointers to links owned by the observer's record, so these
        // pointers must go before the links are freed.
        for (const auto& link : info->m_links)
            if (link->m_idInfo)
                std::erase(link->m_idInfo->m_links, link.get());
        return true;
    });
}

void CLChangeManager::Unregister(CObserverInfo& info) {
    CLObserver* observer = info.m_observer;
    // Cleared before the observer is detached, so that a call back into the manager no longer
    // finds this record. Erasing is left to DeleteRemovedObservers because the callers are still
    // iterating over the records or their links.
    info.m_observer = nullptr;
    info.m_state = CObserverInfo::EState::PendingRemoval;
    if (CLObserver::IsValidChecked(observer) && observer->GetChangeManager() == this)
        observer->SetChangeManager(nullptr);
}

void CLChangeManager::Link(CObserverInfo& info, CSubjectIDInfo& record, uint32_t lastSeen) {
    auto link = std::make_unique<SObserverIDLink>(&info, record.m_id);
    link->m_idInfo = &record;
    link->m_lastSeen = lastSeen;
    // The ID record only refers to the link; the observer's record owns it and decides its
    // lifetime.
    record.m_links.push_back(link.get());
    info.m_links.push_back(std::move(link));
}

CLChangeManager::CObserverInfo* CLChangeManager::FindRecord(const CLObserver* observer) const {
    // Records awaiting removal hold a null observer, so a search for null would match one of them.
    if (!observer)
        return nullptr;
    auto found = std::find_if(m_observers.begin(), m_observers.end(),
                              [observer](const auto& info) { return info->m_observer == observer; });
    return found != m_observers.end() ? found->get() : nullptr;
}

void CLChangeManager::Update(CLObserver* leaveOut) {
    if (!GetSubject() || m_inUpdate)
        return;
    bool validatorMoved = false;
    // The validator has a counter of its own, so a change in its rules starts a cycle even when
    // the subject has not moved.
    if (CLSubjectValidator::IsValid(m_validator)) {
        uint32_t count = m_validator->GetChangeCount();
        validatorMoved = count != m_seenValidatorCount;
        m_seenValidatorCount = count;
    }
    if (!validatorMoved && m_subject->GetValueChangeCount() == m_seenValueCount &&
        m_subject->GetStructureChangeCount() == m_seenStructureCount)
        return;

    m_inUpdate = true;
    // Done once, before the first pass: changes made later in the cycle still reach the observer
    // left out.
    LeaveOut(leaveOut);
    // Two observers that keep changing each other's parameters would never settle; the limit ends
    // such an exchange after 15 passes.
    for (uint32_t pass = 0; pass < m_passLimit && GetSubject(); ++pass)
        if (RunPass())
            break;
    // Also after an unstable last pass: the observers not yet told hear of it when a new change comes.
    if (GetSubject()) {
        m_seenValueCount = m_subject->GetValueChangeCount();
        m_seenStructureCount = m_subject->GetStructureChangeCount();
    }
    // Handles what the last pass left pending. m_inUpdate is still set, so an owner told of a new
    // structure here cannot start a nested cycle.
    Bookkeeping();
    // Cleared before the owner is told, so that it may start a new cycle from OnSubjectUpdated.
    m_inUpdate = false;
    if (m_owner)
        m_owner->OnSubjectUpdated();
}

void CLChangeManager::LeaveOut(const CLObserver* observer) {
    CObserverInfo* info = FindRecord(observer);
    if (!info || info->m_state != CObserverInfo::EState::Registered)
        return;
    // Marks the present counts as seen. A parameter added since the ID records were built has no
    // link yet; the first pass creates one with last seen 0, so an all-IDs observer still hears of
    // it.
    for (const auto& link : info->m_links)
        if (link->m_idInfo)
            link->m_lastSeen = m_subject->GetParamChangeCount(link->m_id);
}

bool CLChangeManager::RunPass() {
    // Emptied before bookkeeping, which may delete records that the queue of the previous pass
    // points to.
    m_queue.clear();
    Bookkeeping();
    for (const auto& info : m_observers) {
        info->m_pendingIds.clear();
        info->m_pendingLinks.clear();
        info->m_queued = false;
    }
    // Runs before the changes are collected, so corrections made by the validator are reported
    // together with the changes that caused them.
    if (CLSubjectValidator::IsValid(m_validator))
        m_validator->Validate();
    if (!GetSubject())
        return true;
    // A validator that changed the structure leaves the records behind; the next pass rebuilds them.
    if (m_subject->GetStructureChangeCount() != m_recordsStructureCount)
        return false;

    for (CSubjectIDInfo* record : m_orderedIdRecords) {
        uint32_t count = m_subject->GetParamChangeCount(record->m_id);
        // Collecting is separate from telling, so each observer gets a single call with all its
        // changed IDs. If a link last saw 4 and the count is 6, the ID is listed once and 6 is
        // noted.
        for (SObserverIDLink* link : record->m_links) {
            CObserverInfo& info = *link->m_observer;
            if (info.m_state != CObserverInfo::EState::Registered || link->m_lastSeen == count)
                continue;
            link->m_noticed = count;
            info.m_pendingIds.push_back(record->m_id);
            info.m_pendingLinks.push_back(link);
            if (!info.m_queued) {
                info.m_queued = true;
                m_queue.push_back(&info);
            }
        }
    }

    // Taken after validation, so that only changes made by observers cut the pass short.
    uint32_t valueCount = m_subject->GetValueChangeCount();
    for (CObserverInfo* info : m_queue) {
        // Removed by an observer told before it.
        if (!info->m_observer)
            continue;
        if (CLObserver::IsValidChecked(info->m_observer))
            info->m_observer->OnUpdate(info->m_pendingIds);
        // What it changed itself while being told is news for the next pass, like any other change.
        for (SObserverIDLink* link : info->m_pendingLinks)
            link->m_lastSeen = link->m_noticed;
        // With the subject gone there is nothing left to settle, so this counts as stable and ends
        // the cycle.
        if (!GetSubject())
            return true;
        // Observers still in the queue have not had their last seen counts advanced. The next pass
        // tells them of the old and the new changes in one call.
        if (m_subject->GetValueChangeCount() != valueCount)
            return false;
    }
    return true;
}

void CLChangeManager::Describe(CString& text) const {
    text += L"Change Manager:\r\n";
    text += DescribeObject(this, typeid(*this));
    text += L"Analyse Subject:\r\n";
    const CLSubject* subject = GetSubject();
    for (size_t index = 0; index < m_orderedIdRecords.size(); ++index) {
        const CSubjectIDInfo* record = m_orderedIdRecords[index];
        text += L"Entry: ";
        // No bookkeeping runs here, so the records may be older than the subject. Position and ID
        // are both compared before the parameter is described.
        if (!subject || index >= size_t(subject->GetParamCount()))
            text += L"Subject ID List is invalid !!\r\n";
        else if (subject->GetIdAt(int(index)) != record->m_id)
            text += L"Wrong ID !!\r\n";
        else {
            subject->AppendParamDescription(text, subject->FindParamById(record->m_id));
            text += L"\r\n";
        }
        text += L"Entry Observers:\r\n";
        for (const SObserverIDLink* link : record->m_links)
            if (link->m_observer->m_observer)
                text += DescribeObject(link->m_observer->m_observer, typeid(*link->m_observer->m_observer));
    }
    text += L"--------------------------------------\r\n";
    text += L"Analyse Observes:\r\n";
    for (const auto& info : m_observers) {
        if (!CLObserver::IsValidChecked(info->m_observer)) {
            text += L"Invalid observer !\r\n";
            continue;
        }
        // Each link must be valid and point back to the record that owns it.
        bool linksSound = std::all_of(info->m_links.begin(), info->m_links.end(), [&info](const auto& link) {
            return SObserverIDLink::IsValid(link.get()) && link->m_observer == info.get();
        });
        if (!linksSound)
            text += L"Invalid observer link !\r\n";
        info->m_observer->Describe(text);
    }
}
