/*
 * Checks how ROIs are created, selected, deleted, fitted and dragged, at two levels. One fixture
 * calls a command translator directly, after binding it to a window model, a ROI set and a
 * context; the other sends mouse and key events through a pane interactor and reads the result
 * back from the window's ROI set. In both, the interaction mode is a number in the window's view
 * options, so a test writes it before the call that reads it. Ending a creation sets that number
 * back to 0, and a test that creates twice has to write it again.
 */
#include "viewer/miv/MIVROIInteractor2.h"

#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/testing/HookRecorders.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/tests/ROIFixtures.h"
#include "roi/interaction/ROIInteractionToolSet.h"
#include "viewer/display/tests/DisplayImages.h"
#include "viewer/miv/InteractionTranslatorCmdROI.h"
#include "viewer/miv/MIVInteractor.h"
#include "viewer/miv/MIVPaneInteractor.h"
#include "viewer/miv/tests/StandInWindow.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts selection messages for as long as it lives. The constructor creates the router before it
// subscribes and the destructor destroys it, so a test declares this object ahead of the calls
// whose messages it counts.
class CSelectionChanges : public CLSubscriber {
public:
    CSelectionChanges() {
        CLSubscriptionRouter::CreateInstance();
        Subscribe(typeid(TM_App_ROISelectionChanged), kSubscribeDirect);
    }
    ~CSelectionChanges() override { CLSubscriptionRouter::DestroyInstance(); }
    void OnMessage(CLSubscriptive* message) override {
        // The comparison adds 1 for a selection message and 0 for a message of another type, for
        // which the cast gives null.
        count += dynamic_cast<TM_App_ROISelectionChanged*>(message) != nullptr;
    }
    int count = 0;
};

// A translator bound to a set of the stand-in window, over an image of 100 x 100 pixels shown 1:1.
class ROITranslatorTest : public platform::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Bind(e_ROISET_QUANTIFY_LIVECELL);
    }
    void TearDown() override {
        // The translator is given up through Release instead of delete. The window it points to is
        // a member of the fixture and still exists at this moment.
        m_translator->Release();
        GuiTest::TearDown();
    }
    // May be called again on the same translator to move it to another set; several tests do so
    // halfway through.
    void Bind(int32_t set) {
        m_translator->SetModel(&m_window);
        m_translator->SetROISet(set);
        CROIContext context;
        context.width = context.height = 100;
        // Width and height count pixels while the rectangles name the last index, hence 100 and
        // 99. Three equal rectangles make image and display coordinates the same.
        context.imageRect = context.displayRect = context.boundsRect = {0, 0, 99, 99};
        m_translator->SetContext(context);
    }
    void SetMode(int32_t mode) { m_window.m_state.GetViewOptions().roiInteractionMode = mode; }
    // The result belongs to the caller and is empty for a mode that makes no shape. A ROI meant
    // for the set must be released into AddROI.
    std::unique_ptr<CROI> Create(int32_t mode) {
        SetMode(mode);
        return std::unique_ptr<CROI>(m_translator->CreateNewROI());
    }
    // A selected square in the bound set.
    CROI* AddSelected() {
        auto roi = Create(3);
        // The plain pointer is taken before release() empties the owner; it stays usable because
        // the set keeps the ROI.
        CROI* added = roi.get();
        m_translator->AddROI(roi.release());
        CROIs selection;
        selection.AddTail(added);
        m_translator->SelectROIs(&selection, false);
        // Emptied before it goes out of scope, so that the list no longer refers to a ROI that the
        // set holds.
        selection.RemoveAll();
        return added;
    }

    CStandInWindow m_window;
    CInteractionTranslatorCmdROI* m_translator = new CInteractionTranslatorCmdROI;
};

