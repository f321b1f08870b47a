// The chart base over an image window's context and a recording grid: curves coloured by the ROIs of
// pane 0's set, pane and chart ranges with their rounding and the display state's scales, and the
// statistics table with its columns, headings and tints.

#include "Applications/core/QuantificationViews.h"
#include "Applications/core/testing/RecordingGrid.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using namespace analysis_testing;
using grid_testing::CRecordingGrid;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = 0xDCDCDC;

CQuantity Number(double value) {
    return CQuantity(value, CUnit());
}

// A profile whose raw 8-bit samples read as their values.
CNDMultiDimImage* Curve(const std::vector<uint8_t>& samples) {
    auto image = RawImage({{NDKind::X, uint32_t(samples.size()), Q(0, L"m"), Q(4e-6, L"m")}}, 1, 8);
    image->GetDescription()->GetSampleDescription().SetMaximumValue(256, L"");
    WriteAll<uint8_t>(*image, samples);
    return image.release();
}

CNDImageCollection* Collection(std::vector<CNDAImage*> members) {
    auto* collection = new CNDImageCollection;
    for (CNDAImage* member : members)
        collection->Add(member);
    return collection;
}

// A chart whose result the test gives; each curve reports one statistic, its curve index.
class CGivenChart : public CMQVQuantificationChart {
public:
    using CMQVQuantificationChart::GetCurveColour;

    CString GetTitle() const override { return L"Given"; }
    int32_t GetROISetIndex() const override { return e_ROISET_QUANTIFY_HISTOGRAMM; }
    bool SupportsStatistics() const override { return statistics; }
    bool NeedsNewResult(CMIVContext&, const CMQVResultHolder& result) override { return renew || !result; }

    std::function<CNDAImage*()> make;
    bool statistics = true;
    bool renew = true;
    int32_t created = 0;

protected:
    CNDAImage* CreateResult(CMIVContext&) override {
        ++created;
        return make();
    }
    void ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage&, int32_t,
                           int32_t element) override {
        pools.push_back(poolOf ? poolOf(element) : CParameterPool{CParameter(L"Index", Number(element))});
    }

public:
    std::function<CParameterPool(int32_t element)> poolOf;
};

class ChartBaseTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Two analysed channels.
        std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
        for (int32_t c = 0; c < 2; ++c)
            channels.push_back(RawImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 1, 8));
        Analysed(std::move(channels));
        PaneShows(e_ROISET_QUANTIFY_HISTOGRAMM);
        chart.SetOwners(window, nullptr);
    }
    void TearDown() override {
        // The chart's result lives in the store, which ends with the fixture.
        owned.reset();
        ViewTest::TearDown();
    }
    void Show() {
        chart.Analyse(Context(), nullptr);
        chart.UpdateDisplay(Context());
    }

    std::unique_ptr<CGivenChart> owned = std::make_unique<CGivenChart>();
    CGivenChart& chart = *owned;
};

