/*
 * Converts between a frame's fields and its header bytes: kind at offset 0, id at 4, payload
 * length at 8.
 */
#include "store/base/MessageFrame.h"

#include "store/base/WireBytes.h"

namespace KetraVessamo {

bool CMessageFrame::WriteHeader() {
    if (m_Buffer.GetHeaderLength() != kFrameHeaderLength || m_Buffer.GetLength() > kMaxPayloadLength)
        return false;
    uint8_t* header = m_Buffer.GetHeaderAndBuffer();
    wire::PutUInt32(header, m_Kind);
    wire::PutUInt32(header + 4, uint32_t(m_MessageID));
    wire::PutUInt32(header + 8, uint32_t(m_Buffer.GetLength()));
    return true;
}

int32_t CMessageFrame::ReadHeader() {
    if (m_Buffer.GetHeaderLength() != kFrameHeaderLength)
        return -1;
    const uint8_t* header = m_Buffer.GetHeaderAndBuffer();
    m_Kind = wire::GetUInt32(header);
    m_MessageID = int32_t(wire::GetUInt32(header + 4));
    // The cast turns 0x80000000 and above negative, so the check below rejects them; 0, an empty
    // payload, passes. Kind and id are already stored even when -1 is returned.
    const auto length = int32_t(wire::GetUInt32(header + 8));
    return length >= 0 && length <= kMaxPayloadLength ? length : -1;
}

} // namespace KetraVessamo
