#pragma once
// The message container of the store, with every message of the protocol registered: the service
// executes requests on its request interface, a client receives notifications on its notification
// interface.

#include "store/base/MessageContainer.h"
#include "store/base/VessamoExport.h"

#include <memory>

namespace KetraVessamo {

class CVirtualVessamo;
class CVirtualVessamoClient;

class VESSAMO_BASE_API CMessageContainer_Vessamo : public CMessageContainer {
public:
    // Either interface may be null: a container without a request target answers every request with
    // code 1, one without a client ignores notifications. Neither is owned.
    static std::unique_ptr<CMessageContainer_Vessamo> Create(CVirtualVessamo* target,
                                                             CVirtualVessamoClient* client);

    void SetCurrentClient(ULONG clientId) override;
    void OnClientShutDown(ULONG clientId) override;
    int GetClientLastError(ULONG clientId) override;

protected:
    CMessageContainer_Vessamo(CVirtualVessamo* target, CVirtualVessamoClient* client);

private:
    CVirtualVessamo* const m_pTarget;
};

} // namespace KetraVessamo
