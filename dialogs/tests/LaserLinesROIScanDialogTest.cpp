#include "dialogs/DlgSetLaserLinesROIScan.h"

#include "automation/ModelApplication.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogDriver.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using Driver = platform::testing::DialogDriver;
using Lines = std::map<int32_t, int32_t>;

// Scan regions of the scanner model on the simulated instrument, some with laser-line settings.
class LaserLinesROIScanDialogTest : public PanelsOnInstrumentTest {
protected:
    CROI& AddRegion(const wchar_t* name) {
        auto* roi = new CROI();
        roi->SetName(name);
        Regions().AddROI(roi);
        // The scan regions come with the instrument's lines; each test gives its own.
        roi->RemoveAttachments(CROI::kApplication);
        return *roi;
    }
    template <class Attachment> static void Write(CROI& roi, const Lines& lines) {
        Attachment attachment;
        attachment.insert(lines.begin(), lines.end());
        roi.SetAttachment(attachment, true);
    }
    template <class Attachment> static Lines Read(const CROI& roi) {
        Attachment attachment;
        roi.GetAttachment(attachment);
        return Lines(attachment.begin(), attachment.end());
    }
    CROIContainer& Regions() { return app->GetScanner()->GetScanRoiContainer(); }
    // The boxes on the list, row by row in column order.
    static QList<QCheckBox*> Boxes(const CDlgSetLaserLinesROIScan& dialog) {
        return dialog.GetList()->viewport()->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    }

    Driver driver;
};

TEST_F(LaserLinesROIScanDialogTest, OKWritesTheBoxesIntoTheRegionsThatCarryASetting) {
    CROI& first = AddRegion(L"First");
    Write<CROIAttachmentAOTF>(first, {{0, 7}, {488, 1}, {543, 0}});
    Write<CROIAttachmentChaserAOTF>(first, {{633, 1}});
    CROI& plain = AddRegion(L"Plain");
    Write<CROIAttachmentChaserAOTF>(plain, {{633, 1}});
    CROI& empty = AddRegion(L"Empty");
    Write<CROIAttachmentAOTF>(empty, {});

    CDlgSetLaserLinesROIScan dialog;
    driver.Next([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Set laserlines for ROI Scan");
        CListViewROIScan& list = *dialog.GetList();
        // The region without an AOTF setting has no row; the one with an empty map a row without boxes.
        ASSERT_EQ(list.GetRowCount(), 2);
        EXPECT_EQ(list.GetRowText(1, 0).toStdWString(), empty.GetName().Str());
        const QList<QCheckBox*> boxes = Boxes(dialog);
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_TRUE(boxes[0]->isChecked());
        EXPECT_FALSE(boxes[1]->isChecked());
        EXPECT_TRUE(boxes[2]->isChecked());
        Driver::Screenshot(window, DIALOGS_ARTIFACT_DIR, QStringLiteral("laser-lines-roi-scan.png"));
        boxes[0]->setChecked(false);
        boxes[2]->setChecked(false);
        Driver::Click(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Every line unchecked stores 0 and keeps its key; the line below 1 keeps its value.
    EXPECT_EQ(Read<CROIAttachmentAOTF>(first), (Lines{{0, 7}, {488, 0}, {543, 0}}));
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(first), (Lines{{633, 0}}));
    EXPECT_FALSE(plain.HasAttachment(u"AOTF_SETTING", CROI::kApplication));
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(plain), (Lines{{633, 1}}));
    EXPECT_EQ(Read<CROIAttachmentAOTF>(empty), Lines{});
}

TEST_F(LaserLinesROIScanDialogTest, CancelLeavesTheSettingsAsTheyWere) {
    CROI& region = AddRegion(L"Region");
    Write<CROIAttachmentAOTF>(region, {{488, 1}});
    CDlgSetLaserLinesROIScan dialog;
    driver.Next([&](QDialog& window) {
        ASSERT_EQ(Boxes(dialog).size(), 1);
        Boxes(dialog)[0]->setChecked(false);
        Driver::Click(window, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Read<CROIAttachmentAOTF>(region), (Lines{{488, 1}}));
}

} // namespace
