// The histogram view over an image window's context: bins per sample value, counts inside the
// histogram set's ROIs (twice where they overlap) or over whole images, the statistics rows and their
// table, and its share of the progress of "Analyse...".

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/core/testing/RecordingGrid.h"
#include "Applications/quantification/views/MQVHistogramm.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"

#include <gtest/gtest.h>

namespace {

using namespace analysis_testing;
using grid_testing::CRecordingGrid;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int32_t kSide = 8;
// Sample i of channel c.
uint8_t SampleOf(int32_t channel, size_t i) {
    return uint8_t(channel * 50 + i % 4);
}

// The whole percentages the bus carries.
class CProgressRecorder : public CLSubscriber {
public:
    CProgressRecorder() { Subscribe(typeid(TM_GLO_Progress), kSubscribeDirect); }
    ~CProgressRecorder() override { Unsubscribe(typeid(TM_GLO_Progress)); }
    void OnMessage(CLSubscriptive* message) override {
        positions.push_back(static_cast<TM_GLO_Progress*>(message)->GetPosition());
    }
    std::vector<int32_t> positions;
};

class HistogramTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (!CLSubscriptionRouter::GetInstance()) {
            CLSubscriptionRouter::CreateInstance();
            m_ownsRouter = true;
        }
        view.SetOwners(window, nullptr);
    }
    void TearDown() override {
        view.ClearDisplay();
        owned.reset();
        ViewTest::TearDown();
        if (m_ownsRouter)
            CLSubscriptionRouter::DestroyInstance();
    }
    // Channels of 8 x 8 pixels of 1 µm (or of the side given in metres), and pane 0 showing the
    // histogram set.
    void Channels(int32_t count, int32_t bits = 8, double pixel = 1e-6) {
        std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
        for (int32_t c = 0; c < count; ++c) {
            auto image = RawImage({{NDKind::X, kSide, Q(0, L"m"), Q(kSide * pixel, L"m")},
                                   {NDKind::Y, kSide, Q(0, L"m"), Q(kSide * pixel, L"m")}},
                                  bits > 8 ? 2 : 1, bits);
            if (bits > 8)
                WriteSamples<uint16_t>(*image, [c](size_t i) { return uint16_t(SampleOf(c, i)); });
            else
                WriteSamples<uint8_t>(*image, [c](size_t i) { return SampleOf(c, i); });
            channels.push_back(std::move(image));
        }
        Analysed(std::move(channels));
        PaneShows(e_ROISET_QUANTIFY_HISTOGRAMM);
    }
    void Show(CMIVProgressReporter* progress = nullptr) {
        view.Analyse(Context(), progress);
        view.UpdateDisplay(Context());
    }
    // The value of statistic row of pane's pool.
    double Statistic(int32_t pane, size_t row) {
        const PaneData* record = view.GetPaneRecord(pane);
        if (!record || record->statistics.size() != 1 || row >= record->statistics[0].size())
            return -1;
        return record->statistics[0][row].GetValue().GetValue();
    }

    std::unique_ptr<CMQVHistogramm> owned = std::make_unique<CMQVHistogramm>();
    CMQVHistogramm& view = *owned;

private:
    bool m_ownsRouter = false;
};

TEST_F(HistogramTest, TheViewIsTheHistogramOfKindTenWithoutMeasurement) {
    EXPECT_EQ(view.GetTitle(), CString(L"Histogram"));
    EXPECT_EQ(view.GetViewKind(), 10);
    EXPECT_FALSE(view.SupportsMeasurement());
    EXPECT_FALSE(view.ShowsIntervalMarks());
    EXPECT_EQ(view.GetPaneLayout(3), 1);
    EXPECT_TRUE(view.NeedsNewResult(Context(), CMQVResultHolder()));
    // Without analysed images there is nothing to count.
    CMQVResultHolder result;
    EXPECT_FALSE(view.CreateResult(Context(), result));
    EXPECT_FALSE(view.ComputeResult(Context(), result, nullptr));
}

