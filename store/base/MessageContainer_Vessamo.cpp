/*
 * Builds the table that maps each protocol message to the interface that executes it, and forwards
 * the client hooks of the base class to the request target. The notification goes to the client
 * interface, all other messages to the target. Both pointers are borrowed and must outlive the
 * container, since the registered messages keep using them. A null interface is allowed: its
 * messages stay registered, but their operations return false.
 */
#include "store/base/MessageContainer_Vessamo.h"

#include "store/base/MessageDataWrapper_Vessamo.h"

namespace KetraVessamo {

// Uses new directly because the constructor is protected and std::make_unique could not call it.
std::unique_ptr<CMessageContainer_Vessamo> CMessageContainer_Vessamo::Create(CVirtualVessamo* target,
                                                                             CVirtualVessamoClient* client) {
    return std::unique_ptr<CMessageContainer_Vessamo>(new CMessageContainer_Vessamo(target, client));
}

// The container is usable only when every registration succeeds: two messages with the same class
// or id make RegisterMessage throw, and Create passes the exception on. A new message must be
// added here, or the receiving end answers its id with 100. The order of the calls has no effect,
// as messages are looked up by id.
CMessageContainer_Vessamo::CMessageContainer_Vessamo(CVirtualVessamo* target, CVirtualVessamoClient* client)
    : m_pTarget(target) {
    // The one message built on the client interface; it is also registered when client is null,
    // and then its operation fails without a call.
    RegisterMessage(std::make_unique<CCMessageDataWrapper_OnElementChanged>(client));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_Version>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_Test>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CreateExperiment>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_LoadExperiment>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_SaveExperiment>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetNumberOfChildElements>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetChildElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CreateChildElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetElementData>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_SetElementData>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_AllocMemory>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_LockElementMemory>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_UnlockElementMemory>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetElementName>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_SetElementName>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetParentElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetStatus>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CreateElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_MoveElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_LockElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_UnlockElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_DeleteElement>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetMemorySize>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_LogOn>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_LogOff>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_ReduceMemory>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetChangeFlagRecursive>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_ResetChangeFlagRecursive>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_MemoryChanged>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_SetElementData2>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetElementData2>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetVersion2>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CreateXMLSaveHeader>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CreateElementsFromXMLSaveHeader>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetFreeDiskSpace>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_CheckWriteAccess>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetOwnerApplicationName>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_GetTempDir>(target));
    RegisterMessage(std::make_unique<CCMessageDataWrapper_SetTempDir>(target));
}

// Execute calls this with the client's id before an operation and with 0 after it, so the target
// can tell on whose behalf it runs. Without a target there is nobody to tell.
void CMessageContainer_Vessamo::SetCurrentClient(ULONG clientId) {
    if (m_pTarget)
        m_pTarget->SetCurrentClient(clientId);
}

// Called under the dispatch lock when a receive loop ends, so the target sees it between requests
// and not during one.
void CMessageContainer_Vessamo::OnClientShutDown(ULONG clientId) {
    if (m_pTarget)
        m_pTarget->OnClientShutDown(clientId);
}

// Without a target the operation of a request returns false, Execute asks here for the reason, and
// the peer receives a failed reply with code 1.
int CMessageContainer_Vessamo::GetClientLastError(ULONG clientId) {
    return m_pTarget ? m_pTarget->GetClientLastError(clientId) : 1;
}

} // namespace KetraVessamo
