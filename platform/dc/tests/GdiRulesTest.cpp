/*
 * Checks the finer rules of GDI drawing that ported code relies on: which pixels a shape covers,
 * how raster operations combine, where patterns start, and how fonts, arcs and text are placed.
 * Each test paints through a CDC and compares single pixels, counts or bounding boxes with values
 * worked out by hand or from a second formula. Where XOR is involved, a patterned picture is
 * painted twice and must come back unchanged, which reveals any pixel touched an uneven number of
 * times.
 */
#include "platform/dc/DC.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The bounding box of the pixels that differ from the background.
QRect BoundsOf(const QImage& image, COLORREF background = kWhite) {
    // The lambda is not a COLORREF, so this call goes to the template in Pixels.h and not back to
    // this function.
    return BoundsOf(image, [background](COLORREF pixel) { return pixel != background; });
}

class GdiRulesTest : public platform::testing::GuiTest {
protected:
    QImage m_image = BlankImage(40, 40);
};

TEST_F(GdiRulesTest, ALineLeavesOutItsEndPixelAndAZeroLengthLineDrawsNothing) {
    // The count is the longer of the two distances, because a line sets one pixel per step along
    // its main direction and omits the last: (20, 3) to (30, 8) gives 10, (1, 1) to (9, 9) gives
    // 8.
    const struct {
        POINT from, to;
        int pixels;
    } cases[] = {
        {{2, 5}, {12, 5}, 10}, {{12, 7}, {2, 7}, 10},  {{5, 2}, {5, 9}, 7},
        {{1, 1}, {9, 9}, 8},   {{20, 3}, {30, 8}, 10}, {{6, 6}, {6, 6}, 0},
    };
    for (const auto& c : cases) {
        QImage image = BlankImage(40, 40);
        {
            CDC dc(image);
            dc.SelectPen(LogPen{PS_SOLID, 0, kRed});
            dc.MoveTo(c.from.x, c.from.y);
            dc.LineTo(c.to.x, c.to.y);
        }
        EXPECT_EQ(CountColor(image, image.rect(), kRed), c.pixels) << c.from.x << "," << c.from.y;
        EXPECT_EQ(PixelAt(image, c.to.x, c.to.y), kWhite) << "end pixel " << c.to.x << "," << c.to.y;
        // For the line of length zero the start is also the end pixel, which was just expected to
        // be white.
        if (c.pixels > 0) {
            EXPECT_EQ(PixelAt(image, c.from.x, c.from.y), kRed);
        }
    }
}

TEST_F(GdiRulesTest, AnXorPolylineSetsEveryJointOnce) {
    // The last point repeats the first to close the square. Each side leaves its end pixel to the
    // next side, so every corner is inverted once; a corner set twice would turn white again and
    // lower the count.
    const POINT points[] = {{5, 5}, {20, 5}, {20, 20}, {5, 20}, {5, 5}};
    CDC dc(m_image);
    dc.SetROP2(R2_XORPEN);
    dc.SelectPen(LogPen{PS_SOLID, 1, kWhite});
    dc.Polyline(points, 5);
    EXPECT_EQ(CountColor(m_image, m_image.rect(), kBlack), 60); // the square's 4 x 15 pixels
    EXPECT_EQ(dc.GetPixel(20, 5), kBlack);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlack);
}

TEST_F(GdiRulesTest, XorRectanglesShowPenOnTheBorderAndBrushInside) {
    const QImage original = PatternImage(40, 40);
    QImage image = original;
    constexpr COLORREF pen = RGB(0x3F, 0x3E, 0x40);
    constexpr COLORREF brush = RGB(0x14, 0x15, 0x16);
    const RECT rect{5, 6, 25, 30};
    const auto draw = [&] {
        CDC dc(image);
        dc.SetROP2(R2_XORPEN);
        dc.SelectPen(LogPen{PS_SOLID, 1, pen});
        dc.SelectBrush(LogBrush{false, brush});
        dc.Rectangle(rect);
    };
    draw();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The right and bottom edges are left out: x runs from 5 to 24 and y from 6 to 29. So
            // (5, 6) takes the pen, (6, 7) the brush, and (25, 30) keeps its colour.
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const bool border =
                inside && (x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1);
            const COLORREF expected = PixelAt(original, x, y) ^ (border ? pen : inside ? brush : 0);
            ASSERT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
        }
    // The second drawing uses a new context with the same settings and must hit exactly the same
    // pixels to cancel the first.
    draw();
    EXPECT_EQ(image, original);
}