TEST_F(ChartBaseTest, TintsScaleEachComponentAgainstTheOnesAlreadyScaled) {
    const struct {
        COLORREF colour, tint;
    } cases[] = {
        {kRed, RGB(255, 230, 220)},         {RGB(0, 0, 255), RGB(230, 220, 255)},
        {RGB(0, 0, 0), RGB(234, 230, 220)}, {kWhite, RGB(234, 232, 228)},
        {kLightGrey, RGB(234, 232, 228)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeTintColour(c.colour), c.tint) << std::hex << c.colour;
}

TEST_F(ChartBaseTest, YRangesRoundOutwardToFivesOfTheSmallerDecade) {
    const struct {
        double low, high, roundedLow, roundedHigh;
    } cases[] = {
        {0, 7.5, -5, 10}, {0, 20, -5, 25}, {0.25, 0.75, 0.245, 0.755}, {-3.7, 0, -5, 5}, {-3.7, -1.2, -5, 5},
    };
    for (const auto& c : cases) {
        CQuantity low = Number(c.low), high = Number(c.high);
        CMQVQuantificationChart::RoundYRangeOutward(low, high);
        EXPECT_NEAR(low.GetValue(), c.roundedLow, 1e-12) << c.low << " " << c.high;
        EXPECT_NEAR(high.GetValue(), c.roundedHigh, 1e-12) << c.low << " " << c.high;
    }
}

TEST_F(ChartBaseTest, APaneWithoutCurvesSpansEverythingAndTheStateKeepsOrGivesTheScale) {
    // Pane 0's data lie between 5 and 20; pane 1 gets no curve.
    chart.make = [] { return Collection({Collection({Curve({5, 10, 20})}), Collection({})}); };
    Show();
    ASSERT_EQ(chart.GetTotalPaneCount(), 2);
    CQuantity xMin, xMax, yMin, yMax;
    chart.GetAxisRanges(xMin, xMax, yMin, yMax, 0);
    EXPECT_DOUBLE_EQ(yMin.GetValue(), -5);
    EXPECT_DOUBLE_EQ(yMax.GetValue(), 25);
    EXPECT_DOUBLE_EQ(xMax.GetValue(), 4e-6);
    // The automatic scale keeps the rounded range for the pane.
    EXPECT_DOUBLE_EQ(window->state.GetChartRange(0).second.GetValue(), 25);

    chart.GetRanges(xMin, xMax, yMin, yMax, 1);
    EXPECT_EQ(xMin.GetValue(), -1e36);
    EXPECT_EQ(xMax.GetValue(), 1e36);
    chart.GetRanges(xMin, xMax, yMin, yMax, -1);
    EXPECT_EQ(std::vector({xMin.GetValue(), xMax.GetValue(), yMin.GetValue(), yMax.GetValue()}),
              std::vector({-1e36, 1e36, -1e36, 1e36}));

    // The manual scale gives the stored range instead.
    window->state.SetManualChartScaling(1);
    window->state.SetChartRange(0, Number(-1), Number(50));
    chart.GetAxisRanges(xMin, xMax, yMin, yMax, 0);
    EXPECT_DOUBLE_EQ(yMin.GetValue(), -1);
    EXPECT_DOUBLE_EQ(yMax.GetValue(), 50);
}

TEST_F(ChartBaseTest, PoolsOfPanesFollowOneAnotherWithChannelAndROIHeadingsAndTints) {
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Light", kWhite, 2, 2, 6, 6);
    // Pane 0 holds two curves, pane 1 one: their pools take columns 1, 4 and 7.
    chart.make = [] {
        return Collection({Collection({Curve({1, 2}), Curve({3, 4})}), Collection({Curve({5, 6})})});
    };
    Show();
    EXPECT_EQ(chart.GetCurveColour(0), kRed);
    // A white ROI's curve is drawn black.
    EXPECT_EQ(chart.GetCurveColour(1), RGB(0, 0, 0));
    EXPECT_EQ(chart.GetCurveColour(2), RGB(0, 0, 0));

    CRecordingGrid grid;
    chart.FillTable(grid);
    EXPECT_EQ(grid.GetColCount(), 9u);
    EXPECT_EQ(grid.GetRowCount(), 3u);
    const struct {
        uint32_t row, column;
        const wchar_t* text;
    } cells[] = {
        {1, 1, L"chan 1"}, {1, 4, L""},      {1, 7, L"chan 2"}, {2, 1, L"Red:"},  {2, 4, L"Light:"},
        {2, 7, L"Red:"},   {3, 1, L"Index"}, {3, 2, L"="},      {3, 4, L"Index"}, {3, 7, L"Index"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.column), CString(c.text)) << c.row << "," << c.column;
    EXPECT_EQ(grid.GetValueRowCol(3, 6), CQuantity(1, CUnit()).Format(0, 0, 5, 2));
    EXPECT_EQ(grid.GetBackground(2, 1), kRed);
    EXPECT_EQ(grid.GetBackground(3, 3), RGB(255, 230, 220));
    // White heads its columns in light grey.
    EXPECT_EQ(grid.GetBackground(2, 4), kLightGrey);
    EXPECT_EQ(grid.GetBackground(3, 5), RGB(234, 232, 228));
    // Read-only, the grid's own header row and column hidden, painted once at the end.
    EXPECT_TRUE(grid.GetStyleRowCol(2, 5).readOnly.value_or(false));
    EXPECT_EQ(grid.GetColWidth(0), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 0);
    EXPECT_EQ(grid.redraws, 1);
    EXPECT_FALSE(grid.redrawnWhileLocked);
    EXPECT_FALSE(grid.IsLockUpdate());
}

// While the pane edits another set (the scale bars, their window open), the table goes on naming and
// tinting the regions the chart measured.
TEST_F(ChartBaseTest, TheTableNamesTheMeasuredRegionsWhileThePaneEditsAnotherSet) {
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    AddBox(e_ROISET_SCALEBAR, L"Bar", kWhite, 0, 0, 2, 2);
    chart.make = [] { return Collection({Curve({1, 2})}); };
    Show();
    PaneShows(e_ROISET_SCALEBAR);
    CRecordingGrid grid;
    chart.FillTable(grid);
    EXPECT_EQ(grid.GetValueRowCol(2, 1), CString(L"Red:"));
    EXPECT_EQ(grid.GetBackground(2, 1), kRed);
    EXPECT_EQ(chart.GetCurveColour(0), kRed);
}

// A small and a large region: both areas read in one unit, and a small statistic in digits, not in the
// exponent form.
TEST_F(ChartBaseTest, EveryCurvesValuesOfAUnitReadWithOnePrefixAndSmallOnesInDigits) {
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Small", kRed, 0, 0, 1, 1);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Large", kRed, 0, 0, 6, 6);
    chart.make = [] { return Collection({Collection({Curve({1, 2}), Curve({3, 4})})}); };
    chart.poolOf = [](int32_t element) {
        return CParameterPool{CParameter(L"Area", Q(element == 0 ? 4.3e-13 : 3.05e-9, L"m*m")),
                              CParameter(L"Skewness", Number(element == 0 ? 0.005 : -0.000123456))};
    };
    Show();
    CRecordingGrid grid;
    chart.FillTable(grid);
    const struct {
        uint32_t row, column;
        const wchar_t* text;
    } cells[] = {
        {3, 3, L" 0.43 \u00B5m\u00B2"},
        {3, 6, L"3050.00 \u00B5m\u00B2"},
        {4, 3, L"0.00500"},
        {4, 6, L"-0.000123"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.column).ToUtf8(), CString(c.text).ToUtf8())
            << c.row << "," << c.column;
}

