/*
 * Checks the off-screen buffer and the bitmap drawing by painting onto a small in-memory image and
 * reading single pixels back. Probes often come in pairs, just inside and just outside an edge, so
 * a placement that is off by one pixel fails. Bitmaps carry a pixel or row of another colour to
 * show which source pixel landed where. Drawings within a test build on each other, so their order
 * matters.
 */
#include "foundation/gui/BitmapDrawer.h"
#include "foundation/gui/DisplayBuffer.h"
#include "foundation/gui/tests/ChartTest.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class BitmapTest : public ChartTest {
protected:
    // The test framework builds a new fixture for each test, so no test sees what another has
    // painted.
    QImage m_target = BlankImage(60, 40);
};

TEST_F(BitmapTest, BufferKeepsItsBitmapForTheSameSizeOnly) {
    CDC target(m_target);
    CDisplayBuffer buffer;
    CDC* dc = buffer.GetDC(target, 20, 10, kRed);
    ASSERT_NE(dc, nullptr);
    dc->SetPixel(3, 3, kBlue);
    buffer.ReleaseDC();
    dc = buffer.GetDC(target, 20, 10, COLORREF(-1)); // same size, no colour: content kept
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetPixel(3, 3), kBlue);
    EXPECT_EQ(dc->GetPixel(4, 3), kRed);
    // The rectangle has the buffer's size, so buffer pixel (3, 3) lands at (33, 23). Its right and
    // bottom edges are exclusive: (49, 29) is the last pixel copied.
    buffer.Flush(target, RECT{30, 20, 50, 30}, true);
    EXPECT_EQ(PixelAt(m_target, 33, 23), kBlue);
    EXPECT_EQ(PixelAt(m_target, 49, 29), kRed);
    EXPECT_EQ(PixelAt(m_target, 50, 30), kWhite);
    EXPECT_EQ(PixelAt(m_target, 29, 20), kWhite);

    dc = buffer.GetDC(target, 10, 10, kGreen); // smaller: a new bitmap
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(buffer.GetBitmap().size(), QSize(10, 10));
    EXPECT_EQ(dc->GetPixel(3, 3), kGreen);
    // A size without area yields no context, so callers must check for null.
    EXPECT_EQ(buffer.GetDC(target, 0, 10, kGreen), nullptr);
}

TEST_F(BitmapTest, FitSizeKeepsTheImageAspectInsideTheBox) {
    // The tighter side sets the scale: 200 × 50 in a 100 × 100 box is halved to 100 × 25. An image
    // without width gives 0 × 0, and 1000 × 1 in 30 × 10 keeps a height of 1, although the scaled
    // height is only 0.03.
    const struct {
        SIZE box, image, fitted;
    } cases[] = {
        {{100, 100}, {200, 50}, {100, 25}}, {{100, 0}, {20, 10}, {100, 0}}, {{100, 100}, {0, 10}, {0, 0}},
        {{100, 100}, {50, 200}, {25, 100}}, {{30, 10}, {1000, 1}, {30, 1}},
    };
    for (const auto& c : cases) {
        const SIZE fitted = FitSize(c.box, c.image);
        EXPECT_EQ(fitted.cx, c.fitted.cx);
        EXPECT_EQ(fitted.cy, c.fitted.cy);
    }
    // The second argument is the origin: 7 lies 5 past 2, a whole period, hence 0. A negative
    // distance wraps upwards, so -3 becomes 2 and not -3.
    EXPECT_EQ(PositiveModulo(-3, 0, 5), 2);
    EXPECT_EQ(PositiveModulo(7, 2, 5), 0);
}

TEST_F(BitmapTest, FittedBitmapIsCentredInTheRectangle) {
    QImage bitmap = BlankImage(20, 10, kRed);
    CDC dc(m_target);
    CLBitmapDrawer(dc).DrawBitmap(bitmap, RECT{0, 0, 40, 40}, true); // 40 × 20 at (0, 10)
    // Doubling the bitmap fills the width and leaves 20 rows, split evenly, so rows 10 to 29 are
    // red.
    EXPECT_EQ(dc.GetPixel(0, 9), kWhite);
    EXPECT_EQ(dc.GetPixel(0, 10), kRed);
    EXPECT_EQ(dc.GetPixel(39, 29), kRed);
    EXPECT_EQ(dc.GetPixel(39, 30), kWhite);
}

TEST_F(BitmapTest, TilesAlignToTheOriginAndAreCutAtTheEdges) {
    QImage tile = BlankImage(4, 4, kRed);
    // The single blue pixel marks where each tile starts.
    tile.setPixel(0, 0, QColor(Qt::blue).rgb());
    CDC dc(m_target);
    CLBitmapDrawer(dc).TileBitmap(tile, 25, 15, 10, 5, 1, 2); // corners given in reverse
    EXPECT_EQ(dc.GetPixel(13, 6), kBlue);                     // 13 = 1 + 3 × 4, 6 = 2 + 4
    // 21 = 1 + 5 × 4 and 10 = 2 + 2 × 4, so this is another tile's start.
    EXPECT_EQ(dc.GetPixel(21, 10), kBlue);
    // The area starts inside the tile that begins at (9, 2), so its first pixel is that tile's (1,
    // 3), which is red.
    EXPECT_EQ(dc.GetPixel(10, 5), kRed);
    EXPECT_EQ(dc.GetPixel(24, 14), kRed);
    EXPECT_EQ(dc.GetPixel(25, 14), kWhite);
    EXPECT_EQ(dc.GetPixel(9, 5), kWhite);
}

