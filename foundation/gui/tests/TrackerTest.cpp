/*
 * Drives rectangle trackers with simulated mouse and key events and checks hit codes, resulting
 * rectangles and the pixels of their feedback. A CTrackerWindow points to a tracker owned by the
 * test, starts it on a press, draws its shape into the window's image and reports the end through
 * a handler. Tracker shapes invert the pixels below them, so drawing the same shape again removes
 * it. Some trackers also convert between window pixels and the pixels of a scaled image. The last
 * tests call the trackers and drawing functions directly, without a window.
 */
#include "foundation/gui/TrackerDrawing.h"
#include "foundation/gui/TrackerWindow.h"
#include "foundation/gui/Trackers.h"
#include "foundation/gui/tests/WidgetTest.h"

#include <QTest>
#include <memory>
#include <optional>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class TrackerTest : public WidgetTest {
protected:
    // Image and window have the same size, so a mouse position is also an image position. The
    // handler notes how a drag ended.
    void SetUp() override {
        WidgetTest::SetUp();
        window = std::make_unique<CTrackerWindow>();
        window->SetImage(BlankImage(240, 240));
        window->resize(240, 240);
        window->SetTrackEndHandler([this](bool changed) { ended = changed; });
    }

    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window.get(), to);
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // The feedback goes into the window's own image, so any pixel left over from a drag makes this
    // false.
    bool ImageIsBlank() const { return window->Image() == BlankImage(240, 240); }

    std::unique_ptr<CTrackerWindow> window;
    // Empty means no drag has ended, false that one was cancelled, and true that the rectangle
    // changed.
    std::optional<bool> ended;
};

TEST_F(TrackerTest, EveryHandleIsHitInsideOrOutsideTheRectangle) {
    struct Case {
        UINT style;
        POINT point;
        int hit;
    };
    // The rectangle (40, 40, 100, 100) with handles of 6 pixels.
    const Case cases[] = {
        {CRectTracker::resizeInside, {41, 41}, CRectTracker::hitTopLeft},
        {CRectTracker::resizeInside, {98, 41}, CRectTracker::hitTopRight},
        {CRectTracker::resizeInside, {98, 98}, CRectTracker::hitBottomRight},
        {CRectTracker::resizeInside, {41, 98}, CRectTracker::hitBottomLeft},
        {CRectTracker::resizeInside, {70, 41}, CRectTracker::hitTop},
        {CRectTracker::resizeInside, {98, 70}, CRectTracker::hitRight},
        {CRectTracker::resizeInside, {70, 98}, CRectTracker::hitBottom},
        {CRectTracker::resizeInside, {41, 70}, CRectTracker::hitLeft},
        {CRectTracker::resizeInside, {60, 60}, CRectTracker::hitMiddle},
        {CRectTracker::resizeInside, {38, 38}, CRectTracker::hitNothing},
        {CRectTracker::resizeInside, {100, 70}, CRectTracker::hitNothing},
        {CRectTracker::resizeOutside, {35, 35}, CRectTracker::hitTopLeft},
        {CRectTracker::resizeOutside, {104, 35}, CRectTracker::hitTopRight},
        {CRectTracker::resizeOutside, {104, 104}, CRectTracker::hitBottomRight},
        {CRectTracker::resizeOutside, {35, 104}, CRectTracker::hitBottomLeft},
        {CRectTracker::resizeOutside, {70, 35}, CRectTracker::hitTop},
        {CRectTracker::resizeOutside, {104, 70}, CRectTracker::hitRight},
        {CRectTracker::resizeOutside, {70, 104}, CRectTracker::hitBottom},
        {CRectTracker::resizeOutside, {35, 70}, CRectTracker::hitLeft},
        {CRectTracker::resizeOutside, {41, 41}, CRectTracker::hitMiddle},
        {CRectTracker::resizeOutside, {50, 36}, CRectTracker::hitMiddle}, // the border between handles
        {CRectTracker::resizeOutside, {33, 33}, CRectTracker::hitNothing},
    };
    for (const Case& c : cases) {
        // Inside handles take up 40 to 45 and 94 to 99, outside ones 34 to 39 and 100 to 105.
        // Right and bottom are exclusive, so (100, 70) misses an inside tracker but hits the right
        // handle of an outside one.
        CRectTracker tracker(RECT{40, 40, 100, 100}, c.style);
        EXPECT_EQ(tracker.HitTest(c.point), c.hit) << c.point.x << ", " << c.point.y << " style " << c.style;
    }
    // A rectangle too small for side handles has only its corners.
    CRectTracker small(RECT{40, 40, 54, 54}, CRectTracker::resizeInside);
    // The mask has one bit per handle, and the four set here are the corners. The point (47, 41)
    // is where the top handle would be and falls to the middle instead.
    EXPECT_EQ(small.GetHandleMask(), 0x0Fu);
    EXPECT_EQ(small.HitTest(POINT{47, 41}), CRectTracker::hitMiddle);
}

