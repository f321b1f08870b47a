/*
 * Draws small stored images through DrawImageFast or a CFastImageBuffer onto a white QImage and
 * compares single pixels. IndexTable gives table entries colours that spell their index, so a
 * pixel tells which sample was looked up. White means that nothing was drawn there, and grey that
 * a buffer was drawn without being converted into. The cases cover scaling, clipping, table sizes,
 * the switch to stretching, and equal results for different numbers of workers.
 */
#include "viewer/display/FastImageDisplay.h"

#include "viewer/display/tests/DisplayImages.h"

#include "numerics/core/ParallelBlocks.h"

#include <array>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

class FastImageDisplayTest : public DisplayStoreTest {
protected:
    FastImageDisplayTest() : DisplayStoreTest(u"viewer_display_tests") {}
};

TEST_F(FastImageDisplayTest, AnEightBitImageAtTwiceItsSizeGivesBlocksOfTwoByTwo) {
    // The samples reach 3 + 10 * 2 = 23 and differ from each other, so a swapped row or column is
    // noticed.
    const auto image = GreyImage(4, 3, 8, [](uint32_t x, uint32_t y) { return x + 10 * y; });
    const auto table = IndexTable(256);
    QImage screen = BlankImage(12, 10);
    {
        CDC dc(screen);
        DrawImageFast(dc, image.get(), table.get(), RECT{2, 1, 10, 7}, RECT{2, 1, 10, 7});
    }
    // The 8 x 6 rectangle doubles the 4 x 3 image: device offset (5, 3) must show source pixel (2,
    // 1), which is entry 12.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(PixelAt(screen, 2 + x, 1 + y), IndexColour(uint32_t(x / 2 + 10 * (y / 2))))
                << x << ',' << y;
    EXPECT_EQ(PixelAt(screen, 10, 1), kWhite);
    EXPECT_EQ(PixelAt(screen, 2, 7), kWhite);
}

// A 12-bit sample of 5000 is shown as entry 4095. With a table that is missing or too short for
// the depth, the buffer is still drawn but keeps its grey; 32-bit images stay grey even with 65536
// entries.
TEST_F(FastImageDisplayTest, SamplesBeyondTheTableUseItsLastEntryAndSmallTablesConvertNothing) {
    const auto twelveBits = GreyImage(3, 1, 12, [](uint32_t x, uint32_t) {
        return std::array{5000u, 4095u, 17u}[x];
    });
    const auto sixteenBits = GreyImage(3, 1, 16, [](uint32_t x, uint32_t) {
        return std::array{65535u, 40000u, 1u}[x];
    });
    const auto thirtyTwoBits = GreyImage(3, 1, 32, [](uint32_t x, uint32_t) { return x; });
    const auto table4096 = IndexTable(4096);
    const auto table256 = IndexTable(256);
    const auto table65536 = IndexTable(65536);
    const struct {
        CNDMultiDimImage* image;
        CNDLookUpTable* table;
        std::array<COLORREF, 3> expected;
    } cases[] = {
        {twelveBits.get(), table4096.get(), {IndexColour(4095), IndexColour(4095), IndexColour(17)}},
        {twelveBits.get(), table256.get(), {kGrey, kGrey, kGrey}},
        {twelveBits.get(), nullptr, {kGrey, kGrey, kGrey}},
        {sixteenBits.get(), table65536.get(), {IndexColour(65535), IndexColour(40000), IndexColour(1)}},
        {thirtyTwoBits.get(), table65536.get(), {kGrey, kGrey, kGrey}},
    };
    // Sharing one buffer between the cases could leave an earlier picture where grey is expected.
    for (const auto& c : cases) {
        // A buffer of its own: grey as allocated.
        CFastImageBuffer buffer;
        QImage screen = BlankImage(3, 1);
        {
            CDC dc(screen);
            buffer.Draw(dc, c.image, c.table, RECT{0, 0, 3, 1}, RECT{0, 0, 3, 1});
        }
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelAt(screen, x, 0), c.expected[size_t(x)])
                << c.image->GetBitsPerSample() << ' ' << x;
    }
}

TEST_F(FastImageDisplayTest, LargeVisibleAreasStretchTheWholeImage) {
    // The display rectangle is twice as wide as the visible one: the small path shows its left half
    // (source column 0 only), the stretch path the whole image.
    const auto image = GreyImage(2, 2, 8, [](uint32_t x, uint32_t) { return x; });
    const auto table = IndexTable(256);
    // The two heights lie on either side of the switch: 1280 x 1280 visible pixels take the
    // stretch path, 1280 x 1279 the small one.
    for (const int32_t height : {1280, 1279}) {
        QImage screen = BlankImage(1280, 1280);
        {
            CDC dc(screen);
            DrawImageFast(dc, image.get(), table.get(), RECT{0, 0, 2560, height}, RECT{0, 0, 1280, height});
        }
        EXPECT_EQ(PixelAt(screen, 0, 0), IndexColour(0));
        // On the small path device column 1279 of 2560 maps to 2 * 1279 / 2560, which is still
        // source column 0. The stretch path squeezes both columns into the visible width, so
        // column 1 appears there.
        EXPECT_EQ(PixelAt(screen, 1279, 0), IndexColour(height == 1280 ? 1 : 0)) << height;
    }
}

