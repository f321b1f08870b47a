// Arbitrary bytes as a peer could send them: a frame header, then a payload that the dispatcher reads
// as the request of the message the header names, and that a sender reads as a reply.

#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/fuzz/NoLog.h"

#include <cstring>
#include <memory>

namespace {

using namespace KetraVessamo;

class Dispatcher : public CMessageContainer_Vessamo {
public:
    Dispatcher() : CMessageContainer_Vessamo(nullptr, nullptr) {}
    using CMessageContainer::ProcessMessage;
};

Dispatcher& TheDispatcher() {
    fuzzing::SilenceTheLog();
    static Dispatcher dispatcher;
    return dispatcher;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < size_t(kFrameHeaderLength))
        return 0;
    CMessageFrame frame;
    std::memcpy(frame.GetBuffer().GetHeaderAndBuffer(), data, size_t(kFrameHeaderLength));
    frame.ReadHeader();

    CDataBuffer payload(kFrameHeaderLength);
    payload.Alloc(LONG(size - size_t(kFrameHeaderLength)));
    if (payload.GetLength() > 0)
        std::memcpy(payload.GetBuffer(), data + kFrameHeaderLength, size_t(payload.GetLength()));

    CDataBuffer reply(kFrameHeaderLength);
    TheDispatcher().ProcessMessage(1, frame.GetMessageID(), payload, reply);

    // The reply side of every parameter encoding.
    CCMessageDataWrapper_Error error;
    error.CreateDataFromStream(payload, CParamManager::eReplyStream);
    CCMessageDataWrapper_GetElementData2 data2(nullptr);
    data2.CreateDataFromStream(payload, CParamManager::eReplyStream);
    CCMessageDataWrapper_GetStatus status(nullptr);
    status.CreateDataFromStream(payload, CParamManager::eReplyStream);
    CCMessageDataWrapper_GetFreeDiskSpace space(nullptr);
    space.CreateDataFromStream(payload, CParamManager::eReplyStream);
    CCMessageDataWrapper_CheckWriteAccess access(nullptr);
    access.CreateDataFromStream(payload, CParamManager::eReplyStream);
    return 0;
}