TEST_F(TrackerTest, TheMouseMovesAndResizesTheRectangleAndKeepsItsMinimumSize) {
    struct Case {
        QPoint from;
        QPoint to;
        RECT expected;
    };
    // The distance between the press and the edge is kept: pressing at 98 and releasing at 150
    // moves the edge from 100 to 152. An edge dragged too far stops 20 short of the opposite one,
    // so the top-left corner ends at 100 - 20 = 80.
    const Case cases[] = {
        {{70, 70}, {90, 60}, {60, 30, 120, 90}},    // middle: moved
        {{98, 98}, {150, 120}, {40, 40, 152, 122}}, // bottom-right corner
        {{41, 70}, {20, 10}, {19, 40, 100, 100}},   // left edge: only x follows
        {{70, 41}, {10, 20}, {40, 19, 100, 100}},   // top edge: only y follows
        {{41, 41}, {95, 95}, {80, 80, 100, 100}},   // top-left beyond the minimum
        {{98, 70}, {0, 70}, {40, 40, 60, 100}},     // right edge over the left one
        {{70, 98}, {70, 30}, {40, 40, 100, 60}},    // bottom edge over the top one
    };
    for (const Case& c : cases) {
        CRectTracker tracker(RECT{40, 40, 100, 100}, CRectTracker::solidLine | CRectTracker::resizeInside);
        tracker.m_sizeMin = SIZE{20, 20};
        window->SetTracker(&tracker);
        // Clearing the result keeps the end of the previous case from satisfying the check below.
        ended.reset();
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, c.from);
        QTest::mouseMove(window.get(), c.to);
        EXPECT_TRUE(tracker.IsTracking());
        EXPECT_FALSE(ImageIsBlank()) << "the drag shows its feedback";
        // The loop variable is a reference into the table, so comparing addresses picks out one
        // case for the saved picture.
        if (&c == &cases[1])
            SaveArtifact(window->grab().toImage(), "tracker-resize.png");
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, c.to);
        EXPECT_EQ(tracker.m_rect, c.expected) << c.from.x() << ", " << c.from.y();
        EXPECT_EQ(ended, std::optional<bool>(true));
        EXPECT_TRUE(ImageIsBlank()) << "the feedback is erased";
        // The tracker is local to the loop body, so the window has to drop its pointer before the
        // next round.
        window->SetTracker(nullptr);
    }
}

TEST_F(TrackerTest, EscapeCancelsADragAndAPressBesideTheTrackerDoesNothing) {
    CRectTracker tracker(RECT{40, 40, 100, 100}, CRectTracker::resizeInside);
    window->SetTracker(&tracker);
    Drag({200, 200}, {220, 220});
    // A press that hits nothing starts no drag, so there is no end to report either.
    EXPECT_FALSE(ended.has_value());
    EXPECT_EQ(tracker.m_rect, (RECT{40, 40, 100, 100}));

    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(70, 70));
    QTest::mouseMove(window.get(), QPoint(120, 90));
    // The rectangle follows during the drag, here by 50 and 20 pixels, and is not just set on
    // release. Escape therefore has to bring the old one back.
    EXPECT_EQ(tracker.m_rect, (RECT{90, 60, 150, 120}));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(ended, std::optional<bool>(false));
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(tracker.m_rect, (RECT{40, 40, 100, 100}));
    EXPECT_TRUE(ImageIsBlank());
    // The drag is over by now, so the late release must not move the rectangle again.
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    EXPECT_EQ(tracker.m_rect, (RECT{40, 40, 100, 100}));
}

