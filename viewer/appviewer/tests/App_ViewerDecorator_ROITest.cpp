/*
 * Runs the ROI decorator as a user would, with mouse and key events sent to a real window that
 * passes them on to the viewer's decorator. The host keeps the decorator's parameters and owns the
 * registered ROI set, so results can be read in three places: the regions in the set, the
 * published parameters and the painted picture. Tool changes and triggers go in through the host.
 * Menus and dialogs are answered by a handler that the test installs and afterwards puts back.
 * Window points are halved to get image points throughout.
 */
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "automation/reports/App_ROISet.h"
#include "platform/DialogHook.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/interaction/ROIContextMenu.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/ArrayPreView.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include "foundation/gui/RectHelpers.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using ETrigger = CApp_ViewerDecorator_ROI::ETriggerMode;

// The application's side of a ROI decorator: its six parameters and a registered ROI set.
struct ROIHost : ViewerHost {
    ROIHost() {
        CLSubject& own = GetOwnSubject();
        shapeMode = own.AddParamTyped<EShape>(L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eLine);
        editable = own.AddParamTyped<bool>(L"ROI_Editable", false);
        canCopy = own.AddParamTyped<bool>(L"ROI_CanCopy", false);
        canPaste = own.AddParamTyped<bool>(L"ROI_CanPaste", false);
        trigger = own.AddParamTyped<ETrigger>(L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
        // The decorator receives only this id in the set's description, so the object must be
        // registered under it before the parameter is added.
        roiSetId = GetROISetManager().RegisterName(L"decorator-test");
        GetROISetManager().SetObject(roiSetId, &set);
        roiSet = own.AddParamTyped<SROISetDescription>(L"ROI_ROISet", {roiSetId, 0});
        shown = own.AddParamTyped<bool>(L"ROI_Shown", true);
        pasteWithoutFitTest = own.AddParamTyped<bool>(L"ROI_PasteWithoutFitTest", true);
        changeCounter = own.AddParamTyped<uint32_t>(L"ROI_ChangeCounter", 0u);
    }
    // The set is a member and dies right after this body, so the manager has to forget the object
    // first and then the name.
    ~ROIHost() {
        GetROISetManager().SetObject(roiSetId, nullptr);
        GetROISetManager().Unregister(roiSetId);
    }
    CApp_ROISet set{L"regions", 1};
    int32_t roiSetId;
    uint32_t shapeMode, editable, canCopy, canPaste, trigger, roiSet;
    uint32_t shown, pasteWithoutFitTest, changeCounter;
};

// The window shows the one viewer and hands it every event.
struct OneViewerLayouter : CApp_ViewerLayouter {
    void Draw(CDC& dc) override {
        if (viewer)
            viewer->Paint(dc);
    }
    CApp_ViewerInteractor* GetInteractorAt(POINT) override { return GetInteractor(); }
    // Without a viewer there is no interactor, which is the state before SetUp fills in the
    // pointer.
    CApp_ViewerInteractor* GetInteractor() override { return viewer ? viewer->GetInteractor() : nullptr; }
    void OnUpdate(const std::vector<uint32_t>&) override {}
    // Not owned: the fixture keeps the viewer and takes the layouter out of the window before
    // destroying it.
    CApp_Viewer_OneSlice* viewer = nullptr;
};

// A 256 x 256 slice shown in a 512-pixel square: a window pixel is half an image pixel.
class ROIDecoratorTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        m_preview = std::make_unique<ArrayPreView>(std::vector<CNDDimensionSingle>{
            MakeDimension(NDKind::X, 256, 256e-6, L"m"), MakeDimension(NDKind::Y, 256, 256e-6, L"m")});
        m_decorator = std::make_unique<CApp_ViewerDecorator_ROI>(true);
        m_decorator->SetSubjects(m_host.shapeMode, m_host.editable, m_host.canCopy, m_host.canPaste,
                                 m_host.trigger, m_host.roiSet);
        m_decorator->SetStateSubjects(m_host.shown, m_host.pasteWithoutFitTest, m_host.changeCounter);
        // The ids are set before the registration, so the decorator knows its parameters by the
        // time changes reach it.
        m_host.GetOwnChangeManager().AddObserver(m_decorator.get());
        m_viewer = std::make_unique<CApp_Viewer_OneSlice>(m_preview.get(), true, CLSubject());
        m_viewer->SetParameterIds(m_host.dataStatus, m_host.channels, 0, 0, 0, 0);
        m_host.GetOwnChangeManager().AddObserver(m_viewer.get());
        m_layouter.viewer = m_viewer.get();
        m_window.resize(512, 512);
        m_window.SetViewer(&m_layouter);
        m_viewer->SetWindow(&m_window);
        m_viewer->SetDecorator(m_decorator.get());
        m_viewer->SetClientRect(true, RECT{0, 0, 512, 512});
        // The viewer updates first and the decorator after it. Both calls are needed once by hand,
        // as no parameter has changed yet that would set them off.
        m_viewer->UpdateWithoutIds();
        m_decorator->UpdateWithoutIds();
        // Some tests send their double clicks through windowHandle, which needs the native window
        // that showing creates.
        m_window.show();
        ASSERT_TRUE(m_viewer->GetImageRect() == (RECT{0, 0, 512, 512}));
        ASSERT_EQ(m_viewer->GetInteractor(), m_decorator.get());
    }
    void TearDown() override {
        // The layouter still points at the viewer, so the window has to let go of the layouter
        // before the viewer is destroyed. The viewer in turn goes before the decorator it was
        // given.
        m_window.SetViewer(nullptr);
        m_viewer.reset();
        m_decorator.reset();
        WindowFixture::TearDown();
    }
    void SetShape(EShape shape) { m_host.Set(m_host.shapeMode, shape); }
    void Trigger(ETrigger trigger) { m_host.Set(m_host.trigger, trigger); }
    // Follows Qt's rule for mouse events: a move names no button, and held is the state after the
    // event, so a press carries the left button and a release carries none. The event is delivered
    // before the call returns, so its effect can be checked at once.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(m_window.mapToGlobal(at)), button, held, keys);
        QApplication::sendEvent(&m_window, &event);
    }
    void Move(QPoint at, Qt::MouseButtons held = Qt::NoButton) { Send(QEvent::MouseMove, at, held); }
    void Click(QPoint at) {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    // Passes through the midpoint, so the tool sees two moves between press and release. The
    // modifier keys go with the press and the release but not with the moves.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, keys);
        Move((from + to) / 2, Qt::LeftButton);
        Move(to, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::NoButton, keys);
    }
    // A snapshot of the set's current order. Take it again after each edit, because a deleted
    // region leaves a dangling pointer in an old copy.
    std::vector<CROI*> Regions() {
        CROIs* rois = m_host.set.GetROIContainer().GetROIs();
        return std::vector<CROI*>(rois->begin(), rois->end());
    }
    // A shape drawn from right to left or upwards may come with swapped edges; ordering them makes
    // boxes comparable.
    static SROIRect Box(const CROI& roi) {
        SROIRect box;
        roi.GetBoundingBox(box);
        return box.Ordered();
    }
    static void ExpectBox(const CROI& roi, const SROIRect& expected, const char* what) {
        const SROIRect box = Box(roi);
        // One image pixel of tolerance is two window pixels, enough for rounding and too little to
        // hide a wrong scale.
        EXPECT_NEAR(box.left, expected.left, 1.0) << what;
        EXPECT_NEAR(box.top, expected.top, 1.0) << what;
        EXPECT_NEAR(box.right, expected.right, 1.0) << what;
        EXPECT_NEAR(box.bottom, expected.bottom, 1.0) << what;
    }
    static CPSRepContour* Contour(CROI& roi) { return roi.GetPointSet()->GetContour(0); }
    uint32_t PublishedStamp() { return m_host.Get<SROISetDescription>(m_host.roiSet).stamp; }
    // Paints through the viewer and not through the window. It is more than a look: the decorator
    // handles a pending trigger and updates its parameters while drawing, so several tests call it
    // just for that and ignore the image.
    QImage Picture() {
        QImage picture(512, 512, QImage::Format_RGB32);
        // A new QImage has undefined pixels, which would spoil the comparisons between pictures.
        picture.fill(Qt::black);
        CDC dc(picture);
        m_viewer->Paint(dc);
        return picture;
    }

    ROIHost m_host;
    OneViewerLayouter m_layouter;
    CApp_ViewerWnd m_window{false, false};
    std::unique_ptr<ArrayPreView> m_preview;
    std::unique_ptr<CApp_ViewerDecorator_ROI> m_decorator;
    std::unique_ptr<CApp_Viewer_OneSlice> m_viewer;
};