TEST_F(BitmapTest, KeyColouredPixelsLetTheBackgroundThrough) {
    QImage bitmap = BlankImage(10, 10, kGreen);
    for (int i = 0; i < 10; ++i)
        bitmap.setPixel(i, 0, QColor(Qt::red).rgb());
    CDC dc(m_target);
    dc.FillSolidRect(RECT{0, 0, 60, 40}, kBlue);
    CLBitmapDrawer drawer(dc);
    drawer.DrawTransparent(bitmap, RECT{20, 20, 25, 25}, true, kRed); // larger: starts at the corner
    EXPECT_EQ(dc.GetPixel(20, 20), kBlue);
    EXPECT_EQ(dc.GetPixel(20, 21), kGreen);
    // The bitmap is not cut to the 5 × 5 rectangle: its last pixel lands at 20 + 9 = 29.
    EXPECT_EQ(dc.GetPixel(29, 29), kGreen);
    drawer.DrawTransparent(bitmap, RECT{0, 0, 20, 20}, true, kRed); // centred at (5, 5)
    EXPECT_EQ(dc.GetPixel(5, 5), kBlue);
    EXPECT_EQ(dc.GetPixel(5, 6), kGreen);
    EXPECT_EQ(dc.GetPixel(4, 6), kBlue);
    // At twice the size the bitmap covers (40, 0) to (59, 19), and its key-coloured top row
    // becomes rows 0 and 1, so (45, 1) still shows the background.
    drawer.DrawTransparentScaled(bitmap, 40, 0, 2.0, kRed);
    EXPECT_EQ(dc.GetPixel(59, 19), kGreen);
    EXPECT_EQ(dc.GetPixel(45, 1), kBlue);
}

TEST_F(BitmapTest, PartsAreCopiedFromTheOffsetOrThroughAMask) {
    QImage bitmap = BlankImage(20, 20, kRed);
    bitmap.setPixel(10, 10, QColor(Qt::blue).rgb());
    // ORing onto black leaves the bitmap's colours unchanged, so plain red and blue are expected
    // below.
    const QImage mask = BlankImage(20, 20, RGB(0, 0, 0));
    CDC dc(m_target);
    CLBitmapDrawer drawer(dc);
    drawer.DrawBitmapPart(bitmap, RECT{0, 0, 5, 5}, false, 10, 10, false, QImage());
    EXPECT_EQ(dc.GetPixel(0, 0), kBlue);
    EXPECT_EQ(dc.GetPixel(4, 4), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kWhite);
    drawer.DrawBitmapPart(bitmap, RECT{10, 0, 15, 5}, false, 30, -2, false,
                          QImage()); // offsets beyond count as 0
    EXPECT_EQ(dc.GetPixel(10, 0), kRed);
    drawer.DrawBitmapPart(bitmap, RECT{30, 0, 60, 30}, true, 0, 0, true, mask); // centred, OR onto the mask
    // The 20 × 20 bitmap in a 30 × 30 area has margins of 5 and starts at (35, 5); its blue pixel
    // (10, 10) therefore lands at (45, 15).
    EXPECT_EQ(dc.GetPixel(34, 4), kWhite);
    EXPECT_EQ(dc.GetPixel(35, 5), kRed);
    EXPECT_EQ(dc.GetPixel(45, 15), kBlue);
}

TEST_F(BitmapTest, TitledBoxFramesTheAreaAndCutsTheTitleIntoItsTopEdge) {
    QImage image = BlankImage(200, 80);
    CDC dc(image);
    CLBitmapDrawer(dc).DrawTitledBox(RECT{10, 20, 190, 70}, L"Scan",
                                     LogFont{L"DejaVu Sans", -11, 400, 0, false}, RGB(240, 240, 200),
                                     RGB(0, 0, 128));
    EXPECT_EQ(dc.GetPixel(100, 20), RGB(0, 0, 128));     // frame
    EXPECT_EQ(dc.GetPixel(100, 45), RGB(240, 240, 200)); // fill
    EXPECT_EQ(dc.GetPixel(21, 20), RGB(240, 240, 200));  // the title's patch hides the frame
    // Glyph shapes depend on the installed fonts, so dark pixels are counted around the top edge
    // instead of probing exact places. White and the fill have red values of 255 and 240, well
    // above the limit.
    int ink = 0;
    for (int y = 12; y < 26; ++y)
        for (int x = 25; x < 60; ++x)
            ink += GetRValue(dc.GetPixel(x, y)) < 128;
    EXPECT_GT(ink, 5);
}

} // namespace
