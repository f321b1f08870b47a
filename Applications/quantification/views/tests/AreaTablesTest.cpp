// The area-based tables over a real image window context and the Qt grid: the area analysis's rows of
// areas, means, sums and ratios, the roughness blocks with their amplitude parameters and height
// steps, their tints and styles, and the tables without ROIs.

#include "Applications/quantification/views/MQVAreaAnalysis.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "Applications/quantification/views/MQVSurfaceArea.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "controls/lists/GXGridTable.h"
#include "platform/testing/QtTestApp.h"

namespace {

using namespace analysis_testing;
using namespace view_testing;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Formats the expected number with the same printf-style rules as CString, so that a test can name
// the format it relies on.
CString Text(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// Holds one grid and both views for a test. The window, its context and the analysed images come
// from the ViewTest base, and a test normally sets images, pane and ROIs before it calls Fill.
class AreaTablesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Qt needs its application object before a widget is built, so this comes before the grid.
        platform::testing::EnsureWidgetsApplication();
        grid = std::make_unique<CGXGridTable>();
    }
    void TearDown() override {
        // The grid goes first, while everything the base class set up still exists.
        grid.reset();
        ViewTest::TearDown();
    }

    // An 8-bit image of 8 x 4 pixels over 8 x 4 µm (and planes along z) whose samples the function of the
    // pixel index gives.
    std::unique_ptr<CNDMultiDimImage> Channel(std::function<uint8_t(size_t)> sample, uint32_t planes = 1) {
        // Each pixel spans 8 µm / 8 by 4 µm / 4, that is 1 µm², so an area in µm² equals the pixel
        // count.
        std::vector<TestAxis> axes = {{NDKind::X, 8, Q(0, L"µm"), Q(8, L"µm")},
                                      {NDKind::Y, 4, Q(0, L"µm"), Q(4, L"µm")}};
        if (planes > 1)
            axes.push_back({NDKind::Z, planes, Q(0, L"µm"), Q(double(planes), L"µm")});
        auto image = RawImage(axes, 1, 8);
        // The index runs along x first, so i % 8 is the pixel's column; the tests use this to give
        // the left and right halves different values.
        WriteSamples<uint8_t>(*image, sample);
        return image;
    }
    static std::function<uint8_t(size_t)> Constant(uint8_t value) {
        return [value](size_t) { return value; };
    }
    CString Cell(uint32_t row, uint32_t column) const { return grid->GetValueRowCol(row, column); }
    // Fills the table from an empty grid. Zero rows afterwards therefore mean that the view left
    // the grid alone, which the test without a pane relies on.
    void Fill(CMQVBase& view) {
        view.SetOwners(window, nullptr);
        grid->SetRowCount(0);
        grid->SetColCount(0);
        view.FillTable(*grid);
    }
    // Row 0 and column 0 are checked as well, and a cell whose style leaves the read-only flag
    // unset counts as writable.
    bool AllReadOnly() const {
        for (uint32_t row = 0; row <= grid->GetRowCount(); ++row)
            for (uint32_t column = 0; column <= grid->GetColCount(); ++column)
                if (!grid->GetStyleRowCol(row, column).readOnly.value_or(false))
                    return false;
        return true;
    }

    std::unique_ptr<CGXGridTable> grid;
    CMQVAreaAnalysis area;
    CMQVSurfaceArea roughness;
};

TEST_F(AreaTablesTest, ThePixelAreaIsTheProductOfTheSpansOverTheElementsAndTheTintsArePale) {
    auto image = Channel(Constant(0));
    EXPECT_EQ(FormatQuantity(GetPixelArea(*image)), FormatQuantity(Q(1, L"µm") * Q(1, L"µm")));
    // White and the light grey that heads a white ROI share one tint, while black gets a slightly
    // different one.
    struct {
        COLORREF colour, tint;
    } tints[] = {{kRed, RGB(255, 230, 220)},
                 {RGB(0, 0, 255), RGB(230, 220, 255)},
                 {RGB(0, 0, 0), RGB(234, 230, 220)},
                 {kWhite, RGB(234, 232, 228)},
                 {RGB(220, 220, 220), RGB(234, 232, 228)}};
    for (const auto& t : tints)
        EXPECT_EQ(MakeTintColour(t.colour), t.tint) << std::hex << t.colour;
}

