/*
 * Plays mouse and key events on the test view and checks what the interactor makes of them: the
 * ROIs, the selection, the cursor and the state of the translator. The translator's shapeMode
 * decides how a gesture is taken, so a test sets it before the press. View pixels equal ROI
 * coordinates here, so expected boxes can be read off the drag points. AddSquare takes a centre
 * and a side: 40, 40, 20 spans 30 to 50, and the tests grab that square on its top edge at (37,
 * 30), between two handles.
 */
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Cursors.h"
#include "platform/dc/MouseKeys.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "roi/interaction/ROIRotationIndicator.h"
#include "roi/interaction/tests/ROITestView.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIInteractionTest : public ROIViewTest {
protected:
    // Handles 0 and 4 are opposite corners of a square. The third coordinate is dropped.
    SROIPoint Handle(CROI& roi, int index) {
        double point[3] = {};
        roi.GetShapeHandle(index, point);
        return {point[0], point[1]};
    }
    CPSRepContour& Contour(CROI& roi) { return *roi.GetPointSet()->GetContour(0); }
    void Click(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Press(at, keys);
        Release(at, keys);
    }
    void ExpectBox(CROI& roi, const SROIRect& expected) {
        const SROIRect box = Box(roi);
        EXPECT_NEAR(box.left, expected.left, 1e-9);
        EXPECT_NEAR(box.top, expected.top, 1e-9);
        EXPECT_NEAR(box.right, expected.right, 1e-9);
        EXPECT_NEAR(box.bottom, expected.bottom, 1e-9);
    }
    void KeepInView() {
        m_context.keepInBounds = true;
        m_context.boundsRect = {0, 0, kSize, kSize};
        m_translator->SetContext(m_context);
    }
};

TEST_F(ROIInteractionTest, ADragInSquareModeCreatesASquareFromThePressToThePointer) {
    m_translator->shapeMode = kShapeSquare;
    Drag(QPoint(50, 60), QPoint(90, 100));
    ASSERT_EQ(Count(), 1);
    CROI& square = **m_container.GetROIs()->begin();
    ExpectBox(square, {50, 60, 90, 100});
    EXPECT_EQ(Selected(), 0) << "the new ROI is not left selected";
    EXPECT_EQ(m_translator->commits, 1);
    EXPECT_FALSE(m_translator->modifying);
    EXPECT_EQ(m_translator->shapeMode, kShapeSquare) << "the create mode stays";
}

TEST_F(ROIInteractionTest, AClickWithoutAMoveCreatesNothing) {
    for (int mode : {kShapeSquare, kShapeCircle, kShapeLine, kShapeXTSquare}) {
        m_translator->shapeMode = mode;
        Click(QPoint(70, 70));
        EXPECT_EQ(Count(), 0) << mode;
        EXPECT_EQ(m_translator->commits, 0) << mode;
    }
}

// A release whose press went elsewhere (the double click that closed a dialog over the image) must not
// end the drawing mode the person chose; the next drag still draws.
TEST_F(ROIInteractionTest, AReleaseWithoutItsPressLeavesTheDrawingModeOn) {
    // The create mode otherwise stays on after a drawing, as the first test shows. With this off,
    // a finished shape returns to kShapeSelect, which makes it visible whether the lone release
    // was taken for the end of a drawing.
    Interactor().SetKeepsCreateMode(false);
    for (int mode : {kShapeSquare, kShapeLine, kShapePoint}) {
        m_translator->shapeMode = mode;
        Release(QPoint(70, 70));
        EXPECT_EQ(m_translator->shapeMode, mode) << mode;
        EXPECT_EQ(m_translator->commits, 0) << mode;
        Drag(QPoint(50, 60), QPoint(90, 100));
        EXPECT_EQ(m_translator->shapeMode, kShapeSelect) << "a drawn shape ends the mode, " << mode;
        EXPECT_EQ(m_translator->commits, 1) << mode;
        m_translator->commits = 0;
    }
}

