/*
 * Runs CNDV2DViewerRenderer through its usual sequence: set a table, a window size and a source
 * layout, convert the samples, then draw onto a white QImage. The table's colours spell their
 * index, so a device pixel reveals the entry used and with it the sample. Grey stands for a fresh
 * pixel buffer that no conversion has written, and white for a place that was not drawn. Other
 * tests look at the chosen converter, at the buffer's bytes, or at whether the buffer is reused.
 */
#include "viewer/display/NDV2DViewerRenderer.h"

#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/display/tests/SliceData.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class NDV2DViewerRendererTest : public testing::Test {
protected:
    // The tests paint on QImages through a CDC, so the Qt application is made before the test body
    // runs.
    void SetUp() override { platform::testing::EnsureGuiApplication(); }

    // What DrawAll at (left, top) puts on a white screen of that size.
    QImage DrawAll(int width, int height, int left = 0, int top = 0) const {
        QImage screen = BlankImage(width, height);
        CDC dc(screen);
        m_renderer.DrawAll(dc, POINT{left, top});
        return screen;
    }

    // Returns a copy, so bytes taken before a second conversion can be compared with those after
    // it. The renderer must already have a pixel buffer, since the pointer is used unchecked.
    const std::vector<BYTE> BufferBytes() const {
        const CNDV2DViewerPixelBuffer* buffer = m_renderer.GetPixelBuffer();
        return {buffer->GetPixels(), buffer->GetPixels() + buffer->GetSize()};
    }

    CNDV2DViewerRenderer m_renderer;
    // 65536 entries are enough for any depth, because deeper samples are shifted down to a 16-bit
    // index.
    const std::vector<RGBQUAD> m_table = IndexQuads(65536);
};

TEST_F(NDV2DViewerRendererTest, AWindowHalfTheSourceTakesEveryOtherPixelAndDrawsDirect) {
    const auto data = Slice<uint16_t>(1024, 1024, Pattern);
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{512, 512});
    // The arguments are the x stride, the y stride, the width and height of the source, then its
    // kind and depth; strides count elements.
    m_renderer.SetSource(1, 1024, 1024, 1024, CNDV2DViewerRenderer::kKindIndexed, 16);
    EXPECT_EQ(m_renderer.GetBitmapSize().cx, 512);
    EXPECT_EQ(m_renderer.GetBitmapSize().cy, 512);
    // Half the size means scale 0.5, and 100000 / 0.5 = 200000 units per output pixel, so the walk
    // shows source pixels 0, 2, 4 and so on.
    EXPECT_EQ(m_renderer.GetConverter()->GetXStep(), 200000);
    EXPECT_EQ(m_renderer.GetConverter()->GetYStep(), 200000);
    m_renderer.ConvertAll(data.data());
    // The screen is larger than the picture, which spans columns 10 to 521 and rows 5 to 516; the
    // checks after the loop look just outside it.
    const QImage screen = DrawAll(530, 520, 10, 5);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            ASSERT_EQ(PixelAt(screen, 10 + x, 5 + y), IndexQuadColour(Pattern(2 * x, 2 * y)))
                << x << ',' << y;
    EXPECT_EQ(PixelAt(screen, 9, 5), kWhite);
    EXPECT_EQ(PixelAt(screen, 522, 5), kWhite);
    EXPECT_EQ(PixelAt(screen, 10, 517), kWhite);
}

TEST_F(NDV2DViewerRendererTest, AWindowLargerThanTheSourceKeepsTheSourceSizeAndStretches) {
    const auto data = Slice<uint16_t>(512, 512, Pattern);
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{1024, 1024});
    m_renderer.SetSource(1, 512, 512, 512, CNDV2DViewerRenderer::kKindIndexed, 16);
    // The bitmap does not grow beyond the source. Conversion runs one to one with step 100000, and
    // the doubling happens when the bitmap is drawn.
    EXPECT_EQ(m_renderer.GetBitmapSize().cx, 512);
    EXPECT_EQ(m_renderer.GetConverter()->GetXStep(), 100000);
    m_renderer.ConvertAll(data.data());
    const QImage screen = DrawAll(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            ASSERT_EQ(PixelAt(screen, x, y), IndexQuadColour(Pattern(x / 2, y / 2))) << x << ',' << y;
}

TEST_F(NDV2DViewerRendererTest, ThreeHundredRowsFillSixHundredWindowRows) {
    // An 8-bit sample cannot hold row numbers up to 299, so they wrap at 256: window row 599 shows
    // source row 299 as entry 43.
    const auto data = Slice<uint8_t>(4, 300, [](int32_t, int32_t y) { return uint32_t(y % 256); });
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{4, 600});
    m_renderer.SetSource(1, 4, 4, 300, CNDV2DViewerRenderer::kKindIndexed, 8);
    m_renderer.ConvertAll(data.data());
    const QImage screen = DrawAll(4, 601);
    for (int y = 0; y < 600; ++y)
        ASSERT_EQ(PixelAt(screen, 3, y), IndexQuadColour(uint32_t(y / 2 % 256))) << y;
    EXPECT_EQ(PixelAt(screen, 0, 600), kWhite);
}

