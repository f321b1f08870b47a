/*
 * Covers copying, cutting and pasting ROIs between containers through a clipboard block.
 * CopySelection puts the selected ROIs into one block, and Paste builds new ROIs from it, shifted
 * by an offset, and selects them. The block stands on its own, so it outlives the ROIs it came
 * from, and a damaged block leaves the target unchanged. Fill supplies two selected ROIs to the
 * tests, and the recorder member takes the clipboard's place.
 */
#include "platform/testing/ClipboardRecorder.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROIAttachmentSlicePositions.h"
#include "roi/core/ROIClipboardBlock.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIClipboardTest : public platform::testing::HermeticTest {
protected:
    // A container with a named circle that carries slice positions, and a polygon with a hole.
    static void Fill(CROIContainer& container) {
        auto circle = ShapeROI<CPSRepCircle>(8, 6, 20, 30);
        circle->SetName(L"nucleus");
        circle->SetColour(RGB(1, 2, 3));
        circle->m_fillMode = CROI::kFillSolid;
        CROIAttachmentSlicePositions slices;
        slices.assign({0.5, 1.5});
        circle->SetAttachment(slices, false);
        auto holed = PolygonROI(Square(40, 40, 60, 60));
        holed->SetInvertedOnClosedContours(true);
        CROIs rois;
        // Ownership goes to the container with AddROI; the local list merely names the ROIs to
        // select.
        for (CROI* roi : {circle.release(), holed.release()}) {
            CROIContext context = Context(256, 128, 40, 20);
            context.flags[1] = true;
            roi->SetContext(context, true);
            container.AddROI(roi);
            rois.AddTail(roi);
        }
        container.SelectROIs(rois, false);
    }

    platform::testing::ClipboardRecorder m_clipboard;
};

// Gives the pointers themselves, so comparing two lists shows whether the ROIs are the same
// objects in the same order.
std::vector<CROI*> Listed(CROIContainer& container) {
    return std::vector<CROI*>(container.GetROIs()->begin(), container.GetROIs()->end());
}

TEST_F(ROIClipboardTest, EachPasteBuildsItsOwnCompleteROIsAlsoAfterTheOriginalsWent) {
    CROIContainer target;
    const double offset[2] = {3, 4};
    {
        CROIContainer source;
        Fill(source);
        ASSERT_TRUE(source.CopySelection());
        ASSERT_TRUE(target.CanPaste());
        ASSERT_TRUE(target.Paste(offset));
        source.DeleteAllROIs();
    }
    ASSERT_TRUE(target.Paste(offset)) << "the block does not refer to the copied ROIs";
    const std::vector<CROI*> pasted = Listed(target);
    ASSERT_EQ(pasted.size(), 4u);
    EXPECT_EQ(target.GetSelection()->GetCount(), 2) << "the last paste is selected";
    EXPECT_EQ(*target.GetSelection()->begin(), pasted[2]);

    // Indices 0 and 1 come from the first paste, 2 and 3 from the second. Both circles have number
    // 1, so a number does not identify an ROI within a container.
    for (CROI* circle : {pasted[0], pasted[2]}) {
        EXPECT_EQ(circle->GetName(), CString(L"nucleus"));
        EXPECT_EQ(circle->GetNumber(), 1);
        EXPECT_EQ(circle->GetColour(), RGB(1, 2, 3));
        EXPECT_EQ(circle->m_fillMode, CROI::kFillSolid);
        EXPECT_EQ(circle->GetContext().width, 256u);
        EXPECT_TRUE(circle->GetContext().GetFlag(1));
        EXPECT_EQ(circle->GetReferenceContext(), circle->GetContext());
        // 20 + 3 for both pastes: the offset applies to the copied position and does not add up.
        EXPECT_EQ(circle->GetTranslation().x(), 23);
        EXPECT_EQ(circle->GetSize().y(), 6);
        EXPECT_FALSE(circle->IsRealWorldSizeOn());
        CROIAttachmentSlicePositions slices;
        ASSERT_TRUE(circle->GetAttachment(slices));
        EXPECT_EQ(static_cast<const std::vector<double>&>(slices), (std::vector<double>{0.5, 1.5}));
    }
    EXPECT_TRUE(pasted[1]->AllContoursInverted());
    EXPECT_EQ(pasted[1]->GetChecksum(), pasted[3]->GetChecksum());

    const double away[2] = {50, 0};
    pasted[0]->Translate(away);
    EXPECT_EQ(pasted[2]->GetTranslation().x(), 23) << "the two pastes share nothing";
}