TEST_F(ROIInteractionTest, HandleZeroStaysAtThePressWhicheverWayTheDragGoes) {
    struct Case {
        QPoint from, to;
        bool negative;
    };
    for (const Case& c :
         {Case{QPoint(60, 50), QPoint(130, 110), false}, Case{QPoint(120, 130), QPoint(70, 60), true}}) {
        m_container.DeleteAllROIs();
        m_translator->shapeMode = kShapeSquare;
        Press(c.from);
        // Five pixels in the direction of the drag, then halfway, then the end, so the shape has
        // to hold its anchor through several moves.
        Move(c.from + QPoint(c.to.x() > c.from.x() ? 5 : -5, c.to.y() > c.from.y() ? 5 : -5));
        Move((c.from + c.to) / 2);
        Move(c.to);
        Release(c.to);
        ASSERT_EQ(Count(), 1);
        CROI& square = **m_container.GetROIs()->begin();
        const CLVectorD size = square.GetSize();
        // The size keeps the sign of the drag: from (120, 130) to (70, 60) it is -50 by -70. That
        // lets handle 0 stay at the press while handle 4 follows the pointer; with the corners
        // sorted into a positive size, the two would change places.
        EXPECT_EQ(size.x() < 0, c.negative) << size.x();
        EXPECT_EQ(size.y() < 0, c.negative) << size.y();
        EXPECT_NEAR(Handle(square, 0).x, c.from.x(), 1e-6);
        EXPECT_NEAR(Handle(square, 0).y, c.from.y(), 1e-6);
        EXPECT_NEAR(Handle(square, 4).x, c.to.x(), 1e-6);
        EXPECT_NEAR(Handle(square, 4).y, c.to.y(), 1e-6);
    }
}

TEST_F(ROIInteractionTest, APolygonClosesNearItsFirstVertexAndADoubleClickFinishesIt) {
    m_translator->shapeMode = kShapePolygon;
    Click(QPoint(50, 50));
    Move(QPoint(100, 50));
    Click(QPoint(100, 50));
    Move(QPoint(100, 100));
    ASSERT_EQ(Count(), 1);
    CROI& polygon = **m_container.GetROIs()->begin();
    // Two clicked vertices and a third that follows the pointer.
    EXPECT_EQ(Contour(polygon).GetVertexCount(), 3);
    Click(QPoint(100, 100));
    // (54, 53) is 4 and 3 away from (50, 50), a distance of 5 and so within the 7 pixels; (70,
    // 130) is some 82 away.
    Move(QPoint(54, 53));
    EXPECT_TRUE(Contour(polygon).IsClosed()) << "within 7 pixels of the first vertex";
    Move(QPoint(70, 130));
    EXPECT_FALSE(Contour(polygon).IsClosed()) << "the pointer left";
    Move(QPoint(52, 51));
    EXPECT_TRUE(Contour(polygon).IsClosed());
    QTest::mouseDClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(52, 51));
    EXPECT_EQ(Contour(polygon).GetVertexCount(), 3) << "finished without the moving vertex";
    EXPECT_TRUE(Contour(polygon).IsClosed());
    const SROIRect box = Box(polygon);
    EXPECT_NEAR(box.left, 50, 1e-6);
    EXPECT_NEAR(box.right, 100, 1e-6);
    // The pointer had been down at (70, 130); a bottom of 100 shows that nothing of the moving
    // vertex is left.
    EXPECT_NEAR(box.bottom, 100, 1e-6);
    EXPECT_EQ(m_translator->commits, 1);
    EXPECT_FALSE(m_translator->modifying);
    EXPECT_EQ(m_container.GetSelection()->GetDrawMode(), CROISelection::kFrameHandles)
        << "the handles show again";
}