TEST_F(ROIDecoratorTest, ADragDrawsTheShapeOfTheToolFromThePressToTheRelease) {
    struct Case {
        EShape shape;
        const char* what;
        SROIRect box; // in image pixels; the x-t range spans the full height
    };
    for (const Case& c : {Case{CApp_ViewerDecorator_ROI::eLine, "line", {50, 50, 150, 100}},
                          Case{CApp_ViewerDecorator_ROI::eRectangle, "rectangle", {50, 50, 150, 100}},
                          Case{CApp_ViewerDecorator_ROI::eEllipse, "ellipse", {50, 50, 150, 100}}}) {
        // Each case starts from an empty set, so the count of one below belongs to its own drag.
        m_host.set.GetROIContainer().DeleteAllROIs();
        SetShape(c.shape);
        const uint32_t before = PublishedStamp();
        // In image pixels this runs from (50, 50) to (150, 100), the box expected of all three
        // shapes.
        Drag(QPoint(100, 100), QPoint(300, 200));
        const std::vector<CROI*> regions = Regions();
        ASSERT_EQ(regions.size(), 1u) << c.what;
        ExpectBox(*regions[0], c.box, c.what);
        EXPECT_NE(PublishedStamp(), before) << c.what << ": the set is published anew";
        EXPECT_EQ(m_host.Get<EShape>(m_host.shapeMode), c.shape) << c.what << ": the tool stays";
        EXPECT_FALSE(m_decorator->IsInteractionActive()) << c.what;
        // A drag that ended without releasing the mouse would keep all further input in this
        // window.
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.what;
    }
}

