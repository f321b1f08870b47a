// Arbitrary requests of one logged-on client dispatched into a real element tree, one input a session:
// each request is a message id byte, a 16-bit payload length and the payload. The tree must answer or
// refuse every one, and come apart cleanly when the client ends.

#include "platform/Folders.h"
#include "store/base/MessageContainer_Vessamo.h"
#include "store/base/MessageDataWrapper_Vessamo.h"
#include "store/base/fuzz/NoLog.h"
#include "store/service/Vessamo.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

using namespace KetraVessamo;

class Dispatcher : public CMessageContainer_Vessamo {
public:
    explicit Dispatcher(KetraVessamoServer::CVessamo& tree) : CMessageContainer_Vessamo(&tree, nullptr) {}
    using CMessageContainer::ProcessMessage;
};

// Messages that reach outside the tree (files, the registry, block files of any size) are left out.
bool StaysInTheTree(int32_t id) {
    constexpr std::array<int32_t, 9> kOutside = {CCMessageDataWrapper_Test::kMessageID,
                                                 CCMessageDataWrapper_AllocMemory::kMessageID,
                                                 CCMessageDataWrapper_LockElementMemory::kMessageID,
                                                 CCMessageDataWrapper_ReduceMemory::kMessageID,
                                                 CCMessageDataWrapper_SetTempDir::kMessageID,
                                                 CCMessageDataWrapper_GetFreeDiskSpace::kMessageID,
                                                 CCMessageDataWrapper_LoadExperiment::kMessageID,
                                                 CCMessageDataWrapper_SaveExperiment::kMessageID,
                                                 CCMessageDataWrapper_UnlockElementMemory::kMessageID};
    for (const int32_t outside : kOutside)
        if (id == outside)
            return false;
    return true;
}

constexpr ULONG kClient = 1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::SilenceTheLog();
    KetraVessamoServer::CVessamo tree;
    Dispatcher dispatcher(tree);
    CDataBuffer reply(kFrameHeaderLength);
    // Logged on first, so that the requests reach the tree's elements.
    CCMessageDataWrapper_LogOn logOn(nullptr);
    logOn.m_UserName.Value() = CVeskString::FromUtf8(platform::UserName());
    logOn.m_ApplicationName.Value() = CVeskString(u"Fuzz");
    CDataBuffer request(kFrameHeaderLength);
    if (logOn.CreateDataStream(request, CParamManager::eRequestStream))
        dispatcher.ProcessMessage(kClient, logOn.GetMessageID(), request, reply);
    for (size_t at = 0; at + 3 <= size;) {
        const int32_t id = data[at];
        const size_t length =
            std::min<size_t>(size_t(data[at + 1]) | size_t(data[at + 2]) << 8, size - at - 3);
        at += 3;
        if (StaysInTheTree(id)) {
            CDataBuffer payload(kFrameHeaderLength);
            payload.Alloc(LONG(length));
            std::copy(data + at, data + at + length, payload.GetBuffer());
            dispatcher.ProcessMessage(kClient, id, payload, reply);
        }
        at += length;
    }
    dispatcher.OnClientShutDown(kClient);
    return 0;
}