TEST_F(AreaTablesTest, OneChannelAndTwoROIsGiveAreaMeanAndSumWithoutRatios) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    // Columns 0 to 3 hold 10 and columns 4 to 7 hold 30, so each box below lies in one even half.
    channels.push_back(Channel([](size_t i) { return uint8_t(i % 8 < 4 ? 10 : 30); }));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Left", kRed, 0, 0, 4, 2);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Right", kWhite, 4, 0, 8, 4);
    Fill(area);

    EXPECT_EQ(area.GetTitle(), CString(L"Area based Analysis"));
    // One name, one area, one mean and one sum column; a single channel has no ratio. The rows are
    // the header and one per ROI.
    ASSERT_EQ(grid->GetColCount(), 4u);
    ASSERT_EQ(grid->GetRowCount(), 3u);
    const wchar_t* header[] = {L"", L"Area", L"mean chan 1", L"Sum chan 1"};
    for (uint32_t column = 1; column <= 4; ++column)
        EXPECT_EQ(Cell(1, column), CString(header[column - 1]));
    EXPECT_EQ(Cell(2, 1), CString(L"Left:"));
    // The left box covers 4 x 2 = 8 pixels of value 10, which gives the sum 80. The right one
    // covers 4 x 4 = 16 pixels of 30, which gives 480.
    EXPECT_EQ(Cell(2, 2), FormatQuantity((Q(1, L"µm") * Q(1, L"µm")).Multiply(8)));
    EXPECT_EQ(Cell(2, 3), CString(L"10.00"));
    EXPECT_EQ(Cell(2, 4), CString(L"80.00"));
    EXPECT_EQ(Cell(3, 1), CString(L"Right:"));
    EXPECT_EQ(Cell(3, 3), CString(L"30.00"));
    EXPECT_EQ(Cell(3, 4), CString(L"480.00"));

    // The red row in its tint, the labels bold and the values italic, the header cells framed in black.
    const SGXStyle label = grid->GetStyleRowCol(2, 1);
    const SGXStyle value = grid->GetStyleRowCol(2, 3);
    EXPECT_EQ(label.background, RGB(255, 230, 220));
    EXPECT_EQ(label.borderColour, RGB(255, 230, 220));
    EXPECT_EQ(label.bold, true);
    EXPECT_EQ(label.fontSize, 10);
    EXPECT_EQ(value.italic, true);
    EXPECT_EQ(value.background, RGB(255, 230, 220));
    EXPECT_EQ(grid->GetStyleRowCol(3, 4).background, RGB(234, 232, 228));
    EXPECT_EQ(grid->GetStyleRowCol(1, 3).borderColour, RGB(0, 0, 0));
    EXPECT_FALSE(grid->GetStyleRowCol(1, 3).background.has_value());
    // The zero width and height hide the grid's own header column and row.
    EXPECT_EQ(grid->GetColWidth(0), 0);
    EXPECT_EQ(grid->GetRowHeight(0), 0);
    EXPECT_TRUE(AllReadOnly());
}

// Pixels of a quarter of a square millimetre: regions of half a square millimetre and of two read in one
// unit, not the smaller in square micrometres, in the area table and in the roughness table.
TEST_F(AreaTablesTest, TheAreasOfEveryRegionReadInOneUnit) {
    // 4 mm over 8 pixels and 2 mm over 4 pixels make each side 0.5 mm. The small box has 2 pixels,
    // so 0.50 mm², and the large one 4 x 2 = 8 pixels, so 2.00 mm².
    auto image = RawImage(
        {{NDKind::X, 8, Q(0, L"m"), Q(4e-3, L"m")}, {NDKind::Y, 4, Q(0, L"m"), Q(2e-3, L"m")}}, 1, 8);
    WriteSamples<uint8_t>(*image, Constant(10));
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(std::move(image));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Small", kRed, 0, 0, 2, 1);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Large", kRed, 4, 0, 8, 2);
    Fill(area);
    EXPECT_EQ(Cell(2, 2).ToUtf8(), CString(L" 0.50 mm\u00B2").ToUtf8());
    EXPECT_EQ(Cell(3, 2).ToUtf8(), CString(L" 2.00 mm\u00B2").ToUtf8());

    PaneShows(e_ROISET_QUANTIFY_SURFACEAREA);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"Small", kRed, 0, 0, 2, 1);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"Large", kRed, 4, 0, 8, 2);
    Fill(roughness);
    // Row 4 holds the area in every block. The value columns are 3 for the first ROI and 4 + 2 = 6
    // for the second.
    ASSERT_EQ(Cell(4, 1), CString(L"Area"));
    EXPECT_EQ(Cell(4, 3).ToUtf8(), CString(L" 0.50 mm\u00B2").ToUtf8());
    EXPECT_EQ(Cell(4, 6).ToUtf8(), CString(L" 2.00 mm\u00B2").ToUtf8());
}

