#pragma once
// Owns a subject together with its change manager, and hears after each of the manager's cycles and
// after each change of the subject's structure.

#include "foundation/LChangeManager.h"

class CLSubjectOwner {
public:
    explicit CLSubjectOwner(bool mixedTypes = false)
        : m_subject(mixedTypes), m_changeManager(&m_subject, this), m_ownAccess(&m_changeManager, nullptr) {}
    CLSubjectOwner(const CLSubjectOwner&) = delete;
    CLSubjectOwner& operator=(const CLSubjectOwner&) = delete;
    // Runs a last update cycle, then ends the manager and the subject.
    virtual ~CLSubjectOwner() = default;

    virtual void OnSubjectUpdated() {}
    virtual void OnStructureChanged(const std::vector<uint32_t>& /*ids*/) {}

    // Its release runs the own update cycle, leaving no observer out.
    CLSubjectFullAccess GetFullAccess() const { return m_ownAccess; }
    CLSubject& GetOwnSubject() { return m_subject; }
    CLChangeManager& GetOwnChangeManager() { return m_changeManager; }
    const CLChangeManager& GetOwnChangeManager() const { return m_changeManager; }

private:
    // Declared in this order so that the manager is made on a live subject and goes before it.
    CLSubject m_subject;
    CLChangeManager m_changeManager;
    CLSubjectFullAccess m_ownAccess;
};
