/*
 * Gives a failed reply its payload, a single error code that is written and read back through the
 * same parameter list.
 */
#include "store/base/MessageDataWrapper.h"

namespace KetraVessamo {

CMessageDataWrapper::~CMessageDataWrapper() = default;

CCMessageDataWrapper_Error::CCMessageDataWrapper_Error() : CCMessageDataWrapper_Error(0) {}

CCMessageDataWrapper_Error::CCMessageDataWrapper_Error(int errorCode)
    : CMessageDataWrapper(0), m_ErrorCode(errorCode) {
    // Bound to the member itself, so reading a reply stream fills m_ErrorCode.
    m_Params.AddSendParam(m_ErrorCode);
}

} // namespace KetraVessamo