TEST_F(AreaTablesTest, ThreeChannelsGiveTheRatiosOfEveryLaterChannelToEachEarlierOne) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    for (uint8_t value : {uint8_t(10), uint8_t(20), uint8_t(50)})
        channels.push_back(Channel(Constant(value)));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"All", kRed, 0, 0, 8, 4);
    Fill(area);

    // Name and area, then three means, three sums and three ratios make 2 + 3 * 3 = 11 columns,
    // with the ratios starting at column 9.
    ASSERT_EQ(grid->GetColCount(), 11u);
    struct {
        const wchar_t* heading;
        double ratio;
    } ratios[] = {{L"chan 2 / chan 1", 2.0}, {L"chan 3 / chan 1", 5.0}, {L"chan 3 / chan 2", 2.5}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Cell(1, 9 + i), CString(ratios[i].heading));
        // %02f sets only a minimum width of two, so the six default decimals remain and 2 reads as
        // 2.000000.
        EXPECT_EQ(Cell(2, 9 + i), Text(L"%02f", ratios[i].ratio));
    }
    EXPECT_EQ(Cell(2, 9), CString(L"2.000000"));
    EXPECT_EQ(Cell(1, 5), CString(L"mean chan 3"));
    // The last sum column: 8 x 4 = 32 pixels of value 50 give 1600.
    EXPECT_EQ(Cell(2, 8), CString(L"1600.00"));
}

TEST_F(AreaTablesTest, AChannelOfSeveralPlanesCountsTheROIInEveryPlane) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(Channel(Constant(3), 2));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Box", kRed, 0, 0, 2, 2);
    Fill(area);
    // The 2 x 2 box takes 4 samples in each of the two planes. The area is therefore 8 µm² and not
    // 4, and the sum is 8 * 3 = 24.
    EXPECT_EQ(Cell(2, 2), FormatQuantity((Q(1, L"µm") * Q(1, L"µm")).Multiply(8)));
    EXPECT_EQ(Cell(2, 4), CString(L"24.00"));
}

TEST_F(AreaTablesTest, WithoutROIsOrChannelsTheTablesSayWhatIsMissing) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(Channel(Constant(3)));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    Fill(area);
    // The message stands alone in the first cell; the loop below makes sure that no heading or
    // stale value surrounds it.
    EXPECT_EQ(Cell(1, 1), CString(L"Please define ROIs"));
    for (uint32_t row = 1; row <= grid->GetRowCount(); ++row)
        for (uint32_t column = 1; column <= grid->GetColCount(); ++column) {
            if (row != 1 || column != 1) {
                EXPECT_EQ(Cell(row, column), CString());
            }
        }
    EXPECT_TRUE(AllReadOnly());

    PaneShows(e_ROISET_QUANTIFY_SURFACEAREA);
    Fill(roughness);
    EXPECT_EQ(Cell(1, 1), CString(L"Please define ROIs"));
    EXPECT_TRUE(AllReadOnly());

    // A ROI but no analysed channel: its name and no area; an element that is no image leaves its cells.
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Box", kRed, 0, 0, 2, 2);
    // The reset drops the images and the pane but not the ROI, whose name is still expected in row
    // 2 below.
    Context().Reset();
    Analysed({});
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    Fill(area);
    // With no channel only the name and area columns are left.
    EXPECT_EQ(grid->GetColCount(), 2u);
    EXPECT_EQ(Cell(2, 1), CString(L"Box:"));
    EXPECT_EQ(Cell(2, 2), CString());
    Context().Reset();
    Analysed({});
    CNDImageCollection nested;
    // The nested collection counts as a channel and so gets a heading, but it is no image and has
    // no values. The context is reset further down, before this local object goes out of scope.
    Context().GetCurrentStageInput()->Add(&nested);
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    Fill(area);
    EXPECT_EQ(Cell(1, 3), CString(L"mean chan 1"));
    EXPECT_EQ(Cell(2, 3), CString());
    EXPECT_EQ(Cell(2, 2), CString());

    // Without a pane the table stays as the caller left it.
    Context().Reset();
    Fill(area);
    EXPECT_EQ(grid->GetRowCount(), 0u);
}