TEST_F(ROIDecoratorTest, ALineRunsFromThePressToTheReleaseWhicheverWayTheDragGoes) {
    SetShape(CApp_ViewerDecorator_ROI::eLine);
    for (const auto& [from, to] :
         {std::pair{QPoint(100, 100), QPoint(300, 200)}, std::pair{QPoint(300, 100), QPoint(100, 300)}}) {
        m_host.set.GetROIContainer().DeleteAllROIs();
        Drag(from, to);
        const std::vector<CROI*> regions = Regions();
        ASSERT_EQ(regions.size(), 1u);
        CROI& line = *regions[0];
        EXPECT_NE(dynamic_cast<const CPSRepLine*>(line.GetPointSet()->GetParametric(0)), nullptr);
        double start[3] = {}, end[3] = {};
        // Handle 0 is the start of a line and handle 4 its end. The bounding box couldn't tell the
        // two apart: the second drag goes from (150, 50) to (50, 150), and its box would be the
        // same in reverse.
        line.GetShapeHandle(0, start);
        line.GetShapeHandle(4, end);
        EXPECT_NEAR(start[0], from.x() / 2.0, 1.0);
        EXPECT_NEAR(start[1], from.y() / 2.0, 1.0);
        EXPECT_NEAR(end[0], to.x() / 2.0, 1.0);
        EXPECT_NEAR(end[1], to.y() / 2.0, 1.0);
    }
}

// A line drawn on beyond the slice, or its end dragged there, ends at the slice's edge, so that its label
// measures what its profile does: the part on the image.
TEST_F(ROIDecoratorTest, ALinesEndTakenBeyondTheSliceStaysAtItsEdge) {
    SetShape(CApp_ViewerDecorator_ROI::eLine);
    Drag(QPoint(100, 100), QPoint(700, 300));
    std::vector<CROI*> regions = Regions();
    ASSERT_EQ(regions.size(), 1u);
    double end[3] = {};
    regions[0]->GetShapeHandle(4, end);
    // The release at (700, 300) is image point (350, 150). Each coordinate is limited on its own:
    // x becomes 255 and y stays 150, although the line as drawn would cross the edge at a y of
    // about 118.
    EXPECT_NEAR(end[0], 255, 1.0) << "drawn";
    EXPECT_NEAR(end[1], 150, 1.0) << "drawn";

    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    // Image point (150, 100) lies about one pixel off the line from (50, 50) to (255, 150), near
    // enough to select it, after which its end can be taken at (510, 300).
    Click(QPoint(300, 200));
    Drag(QPoint(510, 300), QPoint(560, 560));
    regions = Regions();
    ASSERT_EQ(regions.size(), 1u);
    regions[0]->GetShapeHandle(4, end);
    EXPECT_NEAR(end[0], 255, 1.0) << "dragged";
    // The release at image point (280, 280) is beyond both edges, so both coordinates are limited
    // this time.
    EXPECT_NEAR(end[1], 255, 1.0) << "dragged";
}

TEST_F(ROIDecoratorTest, TheRangeToolSpansTheFullHeightOfTheSlice) {
    SetShape(CApp_ViewerDecorator_ROI::eXTSquare);
    Drag(QPoint(100, 200), QPoint(300, 300));
    const std::vector<CROI*> regions = Regions();
    ASSERT_EQ(regions.size(), 1u);
    const SROIRect box = Box(*regions[0]);
    EXPECT_NEAR(box.left, 50, 1.0);
    EXPECT_NEAR(box.right, 150, 1.0);
    // The drag covered only the rows 100 to 150 of the image; the top and bottom of the range come
    // from the slice.
    EXPECT_LE(box.top, 0.5);
    EXPECT_GE(box.bottom, 254.5);
}

TEST_F(ROIDecoratorTest, ClicksDrawAPolygonThatClosesAndAPolylineThatStaysOpen) {
    for (EShape shape : {CApp_ViewerDecorator_ROI::ePolygon, CApp_ViewerDecorator_ROI::ePolyline}) {
        const bool polygon = shape == CApp_ViewerDecorator_ROI::ePolygon;
        m_host.set.GetROIContainer().DeleteAllROIs();
        SetShape(shape);
        Click(QPoint(100, 100));
        Move(QPoint(300, 100));
        Click(QPoint(300, 100));
        Move(QPoint(300, 300));
        Click(QPoint(300, 300));
        // One pixel right of and half a pixel below the first corner, in image pixels: close
        // enough to close the polygon, while the polyline simply gets its last point there.
        Move(QPoint(102, 101));
        // The polyline's through the window system, which turns the second press into the
        // double-click; the polygon's after the pointer closed it.
        if (polygon)
            QTest::mouseDClick(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(102, 101));
        else
            QTest::mouseDClick(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(102, 101));
        const std::vector<CROI*> regions = Regions();
        ASSERT_EQ(regions.size(), 1u) << shape;
        CPSRepContour* contour = Contour(*regions[0]);
        ASSERT_NE(contour, nullptr) << shape;
        EXPECT_EQ(contour->IsClosed(), polygon) << shape;
        // A lower bound only, as the double click may or may not add a vertex of its own next to
        // the last.
        EXPECT_GE(contour->GetVertexCount(), 3) << shape;
        ExpectBox(*regions[0], {50, 50, 150, 150}, polygon ? "polygon" : "polyline");
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << shape;
    }
}

