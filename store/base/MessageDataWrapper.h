#pragma once
// One protocol message: its id and its parameters in wire order. On the receiving side DoOperation
// executes it on the interface it was built with; on the sending side the parameters are bound to
// the caller's variables.

#include "store/base/ParamManager.h"
#include "store/base/VessamoExport.h"

#include <cstdint>

namespace KetraVessamo {

class CDataBuffer;
class CVirtualVessamo;
class CVirtualVessamoClient;

class VESSAMO_BASE_API CMessageDataWrapper {
public:
    explicit CMessageDataWrapper(int32_t messageId) : m_MessageID(messageId) {}
    CMessageDataWrapper(const CMessageDataWrapper&) = delete;
    CMessageDataWrapper& operator=(const CMessageDataWrapper&) = delete;
    virtual ~CMessageDataWrapper();

    // Executes the message on the receiving side; false when it failed or has no target.
    virtual bool DoOperation() = 0;

    int32_t GetMessageID() const { return m_MessageID; }
    bool CreateDataStream(CDataBuffer& buffer, CParamManager::ECreateStreamType type) const {
        return m_Params.CreateDataStream(buffer, type);
    }
    bool CreateDataFromStream(const CDataBuffer& buffer, CParamManager::ECreateParamType type) {
        return m_Params.CreateDataFromStream(buffer, type);
    }

protected:
    CParamQue m_Params;

private:
    const int32_t m_MessageID;
};

// Base of the requests (ids 0-38), executed on the service's request interface.
class VESSAMO_BASE_API CCMessageDataWrapper_Vessamo : public CMessageDataWrapper {
public:
    CCMessageDataWrapper_Vessamo(int32_t messageId, CVirtualVessamo* target)
        : CMessageDataWrapper(messageId), m_pTarget(target) {}

protected:
    CVirtualVessamo* const m_pTarget; // not owned; null on the sending side
};

// Base of the notifications from the service (id 1000), executed on a client's notification interface.
class VESSAMO_BASE_API CCMessageDataWrapper_ServerToClient : public CMessageDataWrapper {
public:
    CCMessageDataWrapper_ServerToClient(int32_t messageId, CVirtualVessamoClient* client)
        : CMessageDataWrapper(messageId), m_pClient(client) {}

protected:
    CVirtualVessamoClient* const m_pClient; // not owned
};

// The payload of a failed reply: the error code. It is never executed.
class VESSAMO_BASE_API CCMessageDataWrapper_Error : public CMessageDataWrapper {
public:
    CCMessageDataWrapper_Error();
    explicit CCMessageDataWrapper_Error(int errorCode);
    bool DoOperation() override { return false; }

    TCParamHolder<int32_t> m_ErrorCode;
};

} // namespace KetraVessamo