TEST_F(ROIInteractionTest, AClickOnTheFirstVertexRightAfterTheFirstDeletesThePolygon) {
    m_translator->shapeMode = kShapePolygon;
    Click(QPoint(60, 60));
    ASSERT_EQ(Count(), 1);
    Click(QPoint(60, 60));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(m_translator->shapeMode, kShapeSelect);
    // The grab is application wide: left behind, it would keep the mouse events from the other
    // widgets.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ROIInteractionTest, APolylineFollowsThePointerAndStaysOpen) {
    m_translator->shapeMode = kShapePolyline;
    Click(QPoint(20, 20));
    Move(QPoint(80, 20));
    Click(QPoint(80, 20));
    // About 2 pixels from the first vertex, where a polygon would close.
    Move(QPoint(22, 21));
    CROI& line = **m_container.GetROIs()->begin();
    EXPECT_FALSE(Contour(line).IsClosed()) << "a polyline never closes";
    EXPECT_EQ(Contour(line).GetVertex(2)[0], 22);
    // Through the window system, which turns the second press into the double-click, as Windows does.
    QTest::mouseDClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(22, 21));
    EXPECT_FALSE(Contour(line).IsClosed());
    // There were three before the double-click, the last one following the pointer; the first
    // press adds the fourth.
    EXPECT_EQ(Contour(line).GetVertexCount(), 4)
        << "the double-click's first press adds a vertex, its second none";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_GE(m_translator->commits, 1);
}

TEST_F(ROIInteractionTest, DraggingWithTheButtonHeldDrawsFreehand) {
    m_translator->shapeMode = kShapePolygon;
    Press(QPoint(30, 30));
    // Six moves, x from 40 to 90. The press gives the first vertex and the one that follows the
    // pointer, hence 2 + 6. The release comes where the last move ended, at y = 30 + 90 / 2 = 75,
    // and adds none.
    for (int x = 40; x <= 90; x += 10)
        Move(QPoint(x, 30 + x / 2));
    Release(QPoint(90, 75));
    CROI& polygon = **m_container.GetROIs()->begin();
    EXPECT_EQ(Contour(polygon).GetVertexCount(), 2 + 6) << "one vertex per move";
}

TEST_F(ROIInteractionTest, AnUnfinishedPolygonDeletedMeanwhileIsNotContinued) {
    m_translator->shapeMode = kShapePolygon;
    Click(QPoint(30, 30));
    Move(QPoint(80, 30));
    Click(QPoint(80, 30));
    Move(QPoint(80, 80));
    ASSERT_EQ(Count(), 1);
    CROI* unfinished = *m_container.GetROIs()->begin();
    // (55, 30) lies on the edge from (30, 30) to (80, 30). The right press leaves the drawing mode
    // and selects the unfinished polygon, so that the Delete key can remove it while its drawing
    // is still open.
    Press(QPoint(55, 30), Qt::NoModifier, Qt::RightButton);
    Release(QPoint(55, 30), Qt::NoModifier, Qt::RightButton);
    ASSERT_TRUE(Interactor().IsSelected(unfinished));
    QTest::keyClick(m_view.get(), Qt::Key_Delete);
    ASSERT_EQ(Count(), 0);
    // Set again because the right press ended the mode. A tool that still held on to the removed
    // ROI would go on with it here and not start a polygon of 2 vertices.
    m_translator->shapeMode = kShapePolygon;
    Click(QPoint(120, 120));
    Move(QPoint(150, 120));
    ASSERT_EQ(Count(), 1) << "a new polygon begins";
    EXPECT_EQ(Contour(**m_container.GetROIs()->begin()).GetVertexCount(), 2);
}

TEST_F(ROIInteractionTest, CtrlTogglesTheSelectionAndStartsNoMove) {
    CROI* a = AddSquare(40, 40, 20);
    CROI* b = AddSquare(140, 140, 20);
    Click(QPoint(37, 30));
    EXPECT_TRUE(Interactor().IsSelected(a));
    Click(QPoint(137, 130), Qt::ControlModifier);
    EXPECT_EQ(Selected(), 2);
    const SROIRect before = Box(*a);
    // a is selected, so this press takes it out of the selection; the 43 pixels of movement that
    // follow must leave its box as it was.
    Press(QPoint(37, 30), Qt::ControlModifier);
    Move(QPoint(80, 30));
    Release(QPoint(80, 30), Qt::ControlModifier);
    EXPECT_FALSE(Interactor().IsSelected(a));
    EXPECT_TRUE(Interactor().IsSelected(b));
    EXPECT_EQ(Box(*a), before);
}

