// The real image-window model drawing through the standard strategy into a real view's off-screen
// image while an image in the store service is written block by block, as a scan writes it.

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LPublisher.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/views/ViewerView.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using documents_testing::DocumentsTest;

constexpr uint32_t kSide = 64;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kBlockRows = 16;

// Squares of 8 x 8 samples, the second channel mirrored.
BYTE Pattern(uint32_t channel, uint32_t x, uint32_t y) {
    const uint32_t value = ((x / 8) * 29 + (y / 8) * 53 + 17) % 256;
    return BYTE(channel == 0 ? value : 255 - value);
}

class ImageWindowDrawingTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        platform::GuiQueue::SetMain(m_queue);
    }
    void TearDown() override {
        m_view.reset();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    // Where pane p shows the square image: centred in its inner rectangle.
    static RECT ImagePlace(CModelImageViewer& viewer, int32_t pane) {
        const RECT inner = viewer.GetContext().GetPane(pane).GetInnerRect();
        const int32_t side = std::min(inner.right - inner.left, inner.bottom - inner.top);
        const int32_t left = inner.left + (inner.right - inner.left - side) / 2;
        const int32_t top = inner.top + (inner.bottom - inner.top - side) / 2;
        return RECT{left, top, left + side, top + side};
    }
    QRgb ShownAt(CModelImageViewer& viewer, int32_t pane, uint32_t x, uint32_t y) {
        const RECT place = ImagePlace(viewer, pane);
        const int32_t side = place.right - place.left;
        return m_view->GetOffScreenImage().pixel(place.left + int32_t((x + 0.5) * side / kSide),
                                                 place.top + int32_t((y + 0.5) * side / kSide));
    }
    // The colour of the catalogue's gray table of 256 entries for the value.
    static QRgb Gray(BYTE value) {
        CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
        CNDLookUpTable* table = catalogue->AddLUTReferenceByName(L"Gray", 256, false);
        BYTE red = 0, green = 0, blue = 0;
        EXPECT_TRUE(table && table->GetEntryRGB(value, red, green, blue));
        catalogue->ReleaseLUTReference(table);
        EXPECT_TRUE(red == green && green == blue) << int(value);
        return qRgb(red, green, blue);
    }

    // Writes the pattern into rows [first, first + kBlockRows) of both channels and announces the
    // block as the scan engine does.
    static void ScanBlock(CNDMultiDimImage& image, uint32_t first) {
        KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushSync);
        ASSERT_NE(access, nullptr);
        for (uint32_t c = 0; c < kChannels; ++c)
            for (uint32_t y = first; y < first + kBlockRows; ++y)
                for (uint32_t x = 0; x < kSide; ++x)
                    access->GetMemoryPtr()[(c * kSide + y) * kSide + x] = Pattern(c, x, y);
        access->Release();
        const CNDGenericRange block(CNDGenericCoordinate({0, int32_t(first), 0}),
                                    CNDGenericCoordinate({int32_t(kSide - 1), int32_t(first + kBlockRows - 1),
                                                          int32_t(kChannels - 1)}));
        CLPublisher::PublishNew(
            new TM_SCN_Update(&image, std::make_unique<CNDGenericRange>(block), TM_SCN_Update::kLines));
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::unique_ptr<CViewerView> m_view;
};

