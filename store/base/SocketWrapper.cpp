#include "store/base/SocketWrapper.h"

#include "store/base/MessageFrame.h"

#include <cerrno>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

namespace KetraVessamo {

bool CSocketWrapper::ReceiveAll(void* buffer, size_t count) const {
    auto* position = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t received = recv(m_Container.Get(), position, count, 0);
        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;
        position += received;
        count -= size_t(received);
    }
    return true;
}

bool CSocketWrapper::SendAll(const void* buffer, size_t count) const {
    const auto* position = static_cast<const uint8_t*>(buffer);
    const size_t total = count;
    while (count > 0) {
        // A peer that has gone must give an error here, not a SIGPIPE that ends the process.
        const ssize_t sent = send(m_Container.Get(), position, count, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0) {
            if (count != total)
                Shutdown();
            return false;
        }
        position += sent;
        count -= size_t(sent);
    }
    return true;
}

bool CSocketWrapper::ReceiveFrame(CMessageFrame& frame) const {
    return ReceiveFrame(frame, [](const CMessageFrame&, int32_t) { return true; });
}

bool CSocketWrapper::ReceiveFrame(CMessageFrame& frame,
                                  const std::function<bool(const CMessageFrame&, int32_t)>& admit) const {
    CDataBuffer& buffer = frame.GetBuffer();
    if (buffer.GetHeaderLength() != kFrameHeaderLength)
        buffer = CDataBuffer(kFrameHeaderLength);
    buffer.FreeBuffer();
    if (!ReceiveAll(buffer.GetHeaderAndBuffer(), kFrameHeaderLength))
        return false;
    const int32_t length = frame.ReadHeader();
    if (length < 0 || !admit(frame, length) || !buffer.Alloc(length))
        return false;
    return length == 0 || ReceiveAll(buffer.GetBuffer(), size_t(length));
}

bool CSocketWrapper::SendFrame(CMessageFrame& frame) const {
    if (!frame.WriteHeader())
        return false;
    const CDataBuffer& buffer = frame.GetBuffer();
    return SendAll(buffer.GetHeaderAndBuffer(), size_t(kFrameHeaderLength) + size_t(buffer.GetLength()));
}

void CSocketWrapper::Shutdown() const {
    if (IsValid())
        shutdown(m_Container.Get(), SHUT_RDWR);
}

void CSocketWrapper::Close() {
    if (IsValid())
        close(m_Container.Get());
    m_Container = CSocketContainer();
}

} // namespace KetraVessamo
