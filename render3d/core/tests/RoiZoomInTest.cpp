/*
 * Exercises the zoom-in ROI and the container that keeps at most one of them, with a fake standing
 * in for the scan. The fake supplies the scan state, works out a zoom rectangle from a box and
 * records the boxes it is told to zoom to. ROIs are handed to the container as raw pointers, and a
 * change reported to it passes the held box to the scan when the scan state allows. Other tests
 * cover the selection that a drawing tool works through and the drawing itself.
 */
#include "render3d/core/RoiZoomIn.h"

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

// The scan side: the zoom a box gives is the box grown by 10 pixels; zooming in is counted.
class CFakeZoomScan : public IZoomInScan, public IZoomInTarget {
public:
    LONG GetScanState() override { return scanState; }
    IZoomInTarget& GetZoomInTarget() override { return *this; }
    bool GetZoom(const SROIRect& rectangle, const SZoomInField&, SROIRect& result) override {
        // An empty or inverted box has no zoom, so the caller also meets the failing path.
        if (rectangle.Width() <= 0 || rectangle.Height() <= 0)
            return false;
        result = rectangle.Inflated(10, 10);
        return true;
    }
    bool ZoomIn(SROIRect& rectangle, const SZoomInField&) override {
        // Keeps the box as it was handed over, so a test can tell the marked box from the enlarged
        // zoom rectangle.
        zoomed.push_back(rectangle);
        return true;
    }

    LONG scanState = 0;
    std::vector<SROIRect> zoomed;
};

class RoiZoomInTest : public platform::testing::GuiTest {
protected:
    RoiZoomInTest() { m_container.SetScan(&m_scan); }

    // Copies a square polygon's shape into a new zoom-in ROI and gives it a 200 by 200 context.
    // The caller gets a bare pointer to pass on to AddROI.
    static CROIZoomIn* ZoomIn(double left, double top, double right, double bottom) {
        auto* roi = new CROIZoomIn();
        roi_testing::PolygonROI(roi_testing::Square(left, top, right, bottom))->CopyTo(*roi);
        roi->SetContext(roi_testing::Context(200, 200), false);
        return roi;
    }
    CROI* Held() { return m_container.HasROIs() ? *m_container.GetROIs()->begin() : nullptr; }

    // Declared before the container, so it is destroyed after it; the container holds a pointer to
    // the scan.
    CFakeZoomScan m_scan;
    CRoiZoomInContainer m_container;
};

TEST_F(RoiZoomInTest, TheContainerHoldsOnlyTheLastZoomInROI) {
    m_container.AddROI(ZoomIn(10, 10, 50, 50));
    CROIZoomIn* second = ZoomIn(20, 20, 60, 60);
    m_container.AddROI(second);
    EXPECT_EQ(m_container.GetROICount(), 1);
    EXPECT_EQ(Held(), second);
    ASSERT_TRUE(second->UpdateZoomRect());
    // The box from 20 to 60 grown by 10 on each side.
    EXPECT_EQ(second->GetZoomRect(), (SROIRect{10, 10, 70, 70}));

    m_container.AddROI(roi_testing::PolygonROI(roi_testing::Square(1, 1, 5, 5)).release());
    EXPECT_EQ(m_container.GetROICount(), 0) << "a plain ROI empties the container and is not kept";
    // These two answers are given by a container that holds nothing.
    EXPECT_TRUE(m_container.HasQualifiedROIs());
    EXPECT_FALSE(m_container.AllROIsQualify());
}

// The drawing tool selects a new ROI before it adds it, then sizes it through the selection as the drag
// goes on: replacing the held ROI must leave the new one selected.
TEST_F(RoiZoomInTest, ANewROISelectedBeforeItIsAddedStaysSelectedAndTheReplacedOneLeavesTheSelection) {
    CROIZoomIn* first = ZoomIn(10, 10, 50, 50);
    m_container.GetSelection()->SelectROI(first, false);
    m_container.AddROI(first);
    CROIZoomIn* second = ZoomIn(20, 20, 22, 22);
    m_container.GetSelection()->SelectROI(second, true);
    m_container.AddROI(second);
    EXPECT_FALSE(m_container.GetSelection()->Contains(first));
    ASSERT_TRUE(m_container.GetSelection()->Contains(second));

    const double factors[3] = {20.0, 20.0, 1.0};
    const double origin[3] = {20.0, 20.0, 0.0};
    // The box is 2 wide and scaled by 20 about its left edge: 20 + 2 * 20 = 60.
    m_container.GetSelection()->Scale(factors, origin);
    SROIRect box;
    second->GetBoundingBox(box);
    EXPECT_NEAR(box.right, 60.0, 1e-9) << "the drag sizes the held ROI";

    CROI* plain = roi_testing::PolygonROI(roi_testing::Square(1, 1, 5, 5)).release();
    m_container.GetSelection()->SelectROI(plain, true);
    m_container.AddROI(plain);
    EXPECT_EQ(m_container.GetSelection()->GetCount(), 0) << "a refused ROI leaves no pointer behind";
}

