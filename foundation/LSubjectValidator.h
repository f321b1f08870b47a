#pragma once
// Checks, and may correct, a subject at the start of every pass of its change manager's update cycle,
// before any observer hears of a change. A change of the validator's own settings starts a cycle too.

#include "foundation/LChangeRecord.h"
#include "foundation/LValidObject.h"

class CLChangeManager;
class CLSubject;

class CLSubjectValidator : public CLValidObject<0> {
public:
    CLSubjectValidator() = default;
    CLSubjectValidator(const CLSubjectValidator&) = delete;
    CLSubjectValidator& operator=(const CLSubjectValidator&) = delete;
    // Unbinds from its manager.
    ~CLSubjectValidator() override;

    // Refused when a subject is set and another is given; null detaches.
    bool Attach(CLSubject* subject);
    // Refused when bound and another manager is given; binds to the manager's subject.
    bool SetChangeManager(CLChangeManager* manager);
    void Validate();

    uint32_t GetChangeCount() const { return m_record.m_count; }
    CLSubject* GetSubject() const { return m_subject; }
    CLChangeManager* GetChangeManager() const { return m_manager; }

protected:
    virtual void Check() = 0;
    // For a change of what the validator demands, so that the next cycle validates again.
    void CountChange();

private:
    CLChangeRecord m_record;
    CLChangeManager* m_manager = nullptr;
    CLSubject* m_subject = nullptr;
};
