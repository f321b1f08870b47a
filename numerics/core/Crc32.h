#pragma once
// The table-driven reflected CRC-32 (polynomial 0xEDB88320) as a running register: callers take the
// register itself as their check value, without the final inversion of the usual checksum.

#include <cstddef>
#include <cstdint>

class CCrc32 {
public:
    CCrc32();

    uint32_t Update(const void* bytes, size_t count);
    uint32_t GetValue() const { return m_register; }
    // Starts over, as a new object.
    void Reset() { m_register = 0xFFFFFFFF; }

private:
    uint32_t m_register = 0xFFFFFFFF;
};
