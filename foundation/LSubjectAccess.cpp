/*
 * Reaches the subject through the change manager, whose validity is checked at each use, and asks
 * that manager to update its observers except the one left out.
 */
#include "foundation/LSubjectAccess.h"

#include "foundation/LChangeManager.h"

CLSubjectAccess::CLSubjectAccess(CLChangeManager* manager, CLObserver* leaveOut)
    : m_manager(manager), m_leaveOut(leaveOut) {}

void CLSubjectAccess::Attach(const CLSubjectAccess& other) {
    // Must come before Rebind, which overwrites the manager whose observers are still to be told.
    RunUpdateCycle();
    Rebind(other.m_manager, other.m_leaveOut);
}

void CLSubjectAccess::Rebind(CLChangeManager* manager, CLObserver* leaveOut) {
    m_manager = manager;
    m_leaveOut = leaveOut;
}

CLSubject* CLSubjectAccess::GetSubject() const {
    return CLChangeManager::IsValid(m_manager) ? m_manager->GetSubject() : nullptr;
}

void CLSubjectAccess::RunUpdateCycle() const {
    if (CLChangeManager::IsValid(m_manager))
        m_manager->Update(m_leaveOut);
}