TEST_F(ROIDecoratorTest, TheSelectToolSelectsAndMovesARegionAndDeleteRemovesIt) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    Drag(QPoint(300, 300), QPoint(400, 400));
    std::vector<CROI*> regions = Regions();
    ASSERT_EQ(regions.size(), 2u);
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    const SROIRect other = Box(*regions[1]);
    // Pressed on its outline.
    Drag(QPoint(150, 100), QPoint(190, 160));
    ASSERT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 1);
    ExpectBox(*regions[0], {70, 80, 120, 130}, "moved by the drag's half in image pixels");
    EXPECT_EQ(Box(*regions[1]), other) << "the other stays";
    // The period, whose code is Windows' Delete, deletes nothing.
    QTest::keyClick(&m_window, Qt::Key_Period);
    ASSERT_EQ(Regions().size(), 2u);
    QTest::keyClick(&m_window, Qt::Key_Delete);
    regions = Regions();
    ASSERT_EQ(regions.size(), 1u);
    // The region left over is the one that wasn't selected, recognised by its unchanged box.
    EXPECT_EQ(Box(*regions[0]), other);
}

TEST_F(ROIDecoratorTest, TheCopyAndPasteTriggersDuplicateTheSelection) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    Click(QPoint(150, 100));
    ASSERT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 1);
    // Drawing brings canCopy and editable up to date with the new selection.
    Picture();
    EXPECT_TRUE(m_host.Get<bool>(m_host.canCopy));
    EXPECT_TRUE(m_host.Get<bool>(m_host.editable));
    Trigger(CApp_ViewerDecorator_ROI::eTriggerCopy);
    Picture();
    EXPECT_EQ(m_host.Get<ETrigger>(m_host.trigger), CApp_ViewerDecorator_ROI::eTriggerNone)
        << "drawing clears the trigger";
    EXPECT_TRUE(m_host.Get<bool>(m_host.canPaste));
    Trigger(CApp_ViewerDecorator_ROI::eTriggerPaste);
    // No picture is taken in between: the paste is done as soon as the trigger is set, whereas the
    // trigger's value is cleared only by drawing.
    EXPECT_EQ(Regions().size(), 2u);
}

TEST_F(ROIDecoratorTest, TheDrawnShapesShowOverTheSlice) {
    const struct {
        EShape shape;
        QPoint from, to;
    } drawn[] = {{CApp_ViewerDecorator_ROI::eLine, {40, 40}, {200, 120}},
                 {CApp_ViewerDecorator_ROI::eRectangle, {260, 40}, {460, 160}},
                 {CApp_ViewerDecorator_ROI::eEllipse, {40, 260}, {220, 440}},
                 {CApp_ViewerDecorator_ROI::eXTSquare, {300, 300}, {340, 320}}};
    for (const auto& d : drawn) {
        // The tool stays chosen after a drag, so it has to be changed for each shape.
        SetShape(d.shape);
        Drag(d.from, d.to);
    }
    SetShape(CApp_ViewerDecorator_ROI::ePolyline);
    Click(QPoint(380, 260));
    Move(QPoint(480, 300));
    Click(QPoint(480, 300));
    Move(QPoint(420, 460));
    QTest::mouseDClick(m_window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(420, 460));
    ASSERT_EQ(Regions().size(), 5u);
    const QImage picture = Picture();
    // The slice is white; every region is drawn in a colour of its own over it.
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // A pixel with equal red, green and blue is grey, black or white and belongs to the
            // slice; only the others count as drawn.
            coloured += c.red() != c.green() || c.green() != c.blue();
        }
    EXPECT_GT(coloured, 1000);
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/roi-decorator-shapes.png"));
}

TEST_F(ROIDecoratorTest, TheMenuOfARightClickCopiesPastesAndDeletesTheROIUnderIt) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    std::vector<std::vector<platform::MenuItem>> shown;
    // The handler gives the nth popup menu the nth of these commands, with the number of menus
    // shown so far as the index. Further menus and other dialogs get a default answer.
    std::vector<UINT> choices{roi_menu::kCopy, roi_menu::kPaste, roi_menu::kDelete};
    // The lambda refers to locals of this test, so the previous handler must be back in place
    // before the test ends.
    auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::PopupMenu && shown.size() < choices.size()) {
            answer.command = choices[shown.size()];
            shown.push_back(request.menu);
        }
        return answer;
    });
    const auto rightClick = [&](QPoint at) {
        QTest::mousePress(&m_window, Qt::RightButton, {}, at);
        QTest::mouseRelease(&m_window, Qt::RightButton, {}, at);
    };
    rightClick(QPoint(150, 100));
    ASSERT_EQ(shown.size(), 1u);
    // An entry missing from the menu counts as disabled, so a true result shows both that it is
    // there and that it isn't greyed.
    const auto enabled = [](const std::vector<platform::MenuItem>& menu, UINT command) {
        for (const platform::MenuItem& item : menu)
            if (item.command == command)
                return (item.flags & platform::MF_GRAYED) == 0;
        return false;
    };
    EXPECT_TRUE(enabled(shown[0], roi_menu::kCopy));
    EXPECT_TRUE(enabled(shown[0], roi_menu::kDelete));
    EXPECT_TRUE(enabled(shown[0], roi_menu::kProperties));
    EXPECT_TRUE(enabled(shown[0], roi_menu::kInsertGrid));
    EXPECT_EQ(Regions().size(), 1u) << "copying changes nothing";
    const uint32_t before = PublishedStamp();
    rightClick(QPoint(150, 100));
    // The second menu chose Paste, with the copy taken by the first one. The third chooses Delete
    // and brings the count back to one.
    EXPECT_EQ(Regions().size(), 2u);
    EXPECT_NE(PublishedStamp(), before);
    rightClick(QPoint(150, 100));
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(Regions().size(), 1u);
    platform::SetDialogHandler(previous);
}

