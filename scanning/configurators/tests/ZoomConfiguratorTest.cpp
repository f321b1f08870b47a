/*
 * Drives the zoom-in and the ROI zoom through a real scan engine on simulated galvos. A rectangle
 * in image pixels becomes a zoom factor, two pans and possibly a new format, which are either
 * applied at once or armed and applied by PrepareScan before a scan. The zoom-in keeps an undo
 * state, while the ROI zoom has a saved zoom of its own and leaves that undo alone. Both act on
 * the responder's shared settings, so the tests set zoom and format first and read the outcome
 * back from the responder and the galvo offsets.
 */
#include "scanning/configurators/ZoomInConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

namespace {

// A simulated instrument with x and y galvos, scanning a square xyt field zoomed in far enough to pan.
class ZoomConfiguratorTest : public SimulatedInstrumentTest {
protected:
    ZoomConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 2; ++axis)
            AddGalvo(axis);
        // The galvos have to be added before the instrument is initialised, and the engine comes
        // after both because the scan settings below act on those devices.
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
        Responder().SetZoom(kPannableZoom);
    }
    void TearDown() override {
        // The engine is a singleton working on the simulated devices, so it goes before they do,
        // and the next test starts with fresh settings.
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CZoomInInterface& ZoomIn() { return Responder().GetZoomInInterface(); }
    CZoomRoiConfigurator& RoiZoom() { return Responder().GetZoomRoiConfigurator(); }
    LONG Width() {
        LONG width = 0;
        LONG height = 0;
        Responder().GetScanFormat(width, height);
        return width;
    }

    // In the units of SetZoom, not a zoom factor; ZoomToGain and GetZoomValue convert between the
    // two. The tests step 100 up from here to get a zoom that is recognisably different.
    static constexpr LONG kPannableZoom = 800;
    CScanND* engine = nullptr;
};

TEST_F(ZoomConfiguratorTest, ZoomingInNeedsASquareXyFieldBelowTheLargestZoomWithoutBleaching) {
    EXPECT_TRUE(ZoomIn().CanZoomIn(false));
    EXPECT_FALSE(ZoomIn().CanZoomIn(true));

    // Each condition is broken alone and put back before the next one, so a refusal can be traced
    // to a single cause.
    Responder().SetScanSize(512, 256);
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
    Responder().SetScanSize(512, 512);

    Responder().SetScanMode(L"xt", true);
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
    Responder().SetScanMode(L"xyt", true);

    Responder().SetZoom(Responder().GetZoomMax());
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
}

// Both cases save at 512 x 512 and then change zoom and format. Undo brings the zoom back either
// way, but the width returns to 512 only if the format was saved too; otherwise it stays at 256.
TEST_F(ZoomConfiguratorTest, UndoGoesBackToTheSavedZoomOnceAndWithTheFormatOnlyWhenAsked) {
    struct Case {
        bool withFormat;
        LONG widthAfterUndo;
    };
    for (const Case& c : {Case{false, 256}, Case{true, 512}}) {
        SCOPED_TRACE(c.withFormat);
        Responder().SetScanSize(512, 512);
        Responder().SetZoom(kPannableZoom);
        CZoomInConfigurator configurator(Responder());
        EXPECT_FALSE(configurator.CanUndo());

        configurator.SaveUndoState(c.withFormat);
        Responder().SetZoom(kPannableZoom + 100);
        Responder().SetScanSize(256, 256);
        EXPECT_TRUE(configurator.CanUndo());
        // The answer is false although the zoom is restored, so it can't be read as a sign that
        // nothing was undone.
        EXPECT_FALSE(configurator.Undo());

        EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
        EXPECT_EQ(Width(), c.widthAfterUndo);
        EXPECT_FALSE(configurator.CanUndo());
        // The saved state is used up by the first undo: a second one leaves the newly set zoom as
        // it is.
        Responder().SetZoom(kPannableZoom + 100);
        configurator.Undo();
        EXPECT_EQ(Responder().GetZoom(), kPannableZoom + 100);
    }
}

TEST_F(ZoomConfiguratorTest, ABlockedUndoKeepsTheOperatorsSavedState) {
    CZoomInConfigurator configurator(Responder());
    configurator.SaveUndoState(false);
    Responder().SetZoom(kPannableZoom + 100);
    configurator.SetUndoBlocked(true);
    // This save happens at zoom 900 while blocked and is ignored, so the undo below still finds
    // the 800 saved before. Without the block it would return to 900.
    configurator.SaveUndoState(false);
    configurator.SetUndoBlocked(false);

    configurator.Undo();
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
}

