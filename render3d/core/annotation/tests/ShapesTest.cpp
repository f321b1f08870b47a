// The shapes' geometry and the page's selection and zoom, and how a page paints.

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/annotation/AnnotationTracker.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/DrawList.h"
#include "render3d/core/annotation/LineObject.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// A page whose logical units are device pixels.
CPageMapping OneToOne() {
    // The logical origin and extent come first, then the device's. With both extents 1, distances
    // in these tests can be read as pixels and as page units alike.
    return CPageMapping{POINT{0, 0}, SIZE{1, 1}, POINT{0, 0}, SIZE{1, 1}};
}

// The angle runs clockwise on the screen from a head pointing down: down is 0, left 90, up 180,
// right 270. A line going up thus has 0 at its start and 180 at its end; the two heads differ by
// half a turn.
TEST(ShapesTest, ArrowHeadsPointAwayFromTheLine) {
    struct Case {
        POINT start, end;
        double startAngle, endAngle;
    };
    const Case cases[] = {
        {{100, 100}, {100, 50}, 0, 180},
        {{100, 100}, {200, 100}, 90, 270},
        {{100, 100}, {200, 200}, 135, 315},
    };
    for (const Case& c : cases) {
        const CLineObject line(c.start.x, c.start.y, c.end.x, c.end.y, 0, 120, 60);
        // The degrees per radian are those of pi taken to ten decimals.
        EXPECT_NEAR(line.GetStartHead().angle, c.startAngle, 1e-6) << c.end.x << "," << c.end.y;
        EXPECT_NEAR(line.GetEndHead().angle, c.endAngle, 1e-6) << c.end.x << "," << c.end.y;
    }
    POINT turned{};
    // Angles outside the circle are refused by the return value, here above 360 and further down
    // below 0, so callers must test it before using the result.
    EXPECT_FALSE(CRotate::RotatePoint(1, 2, 361, turned));
    // Clockwise on a page whose y grows downwards: right becomes down.
    ASSERT_TRUE(CRotate::RotatePoint(10, 0, 90, turned));
    EXPECT_EQ(turned.x, 0);
    EXPECT_EQ(turned.y, 10);
    // A turn by 0 must give back negative coordinates unchanged; rounding that suits positive
    // numbers alone would shift them by one.
    ASSERT_TRUE(CRotate::RotatePoint(-30, -7, 0, turned));
    EXPECT_EQ(turned.x, -30);
    EXPECT_EQ(turned.y, -7);
    // The vector keeps its fractions: (1, 0) turned by 30 degrees.
    double x = 0, y = 0;
    // The result is the cosine and sine of 30 degrees. The positive y again means downwards.
    ASSERT_TRUE(CRotate::RotateVector(1, 0, 30, x, y));
    EXPECT_NEAR(x, 0.8660254, 1e-6);
    EXPECT_NEAR(y, 0.5, 1e-6);
    EXPECT_FALSE(CRotate::RotateVector(1, 0, -0.5, x, y));
}

TEST(ShapesTest, ArrowStepsSetBothHeadsAndOnlyLinesAndRectanglesHaveAPen) {
    // The heads start at 120 by 60. Length step 3 comes out as the same 120, while width step 2
    // turns 60 into 40, so the width shows that the setter reached the heads.
    CLineObject line(0, 0, 100, 0, 0, 120, 60);
    line.SetArrowLengthStep(3);
    line.SetArrowWidthStep(2);
    EXPECT_EQ(line.GetStartHead().length, 120);
    EXPECT_EQ(line.GetEndHead().length, 120);
    EXPECT_EQ(line.GetEndHead().width, 40);
    EXPECT_EQ(line.GetArrowLengthStep(), 3);
    EXPECT_EQ(line.GetArrowWidthStep(), 2);
    // Shapes without the property answer 0 and keep nothing.
    CTextObject text(L"a");
    // The calls go through the base class, as from code that does not know which shape is
    // selected. They must be harmless on a shape without a pen or arrows.
    CDrawObject& shape = text;
    shape.SetPenWidth(9);
    shape.SetArrowLengthStep(3);
    shape.SetShapeFlags(CRectObject::kFilled);
    EXPECT_EQ(shape.GetPenWidth(), 0);
    EXPECT_EQ(shape.GetArrowLengthStep(), 0);
    EXPECT_EQ(shape.GetShapeFlags(), 0);
    CRectObject rect(0, 0, 10, 10);
    CDrawObject& framed = rect;
    framed.SetPenWidth(4);
    framed.SetPenStyle(2);
    EXPECT_EQ(framed.GetPenWidth(), 4);
    EXPECT_EQ(framed.GetPenStyle(), 2);
}