// Mode numbers and shapes as checked here: 2 is the x-t band, 4 a circle, 5 a line, 6 a polygon, 8
// the scale bar and 9 a point. Modes 5 and 8 give the same shape class, so the m_scaleBar mark is
// what tells them apart.
TEST_F(ROITranslatorTest, EachModeMakesItsShapeAndTheScaleBarIsALineMarkedSo) {
    // typeid compares the exact class, so a shape derived from the expected one would fail. A
    // point set without a parametric shape gives false instead of a null access.
    const auto shapeIs = [](CROI& roi, const std::type_info& type) {
        CPSRepParametric* shape = roi.GetPointSet()->GetParametric(0);
        return shape && typeid(*shape) == type;
    };
    auto line = Create(5);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(shapeIs(*line, typeid(CPSRepLine)));
    EXPECT_FALSE(line->m_scaleBar);
    auto scaleBar = Create(8);
    EXPECT_TRUE(shapeIs(*scaleBar, typeid(CPSRepLine)));
    EXPECT_TRUE(scaleBar->m_scaleBar);
    auto band = Create(2);
    EXPECT_TRUE(shapeIs(*band, typeid(CPSRepXTSquare)));
    EXPECT_FALSE(band->m_yEditable) << "an x-t band keeps its time extent";
    EXPECT_TRUE(shapeIs(*Create(4), typeid(CPSRepCircle)));
    EXPECT_TRUE(shapeIs(*Create(9), typeid(CPSRepPoint)));
    auto polygon = Create(6);
    // A polygon is held as a contour and not as a parametric shape; it starts with one contour
    // that has no vertices yet.
    ASSERT_EQ(polygon->GetPointSet()->GetContourCount(), 1);
    EXPECT_EQ(polygon->GetPointSet()->GetContour(0)->GetRawVertexCount(), 0);
    EXPECT_EQ(Create(0), nullptr);
    EXPECT_EQ(Create(10), nullptr);
    EXPECT_EQ(line->m_lineWidth, 2);
}

// The create tool is reached through a static accessor and keeps its drag handle between modes, so
// the order of the steps matters: mode 9 leaves 6, mode 5 keeps 6, mode 3 sets 4 and mode 2 sets
// 3.
TEST_F(ROITranslatorTest, ThePointModeSetsTheDragHandleThatTheNextRectangleSetsAgain) {
    CROIInteractionToolCreate& create = CInteractionTranslatorCmdROI::Tools().GetCreateTool();
    SetMode(9);
    EXPECT_NE(dynamic_cast<CROIInteractionToolCreatePoint*>(m_translator->GetTool()), nullptr);
    EXPECT_EQ(create.GetDragHandle(), 6);
    SetMode(5);
    EXPECT_EQ(m_translator->GetTool(), &create);
    EXPECT_EQ(create.GetDragHandle(), 6) << "a line keeps the handle";
    SetMode(3);
    EXPECT_EQ(m_translator->GetTool(), &create);
    EXPECT_EQ(create.GetDragHandle(), 4);
    SetMode(2);
    // Called for its effect: SetMode just stores a number, and asking for the tool is what sets
    // the handle.
    m_translator->GetTool();
    EXPECT_EQ(create.GetDragHandle(), 3);
    SetMode(11);
    EXPECT_EQ(m_translator->GetTool(), nullptr);
}

TEST_F(ROITranslatorTest, TheTenthROIGetsHue252ExceptInTheYellowSets) {
    const COLORREF hue252 = RGB(53, 0, 255);
    for (int32_t set = 0; set < e_ROISET_NUMENTRIES; ++set) {
        Bind(set);
        // From an empty set: the profile set starts with the viewer's line.
        m_window.Container(set).DeleteAllROIs();
        for (int32_t n = 0; n < 9; ++n)
            m_translator->AddROI(Create(3).release());
        // The tenth ROI is created but not added. Its number is one more than the nine ROIs in the
        // set, and its colour is settled at creation as well.
        auto tenth = Create(3);
        EXPECT_EQ(tenth->GetPointSet()->GetNumber(), 10) << set;
        const bool yellow = set == 1 || set == 2 || set == 3 || set == 7 || set == 10 || set == 14;
        EXPECT_EQ(tenth->GetColour(), yellow ? RGB(255, 255, 0) : hue252) << set;
    }
}