TEST_F(ChartBaseTest, AnAnalysisMeasuresPaneZerosROIsInTheAnalysedImagesAndKeepsAResultItMayReuse) {
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    chart.make = [] { return Collection({Curve({1, 2})}); };
    Show();
    const CROIContext& geometry =
        Context().GetROISet(e_ROISET_QUANTIFY_HISTOGRAMM)->GetContainer()->GetContext();
    EXPECT_EQ(geometry.width, 8u);
    EXPECT_EQ(geometry.height, 8u);
    CNDAImage* first = chart.GetResult();
    ASSERT_NE(first, nullptr);

    // A view that may reuse its result computes into the same one.
    chart.renew = false;
    Show();
    EXPECT_EQ(chart.GetResult(), first);
    EXPECT_EQ(chart.created, 1);
    chart.renew = true;
    Show();
    EXPECT_EQ(chart.created, 2);
}

// A grid that asks, while the table is written, whether another thread could take the view's lock.
class CLockProbingGrid : public CRecordingGrid {
public:
    explicit CLockProbingGrid(std::recursive_mutex& lock) : m_lock(lock) {}
    void SetRowCount(uint32_t rows) override {
        std::thread([this] {
            if (m_lock.try_lock()) {
                m_lock.unlock();
                takenElsewhere = true;
            }
        }).join();
        CRecordingGrid::SetRowCount(rows);
    }
    bool takenElsewhere = false;

private:
    std::recursive_mutex& m_lock;
};

TEST_F(ChartBaseTest, TheViewLockIsHeldWhileTheTableIsWritten) {
    chart.make = [] { return Collection({Curve({1, 2})}); };
    Show();
    CLockProbingGrid grid(chart.GetViewLock());
    chart.FillTable(grid);
    EXPECT_EQ(grid.GetColCount(), 3u);
    EXPECT_FALSE(grid.takenElsewhere);
    // Free again afterwards.
    bool free = false;
    std::thread([&] {
        if (chart.GetViewLock().try_lock()) {
            chart.GetViewLock().unlock();
            free = true;
        }
    }).join();
    EXPECT_TRUE(free);
}

TEST_F(ChartBaseTest, ATableOfAChartWithoutStatisticsOrResultIsOneCell) {
    chart.make = [] { return Collection({Curve({1, 2})}); };
    chart.statistics = false;
    Show();
    CRecordingGrid grid;
    chart.FillTable(grid);
    EXPECT_EQ(grid.GetRowCount(), 1u);
    EXPECT_EQ(grid.GetColCount(), 1u);
    EXPECT_EQ(grid.GetTextCount(), 1u);
    EXPECT_EQ(grid.GetValueRowCol(1, 1), CString(L"Statistic not supported in this mode!"));

    // No result: no pools, an empty cell.
    chart.statistics = true;
    chart.make = [] { return nullptr; };
    Show();
    CRecordingGrid empty;
    chart.FillTable(empty);
    EXPECT_EQ(empty.GetRowCount(), 1u);
    EXPECT_EQ(empty.GetColCount(), 1u);
    EXPECT_EQ(empty.GetTextCount(), 0u);
}

} // namespace
