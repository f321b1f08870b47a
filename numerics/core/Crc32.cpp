#include "numerics/core/Crc32.h"

#include <array>

namespace {

const std::array<uint32_t, 256>& Table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    return table;
}

} // namespace

CCrc32::CCrc32() {
    Table();
}

uint32_t CCrc32::Update(const void* bytes, size_t count) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
        m_register = Table()[(m_register ^ data[i]) & 0xFF] ^ (m_register >> 8);
    return m_register;
}