TEST_F(RoiZoomInTest, AChangeZoomsInOnlyDuringAContinuousScan) {
    // Called once up front to clear any mark left from construction, so the checks in the loop see
    // only what their own step causes.
    m_container.HasChanged(true);
    for (const LONG state : {0, 2, 3}) {
        m_scan.scanState = state;
        m_container.AddROI(ZoomIn(10, 10, 50, 50));
        m_container.IncrementChangeCount();
        EXPECT_EQ(m_container.GetROICount(), 1) << state;
        EXPECT_TRUE(m_scan.zoomed.empty()) << state;
        EXPECT_FALSE(m_container.HasChanged(true)) << "changes are never counted";
    }
    m_scan.scanState = 1;
    // Acts on the ROI left from the last turn of the loop. State 1 is the one that zooms, and a
    // zoom that succeeds empties the container.
    m_container.IncrementChangeCount();
    EXPECT_EQ(m_container.GetROICount(), 0);
    EXPECT_EQ(m_scan.zoomed, (std::vector<SROIRect>{{10, 10, 50, 50}}))
        << "the zoom-in is given the marked box";
    m_container.ApplyFirstZoom();
    EXPECT_EQ(m_scan.zoomed.size(), 1u) << "an empty container zooms nothing";
}

TEST_F(RoiZoomInTest, DrawingTwiceRestoresThePicture) {
    QImage picture(200, 200, QImage::Format_RGB32);
    // Neighbouring pixels differ, so a second drawing that painted fixed colours instead of
    // undoing the first could not restore them.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    const QImage before = picture.copy();
    CROIZoomIn* roi = ZoomIn(40, 40, 120, 100);
    m_container.AddROI(roi);
    roi->m_labelFlag = true;
    {
        // The inner block ends the painting before the picture is compared.
        CDC dc(picture);
        roi->Draw(dc);
    }
    EXPECT_NE(picture, before);
    // The dotted frame of the zoom rectangle lies 10 pixels outside the outline.
    int changed = 0;
    // The box starts at 40, 40, so the top edge of the frame lies in row 30 from column 30 to 130.
    // A solid line would change about 101 pixels, a dotted one clearly fewer.
    for (int x = 30; x <= 130; ++x)
        changed += picture.pixel(x, 30) != before.pixel(x, 30);
    EXPECT_GT(changed, 20);
    EXPECT_LT(changed, 90) << "the frame is dotted";
    // Drawing clears the label flag that was set above.
    EXPECT_FALSE(roi->m_labelFlag);
    EXPECT_EQ(roi->m_fillColour, 0xFFFFFFu);
    EXPECT_EQ(roi->m_hatchColour, 0xFFFFFFu);
    {
        CDC dc(picture);
        roi->Draw(dc);
    }
    EXPECT_EQ(picture, before);
}

TEST_F(RoiZoomInTest, AZoomInROIWithoutAScanHasNoZoomRectangle) {
    CROIZoomIn roi;
    EXPECT_FALSE(roi.UpdateZoomRect());
    EXPECT_EQ(roi.GetZoomRect(), SROIRect());
    // With no scan there is nothing to zoom, and this still reports success.
    EXPECT_TRUE(roi.ApplyZoom());
    CFakeZoomScan scan;
    const CROIZoomIn copy(*roi_testing::PolygonROI(roi_testing::Square(0, 0, 10, 20)), scan);
    // The constructor that takes a scan works out the rectangle at once, without UpdateZoomRect:
    // 0, 0, 10, 20 grown by 10 on each side.
    EXPECT_EQ(copy.GetZoomRect(), (SROIRect{-10, -10, 20, 30}));
}

} // namespace
