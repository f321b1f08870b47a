/*
 * Runs the tools that colour a packed histogram of channel tuples, draw it as a diagram, or trace
 * its entries back to image pixels. Each test fills a histogram, prepares images with known
 * samples, executes one tool on them and compares the samples read back. The entry index ties
 * everything together: place i of the selection and place i of the colour list belong to the i-th
 * tuple given to Fill. The tools receive plain pointers, so histogram and images have to outlive
 * Execute.
 */
#include "roi/analyses/CytofluorogramTools.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include "imagemodel/NDImageCollection.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <functional>

namespace {

using namespace analysis_testing;

// Red sits in the lowest byte, blue in the third.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

class CytofluorogramTest : public AnalysisTest {
protected:
    // One entry per tuple, with its count, in the order given.
    static void Fill(CNDIAPackedHistogram& histogram, int32_t channels,
                     const std::vector<std::pair<std::vector<uint16_t>, uint32_t>>& entries,
                     int32_t bits = 8) {
        // Samples above 8 bits take two bytes. An ASSERT in this helper ends only the helper, so
        // the calling test still runs on after a failed Fill. Every tuple must hold at least as
        // many values as there are channels, since only its data pointer is passed.
        ASSERT_TRUE(histogram.Allocate(64, channels, bits, bits > 8 ? 2 : 1));
        for (const auto& [tuple, count] : entries)
            ASSERT_TRUE(histogram.AddCount(count, tuple.data()));
    }

    // A single row of 32-bit samples, used both for colour lists (one sample per histogram entry)
    // and for lookup tables.
    static std::unique_ptr<CNDMultiDimImage> ColourImage(const std::vector<uint32_t>& colours) {
        auto image = RawImage({{NDKind::X, uint32_t(colours.size())}}, 4, 32);
        WriteAll<uint32_t>(*image, colours);
        return image;
    }

    // The diagram starts out black, so a pixel that reads 0 was not painted in a colour.
    static std::unique_ptr<CNDMultiDimImage> Diagram(uint32_t side) {
        auto image = RawImage({{NDKind::X, side}, {NDKind::Y, side}}, 3, 8, NDSampleKind::Rgb);
        WriteSamples<uint8_t>(*image, [](size_t) { return 0; });
        return image;
    }

    // The tool writes its colours into the list itself, so a list used for several calls still
    // holds the previous result when the next one starts. The callback runs after the common
    // fields are set and can override them.
    static std::vector<uint32_t> Colour(CNDIAPackedHistogram& histogram, int32_t mode, CNDMultiDimImage* list,
                                        const std::function<void(CNDILToolPackedHistogramCLut&)>& set = {}) {
        CNDILToolPackedHistogramCLut tool;
        tool.histogram = &histogram;
        tool.colourList = list;
        tool.mode = mode;
        if (set)
            set(tool);
        tool.Execute();
        return ReadSamples<uint32_t>(*list);
    }
};

TEST_F(CytofluorogramTest, TheScatterPutsHighSecondValuesAtTheTopAndTheDeepestOrLatestEntryOnAPixel) {
    CNDIAPackedHistogram histogram;
    // On 16 x 16 pixels the 8-bit values shrink by 16: 200 falls in column 12, and 100 in row 6,
    // which the flip turns into row 15 - 6 = 9.
    Fill(histogram, 2, {{{10, 250}, 1}, {{10, 5}, 1}, {{200, 100}, 1}});
    const auto colours = ColourImage({kRed, kGreen, kBlue});
    // Entries are selected unless cleared: the first two are drawn without their flags being set
    // here.
    histogram.GetSelection()[2] = 0;
    const auto diagram = Diagram(16);
    CNDILToolCytofluorogram tool;
    tool.SetTargetImage(diagram.get());
    tool.histogram = &histogram;
    tool.colourList = colours.get();
    tool.Execute();
    const auto rgb = ReadSamples<uint8_t>(*diagram);
    EXPECT_EQ(Pixel(rgb, 0), kRed);         // (0, 0): the second value 250, flipped
    EXPECT_EQ(Pixel(rgb, 15 * 16), kGreen); // (0, 15)
    EXPECT_EQ(Pixel(rgb, 9 * 16 + 12), 0u); // not selected

    // Three channels, all on one pixel: depth 9 beats the later depth 7; at equal depth the later shows.
    CNDIAPackedHistogram deep;
    // The third value is the depth. All four tuples shrink to column 6, row 6; entries 0 and 2
    // share the top depth 9, and the later one, blue, has to win.
    Fill(deep, 3, {{{100, 100, 9}, 1}, {{101, 101, 7}, 1}, {{102, 102, 9}, 1}, {{103, 103, 8}, 1}});
    const auto four = ColourImage({kRed, kGreen, kBlue, 0x777777});
    const auto second = Diagram(16);
    CNDILToolCytofluorogram scatter;
    scatter.SetTargetImage(second.get());
    scatter.histogram = &deep;
    scatter.colourList = four.get();
    // Without flip flags the first scatter has its second axis flipped. All-zero flags turn that
    // off, so the pixel is expected in row 6 and not in row 9.
    const BYTE noFlips[10] = {};
    scatter.axisFlip = noFlips;
    scatter.Execute();
    EXPECT_EQ(Pixel(ReadSamples<uint8_t>(*second), 6 * 16 + 6), kBlue);
}

TEST_F(CytofluorogramTest, OneChannelDrawsABarPerSelectedValue) {
    CNDIAPackedHistogram histogram;
    // The bar height follows the count relative to the largest one. Count 10 fills all 11 rows;
    // count 5 reaches half way up, from row 10 to row 5, which makes 6 pixels. Value 128 lies in
    // the middle column, 5.
    Fill(histogram, 1, {{{0}, 10}, {{128}, 5}});
    const auto colours = ColourImage({kRed, kGreen});
    const auto diagram = Diagram(11);
    CNDILToolCytofluorogram tool;
    tool.SetTargetImage(diagram.get());
    tool.histogram = &histogram;
    tool.colourList = colours.get();
    tool.Execute();
    const auto rgb = ReadSamples<uint8_t>(*diagram);
    std::vector<uint32_t> first, middle;
    for (size_t row = 0; row < 11; ++row) {
        first.push_back(Pixel(rgb, row * 11));
        middle.push_back(Pixel(rgb, row * 11 + 5));
    }
    EXPECT_EQ(first, std::vector<uint32_t>(11, kRed));
    EXPECT_EQ(middle, (std::vector<uint32_t>{0, 0, 0, 0, 0, kGreen, kGreen, kGreen, kGreen, kGreen, kGreen}));
}

TEST_F(CytofluorogramTest, PixelCountsPickColoursLinearlyOrLogarithmically) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 1, {{{1}, 1}, {{2}, 5}, {{3}, 10}});
    const auto list = ColourImage({0, 0, 0});
    // Four colours serve three entries, so the expected values tell which index was picked. On the
    // logarithmic scale count 1 gives index 0, and count 10 gives log10 10 x 4 = 4, one past the
    // end, which has to be held at the last index, 3.
    const auto counts = ColourImage({11, 22, 33, 44});
    const auto withCounts = [&](CNDILToolPackedHistogramCLut& tool) { tool.countLUT = counts.get(); };
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kCountLinear, list.get(), withCounts),
              (std::vector<uint32_t>{11, 22, 44}));
    // log10 5 x 4 = 2.8.
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kCountLogarithmic, list.get(), withCounts),
              (std::vector<uint32_t>{11, 33, 44}));
    // A given maximum replaces the largest count.
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kCountLinear, list.get(),
                     [&](CNDILToolPackedHistogramCLut& tool) {
                         withCounts(tool);
                         // Even the count 10 is less than a quarter of 41, so all entries stay on
                         // the first of the four colours.
                         tool.maxValue = 41;
                     }),
              (std::vector<uint32_t>{11, 11, 11}));
}