TEST_F(ROIDecoratorTest, AHiddenDecoratorNeitherDrawsNorEdits) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    // Taken before anything is drawn, as the measure for what the hidden decorator may show.
    const QImage blank = Picture();
    Drag(QPoint(100, 100), QPoint(200, 200));
    ASSERT_EQ(Regions().size(), 1u);
    const QImage withRegion = Picture();
    EXPECT_NE(withRegion, blank);
    m_host.Set(m_host.shown, false);
    EXPECT_EQ(Picture(), blank);
    Drag(QPoint(300, 300), QPoint(400, 400));
    EXPECT_EQ(Regions().size(), 1u);
    m_host.Set(m_host.shown, true);
    // The region was only hidden: it comes back pixel for pixel, and the drag made meanwhile has
    // left no trace.
    EXPECT_EQ(Picture(), withRegion);
    Drag(QPoint(300, 300), QPoint(400, 400));
    EXPECT_EQ(Regions().size(), 2u);
}

TEST_F(ROIDecoratorTest, TheCounterGoesUpWithEveryChangeOfTheROIListAndNotForACopy) {
    const auto count = [&] { return m_host.Get<uint32_t>(m_host.changeCounter); };
    const auto trigger = [&](ETrigger what) {
        Trigger(what);
        Picture(); // drawing uses the trigger up
    };
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    EXPECT_EQ(count(), 1u) << "drawn";
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    Click(QPoint(150, 100));
    // The baseline is read after the click and not assumed, so the test doesn't depend on whether
    // selecting counts as a change.
    const uint32_t selected = count();
    trigger(CApp_ViewerDecorator_ROI::eTriggerCopy);
    EXPECT_EQ(count(), selected) << "copied";
    trigger(CApp_ViewerDecorator_ROI::eTriggerPaste);
    EXPECT_EQ(count(), selected + 1) << "pasted";
    trigger(CApp_ViewerDecorator_ROI::eTriggerDeleteSelected);
    EXPECT_EQ(count(), selected + 2) << "selection deleted";
    trigger(CApp_ViewerDecorator_ROI::eTriggerDeleteAll);
    // Each of the three triggers raises the counter by exactly one, however many regions it
    // touches.
    EXPECT_EQ(count(), selected + 3) << "all deleted";
    EXPECT_TRUE(Regions().empty());
}

TEST_F(ROIDecoratorTest, RulersInPixelsShowAlongTheTopAndLeftEdgesOnlyWhileADragLasts) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    // The pixels of the strips along the top and left edges where the two pictures differ.
    const auto edgeDifference = [](const QImage& one, const QImage& other) {
        int differing = 0;
        for (int i = 0; i < 512; ++i)
            for (int d = 0; d < 12; ++d)
                differing += (one.pixel(i, d) != other.pixel(i, d)) + (one.pixel(d, i) != other.pixel(d, i));
        return differing;
    };
    // A dark slice, as fluorescence mostly is, and a saturated one: the rulers show over both.
    for (const uint16_t brightness : {uint16_t(0), uint16_t(4095)}) {
        m_host.set.GetROIContainer().DeleteAllROIs();
        m_preview->SetRows(0, 255, brightness);
        // The viewer has to fetch the picture again, since changing the rows of the preview alone
        // sets off no parameter change.
        m_viewer->UpdateWithoutIds();
        const QImage before = Picture();
        Send(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
        // The rectangle stays between 100 and 300, well away from the strips, so any difference
        // there comes from the rulers. This also holds after the release, when the finished region
        // remains in the picture.
        Move(QPoint(300, 250), Qt::LeftButton);
        ASSERT_TRUE(m_decorator->IsInteractionActive());
        const QImage dragging = Picture();
        EXPECT_GT(edgeDifference(dragging, before), 200) << brightness;
        QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
        EXPECT_TRUE(dragging.save(
            QString(VIEWER_APPVIEWER_ARTIFACT_DIR) +
            (brightness == 0 ? "/roi-decorator-drag-rulers.png" : "/roi-decorator-drag-rulers-bright.png")));
        Send(QEvent::MouseButtonRelease, QPoint(300, 250), Qt::NoButton);
        EXPECT_EQ(edgeDifference(Picture(), before), 0) << brightness;
    }
}

