/*
 * Ties a validator to a change manager and that manager's subject, and runs the derived Check only
 * while validator and subject are still valid.
 */
#include "foundation/LSubjectValidator.h"

#include "foundation/LChangeManager.h"

CLSubjectValidator::~CLSubjectValidator() {
    if (CLChangeManager::IsValid(m_manager))
        m_manager->SetValidator(nullptr);
}

bool CLSubjectValidator::Attach(CLSubject* subject) {
    if (m_subject && subject)
        return false;
    CountChange();
    m_subject = subject;
    return true;
}

bool CLSubjectValidator::SetChangeManager(CLChangeManager* manager) {
    if (m_manager && manager)
        return false;
    // Attach can refuse here as well, when a subject was attached earlier without a manager;
    // m_manager then stays null.
    if (!Attach(manager ? manager->GetSubject() : nullptr))
        return false;
    m_manager = manager;
    return true;
}

void CLSubjectValidator::Validate() {
    if (IsValid(this) && CLSubject::IsValid(m_subject))
        Check();
}

void CLSubjectValidator::CountChange() {
    CLSubject::IncrementChangeCount(&m_record);
}
