#include "numerics/core/Crc32.h"

#include "platform/testing/HermeticTest.h"

namespace {

class Crc32Test : public platform::testing::HermeticTest {};

TEST_F(Crc32Test, RegisterIsTheUninvertedStandardChecksum) {
    CCrc32 crc;
    EXPECT_EQ(crc.GetValue(), 0xFFFFFFFFu);
    // The standard check value of "123456789" is 0xCBF43926; the register holds its inversion.
    EXPECT_EQ(crc.Update("12345", 5), CCrc32().Update("12345", 5));
    EXPECT_EQ(crc.Update("6789", 4), ~0xCBF43926u);
    EXPECT_EQ(crc.Update(nullptr, 0), ~0xCBF43926u);
}

TEST_F(Crc32Test, PiecesAndReset) {
    CCrc32 crc;
    EXPECT_EQ(crc.Update("abc", 3), 0xCADBBE3Du);
    crc.Reset();
    EXPECT_EQ(crc.GetValue(), 0xFFFFFFFFu);
    crc.Update("a", 1);
    EXPECT_EQ(crc.Update("bc", 2), 0xCADBBE3Du);
}

} // namespace
