/*
 * Checks the drawing helpers pixel by pixel on small images, mostly filled with blue beforehand so
 * that untouched pixels can be told from drawn ones. Where an inner block holds the CDC, drawing
 * has ended before the image is read. The resampling test works on raw byte rows instead, with the
 * expected averages worked out by hand.
 */
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/tests/WidgetTest.h"

#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class DrawHelpersTest : public WidgetTest {};

TEST_F(DrawHelpersTest, ARaisedBevelIsLightTopLeftAndASunkenOneTheOtherWayRound) {
    const RECT rect{10, 10, 50, 40};
    // The sign of the depth chooses raised or sunken, its size the width of the bands.
    const auto draw = [&](int32_t depth, bool rim) {
        QImage image = BlankImage(60, 50, kBlue);
        CDC dc(image);
        // The light colour differs from the default white, which shows that the argument is used;
        // CLR_NONE leaves the shadow to its default.
        DrawBevel(dc, rect, depth, rim, RGB(250, 250, 200), CLR_NONE);
        return image;
    };
    const COLORREF light = RGB(250, 250, 200);
    const QImage raised = draw(4, false);
    // With depth 4 the bands cover x 10 to 13 and 46 to 49, and y 10 to 13 and 36 to 39; the
    // samples lie inside them.
    EXPECT_EQ(PixelAt(raised, 12, 25), light);  // left band
    EXPECT_EQ(PixelAt(raised, 30, 12), light);  // top band
    EXPECT_EQ(PixelAt(raised, 47, 25), kBlack); // right band, the default shadow
    EXPECT_EQ(PixelAt(raised, 30, 37), kBlack); // bottom band
    EXPECT_EQ(PixelAt(raised, 30, 25), kBlue);  // the inside is left alone
    EXPECT_EQ(PixelAt(raised, 5, 5), kBlue);

    const QImage sunken = draw(-4, false);
    EXPECT_EQ(PixelAt(sunken, 12, 25), kBlack);
    EXPECT_EQ(PixelAt(sunken, 47, 25), light);

    const QImage raisedRim = draw(4, true);
    // The rim takes the outermost pixel of the light bands, so the light colour starts one pixel
    // further in, at row 11.
    EXPECT_EQ(PixelAt(raisedRim, 30, 10), kLightGrey); // along the outer top
    EXPECT_EQ(PixelAt(raisedRim, 10, 25), kLightGrey); // and left edges
    EXPECT_EQ(PixelAt(raisedRim, 30, 11), light);
    const QImage sunkenRim = draw(-4, true);
    // For a sunken bevel the rim moves to the innermost pixel of the light bands: row 40 - 4 = 36
    // and column 50 - 4 = 46.
    EXPECT_EQ(PixelAt(sunkenRim, 30, 36), kLightGrey); // along the inner bottom
    EXPECT_EQ(PixelAt(sunkenRim, 46, 25), kLightGrey); // and right edges
    EXPECT_EQ(PixelAt(sunkenRim, 30, 10), kBlack);
}

TEST_F(DrawHelpersTest, FillBevelFillsFirstAndNothingIsDrawnOutsideTheClipping) {
    QImage image = BlankImage(60, 50, kBlue);
    {
        CDC dc(image);
        FillBevel(dc, RECT{10, 10, 50, 40}, 2, false);
    }
    EXPECT_EQ(PixelAt(image, 30, 25), kLightGrey);
    EXPECT_EQ(PixelAt(image, 11, 25), kWhite);

    QImage clipped = BlankImage(60, 50, kBlue);
    {
        CDC dc(clipped);
        // The clip ends at 5 and the shapes start at 10, so the whole image has to stay as it was.
        dc.IntersectClipRect(RECT{0, 0, 5, 5});
        FillBevel(dc, RECT{10, 10, 50, 40}, 2, true);
        DrawArrowRight(dc, RECT{10, 10, 50, 40});
    }
    EXPECT_EQ(clipped, BlankImage(60, 50, kBlue));
}