TEST_F(ZoomConfiguratorTest, TheRoiZoomGoesOnOnlyWhereTheFieldTakesItAndOffWhenTheFieldNoLongerDoes) {
    // The same field is accepted two steps later with the second argument false, so that argument
    // alone causes this refusal.
    EXPECT_FALSE(RoiZoom().SetActive(true, true));
    EXPECT_FALSE(RoiZoom().IsActive());

    EXPECT_TRUE(RoiZoom().SetActive(true, false));
    EXPECT_TRUE(RoiZoom().IsActive());

    // A field that is no longer square doesn't just prevent switching on; the ROI zoom that was
    // already active is off afterwards.
    Responder().SetScanSize(512, 256);
    EXPECT_FALSE(RoiZoom().CanBeActive(false));
    EXPECT_FALSE(RoiZoom().IsActive());
}

TEST_F(ZoomConfiguratorTest, TheZoomFromBeforeTheRoiZoomComesBackOnceAndAResetDropsIt) {
    EXPECT_FALSE(RoiZoom().RestoreSettings());
    RoiZoom().SaveSettings();
    Responder().SetZoom(kPannableZoom + 100);
    EXPECT_TRUE(RoiZoom().CanRestore());

    // As with the undo, false comes back although the zoom is restored, and the saved settings are
    // gone after it.
    EXPECT_FALSE(RoiZoom().RestorePending());
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
    EXPECT_FALSE(RoiZoom().CanRestore());

    RoiZoom().SaveSettings();
    Responder().SetZoom(kPannableZoom + 100);
    // Reset forgets the saved zoom without applying it, so the restore that follows has nothing to
    // do and the zoom stays at 900.
    RoiZoom().Reset();
    RoiZoom().RestorePending();
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom + 100);
}

// The container takes over the ROIs released to it. With the hold mark set, a new 256 x 256
// context leaves their contexts at 512; once the mark is cleared, the same call reaches them.
TEST_F(ZoomConfiguratorTest, HeldScanRoisKeepTheirContextWhileTheFieldChanges) {
    CRoiInterface& rois = Responder().GetRoiInterface();
    CROIContainer& container = rois.GetScanRoiContainer();
    const CROIContext before = roi_testing::Context(512, 512);
    container.AddROI(roi_testing::PolygonROI(roi_testing::Square(10, 10, 50, 50)).release());
    container.AddROI(roi_testing::PolygonROI(roi_testing::Square(60, 60, 90, 90)).release());
    container.SetContext(before, false);
    EXPECT_EQ(rois.GetScanRoiCount(), 2);

    rois.SetHoldMark(true);
    container.SetContext(roi_testing::Context(256, 256), false);
    for (CROI* roi : *container.GetROIs())
        EXPECT_EQ(roi->GetContext().width, 512u);

    rois.SetHoldMark(false);
    container.SetContext(roi_testing::Context(256, 256), false);
    for (CROI* roi : *container.GetROIs())
        EXPECT_EQ(roi->GetContext().width, 256u);
}

// The zoom-in of a marked rectangle, from zoom 2.0 of a 512 x 512 field whose zoom runs from 1.0 to 32.0.
class ZoomInComputationTest : public ZoomConfiguratorTest {
protected:
    void SetUp() override {
        ZoomConfiguratorTest::SetUp();
        Responder().SetZoom(Responder().ZoomToGain(2.0));
        // The expected factors in the derived tests, up to 10.24, rely on this range; with a
        // narrower one they could not be reached.
        ASSERT_EQ(Responder().GetZoomValue(Responder().GetZoomMin()), 1.0);
        ASSERT_EQ(Responder().GetZoomValue(Responder().GetZoomMax()), 32.0);
    }
    CScanProperties& Properties() { return *engine->GetScanProperties(); }
    // The x offset first, then the y offset, so one comparison covers a pan in both directions.
    std::pair<LONG, LONG> Offsets() {
        return {GetScanActuator(1)->GetOffset(), GetScanActuator(2)->GetOffset()};
    }
};

