// Arbitrary bytes as a peer could send them: a frame header, then a payload that the dispatcher reads
// as the request of the message the header names, and that a sender reads as a reply.

#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/VeskDebugSystem.h"
#include "store/base/VeskLogFile.h"

#include <cstring>
#include <memory>

namespace {

using namespace KetraVessamo;

// Every rejected request is logged; the fuzzer keeps the log out of its way.
class NoLog : public CVeskLogFile {
public:
    bool Create(const CVeskString&) override { return true; }
    void AddString(const CVeskString&) override {}
};

class Dispatcher : public CMessageContainer_Vessamo {
public:
    Dispatcher() : CMessageContainer_Vessamo(nullptr, nullptr) {}
    using CMessageContainer::ProcessMessage;
};

Dispatcher& TheDispatcher() {
    static const bool quiet = [] {
        CVeskDebugSystem::TakeOverLogFileObj(std::make_unique<NoLog>());
        return true;
    }();
    static Dispatcher dispatcher;
    (void)quiet;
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
