/*
 * Runs the slice-to-bitmap converters on small synthetic slices and reads the result back pixel by
 * pixel. The colour table spells each entry's index in its bytes, so a bitmap pixel tells which
 * sample value reached it, and the guard bytes tell whether a write ran past the last row. The
 * tests follow the order a converter needs: construct it with a depth, set the geometry, then
 * convert a range of rows. The last test covers the pixel buffer's size, alignment, fill and its
 * rule for reuse.
 */
#include "viewer/display/NDV2DViewerWriteToRGB.h"
#include "viewer/display/NDV2DViewerPixelBuffer.h"
#include "viewer/display/tests/SliceData.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// A bitmap with guard bytes behind its rows, so that a write past them shows.
class Bitmap {
public:
    // Its value also sits in the red byte of an untouched pixel. Table entries have 7 there, which
    // is how IndexAt tells the two apart.
    static constexpr BYTE kUnwritten = 0xEE;
    static constexpr size_t kGuard = 64;

    // The row size is declared before the bytes and so is initialised first, as their length
    // depends on it. The guard follows the last row's padding directly.
    Bitmap(int32_t width, int32_t height)
        : m_rowSize(CNDV2DViewerWriteToRGB::RowSizeOf(width)),
          m_bytes(size_t(m_rowSize) * size_t(height) + kGuard, kUnwritten) {}

    BYTE* Bits() { return m_bytes.data(); }
    // Three bytes a pixel, but rows are stepped by the row size, which includes padding: 3 pixels
    // take 9 bytes, and the next row starts at byte 12.
    const BYTE* Pixel(int32_t x, int32_t y) const { return &m_bytes[size_t(y) * m_rowSize + 3 * size_t(x)]; }
    // The table index a pixel shows, or -1 where no table entry was written.
    int32_t IndexAt(int32_t x, int32_t y) const {
        // The bytes lie in the order blue, green, red. Entry 0x1234 is stored as 34 12 07 and
        // comes back as 0x34 | 0x12 << 8.
        const BYTE* p = Pixel(x, y);
        return p[2] == 7 ? p[0] | p[1] << 8 : -1;
    }
    // Sees only writes that land in the 64 bytes behind the last row; one that spills from a row
    // into the next has to be found by comparing pixels.
    bool GuardIntact() const {
        return std::all_of(m_bytes.end() - kGuard, m_bytes.end(), [](BYTE b) { return b == kUnwritten; });
    }

private:
    int32_t m_rowSize;
    std::vector<BYTE> m_bytes;
};

// Both rows are inclusive, so a whole slice of height h is Rows(0, h - 1). The left and right
// edges stay 0 in all these tests.
RECT Rows(int32_t top, int32_t bottom) {
    return RECT{0, top, 0, bottom};
}

TEST(NDV2DViewerWriteToRGBTest, ShrinkingTakesEveryOtherPixelAndRowAndACopyTakesEach) {
    const auto table = IndexQuads(65536);
    for (const int32_t sourceSize : {1024, 512}) {
        SCOPED_TRACE(sourceSize);
        const auto data = Slice<uint16_t>(sourceSize, sourceSize, Pattern);
        TCNDV2DViewerRAWToRGB<uint16_t> converter(16);
        // The arguments are the distance between pixels, the row length in pixels, the slice size
        // and the bitmap size.
        converter.SetGeometry(1, sourceSize, SIZE{sourceSize, sourceSize}, SIZE{512, 512});
        // A step is the number of source pixels per bitmap pixel times 100000: 1024 / 512 gives
        // 200000, and 512 / 512 gives 100000.
        const int64_t step = sourceSize == 1024 ? 200000 : 100000;
        EXPECT_EQ(converter.GetXStep(), step);
        EXPECT_EQ(converter.GetYStep(), step);
        Bitmap bitmap(512, 512);
        ASSERT_TRUE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(0, sourceSize - 1)));
        // With factor 2, bitmap pixel (3, 1) must show source pixel (6, 2), whose pattern is 6 *
        // 37 + 2 * 101 = 424.
        const int32_t factor = sourceSize / 512;
        for (int32_t y = 0; y < 512; ++y)
            for (int32_t x = 0; x < 512; ++x)
                ASSERT_EQ(bitmap.IndexAt(x, y), int32_t(Pattern(factor * x, factor * y))) << x << ',' << y;
        EXPECT_TRUE(bitmap.GuardIntact());
    }
}

