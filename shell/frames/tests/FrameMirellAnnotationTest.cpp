// The window of an annotation page under offscreen Qt: its title and rulers, the page it shows and the
// frames the workspace makes for annotation pages.

#include "shell/frames/FrameMirellAnnotation.h"

#include "dialogs/AnnotationStyleDialogs.h"
#include "platform/testing/DialogDriver.h"

#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/RectTracker.h"
#include "platform/dc/DC.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/DrawListUpdate.h"
#include "render3d/core/annotation/LineObject.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"
#include "shell/views/ViewAnnotation.h"
#include "workspace/core/DescriptorMirellAnnotation.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A strong colour that differs from the white page and from the black of pens and handles, so a
// pixel of this value can only have come from the pasted snapshot.
constexpr QRgb kSnapshot = qRgb(250, 30, 90);

// Stands in for a rendered image. It fills the rectangle it is handed with one flat colour, so a
// test can sample a point well inside the pasted picture and know the value to expect, whatever
// scaling was applied on the way.
class CFilledObject : public CMirellPrintObject {
public:
    bool Draw(CDC& dc, const RECT& rect) override {
        // QRgb and COLORREF keep red and blue in opposite byte positions, so the colour is taken
        // apart and rebuilt with RGB. Passing kSnapshot straight through would swap the two
        // channels.
        dc.FillSolidRect(rect, RGB(qRed(kSnapshot), qGreen(kSnapshot), qBlue(kSnapshot)));
        return true;
    }
};

// Gives each test a fresh annotation in the document root, a GUI queue that runs when the test
// drains it, and helpers that turn page units into pixels and send mouse events to the view. A new
// annotation already holds one object, the stamp at index 0, so the first shape a test adds is
// object 1.
class FrameMirellAnnotationTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // The queue is made the main one before the annotation exists, so work posted from its
        // creation onwards lands in m_queue and waits there until a test calls Drain.
        platform::GuiQueue::SetMain(m_queue);
        m_annotation = Root().GetAnnotations()->CreateAnnotation(CString());
        ASSERT_NE(m_annotation, nullptr);
    }
    void TearDown() override {
        // The frame goes first, because it was built on the viewer of an annotation that belongs
        // to the document root, which the base class tears down next. The main queue is withdrawn
        // last, so it is still there for whatever the teardown posts.
        m_frame.reset();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    // Builds the window at its minimum client size, the size the pixel numbers in these tests
    // count on. Each call replaces m_frame and so destroys the frame made before; a test therefore
    // calls it once and keeps the reference.
    CFrameMirellAnnotation& Frame() {
        m_frame = std::make_unique<CFrameMirellAnnotation>(m_annotation->GetViewer());
        // EXPECT rather than ASSERT, since a gtest ASSERT returns without a value and cannot stand
        // in a function that returns a reference.
        EXPECT_TRUE(m_frame->Create(nullptr, CFrameMirellAnnotation::kMinClientWidth,
                                    CFrameMirellAnnotation::kMinClientHeight));
        return *m_frame;
    }
    // The stamp with a fixed time, for tests that draw the page twice: the clock may turn a second
    // between the two.
    void FixStampTime() {
        // Only the time is made literal. The other placeholders stay, so the stamp is still
        // expanded when it is drawn. Tests that compare whole images with Fresh need this; those
        // that sample single pixels away from the stamp do not.
        m_annotation->GetDrawList().GetObject(0).SetText(
            L"User: $User Date:$Year/$Month/$Day Time: 12:00:00");
    }
    // Grabbing makes the widget paint itself with its children, so this also brings the view up to
    // date before a test reads GetImage. Format_RGB32 has an opaque alpha, which lets pixel() be
    // compared directly with qRgb values.
    static QImage Shown(QWidget& widget) {
        return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Mouse events with the buttons held stated, as a drag delivers them.
    static void Mouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                      Qt::KeyboardModifiers keys = {}) {
        // The button argument is the left one even for moves; what tells a drag from a hover is
        // the held set. sendEvent delivers at once, so the view has handled the event when this
        // returns and no event loop has to run.
        QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, held, keys);
        QApplication::sendEvent(&widget, &event);
    }
    static void Press(QWidget& widget, QPoint at) {
        Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    }
    static void MoveHeld(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseMove, at, Qt::LeftButton); }
    // No button is stated as held, because Qt reports the state after the release, in which the
    // left button is already up.
    static void Release(QWidget& widget, QPoint at) { Mouse(widget, QEvent::MouseButtonRelease, at, {}); }
    // The stop at the midpoint gives the view two moves, so its rubber band is drawn, taken away
    // and drawn again within a drag, not just shown once.
    static void Drag(QWidget& widget, QPoint from, QPoint to) {
        Press(widget, from);
        MoveHeld(widget, (from + to) / 2);
        MoveHeld(widget, to);
        Release(widget, to);
    }
    // The page as the view paints it when nothing is being dragged.
    static QImage Fresh(CViewAnnotation& view) {
        // A new QImage holds undefined pixels, so equality with the view's own image rests on Draw
        // covering the whole area. QImage comparison also looks at size and format, hence the
        // view's size here.
        QImage image(view.size(), QImage::Format_RGB32);
        CDC dc(image);
        view.Draw(dc);
        return image;
    }
    // Asks the draw list for its mapping on each call, so the result follows the current zoom. A
    // point worked out before a zoom change is stale afterwards. At the first zoom, 410 pixels for
    // 2100 units, x = 100 lands near pixel 20.
    POINT Device(POINT logical) const {
        return m_annotation->GetDrawList().ScreenMapping().ToDevice(logical);
    }
    QPoint OnScreen(POINT logical) const {
        const POINT device = Device(logical);
        return QPoint(device.x, device.y);
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Not owned here: the annotation comes from the document root's collection and the fixture
    // does not delete it. It is valid from SetUp until the base class's TearDown.
    CModelAnnotation* m_annotation = nullptr;
    std::unique_ptr<CFrameMirellAnnotation> m_frame;
};

TEST_F(FrameMirellAnnotationTest, TheFrameIsTitledAfterTheAnnotationAndDrawsItsRulers) {
    CFrameMirellAnnotation& frame = Frame();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Annotation: Annotation1.ano"));
    ASSERT_NE(frame.GetView(), nullptr);
    // The view leaves a strip of 10 pixels free at the top and at the left for the rulers and
    // takes the rest of the frame.
    EXPECT_EQ(frame.GetView()->geometry(), QRect(10, 10, frame.width() - 10, frame.height() - 10));
    const QImage shown = Shown(frame);
    // Long ticks every 22 pixels from x = 9, short ones between; the strip is light grey.
    EXPECT_EQ(shown.pixel(9 + 22, 4), qRgb(0, 0, 0));
    // A short tick is told from a long one by two samples in the same column, x = 20: still grey
    // at y = 4 and black at y = 7. At x = 31 the long tick is already black at y = 4.
    EXPECT_EQ(shown.pixel(9 + 11, 4), qRgb(192, 192, 192));
    EXPECT_EQ(shown.pixel(9 + 11, 7), qRgb(0, 0, 0));
    // The left ruler follows the same pattern with the axes exchanged, so its first long tick
    // after the origin is at y = 31.
    EXPECT_EQ(shown.pixel(4, 9 + 22), qRgb(0, 0, 0));
}

