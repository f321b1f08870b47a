// The image window's ROI sets of the scanner's modes edit the scanner's own regions.

#include "viewer/miv/ScannerbasedROISet.h"

#include "jobs/core/testing/ScannerModes.h"
#include "platform/dc/DC.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using scanner_testing::CScannerModes;

// Checks which region container an ROI set hands out while a scanner is registered and after it
// has gone. The fixture installs the creator of scanner-based sets before a test and clears it
// afterwards, because that creator is shared static state that would otherwise reach into later
// tests. The first test goes through the sets with the scanner alive, with one kind of region
// missing and without a scanner. The second builds a set directly, for a kind the scanner has no
// regions for, and draws it.
class ScannerbasedROISetTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CMIVScannerbasedROISet::Install();
    }
    void TearDown() override {
        CMIVROISets::SetSetCreator(nullptr);
        HermeticTest::TearDown();
    }
};

TEST_F(ScannerbasedROISetTest, TheScannersSetsHandOutItsRegionsWhileItIsRegistered) {
    CMIVROISets sets;
    CROIContainer own;
    {
        CScannerModes scanner;
        CROIContainer roiScan, zoomIn, bleach;
        scanner.roiScanRegions = &roiScan;
        scanner.zoomInRegions = &zoomIn;
        scanner.bleachRegions = &bleach;
        // Two kinds share one container: the surface area set and the zoom-in set must both give
        // the zoom-in regions.
        const struct {
            EROISet set;
            CROIContainer* expected;
        } cases[] = {{e_ROISET_ROISCAN, &roiScan},
                     {e_ROISET_QUANTIFY_SURFACEAREA, &zoomIn},
                     {e_ROISET_ZOOMIN, &zoomIn},
                     {e_ROISET_BLEACH, &bleach}};
        for (const auto& c : cases) {
            CMIVROISet& set = *sets.GetSet(c.set);
            EXPECT_TRUE(set.HasContainer()) << c.set;
            EXPECT_EQ(set.GetContainer(), c.expected) << c.set;
        }
        // The square goes into the scanner's container directly, not through the set, so equal
        // checksums show that the set reads the same regions and holds no copy.
        roiScan.AddROI(roi_testing::ShapeROI<CPSRepSquare>(2, 2, 5, 5).release());
        EXPECT_EQ(sets.GetSet(e_ROISET_ROISCAN)->GetChecksum(), roiScan.GetChecksum());
        // The untouched container has the checksum of no regions, so the comparison above is not
        // one of two empty sets.
        EXPECT_NE(roiScan.GetChecksum(), own.GetChecksum());
        EXPECT_TRUE(sets.HasChanged(true)) << "the scanner's regions changed";

        // A scanner without regions of a kind leaves the set its own.
        scanner.bleachRegions = nullptr;
        EXPECT_FALSE(sets.GetSet(e_ROISET_BLEACH)->HasContainer());
        CROIContainer* ownBleach = sets.GetSet(e_ROISET_BLEACH)->GetContainer();
        EXPECT_NE(ownBleach, &bleach);
        // A second request must return the same container, or regions added to the set's own one
        // would be lost between calls.
        EXPECT_EQ(sets.GetSet(e_ROISET_BLEACH)->GetContainer(), ownBleach);
        roiScan.DeleteAllROIs();
    }
    // Without a scanner the sets keep regions of their own; the other sets never were the scanner's.
    CMIVROISet& roiScan = *sets.GetSet(e_ROISET_ROISCAN);
    // The set has no container until GetContainer is first called without a scanner; the next line
    // makes it.
    EXPECT_FALSE(roiScan.HasContainer());
    roiScan.GetContainer()->AddROI(roi_testing::ShapeROI<CPSRepSquare>(1, 1, 3, 3).release());
    EXPECT_EQ(roiScan.GetContainer()->GetROICount(), 1);
    // The cast shows which class the creator chose for a kind; the zoom-in set remains
    // scanner-based although no scanner is registered here.
    EXPECT_EQ(dynamic_cast<CMIVScannerbasedROISet*>(sets.GetSet(e_ROISET_QUANTIFY_PROFILE)), nullptr);
    EXPECT_NE(dynamic_cast<CMIVScannerbasedROISet*>(sets.GetSet(e_ROISET_ZOOMIN)), nullptr);
}

class ScannerbasedROISetDrawingTest : public platform::testing::GuiTest {};

TEST_F(ScannerbasedROISetDrawingTest, ASetOfAnotherKindHasNoContainerBesideTheScannerAndDrawsNothing) {
    CScannerModes scanner;
    CMIVScannerbasedROISet set(e_ROISET_QUANTIFY_AREAANALYSIS);
    EXPECT_EQ(set.GetContainer(), nullptr);
    EXPECT_FALSE(set.HasContainer());
    EXPECT_EQ(set.GetCount(), 0);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::black);
    // A deep copy, since the drawing context below paints into the image itself.
    const QImage untouched = image.copy();
    {
        CDC dc(image);
        std::vector<SROILabel> labels;
        set.Draw(dc, roi_testing::Context(8, 8), true, labels);
        // SaveDC returns the level it saves, so 1 means that Draw left no saved state behind; one
        // unrestored save would give 2.
        EXPECT_EQ(dc.SaveDC(), 1) << "saved and restored";
        EXPECT_TRUE(labels.empty());
    }
    EXPECT_EQ(image, untouched);
}

} // namespace