TEST_F(TrackerTest, AMoveTrackerFollowsTheMouseInImagePixelsAndCannotBeResized) {
    // Twice as many window pixels as image pixels, the window area starting at (20, 10).
    CTrackerMove tracker(RECT{20, 10, 220, 210}, CSize(100, 100), RECT{10, 10, 30, 30});
    // Two window pixels per image pixel plus the offset turn (10, 10, 30, 30) into (40, 30, 80,
    // 70); the bottom then gets 5 more.
    EXPECT_EQ(tracker.m_rect, (RECT{40, 30, 80, 75})); // the bottom carries the handle size
    EXPECT_EQ(tracker.m_nStyle, UINT(CRectTracker::hatchedBorder | CRectTracker::hatchInside));
    // The way back takes off those 5 pixels before scaling, otherwise the region would grow in
    // height.
    EXPECT_EQ(tracker.WindowToRegion(tracker.m_rect), tracker.GetRegion());
    window->SetTracker(&tracker);
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    // The odd distance of 41 does not divide evenly by the scale, yet returning to the start must
    // leave no rounding error behind.
    QTest::mouseMove(window.get(), QPoint(101, 90));
    SaveArtifact(window->grab().toImage(), "tracker-move.png");
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_EQ(tracker.GetRegion(), (RECT{10, 10, 30, 30})) << "back where it started";

    Drag({60, 50}, {71, 40}); // 11 and -10 window pixels: 5 and -5 image pixels
    // Half of 11 is 5.5, and the fraction is dropped.
    EXPECT_EQ(tracker.GetRegion(), (RECT{15, 5, 35, 25}));
    EXPECT_EQ(ended, std::optional<bool>(true));
    EXPECT_TRUE(ImageIsBlank());

    // The centre cannot leave the image: it stops on the edges it passed.
    Drag({70, 40}, {600, 600});
    // The centre stops at (100, 100), the image's corner, so half of the 20-pixel region may lie
    // beyond each edge.
    EXPECT_EQ(tracker.GetRegion(), (RECT{90, 90, 110, 110}));

    // A corner handle is hit but does not resize.
    const RECT before = tracker.m_rect;
    // Two pixels outside the corner is within an outside handle.
    const POINT corner{before.left - 2, before.top - 2};
    ASSERT_EQ(tracker.HitTest(corner), CRectTracker::hitTopLeft);
    Drag({corner.x, corner.y}, {corner.x - 30, corner.y - 30});
    EXPECT_EQ(tracker.m_rect, before);
    EXPECT_EQ(tracker.GetRegion(), (RECT{90, 90, 110, 110}));

    // Escape restores the region as well as the window rectangle.
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(before.left + 5, before.top + 5));
    // To the right the centre is already at its limit, but 40 window pixels up are 20 image
    // pixels, so the region does change before Escape.
    QTest::mouseMove(window.get(), QPoint(before.left + 45, before.top - 35));
    EXPECT_NE(tracker.GetRegion(), (RECT{90, 90, 110, 110}));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(tracker.GetRegion(), (RECT{90, 90, 110, 110}));
    EXPECT_EQ(tracker.m_rect, before);
}

TEST_F(TrackerTest, TheReverseMappingStaysInsideTheImageWhenTheWindowAreaIsSmaller) {
    CTrackerMove tracker(RECT{0, 0, 50, 50}, CSize(100, 100), RECT{70, 70, 90, 90});
    // One window pixel stands for two image pixels here. The right edge 60 gives 120, and the
    // bottom (65 - 5) * 2 = 120 as well; both are cut to 100.
    EXPECT_EQ(tracker.WindowToRegion(RECT{40, 40, 60, 65}), (RECT{80, 80, 100, 100}));
}

TEST_F(TrackerTest, ASelectionStopsAtItsBoundsOnEverySide) {
    struct Case {
        QPoint to;
        RECT expected;
    };
    const Case cases[] = {
        {{300, 300}, {60, 60, 200, 180}}, {{-50, -50}, {20, 30, 60, 60}},   {{300, -50}, {60, 30, 200, 60}},
        {{-50, 300}, {20, 60, 60, 180}},  {{100, 100}, {60, 60, 100, 100}},
    };
    for (const Case& c : cases) {
        CTrackerSelect tracker(RECT{200, 180, 20, 30}, 10, 10);
        // The bounds were passed with swapped corners and mean (20, 30, 200, 180). The tracker
        // starts as a single pixel beside the point (10, 10).
        EXPECT_EQ(tracker.m_rect, (RECT{9, 9, 10, 10}));
        EXPECT_EQ(tracker.m_nStyle, UINT(CRectTracker::dottedLine));
        window->SetTracker(&tracker);
        // The press at (60, 60) is far from that first pixel; the rubber band mode lets a drag
        // begin there all the same.
        window->SetRubberBand(true);
        Drag({60, 60}, c.to);
        // Dragging up or left leaves the rectangle with swapped edges, so it is put in order
        // before the comparison.
        EXPECT_EQ(NormalizedRect(tracker.m_rect), c.expected) << c.to.x() << ", " << c.to.y();
        window->SetTracker(nullptr);
    }
}