TEST_F(AreaTablesTest, RoughnessMeasuresAmplitudesFromTheMeanAndTheDeviationOverCountLessOne) {
    // Each case lists the heights of one row of pixels and the expected values by table row: 3 is
    // the count, 5 the average, 6 Pa, 7 Pq, 8 Pv and 9 Pp. For heights 0 and 2 the mean is 1, so
    // Pa is (1 + 1) / 2 = 1, over the count, while Pq is the root of (1 + 1) / (2 - 1), over the
    // count less one.
    struct {
        std::vector<uint8_t> heights;
        std::vector<std::pair<uint32_t, double>> rows;
    } cases[] = {
        // Average, Pv and Pp.
        {{1, 2, 6}, {{3, 3}, {5, 3}, {8, 2}, {9, 3}}},
        // Pa and Pq = sqrt(2).
        {{0, 2}, {{3, 2}, {5, 1}, {6, 1}, {7, std::sqrt(2.0)}}},
    };
    for (const auto& c : cases) {
        // The cases differ in their number of heights, which is enough to tell them apart in a
        // failure message.
        SCOPED_TRACE(c.heights.size());
        Context().Reset();
        // ROIs survive the context's reset, so the box of the previous case has to be deleted here
        // or it would be analysed as the first ROI.
        Context().GetROISet(e_ROISET_QUANTIFY_SURFACEAREA)->GetContainer()->DeleteAllROIs();
        std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
        auto heights = RawImage({{NDKind::X, uint32_t(c.heights.size())}, {NDKind::Y, 1}}, 1, 8);
        WriteAll<uint8_t>(*heights, c.heights);
        channels.push_back(std::move(heights));
        Analysed(std::move(channels));
        PaneShows(e_ROISET_QUANTIFY_SURFACEAREA);
        AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"A", kRed, 0, 0, double(c.heights.size()), 1);
        Fill(roughness);
        for (const auto& [row, value] : c.rows)
            EXPECT_EQ(Cell(row, 3), FormatQuantity(Q(value, L""))) << row;
        // Drops the finished case's images before the next case adds its own.
        images.clear();
    }
    EXPECT_EQ(Cell(7, 1), CString(L"RMS(Pq)"));
    // The grid still shows the last case, heights 0 and 2. The square root of 2 and 1.41 have to
    // read alike, which fixes the precision shown.
    EXPECT_EQ(Cell(7, 3), FormatQuantity(Q(1.41, L"")));
    EXPECT_EQ(Cell(6, 3), FormatQuantity(Q(1.00, L"")));
}