TEST_F(CytofluorogramTest, MarkingRecoloursOnlyTheSelectedEntries) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{{1, 1}, 1}, {{2, 2}, 1}});
    histogram.GetSelection()[1] = 0;
    // Both entries start with a colour that is neither black nor white, so an entry left alone can
    // be told from one that was cleared or marked.
    const auto list = ColourImage({0x123456, 0x123456});
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kMarkSelection, list.get()),
              (std::vector<uint32_t>{0x00FFFFFF, 0x123456}));
}

TEST_F(CytofluorogramTest, AColourTableIsACubeOverTheChannels) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{{255, 0}, 1}, {{0, 255}, 1}, {{128, 0}, 1}});
    // 256 colours for two channels: a square of side 16; component 0 tells the column.
    std::vector<uint32_t> square(256);
    // The low byte holds 10 x column and the next byte the row, so every place has its own colour.
    // Steps of 10 make a mixture visible: half way between columns 7 and 8 lies 75, between 70 and
    // 80.
    for (uint32_t i = 0; i < 256; ++i)
        square[i] = 10 * (i % 16) | (i / 16) << 8;
    const auto table = ColourImage(square);
    const auto list = ColourImage({0, 0, 0});
    const auto set = [&](BYTE interpolate) {
        // The flag is captured by value because the parameter is gone by the time the returned
        // function runs; the table outlives both.
        return [&, interpolate](CNDILToolPackedHistogramCLut& tool) {
            tool.colourTable = table.get();
            tool.interpolate = interpolate;
        };
    };
    // Without interpolation 255 picks the last column or row and 128 picks 128 x 16 / 256 = 8. The
    // indices are therefore 15, 15 x 16 = 240 and 8.
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kColourTable, list.get(), set(0)),
              (std::vector<uint32_t>{square[15], square[240], square[8]}));
    // Interpolated: 128 x 15 / 256 = 7.5 lies halfway between columns 7 and 8.
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kColourTable, list.get(), set(1))[2], 75u);
}

