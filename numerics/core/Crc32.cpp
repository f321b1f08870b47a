#include "numerics/core/Crc32.h"

#include <array>

namespace {

using CTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the register change of one byte; table k that of a byte followed by k zero bytes, so that
// eight bytes fold into the register in one step instead of eight.
constexpr CTables MakeTables() {
    CTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        tables[0][i] = value;
    }
    for (size_t k = 1; k < tables.size(); ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CTables kTables = MakeTables();

uint32_t LittleEndianWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

CCrc32::CCrc32() = default;

uint32_t CCrc32::Update(const void* bytes, size_t count) {
    const auto* data = static_cast<const uint8_t*>(bytes);
    uint32_t crc = m_register;
    for (; count >= 8; count -= 8, data += 8) {
        const uint32_t low = LittleEndianWord(data) ^ crc;
        const uint32_t high = LittleEndianWord(data + 4);
        crc = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF] ^
              kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF] ^
              kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
    }
    for (; count > 0; --count, ++data)
        crc = kTables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
    m_register = crc;
    return crc;
}
