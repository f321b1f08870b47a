// The masked-cytofluorogram table over a real image window context whose cytofluorogram cache holds
// the mask: its sections, labels and numbers with their formats, the channel labels and colours, and
// the empty table without a mask.

#include "Applications/quantification/views/MQVCFMaskAnalysis.h"
#include "Applications/quantification/views/tests/ViewFixtures.h"
#include "controls/lists/GXGridTable.h"
#include "imagemodel/NDLookUpTable.h"
#include "platform/testing/QtTestApp.h"

namespace {

using namespace analysis_testing;
using namespace view_testing;

// Each test sets up the context, may call Mask, adds ROI boxes and then calls Fill; the checks
// read the grid. The order matters: Mask hands the record the analysed images present at that
// moment, and Fill writes the table from what the context holds by then. Cells count from 1, with
// labels in column 1, the whole image in column 2 and one further column for each ROI.
class CFMaskAnalysisTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        grid = std::make_unique<CGXGridTable>();
    }
    void TearDown() override {
        grid.reset();
        tables.clear();
        ViewTest::TearDown();
    }

    // Two analysed channels of 4 x 4 pixels over 4 µm (and planes), given in metres as the analyser
    // measures; channel 0 is bright in its left half.
    void Channels(uint32_t planes = 1) {
        // Four samples over 4e-6 m make a pixel 1 µm wide and high, so an area in µm² equals its
        // pixel count.
        std::vector<TestAxis> axes = {{NDKind::X, 4, Q(0, L"m"), Q(4e-6, L"m")},
                                      {NDKind::Y, 4, Q(0, L"m"), Q(4e-6, L"m")}};
        // A single plane gets no Z axis and is reported as an area. Further planes are 1 µm deep
        // each, so a volume in µm³ equals the voxel count.
        if (planes > 1)
            axes.push_back({NDKind::Z, planes, Q(0, L"m"), Q(planes * 1e-6, L"m")});
        std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
        channels.push_back(RawImage(axes, 1, 8));
        // X runs fastest, so i % 4 is the pixel's column: columns 0 and 1 get 200, columns 2 and 3
        // get 10, eight pixels of each per plane.
        WriteSamples<uint8_t>(*channels.back(), [](size_t i) { return uint8_t(i % 4 < 2 ? 200 : 10); });
        channels.push_back(RawImage(axes, 1, 8));
        WriteSamples<uint8_t>(*channels.back(), [](size_t) { return uint8_t(50); });
        Analysed(std::move(channels));
    }
    // The mask of the analysed channels in the context's cache.
    void Mask() {
        // The record needs its source images before it is asked for the mask, so the channels must
        // be in the context first. A failed assertion leaves just this helper; the calling test
        // runs on.
        SCytofluorogramData& record = Context().GetCytofluorogramData();
        record.source = Context().GetStage3Collection();
        ASSERT_NE(record.GetMaskImage(true), nullptr);
    }
    void Fill() {
        view.SetOwners(window, nullptr);
        // Emptying the grid first makes the sizes checked later the ones FillTable set.
        grid->SetRowCount(0);
        grid->SetColCount(0);
        view.FillTable(*grid);
    }
    CString Cell(uint32_t row, uint32_t column) const { return grid->GetValueRowCol(row, column); }
    double Number(uint32_t row, uint32_t column) const {
        // A cell without a number fails the check and yields -1, a value no test here expects.
        double value = -1;
        EXPECT_TRUE(grid->GetNumberRowCol(row, column, value)) << row << ", " << column;
        return value;
    }
    // A colour table of the current stage whose every entry is that colour.
    void Table(uint32_t bgr) {
        // Entries hold blue in the lowest byte, then green and red, the reverse of a COLORREF. The
        // fixture keeps the table alive because the stage is given a plain pointer.
        auto table = std::make_unique<CNDLookUpTable>();
        table->SetEntryCount(256);
        WriteSamples<uint32_t>(*table, [bgr](size_t) { return bgr; });
        Context().GetCurrentStageLUTs()->Add(table.get());
        tables.push_back(std::move(table));
    }

    std::unique_ptr<CGXGridTable> grid;
    std::vector<std::unique_ptr<CNDLookUpTable>> tables;
    CMQVCFMaskAnalysis view;
};

