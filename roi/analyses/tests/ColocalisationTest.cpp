/*
 * Runs the region statistics and the mask rendering on images small enough to check by hand. For
 * the statistics, a helper passes one channel image, a mask and the point sets of some ROIs to the
 * analyser, which fills a list with the whole image first and the regions after it in the order
 * given. Sums, means, sizes and masked shares are then compared with worked values, including
 * regions without masked pixels and sums beyond 32 bits. The rendering tests write a grey or a
 * colour source through the mask into one RGB target and compare both pixels in each of the four
 * modes.
 */
#include "roi/analyses/ColocalisationMasking.h"
#include "roi/analyses/tests/AnalysisFixtures.h"

#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageCollection.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"

namespace {

using namespace analysis_testing;
using SAnalysis = CNDILToolCFMaskAnalyser::CROIAnalysis;

class ColocalisationTest : public AnalysisTest {
protected:
    // The analyser gets plain pointers to the caller's images and to locals of this function, so
    // its run has to finish here. The results are returned by value and outlive all of these.
    static CCFMaskAnalyserResults Analyse(CNDMultiDimImage& channelImage, CNDMultiDimImage& mask,
                                          const std::vector<CROI*>& rois) {
        CNDImageCollection channels;
        channels.Add(&channelImage);
        CPointSets sets(false);
        for (CROI* roi : rois)
            sets.AddTail(roi->GetPointSet());
        CCFMaskAnalyserResults results;
        CNDILToolCFMaskAnalyser analyser;
        analyser.channels = &channels;
        analyser.mask = &mask;
        analyser.pointSets = &sets;
        analyser.results = &results;
        analyser.Run();
        return results;
    }
};

TEST_F(ColocalisationTest, TheWholeImageComesFirstThenEveryRegionWithItsMaskedShare) {
    // 4 x 2 pixels of 10 .. 17 over 8 x 2 units; the mask covers the left half.
    const auto image =
        RawImage({{NDKind::X, 4, Q(0, L"m"), Q(8, L"m")}, {NDKind::Y, 2, Q(0, L"m"), Q(2, L"m")}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) { return 10 + i; });
    const auto mask = RawImage({{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8);
    // The mask marks columns 0 and 1, that is samples 0, 1, 4 and 5 with the values 10, 11, 14 and
    // 15.
    WriteSamples<uint8_t>(*mask, [](size_t i) { return i % 4 < 2 ? 1 : 0; });
    // The left box covers two pixels of row 0, both masked; the right one covers columns 2 and 3
    // of both rows, none masked.
    const auto left = Box(0, 0, 2, 1), right = Box(2, 0, 4, 2);
    left->GetPointSet()->SetName(L"Left");
    left->GetPointSet()->SetNumber(4);
    const CCFMaskAnalyserResults results = Analyse(*image, *mask, {left.get(), right.get()});
    ASSERT_EQ(results.size(), 3u);

    const SAnalysis& whole = results[0];
    EXPECT_EQ(whole.name, CString(L"Image"));
    EXPECT_EQ(whole.number, 0);
    EXPECT_EQ(whole.colour, 0x00C0C0C0u);
    EXPECT_EQ(whole.pixelCount, 8);
    EXPECT_EQ(whole.maskedCount, 4);
    EXPECT_EQ(whole.dimensionCount, 2);
    // A pixel measures 8 / 4 by 2 / 2 units, an area of 2, and there are 8 of them.
    EXPECT_DOUBLE_EQ(whole.size, 8 * 2.0);
    EXPECT_DOUBLE_EQ(whole.maskedFraction, 0.5);
    ASSERT_EQ(whole.channels.size(), 1u);
    EXPECT_EQ(whole.channels[0].sum, 108);
    EXPECT_EQ(whole.channels[0].maskedSum, 10 + 11 + 14 + 15);
    // The masked mean over the mean of all pixels: 12.5 / 13.5, about 0.93.
    EXPECT_DOUBLE_EQ(whole.channels[0].meanRatio, (50 / 4.0) / (108 / 8.0));

    EXPECT_EQ(results[1].name, CString(L"Left"));
    EXPECT_EQ(results[1].number, 4);
    // The colour follows from the number given to the point set, not from the region's place in
    // the list.
    EXPECT_EQ(results[1].colour, ROIColourOfNumber(4));
    EXPECT_EQ(results[1].pixelCount, 2);
    EXPECT_EQ(results[1].maskedCount, 2);
    // Both pixels of the region are masked, so the masked sum 10 + 11 is its whole sum.
    EXPECT_DOUBLE_EQ(results[1].channels[0].intensityFraction, 1.0);

    // The right half lies wholly outside the mask.
    const SAnalysis& outside = results[2];
    // The region has intensity, 12 + 13 + 16 + 17 = 58, but no masked pixel to form a mean from.
    // The masked values must then be 0 and not the result of a division by zero.
    EXPECT_EQ(outside.pixelCount, 4);
    EXPECT_EQ(outside.maskedCount, 0);
    EXPECT_EQ(outside.maskedSize, 0);
    EXPECT_EQ(outside.channels[0].maskedMean, 0);
    EXPECT_EQ(outside.channels[0].meanRatio, 0);
    EXPECT_EQ(outside.channels[0].intensityFraction, 0);
}

TEST_F(ColocalisationTest, TheSizeIsAnAreaAVolumeOrThePixelCount) {
    struct SCase {
        std::vector<TestAxis> axes;
        int32_t dimensionCount;
        double pixelSize;
    };
    for (const SCase& c : {
             // The first pixel is 2 / 4 by 4 / 2 units, an area of 1, and the channel dimension
             // does not count. The second adds a depth of 6 / 3, which makes a volume of 2. In the
             // third, x has a single pixel, so there is no area: the dimension count is 0 and the
             // size is the number of pixels.
             SCase{{{NDKind::X, 4, Q(0, L"m"), Q(2, L"m")},
                    {NDKind::Y, 2, Q(0, L"m"), Q(4, L"m")},
                    {NDKind::Channel, 1}},
                   2,
                   1.0},
             SCase{{{NDKind::X, 4, Q(0, L"m"), Q(2, L"m")},
                    {NDKind::Y, 2, Q(0, L"m"), Q(4, L"m")},
                    {NDKind::Z, 3, Q(0, L"m"), Q(6, L"m")}},
                   3,
                   2.0},
             SCase{{{NDKind::X, 1, Q(0, L"m"), Q(5, L"m")}, {NDKind::Y, 2, Q(0, L"m"), Q(4, L"m")}}, 0, 1.0},
         }) {
        const auto image = RawImage(c.axes, 1, 8);
        WriteSamples<uint8_t>(*image, [](size_t) { return 1; });
        const auto mask = RawImage(c.axes, 1, 8);
        WriteSamples<uint8_t>(*mask, [](size_t) { return 0; });
        const CCFMaskAnalyserResults results = Analyse(*image, *mask, {});
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].dimensionCount, c.dimensionCount);
        EXPECT_DOUBLE_EQ(results[0].size, results[0].pixelCount * c.pixelSize) << c.dimensionCount;
        // With one byte per sample the data size in bytes is also the number of pixels.
        EXPECT_EQ(results[0].pixelCount, double(image->GetDataSize()));
    }
}

TEST_F(ColocalisationTest, ASixteenBitRegionOfSeventyThousandFullScaleSamplesSumsExactly) {
    const auto image = RawImage({{NDKind::X, 700}, {NDKind::Y, 100}}, 2, 16);
    WriteSamples<uint16_t>(*image, [](size_t) { return 65535; });
    const auto mask = RawImage({{NDKind::X, 700}, {NDKind::Y, 100}}, 1, 8);
    WriteSamples<uint8_t>(*mask, [](size_t) { return 1; });
    const CCFMaskAnalyserResults results = Analyse(*image, *mask, {});
    ASSERT_EQ(results.size(), 1u);
    // The sum, 4 587 450 000, passes the 32-bit limit but is a whole number that a double holds
    // exactly, so the comparison needs no tolerance.
    EXPECT_EQ(results[0].channels[0].sum, 70000.0 * 65535.0);
    EXPECT_EQ(results[0].channels[0].maskedSum, 70000.0 * 65535.0);
    EXPECT_EQ(results[0].channels[0].mean, 65535.0);
}

TEST_F(ColocalisationTest, MissingInputsThrowFalseAndAppendNothing) {
    const auto image = RawImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 1, 8);
    CNDImageCollection channels, empty;
    channels.Add(image.get());
    // One entry stands in the list beforehand, so both an added result and a cleared list would
    // show in the size.
    CCFMaskAnalyserResults results(1);
    struct SCase {
        CNDImageCollection* channels;
        CNDMultiDimImage* mask;
        CCFMaskAnalyserResults* results;
    };
    // Each case leaves out one input: no channel collection, an empty one, no mask, no result
    // list. The image doubles as the mask, since the run must stop before its values matter.
    for (const SCase& c : {SCase{nullptr, image.get(), &results}, SCase{&empty, image.get(), &results},
                           SCase{&channels, nullptr, &results}, SCase{&channels, image.get(), nullptr}}) {
        CNDILToolCFMaskAnalyser analyser;
        analyser.channels = c.channels;
        analyser.mask = c.mask;
        analyser.results = c.results;
        EXPECT_THROW(analyser.Run(), bool);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(ColocalisationTest, MaskingShowsTheMaskTheImageInsideOutsideOrTinted) {
    // Two grey pixels, 1 inside the mask and 2 outside; the LUT maps value v to v x 0x010203.
    const auto grey = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 1, 8);
    WriteAll<uint8_t>(*grey, {1, 2});
    const auto colour = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 3, 8, NDSampleKind::Rgb);
    WriteAll<uint8_t>(*colour, {9, 8, 7, 6, 5, 4});
    const auto mask = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 1, 8);
    WriteAll<uint8_t>(*mask, {1, 0});
    auto lut = RawImage({{NDKind::X, 256}}, 4, 32);
    WriteSamples<uint32_t>(*lut, [](size_t v) { return v * 0x030201; });
    const auto target = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 3, 8, NDSampleKind::Rgb);
    // All calls draw into the same target, so a pixel that a mode fails to write would show the
    // colour of the call before.
    const auto render = [&](CNDMultiDimImage* source, int32_t mode) {
        CNDILToolCFMasking tool;
        tool.target = target.get();
        tool.source = source;
        tool.mask = mask.get();
        tool.lut = lut.get();
        tool.mode = mode;
        tool.Execute();
        const auto rgb = ReadSamples<uint8_t>(*target);
        return std::pair{Pixel(rgb, 0), Pixel(rgb, 1)};
    };
    // Pixel puts the first byte lowest, so the colour source's bytes 9, 8, 7 read as 0x070809. c1
    // and c2 are the table's entries for the grey values 1 and 2.
    const uint32_t white = 0xFFFFFF, c1 = 0x030201, c2 = 0x060402, s0 = 0x070809, s1 = 0x040506;
    struct SCase {
        int32_t mode;
        std::pair<uint32_t, uint32_t> grey, colour;
    };
    // Mode 0 gives white inside the mask and black outside, mode 1 the image inside only, mode 2
    // white inside and the image outside. Mode 3 keeps the image everywhere and sets the lowest
    // colour byte to 255 inside, so 0x030201 becomes 0x0302FF. The table applies to the grey
    // source alone; colour pixels keep their own values.
    for (const SCase& c : {SCase{0, {white, 0}, {white, 0}}, SCase{1, {c1, 0}, {s0, 0}},
                           SCase{2, {white, c2}, {white, s1}}, SCase{3, {c1 | 0xFF, c2}, {s0 | 0xFF, s1}}}) {
        EXPECT_EQ(render(grey.get(), c.mode), c.grey) << c.mode;
        EXPECT_EQ(render(colour.get(), c.mode), c.colour) << c.mode;
    }

    // An 8-bit source of four colour bytes is an internal error with its source and line.
    const auto rgba = RawImage({{NDKind::X, 2}, {NDKind::Y, 1}}, 4, 8, NDSampleKind::Rgba);
    CNDILToolCFMasking tool;
    tool.target = target.get();
    tool.source = rgba.get();
    tool.mask = mask.get();
    try {
        tool.Execute();
        // Reached only when Execute returns without throwing, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText(), CString(L"Internal Error (LLASSERT)"));
        EXPECT_EQ(error->GetFile(), CString(L"NDILToolCFMasking"));
        // File and line are compared as fixed values, so a change in what the tool reports has to
        // be made here too.
        EXPECT_EQ(error->GetLine(), 331);
    }
}

} // namespace
