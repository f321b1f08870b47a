// The masked-cytofluorogram table of an image window whose own strategy computed the mask: the window
// shows two channels with the mask on, a region drawn on their cytofluorogram selects the bright pixels
// of channel 1, and the table measures the mask the window's computation left in its record.

#include "Applications/quantification/views/MQVCFMaskAnalysis.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "controls/lists/GXGridTable.h"
#include "imagemodel/DBLookUpTables.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/display/tests/DisplayImages.h"
#include "viewer/miv/MIVStrategyA.h"
#include "viewer/miv/tests/StandInViewer.h"

#include <QDir>

namespace {

using namespace analysis_testing;
using namespace view_testing;

// The window the quantification view reads, over the context its strategy works in.
class CStrategyWindow : public CStateWindow {
public:
    explicit CStrategyWindow(CStandInViewer& viewer) : m_viewer(viewer) {}
    CMIVState& GetState() override { return m_viewer.m_state; }
    CMIVContext& GetContext() override { return m_viewer.m_context; }

private:
    CStandInViewer& m_viewer;
};

class CFMaskFromWindowTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        window->Release();
        window = new CStrategyWindow(m_viewer);
        m_grid = std::make_unique<CGXGridTable>();
    }
    void TearDown() override {
        m_grid.reset();
        m_strategy.reset();
        m_data.CutCache(0);
        m_image.reset();
        m_viewer.m_luts.clear();
        CDBLookUpTables::DestroyInstance();
        ViewTest::TearDown();
    }

    // Two channels of 8 x 8 pixels over 8 µm: channel 1 bright (200) in its left half, 10 in its right;
    // channel 2 everywhere 50.
    void ShowTwoChannels() {
        m_image = RawImage({{NDKind::X, 8, Q(0, L"m"), Q(8e-6, L"m")},
                            {NDKind::Y, 8, Q(0, L"m"), Q(8e-6, L"m")},
                            {NDKind::Channel, 2}},
                           1, 8);
        WriteSamples<uint8_t>(*m_image,
                              [](size_t i) { return uint8_t(i < 64 ? (i % 8 < 4 ? 200 : 10) : 50); });
        m_viewer.m_image = m_image.get();
        for (int c = 0; c < 2; ++c)
            m_viewer.m_luts.push_back(IndexTable(256));
        m_viewer.m_state.SetChannelMask(3);
    }
    // A region on the cytofluorogram, in sample values of channel 1 (x) and channel 2 (y).
    void DrawOnTheCytofluorogram(double left, double top, double right, double bottom) {
        CROI* region = Box(left, top, right, bottom).release();
        region->SetContext(roi_testing::Context(256, 256), true);
        m_viewer.m_context.GetROISet(2)->GetContainer()->AddROI(region);
    }

    // A named region of the image that the table measures.
    void MeasureIn(const wchar_t* name, double left, double top, double right, double bottom) {
        CROI* region = Box(left, top, right, bottom).release();
        region->SetName(name);
        m_viewer.m_context.GetROISet(e_ROISET_CFMASK)->GetContainer()->AddROI(region);
    }

    CStandInViewer m_viewer{BlankImage(1040, 520)};
    CMIVStrategyData m_data{&m_viewer, &m_viewer.m_context};
    std::unique_ptr<CMIVStrategy> m_strategy;
    std::unique_ptr<CNDMultiDimImage> m_image;
    std::unique_ptr<CGXGridTable> m_grid;
    CMQVCFMaskAnalysis m_view;
};

TEST_F(CFMaskFromWindowTest, TheTableMeasuresTheMaskThatTheWindowsCytofluorogramMade) {
    ShowTwoChannels();
    CMIVState& state = m_viewer.m_state;
    state.SetOverlayFlags(CMIVState::kFlagCyto2D);
    state.SetMaskShown(true);
    DrawOnTheCytofluorogram(100, 0, 256, 256);
    MeasureIn(L"Left", 0, 0, 4, 8);
    MeasureIn(L"Right", 4, 0, 8, 8);
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_NE(m_viewer.m_context.GetBLOBCache().GetMaskImage(), nullptr) << "the window's mask is shared";

    m_view.SetOwners(window, nullptr);
    m_view.FillTable(*m_grid);
    ASSERT_EQ(m_grid->GetColCount(), 4u);
    ASSERT_EQ(m_grid->GetRowCount(), 26u);
    EXPECT_EQ(m_grid->GetValueRowCol(2, 2), CString(L"Image"));
    EXPECT_EQ(m_grid->GetValueRowCol(2, 3), CString(L"Left"));
    EXPECT_EQ(m_grid->GetValueRowCol(2, 4), CString(L"Right"));
    // Cells of the numbers: the whole image, then Left and Right.
    const auto number = [&](uint32_t row, uint32_t column) {
        double value = -1;
        EXPECT_TRUE(m_grid->GetNumberRowCol(row, column, value)) << row << ", " << column;
        return value;
    };
    EXPECT_EQ(number(5, 2), 64.0);
    EXPECT_EQ(number(6, 2), 32.0) << "the bright half is masked";
    EXPECT_EQ(number(6, 3), 32.0);
    EXPECT_EQ(number(6, 4), 0.0);
    EXPECT_NEAR(number(7, 2), 64.0, 1e-9) << "µm²";
    EXPECT_NEAR(number(8, 2), 32.0, 1e-9);
    EXPECT_EQ(m_grid->item(9, 2)->text(), QString("50.00%"));
    EXPECT_EQ(number(14, 2), 32 * 200.0 + 32 * 10.0);
    EXPECT_EQ(number(15, 2), 32 * 200.0);
    EXPECT_EQ(number(15, 4), 0.0);
    EXPECT_EQ(number(21, 2), 64 * 50.0);
    EXPECT_EQ(number(22, 2), 32 * 50.0);
    EXPECT_EQ(m_grid->item(14, 2)->text(), QString("6,720"));

    m_grid->resize(640, 560);
    const QImage shown = m_grid->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(QUANT_VIEWS_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(QUANT_VIEWS_ARTIFACT_DIR) + "/masked-cytofluorogram-table.png"));

    // Without the region nothing is masked any more, and the table says so.
    m_viewer.m_context.GetROISet(2)->GetContainer()->DeleteAllROIs();
    m_viewer.m_recompute = true;
    m_strategy->Recalculate(false);
    m_view.FillTable(*m_grid);
    EXPECT_EQ(number(6, 2), 0.0);
}

} // namespace