TEST_F(ROIDecoratorTest, TheMenuPastesAClosedOutlineOnlyWhenTheFitTestIsSkipped) {
    SetShape(CApp_ViewerDecorator_ROI::ePolygon);
    Click(QPoint(100, 100));
    Move(QPoint(300, 100));
    Click(QPoint(300, 100));
    Move(QPoint(300, 300));
    Click(QPoint(300, 300));
    Move(QPoint(102, 101));
    QTest::mouseDClick(&m_window, Qt::LeftButton, Qt::NoModifier, QPoint(102, 101));
    ASSERT_EQ(Regions().size(), 1u);
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    // On the top edge of the polygon, between its corners at window x 100 and 300, which selects
    // it for the copy.
    Click(QPoint(200, 100));
    Trigger(CApp_ViewerDecorator_ROI::eTriggerCopy);
    Picture();
    std::vector<bool> pasteEnabled;
    auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        if (request.kind == platform::DialogRequest::Kind::PopupMenu)
            for (const platform::MenuItem& item : request.menu)
                if (item.command == roi_menu::kPaste)
                    pasteEnabled.push_back((item.flags & platform::MF_GRAYED) == 0);
        return platform::DialogAnswer{};
    });
    for (bool skip : {true, false}) {
        m_host.Set(m_host.pasteWithoutFitTest, skip);
        // Opened on an empty place, clear of the copied outline. Only the Paste entry's state is
        // recorded for each setting, and nothing is chosen from the menu.
        QTest::mousePress(&m_window, Qt::RightButton, {}, QPoint(450, 450));
        QTest::mouseRelease(&m_window, Qt::RightButton, {}, QPoint(450, 450));
    }
    platform::SetDialogHandler(previous);
    EXPECT_EQ(pasteEnabled, (std::vector<bool>{true, false}));
}

// The properties dialog's record: its items by id, the position as the upper-left point.
constexpr UINT kPropertiesDialog = 1234, kName = 2250, kColour = 1999, kPositionX = 1233, kPositionY = 2251,
               kSizeX = 1237, kSizeY = 1238;
// Some numbers occur twice, such as 1238 for the height of a region and for a line width of the
// grid. That is no conflict, because items are looked up in the record of one dialog at a time.
constexpr UINT kGridDialog = 1241, kHorizontalCount = 1241, kHorizontalDistance = 1240,
               kHorizontalWidth = 1242, kVerticalCount = 1239, kVerticalDistance = 2281,
               kVerticalWidth = 1238;

// Answers the dialogs by id as the operator would: what they were asked, changed by the edit, or
// cancelled without one; pop-up menus choose the next command of the list.
struct AnsweredDialogs {
    // The handler keeps the address of this object and its own copy of the edit, so the object
    // must stay where it was made. An edit with an empty body is not the same as no edit: it
    // confirms the dialog with the proposed values, while a missing one leaves the default answer,
    // which cancels.
    explicit AnsweredDialogs(std::function<void(platform::DialogRecord&)> edit = {},
                             std::vector<UINT> commands = {})
        : menuCommands(std::move(commands)) {
        previous = platform::SetDialogHandler([this, edit](const platform::DialogRequest& request) {
            platform::DialogAnswer answer;
            if (request.kind == platform::DialogRequest::Kind::PopupMenu) {
                menus.push_back(request.menu);
                // The menu has just been added, so the first one sees a size of 1 and takes
                // command 0. Once the commands run out, the answer stays the default.
                if (menus.size() <= menuCommands.size())
                    answer.command = menuCommands[menus.size() - 1];
                return answer;
            }
            asked.push_back(request);
            if (edit) {
                answer.record = request.record;
                edit(answer.record);
                answer.result = IDOK;
            }
            return answer;
        });
    }
    // Puts back the handler found at construction, so nested or successive objects have to end in
    // reverse order of their making.
    ~AnsweredDialogs() { platform::SetDialogHandler(previous); }
    // Looks at the last dialog asked, as it was before the edit. An item the record doesn't have
    // throws from at.
    std::wstring Shown(UINT item) const { return asked.empty() ? L"" : asked.back().record.at(item); }

    std::vector<UINT> menuCommands;
    std::vector<platform::DialogRequest> asked;
    std::vector<std::vector<platform::MenuItem>> menus;
    platform::DialogHandler previous;
};