TEST_F(ROIClipboardTest, ADamagedBlockIsRefusedAndNothingChanges) {
    CROIContainer source;
    Fill(source);
    CROIs* selected = source.GetSelection();
    const std::vector<BYTE> good = roi_clipboard::Write(*selected);
    ASSERT_FALSE(good.empty());
    // The bytes after the version claim far more ROIs than 4096 bytes can hold, which has to be
    // refused.
    std::vector<BYTE> manyROIs = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    manyROIs.resize(4096, 0);
    std::vector<BYTE> badVersion = good;
    badVersion[0] = 2;
    // One extra byte is enough: a block must end exactly where its data ends.
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    std::vector<BYTE> notXml = {1, 0, 0, 0, 1, 0, 0xFF, 0xFE, 0xFF, 3, 'a', 0, 'b', 0, 'c', 0};
    notXml.resize(200, 0);
    const std::vector<BYTE> half(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));

    CROIContainer target;
    // The target starts with ROIs of its own, so any that were lost or rebuilt would show.
    Fill(target);
    const std::vector<CROI*> before = Listed(target);
    const uint32_t checksum = target.GetChecksum();
    struct Case {
        const char* what;
        std::vector<BYTE> block;
    };
    for (const Case& c : {Case{"empty", {}}, Case{"cut short", half}, Case{"more ROIs than bytes", manyROIs},
                          Case{"unknown version", badVersion}, Case{"bytes after the end", trailing},
                          Case{"no XML", notXml}}) {
        m_clipboard.Replace(CROIContainer::kClipboardFormat, c.block);
        const double offset[2] = {1, 1};
        EXPECT_FALSE(target.Paste(offset)) << c.what;
        EXPECT_EQ(Listed(target), before) << c.what;
        EXPECT_EQ(target.GetSelection()->GetCount(), 2) << c.what;
        EXPECT_EQ(target.GetChecksum(), checksum) << c.what;
    }
    // The same container accepts the undamaged block, so the refusals above came from the damage.
    m_clipboard.Replace(CROIContainer::kClipboardFormat, good);
    const double offset[2] = {0, 0};
    EXPECT_TRUE(target.Paste(offset)) << "the block itself is sound";
}

TEST_F(ROIClipboardTest, WithoutAClipboardNeitherCopyNorPasteDoesAnything) {
    platform::ClipboardBackend saved = platform::SetClipboardBackend({});
    CROIContainer container;
    Fill(container);
    // These checks do not end the test when they fail, so the saved backend is still put back
    // afterwards.
    EXPECT_FALSE(container.CopySelection());
    EXPECT_FALSE(container.CutSelection());
    EXPECT_EQ(container.GetROICount(), 2) << "a failed cut deletes nothing";
    EXPECT_FALSE(container.CanPaste());
    const double offset[2] = {0, 0};
    EXPECT_FALSE(container.Paste(offset));
    platform::SetClipboardBackend(std::move(saved));

    EXPECT_TRUE(container.CutSelection());
    EXPECT_EQ(container.GetROICount(), 0);
    // The one put is the last cut's; the attempts without a backend did not reach the recorder.
    EXPECT_EQ(m_clipboard.PutCount(), 1);
}

} // namespace