TEST_F(FrameMirellAnnotationTest, ASnapshotPastedIntoThePageIsShownToTheOperator) {
    CFrameMirellAnnotation& frame = Frame();
    CPrintItem item(std::make_unique<CFilledObject>());
    item.SetSize(92, 46);
    m_annotation->GetViewer()->InsertSnapshot(item);
    // Runs what the insertion has posted before the page is looked at.
    m_queue->Drain();
    const QImage page = Shown(*frame.GetView());
    // 96 x 46 pixels make 313 x 150 units, shown at 410 pixels for the page's 2100 units; the picture
    // lies 61 units, twice its 6-pixel handles, from the page's left edge and below the stamp.
    constexpr int32_t kMargin = 61;
    // Three samples at one height bracket the picture. With MulDiv's rounding this one is pixel
    // (70, 40), inside a picture that reaches from about x = 12 to 73; the two white ones are x =
    // 10, just left of it, and x = 76, just right of it.
    EXPECT_EQ(page.pixel(MulDiv(kMargin + 300, 410, 2100), MulDiv(kMargin + 140, 584, 2970)), kSnapshot);
    EXPECT_EQ(page.pixel(MulDiv(kMargin - 10, 410, 2100), MulDiv(kMargin + 140, 584, 2970)),
              qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(MulDiv(kMargin + 330, 410, 2100), MulDiv(kMargin + 140, 584, 2970)),
              qRgb(255, 255, 255));
    const QString folder = QStringLiteral(SHELL_FRAMES_ARTIFACT_DIR);
    // QImage::save does not create missing folders, so the path is made first. The saved picture
    // is there for a person to look at; the test checks only that it could be written.
    QDir().mkpath(folder);
    EXPECT_TRUE(Shown(frame).save(folder + QStringLiteral("/annotation-frame.png")));

    // The pasted picture is the selected shape at once: its menu fits it to the page.
    platform::testing::DialogRecorder dialogs;
    // The answer is queued before the click, because the menu is asked for while the click is
    // being handled and the recorder must have its reply ready by then.
    dialogs.AnswerCommand(CViewAnnotation::kFitToPage);
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &m_annotation->GetDrawList().GetObject(1));
    // Pixel (40, 40) is about (205, 203) in page units, inside the picture, which ends near (374,
    // 211). That is why the shape's menu with five entries comes up and not the page's own with
    // six.
    QTest::mouseClick(frame.GetView(), Qt::RightButton, {}, QPoint(40, 40));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked().front().menu.size(), 5u);
    // The cast to a reference throws if object 1 is of another type, so a wrong kind of shape
    // fails the test here and is not read as a picture.
    const auto& picture = dynamic_cast<const CBitmapObject&>(m_annotation->GetDrawList().GetObject(1));
    // The page is 2100 x 2970 units, so fitting puts the picture's right and bottom edges on those
    // of the page, whatever the ratio of the snapshot was.
    EXPECT_EQ(picture.GetRect().right, 2100);
    EXPECT_EQ(picture.GetRect().bottom, 2970);
}

// The page's Rectangle draws nothing yet: as with the Rect button pressed, the cross shows over the page
// and the next drag draws a hollow rectangle in the pen's black over the span it covers, also where it
// starts on a handle of the selected shape, which stays as it was.
TEST_F(FrameMirellAnnotationTest, TheContextMenusRectangleIsDrawnByTheNextDragAsTheRectButtonsIs) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    CDrawList& list = m_annotation->GetDrawList();
    // AddRect takes a point in pixels, not page units, hence the conversion.
    m_annotation->AddRect(Device(POINT{100, 100}));
    // This reference is read again at the end, after another shape has joined the list, so the
    // test depends on the list keeping its objects in place while it grows.
    const auto& selected = dynamic_cast<const CRectObject&>(list.GetObject(1));
    const RECT before = selected.GetRect();
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerCommand(CViewAnnotation::kAddRect);
    // The point (800, 800) is well clear of the first rectangle, which ends near 400, so the menu
    // that opens is the page's.
    QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{800, 800}));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    // Still the stamp and the first rectangle: choosing the entry only arms the next drag and adds
    // nothing by itself.
    EXPECT_EQ(list.GetCount(), 2u);
    // A move with no button held, as when the pointer is just passing over the page; the cross has
    // to show before the press.
    Mouse(view, QEvent::MouseMove, OnScreen(POINT{900, 900}), {});
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);

    // The handle squares are worked out with a tracker of the same style the other tests use for
    // rectangles. With resizeOutside they lie outside the shape's edge, so the drag below starts
    // at a spot that would size the selected rectangle if no new shape were pending.
    const RECT square = CRectTracker(NormalizedRect(list.ScreenMapping().ToDevice(before)),
                                     CRectTracker::resizeOutside | CRectTracker::dottedLine)
                            .GetHandleRect(CRectTracker::hitBottomRight);
    const QPoint from((square.left + square.right) / 2, (square.top + square.bottom) / 2);
    const QPoint to = OnScreen(POINT{1000, 700});
    Drag(view, from, to);
    EXPECT_EQ(m_annotation->GetPendingObject(), nullptr);
    ASSERT_EQ(list.GetCount(), 3u);
    const auto& drawn = dynamic_cast<const CRectObject&>(list.GetObject(2));
    const CPageMapping mapping = list.ScreenMapping();
    // Expected edges are the mouse pixels converted back to units, not the literals 1000 and 700.
    // One pixel is about five units at this zoom, so a unit value sent through pixels seldom
    // returns exactly.
    EXPECT_EQ(drawn.GetRect().left, mapping.XToLogical(from.x()));
    EXPECT_EQ(drawn.GetRect().top, mapping.YToLogical(from.y()));
    EXPECT_EQ(drawn.GetRect().right, mapping.XToLogical(to.x()));
    EXPECT_EQ(drawn.GetRect().bottom, mapping.YToLogical(to.y()));
    // Flags of 0 mean neither filled nor rounded. That sets the drawn rectangle apart from one
    // made by AddRect, which starts out filled.
    EXPECT_EQ(drawn.GetShapeFlags(), 0) << "a hollow frame, as the button draws it";
    EXPECT_EQ(drawn.GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(list.IsTracking());
    // RECT has no equality operator, so its four edges go into a vector, which gtest can compare
    // and print.
    const auto corners = [](const RECT& rect) {
        return std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom};
    };
    EXPECT_EQ(corners(selected.GetRect()), corners(before)) << "the selected rectangle was sized";
}