TEST_F(DrawHelpersTest, TheDitherPatternIsACheckerboardOfItsTwoColours) {
    const COLORREF first = RGB(10, 20, 30);
    const COLORREF second = RGB(200, 100, 50);
    const QImage bitmap = CreateDitherBitmap(first, second);
    ASSERT_EQ(bitmap.size(), QSize(8, 8));
    EXPECT_EQ(bitmap.depth(), 1);
    QImage filled = BlankImage(16, 16);
    {
        CDC dc(filled);
        dc.SelectBrush(CreateDitherBrush(first, second));
        // The area is two tiles wide and high. Because the tile size 8 is even, the checkerboard
        // runs on across the seams and the same parity rule holds for the bitmap and the filled
        // area.
        dc.PatBlt(0, 0, 16, 16, PATCOPY);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF expected = (x + y) % 2 == 0 ? first : second;
            ASSERT_EQ(PixelAt(bitmap.convertToFormat(QImage::Format_RGB32), x % 8, y % 8), expected)
                << x << "," << y;
            ASSERT_EQ(PixelAt(filled, x, y), expected) << x << "," << y;
        }
    // The defaults are the 3-D face and highlight colours.
    const QImage defaults = CreateDitherBitmap().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(defaults, 0, 0), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(PixelAt(defaults, 1, 0), GetSysColor(COLOR_3DHILIGHT));
}

TEST_F(DrawHelpersTest, AnArrowInATenPixelSquareUsesTheFourPixelSquareInside) {
    struct Case {
        // The four arrow helpers share this signature, which lets one table drive them all.
        void (*draw)(CDC&, const RECT&);
        POINT base; // a point of the base
        POINT apex;
        POINT blank; // beside the apex, at the base's side
    };
    // The square (2, 2) - (6, 6): quarters of 1 pixel.
    const Case cases[] = {
        {DrawArrowRight, {3, 3}, {5, 4}, {5, 3}},
        {DrawArrowLeft, {5, 3}, {3, 4}, {3, 3}},
        {DrawArrowUp, {3, 5}, {4, 3}, {3, 3}},
        {DrawArrowDown, {3, 3}, {4, 5}, {3, 5}},
    };
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    for (const Case& c : cases) {
        QImage image = BlankImage(10, 10, kBlue);
        {
            CDC dc(image);
            c.draw(dc, RECT{0, 0, 10, 10});
        }
        EXPECT_EQ(PixelAt(image, c.base.x, c.base.y), text);
        EXPECT_EQ(PixelAt(image, c.apex.x, c.apex.y), text);
        EXPECT_EQ(PixelAt(image, c.blank.x, c.blank.y), kBlue);
        // QRect takes a width and a height, unlike RECT, so this covers pixels 2 to 5 in both
        // directions. Equal counts mean that every text-coloured pixel lies there.
        EXPECT_EQ(CountColor(image, QRect(2, 2, 4, 4), text), CountColor(image, image.rect(), text))
            << "nothing outside the square";
    }
}

TEST_F(DrawHelpersTest, MakeSquareShrinksTheLongerSide) {
    struct Case {
        RECT rect;
        RECT expected;
    };
    // From both ends while more than 2 longer, then from the top or the left.
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 6, 12}, {0, 4, 6, 10}}, {{0, 0, 6, 9}, {0, 2, 6, 8}},
        {{0, 0, 13, 6}, {4, 0, 10, 6}},   {{0, 0, 7, 6}, {1, 0, 7, 6}},
    };
    for (const Case& c : cases) {
        // MakeSquare changes its argument, so it works on a copy. For {0, 0, 6, 12} the height
        // runs from 0-12 over 1-11 to 2-10; now only 2 longer than the width, it loses the rest at
        // the top and ends as 4-10.
        RECT rect = c.rect;
        MakeSquare(rect);
        EXPECT_EQ(rect, c.expected) << c.rect;
    }
}