TEST(ShapesTest, OnlyAFilledSquareUnselectedRectangleHidesWhatLiesBelow) {
    struct Case {
        int32_t flags;
        bool selected;
        bool hides;
    };
    // The hiding case needs the fill, square corners and no selection together; each further row
    // breaks one of these conditions.
    const Case cases[] = {
        {CRectObject::kFilled, false, true},
        {CRectObject::kFilled, true, false},
        {CRectObject::kFilled | CRectObject::kRounded, false, false},
        {0, false, false},
    };
    for (const Case& c : cases) {
        CRectObject rect(10, 20, 30, 40);
        rect.SetShapeFlags(c.flags);
        rect.SetSelected(c.selected);
        RECT bounds{};
        // The return value says whether the shape hides what lies below, not whether the bounds
        // were written: they are filled in for the false cases too, as the bottom of 40 shows.
        EXPECT_EQ(rect.GetBoundRect(bounds), c.hides) << c.flags << " " << c.selected;
        EXPECT_EQ(bounds.bottom, 40);
    }
}

TEST(ShapesTest, ADashedLineIsDrawnInDashesOfItsWidth) {
    platform::testing::EnsureGuiApplication();
    QImage image(80, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    CLineObject line(0, 10, 80, 10, RGB(0, 0, 0), 120, 60);
    // A new line has an arrow at its start, which would paint over the first dash.
    line.SetStartArrow(0);
    line.SetPenStyle(1);
    line.SetRoundEnds(false);
    {
        // The block ends the context before the pixels are read, so the drawing is finished by
        // then.
        CDC dc(image);
        line.Draw(dc, OneToOne());
    }
    // Width 6 with flat ends: dashes of 18, gaps of 6.
    std::string row;
    // The row through the line's own y becomes a string of marks, so a failure prints the dash
    // pattern itself.
    for (int x = 0; x < image.width(); ++x)
        row += image.pixel(x, 10) == qRgb(0, 0, 0) ? '#' : '.';
    const std::string period = std::string(18, '#') + std::string(6, '.');
    // A period is 18 + 6 = 24 pixels. Three of them take 72 of the 80, and the fourth dash is cut
    // off after 8.
    EXPECT_EQ(row, period + period + period + std::string(8, '#'));
}

TEST(ShapesTest, LineHandlesAreTheEndsAndTheMiddleWhichWinsOverThem) {
    struct Case {
        POINT end;
        POINT at;
        int handle;
    };
    // The long line has its middle at (200, 100), and a point 7 units off in both directions still
    // takes it. A point on the line but away from the handles, (150, 100), takes none. On the
    // short line the middle is (105, 100), 5 units from either end, so both ends fall to it.
    const Case cases[] = {
        {{300, 100}, {300, 101}, CDrawObject::kEndHandle},
        {{300, 100}, {98, 102}, CDrawObject::kStartHandle},
        {{300, 100}, {207, 93}, CDrawObject::kMiddleHandle},
        {{300, 100}, {150, 100}, CDrawObject::kNoHandle},
        // A short line: its ends lie in the middle square.
        {{110, 100}, {110, 100}, CDrawObject::kMiddleHandle},
        {{110, 100}, {100, 100}, CDrawObject::kMiddleHandle},
    };
    for (const Case& c : cases) {
        const CLineObject line(100, 100, c.end.x, c.end.y, 0, 120, 60);
        EXPECT_EQ(line.HitTestHandle(c.at, OneToOne()), c.handle) << c.at.x << "," << c.at.y;
    }
}

TEST(ShapesTest, ALineHandleTrackStaysOnThePageAndAppliesOnTheRelease) {
    CLineObject line(100, 100, 300, 100, 0, 120, 60);
    // The page size has to be set before tracking, because moves are checked against it.
    line.SetPageSize(400, 400);
    line.BeginTrack(POINT{300, 100}, OneToOne());
    // A null context tracks without drawing a band.
    line.TrackMove(nullptr, POINT{350, 150}, CDrawObject::kEndHandle, OneToOne());
    EXPECT_EQ(line.GetEnd().x, 300); // nothing changes before the release
    // Off the page: ignored, and the next move counts from the last one applied.
    line.TrackMove(nullptr, POINT{450, 150}, CDrawObject::kEndHandle, OneToOne());
    // The position at 450 lies beyond the page's 400 and is dropped. This move is measured from
    // (350, 150), so the end goes from 300 to 350 to 360 across and from 100 to 150 to 160 down.
    line.TrackMove(nullptr, POINT{360, 160}, CDrawObject::kEndHandle, OneToOne());
    line.EndTrack();
    EXPECT_EQ(line.GetStart().x, 100);
    EXPECT_EQ(line.GetEnd().x, 360);
    EXPECT_EQ(line.GetEnd().y, 160);
    const CLineObject same(100, 100, 360, 160, 0, 120, 60);
    // The heads' angles depend on the ends, so the release has to work them out anew. A line built
    // directly with the same ends gives the expected angle.
    EXPECT_EQ(line.GetEndHead().angle, same.GetEndHead().angle);

    // The distance from the grabbed point is what counts, not the point itself: the line's middle
    // now lies at (230, 130). A move of 10 right and 10 up shifts both ends alike.
    line.BeginTrack(POINT{200, 100}, OneToOne());
    line.TrackMove(nullptr, POINT{210, 90}, CDrawObject::kMiddleHandle, OneToOne());
    line.EndTrack();
    EXPECT_EQ(line.GetStart().x, 110);
    EXPECT_EQ(line.GetStart().y, 90);
    EXPECT_EQ(line.GetEnd().x, 370);
    EXPECT_EQ(line.GetEnd().y, 150);
}

TEST(ShapesTest, TheRubberBandOfALineIsErasedByDrawingItAgain) {
    platform::testing::EnsureGuiApplication();
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    // QImage shares its pixels until one of the copies is painted on, so this copy stays white
    // while the other takes the band.
    const QImage blank = image;
    CLineObject line(10, 10, 40, 10, 0, 120, 60);
    line.SetPageSize(60, 60);
    {
        CDC dc(image);
        line.BeginTrack(POINT{40, 10}, OneToOne());
        line.TrackMove(&dc, POINT{40, 50}, CDrawObject::kEndHandle, OneToOne());
        EXPECT_NE(image, blank);
        // Back where it started: the first band was erased, the second lies where the first was.
        line.TrackMove(&dc, POINT{40, 10}, CDrawObject::kEndHandle, OneToOne());
        line.TrackMove(&dc, POINT{40, 50}, CDrawObject::kEndHandle, OneToOne());
    }
    QImage once(60, 60, QImage::Format_RGB32);
    once.fill(Qt::white);
    {
        CDC dc(once);
        // The line starts from the same ends as the first one, and one move takes it to the same
        // place. Equal pictures then mean that the two extra moves left no trace.
        CLineObject other(10, 10, 40, 10, 0, 120, 60);
        other.SetPageSize(60, 60);
        other.BeginTrack(POINT{40, 10}, OneToOne());
        other.TrackMove(&dc, POINT{40, 50}, CDrawObject::kEndHandle, OneToOne());
    }
    EXPECT_EQ(image, once);
}

TEST(ShapesTest, EachShapeOffersItsOwnMenuEntries) {
    using Items = std::vector<std::pair<UINT, UINT>>;
    // Command and flags are what the comparison covers, in the order the shape appends them, so
    // swapping two entries fails the test.
    const auto entries = [](const CDrawObject& shape) {
        std::vector<platform::MenuItem> items;
        shape.AppendMenuItems(items);
        Items result;
        for (const platform::MenuItem& item : items)
            result.emplace_back(item.command, item.flags);
        return result;
    };
    const Items pen{{41648, 0}, {41646, 0}};
    EXPECT_EQ(entries(CLineObject()), pen);
    EXPECT_EQ(entries(CRectObject(0, 0, 10, 10)), pen);
    CTextObject text(L"a");
    EXPECT_EQ(entries(text), (Items{{41647, 0}, {41649, 0}}));
    text.SetTransparent(true);
    // The transparent setting shows as a check mark on its entry; the command stays the same.
    EXPECT_EQ(entries(text), (Items{{41647, 0}, {41649, platform::MF_CHECKED}}));
    const QImage image(10, 10, QImage::Format_RGB32);
    EXPECT_EQ(entries(CBitmapObject(image, 600, 300)), (Items{{41651, 0}, {41650, 0}}));
}

TEST(ShapesTest, TheCaretOfTheBoxBeingEditedStandsAfterTheCharactersBeforeIt) {
    platform::testing::EnsureGuiApplication();
    QImage image(300, 300, QImage::Format_RGB32);
    CDC dc(image);
    CTextObject text(CString(L"a\rb"), RECT{10, 20, 200, 200});
    // Code 37 is the left arrow. The caret goes from behind the three characters to 2, between the
    // paragraph mark and the "b", which is the start of the second line.
    text.OnChar(37);
    ASSERT_EQ(text.GetCaret(), 2);
    text.Draw(dc, OneToOne());
    EXPECT_TRUE(IsRectEmpty(text.GetCaretRect())); // not being edited
    // Selecting the box counts as editing it. The caret's rectangle is worked out while drawing,
    // so each change of caret or selection needs another Draw before the rectangle is read.
    text.SetSelected(true);
    text.Draw(dc, OneToOne());
    // The line height has to be measured in the font the box draws with, whose height is scaled by
    // the text scale over 108. At a scale of 300, for example, a height of -16 becomes -44.
    const int32_t lineHeight = [&] {
        LOGFONTW font = text.GetLogFont();
        font.lfHeight = MulDiv(font.lfHeight, text.GetTextScale(), 108);
        dc.SelectFont(font);
        return dc.GetTextHeight();
    }();
    // At the start of the second line, the box's margin in from its frame.
    constexpr int32_t margin = CTextObject::kTextMargin;
    EXPECT_EQ(text.GetCaretRect().left, 10 + margin);
    EXPECT_EQ(text.GetCaretRect().top, 20 + margin + lineHeight);
    EXPECT_EQ(text.GetCaretRect().right - text.GetCaretRect().left, 2);
    EXPECT_EQ(text.GetCaretRect().bottom - text.GetCaretRect().top, 11);
    // After the "a" of the first line, as wide as the font measures it.
    text.OnChar(37);
    text.Draw(dc, OneToOne());
    EXPECT_EQ(text.GetCaretRect().left, 10 + margin + dc.GetTextExtent(L"a").cx);
    EXPECT_EQ(text.GetCaretRect().top, 20 + margin);
}

// A text box holds all its text on the page: it grows down to the text's end and is moved back onto the
// page where it runs past an edge; a box that fits keeps its place and size.
TEST(ShapesTest, ATextBoxGrowsToItsTextAndKeepsOnThePage) {
    platform::testing::EnsureGuiApplication();
    struct Case {
        const char* name;
        RECT given;
        const wchar_t* text;
        RECT expected; // bottom -1: grown below the given bottom
    };
    // A box that sticks out is moved, not cut: 2200 is 100 past the page's 2100, so 1900 becomes
    // 1800 and the width stays 300. A box of 2210 cannot fit by moving and takes the page's full
    // width.
    const Case cases[] = {
        {"fits", RECT{100, 100, 400, 400}, L"short", RECT{100, 100, 400, 400}},
        {"past the right edge", RECT{1900, 100, 2200, 400}, L"short", RECT{1800, 100, 2100, 400}},
        {"past the left and top edges", RECT{-50, -20, 250, 280}, L"short", RECT{0, 0, 300, 300}},
        {"wider than the page", RECT{-10, 100, 2200, 400}, L"short", RECT{0, 100, 2100, 400}},
        {"lines below its bottom", RECT{100, 100, 400, 110}, L"one\rtwo\rthree", RECT{100, 100, 400, -1}},
    };
    QImage image(2100, 2970, QImage::Format_RGB32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextObject text(CString(c.text), c.given);
        text.SetPageSize(2100, 2970);
        CDC dc(image);
        // The box is fitted while it is drawn, so its rectangle is read after this call.
        text.Draw(dc, OneToOne());
        const RECT& now = text.GetRect();
        EXPECT_EQ(now.left, c.expected.left);
        EXPECT_EQ(now.top, c.expected.top);
        EXPECT_EQ(now.right, c.expected.right);
        // The grown height depends on the installed font, so it is held to a lower bound alone:
        // below 110 + 40 = 150 in page units.
        if (c.expected.bottom < 0)
            EXPECT_GT(now.bottom, c.given.bottom + 2 * 20);
        else
            EXPECT_EQ(now.bottom, c.expected.bottom);
    }
}

TEST(ShapesTest, ThePictureTrackerKeepsTheRatioOnlyForCorners) {
    struct Case {
        int handle;
        RECT wanted;
        RECT taken;
    };
    // Ratio 2: a bottom corner moves the bottom, a top corner the top, a side nothing.
    const Case cases[] = {
        {CRectTracker::hitBottomRight, {0, 0, 300, 100}, {0, 0, 300, 150}},
        {CRectTracker::hitTopLeft, {0, 0, 300, 100}, {0, -50, 300, 100}},
        {CRectTracker::hitRight, {0, 0, 300, 100}, {0, 0, 300, 100}},
        {CRectTracker::hitBottomLeft, {0, 0, 201, 100}, {0, 0, 201, 100}}, // within 0.01
    };
    CAnnotationTracker tracker;
    tracker.m_keepAspect = true;
    tracker.m_aspectRatio = 2.0;
    for (const Case& c : cases) {
        // AdjustRect changes the rectangle in place, so it works on a copy and the table keeps the
        // wanted one.
        RECT rect = c.wanted;
        tracker.AdjustRect(c.handle, rect);
        EXPECT_EQ(rect.top, c.taken.top) << c.handle;
        EXPECT_EQ(rect.bottom, c.taken.bottom) << c.handle;
    }
}

// Rectangles have their handles outside the frame, text boxes inside it; a corner or a side sizes the
// shape without keeping its ratio, the middle leaves moving to the page.
TEST(ShapesTest, RectanglesAndTextBoxesAreSizedByTheirHandles) {
    platform::testing::EnsureGuiApplication();
    struct Case {
        bool text;
        POINT handle;
        int code;
        POINT to;
        RECT sized;
    };
    // The handles lie 3 units outside the rectangle's frame or inside the text box's. The grab
    // offset is kept: from (303, 203) to (353, 233) is 50 and 30, so the corner goes to (350,
    // 230), not to the pointer. A side follows one direction, and the 20 down on the left handle
    // are ignored.
    const Case cases[] = {
        {false, {303, 203}, CRectTracker::hitBottomRight, {353, 233}, {100, 100, 350, 230}},
        {false, {96, 150}, CRectTracker::hitLeft, {46, 170}, {50, 100, 300, 200}},
        {true, {297, 197}, CRectTracker::hitBottomRight, {347, 227}, {100, 100, 350, 230}},
        {true, {200, 103}, CRectTracker::hitTop, {230, 63}, {100, 60, 300, 200}},
    };
    for (const Case& c : cases) {
        CRectObject rect(100, 100, 300, 200);
        CTextObject text(CString(L"words"), RECT{100, 100, 300, 200});
        // The cast gives both branches the base class as their common type, so the conditional
        // yields a reference to the shape and not a copy.
        CDrawObject& shape = c.text ? static_cast<CDrawObject&>(text) : rect;
        // The rectangle is asked for anew at each check, since it is compared both before and
        // after the release.
        const auto shapeRect = [&]() -> const RECT& { return c.text ? text.GetRect() : rect.GetRect(); };
        // The centre answers with no handle, unlike a line's, so a drag from there is left to the
        // page.
        EXPECT_EQ(shape.HitTestHandle(POINT{200, 150}, OneToOne()), CDrawObject::kNoHandle);
        ASSERT_EQ(shape.HitTestHandle(c.handle, OneToOne()), c.code) << c.handle.x << "," << c.handle.y;
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QImage blank = picture;
        {
            CDC band(picture);
            shape.BeginTrack(c.handle, OneToOne());
            shape.TrackMove(&band, c.to, c.code, OneToOne());
        }
        EXPECT_NE(picture, blank) << "the new frame shows while the handle is held";
        EXPECT_EQ(shapeRect().right, 300) << "nothing changes before the release";
        shape.EndTrack();
        EXPECT_EQ(shapeRect().left, c.sized.left) << c.code;
        EXPECT_EQ(shapeRect().top, c.sized.top) << c.code;
        EXPECT_EQ(shapeRect().right, c.sized.right) << c.code;
        EXPECT_EQ(shapeRect().bottom, c.sized.bottom) << c.code;
    }
}

// A new line's band inverts what it crosses whatever the background, and the next position erases it;
// a new rectangle's frame likewise.
TEST(ShapesTest, TheBandOfANewShapeShowsOnAnyBackgroundAndIsErasedByTheNext) {
    platform::testing::EnsureGuiApplication();
    // Draws a new shape from (10, 10) through the given corners without finishing it, so the
    // picture holds the band as it stands after the last move.
    const auto place = [](CDrawObject& shape, const std::vector<POINT>& corners, QRgb background) {
        QImage picture(80, 80, QImage::Format_RGB32);
        picture.fill(background);
        CDC band(picture);
        shape.BeginCreate(POINT{10, 10});
        for (const POINT corner : corners)
            shape.TrackCreate(&band, corner, OneToOne());
        return picture;
    };
    // Mid grey is the hardest background for an inverted band, as it lies next to its own inverse:
    // 255 - 128 is 127.
    for (const QRgb background :
         {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(20, 200, 90)}) {
        CLineObject line;
        const QImage bandOnce = place(line, {{60, 40}}, background);
        // (35, 25) is halfway from (10, 10) to (60, 40) and so on the band; (60, 10) is a corner
        // of the box around the line, well away from it.
        EXPECT_NE(bandOnce.pixel(35, 25), background) << std::hex << background;
        EXPECT_EQ(bandOnce.pixel(60, 10), background);
        CLineObject moved;
        // The band passes through another position first. Only if that one was erased completely
        // does the picture match the band drawn once.
        EXPECT_EQ(place(moved, {{20, 70}, {60, 40}}, background), bandOnce);
        // While a shape is being created its ends follow the pointer at once, in contrast to a
        // handle track, which waits for the release.
        EXPECT_EQ(moved.GetEnd().x, 60);

        CRectObject rect;
        const QImage frameOnce = place(rect, {{60, 40}}, background);
        // The frame runs from (10, 10) to (60, 40), so (10, 25) lies on its left side and (35, 25)
        // in its centre.
        EXPECT_NE(frameOnce.pixel(10, 25), background) << std::hex << background;
        EXPECT_EQ(frameOnce.pixel(35, 25), background) << "the frame is hollow";
        CRectObject resized;
        EXPECT_EQ(place(resized, {{30, 70}, {60, 40}}, background), frameOnce);
    }
}

TEST(ShapesTest, AThinLineIsHitInsideItsWidenedBox) {
    const CLineObject vertical(100, 100, 104, 300, 0, 120, 60);
    // SelectAt changes the line's selection, so it needs a copy that is not const.
    CLineObject line = vertical;
    // The line's box begins at x = 100. A point 4 units to its left still hits and one 6 units
    // away misses, so a nearly upright line can be clicked although its box is 4 units wide.
    EXPECT_TRUE(line.SelectAt(POINT{96, 200}, OneToOne()));
    EXPECT_FALSE(line.SelectAt(POINT{94, 200}, OneToOne()));
    CLineObject diagonal(0, 0, 100, 100, 0, 120, 60);
    EXPECT_TRUE(diagonal.SelectAt(POINT{55, 50}, OneToOne()));
    // The point lies inside the box from 0 to 100, yet 20 units beside the line at that height.
    // Being in the box is not enough for a hit.
    EXPECT_FALSE(diagonal.SelectAt(POINT{70, 50}, OneToOne()));
}

TEST(ShapesTest, APictureTooLargeForThePageShrinksToItKeepingItsProportions) {
    // 92 pixels make 300 units: a picture of 184 x 92 pixels is 600 x 300 units.
    const QImage image(184, 92, QImage::Format_RGB32);
    const CBitmapObject fits(image, 600, 300);
    EXPECT_EQ(fits.GetRect().right, 600);
    EXPECT_EQ(fits.GetRect().bottom, 300);
    // Too wide: the width decides; too high: the height does.
    const CBitmapObject narrower(image, 500, 260);
    EXPECT_EQ(narrower.GetRect().right, 500);
    EXPECT_EQ(narrower.GetRect().bottom, 250);
    EXPECT_EQ(narrower.GetNaturalRect().right, 500);
    // The width fits here, but the height must halve from 300 to 150, and the width follows to
    // 300.
    const CBitmapObject lower(image, 600, 150);
    EXPECT_EQ(lower.GetRect().right, 300);
    EXPECT_EQ(lower.GetRect().bottom, 150);
}

TEST(ShapesTest, TheZoomDivisorStaysPositiveAndAFullPageScrollsHome) {
    CDrawList list;
    // ChangeZoom adds to the divisor and returns the new one. It stops at 1, because a divisor of
    // 0 or below would break the mapping; the next call therefore counts from 1 and reaches 995.
    EXPECT_EQ(list.ChangeZoom(-5000), 1);
    list.ChangeZoom(994);
    list.SetScrollPosition(POINT{30, 40});
    // 985 keeps the scroll position, whereas 1005 resets it to the origin: there the whole page
    // shows and nothing is left to scroll.
    EXPECT_EQ(list.ChangeZoom(-10), 985);
    EXPECT_EQ(list.GetScrollPosition().x, 30);
    EXPECT_EQ(list.ChangeZoom(20), 1005);
    EXPECT_EQ(list.GetScrollPosition().x, 0);
    EXPECT_EQ(list.GetScrollPosition().y, 0);
}

TEST(ShapesTest, AClickTogglesTheSelectionAndShiftClicksMoveAGroup) {
    CDrawList list;
    // The list owns the shapes, and these references stay good as long as it holds them.
    CDrawObject& left = list.AddObject(std::make_unique<CRectObject>(0, 0, 100, 100));
    CDrawObject& right = list.AddObject(std::make_unique<CRectObject>(200, 0, 300, 100));
    const CPageMapping mapping = OneToOne();

    EXPECT_TRUE(list.SelectAt(0, POINT{50, 50}, mapping));
    EXPECT_EQ(list.GetGrabbed(), &left);
    // A second click on the selected rectangle lets it go and returns false, although the click
    // did hit it; a third selects it again.
    EXPECT_FALSE(list.SelectAt(0, POINT{50, 50}, mapping));
    EXPECT_FALSE(left.IsSelected());
    EXPECT_TRUE(list.SelectAt(0, POINT{50, 50}, mapping));
    EXPECT_TRUE(left.IsSelected());

    EXPECT_TRUE(list.SelectAt(CDrawList::kShiftKey, POINT{250, 50}, mapping));
    EXPECT_TRUE(left.IsSelected());
    EXPECT_TRUE(right.IsSelected());
    // With two shapes selected there is no single grabbed one, so code that uses GetGrabbed has to
    // expect null.
    EXPECT_EQ(list.GetGrabbed(), nullptr);
    // The group moves by the distance between press and release, 10 across and 30 down, and it
    // moves both rectangles though just the right one was pressed.
    list.OnLButtonDown(POINT{250, 50}, list.ScreenMapping());
    list.OnLButtonUp(POINT{260, 80});
    EXPECT_EQ(dynamic_cast<CRectObject&>(left).GetRect().left, 10);
    EXPECT_EQ(dynamic_cast<CRectObject&>(right).GetRect().top, 30);
}

// The text box being edited keeps the typing however often a click goes into it; a click beside it lets
// it go.
TEST(ShapesTest, AClickIntoTheTextBoxBeingEditedKeepsItSelected) {
    CDrawList list;
    CDrawObject& text = list.AddObject(std::make_unique<CTextObject>(CString(L"a"), RECT{0, 0, 100, 100}));
    const CPageMapping mapping = OneToOne();
    // For a rectangle the second click would undo the selection; for a text box it must not, or
    // typing would stop at a click meant for the text.
    for (int click = 1; click <= 2; ++click) {
        EXPECT_TRUE(list.SelectAt(0, POINT{50, 50}, mapping)) << click;
        EXPECT_EQ(list.GetGrabbed(), &text) << click;
    }
    EXPECT_FALSE(list.SelectAt(0, POINT{150, 50}, mapping));
    EXPECT_EQ(list.GetGrabbed(), nullptr);
    EXPECT_FALSE(text.IsSelected());
}

TEST(ShapesTest, TheFrontAndBackOrderChangesPaintOrder) {
    CDrawList list;
    // The first shape reaches out beyond the second, which covers the rest of it.
    CDrawObject& first = list.AddObject(std::make_unique<CRectObject>(0, 0, 20, 20));
    CDrawObject& second = list.AddObject(std::make_unique<CRectObject>(0, 0, 10, 10));
    // Where both shapes lie, the click goes to the one added last, which is painted on top. (15,
    // 15) belongs to the larger one alone.
    list.SelectAt(0, POINT{5, 5}, OneToOne());
    EXPECT_EQ(list.GetGrabbed(), &second);
    list.SelectAt(0, POINT{15, 15}, OneToOne());
    ASSERT_EQ(list.GetGrabbed(), &first);
    // The front is the end of the list, so the shape goes from index 0 to 1. The move also ends
    // its selection, and the next click has to choose it anew.
    list.BringToFront();
    EXPECT_EQ(&list.GetObject(1), &first);
    EXPECT_FALSE(first.IsSelected());
    // In front now, it is the one a click where both lie reaches.
    list.SelectAt(0, POINT{5, 5}, OneToOne());
    EXPECT_EQ(list.GetGrabbed(), &first);
    // The shape is destroyed with its removal, so its reference must not be used from here on.
    list.DeleteGrabbed();
    EXPECT_EQ(list.GetCount(), 1u);
}

// A picture chosen by a click beside the text lying over it stays behind the text, as before the click.
TEST(ShapesTest, APictureChosenStaysBehindTheTextInFrontOfIt) {
    platform::testing::EnsureGuiApplication();
    CDrawList list;
    QImage green(100, 100, QImage::Format_RGB32);
    green.fill(Qt::green);
    list.AddObject(std::make_unique<CBitmapObject>(green, 100, 100));
    list.AddObject(std::make_unique<CTextObject>(CString(L"Cell 3"), RECT{10, 10, 90, 50}));
    const auto painted = [&list] {
        QImage page(100, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        CDC dc(page);
        list.Draw(dc, OneToOne());
        return page;
    };
    const QImage before = painted();
    // (95, 95) lies on the picture but outside the text box, which ends at (90, 50).
    ASSERT_TRUE(list.SelectAt(0, POINT{95, 95}, OneToOne()));
    ASSERT_TRUE(list.GetGrabbed() && list.GetGrabbed()->IsBitmapObject());
    // QRect takes width and height, so 80 by 40 covers the box from (10, 10) to (90, 50). The
    // comparison is kept to this part because selecting the picture may change what is painted
    // elsewhere.
    const QRect text(10, 10, 80, 40);
    EXPECT_EQ(painted().copy(text), before.copy(text));
    // Without this check the two pictures would also agree if the text were missing from both.
    EXPECT_NE(before.copy(text), green.copy(text)) << "no text painted";
}

TEST(ShapesTest, TextBreaksAtParagraphsAndAtTheLastSpaceThatFits) {
    // With every character one unit wide, the limit can be counted in characters.
    const auto oneEach = [](wchar_t) { return 1; };
    EXPECT_EQ(CTextObject::WrapLines(L"a\rb", 10, oneEach), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(CTextObject::WrapLines(L"one two three", 8, oneEach),
              (std::vector<std::wstring>{L"one two", L"three"}));
    // A line must stay narrower than the limit: at 4 a fourth character no longer goes in, so a
    // word without spaces is cut after three.
    EXPECT_EQ(CTextObject::WrapLines(L"abcdef", 4, oneEach), (std::vector<std::wstring>{L"abc", L"def"}));
}

TEST(ShapesTest, TheDateMacrosAreReplacedByToday) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16] = {};
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    const std::wstring expanded = CTextObject::ExpandMacros(L"$Year-$Month-$Day");
    // The date is ten ASCII characters, so widening them one by one gives the expected text.
    EXPECT_EQ(expanded, std::wstring(today, today + 10));
    // The user's name differs from machine to machine, so the check is just that no dollar sign is
    // left.
    EXPECT_EQ(CTextObject::ExpandMacros(L"$User").find(L'$'), std::wstring::npos);
}

TEST(ShapesTest, TextIsEditedAtTheCaretAndTypedCharactersStayApartFromTheArrowCodes) {
    CTextObject text(CString(L"ab"));
    // The text runs through "abc", "ac" after the step left and the backspace, "a\rc" after the
    // return and "a\r%c" after the percent sign, where the caret stands at 3.
    EXPECT_TRUE(text.OnChar(L'c')); // the caret lies beyond the end: appended
    EXPECT_TRUE(text.OnChar(37));
    EXPECT_TRUE(text.OnChar(8));
    EXPECT_TRUE(text.OnChar(13));
    // The percent sign has the code 37, the same as the left arrow in OnChar. Typed characters
    // therefore come through InsertCharacter, or this one would move the caret.
    EXPECT_TRUE(text.InsertCharacter(L'%'));
    EXPECT_TRUE(text.OnChar(39));
    // The first step right reaches the end at 4. This one has nowhere to go, yet it still counts
    // as handled.
    EXPECT_TRUE(text.OnChar(39));
    EXPECT_FALSE(text.OnChar(7));
    EXPECT_EQ(text.GetText(), CString(L"a\r%c"));
    EXPECT_EQ(text.GetCaret(), 4);
}

// A placeholder goes at the first key typed or deleted, whatever the caret; an arrow key keeps it as the
// box's text, edited from then on as any text.
TEST(ShapesTest, APlaceholderGoesAtTheFirstKeyTypedOrDeletedAndStaysAtAnArrow) {
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        const wchar_t* text;
    };
    // The first backspace removes the whole placeholder, and the second finds an empty box and is
    // still accepted. After the left arrow the text is ordinary and the caret stands before the
    // last "t", so the "x" goes in there.
    const Case cases[] = {
        {"typed", {L'H', L'i'}, L"Hi"},
        {"deleted", {8, 8, L'x'}, L"x"},
        {"a line started", {13, L'x'}, L"\rx"},
        {"an arrow first", {37, L'x'}, L"new texxt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextObject text;
        text.SetPlaceholder(L"new text");
        EXPECT_TRUE(text.HasPlaceholder());
        for (const UINT key : c.keys)
            EXPECT_TRUE(text.OnChar(key));
        EXPECT_EQ(text.GetText(), CString(c.text));
        EXPECT_FALSE(text.HasPlaceholder());
    }
    CTextObject set;
    set.SetPlaceholder(L"new text");
    // Text set by the program replaces the placeholder and is no longer one itself, so the next
    // character is appended instead of clearing it.
    set.SetText(L"kept");
    EXPECT_TRUE(set.InsertCharacter(L'!'));
    EXPECT_EQ(set.GetText(), CString(L"kept!"));
}

// A box being edited, on a page that the screen shows at a fifth of its size, grows so that its frame
// runs below its last line, however narrow the box is and however the page's mapping rounds.
TEST(ShapesTest, ATextBoxBeingEditedGrowsBelowItsLastLine) {
    platform::testing::EnsureGuiApplication();
    QImage image(420, 594, QImage::Format_RGB32);
    // 2100 units go to 420 pixels, five units a pixel. The box's left and top, 303 and 301, are no
    // multiples of five, nor is the width of 601, so the edges have to be rounded.
    const CPageMapping fifth{POINT{0, 0}, SIZE{2100, 2970}, POINT{0, 0}, SIZE{420, 594}};
    for (const int32_t width : {60, 200, 601}) {
        SCOPED_TRACE(width);
        CTextObject text(CString(L"HeLa cells, 488 nm, day two"), RECT{303, 301, 303 + width, 351});
        text.SetPageSize(2100, 2970);
        text.SetSelected(true);
        CDC dc(image);
        text.Draw(dc, fifth);
        LOGFONTW font = text.GetLogFont();
        // The font is measured at its size on the screen: first the text's scale, then the page's
        // mapping. Measured in page units, the lines would break in other places.
        font.lfHeight = fifth.HeightToDevice(MulDiv(font.lfHeight, text.GetTextScale(), 108));
        dc.SelectFont(font);
        // The rectangle is taken after Draw, which has grown it by then.
        const RECT device = fifth.ToDevice(text.GetRect());
        const auto measure = [&dc](wchar_t character) {
            return dc.GetTextExtent(std::wstring(1, character)).cx;
        };
        const size_t lines =
            CTextObject::WrapLines(text.GetText().Str(), device.right - device.left, measure).size();
        // The case proves something only when the text really wraps, so a single line ends the
        // test here.
        ASSERT_GT(lines, 1u);
        // The lines' full height must fit above the bottom edge, and one more pixel leaves the
        // frame below the last line.
        EXPECT_GE(device.bottom, device.top + int32_t(lines) * dc.GetTextHeight() + 1);
    }
}

class PagePaintingTest : public platform::testing::GuiTest {};

TEST_F(PagePaintingTest, ThePageStretchesIntoTheTargetAndHidesNoSelectionOnPaper) {
    CDrawList list;
    // The rectangle covers the left half of the page, 1050 of 2100 units, which is 105 of the
    // target's 210 pixels. The pixel at 50 is therefore blue and the one at 160 stays white.
    list.AddObject(std::make_unique<CRectObject>(0, 0, 1050, 2970)).SetColor(RGB(0, 0, 255));
    QImage page(210, 297, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        CDC dc(page);
        // Printing has to be set before the page is drawn, since the context is what carries it to
        // the drawing code.
        dc.SetPrinting(true);
        list.Draw(dc, list.TargetMapping(RECT{0, 0, 210, 297}));
    }
    EXPECT_EQ(page.pixel(50, 150), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(160, 150), qRgb(255, 255, 255));
}

} // namespace