TEST_F(FrameMirellAnnotationTest, TheContextMenuZoomsThePageAndActsOnTheSelectedShape) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerCommand(CViewAnnotation::kZoom100);
    QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{100, 100}));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked().front().menu.size(), 6u);
    // The choice has taken effect when the click returns: the scroll size and the zoom of the draw
    // list have both changed, so every position needed from here on must be mapped anew.
    EXPECT_EQ(view.GetScrollSize().cx, 694);
    EXPECT_EQ(view.GetScrollSize().cy, 989);
    EXPECT_EQ(m_annotation->GetDrawList().GetZoom(), 590);

    // A rectangle (100, 100, 400, 400) added there is the selected shape at once: its menu inside it
    // offers its pen, the order and Delete, which removes it.
    m_annotation->AddRect(Device(POINT{100, 100}));
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &m_annotation->GetDrawList().GetObject(1));
    // The mapping is copied after the zoom. One fetched earlier would send the click to the place
    // the point had at the old scale.
    const CPageMapping mapping = m_annotation->GetDrawList().ScreenMapping();
    const QPoint inside(mapping.XToDevice(200), mapping.YToDevice(200));
    dialogs.AnswerCommand(CViewAnnotation::kDelete);
    QTest::mouseClick(&view, Qt::RightButton, {}, inside);
    // back() is the second menu, as the recorder keeps the earlier request too. Five entries
    // instead of six show that the click landed on the rectangle.
    ASSERT_EQ(dialogs.Asked().back().menu.size(), 5u);
    EXPECT_EQ(dialogs.Asked().back().menu.front().text, L"Style");
    // Just the stamp is left.
    EXPECT_EQ(m_annotation->GetDrawList().GetCount(), 1u);
}

TEST_F(FrameMirellAnnotationTest, ALineIsMovedAndStretchedByItsHandlesWithARubberBand) {
    CFrameMirellAnnotation& frame = Frame();
    FixStampTime();
    CViewAnnotation& view = *frame.GetView();
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerCommand(CViewAnnotation::kAddLine);
    QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{100, 100}));
    ASSERT_EQ(m_annotation->GetDrawList().GetCount(), 2u);
    const auto& line = dynamic_cast<const CLineObject&>(m_annotation->GetDrawList().GetObject(1));
    const CPageMapping mapping = m_annotation->GetDrawList().ScreenMapping();
    // Converts both end points and subtracts, instead of converting the distance. Each conversion
    // rounds on its own, so the two ways can differ by a unit, and the exact comparisons below
    // need the first. A pull of 100 pixels across comes to about 512 units.
    const auto logicalDelta = [&](QPoint from, QPoint to) {
        return SIZE{mapping.XToLogical(to.x()) - mapping.XToLogical(from.x()),
                    mapping.YToLogical(to.y()) - mapping.YToLogical(from.y())};
    };

    // The new line is the selected shape at once; its middle drags it into place.
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &line);
    ASSERT_TRUE(line.IsSelected());
    const POINT start = line.GetStart();
    const POINT end = line.GetEnd();
    // The middle is away from both end handles, so a press there takes hold of the line as a whole
    // and both ends must move by the same amount.
    const QPoint middle = OnScreen(POINT{(start.x + end.x) / 2, (start.y + end.y) / 2});
    const QPoint placed = middle + QPoint(100, 150);
    Drag(view, middle, placed);
    const SIZE moved = logicalDelta(middle, placed);
    EXPECT_EQ(line.GetStart().x, start.x + moved.cx);
    EXPECT_EQ(line.GetStart().y, start.y + moved.cy);
    EXPECT_EQ(line.GetEnd().x, end.x + moved.cx);
    EXPECT_EQ(line.GetEnd().y, end.y + moved.cy);
    // The line stays grabbed after a drag, which is what makes its end handle available to the
    // next press.
    EXPECT_EQ(m_annotation->GetDrawList().GetGrabbed(), &line);

    // The end handle moves the end only; while it is held the picture carries the band.
    const POINT placedStart = line.GetStart();
    const POINT placedEnd = line.GetEnd();
    const QPoint endHandle = OnScreen(placedEnd);
    const QPoint stretched = endHandle + QPoint(60, -20);
    // The drag is written out step by step here, because the checks for the handle and the band
    // have to run while the button is still down.
    Press(view, endHandle);
    EXPECT_EQ(m_annotation->GetDrawList().GetGrabbedHandle(), CDrawObject::kEndHandle);
    // A stop that is not on the way to the final point, so a band left behind from it would spoil
    // the comparison after the release.
    MoveHeld(view, endHandle + QPoint(30, 30));
    MoveHeld(view, stretched);
    // GetImage carries the band while Fresh paints the page without it, so the two must differ now
    // and agree again once the line has been released and the view repainted.
    EXPECT_NE(view.GetImage(), Fresh(view));
    const QString folder = QStringLiteral(SHELL_FRAMES_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(Shown(frame).save(folder + QStringLiteral("/annotation-editing.png")));
    Release(view, stretched);
    const SIZE stretch = logicalDelta(endHandle, stretched);
    EXPECT_EQ(line.GetStart().x, placedStart.x);
    EXPECT_EQ(line.GetStart().y, placedStart.y);
    EXPECT_EQ(line.GetEnd().x, placedEnd.x + stretch.cx);
    EXPECT_EQ(line.GetEnd().y, placedEnd.y + stretch.cy);
    // The grab is made for its side effect: the view repaints with the line at its new place
    // before its image is read.
    Shown(view);
    EXPECT_EQ(view.GetImage(), Fresh(view));
    EXPECT_TRUE(m_annotation->NeedsSaving());

    // Taking the end off the page is ignored.
    const POINT before = line.GetEnd();
    // Only x leaves the page, 30 pixels to the left of it, and y stays that of the end point. If
    // the pull were applied or merely clamped to the edge, the end's x would change.
    const QPoint offPage(-30, OnScreen(before).y());
    Press(view, OnScreen(before));
    MoveHeld(view, offPage);
    Release(view, offPage);
    EXPECT_EQ(line.GetEnd().x, before.x);
    EXPECT_EQ(line.GetEnd().y, before.y);

    // A click on the selected line lets it go.
    const QPoint onLine = OnScreen(
        POINT{(3 * line.GetStart().x + line.GetEnd().x) / 4, (3 * line.GetStart().y + line.GetEnd().y) / 4});
    QTest::mouseClick(&view, Qt::LeftButton, {}, onLine);
    EXPECT_EQ(m_annotation->GetDrawList().GetGrabbed(), nullptr);
    EXPECT_FALSE(line.IsSelected());
}