TEST_F(ROITranslatorTest, WithROIScanOnANewROIIsAnAOTFRegion) {
    m_window.m_roiScan = true;
    // The temporary owner lives until the end of the full expression, so the cast looks at a ROI
    // that still exists.
    EXPECT_NE(dynamic_cast<CRoiAotf*>(Create(3).get()), nullptr);
}

// The count runs 1 for the selection in the profile set, 2 for the deletion there although both
// ROIs stay, 3 and 4 for selection and deletion in the live-cell set, and remains 4 once the
// scale-bar mode is off.
TEST_F(ROITranslatorTest, TheProfilesSelectedROIsStayYetAScaleBarWindowHearsOfTheSelection) {
    CSelectionChanges changes;
    m_window.m_scaleBar = true;
    Bind(e_ROISET_QUANTIFY_PROFILE);
    AddSelected();
    EXPECT_EQ(changes.count, 1) << "the selection";
    m_translator->DeleteSelected();
    EXPECT_EQ(m_window.Container(e_ROISET_QUANTIFY_PROFILE).GetROICount(), 2)
        << "the line and the selected ROI";
    EXPECT_EQ(changes.count, 2);
    Bind(e_ROISET_QUANTIFY_LIVECELL);
    AddSelected();
    m_translator->DeleteSelected();
    EXPECT_EQ(m_window.Container(e_ROISET_QUANTIFY_LIVECELL).GetROICount(), 0);
    m_window.m_scaleBar = false;
    m_translator->DeleteAll();
    EXPECT_EQ(changes.count, 4) << "nothing is published outside the scale-bar mode";
}

TEST_F(ROITranslatorTest, EndingACreationEndsTheWizardAndReturnsToSelect) {
    m_window.m_state.SetROIWizard(true);
    SetMode(4);
    // One call does both: it clears the wizard flag and takes the mode from 4 back to 0.
    m_translator->ResetShapeMode();
    EXPECT_FALSE(m_window.m_state.IsROIWizard());
    EXPECT_EQ(m_window.m_state.GetViewOptions().roiInteractionMode, 0);
    m_translator->SetModifying(true);
    EXPECT_TRUE(m_window.m_state.IsInteracting());
}

TEST_F(ROITranslatorTest, WithoutTheSetNothingIsEdited) {
    // The number of sets is one past the last valid index, so no container belongs to it.
    Bind(e_ROISET_NUMENTRIES);
    EXPECT_EQ(m_translator->GetContainer(), nullptr);
    auto roi = Create(3);
    m_translator->AddROI(roi.release());
    m_translator->DeleteAll();
    m_translator->CommitChange();
    // Adding, deleting all and committing together leave the window with a single update.
    EXPECT_EQ(m_window.m_updates, 1);
}

