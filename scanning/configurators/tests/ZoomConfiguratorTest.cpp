#include "scanning/configurators/ZoomInConfigurator.h"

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
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
        Responder().SetZoom(kPannableZoom);
    }
    void TearDown() override {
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

    static constexpr LONG kPannableZoom = 800;
    CScanND* engine = nullptr;
};

TEST_F(ZoomConfiguratorTest, ZoomingInNeedsASquareXyFieldBelowTheLargestZoomWithoutBleaching) {
    EXPECT_TRUE(ZoomIn().CanZoomIn(false));
    EXPECT_FALSE(ZoomIn().CanZoomIn(true));

    Responder().SetScanSize(512, 256);
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
    Responder().SetScanSize(512, 512);

    Responder().SetScanMode(L"xt", true);
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
    Responder().SetScanMode(L"xyt", true);

    Responder().SetZoom(Responder().GetZoomMax());
    EXPECT_FALSE(ZoomIn().CanZoomIn(false));
}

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
        EXPECT_FALSE(configurator.Undo());

        EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
        EXPECT_EQ(Width(), c.widthAfterUndo);
        EXPECT_FALSE(configurator.CanUndo());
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
    configurator.SaveUndoState(false);
    configurator.SetUndoBlocked(false);

    configurator.Undo();
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
}

TEST_F(ZoomConfiguratorTest, TheRoiZoomGoesOnOnlyWhereTheFieldTakesItAndOffWhenTheFieldNoLongerDoes) {
    EXPECT_FALSE(RoiZoom().SetActive(true, true));
    EXPECT_FALSE(RoiZoom().IsActive());

    EXPECT_TRUE(RoiZoom().SetActive(true, false));
    EXPECT_TRUE(RoiZoom().IsActive());

    Responder().SetScanSize(512, 256);
    EXPECT_FALSE(RoiZoom().CanBeActive(false));
    EXPECT_FALSE(RoiZoom().IsActive());
}

TEST_F(ZoomConfiguratorTest, TheZoomFromBeforeTheRoiZoomComesBackOnceAndAResetDropsIt) {
    EXPECT_FALSE(RoiZoom().RestoreSettings());
    RoiZoom().SaveSettings();
    Responder().SetZoom(kPannableZoom + 100);
    EXPECT_TRUE(RoiZoom().CanRestore());

    EXPECT_FALSE(RoiZoom().RestorePending());
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom);
    EXPECT_FALSE(RoiZoom().CanRestore());

    RoiZoom().SaveSettings();
    Responder().SetZoom(kPannableZoom + 100);
    RoiZoom().Reset();
    RoiZoom().RestorePending();
    EXPECT_EQ(Responder().GetZoom(), kPannableZoom + 100);
}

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

} // namespace
