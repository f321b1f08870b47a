// Feeds each input to a connection as a request body from its peer: the reader of kinds, handles,
// arguments and their values must answer or refuse every input without a crash or a leak.

#include "platform/com/remote/Channel.h"

#include <sys/socket.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<platform::com::remote::Channel> channel = [] {
        int ends[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        // Nobody reads the other end: replies and releases are written into it and dropped with it.
        shutdown(ends[1], SHUT_RD);
        return platform::com::remote::Channel::Start(ends[0], nullptr);
    }();
    channel->Serve(data, size);
    return 0;
}