TEST_F(DrawHelpersTest, ResamplingAveragesTheCoveredAreas) {
    uint8_t* bits = nullptr;
    const QImage image = CreateDIB24(&bits, 3, 2);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(image.bytesPerLine(), 12); // 9 bytes padded to 12
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0u);
    // Starts as a valid pointer, so that the null found afterwards must come from the call with
    // width 0.
    uint8_t* none = &bits[0];
    EXPECT_TRUE(CreateDIB24(&none, 0, 5).isNull());
    EXPECT_EQ(none, nullptr);

    // 3 × 2 source pixels (rows of 12 bytes), blue = 30 × column + 100 × row, green = 60, red = column.
    std::vector<uint8_t> source(2 * 12, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            uint8_t* pixel = &source[size_t(y) * 12 + size_t(x) * 3];
            // The largest value is 30 * 2 + 100 = 160, so nothing wraps in a byte.
            pixel[0] = uint8_t(30 * x + 100 * y);
            pixel[1] = 60;
            pixel[2] = uint8_t(x);
        }
    // To 2 × 1: each target pixel covers one and a half columns of both rows.
    std::vector<uint8_t> target(8, 0xEE); // one row of 6 bytes padded to 8
    EXPECT_EQ(ResampleRGB24(3, 2, 2, 1, source.data(), target.data()), target.data());
    // Left: columns 0 (whole) and 1 (half): blue (0 + 100 + 0.5 × (30 + 130)) / 3 = 60.
    EXPECT_EQ(target[0], 60);
    // Green is 60 in every source pixel; it stays 60 only if the weights of the covered areas add
    // up to one.
    EXPECT_EQ(target[1], 60);
    EXPECT_EQ(target[2], 0); // red (0 + 0 + 0.5 × 2) / 3 = 0.33
    // Right: columns 1 (half) and 2 (whole): blue (0.5 × 160 + 60 + 160) / 3 = 100.
    EXPECT_EQ(target[3], 100);

    // Enlarging repeats pixels; a target height of 0 returns at once.
    std::vector<uint8_t> large(2 * 8, 0);
    ResampleRGB24(1, 1, 2, 2, source.data(), large.data());
    EXPECT_EQ(std::vector<uint8_t>(large.begin(), large.begin() + 6),
              (std::vector<uint8_t>{0, 60, 0, 0, 60, 0}));
    // Each target row has 6 bytes padded to 8, so byte 8 + 4 is the green of the second pixel in
    // the second row.
    EXPECT_EQ(large[8 + 4], 60);
    std::vector<uint8_t> untouched(12, 7);
    EXPECT_EQ(ResampleRGB24(3, 2, 2, 0, source.data(), untouched.data()), untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>(12, 7));
}

TEST_F(DrawHelpersTest, AnXORLineWithItsTicksIsUndoneByDrawingItAgain) {
    QImage image = BlankImage(60, 50, kBlue);
    // A deep copy, independent of the image that is about to be drawn on.
    const QImage before = image.copy();
    CDC dc(image);
    DrawXORLine(dc, POINT{10, 20}, POINT{50, 20});
    EXPECT_EQ(PixelAt(image, 30, 20), kBlue ^ 0x403E3F);
    // The ticks reach 5 pixels from the line: above it at the start point and below it at the end
    // point.
    EXPECT_EQ(PixelAt(image, 10, 15), kBlue ^ 0x403E3F) << "the tick's end";
    EXPECT_EQ(PixelAt(image, 50, 25), kBlue ^ 0x403E3F);
    EXPECT_EQ(PixelAt(image, 30, 25), kBlue) << "away from the line";
    // XOR with the same value restores a pixel only if it still holds what the first pass left, so
    // nothing may be drawn there in between.
    DrawXORLine(dc, POINT{10, 20}, POINT{50, 20});
    EXPECT_EQ(image, before);
}

} // namespace