TEST_F(ZoomInComputationTest, TheKindDecidesZoomPanAndFormat) {
    struct Case {
        const char* name;
        LONG kind;
        bool formatChange;
        SROIRect rectangle;
        SROIRect result;
        double zoom;
        CScanFormat format;
    };
    // Kind 7 keeps x centred on 256. The farther edge, 100, lies 156 pixels away; with one pixel
    // more the half width is 157, giving 99 to 413. The same 314 pixels around the y centre 225
    // give 68 to 382.
    const double symmetricZoom = 512.0 / 314.0 * 2.0;
    // Kind 1 squares the rectangle on its longer side: 100 wide around y 225 gives 175 to 275 and
    // 512 / 100 * 2 = 10.24. Kind 5 leaves the zoom alone and takes the height as lines, 40.3
    // rounded up to 41 and 25 raised to 32. Kind 4 zooms by the width, 512 / 200 * 2 = 5.12, and
    // cuts the lines to 257, one more than 512 * 100 / 200.
    const Case cases[] = {
        {"zoom", 1, false, {100, 200, 200, 250}, {100, 175, 200, 275}, 10.24, {512, 512}},
        {"symmetric x range", 7, false, {100, 200, 300, 250}, {99, 68, 413, 382}, symmetricZoom, {512, 512}},
        {"lines from a fractional height", 5, true, {100, 200, 200, 240.3}, {0, 0, 512, 41}, 2.0, {512, 41}},
        {"lines from a low height", 5, true, {100, 200, 200, 225}, {0, 0, 512, 32}, 2.0, {512, 32}},
        {"fewer lines for a wide rectangle",
         4,
         true,
         {100, 200, 300, 300},
         {100, 200, 300, 300},
         5.12,
         {512, 257}},
        // Without a format change kind 4 only zooms.
        {"fewer lines without format change",
         4,
         false,
         {100, 200, 300, 300},
         {100, 150, 300, 350},
         5.12,
         {512, 512}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Properties().bChangeFormatZoomIn = c.formatChange;
        CZoomInConfigurator configurator(Responder());
        configurator.SetZoomKind(c.kind);
        SROIRect result;
        ASSERT_TRUE(configurator.GetZoom(c.rectangle, result));
        EXPECT_NEAR(configurator.GetZoomFactor(), c.zoom, 1e-9);
        EXPECT_EQ(configurator.GetChosenFormat(), c.format);
        // The resulting rectangle is compared where the format stays at 512 x 512; rows with
        // another format are checked by their zoom and format.
        if (c.format == CScanFormat{512, 512}) {
            EXPECT_NEAR(result.left, c.result.left, 1e-9);
            EXPECT_NEAR(result.top, c.result.top, 1e-9);
            EXPECT_NEAR(result.right, c.result.right, 1e-9);
            EXPECT_NEAR(result.bottom, c.result.bottom, 1e-9);
        }
    }
}

// The rectangle in pixels of the current 512-pixel image: the view's width over the rectangle's, times
// the zoom in force, and the pan that centres the new field on the rectangle.
TEST_F(ZoomInComputationTest, TheZoomIsTheFieldOverTheRectangleTimesTheZoomInForce) {
    struct Case {
        const char* name;
        SROIRect rectangle;
        double zoom;
        double panX;
        double panY;
    };
    // A pan is the distance from the rectangle's centre to the image centre in percent of the new
    // field. For the top left fifth that is (256 - 51.2) / 102.4 = 200 %, and right of the centre
    // (256 - 358.4) / 102.4 = -100 %.
    const Case cases[] = {
        {"whole view", {0, 0, 512, 512}, 2.0, 0.0, 0.0},
        {"centred half", {128, 128, 384, 384}, 4.0, 0.0, 0.0},
        {"centred fifth", {204.8, 204.8, 307.2, 307.2}, 10.0, 0.0, 0.0},
        {"fifth in the top left corner", {0, 0, 102.4, 102.4}, 10.0, 200.0, 200.0},
        {"fifth right of the centre", {307.2, 204.8, 409.6, 307.2}, 10.0, -100.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZoomInConfigurator configurator(Responder());
        configurator.SetZoomKind(CZoomInConfigurator::kZoom);
        SROIRect result;
        ASSERT_TRUE(configurator.GetZoom(c.rectangle, result));
        EXPECT_NEAR(configurator.GetZoomFactor(), c.zoom, 1e-9);
        EXPECT_NEAR(configurator.GetPanX(), c.panX, 1e-9);
        EXPECT_NEAR(configurator.GetPanY(), c.panY, 1e-9);
        EXPECT_NEAR(result.Width(), c.rectangle.Width(), 1e-9) << "the new field is the rectangle";
    }
}

TEST_F(ZoomInComputationTest, ThePansAreSignedPercentagesOfTheNewField) {
    CZoomInConfigurator configurator(Responder());
    configurator.SetZoomKind(1);
    SROIRect result;
    // The rectangle is squared to 100 pixels around (150, 225), so the pans are 256 - 150 = 106
    // and 256 - 225 = 31 percent.
    configurator.GetZoom({100, 200, 200, 250}, result);
    EXPECT_NEAR(configurator.GetPanX(), 106.0, 1e-9);
    EXPECT_NEAR(configurator.GetPanY(), 31.0, 1e-9);

    // Centred in x: no x pan.
    configurator.GetZoom({206, 200, 306, 250}, result);
    EXPECT_EQ(configurator.GetPanX(), 0.0);
}

TEST_F(ZoomInComputationTest, ApplyingZoomsAndPansTowardsTheRectangleAndUndoGoesBackOnce) {
    const LONG zoomBefore = Responder().GetZoom();
    const auto offsetsBefore = Offsets();
    ZoomIn().EnableZoomIn(true);
    CZoomInConfigurator& configurator = Responder().GetZoomInConfigurator();
    configurator.SetZoomKind(1);
    SROIRect rectangle{100, 200, 200, 250};
    // The rectangle is passed by reference and comes back as the squared field that was really
    // applied. Applying also disarms the zoom-in enabled above.
    EXPECT_TRUE(configurator.ZoomIn(rectangle));
    EXPECT_EQ(rectangle, (SROIRect{100, 175, 200, 275}));
    EXPECT_FALSE(ZoomIn().IsZoomInEnabled());
    EXPECT_EQ(Responder().GetZoom(), Responder().ZoomToGain(10.24));
    const auto zoomedOffsets = Offsets();

    EXPECT_TRUE(ZoomIn().CanUndo());
    ZoomIn().Undo();
    EXPECT_EQ(Responder().GetZoom(), zoomBefore);
    // Undo has to restore the galvo offsets as well as the zoom, since the zoom-in moved both.
    EXPECT_EQ(Offsets(), offsetsBefore);
    EXPECT_FALSE(ZoomIn().CanUndo());

    // The same moves by hand give the same field.
    Responder().SetZoom(Responder().ZoomToGain(10.24));
    // The zoom is set before these moves because the pans are percentages of the new, smaller
    // field. Directions 1 and 4 take the positive x and y pans.
    Responder().MoveInDirection(1, 106.0);
    Responder().MoveInDirection(4, 31.0);
    EXPECT_EQ(Offsets(), zoomedOffsets);
    // Makes sure the offsets really moved; otherwise the comparison above would also hold if no
    // pan had been applied.
    EXPECT_NE(zoomedOffsets, offsetsBefore);
}

TEST_F(ZoomInComputationTest, RefusedRectanglesStoreNothing) {
    CZoomInConfigurator configurator(Responder());
    // Before any computation the chosen format is the current one.
    EXPECT_EQ(configurator.GetChosenFormat(), (CScanFormat{512, 512}));
    SROIRect result{1, 2, 3, 4};
    // The two refusals differ. A rectangle without width leaves the caller's result untouched,
    // while one reaching outside the image sets it to the whole field, with factor 1 and no pan.
    // Callers therefore have to look at the return value, not at the result.
    EXPECT_FALSE(configurator.GetZoom({100, 100, 100, 200}, result));
    EXPECT_EQ(result, (SROIRect{1, 2, 3, 4}));
    EXPECT_FALSE(configurator.GetZoom({-10, 0, 600, 100}, result));
    EXPECT_EQ(result, (SROIRect{0, 0, 512, 512}));
    EXPECT_EQ(configurator.GetZoomFactor(), 1.0);
    EXPECT_EQ(configurator.GetPanX(), 0.0);

    SROIRect applied{-10, 0, 600, 100};
    const LONG zoomBefore = Responder().GetZoom();
    // A refused rectangle changes neither the zoom nor the undo state, so there is nothing to go
    // back to.
    configurator.ZoomIn(applied);
    EXPECT_EQ(Responder().GetZoom(), zoomBefore);
    EXPECT_FALSE(configurator.CanUndo());
}

TEST_F(ZoomInComputationTest, ANonSquareFormatNeverChangesTheFormat) {
    Responder().SetScanSize(512, 256);
    Properties().bChangeFormatZoomIn = true;
    CZoomInConfigurator configurator(Responder());
    configurator.SetZoomKind(4);
    SROIRect result;
    // The computation succeeds on a field where CanZoomIn refuses, so GetZoom is no substitute for
    // that check. The format stays at 512 x 256 despite kind 4 and the enabled format change.
    ASSERT_TRUE(configurator.GetZoom({100, 100, 300, 200}, result));
    EXPECT_EQ(configurator.GetChosenFormat(), (CScanFormat{512, 256}));
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
}

TEST_F(ZoomInComputationTest, TheArmedZoomInAppliesTheMarkedRectangleBeforeTheNextScanOnce) {
    CZoomInConfigurator& configurator = Responder().GetZoomInConfigurator();
    configurator.SetZoomInRoi(
        new CROIZoomIn(*roi_testing::PolygonROI(roi_testing::Square(100, 200, 200, 250)), ZoomIn()));
    auto* marked = static_cast<CROIZoomIn*>(*configurator.GetZoomInContainer().GetROIs()->begin());
    EXPECT_EQ(marked->GetZoomRect(), (SROIRect{100, 175, 200, 275}));
    // A marked rectangle alone does nothing; PrepareScan applies it once the zoom-in is also
    // enabled.
    EXPECT_FALSE(configurator.PrepareScan());

    ZoomIn().EnableZoomIn(true);
    EXPECT_TRUE(configurator.PrepareScan());
    EXPECT_EQ(Responder().GetZoom(), Responder().ZoomToGain(10.24));
    EXPECT_FALSE(ZoomIn().IsZoomInEnabled());
    EXPECT_TRUE(ZoomIn().CanUndo());

    // Applying has disarmed the zoom-in, so the next PrepareScan leaves the zoom of 4 set here
    // alone.
    Responder().SetZoom(Responder().ZoomToGain(4.0));
    EXPECT_FALSE(configurator.PrepareScan());
    EXPECT_EQ(Responder().GetZoom(), Responder().ZoomToGain(4.0));
}

TEST_F(ZoomInComputationTest, TheRoiZoomZoomsOntoTheRoisOnceAndKeepsTheOperatorsUndo) {
    CROIContainer& rois = Responder().GetRoiInterface().GetScanRoiContainer();
    rois.AddROI(roi_testing::PolygonROI(roi_testing::Square(101, 200, 199, 250)).release());
    const LONG zoomBefore = Responder().GetZoom();
    ASSERT_TRUE(RoiZoom().SetActive(true, false));
    // The box around the ROIs gets one pixel on each side, so 101 to 199 becomes 100 to 200, and
    // is then squared around y 225. That makes the zoom 10.24 as for the rectangle drawn by hand.
    EXPECT_EQ(RoiZoom().GetZoomRectForRois(), (SROIRect{100, 175, 200, 275}));

    // Two steps in this order: the ROI zoom prepares its box for the zoom-in, whose own
    // PrepareScan then applies it. Afterwards the ROI zoom is off and its box removed, so the next
    // scan doesn't zoom again.
    RoiZoom().PrepareScan();
    EXPECT_TRUE(ZoomIn().PrepareScan());
    EXPECT_EQ(Responder().GetZoom(), Responder().ZoomToGain(10.24));
    EXPECT_FALSE(RoiZoom().IsActive());
    EXPECT_TRUE(Responder().GetZoomInConfigurator().GetZoomInContainer().GetROIs()->IsEmpty());
    // The way back runs through the ROI zoom's saved settings, not through the zoom-in's undo.
    EXPECT_FALSE(ZoomIn().CanUndo());

    ASSERT_TRUE(RoiZoom().CanRestore());
    RoiZoom().RestorePending();
    EXPECT_EQ(Responder().GetZoom(), zoomBefore);
}

TEST_F(ZoomInComputationTest, TheRoiZoomStaysOffWhileAScanRunsAndSwitchingItOffDropsTheMarkedBox) {
    Responder().GetRoiInterface().GetScanRoiContainer().AddROI(
        roi_testing::PolygonROI(roi_testing::Square(101, 200, 199, 250)).release());
    // In scan state 2 the switch is refused; after the return to state 0 the same call succeeds.
    engine->SetScanState(2, false);
    EXPECT_FALSE(RoiZoom().SetActive(true, false));
    EXPECT_FALSE(RoiZoom().IsActive());
    engine->SetScanState(0, false);

    ASSERT_TRUE(RoiZoom().SetActive(true, false));
    // Called for its side effect: asking for the box also puts it into the zoom-in container,
    // where it stays until the ROI zoom is switched off.
    RoiZoom().GetZoomRectForRois();
    CROIContainer& marked = Responder().GetZoomInConfigurator().GetZoomInContainer();
    EXPECT_EQ(marked.GetROICount(), 1);
    RoiZoom().SetActive(false, false);
    EXPECT_EQ(marked.GetROICount(), 0);
}

TEST_F(ZoomInComputationTest, ZoomingToTheRoisAppliesAtOnceAndWithoutRoisNothingHappens) {
    const LONG zoomBefore = Responder().GetZoom();
    RoiZoom().ZoomToRois();
    EXPECT_EQ(Responder().GetZoom(), zoomBefore);
    EXPECT_FALSE(RoiZoom().IsActive());

    Responder().GetRoiInterface().GetScanRoiContainer().AddROI(
        roi_testing::PolygonROI(roi_testing::Square(101, 200, 199, 250)).release());
    // Unlike the armed ROI zoom, this needs no PrepareScan: the zoom is in force on return, with
    // the ROI zoom left off and no undo state.
    RoiZoom().ZoomToRois();
    EXPECT_EQ(Responder().GetZoom(), Responder().ZoomToGain(10.24));
    EXPECT_FALSE(RoiZoom().IsActive());
    EXPECT_FALSE(ZoomIn().CanUndo());
}

TEST_F(ZoomInComputationTest, ARectangleIsMeasuredAgainstTheFieldOfTheImageItWasDrawnOn) {
    CZoomInConfigurator& zoomIn = Responder().GetZoomInConfigurator();
    zoomIn.SetZoomKind(1);
    Responder().SetZoom(Responder().ZoomToGain(3.0));
    // Half the width of an image scanned at zoom 1, whatever zoom is set now.
    const SZoomInField drawnOn{true, 512.0, 512.0, 1.0, 0.0, 0.0};
    SROIRect result;
    ASSERT_TRUE(zoomIn.GetZoom({128, 128, 384, 384}, drawnOn, result));
    EXPECT_NEAR(zoomIn.GetZoomFactor(), 2.0, 1e-9);
    EXPECT_EQ(result, (SROIRect{128, 128, 384, 384}));
    ASSERT_TRUE(zoomIn.GetZoom({128, 128, 384, 384}, result));
    EXPECT_NEAR(zoomIn.GetZoomFactor(), 2.0 * Responder().GetCurrentZoom(), 1e-9);
}

TEST_F(ZoomInComputationTest, AFacadeForwardsEveryOperationAndLeavesItsConfiguratorWhenDestroyed) {
    CZoomInConfigurator& zoomIn = Responder().GetZoomInConfigurator();
    zoomIn.SetZoomKind(1);
    {
        CZoomInInterface facade(&zoomIn);
        for (bool on : {false, true}) {
            facade.EnableZoomIn(on);
            // Reads the configurator's own flag, so a facade that kept a copy of the switch would
            // fail here.
            EXPECT_EQ(zoomIn.zoomInEnabled, on);
            EXPECT_EQ(facade.IsZoomInEnabled(), on);
        }
        for (bool bleaching : {false, true})
            EXPECT_EQ(facade.CanZoomIn(bleaching), zoomIn.CanZoomIn(bleaching));
        EXPECT_FALSE(facade.CanUndo());
        SROIRect zoomed{100, 200, 200, 250};
        ASSERT_TRUE(facade.ZoomIn(zoomed, {}));
        EXPECT_EQ(zoomed, (SROIRect{100, 175, 200, 275}));
        EXPECT_TRUE(facade.CanUndo());
        // The undo also brings back zoom 2, so the computations below start from the original
        // field. An empty field argument gives the same result as the overload without one.
        facade.Undo();
        EXPECT_FALSE(zoomIn.CanUndo());
        const SROIRect area{100, 200, 200, 250};
        SROIRect viaFacade, direct;
        EXPECT_EQ(facade.GetZoom(area, {}, viaFacade), zoomIn.GetZoom(area, direct));
        EXPECT_EQ(viaFacade, direct);
        // Applying the zoom has cleared the switch the loop left on, so neither of the two calls
        // should zoom and their answers can be compared.
        EXPECT_EQ(facade.PrepareScan(), zoomIn.PrepareScan());
    }
    // The responder's own facade still works with the same configurator after the temporary one
    // has gone.
    EXPECT_TRUE(ZoomIn().CanZoomIn(false));
}

} // namespace
