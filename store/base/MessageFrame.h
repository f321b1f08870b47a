#pragma once
// One protocol frame in memory: kind, message id and the payload, held in a buffer whose 12-byte
// header (kind, id, payload length; little-endian 32-bit fields) is filled just before sending.

#include "platform/wintypes.h"
#include "store/base/DataBuffer.h"
#include "store/base/VessamoExport.h"

#include <cstdint>

namespace KetraVessamo {

constexpr int32_t kFrameHeaderLength = 12;

// The largest payload that is written or accepted. Element data and save headers are XML texts of a
// few megabytes; a frame announcing more (or a negative length) is taken as a broken connection, so
// that no peer can make the receiver allocate without bound.
constexpr int32_t kMaxPayloadLength = 64 * 1024 * 1024;

class VESSAMO_BASE_API CMessageFrame {
public:
    enum EKind : DWORD { eRequest = 1, eReply = 2, eOneWay = 3, eFailedReply = 10 };

    CMessageFrame() = default;
    CMessageFrame(DWORD kind, int32_t messageId) : m_Kind(kind), m_MessageID(messageId) {}

    DWORD GetKind() const { return m_Kind; }
    void SetKind(DWORD kind) { m_Kind = kind; }
    int32_t GetMessageID() const { return m_MessageID; }
    void SetMessageID(int32_t messageId) { m_MessageID = messageId; }
    CDataBuffer& GetBuffer() { return m_Buffer; }
    const CDataBuffer& GetBuffer() const { return m_Buffer; }

    // Fills the header bytes from kind, id and payload length; false when the buffer has no frame
    // header or the payload is above kMaxPayloadLength, which no receiver would accept.
    bool WriteHeader();
    // Takes kind and id from the header bytes and returns the payload length they announce, or -1
    // when it is negative or above kMaxPayloadLength (or the buffer has no frame header).
    int32_t ReadHeader();

private:
    DWORD m_Kind = 0;
    int32_t m_MessageID = 0;
    CDataBuffer m_Buffer{kFrameHeaderLength};
};

} // namespace KetraVessamo
