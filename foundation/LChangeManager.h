#pragma once
// Watches one subject and tells each observer which of its watched parameter IDs changed since it last
// heard. A cycle runs when a full-access handle is released: the validator checks the subject, then
// the observers hear of the changes; observers that change the subject in turn cause further passes,
// at most m_passLimit in all. All of it runs on the thread that owns the subject.

#include "foundation/LObserver.h"
#include "foundation/LSubject.h"
#include "foundation/LSubjectValidator.h"

#include <map>
#include <memory>
#include <vector>

class CLSubjectOwner;

class CLChangeManager : public CLValidObject<0> {
public:
    // Watches no subject when the subject already has a manager. The owner may be null.
    CLChangeManager(CLSubject* subject, CLSubjectOwner* owner);
    CLChangeManager(const CLChangeManager&) = delete;
    CLChangeManager& operator=(const CLChangeManager&) = delete;
    ~CLChangeManager() override;

    CLSubject* GetSubject() const;

    // Refused silently for an invalid observer or one attached to any manager already.
    void AddObserver(CLObserver* observer);
    // Detaches the observer; its record goes at the next bookkeeping step.
    void RemoveObserver(CLObserver* observer);
    // RemoveObserver, while the subject exists.
    void ReleaseObserver(CLObserver* observer);

    // The update cycle; a request from inside a running cycle is absorbed by its further passes.
    void Update(CLObserver* leaveOut = nullptr);

    // Refused while a cycle runs.
    bool SetValidator(CLSubjectValidator* validator);

    void OnSubjectDestroyed() { m_subject = nullptr; }

    virtual void Describe(CString& text) const;

    struct CObserverInfo;
    struct CSubjectIDInfo;

    // What one observer last saw of one parameter.
    struct SObserverIDLink : CLValidObject<0> {
        SObserverIDLink(CObserverInfo* observer, uint32_t id) : m_observer(observer), m_id(id) {}

        uint32_t m_lastSeen = 0;
        // The count this pass tells the observer about.
        uint32_t m_noticed = 0;
        CObserverInfo* m_observer;
        CSubjectIDInfo* m_idInfo = nullptr;
        uint32_t m_id;
    };

    struct CSubjectIDInfo {
        explicit CSubjectIDInfo(uint32_t id) : m_id(id) {}

        uint32_t m_id;
        std::vector<SObserverIDLink*> m_links;
    };

    struct CObserverInfo {
        enum class EState { PendingRegistration, Registered, PendingRemoval };

        CLObserver* m_observer;
        bool m_allIds;
        EState m_state = EState::PendingRegistration;
        std::vector<std::unique_ptr<SObserverIDLink>> m_links;
        // This pass: the changed IDs and the links they came through.
        std::vector<uint32_t> m_pendingIds;
        std::vector<SObserverIDLink*> m_pendingLinks;
        bool m_queued = false;
    };

private:
    void RunBookkeepingUnlessBusy();
    void Bookkeeping();
    void RebuildIdRecords();
    void BindPendingObservers();
    void DeleteRemovedObservers();
    void Unregister(CObserverInfo& info);
    void Link(CObserverInfo& info, CSubjectIDInfo& record, uint32_t lastSeen);
    CObserverInfo* FindRecord(const CLObserver* observer) const;
    void LeaveOut(const CLObserver* observer);
    // True when the pass ended stable.
    bool RunPass();

    CLSubjectOwner* m_owner;
    CLSubject* m_subject = nullptr;
    CLSubjectValidator* m_validator = nullptr;

    // What the last cycle saw; a cycle runs only when one of them moved.
    uint32_t m_seenValueCount = 0;
    uint32_t m_seenStructureCount = 0;
    uint32_t m_seenValidatorCount = 0;
    // The structure the ID records were built from; 0 before the first build.
    uint32_t m_recordsStructureCount = 0;

    std::map<uint32_t, std::unique_ptr<CSubjectIDInfo>> m_idRecords;
    std::vector<CSubjectIDInfo*> m_orderedIdRecords;
    std::vector<uint32_t> m_allIds;
    // Every observer record in registration order, whatever its state.
    std::vector<std::unique_ptr<CObserverInfo>> m_observers;
    std::vector<CObserverInfo*> m_queue;

    bool m_inUpdate = false;
    bool m_inBookkeeping = false;
    uint32_t m_passLimit = 15;
};