TEST_F(ROIInteractionTest, ARubberBandSelectsWhatItMeetsAndWithCtrlAddsToTheSelection) {
    CROI* a = AddSquare(40, 40, 20);
    CROI* b = AddSquare(140, 140, 20);
    Drag(QPoint(5, 5), QPoint(70, 70));
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Interactor().IsSelected(a));
    // Drawn from the lower right to the upper left, so the band must also work with its corners
    // swapped.
    Drag(QPoint(190, 190), QPoint(120, 120), Qt::ControlModifier);
    EXPECT_EQ(Selected(), 2);
    Drag(QPoint(190, 190), QPoint(120, 120));
    EXPECT_EQ(Selected(), 1);
    EXPECT_TRUE(Interactor().IsSelected(b));
    // (120, 150) lies on the left edge of that band, which ran from 120 to 190 in both directions.
    EXPECT_EQ(m_view->Overlay().pixelColor(120, 150), QColor(Qt::black)) << "the last band was erased";
}

TEST_F(ROIInteractionTest, TheRubberBandInvertsTheViewUntilTheRelease) {
    AddSquare(40, 40, 20);
    const auto shown = [&] {
        QImage image(kSize, kSize, QImage::Format_RGB32);
        m_view->RenderInto(image);
        return image;
    };
    const QImage before = shown();
    Press(QPoint(100, 100));
    Move(QPoint(130, 120));
    Move(QPoint(160, 150));
    const QImage during = shown();
    EXPECT_NE(during, before);
    int inverted = 0;
    // The band ends at y = 150 without including it, so its lowest row is 149. The edge is dotted
    // and inverts just a part of the 60 pixels, hence a bound of 20 and not a full count.
    for (int x = 100; x < 160; ++x)
        inverted += during.pixelColor(x, 149) == QColor(Qt::white);
    EXPECT_GT(inverted, 20) << "the band's dotted lower edge, inverted from black";
    Release(QPoint(160, 150));
    // The band starts at 100 and the square ends at 50, so nothing gets selected, no handles
    // appear, and the two pictures can be equal.
    EXPECT_EQ(shown(), before);
}

TEST_F(ROIInteractionTest, AShiftDragMovesCopiesAndLeavesTheOriginals) {
    CROI* a = AddSquare(40, 40, 20);
    Interactor().Select(a, false);
    Press(QPoint(37, 30), Qt::ShiftModifier);
    Move(QPoint(70, 30));
    Move(QPoint(100, 30));
    Release(QPoint(100, 30), Qt::ShiftModifier);
    // Two moves still make one copy. The grab point is 37 - 30 = 7 right of the left edge, so the
    // release at 100 puts the left edge of the copy at 93.
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Box(*a), (SROIRect{30, 30, 50, 50}));
    EXPECT_FALSE(Interactor().IsSelected(a));
    CROI* copy = *m_container.GetSelection()->begin();
    EXPECT_NE(copy, a);
    EXPECT_NEAR(Box(*copy).left, 100 - 7, 1e-9) << "the grab point stays on the copy";
    EXPECT_EQ(m_translator->commits, 1);
}

TEST_F(ROIInteractionTest, AMoveStopsAtTheClampBounds) {
    KeepInView();
    CROI* a = AddSquare(60, 60, 40);
    Interactor().Select(a, false);
    struct Case {
        QPoint to;
        SROIRect box;
    };
    // The grab point is 10 right of the left edge, so (-80, 30) asks for a left of -90 and stops
    // at 0, while the top, inside the bounds, goes to 30. The second case starts from there and is
    // stopped at 200 on the right and at the bottom, which leaves 160 for left and top.
    for (const Case& c :
         {Case{QPoint(-80, 30), {0, 30, 40, 70}}, Case{QPoint(400, 300), {160, 160, 200, 200}}}) {
        // Between two handles of the top edge.
        const QPoint grab(int(Box(*a).left) + 10, int(Box(*a).top));
        Press(grab);
        Move(grab + QPoint(3, 3));
        Move(c.to);
        Release(c.to);
        ExpectBox(*a, c.box);
    }
}