TEST_F(CFMaskAnalysisTest, TwoROIsAndTwoChannelsGiveTheGeometricAndTwoDensitometricSections) {
    Channels();
    Mask();
    // Left covers the two bright columns, 2 x 4 = 8 pixels; Top covers the first row, 4 x 1 = 4
    // pixels.
    AddBox(e_ROISET_CFMASK, L"Left", RGB(255, 0, 0), 0, 0, 2, 4);
    AddBox(e_ROISET_CFMASK, L"Top", RGB(0, 255, 0), 0, 0, 4, 1);
    Fill();

    EXPECT_EQ(view.GetTitle(), CString(L"Analysis of masked Cytofluorogram"));
    ASSERT_EQ(grid->GetColCount(), 4u);
    // Twelve rows come before the channels, and each channel takes seven: a heading, five values
    // and a blank row. That gives 12 + 2 * 7 = 26, with headings in rows 13 and 20.
    ASSERT_EQ(grid->GetRowCount(), 26u);
    EXPECT_EQ(Cell(2, 2), CString(L"Image"));
    EXPECT_EQ(Cell(2, 3), CString(L"Left"));
    EXPECT_EQ(Cell(2, 4), CString(L"Top"));
    // The ROIs head in the analyser's colours, the whole image in the table's grey.
    EXPECT_NE(grid->GetStyleRowCol(2, 3).background, RGB(220, 220, 220));
    EXPECT_EQ(grid->GetStyleRowCol(2, 2).background, RGB(220, 220, 220));
    EXPECT_EQ(grid->GetStyleRowCol(2, 2).bold, true);
    const wchar_t* labels[][2] = {{L"3", L"Geometric Analysis"},
                                  {L"5", L"#Pixels"},
                                  {L"6", L"#Pixels, mask"},
                                  {L"7", L"Area [µm²]"},
                                  {L"8", L"Area, mask [µm²]"},
                                  {L"9", L"Mask area rate"},
                                  {L"11", L"Densitometric Analysis:"},
                                  {L"14", L"Intensity sum"},
                                  {L"17", L"Mean intensity, mask"},
                                  {L"25", L"Mask intensity rate"}};
    for (const auto& label : labels)
        EXPECT_EQ(Cell(uint32_t(std::stoi(label[0])), 1), CString(label[1])) << label[0];
    // The prefix alone is compared here; the number after it has its own test.
    EXPECT_EQ(Cell(13, 1).Left(8), CString(L"Channel "));
    EXPECT_EQ(Cell(20, 1).Left(8), CString(L"Channel "));
    EXPECT_EQ(Cell(19, 1), CString());

    EXPECT_EQ(Number(5, 2), 16.0);
    EXPECT_EQ(Number(5, 3), 8.0);
    EXPECT_EQ(Number(5, 4), 4.0);
    EXPECT_NEAR(Number(7, 2), 16.0, 1e-9);
    EXPECT_NEAR(Number(16, 3), 200.0, 1e-9);
    // Nothing on the diagram selects: the mask is empty.
    EXPECT_EQ(Number(15, 3), 0.0);
    EXPECT_NEAR(Number(14, 2), 8 * 200.0 + 8 * 10.0, 1e-9);
    // Counts group thousands without decimals, rates are percentages.
    EXPECT_EQ(grid->GetStyleRowCol(14, 2).numberFormat, EGXNumberFormat::kThousands);
    EXPECT_EQ(grid->GetStyleRowCol(14, 2).decimals, 0);
    EXPECT_EQ(grid->GetStyleRowCol(16, 2).decimals, 2);
    EXPECT_EQ(grid->GetStyleRowCol(9, 2).numberFormat, EGXNumberFormat::kPercent);
    // The sum 1600 + 80 = 1680 as the user sees it, grouped and without decimals.
    EXPECT_EQ(grid->item(14, 2)->text(), QString("1,680"));
    EXPECT_EQ(grid->GetStyleRowCol(3, 2).bottomBorder, RGB(0, 0, 0));
    EXPECT_EQ(grid->GetColWidth(1), 165);
    EXPECT_EQ(grid->GetColWidth(3), 90);
    // The grid's own header column and row are hidden by giving them no size.
    EXPECT_EQ(grid->GetColWidth(0), 0);
    EXPECT_EQ(grid->GetRowHeight(0), 0);
    EXPECT_TRUE(grid->GetStyleRowCol(26, 4).readOnly.value_or(false));
}

