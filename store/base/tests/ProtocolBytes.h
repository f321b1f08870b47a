/*
 * Converts buffers to plain byte vectors and back and builds frame bytes by hand, so that expected
 * bytes can be written out literally.
 */
#pragma once
// Byte strings of payloads and frames, for tests that compare the wire form byte for byte.

#include "store/base/DataBuffer.h"
#include "store/base/MessageFrame.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace KetraVessamo::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes PayloadOf(const CDataBuffer& buffer) {
    return Bytes(buffer.GetBuffer(), buffer.GetBuffer() + buffer.GetLength());
}

inline Bytes HeaderAndPayloadOf(const CDataBuffer& buffer) {
    // The payload follows the header directly, so one range covers both.
    return Bytes(buffer.GetHeaderAndBuffer(), buffer.GetBuffer() + buffer.GetLength());
}

inline CDataBuffer PayloadBuffer(const Bytes& payload) {
    CDataBuffer buffer(kFrameHeaderLength);
    buffer.Alloc(LONG(payload.size()));
    // An empty vector may have a null data pointer, which memcpy must not get even for zero bytes.
    if (!payload.empty())
        std::memcpy(buffer.GetBuffer(), payload.data(), payload.size());
    return buffer;
}

// Appends little-endian 32-bit values.
inline void AppendUInt32(Bytes& bytes, uint32_t value) {
    // The low byte goes first on any host: 301, or 0x012D, becomes 2D 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

} // namespace KetraVessamo::testing