TEST(NDV2DViewerWriteToRGBTest, SamplesAreLimitedToTheirDepthAndDeepSamplesUseTheirTopSixteenBits) {
    struct Case {
        int storage;
        uint32_t bits;
        uint32_t sample;
        int32_t index;
    };
    // Too large a sample is clamped, not masked: 200 at depth 6 gives 63, where a mask would give
    // 8. Above sixteen bits the low bits are dropped: at depth 24, 0x123456 >> 8 is 0x1234, and at
    // depth 20 the limit 0xFFFFF >> 4 is 0xFFFF.
    const std::array cases{
        Case{8, 8, 200, 200},
        Case{8, 6, 200, 63},
        Case{16, 12, 5000, 4095},
        Case{16, 12, 17, 17},
        Case{16, 16, 40000, 40000},
        Case{32, 16, 40000, 40000},
        Case{32, 16, 70000, 65535},
        Case{32, 24, 0x123456, 0x1234},
        Case{32, 20, 0xFFFFFFFF, 0xFFFF},
        Case{32, 32, 0xFFFFFFFF, 0xFFFF},
    };
    // One table serves all the depths, as a table longer than a depth needs is accepted.
    const auto table = IndexQuads(65536);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storage << " bits, depth " << c.bits << ", " << c.sample);
        std::unique_ptr<CNDV2DViewerWriteToRGB> converter;
        // Four bytes hold the widest storage. The narrower samples fill only the front, where the
        // converter of that type reads them.
        std::vector<BYTE> sample(4);
        if (c.storage == 8) {
            converter = std::make_unique<TCNDV2DViewerRAWToRGB<uint8_t>>(c.bits);
            sample[0] = BYTE(c.sample);
        } else if (c.storage == 16) {
            converter = std::make_unique<TCNDV2DViewerRAWToRGB<uint16_t>>(c.bits);
            const auto value = uint16_t(c.sample);
            std::memcpy(sample.data(), &value, 2);
        } else {
            converter = std::make_unique<TCNDV2DViewerRAWToRGB<uint32_t>>(c.bits);
            std::memcpy(sample.data(), &c.sample, 4);
        }
        converter->SetGeometry(1, 1, SIZE{1, 1}, SIZE{1, 1});
        Bitmap bitmap(1, 1);
        ASSERT_TRUE(converter->Convert(sample.data(), table, bitmap.Bits(), Rows(0, 0)));
        EXPECT_EQ(bitmap.IndexAt(0, 0), c.index);
    }
}

// A depth of 12 can give indices up to 4095, so 4096 entries are needed and a table one entry
// short is refused as a whole.
TEST(NDV2DViewerWriteToRGBTest, ATableShorterThanTheDepthNeedsConvertsNothing) {
    const std::vector<uint16_t> data{5000, 1, 2, 3};
    TCNDV2DViewerRAWToRGB<uint16_t> converter(12);
    EXPECT_EQ(converter.GetColoursNeeded(), 4096u);
    converter.SetGeometry(1, 4, SIZE{4, 1}, SIZE{4, 1});
    Bitmap bitmap(4, 1);
    EXPECT_FALSE(converter.Convert(data.data(), IndexQuads(4095), bitmap.Bits(), Rows(0, 0)));
    // Pixel 1 holds sample 1, which even the short table has an entry for, so finding it unwritten
    // shows that the conversion stopped before the first pixels.
    EXPECT_EQ(bitmap.IndexAt(1, 0), -1);
    EXPECT_TRUE(converter.Convert(data.data(), IndexQuads(4096), bitmap.Bits(), Rows(0, 0)));
    EXPECT_EQ(bitmap.IndexAt(0, 0), 4095);
    // Samples deeper than sixteen bits index by their top sixteen, so the need stops growing at
    // 65536.
    EXPECT_EQ(TCNDV2DViewerRAWToRGB<uint32_t>(32).GetColoursNeeded(), 65536u);
    EXPECT_EQ(TCNDV2DViewerRAWToRGB<uint8_t>(8).GetColoursNeeded(), 256u);
}