TEST_F(TrackerTest, EveryShapeDrawnTwiceRestoresThePixels) {
    const RECT outer{10, 10, 150, 110};
    const RECT rect{40, 30, 100, 80};
    // A varied picture shows that the old pixels return whatever their colours, which a plain one
    // could not.
    const QImage original = PatternImage(160, 120);
    POINT handle{140, 20};
    POINT second{20, 100};
    CTrackerDragHandle dragHandle(outer, CSize(140, 100), RECT{30, 20, 90, 70});
    // The tracker gets the address of the point, which must outlive the drawing calls below.
    dragHandle.SetHandlePoint(&handle);
    dragHandle.SetSecondPoint(&second);
    CTrackerConstrainedRect constrained(outer, CSize(70, 50), RECT{10, 10, 30, 30});
    const std::vector<std::function<void(CDC&)>> drawings = {
        [&](CDC& dc) { DrawTrackerShape(dc, outer, rect, kShapeRectangle); },
        [&](CDC& dc) { DrawTrackerShape(dc, outer, rect, kShapeOutline); },
        [&](CDC& dc) { DrawTrackerShape(dc, outer, rect, kShapeFrame); },
        [&](CDC& dc) { DrawTrackerShape(dc, outer, rect, kShapeEllipse); },
        [&](CDC& dc) { DrawTrackerShape(dc, outer, rect, kShapeVerticalLines); },
        [&](CDC& dc) { DrawMeasuringLine(dc, 20, 50, 130, 60); },
        [&](CDC& dc) { DrawAngleLine(dc, rect); },
        [&](CDC& dc) { dragHandle.DrawTrackerRect(dragHandle.m_rect, dc); },
        [&](CDC& dc) {
            // The mode is set within the drawing itself, since the three drawings share one
            // tracker and both passes have to use the same mode.
            constrained.SetMode(CTrackerConstrainedRect::kModeFrame);
            constrained.DrawTrackerRect(rect, dc);
        },
        [&](CDC& dc) {
            constrained.SetMode(CTrackerConstrainedRect::kModeVerticalLines);
            constrained.DrawTrackerRect(rect, dc);
        },
        [&](CDC& dc) {
            constrained.SetMode(CTrackerConstrainedRect::kModeEllipse);
            constrained.DrawTrackerRect(rect, dc);
        },
    };
    for (size_t i = 0; i < drawings.size(); ++i) {
        QImage image = original;
        {
            CDC dc(image);
            drawings[i](dc);
        }
        // Without this check a drawing that does nothing would pass the next one.
        EXPECT_NE(image, original) << "drawing " << i << " shows";
        {
            // The second pass uses a new CDC, so the shape cannot rely on pens or modes left from
            // the first.
            CDC dc(image);
            drawings[i](dc);
        }
        EXPECT_EQ(image, original) << "drawing " << i << " erases itself";
    }
}

TEST_F(TrackerTest, ShapesInvertWithTheirOwnColours) {
    const RECT outer{0, 0, 120, 100};
    const RECT rect{30, 20, 90, 80};
    const auto draw = [&](int kind) {
        QImage image = BlankImage(120, 100);
        CDC dc(image);
        DrawTrackerShape(dc, outer, rect, kind);
        return image;
    };
    // Inverting is an exclusive or with the pen or brush colour. On white, 0x14 gives 255 ^ 0x14 =
    // 235.
    const COLORREF brushed = RGB(255 ^ 0x14, 255 ^ 0x15, 255 ^ 0x16);
    const COLORREF penned = RGB(255 ^ 0x3F, 255 ^ 0x3E, 255 ^ 0x40);
    EXPECT_EQ(PixelAt(draw(kShapeRectangle), 60, 50), brushed);
    const QImage frame = draw(kShapeFrame);
    // Two drawings meet in this row: 255 ^ 0x3F from the strip and then ^ 0xFF from the white pen
    // leave 0x3F.
    EXPECT_EQ(PixelAt(frame, 60, 20), RGB(0x3F, 0x3E, 0x40)); // the strip's edge as well
    for (int inset = 1; inset < 5; ++inset)
        EXPECT_EQ(PixelAt(frame, 60, 20 + inset), kBlack) << inset; // white pen on white
    EXPECT_EQ(PixelAt(frame, 60, 26), kWhite);
    EXPECT_EQ(PixelAt(frame, 60, 50), kWhite);
    const QImage lines = draw(kShapeVerticalLines);
    // The probes at y = 2 and y = 97 lie above and below the rectangle, so the lines run across
    // the outer rectangle's height.
    EXPECT_EQ(PixelAt(lines, 30, 2), penned);
    EXPECT_EQ(PixelAt(lines, 90, 97), penned);
    EXPECT_EQ(PixelAt(lines, 60, 50), kWhite);
    // The strips of the other kinds reach the outer rectangle's edges.
    EXPECT_EQ(PixelAt(draw(kShapeOutline), 0, 50), penned);
    EXPECT_EQ(PixelAt(draw(kShapeRectangle), 0, 50), kWhite);
}