TEST_F(CytofluorogramTest, ChannelLUTsAreMixedAndNormalised) {
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{{255, 128}, 1}});
    std::vector<uint32_t> red(256), green(256);
    for (uint32_t v = 0; v < 256; ++v) {
        red[v] = v;
        green[v] = v << 8;
    }
    const auto redLUT = ColourImage(red), greenLUT = ColourImage(green);
    CNDImageCollection luts;
    // The order matters: the LUT at index i colours channel i. Value 255 looks up full red and 128
    // looks up green 128, which together give 0x80FF.
    luts.Add(redLUT.get());
    luts.Add(greenLUT.get());
    const auto list = ColourImage({0});
    EXPECT_EQ(Colour(histogram, CNDILToolPackedHistogramCLut::kChannelLUTs, list.get(),
                     [&](CNDILToolPackedHistogramCLut& tool) { tool.channelLUTs = &luts; }),
              std::vector<uint32_t>{255 | 128 << 8});
    // Too few LUTs for the channels: the collection's access fails.
    luts.RemoveAt(1);
    EXPECT_THROW(Colour(histogram, CNDILToolPackedHistogramCLut::kChannelLUTs, list.get(),
                        [&](CNDILToolPackedHistogramCLut& tool) { tool.channelLUTs = &luts; }),
                 std::invalid_argument);
}

TEST_F(CytofluorogramTest, MaskAndOverlayMarkThePixelsOfSelectedEntries) {
    // Four pixels of two channels: (1, 2) selected, (3, 4) not selected, (5, 6) and (7, 8) without entry.
    const auto source = RawImage({{NDKind::X, 4}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    // All of channel 0 comes before channel 1, so pixel i pairs sample i with sample i + 4.
    WriteAll<uint8_t>(*source, {1, 3, 5, 7, 2, 4, 6, 8});
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{{1, 2}, 1}, {{3, 4}, 1}});
    histogram.GetSelection()[1] = 0;
    const auto mask = RawImage({{NDKind::X, 4}, {NDKind::Y, 1}}, 1, 8);
    // Both runs write the same mask, and every pixel changes between them, so leftovers of the
    // first run would show. Tuples without an entry count as not selected and become 1 when
    // inverted.
    for (const BYTE invert : {BYTE(0), BYTE(1)}) {
        CNDILToolCFMaskCreator creator;
        creator.source = source.get();
        creator.mask = mask.get();
        creator.histogram = &histogram;
        creator.invert = invert;
        creator.Execute();
        const std::vector<uint8_t> expected =
            invert ? std::vector<uint8_t>{0, 1, 1, 1} : std::vector<uint8_t>{1, 0, 0, 0};
        EXPECT_EQ(ReadSamples<uint8_t>(*mask), expected);
    }
    const auto colours = ColourImage({kGreen, kBlue});
    const auto overlay = RawImage({{NDKind::X, 4}, {NDKind::Y, 1}}, 3, 8, NDSampleKind::Rgb);
    // The 9 shows that the painter also writes the pixels it does not colour: they are expected to
    // be 0 afterwards.
    WriteSamples<uint8_t>(*overlay, [](size_t) { return 9; });
    CNDILToolCFOverlay painter;
    painter.source = source.get();
    painter.overlay = overlay.get();
    painter.histogram = &histogram;
    painter.colourList = colours.get();
    painter.Execute();
    const auto rgb = ReadSamples<uint8_t>(*overlay);
    EXPECT_EQ((std::vector<uint32_t>{Pixel(rgb, 0), Pixel(rgb, 1), Pixel(rgb, 2), Pixel(rgb, 3)}),
              (std::vector<uint32_t>{kGreen, 0, 0, 0}));
}

TEST_F(CytofluorogramTest, TwelveBitStacksAreMaskedPlaneByPlane) {
    // x 2, y 1, ch 2, z 2: the tuple (4000, 7) is selected, and occurs once in each plane.
    const auto source =
        RawImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 2}, {NDKind::Z, 2}}, 2, 12);
    // x runs fastest, then channel, then z. Plane 0 holds the tuples (4000, 7) and (1, 2), plane 1
    // holds (3, 4) and (4000, 7), so the selected tuple lies at a different x in each plane.
    WriteAll<uint16_t>(*source, {4000, 1, 7, 2, 3, 4000, 4, 7});
    CNDIAPackedHistogram histogram;
    Fill(histogram, 2, {{{4000, 7}, 2}, {{1, 2}, 1}}, 12);
    histogram.GetSelection()[1] = 0;
    // The mask has the source's axes without the channel, one sample per tuple.
    const auto mask = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Z, 2}}, 1, 8);
    CNDILToolCFMaskCreator creator;
    creator.source = source.get();
    creator.mask = mask.get();
    creator.histogram = &histogram;
    creator.Execute();
    EXPECT_EQ(ReadSamples<uint8_t>(*mask), (std::vector<uint8_t>{1, 0, 0, 1}));

    // Other depths write nothing.
    const auto deep = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}, {NDKind::Channel, 2}, {NDKind::Z, 2}}, 2, 14);
    // The previous result is overwritten with 9, a value no mask contains, so any write by the
    // 14-bit run would be noticed.
    WriteSamples<uint8_t>(*mask, [](size_t) { return 9; });
    creator.source = deep.get();
    creator.Execute();
    EXPECT_EQ(ReadSamples<uint8_t>(*mask), std::vector<uint8_t>(4, 9));
}

} // namespace
