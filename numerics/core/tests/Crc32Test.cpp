/*
 * Checks the running CRC-32 register of CCrc32 against known values and against a slow bit-by-bit
 * reference. The object carries its register from one Update to the next, so the tests feed the
 * same bytes whole and in pieces and expect equal results.
 */
#include "numerics/core/Crc32.h"

#include "platform/testing/HermeticTest.h"

#include <cstdint>
#include <vector>

namespace {

class Crc32Test : public platform::testing::HermeticTest {};

TEST_F(Crc32Test, RegisterIsTheUninvertedStandardChecksum) {
    CCrc32 crc;
    EXPECT_EQ(crc.GetValue(), 0xFFFFFFFFu);
    // The standard check value of "123456789" is 0xCBF43926; the register holds its inversion.
    EXPECT_EQ(crc.Update("12345", 5), CCrc32().Update("12345", 5));
    EXPECT_EQ(crc.Update("6789", 4), ~0xCBF43926u);
    // An empty update must return the register unchanged, even with a null pointer.
    EXPECT_EQ(crc.Update(nullptr, 0), ~0xCBF43926u);
}

TEST_F(Crc32Test, PiecesAndReset) {
    CCrc32 crc;
    // This is the inversion of 0x352441C2, the standard checksum of "abc".
    EXPECT_EQ(crc.Update("abc", 3), 0xCADBBE3Du);
    crc.Reset();
    EXPECT_EQ(crc.GetValue(), 0xFFFFFFFFu);
    crc.Update("a", 1);
    EXPECT_EQ(crc.Update("bc", 2), 0xCADBBE3Du);
}

// The register bit by bit, as the polynomial defines it.
uint32_t BitwiseRegister(const uint8_t* bytes, size_t count) {
    uint32_t value = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        value ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    }
    return value;
}

TEST_F(Crc32Test, EveryLengthAndStartAgreeWithTheBitwiseDefinition) {
    std::vector<uint8_t> bytes(300);
    uint32_t seed = 12345;
    for (uint8_t& byte : bytes) {
        // A fixed seed makes failures repeatable. The byte comes from bits 16 to 23 because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    // Nine consecutive starts cover every alignment modulo 8.
    for (size_t start = 0; start < 9; ++start)
        for (size_t count = 0; start + count <= bytes.size(); count += 7) {
            ASSERT_EQ(CCrc32().Update(bytes.data() + start, count),
                      BitwiseRegister(bytes.data() + start, count))
                << start << " " << count;
            // Split anywhere, the pieces give the register of the whole.
            CCrc32 pieces;
            // A count of 7 splits into 2 and 5, and a count of 0 into two empty pieces.
            pieces.Update(bytes.data() + start, count / 3);
            ASSERT_EQ(pieces.Update(bytes.data() + start + count / 3, count - count / 3),
                      BitwiseRegister(bytes.data() + start, count));
        }
}

} // namespace
