/*
 * Builds device-independent bitmaps in global memory, copies them through CCameraImageCopy into a
 * plain buffer and checks the bytes that arrive. Bitmap makes the block, WithUsedColours can then
 * alter its header, and Copy runs the copier, frees the block and returns the result flag with the
 * whole buffer. Pixel values encode their stored position, so an expected list shows which row and
 * column a byte came from. The buffer is prefilled with a marker, which shows where nothing was
 * written.
 */
#include "render3d/core/CameraImageCopy.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr BYTE kUntouched = 0xEE;

// A bitmap block of width x height whose pixel at (x, y) of the stored rows is y * 16 + x.
HGLOBAL Bitmap(LONG width, LONG height, WORD bits = 8, DWORD compression = BI_RGB, DWORD usedColours = 0,
               size_t missingBytes = 0) {
    const DWORD stride = DibRowSize(width, bits);
    // Zero used colours stands for the full 256 entries, so the table then takes 256 * 4 = 1024
    // bytes.
    const size_t table = (usedColours ? usedColours : 256) * sizeof(RGBQUAD);
    const size_t size = sizeof(BITMAPINFOHEADER) + table + size_t(stride) * size_t(std::abs(height));
    HGLOBAL block = GlobalAlloc(GHND, size - missingBytes);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    const BITMAPINFOHEADER header{40, width, height, 1, bits, compression, 0, 0, 0, usedColours, 0};
    std::memcpy(bytes, &header, sizeof header);
    BYTE* pixels = bytes + sizeof header + table;
    // With missingBytes the last pixels lie outside the block, so the inner loop stops early: a 4
    // x 4 bitmap short of one byte gets offsets 0 to 14.
    for (LONG y = 0; y < std::abs(height); ++y)
        for (LONG x = 0;
             x < width && size_t(y) * stride + size_t(x) < size - missingBytes - sizeof header - table; ++x)
            pixels[size_t(y) * stride + size_t(x)] = BYTE(y * 16 + x);
    GlobalUnlock(block);
    return block;
}

// Changes the header only after allocation, so the block keeps its size while the header claims a
// larger table. 0x40000000 entries of 4 bytes make 2^32 bytes, which wraps to 0 in 32-bit
// arithmetic.
HGLOBAL WithUsedColours(HGLOBAL block, DWORD usedColours) {
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    header->biClrUsed = usedColours;
    GlobalUnlock(block);
    return block;
}

struct SCopied {
    bool ok;
    std::vector<BYTE> bytes;
};

SCopied Copy(HGLOBAL block, LONG width, LONG height, bool mirror, bool flip, LONG destinationBits = 8,
             size_t capacity = 0) {
    const size_t sampleBytes = destinationBits == 8 ? 1 : 2;
    const size_t bytes = capacity ? capacity : size_t(width * height) * sampleBytes;
    // The four extra bytes lie beyond the capacity given to the copier and reveal a write past the
    // end.
    std::vector<BYTE> buffer(bytes + 4, kUntouched);
    const CCameraImageCopy copy({width, height, 8}, {1, width, destinationBits, bytes}, mirror, flip);
    const bool ok = copy.CopyHandle(block, buffer.data());
    // The block is used up here; a caller must neither use nor free it afterwards.
    GlobalFree(block);
    return {ok, buffer};
}

using platform::testing::HermeticTest;
class CameraImageCopyTest : public HermeticTest {};

TEST_F(CameraImageCopyTest, RowsAreMirroredAndBottomUpBitmapsFlippedOnRequest) {
    struct SCase {
        LONG height;
        bool mirror;
        bool flip;
        std::vector<BYTE> expected;
    };
    // Stored rows: 0 1 2 / 16 17 18.
    const SCase cases[] = {
        {2, false, false, {0, 1, 2, 16, 17, 18}}, {2, true, false, {2, 1, 0, 18, 17, 16}},
        {2, false, true, {16, 17, 18, 0, 1, 2}},  {2, true, true, {18, 17, 16, 2, 1, 0}},
        {-2, false, true, {0, 1, 2, 16, 17, 18}},
    };
    for (const SCase& c : cases) {
        const SCopied copied = Copy(Bitmap(3, c.height), 3, 2, c.mirror, c.flip);
        ASSERT_TRUE(copied.ok);
        EXPECT_EQ(std::vector<BYTE>(copied.bytes.begin(), copied.bytes.begin() + 6), c.expected);
        EXPECT_EQ(copied.bytes[6], kUntouched);
    }
}

TEST_F(CameraImageCopyTest, RowsArePaddedToWholeWordsAndWideSamplesKeepTheByteValue) {
    const SCopied padded = Copy(Bitmap(641, 2), 641, 2, false, false);
    ASSERT_TRUE(padded.ok);
    // Stored rows are 644 bytes apart but copied ones 641, so row 1 starts here with 1 * 16 + 0;
    // copied padding would show as 0.
    EXPECT_EQ(padded.bytes[641], 16);
    const SCopied wide = Copy(Bitmap(3, 2), 3, 2, false, false, 12);
    ASSERT_TRUE(wide.ok);
    WORD samples[6];
    std::memcpy(samples, wide.bytes.data(), sizeof samples);
    EXPECT_EQ(samples[4], 17);
    EXPECT_EQ(wide.bytes[12], kUntouched);
}

TEST_F(CameraImageCopyTest, AnUnexpectedOrShortBitmapIsRefusedAndNothingWritten) {
    struct SCase {
        const char* what;
        HGLOBAL block;
        LONG destinationBits;
        size_t capacity;
    };
    // A 4 x 4 copy needs 16 bytes, so a capacity of 15 is one short. The 10-bit destination gets
    // two bytes a sample, so lack of room is not why it is refused.
    const SCase cases[] = {
        {"16 bits", Bitmap(4, 4, 16), 8, 0},
        {"compressed", Bitmap(4, 4, 8, 1), 8, 0},
        {"another size", Bitmap(5, 4), 8, 0},
        {"destination of 10 bits", Bitmap(4, 4), 10, 0},
        {"destination too small", Bitmap(4, 4), 8, 15},
        {"rows beyond the block", Bitmap(4, 4, 8, BI_RGB, 0, 1), 8, 0},
        {"colour table beyond the block", WithUsedColours(Bitmap(4, 4), 0x40000000), 8, 0},
    };
    for (const SCase& c : cases) {
        const SCopied copied = Copy(c.block, 4, 4, false, false, c.destinationBits, c.capacity);
        EXPECT_FALSE(copied.ok) << c.what;
        EXPECT_EQ(copied.bytes[0], kUntouched) << c.what;
    }
}

} // namespace