TEST_F(FastImageDisplayTest, ALargePictureIsTheSameOnOneCoreAndOnMany) {
    // 1.5 times a 16-bit image of 700 x 600: rows and columns repeat, some of them where one band of
    // rows ends and the next begins.
    const auto image = GreyImage(700, 600, 16, [](uint32_t x, uint32_t y) { return 97 * y + x; });
    const auto table = IndexTable(65536);
    const RECT display{0, 0, 1050, 900};
    const auto draw = [&](unsigned workers) {
        // The limit is set through a static call and outlives this lambda, which is why the test
        // sets it to 0 after the second drawing.
        CParallelBlocks::SetWorkerLimit(workers);
        QImage screen = BlankImage(1050, 900);
        CDC dc(screen);
        DrawImageFast(dc, image.get(), table.get(), display, display);
        return screen;
    };
    const QImage one = draw(1);
    const QImage many = draw(4);
    CParallelBlocks::SetWorkerLimit(0);
    // Whole pictures are compared, so a row lost or repeated where two bands meet would fail here.
    EXPECT_TRUE(one == many);
    EXPECT_EQ(PixelAt(many, 0, 0), IndexColour(0));
    // At 1.5 times, device column 1049 comes from source column 699 and row 899 from row 599, the
    // last of each.
    EXPECT_EQ(PixelAt(many, 1049, 899), IndexColour(97 * 599 + 699));
}

TEST_F(FastImageDisplayTest, AClippedDrawingEqualsThatPartOfAFullOne) {
    const auto image = GreyImage(5, 3, 8, [](uint32_t x, uint32_t y) { return 40 * y + 7 * x; });
    const auto table = IndexTable(256);
    const RECT display{3, 2, 16, 13}; // 2.6 and 3.67 times the image
    QImage full = BlankImage(20, 16);
    QImage clipped = BlankImage(20, 16);
    {
        CDC dc(full);
        DrawImageFast(dc, image.get(), table.get(), display, display);
        CDC clippedDc(clipped);
        // The display rectangle stays the same and only the visible one shrinks: sampling must
        // still be measured from (3, 2), not from the corner of the clip.
        DrawImageFast(clippedDc, image.get(), table.get(), display, RECT{7, 5, 12, 10});
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 7 && x < 12 && y >= 5 && y < 10;
            ASSERT_EQ(PixelAt(clipped, x, y), inside ? PixelAt(full, x, y) : kWhite) << x << ',' << y;
        }
    // Rows and columns of the 13 x 11 display each come from the source pixel that covers them.
    EXPECT_EQ(PixelAt(full, 3 + 12, 2 + 10), IndexColour(40 * 2 + 7 * 4));
    // Offset 3 / 2.6 falls in source column 1 and offset 4 / 3.67 in source row 1, giving sample
    // 47.
    EXPECT_EQ(PixelAt(full, 3 + 3, 2 + 4), IndexColour(40 * 1 + 7 * 1));
}

TEST_F(FastImageDisplayTest, ColourSamplesAreCopiedAsTheyAre) {
    auto image = StoredImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 3, 24, NDSampleKind::Rgb);
    // The bytes run 10, 20, 30 and 40, 50, 60. They are taken as blue, green, red, so the first
    // pixel reads back as RGB(30, 20, 10). No table is needed for such samples.
    WriteSamples<uint8_t>(*image, [](size_t i) { return 10 * (i + 1); });
    QImage screen = BlankImage(2, 1);
    {
        CDC dc(screen);
        DrawImageFast(dc, image.get(), nullptr, RECT{0, 0, 2, 1}, RECT{0, 0, 2, 1});
    }
    EXPECT_EQ(PixelAt(screen, 0, 0), RGB(30, 20, 10));
    EXPECT_EQ(PixelAt(screen, 1, 0), RGB(60, 50, 40));
}

TEST_F(FastImageDisplayTest, NoImageOrAnEmptyRectangleDrawsNothing) {
    const auto image = GreyImage(2, 2, 8, [](uint32_t, uint32_t) { return 0; });
    const auto table = IndexTable(256);
    QImage screen = BlankImage(4, 4);
    {
        CDC dc(screen);
        DrawImageFast(dc, nullptr, table.get(), RECT{0, 0, 4, 4}, RECT{0, 0, 4, 4});
        DrawImageFast(dc, image.get(), table.get(), RECT{0, 0, 0, 4}, RECT{0, 0, 4, 4});
        DrawImageFast(dc, image.get(), table.get(), RECT{0, 0, 4, 4}, RECT{0, 0, 4, 0});
    }
    // All 16 pixels of the 4 x 4 screen must still be white after a null image, an empty display
    // rectangle and an empty visible one.
    EXPECT_EQ(CountColor(screen, screen.rect(), kWhite), 16);
}

TEST_F(FastImageDisplayTest, TheBufferGrowsAndNeverShrinks) {
    CFastImageBuffer buffer;
    EXPECT_EQ(buffer.GetBlockSize(), size_t(1600) * 4 * 1024 + 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetBits()) % 4, 0u);
    buffer.EnsureSize(2000, 1100);
    EXPECT_EQ(buffer.GetBlockSize(), size_t(8000) * 1100 + 100);
    // A smaller request keeps the larger block, but the stride follows the new width: 12 bytes for
    // 3 pixels.
    buffer.EnsureSize(3, 3);
    EXPECT_EQ(buffer.GetBlockSize(), size_t(8000) * 1100 + 100);
    EXPECT_EQ(buffer.GetStride(), 12);
}

} // namespace
