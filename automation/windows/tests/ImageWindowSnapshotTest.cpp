// Snapshots and pane copies of a real image window, drawn by a strategy that paints one colour.

#include "automation/windows/ModelImages.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "platform/dc/DC.h"

#include <QPainter>

namespace {

using window_testing::WindowModelTest;

constexpr QRgb kPainted = qRgb(200, 40, 10);

// Paints every pane area in one colour, or fails when told to; copies the pane into a new image.
class CPaintingStrategy : public CMIVStrategy {
public:
    explicit CPaintingStrategy(bool& fails) : m_fails(fails) {}
    void UpdateLayout(const RECT*) override {}
    bool Paint(HWND, CDC& dc, const RECT& rect, const CNDGenericRange*) override {
        if (m_fails)
            return false;
        dc.Painter().fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                              QColor(kPainted));
        return true;
    }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    void ClearCache() override {}
    OwnedImage CopyToNewImage(const CString& name) override {
        std::unique_ptr<CNDMultiDimImage> copy =
            documents_testing::DocumentsTest::MakeImage(name, {{NDKind::X, 4}, {NDKind::Y, 4}}, 1, {});
        copy->SetNameAndComment(name, L"Copied from Viewer");
        return OwnedImage(copy.release());
    }

private:
    bool& m_fails;
};

class ImageWindowSnapshotTest : public WindowModelTest {
protected:
    void SetUp() override {
        WindowModelTest::SetUp();
        m_previousCreator = CModelImageViewer::SetStrategyCreator([this](CMIVViewerModel&, CMIVContext&) {
            return CMIVStrategySelector::SStrategies{nullptr, std::make_unique<CPaintingStrategy>(m_fails),
                                                     nullptr};
        });
        m_experiment = &AddExperiment();
        AddImage(*m_experiment, L"Shown", {{NDKind::X, 16}, {NDKind::Y, 16}});
        AddImage(*m_experiment, L"Snapshot_00", {{NDKind::X, 4}, {NDKind::Y, 4}});
        m_viewer = dynamic_cast<CModelViews*>(m_experiment->GetWindows())->GetWindow(0);
        m_viewer->SelectImage(L"Shown");
    }
    void TearDown() override {
        CModelImageViewer::SetStrategyCreator(m_previousCreator);
        WindowModelTest::TearDown();
    }
    // Two panes side by side in a view of 84 x 44.
    void LayOutPanes() {
        m_viewer->SetViewRect(RECT{0, 0, 84, 44});
        m_viewer->GetContext().SetPaneCount(2);
        m_viewer->GetContext().GetPane(0).SetRect(RECT{0, 0, 42, 44});
        m_viewer->GetContext().GetPane(1).SetRect(RECT{42, 0, 84, 44});
        m_viewer->SelectPane(1, false);
    }
    CNDMultiDimImage* Find(const wchar_t* name) {
        auto* images = dynamic_cast<CModelImages*>(m_experiment->GetImages());
        CNDAImage* image = images ? images->FindImageByName(name) : nullptr;
        return image ? image->AsMultiDimImage() : nullptr;
    }
    int32_t ImageCount() { return m_experiment->GetImages()->GetChildCount(); }
    static uint32_t Size(const CNDMultiDimImage& image, int32_t index) {
        CNDDimensionSingle dimension;
        return image.GetDimension(index, dimension) ? dimension.GetSize() : 0;
    }

    bool m_fails = false;
    CModelExperiment* m_experiment = nullptr;
    CModelImageViewer* m_viewer = nullptr;
    CModelImageViewer::StrategyCreator m_previousCreator;
};

TEST_F(ImageWindowSnapshotTest, PaneSnapshotsTakeTheNextFreeNamesAndThePanesPicture) {
    LayOutPanes();
    ASSERT_TRUE(m_viewer->RememberActivePaneSnapShot());
    ASSERT_TRUE(m_viewer->RememberActivePaneSnapShot());
    const CNDMultiDimImage* first = Find(L"Snapshot_01");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Find(L"Snapshot_02"), nullptr);
    EXPECT_EQ(first->GetComment(), CString(L"Snapshot of single pane"));
    // The pane's inner rectangle, 38 x 40.
    EXPECT_EQ(Size(*first, 0), 38u);
    EXPECT_EQ(Size(*first, 1), 40u);
    const std::vector<BYTE> samples = documents_testing::DocumentsTest::Samples(*first);
    ASSERT_GE(samples.size(), 3u * 38 * 40);
    EXPECT_EQ(samples[0], qRed(kPainted));
    EXPECT_EQ(samples[1], qGreen(kPainted));
    EXPECT_EQ(samples[3 * 38 * 40 - 1], qBlue(kPainted));
}

TEST_F(ImageWindowSnapshotTest, AViewerSnapshotShowsAllPanesAndAFailedDrawingMakesNothing) {
    LayOutPanes();
    ASSERT_TRUE(m_viewer->RememberViewerSnapShot());
    const CNDMultiDimImage* all = Find(L"Snapshot_01");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetComment(), CString(L"Snapshot of all panes"));
    EXPECT_EQ(Size(*all, 0), 80u);
    EXPECT_EQ(Size(*all, 1), 40u);

    const int32_t before = ImageCount();
    m_fails = true;
    EXPECT_FALSE(m_viewer->RememberViewerSnapShot());
    EXPECT_FALSE(m_viewer->RememberActivePaneSnapShot());
    EXPECT_EQ(ImageCount(), before);
}

TEST_F(ImageWindowSnapshotTest, WithoutACurrentPaneOrAChartNothingIsMade) {
    const int32_t before = ImageCount();
    m_viewer->GetContext().SetPaneCount(0);
    EXPECT_EQ(m_viewer->CreatePanePrintItem(), nullptr);
    EXPECT_TRUE(m_viewer->RememberActivePaneSnapShot());
    EXPECT_TRUE(m_viewer->RememberChartSnapShot());
    EXPECT_EQ(ImageCount(), before);
    // A window without laid-out panes prints at 100 x 100.
    std::unique_ptr<CPrintItem> item = m_viewer->CreateViewerPrintItem();
    EXPECT_EQ(item->GetWidth(), 100);
    EXPECT_EQ(item->GetHeight(), 100);
}

TEST_F(ImageWindowSnapshotTest, ThePanesImageBecomesAnImageOfTheExperiment) {
    LayOutPanes();
    const int32_t before = ImageCount();
    ASSERT_TRUE(m_viewer->RememberActivePaneImage());
    EXPECT_EQ(ImageCount(), before + 1);
    const CNDMultiDimImage* copy = Find(L"Shown_00");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComment(), CString(L"Copied from Viewer"));
    EXPECT_EQ(m_experiment->GetImageCollection()->GetAt(m_experiment->GetImageCollection()->GetCount() - 1),
              copy);
}

} // namespace