TEST_F(FrameMirellAnnotationTest, AShiftClickedGroupMovesItsFrameUntilTheReleaseThenAllShapes) {
    CFrameMirellAnnotation& frame = Frame();
    FixStampTime();
    CViewAnnotation& view = *frame.GetView();
    // Objects are numbered in the order they are added: the stamp is 0, this rectangle 1 and the
    // line from the menu 2.
    m_annotation->AddRect(Device(POINT{100, 100}));
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerCommand(CViewAnnotation::kAddLine);
    QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{100, 100}));
    CDrawList& list = m_annotation->GetDrawList();
    ASSERT_EQ(list.GetCount(), 3u);
    const auto& rect = dynamic_cast<const CRectObject&>(list.GetObject(1));
    const auto& line = dynamic_cast<const CLineObject&>(list.GetObject(2));
    // Shift-clicks gather the shapes hit into the group: both at (350, 350), the rectangle at (200, 150).
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, OnScreen(POINT{350, 350}));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ShiftModifier, OnScreen(POINT{200, 150}));
    ASSERT_TRUE(list.IsGroupMode());
    ASSERT_TRUE(rect.IsSelected());
    ASSERT_TRUE(line.IsSelected());

    const RECT rectBefore = rect.GetRect();
    const POINT lineBefore = line.GetStart();
    const QPoint from = OnScreen(POINT{200, 150});
    const QPoint to = from + QPoint(80, 120);
    // Shift is held from the press to the release, which the Drag helper cannot state, so the
    // events are sent one at a time. The press point lies on the rectangle alone; the line has to
    // follow because it belongs to the group.
    Mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::ShiftModifier);
    Mouse(view, QEvent::MouseMove, from + QPoint(40, 10), Qt::LeftButton, Qt::ShiftModifier);
    Mouse(view, QEvent::MouseMove, to, Qt::LeftButton, Qt::ShiftModifier);
    // While the button is down the shapes keep their coordinates and just the band in the image
    // moves, so a check of the model here must still find the old values.
    EXPECT_EQ(rect.GetRect().left, rectBefore.left);
    EXPECT_EQ(line.GetStart().x, lineBefore.x);
    EXPECT_NE(view.GetImage(), Fresh(view));
    Mouse(view, QEvent::MouseButtonRelease, to, {}, Qt::ShiftModifier);
    const CPageMapping mapping = list.ScreenMapping();
    const SIZE delta{mapping.XToLogical(to.x()) - mapping.XToLogical(from.x()),
                     mapping.YToLogical(to.y()) - mapping.YToLogical(from.y())};
    // One offset applies to every member of the group. The pull of (80, 120) pixels is about (410,
    // 610) units. The rectangle is checked at its left and bottom edges, so being stretched
    // instead of moved would show.
    EXPECT_EQ(rect.GetRect().left, rectBefore.left + delta.cx);
    EXPECT_EQ(rect.GetRect().bottom, rectBefore.bottom + delta.cy);
    EXPECT_EQ(line.GetStart().x, lineBefore.x + delta.cx);
    EXPECT_EQ(line.GetStart().y, lineBefore.y + delta.cy);
    Shown(view);
    EXPECT_EQ(view.GetImage(), Fresh(view));
}

TEST_F(FrameMirellAnnotationTest, APictureDraggedByACornerKeepsItsRatioAndByASideDoesNot) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    CPrintItem item(std::make_unique<CFilledObject>());
    item.SetSize(92, 46);
    m_annotation->GetViewer()->InsertSnapshot(item);
    m_queue->Drain();
    // The pasted picture is the selected shape at once, its handles ready for dragging.
    const auto& picture = dynamic_cast<const CBitmapObject&>(m_annotation->GetDrawList().GetObject(1));
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &picture);
    // The cast to double comes before the division, as whole numbers would turn the picture's
    // starting ratio of about 313 / 150 = 2.09 into 2.
    const auto ratio = [&] {
        const RECT r = picture.GetRect();
        return double(r.right - r.left) / (r.bottom - r.top);
    };
    // Reads the picture's rectangle anew on each call, so after a drag it gives the place the
    // handle has moved to. The result is the centre of the handle's square, in pixels.
    const auto handle = [&](int which) {
        const CPageMapping mapping = m_annotation->GetDrawList().ScreenMapping();
        CRectTracker tracker(NormalizedRect(mapping.ToDevice(picture.GetRect())),
                             CRectTracker::resizeOutside | CRectTracker::dottedLine);
        const RECT square = tracker.GetHandleRect(which);
        return QPoint((square.left + square.right) / 2, (square.top + square.bottom) / 2);
    };
    const double before = ratio();
    const QPoint corner = handle(CRectTracker::hitBottomRight);
    // The selected picture shows the handles that size it.
    EXPECT_EQ(Shown(view).pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(Shown(view).pixel(handle(CRectTracker::hitRight)), qRgb(0, 0, 0));
    // The pull is 60 across and 10 down, a ratio of 6 that is far from the picture's own 2.09, so
    // following the pointer freely would show at once. The tolerance of 0.01 allows for edges
    // rounded to whole units.
    Drag(view, corner, corner + QPoint(60, 10));
    EXPECT_NEAR(ratio(), before, 0.01);
    // Guards against a drag that did nothing, which would keep the ratio as well: the right edge
    // began near 374.
    EXPECT_GT(picture.GetRect().right, 400);

    const QPoint side = handle(CRectTracker::hitRight);
    // A side handle changes the width alone. 50 pixels add about 256 units, so the ratio must rise
    // clearly.
    Drag(view, side, side + QPoint(50, 0));
    EXPECT_GT(ratio(), before + 0.1);
}