TEST_F(HistogramTest, EveryChannelGetsOneBinPerSampleValue) {
    for (const int32_t bits : {8, 12}) {
        Context().Reset();
        images.clear();
        Channels(2, bits);
        CMQVResultHolder result;
        ASSERT_TRUE(view.CreateResult(Context(), result)) << bits;
        CNDImageCollection* histograms = result.Get()->AsImageCollection();
        ASSERT_EQ(histograms->GetCount(), 2) << bits;
        CNDDimensionSingle bins;
        ASSERT_TRUE(histograms->GetAt(1)->AsMultiDimImage()->GetDimension(0, bins));
        EXPECT_EQ(bins.GetSize(), 1u << bits);
    }
}

TEST_F(HistogramTest, ARepeatedAnalysisCountsAfreshIntoItsHistogramsAndANewDepthMakesNewOnes) {
    Channels(2);
    Show();
    CNDAImage* first = view.GetResult();
    ASSERT_NE(first, nullptr);
    CNDAImage* firstHistogram = first->AsImageCollection()->GetAt(0);
    Show();
    ASSERT_EQ(view.GetResult(), first);
    EXPECT_EQ(view.GetResult()->AsImageCollection()->GetAt(0), firstHistogram);
    // Counted once, not added to the first analysis's counts.
    EXPECT_EQ(Statistic(0, 0), kSide * kSide);
    EXPECT_NEAR(Statistic(1, 2) - Statistic(0, 2), 50, 1e-9);

    Context().Reset();
    images.clear();
    Channels(2, 12);
    Show();
    CNDDimensionSingle bins;
    ASSERT_TRUE(view.GetResult()->AsImageCollection()->GetAt(1)->AsMultiDimImage()->GetDimension(0, bins));
    EXPECT_EQ(bins.GetSize(), 4096u);
    EXPECT_EQ(Statistic(1, 0), kSide * kSide);
}

TEST_F(HistogramTest, OverlappingROIsCountTheirCommonPixelsTwiceAndFillOnePoolPerChannel) {
    Channels(2);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Blue", RGB(0, 0, 255), 2, 2, 6, 6);
    Show();
    ASSERT_EQ(view.GetTotalPaneCount(), 2);
    // 16 + 16 pixels, though the two cover 28.
    EXPECT_EQ(Statistic(0, 0), 32);
    EXPECT_EQ(Statistic(1, 0), 32);
    EXPECT_NEAR(Statistic(0, 1), 32e-12, 1e-20);
    // Channel 1 lies 50 above channel 0.
    EXPECT_NEAR(Statistic(1, 2) - Statistic(0, 2), 50, 1e-9);

    const std::vector<std::wstring> rows{L"# Pixel",
                                         L"Area",
                                         L"Mean",
                                         L"Maximum",
                                         L"Minimum",
                                         L"Variance",
                                         L"Average Deviation",
                                         L"Standard Deviation",
                                         L"Mean Energy",
                                         L"RMS",
                                         L"Skewness"};
    CRecordingGrid grid;
    view.FillTable(grid);
    ASSERT_EQ(grid.GetColCount(), 6u);
    ASSERT_EQ(grid.GetRowCount(), rows.size() + 2);
    for (size_t k = 0; k < rows.size(); ++k)
        for (const uint32_t column : {1u, 4u}) {
            EXPECT_EQ(grid.GetValueRowCol(uint32_t(3 + k), column).GetString(), rows[k]);
            EXPECT_EQ(grid.GetValueRowCol(uint32_t(3 + k), column + 1), CString(L"="));
        }
    EXPECT_EQ(grid.GetValueRowCol(1, 1), CString(L"chan 1"));
    EXPECT_EQ(grid.GetValueRowCol(1, 4), CString(L"chan 2"));
    // One pool counts both ROIs: its heading names them on light grey, and so do its values.
    EXPECT_EQ(grid.GetValueRowCol(2, 1), CString(L"Red + Blue:"));
    EXPECT_EQ(grid.GetBackground(2, 1), RGB(220, 220, 220));
    EXPECT_EQ(grid.GetBackground(5, 6), RGB(220, 220, 220));
}

// A region's area reads in the unit of the frame's, as the Quantify page's table gives it: a quarter
// of a frame of 1 mm² in mm², not in the µm² the region alone would take.
TEST_F(HistogramTest, ARegionsAreaReadsInTheUnitOfTheFramesArea) {
    Channels(1, 8, 125e-6);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    Show();
    ASSERT_EQ(Statistic(0, 0), 16);

    CRecordingGrid grid;
    view.FillTable(grid);
    ASSERT_EQ(grid.GetValueRowCol(4, 1), CString(L"Area"));
    EXPECT_EQ(grid.GetValueRowCol(4, 3).ToUtf8(), " 0.25 mm\u00b2");
}