// The ROI interactor of an image pane (set 5) over the pane 0..100 x 0..100 of a 10 x 10 image.
class MIVROIInteractorTest : public DisplayStoreTest {
protected:
    MIVROIInteractorTest() : DisplayStoreTest(u"viewer_miv_tests") {}
    void SetUp() override {
        DisplayStoreTest::SetUp();
        m_window.SetPanes(1);
        // The pane is two pixels larger on each side than the area 0 to 100 that shows the image.
        // Ten client pixels make one image pixel, so the point (35, 55) lies in column 3, row 5.
        m_window.m_context.GetPane(0).SetRect(RECT{-2, -2, 102, 102});
        m_window.m_context.GetPane(0).SetAuxiliaryViewKind(e_ROISET_IMAGESELECTION2D);
        m_window.m_context.SetStretchToFill(1);
        m_window.m_state.SetCurrentPane(0);
        ShowImage([](uint32_t, uint32_t) { return 0; });
        m_interactor.SetModel(&m_window);
    }
    void TearDown() override {
        // The context's stages point to the image, so they go first; the image goes before the
        // base fixture takes down the store.
        m_window.m_context.Reset();
        m_image.reset();
        DisplayStoreTest::TearDown();
    }
    void ShowImage(const std::function<uint32_t(uint32_t, uint32_t)>& sample) {
        // The stages must be dropped before the assignment below destroys the previous image, to
        // which they still point.
        DropStages();
        m_image = GreyImage(10, 10, 8, sample);
        m_window.m_image = m_image.get();
        auto stage = std::make_unique<CMIVContext::SStage>();
        stage->images.Add(m_image.get());
        m_window.m_context.PushStage(std::move(stage));
    }
    // The panes stay.
    void DropStages() {
        while (m_window.m_context.GetStageCount() > 0)
            m_window.m_context.DropLastStage();
    }
    CROIContainer& Set() { return m_window.Container(e_ROISET_IMAGESELECTION2D); }
    // Returns what the double-click handler returns, which tells whether the click was used and
    // not whether a ROI came of it.
    bool FitAt(int32_t mode, POINT point) {
        m_window.m_state.GetViewOptions().roiInteractionMode = mode;
        return m_interactor.OnLButtonDblClk(nullptr, RECT{0, 0, 100, 100}, 4 /* Shift */, point);
    }
    // A press in point mode places a point and begins dragging it.
    void PressPoint() {
        m_window.m_state.GetViewOptions().roiInteractionMode = 9;
        m_interactor.OnLButtonDown(nullptr, m_client, 0, POINT{20, 20});
    }
    // Null for an empty set and for two or more ROIs alike, so a non-null result also proves that
    // nothing else was added.
    CROI* Only() { return Set().GetROICount() == 1 ? Set().GetROIs()->GetHead() : nullptr; }

    CStandInWindow m_window;
    CMIVInteractor m_interactor;
    std::unique_ptr<CNDMultiDimImage> m_image;
    const RECT m_client{0, 0, 100, 100};
};

TEST_F(MIVROIInteractorTest, AShiftDoubleClickFitsTheShapeToTheRegionUnderIt) {
    // A 3 x 2 block at columns 2 to 4 and rows 5 and 6.
    ShowImage([](uint32_t x, uint32_t y) { return x >= 2 && x <= 4 && y >= 5 && y <= 6 ? 200 : 0; });
    // The centre is (2 + 4) / 2 = 3 across and (5 + 6) / 2 = 5.5 down. The width is 4 - 2 = 2,
    // measured between the outer pixels' coordinates, not the 3 pixels covered.
    EXPECT_TRUE(FitAt(3, POINT{35, 55}));
    CROI* square = Only();
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetTranslation()[0], 3.0);
    EXPECT_EQ(square->GetTranslation()[1], 5.5);
    EXPECT_EQ(square->GetSize()[0], 2.0);
    EXPECT_EQ(m_window.m_state.GetViewOptions().roiInteractionMode, 0) << "the creation ended";

    // Empties the set so that Only() can find the polygon by itself.
    Set().DeleteAllROIs();
    EXPECT_TRUE(FitAt(6, POINT{35, 55}));
    ASSERT_NE(Only(), nullptr);
    // In a block of 3 x 2 each pixel touches the border, which gives 6 vertices. An open outline
    // of 6 vertices would have 5 segments; the sixth leads back to the start.
    EXPECT_EQ(Only()->GetPointSet()->GetContour(0)->GetRawVertexCount(), 6) << "the block's border pixels";
    EXPECT_EQ(Only()->GetPointSet()->GetContour(0)->GetSegmentCount(), 6) << "closed";
}

