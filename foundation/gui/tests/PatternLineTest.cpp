/*
 * Draws patterned and dashed lines into small blank images and reads the pixels back as strings of
 * '#' and '.' or as counts. CLPatternLine draws straight onto a CDC while it walks its pattern,
 * whereas CDashPen first writes its dashes into a QPainterPath that is stroked afterwards. In
 * both, MoveTo() sets the start and begins the pattern anew, and LineTo() goes on from the current
 * point and the current place in the pattern. Two table tests check the patterns themselves
 * without drawing.
 */
#include "foundation/gui/PatternLine.h"
#include "foundation/gui/DashPen.h"
#include "foundation/gui/tests/ChartTest.h"

#include <string>

namespace {

class PatternLineTest : public ChartTest {
protected:
    // The row as '#' for black and '.' for white, from x = 0 to the image's width.
    static std::string Row(const QImage& image, int y) {
        // Whatever is not exactly black counts as '.', so a blended or coloured pixel would show
        // up as a gap.
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += PixelAt(image, x, y) == kBlack ? '#' : '.';
        return row;
    }
};

TEST_F(PatternLineTest, AHorizontalLineIsDrawnInItsDashes) {
    QImage image = BlankImage(44, 3);
    {
        // The inner block destroys the CDC before the pixels are read; the other drawing tests in
        // this fixture keep the same order.
        CDC dc(image);
        const int32_t pattern[] = {12, 4};
        CLPatternLine line(pattern, 2);
        line.MoveTo(dc, 0, 1);
        line.LineTo(dc, 40, 1);
    }
    // The 40 steps are used up as 12 + 4 + 12 + 4 + 8, which cuts the third dash at 8. The pixel
    // at x = 40 stays white because a line does not draw its end point.
    EXPECT_EQ(Row(image, 1),
              std::string(12, '#') + "...." + std::string(12, '#') + "...." + std::string(8, '#') + "....");
    EXPECT_EQ(Row(image, 0), std::string(44, '.'));
}

TEST_F(PatternLineTest, ThePatternCarriesOverCornersAndMoveToRestartsIt) {
    QImage image = BlankImage(12, 12);
    {
        CDC dc(image);
        const int32_t pattern[] = {3, 2};
        CLPatternLine line(pattern, 2);
        line.MoveTo(dc, 0, 0);
        line.LineTo(dc, 4, 0);  // 0..2 drawn, then a gap that goes on round the corner
        line.LineTo(dc, 4, 10); // (4,1) drawn .. (4,3), gap (4,4) (4,5), drawn (4,6) .. (4,8)
        line.MoveTo(dc, 8, 0);
        line.LineTo(dc, 8, 10); // restarted: (8,0) .. (8,2) drawn
    }
    // (4, 0) is the fifth step and so the second gap pixel, hence white. The '#' at x = 8 belongs
    // to the second line.
    EXPECT_EQ(Row(image, 0), "###.....#...");
    std::string column4, column8;
    for (int y = 0; y < 12; ++y) {
        column4 += PixelAt(image, 4, y) == kBlack ? '#' : '.';
        column8 += PixelAt(image, 8, y) == kBlack ? '#' : '.';
    }
    EXPECT_EQ(column4, ".###..###...");
    // The first line took 4 + 10 = 14 steps, so a pattern carried over to here would begin with a
    // gap pixel instead of a dash.
    EXPECT_EQ(column8, "###..###....");
}

TEST_F(PatternLineTest, ADiagonalLineStepsAlongItsLongerAxis) {
    QImage image = BlankImage(24, 12);
    {
        CDC dc(image);
        const int32_t pattern[] = {4, 4};
        CLPatternLine line(pattern, 2);
        line.MoveTo(dc, 0, 0);
        line.LineTo(dc, 20, 10);
    }
    // Pieces of four steps along x: 0..3 and 8..11 and 16..19 drawn, the rest not.
    for (int x = 0; x < 24; ++x) {
        // Even piece numbers are dashes: x = 17 gives 4 and is drawn, x = 13 gives 3 and is not.
        // Counting the whole column demands one pixel per x but leaves open which y the rounding
        // picks.
        const bool drawn = x < 20 && (x / 4) % 2 == 0;
        int black = 0;
        for (int y = 0; y < 12; ++y)
            black += PixelAt(image, x, y) == kBlack;
        EXPECT_EQ(black, drawn ? 1 : 0) << "x = " << x;
    }
}

TEST_F(PatternLineTest, LineStylesScaleWithTheUnit) {
    struct Case {
        int32_t style;
        bool dotted;
        std::vector<int32_t> pattern;
    };
    // At unit 4 a dash is 12, a dot 4 and a gap 4; dotted turns them into 8, 1 and 8. Style 6
    // doubles the plain gap to 8 and style 9 the dotted one to 16, while style 12 stays at 4.
    const Case cases[] = {
        {0, false, {}},
        {1, false, {12, 4}},
        {1, true, {8, 8}},
        {6, false, {12, 8}},
        {2, false, {4, 4}},
        {2, true, {1, 8}},
        {3, false, {12, 4, 4, 4}},
        {9, true, {8, 16, 1, 16, 1, 16}},
        {12, false, {12, 4, 4, 4, 4, 4, 12, 4, 4, 4}},
    };
    // One object runs through all cases, so SetLineStyle() has to replace the former pattern, not
    // add to it.
    CLPatternLine line;
    for (const Case& c : cases) {
        line.SetLineStyle(c.style, 4, c.dotted);
        EXPECT_EQ(line.GetPattern(), c.pattern) << "style " << c.style << (c.dotted ? " dotted" : "");
    }
}

TEST_F(PatternLineTest, ASolidLineAndAWidePathStroke) {
    QImage image = BlankImage(30, 30);
    {
        CDC dc(image);
        CLPatternLine line;
        line.MoveTo(dc, 0, 2);
        line.LineTo(dc, 30, 2);
        // The unit 6 also becomes the width of the stroked path below.
        line.SetLineStyle(0, 6, false);
        QPainterPath path(QPointF(5, 15));
        path.lineTo(25, 15);
        line.StrokeGeometricPath(RGB(255, 0, 0), dc, path);
        EXPECT_EQ(dc.GetTextColor(), kBlack); // the context's state is as before
    }
    EXPECT_EQ(Row(image, 2), std::string(30, '#'));
    // Six pixels wide around y = 15, flat ends at x = 5 and 25.
    EXPECT_EQ(CountColor(image, QRect(0, 0, 30, 30), RGB(255, 0, 0)), 20 * 6);
    // These two are opposite corners of the block, which fills columns 5 to 24 and rows 12 to 17.
    EXPECT_EQ(PixelAt(image, 5, 12), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 24, 17), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 4, 15), kWhite);
    EXPECT_EQ(PixelAt(image, 25, 15), kWhite);
}