// A region drawn on a larger image of the experiment can lie wholly beyond this one: it counts no
// pixel, and its intensities, which it has none of, read as no value rather than as placeholders.
TEST_F(HistogramTest, ARegionWhollyBeyondTheImageCountsNoPixelAndReadsItsIntensitiesAsNoValue) {
    Channels(1);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, kSide + 2, kSide + 2, kSide + 6, kSide + 6);
    Show();
    EXPECT_EQ(Statistic(0, 0), 0);
    EXPECT_EQ(Statistic(0, 1), 0);

    CRecordingGrid grid;
    view.FillTable(grid);
    const auto valueOf = [&grid](uint32_t row) { return grid.GetValueRowCol(row, 3).ToUtf8(); };
    // The count and the area stand; the mean and everything after it (rows 5 to 13) have no value.
    for (uint32_t row = 3; row <= 13; ++row)
        EXPECT_EQ(valueOf(row) == "-", row >= 5)
            << grid.GetValueRowCol(row, 1).ToUtf8() << " " << valueOf(row);
}

TEST_F(HistogramTest, WholeImagesAreCountedWithoutROIsAndInTheGalleryLayout) {
    Channels(1);
    Show();
    EXPECT_EQ(Statistic(0, 0), kSide * kSide);
    // Samples 0 to 3, as often each.
    EXPECT_DOUBLE_EQ(Statistic(0, 2), 1.5);
    EXPECT_DOUBLE_EQ(Statistic(0, 3), 3);
    EXPECT_DOUBLE_EQ(Statistic(0, 4), 0);

    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    Show();
    EXPECT_EQ(Statistic(0, 0), 16);
    window->state.SetLayoutMode(CMIVState::kLayoutGallery);
    Show();
    EXPECT_EQ(Statistic(0, 0), kSide * kSide);
}

// The table heads each channel's values with what they count: the region, or the whole frame where the
// view counts whole images, without regions and in the gallery layout, which leaves the regions aside.
TEST_F(HistogramTest, TheTableNamesTheRegionOrTheWholeFrameItCounted) {
    const struct {
        bool region;
        int32_t layout;
        double pixels;
        const wchar_t* heading;
        COLORREF background;
    } cases[] = {
        {false, CMIVState::kLayoutSingle, kSide * kSide, L"Whole Frame:", RGB(220, 220, 220)},
        {true, CMIVState::kLayoutSingle, 16, L"Red:", kRed},
        {true, CMIVState::kLayoutGallery, kSide * kSide, L"Whole Frame:", RGB(220, 220, 220)},
    };
    Channels(2);
    bool drawn = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.heading).ToUtf8());
        if (c.region && !drawn)
            drawn = AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4) != nullptr;
        window->state.SetLayoutMode(c.layout);
        Show();
        EXPECT_EQ(Statistic(0, 0), c.pixels);
        CRecordingGrid grid;
        view.FillTable(grid);
        for (const uint32_t column : {1u, 4u}) {
            EXPECT_EQ(grid.GetValueRowCol(2, column).ToUtf8(), CString(c.heading).ToUtf8()) << column;
            EXPECT_EQ(grid.GetBackground(2, column), c.background) << column;
        }
    }
}

TEST_F(HistogramTest, EachAccumulationAdvancesTheAnalysisByItsShare) {
    Channels(3);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Red", kRed, 0, 0, 4, 4);
    AddBox(e_ROISET_QUANTIFY_HISTOGRAMM, L"Blue", RGB(0, 0, 255), 2, 2, 6, 6);
    CMIVProgressReporter progress;
    CProgressRecorder recorder;
    progress.Enable();
    progress.Begin(L"Analyse...");
    view.Analyse(Context(), &progress);
    // Three channels in two ROIs: six sixths.
    ASSERT_EQ(recorder.positions.size(), 6u);
    EXPECT_EQ(std::vector(recorder.positions.begin(), recorder.positions.begin() + 5),
              std::vector<int32_t>({16, 33, 50, 66, 83}));
    EXPECT_GE(recorder.positions.back(), 99);
    progress.End(L"Analyse...");
    progress.Finish();
}

} // namespace