TEST_F(ROIInteractionTest, DeleteDeletesTheSelectionInEveryTool) {
    for (int mode :
         {kShapeSelect, kShapeSelectRotate, kShapeSquare, kShapePolygon, kShapePoint, kShapePolyline}) {
        m_translator->shapeMode = mode;
        CROI* a = AddSquare(40, 40, 20);
        Interactor().Select(a, false);
        QTest::keyClick(m_view.get(), Qt::Key_Delete);
        EXPECT_EQ(Count(), 0) << mode;
    }
    m_translator->shapeMode = kShapeSelect;
    AddSquare(40, 40, 20);
    EXPECT_FALSE(Interactor().OnKeyDown(VK_DELETE, 1, 0)) << "nothing selected: the key is not handled";
    EXPECT_EQ(Count(), 1);
}

TEST_F(ROIInteractionTest, ADoubleClickWithOtherThanOneSelectedBeepsUnlessCtrlIsHeld) {
    CROI* a = AddSquare(40, 40, 20);
    CROI* b = AddSquare(140, 140, 20);
    struct Case {
        bool both;
        Qt::KeyboardModifiers keys;
        size_t beeps;
    };
    for (const Case& c : {Case{true, Qt::NoModifier, 1}, Case{true, Qt::ControlModifier, 0},
                          Case{false, Qt::NoModifier, 0}}) {
        // A recorder for each case starts with nothing seen, and Select with false drops b when
        // the case before had added it.
        platform::testing::SoundRecorder sounds;
        Interactor().Select(a, false);
        if (c.both)
            Interactor().Select(b, true);
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, c.keys, QPoint(37, 30));
        const auto seen = sounds.Seen();
        ASSERT_EQ(seen.size(), c.beeps) << c.both << " " << int(c.keys);
        if (c.beeps) {
            EXPECT_EQ(seen[0].type, MB_ICONEXCLAMATION);
        }
    }
}

TEST_F(ROIInteractionTest, ARightPressInACreateModeReachesTheEditTool) {
    CROI* a = AddSquare(40, 40, 20);
    for (int mode : {kShapeSquare, kShapePolygon, kShapePoint}) {
        m_translator->shapeMode = mode;
        Interactor().ClearSelection();
        Press(QPoint(37, 30), Qt::NoModifier, Qt::RightButton);
        Release(QPoint(37, 30), Qt::NoModifier, Qt::RightButton);
        // One press has three effects to check: the create mode ends, the ROI under the pointer
        // gets selected, and no shape is added.
        EXPECT_EQ(m_translator->shapeMode, kShapeSelect) << mode;
        EXPECT_TRUE(Interactor().IsSelected(a)) << mode;
        EXPECT_EQ(Count(), 1) << mode;
    }
}

TEST_F(ROIInteractionTest, APointIsPlacedAtTheClickAndStaysSelected) {
    m_translator->shapeMode = kShapePoint;
    Click(QPoint(77, 33));
    ASSERT_EQ(Count(), 1);
    CROI* point = *m_container.GetROIs()->begin();
    EXPECT_EQ(point->GetTranslation().x(), 77);
    EXPECT_EQ(point->GetTranslation().y(), 33);
    EXPECT_TRUE(Interactor().IsSelected(point));
    EXPECT_EQ(m_translator->commits, 1);
}

TEST_F(ROIInteractionTest, DraggingACornerHandleResizesAboutTheOppositeOne) {
    CROI* a = AddSquare(60, 60, 40);
    Interactor().Select(a, false);
    Drag(QPoint(80, 80), QPoint(120, 100));
    // The opposite corner (40, 40) stays, and width and height change apart from each other: the
    // result is 80 by 60, no longer a square.
    ExpectBox(*a, {40, 40, 120, 100});
}