TEST_F(CFMaskAnalysisTest, AVolumeIsShownInCubicMicrometres) {
    Channels(2);
    Mask();
    Fill();
    ASSERT_EQ(grid->GetColCount(), 2u);
    EXPECT_EQ(Cell(7, 1), CString(L"Volume [µm³]"));
    EXPECT_EQ(Cell(8, 1), CString(L"Volume, mask [µm³]"));
    EXPECT_EQ(Cell(9, 1), CString(L"Mask volume rate"));
    // Two planes of 16 voxels of 1 µm³ each give 32.
    EXPECT_NEAR(Number(7, 2), 32.0, 1e-6);
}

TEST_F(CFMaskAnalysisTest, ChannelLabelsTakeTheStageOneChannelAndTheBrightenedTableColour) {
    // Stage 1 holds one image with a channel dimension starting at 2 and one without.
    for (int32_t stage = 0; stage < 2; ++stage)
        Context().PushStage(std::make_unique<CMIVContext::SStage>());
    // The channel axis starts at 2, which becomes the first label's number; the image without such
    // an axis gives 0.
    auto numbered = RawImage({{NDKind::X, 4}, {NDKind::Channel, 1, Q(2, L""), Q(1, L"")}}, 1, 8);
    auto plain = RawImage({{NDKind::X, 4}}, 1, 8);
    Context().GetStage(1).images.Add(numbered.get());
    Context().GetStage(1).images.Add(plain.get());
    Context().PushStage(std::make_unique<CMIVContext::SStage>());
    // This is the fourth stage pushed, index 3, whose images Mask takes as its source. The colour
    // tables follow the push because they go to the current stage.
    auto analysed = std::make_unique<CMIVContext::SStage>();
    auto first = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    auto second = RawImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    analysed->images.Add(first.get());
    analysed->images.Add(second.get());
    Context().PushStage(std::move(analysed));
    Table(0x000000);
    Table(0xFFFFFF);
    Mask();
    Fill();
    EXPECT_EQ(Cell(13, 1), CString(L"Channel 2"));
    EXPECT_EQ(Cell(20, 1), CString(L"Channel 0"));
    // Brightening adds 64 to each component and stops at 255: black becomes 64, 64, 64 and white
    // stays white.
    EXPECT_EQ(grid->GetStyleRowCol(13, 1).background, RGB(64, 64, 64));
    EXPECT_EQ(grid->GetStyleRowCol(20, 1).background, RGB(255, 255, 255));
    // Mean blue 0x10, green 0x20, red 0x30 brightened.
    Context().GetCurrentStageLUTs()->RemoveAll();
    Table(0x302010);
    EXPECT_EQ(CMQVCFMaskAnalysis::GetChannelColour(Context(), 0), RGB(0x70, 0x60, 0x50));
    // One table is left after the removal, so channel 1 has none and falls back to light grey.
    EXPECT_EQ(CMQVCFMaskAnalysis::GetChannelColour(Context(), 1), RGB(192, 192, 192));
    // The stages were given plain pointers to images this test owns, so the context is reset while
    // those images still exist.
    Context().Reset();
}

TEST_F(CFMaskAnalysisTest, WithoutAMaskTheTableIsTwoByFiveEmptyCells) {
    // The channels are analysed but Mask is not called, so the missing mask alone leads to the
    // empty table.
    Channels();
    Fill();
    EXPECT_EQ(grid->GetRowCount(), 2u);
    EXPECT_EQ(grid->GetColCount(), 5u);
    for (uint32_t row = 1; row <= 2; ++row)
        for (uint32_t column = 1; column <= 5; ++column)
            EXPECT_EQ(Cell(row, column), CString());
}

} // namespace
