// The layout of 2-D cytofluorogram tiles with their strips, and their drawing into a picture.

#include "render3d/core/CytofluorogramArranger.h"

#include "imagemodel/NDImageCollection.h"
#include "viewer/display/tests/DisplayImages.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

int32_t Side(const RECT& rect) {
    return rect.right - rect.left;
}

CCytofluorogramArranger LaidOut(int32_t height, int32_t channels, uint32_t elements = 0xFFFFFF) {
    CCytofluorogramArranger arranger;
    arranger.m_paneRect = RECT{0, 0, height, height};
    arranger.m_layoutSquare = RECT{0, 0, height, height};
    arranger.m_channelCount = channels;
    arranger.m_visibleElements = elements;
    arranger.Layout();
    return arranger;
}

TEST(CytofluorogramArrangerTest, TilesAreSquaresOfAMultipleOfFourBesideTheirStrips) {
    struct SCase {
        int32_t height;
        int32_t channels;
        int32_t tiles;
        int32_t side;
        // Tick length, colour-bar width and histogram depth, as the strips' thickness shows them.
        int32_t tick, bar, histogram;
        int32_t spacing;
    };
    const SCase cases[] = {
        {400, 2, 1, 324, 11, 8, 40, 0},   {400, 3, 3, 156, 11, 6, 28, 156 + 83}, {50, 2, 1, 32, 3, 1, 5, 0},
        {50, 3, 3, 16, 3, 1, 3, 16 + 13}, {400, -1, 1, 324, 11, 8, 40, 0},
    };
    for (const SCase& c : cases) {
        const CCytofluorogramArranger arranger = LaidOut(c.height, c.channels);
        ASSERT_EQ(arranger.GetTileCount(), c.tiles) << c.height << "/" << c.channels;
        const RECT image = arranger.GetImageRect(0);
        EXPECT_EQ(Side(image), c.side) << c.height << "/" << c.channels;
        EXPECT_EQ(image.bottom - image.top, c.side);
        EXPECT_EQ(arranger.GetAxisRect(0, 0).bottom - arranger.GetAxisRect(0, 0).top, c.tick);
        EXPECT_EQ(arranger.GetColorBarRect(0, 0).bottom - arranger.GetColorBarRect(0, 0).top, c.bar);
        EXPECT_EQ(arranger.GetHistogramRect(0, 0).bottom - arranger.GetHistogramRect(0, 0).top, c.histogram);
        if (c.tiles == 3) {
            EXPECT_EQ(arranger.GetImageRect(1).left - image.left, c.spacing);
            EXPECT_EQ(arranger.GetImageRect(2).top - image.top, c.spacing);
        }
    }
}

TEST(CytofluorogramArrangerTest, TheStripsLieOnTheSideWhereTheOtherAxisStarts) {
    // Two channels: x along the bottom, y on the left, each strip further out than the last.
    const CCytofluorogramArranger two = LaidOut(400, 2);
    const RECT image = two.GetImageRect(0);
    EXPECT_EQ(image.left, 75);
    EXPECT_EQ(image.top, 0);
    EXPECT_EQ(two.GetHistogramRect(0, 0).top, image.bottom);
    EXPECT_EQ(two.GetColorBarRect(0, 0).top, image.bottom + 40 + 2);
    EXPECT_EQ(two.GetAxisRect(0, 0).top, image.bottom + 40 + 2 + 8);
    EXPECT_EQ(two.GetHistogramRect(0, 1).right, image.left);
    EXPECT_EQ(two.GetColorBarRect(0, 1).right, image.left - 42);
    EXPECT_EQ(two.GetAxis(0, 1).labelDirection.x, -1);

    // Never given a channel count: one tile whose strips lie above and left of it.
    const CCytofluorogramArranger unset = LaidOut(400, -1);
    EXPECT_EQ(unset.GetImageRect(0).left, 75 / 2);
    EXPECT_EQ(unset.GetImageRect(0).top, 75);
    EXPECT_EQ(unset.GetHistogramRect(0, 0).bottom, unset.GetImageRect(0).top);

    // Three channels without axes and colour bars: the shared histograms are drawn once.
    const CCytofluorogramArranger bare =
        LaidOut(400, 3, CCytofluorogramArranger::kImages | CCytofluorogramArranger::kHistograms);
    EXPECT_EQ(Side(bare.GetHistogramRect(1, 1)), 0);
    EXPECT_EQ(Side(bare.GetHistogramRect(2, 0)), 0);
    EXPECT_GT(Side(bare.GetHistogramRect(1, 0)), 0);
    const CCytofluorogramArranger full = LaidOut(400, 3);
    EXPECT_EQ(Side(full.GetAxisRect(1, 1)), 0);
    EXPECT_EQ(Side(full.GetAxisRect(2, 0)), 0);
    EXPECT_GT(Side(full.GetHistogramRect(1, 1)), 0);

    EXPECT_THROW(full.GetImageRect(3), std::invalid_argument);
    EXPECT_THROW(CCytofluorogramArranger().GetImageRect(0), std::invalid_argument);
}

