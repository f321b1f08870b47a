/*
 * Raises a counter in the manager's subject by one for each TM_APPLOGIC_UpdateGUI message and then
 * runs the manager's update. The subscription lasts from constructor to destructor.
 */
#include "Applications/framework/App_UpdateGUISubsrciption.h"

#include "automation/core/ModelMessages.h"
#include "foundation/LChangeManager.h"

CApp_UpdateGUISubsrciption::CApp_UpdateGUISubsrciption(CLChangeManager* changeManager,
                                                       const CString& counterName)
    : m_changeManager(changeManager), m_counterName(counterName) {
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CApp_UpdateGUISubsrciption::~CApp_UpdateGUISubsrciption() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
    m_changeManager = nullptr;
}

void CApp_UpdateGUISubsrciption::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message) == nullptr ||
        !CLChangeManager::IsValid(m_changeManager))
        return;
    CLSubject* subject = m_changeManager->GetSubject();
    int count = 0;
    // A counter that cannot be read as an int ends the handling here, without an update.
    if (subject == nullptr || !subject->GetValueByName(m_counterName, count))
        return;
    subject->SetValueByName(m_counterName, count + 1);
    // Runs after the new value is stored, so that the update finds the counter already raised, for
    // example from 4 to 5.
    m_changeManager->Update();
}