TEST_F(FrameMirellAnnotationTest, RectanglesAndTextBoxesAreSizedByTheirHandlesWithARubberBand) {
    CFrameMirellAnnotation& frame = Frame();
    FixStampTime();
    CViewAnnotation& view = *frame.GetView();
    m_annotation->AddRect(Device(POINT{100, 100}));
    platform::testing::DialogRecorder dialogs;
    // The text box starts where the menu was opened.
    dialogs.AnswerCommand(CViewAnnotation::kAddText);
    QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{200, 200}));
    CDrawList& list = m_annotation->GetDrawList();
    ASSERT_EQ(list.GetCount(), 3u);
    const auto& rect = dynamic_cast<const CRectObject&>(list.GetObject(1));
    const auto& text = dynamic_cast<const CTextObject&>(list.GetObject(2));
    // The click travels in whole pixels of about five units, so the corner can come back a little
    // off: 200 units down is pixel 39, which is about 198 units.
    EXPECT_NEAR(text.GetRect().left, 200, 3);
    EXPECT_NEAR(text.GetRect().top, 200, 3);
    // The tracker style is a parameter because the two kinds of shape differ: rectangles carry
    // their handles outside the edge, text boxes inside it. With the wrong style the press would
    // miss the handle.
    const auto handle = [&](const RECT& shape, UINT style, int which) {
        const CRectTracker tracker(NormalizedRect(list.ScreenMapping().ToDevice(shape)), style);
        const RECT square = tracker.GetHandleRect(which);
        return QPoint((square.left + square.right) / 2, (square.top + square.bottom) / 2);
    };

    // The rectangle's corner: the frame follows while the button is held, the shape on the release.
    QTest::mouseClick(&view, Qt::LeftButton, {}, OnScreen(POINT{150, 380}));
    ASSERT_EQ(list.GetGrabbed(), &rect);
    const RECT before = rect.GetRect();
    const QPoint corner =
        handle(before, CRectTracker::resizeOutside | CRectTracker::dottedLine, CRectTracker::hitBottomRight);
    const QPoint pulled = corner + QPoint(40, 25);
    Press(view, corner);
    EXPECT_EQ(list.GetGrabbedHandle(), CRectTracker::hitBottomRight);
    MoveHeld(view, corner + QPoint(20, 10));
    MoveHeld(view, pulled);
    EXPECT_NE(view.GetImage(), Fresh(view));
    // The band is already in the image but the rectangle is unchanged; it takes its new size on
    // the release.
    EXPECT_EQ(rect.GetRect().right, before.right);
    const QString folder = QStringLiteral(SHELL_FRAMES_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(Shown(frame).save(folder + QStringLiteral("/annotation-rectangle-sized.png")));
    Release(view, pulled);
    const CPageMapping mapping = list.ScreenMapping();
    EXPECT_EQ(rect.GetRect().left, before.left);
    EXPECT_EQ(rect.GetRect().top, before.top);
    // The handle's centre lies outside the corner, so the pointer's position is not the new edge.
    // The pull of 40 pixels is added to the edge's own pixel: an edge at 400 units is pixel 78,
    // and pixel 118 is about 604 units.
    EXPECT_EQ(rect.GetRect().right, mapping.XToLogical(mapping.XToDevice(before.right) + 40));
    EXPECT_EQ(rect.GetRect().bottom, mapping.YToLogical(mapping.YToDevice(before.bottom) + 25));
    Shown(view);
    EXPECT_EQ(view.GetImage(), Fresh(view));
    EXPECT_TRUE(m_annotation->NeedsSaving());

    // The text box's right side, inside its frame: wider, same height, the text wrapped anew.
    // One click lets the rectangle go and takes the text box lying in it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, OnScreen(POINT{300, 300}));
    ASSERT_EQ(list.GetGrabbed(), &text);
    const RECT box = text.GetRect();
    const QPoint side =
        handle(box, CRectTracker::resizeInside | CRectTracker::dottedLine, CRectTracker::hitRight);
    // The selected text box shows the handles that size it whole, over its text.
    const QImage selected = Shown(view);
    const CRectTracker boxTracker(NormalizedRect(list.ScreenMapping().ToDevice(box)),
                                  CRectTracker::resizeInside | CRectTracker::dottedLine);
    // The handle codes from hitTopLeft to hitLeft are consecutive, so the loop visits the four
    // corners and the four sides.
    for (int which = CRectTracker::hitTopLeft; which <= CRectTracker::hitLeft; ++which) {
        const RECT square = boxTracker.GetHandleRect(which);
        // Counts the black pixels of the square, right and bottom edges excluded. The count must
        // equal the full area, so one pixel of text background drawn over a handle is enough to
        // fail.
        int black = 0;
        for (int y = square.top; y < square.bottom; ++y)
            for (int x = square.left; x < square.right; ++x)
                black += selected.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_EQ(black, (square.right - square.left) * (square.bottom - square.top)) << which;
    }
    // The 30 pixels down must have no effect on a side handle. The 60 across are about 307 units,
    // well past the 100 asked for below.
    Drag(view, side, side + QPoint(60, 30));
    EXPECT_EQ(text.GetRect().left, box.left);
    EXPECT_EQ(text.GetRect().top, box.top);
    EXPECT_GT(text.GetRect().right, box.right + 100);
    Shown(view);
    EXPECT_EQ(view.GetImage(), Fresh(view));
}

TEST_F(FrameMirellAnnotationTest, TheSelectedRectangleShowsItsHandlesAndOverThemTheCursorTellsHowItSizes) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    m_annotation->AddRect(Device(POINT{100, 100}));
    CDrawList& list = m_annotation->GetDrawList();
    ASSERT_EQ(list.GetCount(), 2u);
    const RECT shape = dynamic_cast<const CRectObject&>(list.GetObject(1)).GetRect();
    // One tracker serves the whole test, since the rectangle is neither moved nor sized here.
    const CRectTracker tracker(NormalizedRect(list.ScreenMapping().ToDevice(shape)),
                               CRectTracker::resizeOutside | CRectTracker::dottedLine);
    const auto handle = [&tracker](int which) {
        const RECT square = tracker.GetHandleRect(which);
        return QPoint((square.left + square.right) / 2, (square.top + square.bottom) / 2);
    };
    // Sends a move with no button held and returns the cursor the view has set in answer to it.
    // The event is handled before sendEvent returns, so the shape is current.
    const auto hover = [&view](QPoint at) {
        Mouse(view, QEvent::MouseMove, at, {});
        return view.cursor().shape();
    };
    // The new rectangle is selected at once: each handle is seen, and the cursor over it shows how it sizes.
    ASSERT_NE(list.GetGrabbed(), nullptr);
    const QImage selected = Shown(view);
    // Opposite handles size along the same line and share a cursor: top left and bottom right one
    // diagonal, top right and bottom left the other.
    const std::pair<int, Qt::CursorShape> cases[] = {
        {CRectTracker::hitTopLeft, Qt::SizeFDiagCursor},  {CRectTracker::hitBottomRight, Qt::SizeFDiagCursor},
        {CRectTracker::hitTopRight, Qt::SizeBDiagCursor}, {CRectTracker::hitBottomLeft, Qt::SizeBDiagCursor},
        {CRectTracker::hitTop, Qt::SizeVerCursor},        {CRectTracker::hitBottom, Qt::SizeVerCursor},
        {CRectTracker::hitLeft, Qt::SizeHorCursor},       {CRectTracker::hitRight, Qt::SizeHorCursor},
    };
    for (const auto& [which, cursor] : cases) {
        EXPECT_EQ(selected.pixel(handle(which)), qRgb(0, 0, 0)) << which;
        EXPECT_EQ(hover(handle(which)), cursor) << which;
    }
    // Off the handles the view's own cursor is back.
    EXPECT_EQ(hover(QPoint(2, 2)), Qt::ArrowCursor);

    // Let go by a click on empty room: no handle is seen or answers.
    QTest::mouseClick(&view, Qt::LeftButton, {}, OnScreen(POINT{1500, 2500}));
    ASSERT_EQ(list.GetGrabbed(), nullptr);
    // With the handles outside the edge, the centre of this square is not covered by the rectangle
    // itself, so white page shows there once the handles are gone.
    EXPECT_EQ(Shown(view).pixel(handle(CRectTracker::hitTopLeft)), qRgb(255, 255, 255));
    // The same spot gave a diagonal cursor while the rectangle was selected, so the view must look
    // at the selection and not just at where shapes lie.
    EXPECT_EQ(hover(handle(CRectTracker::hitTopLeft)), Qt::ArrowCursor);
}