TEST_F(PatternLineTest, DashPenStylesFollowWidthAndEnds) {
    struct Case {
        int32_t style;
        bool roundEnds;
        std::vector<int32_t> pattern;
    };
    // Width 6: dash 18 (12 with round ends), dot 6 (1), gap 6 (12), gaps doubled from style 6 on.
    const Case cases[] = {
        {0, false, {}},
        {0, true, {}},
        {1, false, {18, 6}},
        {1, true, {12, 12}},
        {3, false, {18, 6, 6, 6}},
        {3, true, {12, 12, 1, 12}},
        {5, false, {18, 6, 6, 6, 6, 6, 18, 6, 6, 6}},
        {5, true, {12, 12, 1, 12, 1, 12, 12, 12, 1, 12}},
        {6, false, {18, 12}},
        {6, true, {12, 24}},
        {12, false, {18, 12, 6, 12, 6, 12, 18, 12, 6, 12}},
        {12, true, {12, 24, 1, 24, 1, 24, 12, 24, 1, 24}},
    };
    // Round caps of a pen 6 wide add 3 at each end, so the dash 12 and gap 12 of style 1 show as
    // 18 and 6, the lengths of its flat pattern.
    CDashPen pen;
    for (const Case& c : cases) {
        pen.SetStyle(c.style, 6, c.roundEnds);
        EXPECT_EQ(pen.GetPattern(), c.pattern) << "style " << c.style << (c.roundEnds ? " round" : " flat");
        EXPECT_EQ(pen.GetWidth(), 6);
        EXPECT_EQ(pen.HasRoundEnds(), c.roundEnds);
    }
}

TEST_F(PatternLineTest, ADashPenStrokesItsDashesIntoAPath) {
    QImage image = BlankImage(60, 12);
    {
        CDC dc(image);
        CDashPen pen;
        pen.SetStyle(1, 6, false);
        QPainterPath path;
        pen.MoveTo(path, 0, 6);
        // This uses 10 of the dash's 18, which leaves 8 for the next piece.
        pen.LineTo(path, 10, 6);
        // The dash begun in the first piece goes on in the second.
        pen.LineTo(path, 60, 6);
        pen.StrokeGeometricPath(kBlack, dc, path);
    }
    const std::string dashes = std::string(18, '#') + std::string(6, '.');
    EXPECT_EQ(Row(image, 6), dashes + dashes + std::string(12, '#'));
    // A stroke 6 wide around y = 6 covers rows 3 to 8.
    EXPECT_EQ(Row(image, 3), Row(image, 6));
    EXPECT_EQ(Row(image, 2), std::string(60, '.'));

    QPainterPath restarted;
    CDashPen pen;
    pen.SetStyle(1, 6, false);
    pen.MoveTo(restarted, 0, 0);
    pen.LineTo(restarted, 10, 0);
    pen.MoveTo(restarted, 0, 20);
    pen.LineTo(restarted, 30, 20);
    // A fresh dash of 18 from the second start, then the gap, then the rest.
    const QPainterPath::Element last = restarted.elementAt(restarted.elementCount() - 1);
    const QPainterPath::Element beforeLast = restarted.elementAt(restarted.elementCount() - 2);
    EXPECT_TRUE(beforeLast.isMoveTo());
    EXPECT_EQ(QPointF(beforeLast), QPointF(24, 20));
    EXPECT_EQ(QPointF(last), QPointF(30, 20));
    // A pattern carried over from the first line would have 8 of its dash left and would end it at
    // x = 8, not at 18.
    EXPECT_EQ(QPointF(restarted.elementAt(restarted.elementCount() - 3)), QPointF(18, 20));
}

} // namespace