TEST_F(TrackerTest, ADragHandleDrawsOneLinePerDistinctPoint) {
    CTrackerDragHandle tracker(RECT{0, 0, 200, 100}, CSize(200, 100), RECT{20, 20, 60, 40});
    // At scale 1 the region keeps its place but the bottom gets 5 more, so y is (20 + 45) / 2 = 32
    // without the fraction.
    const POINT centre = CenterPoint(tracker.m_rect); // (40, 32)
    // The same y as the centre makes the line horizontal, so it is certain to pass the probe at x
    // = 120.
    POINT handle{140, centre.y};
    POINT same = handle;
    const auto lineShows = [&] {
        QImage image = BlankImage(200, 110, kBlack);
        CDC dc(image);
        tracker.DrawTrackerRect(tracker.m_rect, dc);
        return PixelAt(image, 120, centre.y) != kBlack; // on the line, clear of the strips
    };
    // With no point set there is no line, which shows that the probe is not touched by the rest of
    // the shape.
    EXPECT_FALSE(lineShows());
    tracker.SetHandlePoint(&handle);
    EXPECT_TRUE(lineShows());
    tracker.SetSecondPoint(&same); // the same place: drawn once, not inverted back
    EXPECT_TRUE(lineShows());
}

TEST_F(TrackerTest, AConstrainedShapeIsSpannedByTheAnchorAndTheDraggedCentre) {
    // Image 100 × 50 in a window area twice as large, offset by (10, 10).
    CTrackerConstrainedRect tracker(RECT{10, 10, 210, 110}, CSize(100, 50), RECT{40, 20, 60, 30});
    // The region's centre (50, 25) is doubled and shifted by 10, giving (110, 60).
    EXPECT_EQ(tracker.GetAnchor(), (POINT{110, 60}));
    QImage image = BlankImage(220, 120);
    CDC dc(image);
    // The constraint rectangle is worked out from the rectangle drawn last, so this call has to
    // come before GetConstraintRect().
    tracker.DrawTrackerRect(RECT{120, 60, 160, 90}, dc); // centre (140, 75)
    RECT shape{};
    tracker.GetConstraintRect(shape);
    // The anchor is the shape's centre and the dragged centre one of its corners: 110 ± 30 and 60
    // ± 15.
    EXPECT_EQ(shape, (RECT{80, 45, 140, 75}));
    tracker.SetMode(CTrackerConstrainedRect::kModeVerticalLines);
    tracker.GetConstraintRect(shape);
    // Vertical lines keep the x limits, while y is opened up so far that it no longer limits
    // anything.
    EXPECT_EQ(shape, (RECT{80, -32767, 140, 32767}));
}

TEST_F(TrackerTest, RulersStayInsideTheirWindowRectangle) {
    QImage image = BlankImage(200, 160, kBlack);
    {
        CDC dc(image);
        DrawClippedRulers(dc, RECT{20, 20, 180, 140}, CSize(512, 256));
    }
    // The ruler rectangle starts at 20 on both axes, so the strips above it and to its left must
    // keep the black background.
    EXPECT_EQ(CountColor(image, QRect(0, 0, 200, 20), kBlack), 200 * 20);
    EXPECT_EQ(CountColor(image, QRect(0, 0, 20, 160), kBlack), 20 * 160);
    EXPECT_EQ(PixelAt(image, 100, 20), kWhite); // the horizontal axis line
    EXPECT_EQ(PixelAt(image, 20, 100), kWhite); // the vertical one
    // The area just below the horizontal axis has 159 * 20 = 3180 pixels, of which more than 100
    // have to be drawn on. The bound leaves room for differences between fonts.
    EXPECT_LT(CountColor(image, QRect(21, 21, 159, 20), kBlack), 159 * 20 - 100) << "ticks and labels";
}

} // namespace