TEST_F(GdiRulesTest, HatchAndBitmapBrushesStartAtTheBrushOrigin) {
    {
        CDC dc(m_image);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectPen(LogPen{PS_NULL, 0, 0});
        dc.SelectBrush(HatchBrush(HS_BDIAGONAL, kBlack));
        dc.SetBrushOrg(3, 2);
        dc.PatBlt(0, 0, 40, 40, PATCOPY);
    }
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The remainder of a negative number is negative in C++, so 8 is added to bring the
            // cell position into 0 to 7: for x = 0, -3 becomes 5.
            const int cx = ((x - 3) % 8 + 8) % 8;
            const int cy = ((y - 2) % 8 + 8) % 8;
            // The hatch is the cell's rising diagonal, counted from the origin (3, 2): pixel (3,
            // 9) has cell position (0, 7) and (10, 2) has (7, 0), so both are black.
            ASSERT_EQ(PixelAt(m_image, x, y), cx + cy == 7 ? kBlack : kWhite) << x << "," << y;
        }

    // An opaque background fills the gaps; a bitmap pattern repeats from the origin.
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, qRgb(x * 30, y * 30, 7));
    QImage hatched = BlankImage(16, 16);
    QImage patterned = BlankImage(16, 16);
    {
        CDC dc(hatched);
        dc.SetBkColor(kRed);
        dc.SelectBrush(HatchBrush(HS_CROSS, kBlack));
        dc.PatBlt(0, 0, 16, 16, PATCOPY);
        CDC pdc(patterned);
        pdc.SelectBrush(PatternBrush(tile));
        pdc.SetBrushOrg(5, 1);
        pdc.PatBlt(0, 0, 16, 16, PATCOPY);
    }
    EXPECT_EQ(PixelAt(hatched, 0, 3), kBlack); // vertical line
    EXPECT_EQ(PixelAt(hatched, 4, 7), kBlack); // horizontal line
    EXPECT_EQ(PixelAt(hatched, 4, 3), kRed);
    // The origin (5, 1) shows tile pixel (0, 0). One step up and left wraps to (7, 7), and (15,
    // 10) is 10 and 9 away from the origin, which leaves (2, 1).
    EXPECT_EQ(PixelAt(patterned, 5, 1), RGB(0, 0, 7));
    EXPECT_EQ(PixelAt(patterned, 4, 0), RGB(7 * 30, 7 * 30, 7));
    EXPECT_EQ(PixelAt(patterned, 15, 10), RGB(2 * 30, 1 * 30, 7));
}