TEST_F(FrameMirellAnnotationTest, ANewLineShowsItsBandWhileDrawnAndIsPlacedOnTheRelease) {
    CFrameMirellAnnotation& frame = Frame();
    FixStampTime();
    CViewAnnotation& view = *frame.GetView();
    // What the "Line" button of the annotation bar does.
    m_annotation->ToggleNewLine();
    ASSERT_NE(m_annotation->GetPendingObject(), nullptr);
    // Brings the view's image up to date before the drag, so the differences found below come from
    // the band.
    Shown(view);
    const QPoint from(80, 200);
    const QPoint to(260, 320);
    Press(view, from);
    // This first band runs from (80, 200) to (300, 150) and has its middle at (190, 175), the
    // pixel looked at below to prove that it was erased.
    MoveHeld(view, QPoint(300, 150));
    MoveHeld(view, to);
    // Only the last band shows: the first one was erased.
    const QImage shown = view.GetImage();
    EXPECT_NE(shown, Fresh(view));
    // The middle of the last band, (170, 260), has to differ from the bare page. The band passes x
    // = 190 near y = 273, so it cannot touch the pixel tested for the first one.
    EXPECT_NE(shown.pixel((from + to) / 2), Fresh(view).pixel((from + to) / 2));
    EXPECT_EQ(shown.pixel(QPoint(190, 175)), Fresh(view).pixel(QPoint(190, 175)));
    const QString folder = QStringLiteral(SHELL_FRAMES_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(Shown(frame).save(folder + QStringLiteral("/annotation-new-line.png")));
    Release(view, to);
    // The release turns the pending object into a shape of the list, so the next press edits and
    // does not draw another line.
    EXPECT_EQ(m_annotation->GetPendingObject(), nullptr);
    CDrawList& list = m_annotation->GetDrawList();
    ASSERT_EQ(list.GetCount(), 2u);
    const auto& line = dynamic_cast<const CLineObject&>(list.GetObject(1));
    const CPageMapping mapping = list.ScreenMapping();
    EXPECT_EQ(line.GetStart().x, mapping.XToLogical(from.x()));
    EXPECT_EQ(line.GetEnd().y, mapping.YToLogical(to.y()));
    Shown(view);
    EXPECT_EQ(view.GetImage(), Fresh(view));
}

TEST_F(FrameMirellAnnotationTest, KeysEditTheSelectedTextBox) {
    CFrameMirellAnnotation& frame = Frame();
    // The keys go to the page, as they do once a person clicked into it.
    frame.activateWindow();
    frame.setFocus();
    // Focus is granted through the event loop and not inside setFocus, so the test waits for it;
    // keys sent earlier might not reach the page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.hasFocus(); }));
    // The stamp's box runs from 10 to 390 pixels across and 2 to 20 down at the first zoom.
    QTest::mouseClick(frame.GetView(), Qt::LeftButton, {}, QPoint(100, 10));
    ASSERT_NE(m_annotation->GetDrawList().GetGrabbed(), nullptr);
    // The percent sign is typed only to be removed by Backspace, so one check covers inserting and
    // deleting at the caret.
    QTest::keyClicks(&frame, QStringLiteral("5%"));
    QTest::keyClick(&frame, Qt::Key_Backspace);
    // The 5 stands before the space that follows the colon, so the click put the caret inside the
    // text and not at its end. The placeholder is still unexpanded in the stored text.
    EXPECT_TRUE(m_annotation->GetDrawList().GetObject(0).GetText().Str().starts_with(L"User:5 $User"));
    EXPECT_TRUE(m_annotation->NeedsSaving());

    // The caret stands after the "5" and blinks while the page takes the keys.
    CViewAnnotation& view = *frame.GetView();
    const auto& text = dynamic_cast<const CTextObject&>(m_annotation->GetDrawList().GetObject(0));
    // Painted first, so that the caret's rectangle and the image both belong to the edited text.
    Shown(view);
    const RECT caret = text.GetCaretRect();
    ASSERT_FALSE(IsRectEmpty(caret));
    ASSERT_TRUE(view.IsCaretShown());
    // Sampled five pixels below the caret's top, in its leftmost column. The same pixel is read
    // again after the blink.
    EXPECT_EQ(view.GetImage().pixel(caret.left, caret.top + 5), qRgb(0, 0, 0));
    // The blink is called by hand, so the test does not have to wait for a timer.
    view.BlinkCaret();
    Shown(view);
    EXPECT_NE(view.GetImage().pixel(caret.left, caret.top + 5), qRgb(0, 0, 0));
}

TEST_F(FrameMirellAnnotationTest, TheWorkspaceMakesAnnotationFramesForItsDescriptors) {
    // Registers a creator that is shared by the descriptors and not tied to this test, which is
    // why it is taken out again before the end.
    CFrameMirellAnnotation::RegisterAsAnnotationFrames();
    CDescriptorMirellAnnotation descriptor(m_annotation->GetViewer());
    ASSERT_TRUE(descriptor.CreateFrame());
    auto* frame = dynamic_cast<CFrameMirellAnnotation*>(descriptor.GetFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetModel(), m_annotation->GetViewer());
    CDescriptorMirellAnnotation::SetFrameCreator(nullptr);
    // This frame was made through the descriptor and is not in m_frame, so TearDown would not
    // remove it. It is deleted here while the descriptor and the annotation still exist.
    delete frame;
}

// A page opened over an image window goes where it leaves that window's buttons in sight, beside it when
// the document area has room, and keeps the whole size the page needs, though the area is lower.
TEST_F(FrameMirellAnnotationTest, APageOpensWholeBesideTheButtonsOfTheWindowInFront) {
    // A local, so it is destroyed with the windows in it when the test body ends, before TearDown
    // takes away the annotation that the page shows.
    QMdiArea area;
    area.resize(1000, 450);
    area.show();
    auto* image = new QWidget;
    // Ten buttons in a row, the last from x = 496 to 544, and all from y = 360 to 408 in the image
    // widget.
    for (int column = 0; column < 10; ++column)
        (new QPushButton(image))->setGeometry(10 + 54 * column, 360, 48, 48);
    QMdiSubWindow* imageWindow = area.addSubWindow(image);
    // The window takes 560 of the area's 1000 pixels, which leaves 440 beside it for the page.
    imageWindow->setGeometry(0, 0, 560, 440);
    imageWindow->show();
    auto* frame = new CFrameMirellAnnotation(m_annotation->GetViewer());
    ASSERT_TRUE(frame->Create(&area, CFrameMirellAnnotation::kMinClientWidth,
                              CFrameMirellAnnotation::kMinClientHeight));
    // Lets pending layout and show events run, so the sizes read below are the settled ones.
    QApplication::processEvents();
    EXPECT_EQ(frame->size(),
              QSize(CFrameMirellAnnotation::kMinClientWidth, CFrameMirellAnnotation::kMinClientHeight));
    // Taken from the widget that holds the frame, so what surrounds the page counts as covering a
    // button too.
    const QRect page = frame->parentWidget()->geometry();
    for (const QPushButton* button : image->findChildren<QPushButton*>()) {
        // Each button is mapped into the viewport of the area, so that its rectangle and the
        // page's are in the same coordinates when they are intersected.
        const QRect at(button->mapTo(area.viewport(), QPoint(0, 0)), button->size());
        EXPECT_FALSE(page.intersects(at))
            << "the page at " << page.x() << ", " << page.y() << " over " << at.x() << ", " << at.y();
    }
}

} // namespace