TEST_F(NDV2DViewerRendererTest, TheDepthPicksTheSampleWidthAndLimitsTheSamples) {
    struct Case {
        int32_t bits;
        std::function<std::vector<BYTE>()> sample;
        uint32_t entry;
    };
    // Packs a value in exactly its own storage width, so the converter has to read 1, 2 or 4 bytes
    // as the depth demands.
    const auto bytesOf = [](auto value) {
        std::vector<BYTE> bytes(sizeof value);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // 12 bits cap 5000 at 4095. 24 bits keep the top 16, so 0x123456 is shifted right by 8 to
    // 0x1234. 16 and 8 bits use the sample itself as the index.
    const std::array cases{
        Case{12, [&] { return bytesOf(uint16_t(5000)); }, 4095},
        Case{16, [&] { return bytesOf(uint16_t(40000)); }, 40000},
        Case{24, [&] { return bytesOf(uint32_t(0x123456)); }, 0x1234},
        Case{8, [&] { return bytesOf(uint8_t(200)); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        CNDV2DViewerRenderer renderer;
        renderer.SetLUT(m_table);
        renderer.SetWindowSize(SIZE{1, 1});
        renderer.SetSource(1, 1, 1, 1, CNDV2DViewerRenderer::kKindIndexed, c.bits);
        const std::vector<BYTE> sample = c.sample();
        renderer.ConvertAll(sample.data());
        QImage screen = BlankImage(1, 1);
        CDC dc(screen);
        renderer.DrawAll(dc, POINT{0, 0});
        EXPECT_EQ(PixelAt(screen, 0, 0), IndexQuadColour(c.entry));
    }
    // 16 significant bits in 32-bit storage show like those in 16-bit storage.
    CNDV2DViewerRenderer renderer;
    // No table is set here, because choosing a converter depends only on the kind and the depth.
    renderer.SetWindowSize(SIZE{1, 1});
    renderer.SetSource(1, 1, 1, 1, CNDV2DViewerRenderer::kKindIndexed, 16);
    EXPECT_NE(dynamic_cast<const TCNDV2DViewerRAWToRGB<uint16_t>*>(renderer.GetConverter()), nullptr);
    // 17 is the first depth that no longer fits 16-bit storage, so the converter must read 32-bit
    // samples.
    renderer.SetSource(1, 1, 1, 1, CNDV2DViewerRenderer::kKindIndexed, 17);
    EXPECT_NE(dynamic_cast<const TCNDV2DViewerRAWToRGB<uint32_t>*>(renderer.GetConverter()), nullptr);
    renderer.SetSource(1, 1, 1, 1, CNDV2DViewerRenderer::kKindRGB, 8);
    EXPECT_NE(dynamic_cast<const TCNDV2DViewerRGBToRGB<unsigned char>*>(renderer.GetConverter()), nullptr);
}

TEST_F(NDV2DViewerRendererTest, WithoutAConverterNothingIsConvertedOrDrawnAndTheOldPictureStays) {
    const std::vector<uint32_t> data(16, 3);
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{4, 4});
    // 33 bits is beyond the widest sample type, so there is no converter, and without one no pixel
    // buffer is made either.
    m_renderer.SetSource(1, 4, 4, 4, CNDV2DViewerRenderer::kKindIndexed, 33);
    EXPECT_EQ(m_renderer.GetConverter(), nullptr);
    m_renderer.ConvertAll(data.data());
    EXPECT_EQ(m_renderer.GetPixelBuffer(), nullptr);
    EXPECT_EQ(CountColor(DrawAll(4, 4), QRect(0, 0, 4, 4), kWhite), 16);

    m_renderer.SetSource(1, 4, 4, 4, CNDV2DViewerRenderer::kKindIndexed, 32);
    EXPECT_EQ(CountColor(DrawAll(4, 4), QRect(0, 0, 4, 4), kGrey), 16); // fresh: mid grey
    m_renderer.ConvertAll(data.data());
    // The depth is valid but 20 is no known kind, so the second conversion must change nothing and
    // the picture of the 32-bit one remains.
    m_renderer.SetSource(1, 4, 4, 4, 20, 8);
    m_renderer.ConvertAll(data.data());
    EXPECT_EQ(CountColor(DrawAll(4, 4), QRect(0, 0, 4, 4), IndexQuadColour(0)), 16); // 3 >> 16 is entry 0
}

// 12 bits need entries 0 to 4095, which makes 4096. With 4095 entries Convert returns false before
// writing, and the buffer keeps its initial grey, even though the sample 100 itself would be in
// range.
TEST_F(NDV2DViewerRendererTest, ATableShorterThanTheDepthNeedsLeavesThePictureAlone) {
    const std::vector<uint16_t> data(4, 100);
    const auto shortTable = IndexQuads(4095);
    m_renderer.SetLUT(shortTable);
    m_renderer.SetWindowSize(SIZE{2, 2});
    m_renderer.SetSource(1, 2, 2, 2, CNDV2DViewerRenderer::kKindIndexed, 12);
    m_renderer.ConvertAll(data.data());
    EXPECT_EQ(CountColor(DrawAll(2, 2), QRect(0, 0, 2, 2), kGrey), 4);
}

TEST_F(NDV2DViewerRendererTest, ConvertingABandAgainRewritesTheBytesOfTheWholeConversion) {
    const auto data = Slice<uint16_t>(333, 250, Pattern);
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{200, 120});
    m_renderer.SetSource(1, 333, 333, 250, CNDV2DViewerRenderer::kKindIndexed, 16);
    m_renderer.ConvertAll(data.data());
    const std::vector<BYTE> whole = BufferBytes();
    // The pointer addresses row 10, the first of the band, while the rectangle's rows count from
    // the top of the slice and include row 20. The vertical step is 208333, so row 10 starts at
    // bitmap row 5 with 41665 units left over. Rows 10 to 20 rewrite bitmap rows 5 to 10. Dropping
    // that remainder could pick other source rows than the whole conversion did.
    m_renderer.ConvertRows(data.data() + 10 * 333, RECT{0, 10, 0, 20});
    EXPECT_EQ(BufferBytes(), whole);
}

TEST_F(NDV2DViewerRendererTest, ANewTableChangesThePictureWithoutReallocatingAndCloseSizesReuseTheBuffer) {
    const auto data = Slice<uint8_t>(100, 100, [](int32_t x, int32_t) { return uint32_t(x); });
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{100, 100});
    m_renderer.SetSource(1, 100, 100, 100, CNDV2DViewerRenderer::kKindIndexed, 8);
    m_renderer.ConvertAll(data.data());
    const CNDV2DViewerPixelBuffer* buffer = m_renderer.GetPixelBuffer();
    EXPECT_EQ(PixelAt(DrawAll(100, 100), 50, 50), IndexQuadColour(50));

    // An 8-bit source needs just 256 entries; reversed, sample 50 finds the colour of entry 255 -
    // 50 = 205.
    std::vector<RGBQUAD> inverted = IndexQuads(256);
    std::reverse(inverted.begin(), inverted.end());
    m_renderer.SetLUT(inverted);
    m_renderer.ConvertAll(data.data());
    // Comparing addresses shows that the new table did not lead to a new buffer.
    EXPECT_EQ(m_renderer.GetPixelBuffer(), buffer);
    EXPECT_EQ(PixelAt(DrawAll(100, 100), 50, 50), IndexQuadColour(205));

    m_renderer.SetWindowSize(SIZE{100, 90}); // 10 % smaller: the same buffer
    EXPECT_EQ(m_renderer.GetPixelBuffer(), buffer);
    m_renderer.SetWindowSize(SIZE{100, 50}); // half: a buffer of its own
    // 100 pixels of 3 bytes make rows of 300 bytes, already a multiple of 4, so no padding is
    // added.
    EXPECT_EQ(m_renderer.GetPixelBuffer()->GetSize(), CNDV2DViewerPixelBuffer::SizeFor(300, 50));
}

TEST_F(NDV2DViewerRendererTest, ABandOfWindowRowsIsDrawnAtItsPlace) {
    const auto data = Slice<uint8_t>(8, 8, [](int32_t, int32_t y) { return uint32_t(y); });
    m_renderer.SetLUT(m_table);
    m_renderer.SetWindowSize(SIZE{8, 8});
    m_renderer.SetSource(1, 8, 8, 8, CNDV2DViewerRenderer::kKindIndexed, 8);
    m_renderer.ConvertAll(data.data());
    QImage screen = BlankImage(12, 12);
    CDC dc(screen);
    // Both rectangles name rows 3 and 4: the window one excludes its bottom edge 5, the other
    // includes its last row. The origin (2, 2) moves them to screen rows 5 and 6, and the rows
    // around them must stay white.
    m_renderer.Draw(dc, POINT{2, 2}, RECT{0, 3, 8, 5}, RECT{0, 3, 0, 4});
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(PixelAt(screen, 4, y), y == 5 || y == 6 ? IndexQuadColour(uint32_t(y - 2)) : kWhite) << y;
}

} // namespace