TEST_F(ROIDecoratorTest, ADoubleClickInSelectModeShowsThePropertiesOfTheSelectedROIInMicrometres) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    ASSERT_EQ(Regions().size(), 1u);
    CROI& roi = *Regions()[0];
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    Click(QPoint(150, 100));
    ASSERT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 1);
    // The digits beyond the nanometre are there on purpose, to tell truncation from rounding in
    // the texts checked below.
    roi.SetRealWorldSize(30.1244567e-6, 20.0000004e-6);
    roi.SetRealWorldPosition(12.3456789e-6, 4.35e-6);
    const uint32_t before = PublishedStamp();
    // Wherever it lands, the double click is about the one selected ROI.
    const auto doubleClick = [this] {
        // Sent without a press before it and away from the region, which spans window points 100
        // to 200.
        Send(QEvent::MouseButtonDblClick, QPoint(300, 300), Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, QPoint(300, 300), Qt::NoButton);
    };
    {
        AnsweredDialogs dialogs([](platform::DialogRecord& record) {
            record[kName] = L"Nucleus";
            // The colour travels as the decimal text of its COLORREF: 1 + 2 * 256 + 3 * 65536 =
            // 197121.
            record[kColour] = std::to_wstring(RGB(1, 2, 3));
            record[kSizeX] = L"12";
            record[kPositionX] = L"16";
        });
        doubleClick();
        ASSERT_EQ(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].id, kPropertiesDialog);
        // Truncated to whole nanometres; the corner lies half the size from the centre.
        EXPECT_EQ(dialogs.Shown(kSizeX), L"30.124");
        EXPECT_EQ(dialogs.Shown(kSizeY), L"20.000");
        // The stored position is the centre, and the corner shown has half the width added and
        // half the height taken off: 12.3456789 + 15.0622 = 27.4079, cut to 27.407 where rounding
        // would give 27.408, and 4.35 - 10 = -5.65.
        EXPECT_EQ(dialogs.Shown(kPositionX), L"27.407");
        EXPECT_EQ(dialogs.Shown(kPositionY), L"-5.650");
    }
    EXPECT_EQ(roi.GetName(), CString(L"Nucleus"));
    EXPECT_EQ(roi.GetColour(), RGB(1, 2, 3));
    EXPECT_EQ(roi.m_fillColour, RGB(1, 2, 3));
    // The corner typed stays where it is as the width changes: the centre is half the new width left.
    EXPECT_NEAR(roi.GetRealWorldPosition().x, 10e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldPosition().y, 4.35e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldSize().x, 12e-6, 1e-12);
    EXPECT_NEAR(roi.GetRealWorldSize().y, 20e-6, 1e-12);
    EXPECT_NE(PublishedStamp(), before);

    // Cancelled, nothing changes; in a drawing mode the double click goes to the tool.
    {
        // The first object is gone by now and its handler replaced, so this one counts from zero.
        // It has no edit and therefore cancels.
        AnsweredDialogs dialogs;
        doubleClick();
        EXPECT_EQ(dialogs.asked.size(), 1u);
        SetShape(CApp_ViewerDecorator_ROI::eRectangle);
        doubleClick();
        // Still the one dialog from before: the second double click opened none.
        EXPECT_EQ(dialogs.asked.size(), 1u);
    }
    EXPECT_EQ(roi.GetName(), CString(L"Nucleus"));
    EXPECT_NEAR(roi.GetRealWorldSize().x, 12e-6, 1e-12);
}

TEST_F(ROIDecoratorTest, SendToBackMovesTheSelectedROIBehindTheOthersAndClearsTheSelection) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Drag(QPoint(100, 100), QPoint(200, 200));
    Drag(QPoint(300, 300), QPoint(400, 400));
    ASSERT_EQ(Regions().size(), 2u);
    CROI* first = Regions()[0];
    CROI* second = Regions()[1];
    const auto rightClick = [this](QPoint at) {
        QTest::mousePress(&m_window, Qt::RightButton, {}, at);
        QTest::mouseRelease(&m_window, Qt::RightButton, {}, at);
    };
    const auto sendToBack = [](const std::vector<platform::MenuItem>& menu) {
        const auto item = std::find_if(menu.begin(), menu.end(), [](const platform::MenuItem& entry) {
            return entry.command == roi_menu::kSendToBack;
        });
        EXPECT_NE(item, menu.end());
        EXPECT_NE(item, menu.begin());
        // The checks above don't end the lambda, so this condition keeps the iterators from being
        // used when the entry is missing or comes first.
        if (item != menu.end() && item != menu.begin()) {
            EXPECT_EQ((item - 1)->command, roi_menu::kDelete) << "right after Delete";
        }
        return item != menu.end() && (item->flags & platform::MF_GRAYED) == 0;
    };
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    {
        // Nothing selected: the entry is there, greyed.
        Click(QPoint(450, 50));
        AnsweredDialogs dialogs;
        rightClick(QPoint(450, 450));
        ASSERT_EQ(dialogs.menus.size(), 1u);
        EXPECT_FALSE(sendToBack(dialogs.menus[0]));
    }
    Click(QPoint(150, 100));
    ASSERT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 1);
    const uint32_t before = PublishedStamp();
    AnsweredDialogs dialogs({}, {roi_menu::kSendToBack});
    // On the first ROI's edge, where the operator opens its menu.
    rightClick(QPoint(150, 100));
    ASSERT_EQ(dialogs.menus.size(), 1u);
    EXPECT_TRUE(sendToBack(dialogs.menus[0]));
    // The end of the list is the back, so the region sent there changes places with the other.
    EXPECT_EQ(Regions(), (std::vector<CROI*>{second, first}));
    EXPECT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 0);
    EXPECT_EQ(PublishedStamp(), before) << "only the order changed";
}

