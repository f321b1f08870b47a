#pragma once
// Frames over one connected TCP socket. A wrapper does not own its socket: copies share the handle,
// and the connection's owner ends it (Shutdown wakes a receive blocked on another thread; Close
// releases the handle once no thread uses it any more).

#include "store/base/VessamoExport.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace KetraVessamo {

class CMessageFrame;

// The handle of one socket; copying copies the handle.
class VESSAMO_BASE_API CSocketContainer {
public:
    static constexpr int kNoSocket = -1;

    CSocketContainer() = default;
    explicit CSocketContainer(int socket) : m_hSocket(socket) {}

    int Get() const { return m_hSocket; }
    bool operator==(const CSocketContainer&) const = default;

private:
    int m_hSocket = kNoSocket;
};

class VESSAMO_BASE_API CSocketWrapper {
public:
    CSocketWrapper() = default;
    explicit CSocketWrapper(const CSocketContainer& container) : m_Container(container) {}
    CSocketWrapper& operator=(const CSocketContainer& container) {
        m_Container = container;
        return *this;
    }

    const CSocketContainer& Get() const { return m_Container; }
    bool IsValid() const { return m_Container.Get() != CSocketContainer::kNoSocket; }
    bool operator==(const CSocketWrapper&) const = default;

    // Reads one frame; false when the connection closes or breaks, also in the middle of a frame, and
    // when the header announces a payload above kMaxPayloadLength or below 0.
    bool ReceiveFrame(CMessageFrame& frame) const;
    // The same, reading the payload only when admit (the frame with its kind and id, the payload
    // length) agrees; the admitted frame's release is the caller's, also when the payload breaks off.
    bool ReceiveFrame(CMessageFrame& frame,
                      const std::function<bool(const CMessageFrame&, int32_t)>& admit) const;
    // Writes one frame whole. When the connection breaks part way, the socket is shut down, so that
    // the peer never takes the rest of the stream for a frame; false then.
    bool SendFrame(CMessageFrame& frame) const;

    // Reads exactly count bytes; false when the connection closes or breaks first.
    bool ReceiveAll(void* buffer, size_t count) const;
    // Writes exactly count bytes, shutting the socket down when that fails part way.
    bool SendAll(const void* buffer, size_t count) const;

    // Ends both directions; a receive blocked on another thread returns false.
    void Shutdown() const;
    // Releases the handle. Copies of this wrapper must no longer be used.
    void Close();

private:
    CSocketContainer m_Container;
};

} // namespace KetraVessamo