TEST_F(MIVROIInteractorTest, ADragInARectangleOrEllipseModeDrawsThatShapeAcrossIt) {
    const struct {
        int32_t mode;
        const std::type_info& shape;
    } cases[] = {{3, typeid(CPSRepSquare)}, {4, typeid(CPSRepCircle)}};
    // The press takes the mouse: the view must be a widget on the screen.
    QWidget view;
    view.resize(100, 100);
    view.show();
    for (const auto& c : cases) {
        Set().DeleteAllROIs();
        m_window.m_state.GetViewOptions().roiInteractionMode = c.mode;
        m_interactor.OnLButtonDown(&view, m_client, 0, POINT{20, 30});
        // Four moves go from (30, 40) to (60, 70), where the release follows. The drag covers 40
        // client pixels, or 4 image pixels, each way; the limit of 3 below leaves room for
        // rounding.
        for (int32_t step = 1; step <= 4; ++step)
            m_interactor.OnMouseMove(&view, m_client, 1 /* left button */,
                                     POINT{20 + step * 10, 30 + step * 10});
        m_interactor.OnLButtonUp(&view, m_client, 0, POINT{60, 70});
        CROI* drawn = Only();
        ASSERT_NE(drawn, nullptr) << c.mode;
        CPSRepParametric* shape = drawn->GetPointSet()->GetParametric(0);
        ASSERT_NE(shape, nullptr) << c.mode;
        EXPECT_EQ(typeid(*shape), c.shape) << c.mode;
        EXPECT_GE(std::abs(drawn->GetSize()[0]), 3.0) << c.mode << ": the drag's extent in image pixels";
        EXPECT_GE(std::abs(drawn->GetSize()[1]), 3.0) << c.mode;
    }
}

// The region is the single pixel (4, 6), so its border points all coincide and the circle is
// centred there with next to no size.
TEST_F(MIVROIInteractorTest, ACircleOverCoincidingBorderPointsHasRadiusNothing) {
    ShowImage([](uint32_t x, uint32_t y) { return x == 4 && y == 6 ? 200 : 0; });
    EXPECT_TRUE(FitAt(4, POINT{45, 65}));
    CROI* circle = Only();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetTranslation()[0], 4.0);
    EXPECT_EQ(circle->GetTranslation()[1], 6.0);
    EXPECT_LE(std::abs(circle->GetSize()[0]), 1.0) << "the smallest size a shape keeps";
}

TEST_F(MIVROIInteractorTest, WithoutAnImageTheFitBeepsAndOnAPaneWithoutExtentItMakesNothing) {
    platform::testing::SoundRecorder sounds;
    DropStages();
    // A stage without images, so that the viewer has a stage but nothing to fit to.
    m_window.m_context.PushStage(std::make_unique<CMIVContext::SStage>());
    EXPECT_FALSE(FitAt(4, POINT{45, 65}));
    ASSERT_EQ(sounds.Seen().size(), 1u);
    EXPECT_EQ(sounds.Seen()[0].type, 2u);

    ShowImage([](uint32_t, uint32_t) { return 0; });
    CMIVROIInteractor2 rois;
    rois.SetImage(m_image.get());
    rois.SetROIMode(4);
    // The first rectangle runs from 10 to 10 across and the second from 10 to 10 down, so one
    // direction has no ratio of client to image pixels. The call still returns true.
    EXPECT_TRUE(rois.FitROIToRegion(RECT{10, 10, 10, 50}, POINT{10, 20}));
    EXPECT_TRUE(rois.FitROIToRegion(RECT{10, 10, 50, 10}, POINT{20, 10}));
    EXPECT_TRUE(FitAt(5, POINT{45, 65})) << "a line is not fitted";
    EXPECT_EQ(Set().GetROICount(), 0);
}

TEST_F(MIVROIInteractorTest, ARightPressEndsTheDragAndLetsTheContextMenuShow) {
    PressPoint();
    ASSERT_EQ(Set().GetROICount(), 1);
    ASSERT_TRUE(m_window.m_state.IsInteracting());
    // False leaves the press unhandled, so the menu can follow, although the press did end the
    // drag.
    EXPECT_FALSE(m_interactor.OnRButtonDown(nullptr, m_client, 0, POINT{60, 50}));
    EXPECT_FALSE(m_window.m_state.IsInteracting()) << "the drag ended";
}