TEST_F(ROIDecoratorTest, ARangeShowsNoHeightInItsPropertiesAndKeepsItsOwn) {
    SetShape(CApp_ViewerDecorator_ROI::eXTSquare);
    Drag(QPoint(100, 100), QPoint(300, 200));
    ASSERT_EQ(Regions().size(), 1u);
    CROI& range = *Regions()[0];
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    const SROIPoint size = range.GetRealWorldSize(), position = range.GetRealWorldPosition();
    // The edit types a height of 5, which the range has to ignore; its own height and position are
    // compared with the values read before.
    AnsweredDialogs dialogs([](platform::DialogRecord& record) { record[kSizeY] = L"5"; },
                            {roi_menu::kProperties});
    // On the left edge of the range. Row 250 is below the drag's rows 100 to 200, but the range
    // covers the full height and is hit there too.
    QTest::mousePress(&m_window, Qt::RightButton, {}, QPoint(100, 250));
    QTest::mouseRelease(&m_window, Qt::RightButton, {}, QPoint(100, 250));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.Shown(kSizeY), L"0.000");
    EXPECT_NEAR(range.GetRealWorldSize().y, size.y, 1e-12);
    EXPECT_NEAR(range.GetRealWorldPosition().y, position.y, 1e-12);
}

TEST_F(ROIDecoratorTest, TheMenusGridEntryLaysTheProposedGridOverTheSelectedROI) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    // 100 by 50 micrometres, spaced by 4 pixels of a micrometre each.
    Drag(QPoint(100, 100), QPoint(300, 200));
    ASSERT_EQ(Regions().size(), 1u);
    SetShape(CApp_ViewerDecorator_ROI::eSelectAndMove);
    Click(QPoint(200, 100));
    ASSERT_EQ(m_host.set.GetROIContainer().GetSelection()->GetCount(), 1);
    // Sets the size exactly, since the drag alone is accurate only to about a pixel and the texts
    // below leave no room for that.
    Regions()[0]->SetRealWorldSize(100e-6, 50e-6);
    const uint32_t changes = m_host.Get<uint32_t>(m_host.changeCounter);
    // The empty edit confirms the proposal unchanged, so the grid is made from the values checked
    // below.
    AnsweredDialogs dialogs([](platform::DialogRecord&) {}, {roi_menu::kInsertGrid});
    QTest::mousePress(&m_window, Qt::RightButton, {}, QPoint(200, 100));
    QTest::mouseRelease(&m_window, Qt::RightButton, {}, QPoint(200, 100));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].id, kGridDialog);
    // 25 spacings along the longer side give 11 lines 9.090 micrometres apart, 5 fit across the other.
    const platform::DialogRecord expected{{kVerticalCount, L"11"},         {kVerticalDistance, L"9.090"},
                                          {kVerticalWidth, L"4.000"},      {kHorizontalCount, L"5"},
                                          {kHorizontalDistance, L"9.090"}, {kHorizontalWidth, L"4.000"}};
    for (const auto& [item, text] : expected)
        EXPECT_EQ(dialogs.Shown(item), text) << item;
    const std::vector<CROI*> regions = Regions();
    ASSERT_EQ(regions.size(), 2u);
    // The grid is one region with several contours, added at the end of the list with the next
    // free number and the colour that belongs to it.
    const CROI& grid = *regions[1];
    EXPECT_GT(grid.GetContourCount(), 1);
    EXPECT_EQ(grid.GetNumber(), regions[0]->GetNumber() + 1);
    EXPECT_EQ(grid.GetColour(), ROIColourOfNumber(grid.GetNumber()));
    EXPECT_GT(m_host.Get<uint32_t>(m_host.changeCounter), changes);
}

TEST_F(ROIDecoratorTest, TheCursorIsTheToolsOverTheSliceAndStaysAsItIsWhileHiddenOrWhileTheMenuIsOpen) {
    SetShape(CApp_ViewerDecorator_ROI::eRectangle);
    Move(QPoint(190, 190));
    Move(QPoint(200, 200));
    EXPECT_EQ(m_window.cursor().shape(), Qt::CrossCursor);
    m_host.Set(m_host.shown, false);
    // A shape the decorator wouldn't set by itself, so that it can be recognised as untouched
    // after the move.
    m_window.setCursor(Qt::WaitCursor);
    Move(QPoint(220, 220));
    EXPECT_EQ(m_window.cursor().shape(), Qt::WaitCursor) << "hidden";
    m_host.Set(m_host.shown, true);

    Drag(QPoint(100, 100), QPoint(200, 200));
    // Fixes the cursor that the decorator has to bring back when the menu closes.
    m_window.setCursor(Qt::CrossCursor);
    bool open = false;
    // Starts with a shape that isn't expected, so the check below fails if the handler never runs.
    Qt::CursorShape during = Qt::BlankCursor;
    auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        if (request.kind == platform::DialogRequest::Kind::PopupMenu) {
            // The handler runs while the menu counts as open, which is the only moment to see this
            // state; after the call it has to be false again.
            open = m_decorator->IsMenuOpen();
            // A move over the slice while the menu is open leaves the arrow.
            Move(QPoint(150, 150));
            during = m_window.cursor().shape();
        }
        return platform::DialogAnswer{};
    });
    QTest::mousePress(&m_window, Qt::RightButton, {}, QPoint(150, 100));
    QTest::mouseRelease(&m_window, Qt::RightButton, {}, QPoint(150, 100));
    platform::SetDialogHandler(previous);
    EXPECT_TRUE(open);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_FALSE(m_decorator->IsMenuOpen());
    EXPECT_EQ(m_window.cursor().shape(), Qt::CrossCursor) << "the cursor from before the menu";
}

} // namespace