namespace {

using StyleDriver = platform::testing::DialogDriver;

TEST_F(FrameMirellAnnotationTest, TheStyleOfARectangleIsEditedInItsDialogAndTakenBackOnOK) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    m_annotation->AddRect(POINT{0, 0});
    auto& rect = dynamic_cast<CRectObject&>(m_annotation->GetDrawList().GetObject(1));
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &rect);
    StyleDriver dialogs;
    // The handler is queued ahead of the command, because OnCommand does not return until the
    // dialog is closed and the handler has to close it from within.
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Styles");
        EXPECT_EQ(StyleDriver::Text(dialog, CDlgRectStyles::kFilled), "1") << "a new rectangle is filled";
        StyleDriver::Type(dialog, CDlgRectStyles::kWeight, "3");
        // A click toggles its box. Starting from filled only, the two clicks turn rounded on and
        // filled off, so the flags must end up as exactly kRounded.
        StyleDriver::Click(dialog, CDlgRectStyles::kRounded);
        StyleDriver::Click(dialog, CDlgRectStyles::kFilled);
        StyleDriver::Click(dialog, IDOK);
    });
    view.OnCommand(CViewAnnotation::kStyle);
    EXPECT_EQ(rect.GetPenWidth(), 3);
    EXPECT_EQ(rect.GetShapeFlags(), CRectObject::kRounded);
}

TEST_F(FrameMirellAnnotationTest, TheStyleOfALineIsEditedInItsDialogAndCancelKeepsIt) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    view.OnCommand(CViewAnnotation::kAddLine);
    auto& line = dynamic_cast<CLineObject&>(m_annotation->GetDrawList().GetObject(1));
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &line);
    line.SetPenWidth(5);
    // Set to false so that a single click on the box in the second dialog must bring it to true.
    line.SetRoundEnds(false);
    StyleDriver dialogs;
    // Handlers are used up in the order they are queued: this one cancels the first dialog, the
    // next confirms the second.
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(StyleDriver::Text(dialog, CDlgLineStyles::kWeight), "0,50mm");
        StyleDriver::Click(dialog, IDCANCEL);
    });
    dialogs.Next([](QDialog& dialog) {
        StyleDriver::Type(dialog, CDlgLineStyles::kWeight, "2,00mm");
        StyleDriver::Click(dialog, CDlgLineStyles::kRound);
        StyleDriver::Click(dialog, IDOK);
    });
    view.OnCommand(CViewAnnotation::kStyle);
    // Checked between the two commands, so a change made by the cancelled dialog cannot hide
    // behind the confirmed one.
    EXPECT_EQ(line.GetPenWidth(), 5);
    view.OnCommand(CViewAnnotation::kStyle);
    // Entries and widths do not follow one factor: 5 is shown as "0,50mm", which would make
    // "2,00mm" a width of 20, yet it comes back as 24. Expected values therefore have to be
    // stated, not computed.
    EXPECT_EQ(line.GetPenWidth(), 24);
    EXPECT_TRUE(line.GetRoundEnds());
}

} // namespace

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter must not outlive its use by the test, and need not be removed: Qt drops an event
    // filter when the filter object is destroyed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget paints as usual while it is being
        // counted.
        return false;
    }
};

// An answer that confirms a dialog with the given colour. A default DialogAnswer serves as the
// cancelled one.
platform::DialogAnswer ChosenColor(COLORREF color) {
    platform::DialogAnswer answer;
    answer.result = IDOK;
    answer.colour = color;
    return answer;
}

