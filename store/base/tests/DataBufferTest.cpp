/*
 * Checks a buffer that keeps its header bytes directly in front of a payload whose length can
 * change. The tests fill both regions through raw pointers and then look at what survives a new
 * allocation, a free, an assignment, a copy and a fill. Header and payload are checked separately
 * because these operations treat them differently.
 */
#include "store/base/DataBuffer.h"

#include "platform/testing/HermeticTest.h"

#include <cstring>

namespace KetraVessamo {
namespace {

class DataBufferTest : public platform::testing::HermeticTest {};

TEST_F(DataBufferTest, AllocKeepsTheHeaderBytesAndReplacesThePayload) {
    CDataBuffer buffer(12);
    ASSERT_TRUE(buffer.Alloc(4));
    std::memcpy(buffer.GetHeaderAndBuffer(), "headerbytes!", 12);
    std::memcpy(buffer.GetBuffer(), "abcd", 4);

    ASSERT_TRUE(buffer.Alloc(100));
    EXPECT_EQ(buffer.GetLength(), 100);
    EXPECT_EQ(buffer.GetHeaderLength(), 12);
    EXPECT_EQ(std::memcmp(buffer.GetHeaderAndBuffer(), "headerbytes!", 12), 0);
    EXPECT_EQ(buffer.GetBuffer(), buffer.GetHeaderAndBuffer() + 12);
    EXPECT_EQ(buffer.GetBuffer()[100], 0); // the spare byte

    buffer.FreeBuffer();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(std::memcmp(buffer.GetHeaderAndBuffer(), "headerbytes!", 12), 0);
}

TEST_F(DataBufferTest, RefusesLengthsItCannotHold) {
    CDataBuffer buffer(8);
    ASSERT_TRUE(buffer.Alloc(3));
    EXPECT_FALSE(buffer.Alloc(-1));
    // Together with the 8 header bytes this length passes the signed 32-bit maximum. A refused
    // call must leave the 3-byte payload as it was.
    EXPECT_FALSE(buffer.Alloc(0x7FFFFFFF));
    EXPECT_EQ(buffer.GetLength(), 3);
    EXPECT_EQ(CDataBuffer(-5).GetHeaderLength(), 0);
}

TEST_F(DataBufferTest, CopiesCarryThePayloadButNotTheHeaderBytes) {
    CDataBuffer source(12);
    ASSERT_TRUE(source.Alloc(3));
    std::memset(source.GetHeaderAndBuffer(), 0xAB, 12);
    std::memcpy(source.GetBuffer(), "xyz", 3);

    CDataBuffer target(8);
    std::memset(target.GetHeaderAndBuffer(), 0x11, 8);
    target = source;
    EXPECT_EQ(target.GetHeaderLength(), 12);
    ASSERT_EQ(target.GetLength(), 3);
    EXPECT_EQ(std::memcmp(target.GetBuffer(), "xyz", 3), 0);
    EXPECT_EQ(target.GetHeaderAndBuffer()[0], 0x11); // its own header bytes, as far as they reach
    // Bytes 8 to 11 are new in the target, so they are zero and not the source's 0xAB.
    EXPECT_EQ(target.GetHeaderAndBuffer()[11], 0);

    const CDataBuffer copy(source);
    EXPECT_EQ(copy.GetHeaderAndBuffer()[0], 0);
    EXPECT_EQ(std::memcmp(copy.GetBuffer(), "xyz", 3), 0);

    CDataBuffer record(8);
    // FillBuffer takes only the payload; assignment would also have changed the header length to
    // 12.
    ASSERT_TRUE(record.FillBuffer(source));
    EXPECT_EQ(record.GetHeaderLength(), 8);
    EXPECT_EQ(std::memcmp(record.GetBuffer(), "xyz", 3), 0);
}

} // namespace
} // namespace KetraVessamo
