#include "shell/core/App_FcsCtrl.h"

#include "Applications/core/FcsMessage.h"
#include "foundation/LSubject.h"

CApp_FcsCtrl::CApp_FcsCtrl(uint32_t parameterId) : m_parameterId(parameterId) {
    Subscribe(typeid(TM_Fcs), kSubscribeDecoupled);
}

CApp_FcsCtrl::~CApp_FcsCtrl() {
    Unsubscribe(typeid(TM_Fcs));
}

void CApp_FcsCtrl::SetParameterID(uint32_t id) {
    AddObservedID(id);
    m_parameterId = id;
}

void CApp_FcsCtrl::OnMessage(CLSubscriptive* message) {
    if (!dynamic_cast<TM_Fcs*>(message))
        return;
    const CLSubjectFullAccess access = GetFullAccess();
    // A subject without the parameter, or no subject yet, leaves everything as it is.
    if (CLSubject* subject = access.GetSubject())
        subject->SetValue<int>(m_parameterId, kRunFinished);
}