TEST_F(GdiRulesTest, PatBltInvertsWithThePatternAndTwiceRestores) {
    const QImage original = PatternImage(40, 40);
    QImage image = original;
    CDC dc(image);
    dc.SelectBrush(LogBrush{false, RGB(0xF0, 0xF0, 0xF0)});
    dc.PatBlt(30, 30, -20, -10, PATINVERT); // the rectangle (10, 20) to (30, 30)
    EXPECT_EQ(dc.GetPixel(10, 20), PixelAt(original, 10, 20) ^ RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(dc.GetPixel(29, 29), PixelAt(original, 29, 29) ^ RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(dc.GetPixel(30, 30), PixelAt(original, 30, 30));
    EXPECT_EQ(dc.GetPixel(9, 20), PixelAt(original, 9, 20));
    // The same area given with positive sizes; it restores the picture only if the negative sizes
    // above covered exactly these pixels.
    dc.PatBlt(10, 20, 20, 10, PATINVERT);
    EXPECT_EQ(dc.Capture(RECT{0, 0, 40, 40}), original);
    dc.PatBlt(0, 0, 2, 2, DSTINVERT);
    // Inverting the target is an XOR with white, whatever brush is selected.
    EXPECT_EQ(dc.GetPixel(1, 1), PixelAt(original, 1, 1) ^ kWhite);
    dc.PatBlt(0, 0, 2, 2, BLACKNESS);
    dc.PatBlt(2, 0, 2, 2, WHITENESS);
    EXPECT_EQ(dc.GetPixel(1, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(3, 1), kWhite);
}

TEST_F(GdiRulesTest, ExcludedRectanglesAreLeftAlone) {
    CDC dc(m_image);
    dc.IntersectClipRect(RECT{0, 0, 30, 30});
    dc.ExcludeClipRect(RECT{10, 10, 20, 20});
    EXPECT_FALSE(dc.RectVisible(RECT{12, 12, 18, 18}));
    // A rectangle counts as visible as soon as part of it can be painted: columns 20 and 21 stick
    // out of the excluded square.
    EXPECT_TRUE(dc.RectVisible(RECT{12, 12, 22, 18}));
    dc.FillSolidRect(RECT{0, 0, 40, 40}, kRed);
    // The fill is larger than the clip on purpose; 900 pixels of the clip less the 100 excluded
    // ones turn red.
    EXPECT_EQ(CountColor(m_image, QRect(0, 0, 40, 40), kRed), 30 * 30 - 10 * 10);
    EXPECT_EQ(CountColor(m_image, QRect(10, 10, 10, 10), kWhite), 100);
    const int level = dc.SaveDC();
    dc.ExcludeClipRect(RECT{0, 0, 5, 5});
    dc.RestoreDC(level);
    EXPECT_TRUE(dc.RectVisible(RECT{0, 0, 5, 5}));
}

TEST_F(GdiRulesTest, FontsFromTheWindowsRecordKeepGdiHeights) {
    LOGFONTW record{};
    record.lfHeight = -20;
    record.lfWeight = FW_BOLD;
    const std::u16string face = u"Arial"; // not on this machine: a sans-serif face stands in
    // The terminating zero is not copied; the record was zeroed at the start, so the name still
    // ends properly.
    std::copy(face.begin(), face.end(), record.lfFaceName);
    CDC dc(m_image);
    dc.SelectFont(record);
    // The font reports the face that was asked for, even when another one is used to draw.
    EXPECT_EQ(dc.GetFont().face, L"Arial");
    EXPECT_EQ(dc.GetFont().weight, FW_BOLD);
    // A negative height asks for the character without its internal leading, so the cell measured
    // here comes out taller than 20.
    const int32_t characterHeight = dc.GetTextHeight();
    EXPECT_GT(characterHeight, 20) << "the cell is taller than the character";
    record.lfHeight = 30;
    dc.SelectFont(record);
    EXPECT_NEAR(dc.GetTextHeight(), 30, 1) << "a positive height is the cell";
    record.lfHeight = 0;
    dc.SelectFont(record);
    // Zero leaves the height to a default, so only a readable minimum is checked.
    EXPECT_GT(dc.GetTextHeight(), 8);
}

TEST_F(GdiRulesTest, TheBrushBlitPaintsWhereTheSourceIsBlackAndKeepsWhereItIsWhite) {
    const QImage original = PatternImage(40, 40);
    QImage image = original;
    QImage source = BlankImage(4, 1);
    // Only source pixel 1 is black, so of the four target pixels from x = 10 just x = 11 takes the
    // brush.
    source.setPixel(1, 0, qRgb(0, 0, 0));
    CDC dc(image);
    dc.SelectBrush(LogBrush{false, kRed});
    dc.BitBlt(10, 10, 4, 1, source, 0, 0, PSDPXAX);
    EXPECT_EQ(dc.GetPixel(11, 10), kRed);
    EXPECT_EQ(dc.GetPixel(10, 10), PixelAt(original, 10, 10));
    EXPECT_EQ(dc.GetPixel(13, 10), PixelAt(original, 13, 10));

    QImage colours = BlankImage(3, 1);
    colours.setPixel(1, 0, qRgb(250, 250, 250));
    colours.setPixel(2, 0, qRgb(10, 0, 0));
    // Two ways to reduce to black and white: the first compares each pixel with one background
    // colour, the second takes whichever is closer. The almost white 250 therefore turns black
    // here and white below.
    const QImage copied = MonochromeOf(colours, kWhite);
    EXPECT_EQ(PixelAt(copied, 0, 0), kWhite);
    EXPECT_EQ(PixelAt(copied, 1, 0), kBlack) << "only the background colour itself turns white";
    const QImage drawn = NearestMonochrome(colours);
    EXPECT_EQ(PixelAt(drawn, 1, 0), kWhite);
    EXPECT_EQ(PixelAt(drawn, 2, 0), kBlack);
}

TEST_F(GdiRulesTest, ArcsRunCounterClockwiseAndTextAlignsToItsReferencePoint) {
    CDC dc(m_image);
    dc.SelectPen(LogPen{PS_SOLID, 0, kRed});
    // The top-left quarter of a circle in (0, 0, 9, 9): from twelve o'clock to nine.
    dc.Arc(RECT{0, 0, 9, 9}, POINT{4, 0}, POINT{0, 4});
    // The quarter must stay in the upper left of the box; an arc run the other way round would
    // cover the remaining three quarters and reach beyond 5.
    const QRect drawn = BoundsOf(m_image);
    EXPECT_LE(drawn.right(), 5);
    EXPECT_LE(drawn.bottom(), 5);
    EXPECT_GT(CountColor(m_image, m_image.rect(), kRed), 3);

    QImage text = BlankImage(100, 60);
    CDC writer(text);
    writer.SetTextColor(kBlack);
    writer.SetBkMode(TRANSPARENT);
    writer.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    writer.TextOut(90, 50, L"Wq");
    const QRect box = BoundsOf(text, kWhite);
    ASSERT_FALSE(box.isEmpty());
    // The reference point is the lower right corner of the text's cell, so no ink reaches x = 90
    // or y = 50; up to four empty columns are allowed for the glyph's side bearing.
    EXPECT_LT(box.right(), 90);
    EXPECT_GE(box.right(), 85);
    EXPECT_LT(box.bottom(), 50);
}

} // namespace