// The view's own menu follows a right press away from any ROI; the window system gives that press's
// release to the menu, so the press must not leave the view holding the mouse.
TEST_F(MIVROIInteractorTest, ARightPressAwayFromTheROIsInSelectModeLeavesTheMouseFree) {
    Set().AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 3, 3).release());
    QWidget view;
    view.resize(100, 100);
    view.show();
    m_window.m_state.GetViewOptions().roiInteractionMode = 0;
    // Client point (80, 80) is image pixel (8, 8), clear of the square. A real widget is used
    // because Qt's mouse grabber is what the next line asks about.
    EXPECT_FALSE(m_interactor.OnRButtonDown(&view, m_client, 0, POINT{80, 80}));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(MIVROIInteractorTest, DeleteDuringTheXYZCalibrationIsSwallowed) {
    PressPoint();
    // The release ends the drag begun by the press, so that the key meets a ROI at rest.
    m_interactor.OnLButtonUp(nullptr, m_client, 0, POINT{20, 20});
    ASSERT_EQ(Set().GetROICount(), 1);
    Set().SelectROIs(*Set().GetROIs(), false);
    m_window.m_xyzCalibration = true;
    // Key 46 is Delete. True means the key counts as handled, so it goes no further while the ROI
    // stays; with the calibration off, the same key removes it.
    EXPECT_TRUE(m_interactor.OnKeyDown(nullptr, m_client, 46, 1, 0));
    EXPECT_EQ(Set().GetROICount(), 1);
    m_window.m_xyzCalibration = false;
    m_interactor.OnKeyDown(nullptr, m_client, 46, 1, 0);
    EXPECT_EQ(Set().GetROICount(), 0);
}

TEST_F(MIVROIInteractorTest, WithoutAQuantificationTheROIQuestionsAnswerFalse) {
    Set().AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 5, 5).release());
    m_interactor.OnMouseMove(nullptr, m_client, 0, POINT{90, 90});
    struct Case {
        int32_t method;
        bool openAndSave;
    };
    // Opening and saving are allowed for method -1 and refused for method 0. A scale-bar window
    // refuses saving even for -1, as the last check shows.
    for (const Case& c : {Case{-1, true}, Case{0, false}}) {
        m_window.m_state.SetQuantificationMethod(c.method);
        EXPECT_EQ(m_interactor.CanOpen(), c.openAndSave) << c.method;
        EXPECT_EQ(m_interactor.CanSave(), c.openAndSave) << c.method;
        EXPECT_FALSE(m_interactor.CanPaste()) << "nothing copied";
    }
    m_window.m_state.SetQuantificationMethod(-1);
    m_window.m_scaleBar = true;
    EXPECT_FALSE(m_interactor.CanSave());
}

TEST_F(MIVROIInteractorTest, SavingTheRegionsTellsWhetherTheFileWasWritten) {
    Set().AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 5, 5).release());
    m_interactor.OnMouseMove(nullptr, m_client, 0, POINT{90, 90});
    const std::filesystem::path folder = Root() / "regions";
    std::filesystem::create_directories(folder);
    for (const bool selectedOnly : {false, true}) {
        SCOPED_TRACE(selectedOnly);
        EXPECT_TRUE(m_interactor.SaveROIs(CString::FromUtf8((folder / "kept.roi").string()), selectedOnly));
        // The subfolder does not exist and saving does not create it, so the write fails and the
        // result is false. The test selects no ROI, yet saving the selected ones alone still
        // reports success for the good path.
        EXPECT_FALSE(m_interactor.SaveROIs(CString::FromUtf8((folder / "missing" / "lost.roi").string()),
                                           selectedOnly));
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "kept.roi"));
}

} // namespace
