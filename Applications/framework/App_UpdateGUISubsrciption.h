#pragma once
// Turns every GUI refresh announced on the bus into one step of a counter in a subject, so that the
// observers of that counter refresh in the subject's normal change cycle, on the GUI thread.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"

class CLChangeManager;

class CApp_UpdateGUISubsrciption : public CLSubscriber {
public:
    // The counter is an int parameter of the manager's subject; the manager is not owned.
    CApp_UpdateGUISubsrciption(CLChangeManager* changeManager, const CString& counterName);
    ~CApp_UpdateGUISubsrciption() override;

    void OnMessage(CLSubscriptive* message) override;

private:
    CLChangeManager* m_changeManager;
    CString m_counterName;
};
