#pragma once
// Little-endian reading and writing of the protocol's integers, independent of the host's byte order.

#include <cstdint>

namespace KetraVessamo::wire {

inline void PutUInt16(uint8_t* position, uint16_t value) {
    position[0] = uint8_t(value);
    position[1] = uint8_t(value >> 8);
}

inline void PutUInt32(uint8_t* position, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        position[i] = uint8_t(value >> (8 * i));
}

inline uint16_t GetUInt16(const uint8_t* position) {
    return uint16_t(position[0] | (position[1] << 8));
}

inline uint32_t GetUInt32(const uint8_t* position) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | position[i];
    return value;
}

} // namespace KetraVessamo::wire