TEST(NDV2DViewerWriteToRGBTest, ColourPixelsAreCopiedInTheirOrderAlongTheStrides) {
    // Two interleaved 3 x 2 colour images in rows of 8 pixels: the converter reads every second pixel.
    std::vector<BYTE> data(3 * 8 * 2, 0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            // Pixel (2, 1) starts at byte 3 * (8 + 4) = 36. The pixels between stay 0, so a wrong
            // stride shows as zeros in the result.
            BYTE* p = &data[3 * size_t(y * 8 + 2 * x)];
            p[0] = BYTE(10 * x + y);
            p[1] = 50;
            p[2] = 60;
        }
    TCNDV2DViewerRGBToRGB<unsigned char> converter;
    converter.SetGeometry(2, 8, SIZE{3, 2}, SIZE{3, 2});
    Bitmap bitmap(3, 2);
    // Colour pixels are copied without a lookup, so an empty table is enough.
    ASSERT_TRUE(converter.Convert(data.data(), {}, bitmap.Bits(), Rows(0, 1)));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            // Compared as raw bytes, because IndexAt takes a pixel for a table entry only if its
            // red byte is 7.
            const BYTE* p = bitmap.Pixel(x, y);
            EXPECT_EQ((std::array{p[0], p[1], p[2]}), (std::array<BYTE, 3>{BYTE(10 * x + y), 50, 60}));
        }
    EXPECT_TRUE(bitmap.GuardIntact());
}

TEST(NDV2DViewerWriteToRGBTest, ABandGivesTheRowsThatTheWholeConversionGives) {
    // Uneven shrinking, where each band starts from the accumulator its first row left.
    const int32_t width = 301, height = 77;
    const auto data =
        Slice<uint8_t>(width, height, [](int32_t x, int32_t y) { return uint32_t(x + 3 * y) & 0xFF; });
    const auto table = IndexQuads(256);
    TCNDV2DViewerRAWToRGB<uint8_t> converter(8);
    converter.SetGeometry(1, width, SIZE{width, height}, SIZE{200, 50});
    Bitmap whole(200, 50);
    ASSERT_TRUE(converter.Convert(data.data(), table, whole.Bits(), Rows(0, height - 1)));
    // The last column of each row must be written, which makes the whole conversion a complete
    // reference for the bands.
    for (int32_t y = 0; y < 50; ++y)
        ASSERT_NE(whole.IndexAt(199, y), -1) << y;
    EXPECT_TRUE(whole.GuardIntact());
    for (const RECT band : {Rows(10, 20), Rows(20, 10), Rows(0, 0), Rows(70, 76), Rows(33, 76)}) {
        SCOPED_TRACE(testing::Message() << band.top << ".." << band.bottom);
        Bitmap part(200, 50);
        // A band's edges may come in either order. The data pointer must point at the band's upper
        // row, not at the start of the slice.
        const auto first = size_t(std::min(band.top, band.bottom));
        ASSERT_TRUE(converter.Convert(data.data() + first * width, table, part.Bits(), band));
        EXPECT_TRUE(part.GuardIntact());
        int32_t written = 0;
        for (int32_t y = 0; y < 50; ++y) {
            // Rows outside the band must stay untouched; the ones written have to equal the whole
            // conversion over 600 bytes, 3 for each of the 200 pixels.
            if (part.IndexAt(0, y) == -1)
                continue;
            ++written;
            ASSERT_TRUE(std::equal(part.Pixel(0, y), part.Pixel(0, y) + 600, whole.Pixel(0, y))) << y;
        }
        // Without this a conversion that wrote nothing would pass, since the loop would skip all
        // the rows.
        EXPECT_GT(written, 0);
    }
}