TEST_F(AreaTablesTest, RoughnessBlocksRunChannelByChannelWithHeightStepsToEveryEarlierROI) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(Channel([](size_t i) { return uint8_t(i % 8 < 4 ? 10 : 40); }));
    channels.push_back(Channel([](size_t i) { return uint8_t(i % 8 < 4 ? 100 : 60); }));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_SURFACEAREA);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"A", kWhite, 0, 0, 4, 4);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"B", kRed, 4, 0, 8, 4);
    Fill(roughness);

    EXPECT_EQ(roughness.GetTitle(), CString(L"Area based Analysis of Roughness"));
    // 5 columns * 2 channels * 2 ROIs make 20, and nine fixed rows plus one height step make 10.
    ASSERT_EQ(grid->GetColCount(), 20u);
    ASSERT_EQ(grid->GetRowCount(), 10u);
    const struct {
        uint32_t column;
        const wchar_t* channel;
        const wchar_t* roi;
    } blocks[] = {
        {1, L"chan 1", L"A:"}, {4, L"chan 1", L"B:"}, {7, L"chan 2", L"A:"}, {10, L"chan 2", L"B:"}};
    // Both ROIs of channel 1 come before those of channel 2, and each box has 4 x 4 = 16 pixels.
    for (const auto& b : blocks) {
        EXPECT_EQ(Cell(1, b.column), CString(b.channel));
        EXPECT_EQ(Cell(2, b.column), CString(b.roi));
        EXPECT_EQ(Cell(3, b.column), CString(L"# Pixel"));
        EXPECT_EQ(Cell(3, b.column + 1), CString(L"="));
        EXPECT_EQ(Cell(3, b.column + 2), FormatQuantity(Q(16, L"")));
    }
    EXPECT_EQ(Cell(4, 3), FormatQuantity((Q(1, L"µm") * Q(1, L"µm")).Multiply(16)));
    EXPECT_EQ(Cell(10, 4), CString(L"dh1 (to A)"));
    // The steps are absolute: |40 - 10| = 30 in channel 1 and |60 - 100| = 40 in channel 2,
    // although the second one goes down.
    EXPECT_EQ(Cell(10, 6), FormatQuantity(Q(30, L"")));
    EXPECT_EQ(Cell(10, 12), FormatQuantity(Q(40, L"")));
    // The first ROI has no earlier one to compare with, so its step row stays blank.
    EXPECT_EQ(Cell(10, 1), CString());
    // The four blocks of three columns end at column 12; the columns after them must stay empty.
    for (uint32_t row = 1; row <= grid->GetRowCount(); ++row)
        for (uint32_t column = 13; column <= 20; ++column)
            EXPECT_EQ(Cell(row, column), CString());

    // The white ROI heads in light grey and tints its rows; the equals cells are centred, plain.
    EXPECT_EQ(grid->GetStyleRowCol(2, 2).background, RGB(220, 220, 220));
    EXPECT_EQ(grid->GetStyleRowCol(5, 1).background, RGB(234, 232, 228));
    EXPECT_EQ(grid->GetStyleRowCol(2, 5).background, kRed);
    const SGXStyle equals = grid->GetStyleRowCol(6, 2);
    EXPECT_EQ(equals.alignment, EGXHorizontalAlignment::kCentre);
    EXPECT_FALSE(equals.bold.has_value());
    EXPECT_FALSE(equals.italic.has_value());
    EXPECT_EQ(equals.background, RGB(234, 232, 228));
    EXPECT_TRUE(AllReadOnly());
}

TEST_F(AreaTablesTest, RoughnessHeadsEachBlockWithTheNumberTheWindowGivesItsShownChannel) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(Channel(Constant(5)));
    channels.push_back(Channel(Constant(9)));
    Analysed(std::move(channels));
    PaneShows(e_ROISET_QUANTIFY_SURFACEAREA);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"A", kRed, 0, 0, 2, 2);
    // The window shows its second and third channel only.
    window->state.SetChannelMask(0b110);
    Fill(roughness);
    EXPECT_EQ(Cell(1, 1), CString(L"chan 2"));
    // With one ROI per channel, the second channel's block starts at column 4.
    EXPECT_EQ(Cell(1, 4), CString(L"chan 3"));
}

TEST_F(AreaTablesTest, RoughnessAnalysesNoMoreROIsThanThePaneSetNames) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    channels.push_back(Channel(Constant(5)));
    Analysed(std::move(channels));
    // The pane shows the area analysis set with one ROI, while the roughness set holds two. The
    // shorter named list limits the table to one block, measured in box A but headed by the name
    // from the pane's set.
    PaneShows(e_ROISET_QUANTIFY_AREAANALYSIS);
    AddBox(e_ROISET_QUANTIFY_AREAANALYSIS, L"Only", kRed, 0, 0, 2, 2);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"A", kRed, 0, 0, 2, 2);
    AddBox(e_ROISET_QUANTIFY_SURFACEAREA, L"B", kRed, 2, 0, 4, 2);
    Fill(roughness);
    ASSERT_EQ(grid->GetColCount(), 5u);
    EXPECT_EQ(Cell(2, 1), CString(L"Only:"));
    // Nine rows mean that there is no height step, so box B was left out entirely.
    EXPECT_EQ(grid->GetRowCount(), 9u);
}

} // namespace