TEST_F(FrameMirellAnnotationTest, TheColorEntryRecolorsTheSelectedRectangleOnOKOnly) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    m_annotation->AddRect(POINT{0, 0});
    auto& rect = dynamic_cast<CRectObject&>(m_annotation->GetDrawList().GetObject(1));
    rect.SetColor(RGB(0, 0, 0));
    const QPoint inside = OnScreen(POINT{200, 200});
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &rect);
    // Clears the flag after the set-up, so that a later true can only stem from the recolouring.
    m_annotation->SetModified(false);

    platform::testing::DialogRecorder dialogs;
    // Cancelled first, then confirmed, each reached through the rectangle's own "Color" entry.
    dialogs.AnswerCommand(CViewAnnotation::kColor);
    dialogs.Answer(platform::DialogAnswer{});
    dialogs.AnswerCommand(CViewAnnotation::kColor);
    dialogs.Answer(ChosenColor(RGB(20, 160, 60)));
    QTest::mouseClick(&view, Qt::RightButton, {}, inside);
    EXPECT_EQ(rect.GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(m_annotation->IsModified());
    QTest::mouseClick(&view, Qt::RightButton, {}, inside);
    ASSERT_EQ(dialogs.Asked().size(), 4u);
    EXPECT_EQ(dialogs.Asked()[1].kind, platform::DialogRequest::Kind::Colour);
    // Request 0 is the first menu and request 1 the dialog that it opened.
    EXPECT_EQ(dialogs.Asked()[1].colour, RGB(0, 0, 0)) << "the dialog opens with the shape's colour";
    EXPECT_EQ(rect.GetColor(), RGB(20, 160, 60));
    EXPECT_TRUE(m_annotation->IsModified());
    // Deselected, the filled rectangle shows its new colour.
    QTest::mouseClick(&view, Qt::LeftButton, {}, OnScreen(POINT{1500, 2500}));
    EXPECT_EQ(Shown(view).pixel(OnScreen(POINT{250, 250})), qRgb(20, 160, 60));
    const QString folder = QStringLiteral(SHELL_FRAMES_ARTIFACT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(Shown(frame).save(folder + QStringLiteral("/annotation-styles.png")));
}

TEST_F(FrameMirellAnnotationTest, TheFontEntryGivesATextBoxTheChosenFontAndColorAndTransparentToggles) {
    CFrameMirellAnnotation& frame = Frame();
    // The inner block ends this recorder's life before the second one is set up, so its request is
    // not among those counted later.
    CViewAnnotation& view = *frame.GetView();
    {
        platform::testing::DialogRecorder menu;
        menu.AnswerCommand(CViewAnnotation::kAddText);
        QTest::mouseClick(&view, Qt::RightButton, {}, OnScreen(POINT{200, 200}));
    }
    auto& text = dynamic_cast<CTextObject&>(m_annotation->GetDrawList().GetObject(1));
    // Colour and flag are set to known values, so the dialog's opening colour and the missing
    // check mark can be tested exactly.
    text.SetColor(RGB(0, 0, 255));
    text.SetTransparent(false);
    const QPoint inside = OnScreen(POINT{300, 300});
    QTest::mouseClick(&view, Qt::LeftButton, {}, inside);
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &text);
    const LOGFONTW before = text.GetLogFont();

    platform::testing::DialogRecorder dialogs;
    platform::DialogAnswer chosen = ChosenColor(RGB(200, 0, 0));
    // Starts from the box's own font and changes height and weight alone, as the dialog would hand
    // back a complete font.
    chosen.font = text.GetLogFont();
    chosen.font.lfHeight = -30;
    chosen.font.lfWeight = 700;
    dialogs.AnswerCommand(CViewAnnotation::kFont);
    dialogs.Answer(chosen);
    QTest::mouseClick(&view, Qt::RightButton, {}, inside);
    const std::vector<platform::DialogRequest> requests = dialogs.Asked();
    ASSERT_EQ(requests.size(), 2u);
    const auto& menu = requests[0].menu;
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0].command, UINT(CViewAnnotation::kFont));
    EXPECT_EQ(menu[1].command, UINT(CViewAnnotation::kTransparent));
    EXPECT_EQ(menu[1].flags & platform::MF_CHECKED, 0u);
    const platform::DialogRequest& asked = requests[1];
    EXPECT_EQ(asked.kind, platform::DialogRequest::Kind::Font);
    EXPECT_EQ(asked.colour, RGB(0, 0, 255));
    EXPECT_EQ(asked.font.lfHeight, before.lfHeight) << "the dialog opens with the box's font";
    EXPECT_EQ(text.GetLogFont().lfHeight, -30);
    EXPECT_EQ(text.GetLogFont().lfWeight, 700);
    EXPECT_EQ(text.GetColor(), RGB(200, 0, 0));

    // "Transparent" switches the box's flag each time, and its entry shows the check.
    view.OnCommand(CViewAnnotation::kTransparent);
    EXPECT_TRUE(text.IsTransparent());
    // The menu is built for the box directly, without being opened, which is enough to read the
    // flags of its entries.
    EXPECT_NE(view.ContextMenu(&text)[1].flags & platform::MF_CHECKED, 0u);
    view.OnCommand(CViewAnnotation::kTransparent);
    EXPECT_FALSE(text.IsTransparent());
}

TEST_F(FrameMirellAnnotationTest, ShapesWithoutAFontOpenNoFontDialog) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    view.OnCommand(CViewAnnotation::kAddLine);
    ASSERT_NE(m_annotation->GetDrawList().GetGrabbed(), nullptr);
    platform::testing::DialogRecorder dialogs;
    // No answer is queued, as none may be needed: a line has no font, so both commands must leave
    // it alone without asking.
    view.OnCommand(CViewAnnotation::kFont);
    view.OnCommand(CViewAnnotation::kTransparent);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_FALSE(m_annotation->GetDrawList().GetGrabbed()->IsTransparent());
}

TEST_F(FrameMirellAnnotationTest, OnlyThePageOfTheCurrentAnnotationFollowsDrawListUpdates) {
    CModelAnnotation* other = Root().GetAnnotations()->CreateAnnotation(CString());
    ASSERT_NE(other, nullptr);
    // Creating the second annotation must not make it the current one; the expectations below
    // would be reversed if it did.
    ASSERT_EQ(Root().GetCurrentAnnotations(), m_annotation);
    CFrameMirellAnnotation otherFrame(other->GetViewer());
    ASSERT_TRUE(otherFrame.Create(nullptr, CFrameMirellAnnotation::kMinClientWidth,
                                  CFrameMirellAnnotation::kMinClientHeight));
    CFrameMirellAnnotation& current = Frame();
    // Gets the first paints of both windows out of the way before the counters are attached, so
    // what is counted comes from the update alone.
    m_queue->Drain();
    QApplication::processEvents();
    QApplication::processEvents();
    PaintCounter otherPaints(*otherFrame.GetView());
    PaintCounter currentPaints(*current.GetView());

    CLPublisher::PublishNew(new TM_UI_DrawListUpdate(true, true));
    // The update reaches the pages through the queue, and the repaint it asks for arrives as an
    // event after that, so both steps are needed, in this order.
    m_queue->Drain();
    QApplication::processEvents();
    // Both windows have had the same chance to paint, so a zero here together with a count above
    // zero for the other shows that the page chose not to follow.
    EXPECT_EQ(otherPaints.count, 0);
    EXPECT_GT(currentPaints.count, 0);
}

} // namespace

namespace {

TEST_F(FrameMirellAnnotationTest, ALinesSevenStylesComeBackUnchangedFromTheDialogConfirmedAsItOpened) {
    CFrameMirellAnnotation& frame = Frame();
    CViewAnnotation& view = *frame.GetView();
    view.OnCommand(CViewAnnotation::kAddLine);
    auto& line = dynamic_cast<CLineObject&>(m_annotation->GetDrawList().GetObject(1));
    ASSERT_EQ(m_annotation->GetDrawList().GetGrabbed(), &line);
    // The six numbers are all different, so two fields exchanged on the way into the dialog or
    // back would show up as well as a lost one.
    line.SetArrowWidthStep(3);
    line.SetArrowLengthStep(4);
    line.SetEndArrow(2);
    line.SetStartArrow(1);
    line.SetPenWidth(12);
    line.SetPenStyle(0);
    line.SetRoundEnds(true);
    StyleDriver dialogs;
    // Confirms without touching a control, so each value makes the full trip: from the line into
    // its control and from there back to the line.
    dialogs.Next([](QDialog& dialog) { StyleDriver::Click(dialog, IDOK); });
    view.OnCommand(CViewAnnotation::kStyle);
    EXPECT_EQ(line.GetArrowWidthStep(), 3);
    EXPECT_EQ(line.GetArrowLengthStep(), 4);
    EXPECT_EQ(line.GetEndArrow(), 2);
    EXPECT_EQ(line.GetStartArrow(), 1);
    EXPECT_EQ(line.GetPenWidth(), 12);
    EXPECT_EQ(line.GetPenStyle(), 0);
    EXPECT_TRUE(line.GetRoundEnds());
}

} // namespace