TEST_F(ROIInteractionTest, TheCursorFollowsWhatLiesUnderThePointer) {
    AddSquare(40, 40, 20);
    struct Case {
        int mode;
        QPoint at;
        Qt::CursorShape shape;
    };
    // The top edge that gives the move cursor in select mode gives the cross in a create mode, so
    // the mode comes before the ROI under the pointer. No ROI lies at (150, 100).
    for (const Case& c : {Case{kShapeSelect, QPoint(37, 30), Qt::SizeAllCursor},
                          Case{kShapeSquare, QPoint(38, 30), Qt::CrossCursor},
                          Case{kShapeSelect, QPoint(150, 100), Qt::ArrowCursor}}) {
        m_translator->shapeMode = c.mode;
        Move(c.at);
        EXPECT_EQ(m_view->cursor().shape(), c.shape) << c.mode << " " << c.at.x();
    }
    const RECT client{0, 0, kSize, kSize};
    EXPECT_TRUE(Interactor().OnSetCursor(m_view->Handle(), client, 0, 0, kSize + 5, 10))
        << "outside the client rectangle the arrow shows";
    EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor);
    // The displayed image now ends at 100, so (150, 150) is inside the client rectangle but beside
    // the image. The false result leaves the cursor to the view, where the true one above meant
    // that it had been set.
    m_context.displayRect = {0, 0, 100, 100};
    m_context.imageRect = {0, 0, 100, 100};
    m_translator->SetContext(m_context);
    EXPECT_FALSE(Interactor().OnSetCursor(m_view->Handle(), client, 0, 0, 150, 150))
        << "beside the displayed image the view keeps its own cursor";
}

TEST_F(ROIInteractionTest, AnErrorInsideAnEventIsShownAndEndsOnlyThatEvent) {
    class CFailingTranslator : public CTestTranslator {
    public:
        using CTestTranslator::CTestTranslator;
        // Throws at the point where the drag asks for its ROI, in the middle of the handling of an
        // event.
        CROI* CreateNewROI() override {
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"no shape today", L"test", 1));
        }
    };
    auto* failing = new CFailingTranslator(m_container, *m_view);
    failing->SetContext(m_context);
    failing->shapeMode = kShapeSquare;
    Interactor().SetTranslator(failing);
    // Drops the reference from new; the interactor holds its own by now.
    failing->Release();
    platform::testing::MessageBoxRecorder boxes;
    Drag(QPoint(20, 20), QPoint(60, 60));
    // Stops the test before the first box is read from an empty list.
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_NE(boxes.Shown()[0].text.find(L"no shape today"), std::wstring::npos);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the release still ended the gesture";
}

// Its handle at the top of the view.
class CTurnedIndicator : public CROIRotationIndicator {
public:
    // Half pi in radians, a quarter turn, puts the handle where the drag from (100, 1) can grab
    // it. The angle is fixed and does not follow the turning, so the test reads GetRotation to see
    // a change.
    double GetCurrentAngle() const override { return 1.570796326795; }
};

TEST_F(ROIInteractionTest, TheRotationIndicatorTurnsByItsHandleAndNothingElseChangesIt) {
    auto* indicator = new CTurnedIndicator;
    indicator->SetContext(m_context, true);
    indicator->PlaceInView(SIZE{kSize, kSize});
    m_container.AddROI(indicator);
    const CLVectorD size = indicator->GetSize(), position = indicator->GetTranslation();
    for (int mode : {kShapeSelect, kShapeSelectRotate}) {
        m_translator->shapeMode = mode;
        Interactor().Select(indicator, false);
        // The first drag takes the handle from the top to the left side; the second starts away
        // from the handle and must neither move nor resize the indicator.
        Drag(QPoint(100, 1), QPoint(1, 100));
        Drag(QPoint(60, 60), QPoint(90, 140));
    }
    EXPECT_EQ(indicator->GetSize().x(), size.x());
    EXPECT_EQ(indicator->GetSize().y(), size.y());
    EXPECT_EQ(indicator->GetTranslation().x(), position.x());
    EXPECT_EQ(indicator->GetTranslation().y(), position.y());
    EXPECT_NE(indicator->GetRotation().x(), 0.0) << "turned in the select-and-rotate mode";
    m_translator->shapeMode = kShapeSelect;
    Move(QPoint(150, 170));
    EXPECT_EQ(m_view->cursor().shape(), Qt::ArrowCursor) << "selected, away from its handle: the view's own";
    Interactor().ClearSelection();
    Move(QPoint(151, 171));
    EXPECT_EQ(m_view->cursor().shape(), Qt::SizeAllCursor) << "unselected, it is found anywhere in the view";
}

} // namespace