TEST_F(ImageWindowDrawingTest, AnImageWrittenBlockByBlockBuildsUpInTheViewThroughTheGrayTable) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& scan =
        AddImage(experiment, L"Scan", {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, kChannels}},
                 1, [](uint64_t) { return BYTE(0); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Scan");
    m_view = std::make_unique<CViewerView>(viewer);
    m_view->resize(300, 160);

    CLPublisher::PublishNew(new TM_SCN_Update(&scan, nullptr, TM_SCN_Update::kStarted));
    m_queue->Drain();
    const CNDLUTDescription gray = CDBLookUpTables::GetInstance()->FindByName(L"Gray");
    ASSERT_FALSE(gray.GetName().IsEmpty());
    for (int32_t c = 0; c < int32_t(kChannels); ++c)
        viewer.SetChannelLUT(c, gray, false);
    m_view->Redraw();
    ASSERT_EQ(viewer.GetPaneCount(), int32_t(kChannels));
    EXPECT_EQ(ShownAt(viewer, 0, 3, 60), Gray(0));
    EXPECT_EQ(ShownAt(viewer, 1, 60, 3), Gray(0));

    for (uint32_t first = 0; first < kSide; first += kBlockRows) {
        const QImage before = m_view->GetOffScreenImage().copy();
        ScanBlock(scan, first);
        m_queue->Drain();

        for (int32_t pane = 0; pane < int32_t(kChannels); ++pane) {
            for (uint32_t y = first; y < first + kBlockRows; y += 5)
                for (uint32_t x = 1; x < kSide; x += 9)
                    EXPECT_EQ(ShownAt(viewer, pane, x, y), Gray(Pattern(uint32_t(pane), x, y)))
                        << pane << " " << x << "," << y;
            if (first + kBlockRows < kSide) {
                EXPECT_EQ(ShownAt(viewer, pane, 30, first + kBlockRows + 2), Gray(0)) << pane;
            }
        }
        // Only the block's rows were painted again: every changed pixel lies in their band.
        const RECT place = ImagePlace(viewer, 0);
        const double scale = double(place.right - place.left) / kSide;
        const int top = place.top + int(first * scale) - 1;
        const int bottom = place.top + int((first + kBlockRows) * scale) + 1;
        int changedOutside = 0;
        int changedInside = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != m_view->GetOffScreenImage().pixel(x, y))
                    ++(y >= top && y <= bottom ? changedInside : changedOutside);
        EXPECT_EQ(changedOutside, 0) << first;
        EXPECT_GT(changedInside, 0) << first;
    }

    // The image built up block by block is the one a full redraw paints.
    const QImage built = m_view->GetOffScreenImage().copy();
    m_view->Invalidate();
    m_view->Redraw();
    EXPECT_EQ(m_view->GetOffScreenImage(), built);
}

TEST_F(ImageWindowDrawingTest, BlocksForAViewThatIsGoneAreDroppedWithoutHarm) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& scan =
        AddImage(experiment, L"Scan", {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, kChannels}});
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Scan");
    m_view = std::make_unique<CViewerView>(viewer);
    m_view->resize(300, 160);
    m_view->Redraw();
    m_view.reset();

    ScanBlock(scan, 0);
    m_queue->Drain();
    EXPECT_EQ(viewer.GetPaneCount(), int32_t(kChannels));
}

// The window computes its panes again only when its state differs from the one they were drawn with.
TEST_F(ImageWindowDrawingTest, AChangedOverlayMethodAloneRecomputesThePanesOnceAndTheNextPaintNothing) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Stored", {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, kChannels}}, 1,
             [](uint64_t offset) { return BYTE(offset % 251); });
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    viewer.SelectImage(L"Stored");
    m_view = std::make_unique<CViewerView>(viewer);
    m_view->resize(300, 160);
    m_view->Redraw();
    ASSERT_EQ(viewer.GetPaneCount(), int32_t(kChannels));
    // A computation starts from a new input stage: the mark on the first one tells whether one ran.
    const auto mark = [&] { viewer.GetContext().GetStage(0).images.SetNameAndComment(L"drawn", L""); };
    const auto recomputed = [&] { return viewer.GetContext().GetStage(0).images.GetName() != L"drawn"; };
    mark();
    m_view->Redraw();
    EXPECT_FALSE(recomputed()) << "nothing changed";

    viewer.SetOverlayMethod(2);
    EXPECT_TRUE(recomputed());
    mark();
    m_view->Redraw();
    EXPECT_FALSE(recomputed()) << "the drawn state took the change";
    EXPECT_EQ(viewer.GetPaneCount(), int32_t(kChannels));
}

} // namespace