// Uneven ratios are the risk here: 7 / 3 cut to 2.33333 reaches only 6.99999 after three pixels,
// still inside the slice, so a loop bounded by the source alone would begin a fourth one.
TEST(NDV2DViewerWriteToRGBTest, UnevenStepsNeverWriteBeyondTheBitmap) {
    const auto table = IndexQuads(256);
    for (const SIZE bitmapSize : {SIZE{3, 3}, SIZE{7, 7}, SIZE{1, 1}, SIZE{6, 2}}) {
        SCOPED_TRACE(testing::Message() << bitmapSize.cx << 'x' << bitmapSize.cy);
        const auto data = Slice<uint8_t>(7, 7, [](int32_t x, int32_t y) { return uint32_t(x + 7 * y); });
        TCNDV2DViewerRAWToRGB<uint8_t> converter(8);
        converter.SetGeometry(1, 7, SIZE{7, 7}, bitmapSize);
        Bitmap bitmap(bitmapSize.cx, bitmapSize.cy);
        ASSERT_TRUE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(0, 6)));
        EXPECT_TRUE(bitmap.GuardIntact());
        EXPECT_EQ(bitmap.IndexAt(0, 0), 0);
        // The last pixel must be filled too, so stopping early is no way to stay inside the
        // bitmap.
        EXPECT_NE(bitmap.IndexAt(bitmapSize.cx - 1, bitmapSize.cy - 1), -1);
    }
}

TEST(NDV2DViewerWriteToRGBTest, WithoutGeometryOrForRowsOutsideTheSliceNothingIsConverted) {
    const std::vector<uint8_t> data(16, 1);
    const auto table = IndexQuads(256);
    Bitmap bitmap(4, 4);
    TCNDV2DViewerRAWToRGB<uint8_t> converter(8);
    EXPECT_FALSE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(0, 3)));
    converter.SetGeometry(1, 4, SIZE{4, 4}, SIZE{4, 4});
    // The bottom row is inclusive, so 4 is already outside a slice of rows 0 to 3.
    EXPECT_FALSE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(0, 4)));
    EXPECT_FALSE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(-1, 2)));
    converter.SetGeometry(1, 4, SIZE{4, 4}, SIZE{0, 4});
    EXPECT_FALSE(converter.Convert(data.data(), table, bitmap.Bits(), Rows(0, 3)));
    // The samples are all 1, so any of the refused calls that had written the first pixel would
    // show here as index 1.
    EXPECT_EQ(bitmap.IndexAt(0, 0), -1);
}

// Ten pixels take 30 bytes, rounded up to a row of 32. Seven rows make 224, and 100 spare bytes
// bring the size to 324; the spare bytes count in GetSize and are grey as well.
TEST(NDV2DViewerPixelBufferTest, ANewBufferIsGreyAlignedAndServesNeedsUpToTwentyPercentSmaller) {
    CNDV2DViewerPixelBuffer buffer(CNDV2DViewerWriteToRGB::RowSizeOf(10), 7);
    EXPECT_EQ(buffer.GetRowSize(), 32);
    ASSERT_EQ(buffer.GetSize(), 32u * 7 + 100);
    ASSERT_NE(buffer.GetPixels(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetPixels()) % 4, 0u);
    EXPECT_TRUE(std::all_of(buffer.GetPixels(), buffer.GetPixels() + buffer.GetSize(),
                            [](BYTE b) { return b == CNDV2DViewerPixelBuffer::kGrey; }));
    const size_t size = buffer.GetSize(); // 324
    // A buffer fits if it is at least as large as the need and no larger than 1.2 times the need,
    // cut to whole bytes.
    EXPECT_TRUE(buffer.Fits(size));
    EXPECT_FALSE(buffer.Fits(size + 1));
    EXPECT_TRUE(buffer.Fits(270));  // trunc(1.2 x 270) = 324
    EXPECT_FALSE(buffer.Fits(269)); // trunc(1.2 x 269) = 322
    // The size can be worked out without a buffer and must agree with what the constructor
    // allocates.
    EXPECT_EQ(CNDV2DViewerPixelBuffer::SizeFor(32, 7), size);
}

} // namespace