TEST(CytofluorogramArrangerTest, EachTileShowsItsChannelPairWithTheOriginAtTheSharedCorner) {
    struct SCase {
        int32_t channels, tile;
        int32_t x, y, remaining;
        bool leftwards, upwards;
    };
    const SCase cases[] = {
        {1, 0, 0, 0, 77, false, true},  {2, 5, 0, 1, 77, false, true}, {3, 0, 2, 1, 0, true, true},
        {3, 1, 0, 1, 2, false, true},   {3, 2, 2, 0, 1, true, false},  {4, 0, 77, 77, 77, true, true},
        {3, 3, 77, 77, 77, true, true},
    };
    for (const SCase& c : cases) {
        CCytofluorogramArranger arranger;
        arranger.m_channelCount = c.channels;
        CCytofluorogramChannels record;
        record.channels = {77, 77, 77};
        record.flags = {true, true, true};
        arranger.GetTileChannels(c.tile, record);
        EXPECT_EQ(record.channels[0], c.x) << c.channels << "/" << c.tile;
        EXPECT_EQ(record.channels[1], c.y) << c.channels << "/" << c.tile;
        EXPECT_EQ(record.channels[2], c.remaining) << c.channels << "/" << c.tile;
        EXPECT_EQ(record.flags[0], c.leftwards) << c.channels << "/" << c.tile;
        EXPECT_EQ(record.flags[1], c.upwards) << c.channels << "/" << c.tile;
    }
}

class CytofluorogramDrawingTest : public DisplayStoreTest {
protected:
    CytofluorogramDrawingTest() : DisplayStoreTest(u"render3d_core_tests") {}
};

TEST_F(CytofluorogramDrawingTest, TheDiagramItsColourBarsAndClippedHistogramsAreDrawn) {
    CCytofluorogramArranger arranger = LaidOut(400, 2);
    const RECT place = arranger.GetImageRect(0);
    // A colour diagram of 4 x 4 pixels, red growing to the right.
    auto diagram = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 3, 8, NDSampleKind::Rgb);
    WriteSamples<uint8_t>(*diagram, [](size_t i) { return i % 3 == 2 ? (i / 3 % 4) * 80 : 0; });
    CNDImageCollection images;
    images.Add(diagram.get());
    auto table = IndexTable(256);
    CNDImageCollection luts;
    luts.Add(table.get());
    luts.Add(table.get());
    // Channel 0's histogram: two bins at half the strip's depth, then one far past it.
    auto histogram = StoredImage({{NDKind::X, 3}}, 4, 32);
    WriteSamples<uint32_t>(*histogram, [](size_t i) { return i < 2 ? 500 : 5000; });
    CNDImageCollection histograms;
    histograms.Add(histogram.get());
    histograms.Add(histogram.get());
    arranger.m_images = &images;
    arranger.m_luts = &luts;
    arranger.m_histograms = &histograms;

    QImage picture = BlankImage(400, 400, RGB(0, 0, 0));
    CDC dc(picture);
    arranger.Draw(dc);
    const int32_t quarter = Side(place) / 4;
    for (int32_t column = 0; column < 4; ++column)
        EXPECT_EQ(PixelAt(picture, place.left + quarter * column + quarter / 2, place.top + quarter / 2),
                  RGB(BYTE(column * 80), 0, 0))
            << column;
    // The x bar runs from entry 0 on the left; the y bar from entry 0 at the bottom.
    const RECT xBar = arranger.GetColorBarRect(0, 0), yBar = arranger.GetColorBarRect(0, 1);
    EXPECT_EQ(PixelAt(picture, xBar.left, (xBar.top + xBar.bottom) / 2), IndexColour(0));
    EXPECT_EQ(PixelAt(picture, xBar.right - 1, (xBar.top + xBar.bottom) / 2), IndexColour(255));
    EXPECT_EQ(PixelAt(picture, (yBar.left + yBar.right) / 2, yBar.bottom - 1), IndexColour(0));
    EXPECT_EQ(PixelAt(picture, (yBar.left + yBar.right) / 2, yBar.top), IndexColour(255));
    // The histogram grows from the strip's far edge; the clipped bin ends at the strip's near edge
    // instead of running on into the diagram.
    const RECT strip = arranger.GetHistogramRect(0, 0);
    const int32_t w = Side(strip) - 1, h = strip.bottom - strip.top - 1;
    EXPECT_EQ(PixelAt(picture, strip.left + w / 6, strip.top + h - 500 * h / 1000), RGB(255, 255, 255));
    const int32_t rising = strip.left + w / 3;
    for (int32_t x = rising; x < strip.left + 2 * w / 3; ++x)
        EXPECT_NE(PixelAt(picture, x, strip.top - 5), RGB(255, 255, 255)) << x;
}

} // namespace
