/*
 * Checks how a record and its regions of interest exchange laser values. The record writes its
 * lines as three attachments to a ROI, each a map from wavelength to value: the intensities of
 * AOTF 10, those of AOTF 70 and the beam-splitter values. AssignRois takes copies of a list, after
 * each ROI in it has either inherited the AOTF values of a held one with the same name or received
 * fresh attachments. Switching the ROI scan on or off moves intensities between the normal and the
 * ROI set.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using CLaserMap = std::map<int32_t, int32_t>;

SVirtualAOTF Aotf(LONG kind, std::initializer_list<std::pair<LONG, LONG>> lines) {
    SVirtualAOTF aotf;
    aotf.Kind = kind;
    LONG index = 0;
    for (const auto& [wavelength, intensity] : lines) {
        SLaserLineSetting line;
        line.Wavelength = wavelength;
        line.LineIndex = index++;
        line.Intensity = intensity;
        line.WelvarValue = wavelength == 488 ? 900 : -1;
        line.AotfKind = kind;
        aotf.Lines.push_back(line);
    }
    return aotf;
}

template <class Attachment> CLaserMap Read(const CROI& roi) {
    Attachment attachment;
    // A missing attachment reads as {-1, -1}, which no test expects, so it cannot be mistaken for
    // an empty map.
    if (!roi.GetAttachment(attachment))
        return {{-1, -1}};
    return attachment;
}

// The caller owns the returned ROI. The tests put it into a list, whose DeleteAll frees it.
CROI* NamedRoi(const wchar_t* name) {
    CROI* roi = roi_testing::ShapeROI<CPSRepSquare>(1, 1, 0, 0).release();
    roi->SetName(name);
    return roi;
}

class VirtualScannerRoisTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        CLSubscriptionRouter::CreateInstance();
        instrument.beamSplitter = true;
        instrument.aotfs = {Aotf(10, {{633, 12}, {488, 0}}), Aotf(70, {{488, 7}})};
        record = new CVirtualScannerSettings(1);
        record->CaptureFromHardware(true);
    }
    void TearDown() override {
        // The record holds copies of its own, so deleting the test's ROIs does not touch them.
        list.DeleteAll();
        record->Release();
        CLSubscriptionRouter::DestroyInstance();
        HermeticTest::TearDown();
    }

    CRecordingVirtualInstrument instrument;
    CVirtualScannerSettings* record = nullptr;
    CROIs list;
};

TEST_F(VirtualScannerRoisTest, TheRecordsLinesBecomeTheRoisThreeAttachments) {
    CROI roi;
    EXPECT_TRUE(record->WriteLaserLineAttachments(roi));
    // A line with both intensities 0 is written too.
    EXPECT_EQ(Read<CROIAttachmentAOTF>(roi), (CLaserMap{{488, 0}, {633, 12}}));
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(roi), (CLaserMap{{488, 7}}));
    EXPECT_EQ(Read<CROIAttachmentWelvar>(roi), (CLaserMap{{488, 900}, {633, -1}}));

    // Writing again replaces them.
    record->SetLaserLineIntensity(10, 0, 20);
    record->WriteLaserLineAttachments(roi);
    EXPECT_EQ(Read<CROIAttachmentAOTF>(roi), (CLaserMap{{488, 0}, {633, 20}}));
    EXPECT_EQ(roi.GetAttachmentList().GetNumberOfChildNodes(), 3);
}

TEST_F(VirtualScannerRoisTest, ARoiNamedLikeAHeldOneCaseAsideTakesOverItsAotfValues) {
    CROIs held;
    held.AddTail(NamedRoi(L"Cell"));
    record->AssignRois(held);
    // The originals can go at once, because the record has already copied them.
    held.DeleteAll();
    CROIAttachmentAOTF kept;
    // The record has no 561 line, so this entry can reach the new ROI only from the held one of
    // the same name.
    kept[561] = 33;
    record->GetRois().GetHead()->SetAttachment(kept, true);
    record->ClearChangeFlags();

    list.AddTail(NamedRoi(L"CELL"));
    list.AddTail(NamedRoi(L"Other"));
    EXPECT_TRUE(record->AssignRois(list));
    CROI* carried = list.GetHead();
    EXPECT_EQ(Read<CROIAttachmentAOTF>(*carried), (CLaserMap{{561, 33}}));
    EXPECT_FALSE(carried->HasAttachment(u"WELVAR_SETTING", u"Quorvel")) << "no fresh attachments";
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(*carried), (CLaserMap{{488, 7}})) << "carried over too";
    // No held ROI is called "Other", so it gets the record's current lines instead.
    EXPECT_EQ(Read<CROIAttachmentAOTF>(**std::next(list.begin())), (CLaserMap{{488, 0}, {633, 12}}));
    EXPECT_EQ(record->GetRois().GetCount(), 2);
    EXPECT_EQ(record->GetRois().GetHead()->GetName(), L"CELL");
    EXPECT_NE(record->GetRois().GetHead(), carried) << "the record holds copies";
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eRoiScan));
}

TEST_F(VirtualScannerRoisTest, AnEmptyListLeavesTheRecordWithoutRoisAndFlagsTheRoiScan) {
    list.AddTail(NamedRoi(L"A"));
    record->AssignRois(list);
    record->ClearChangeFlags();
    CROIs none;
    EXPECT_TRUE(record->AssignRois(none));
    EXPECT_TRUE(record->GetRois().IsEmpty());
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eRoiScan));

    CROIs copies;
    // The target list is not empty at first: copying replaces its contents, even when the record
    // has no ROIs.
    copies.AddTail(NamedRoi(L"stale"));
    record->CopyRoisTo(copies);
    EXPECT_TRUE(copies.IsEmpty());
}

TEST_F(VirtualScannerRoisTest, SwitchingTheRoiScanCarriesTheValuesBetweenTheSets) {
    record->SetLaserLineIntensity(10, 0, 40);
    // Switching on copies the normal 40 into the ROI set. Switching off takes the edited 15 back
    // to the normal set and leaves the ROI intensity at 0.
    record->EnableRoiScan(true);
    EXPECT_EQ(record->GetLaserLineRoiIntensity(10, 0), 40);
    record->SetLaserLineRoiIntensity(10, 0, 15);
    record->EnableRoiScan(false);
    EXPECT_EQ(record->GetLaserLineIntensity(10, 0), 15);
    EXPECT_EQ(record->GetLaserLineRoiIntensity(10, 0), 0);
}

} // namespace
