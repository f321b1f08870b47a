/*
 * Exercises the bar, line and vertical graphs over small stored images with one spatial or time
 * dimension. A test builds its image, lays a scale transform over a plot rectangle and hands the
 * graph a pointer to both. It then either asks for bars or device points directly, or paints into
 * a blank picture and counts colours. The expected numbers come from two scales: sample value to a
 * range of 256, and data units to pixels.
 */
#include "viewer/ndtools/NDGraphs.h"

#include "viewer/display/tests/DisplayImages.h"

namespace {

class NDGraphsTest : public DisplayStoreTest {
protected:
    NDGraphsTest() : DisplayStoreTest(u"viewer_ndtools_tests") {}

    // A one-dimensional image of the samples along a first dimension of that physical length.
    static std::unique_ptr<CNDMultiDimImage> Profile(const std::vector<uint32_t>& samples, int32_t bytes,
                                                     int32_t bits, CQuantity length = Q(256, L""),
                                                     CQuantity origin = Q(0, L"")) {
        // The length spans the first to the last sample, so the step is length / (count - 1):
        // three samples over a length of 10 lie at 0, 5 and 10.
        auto image = StoredImage({{NDKind::X, uint32_t(samples.size()), origin, length}}, bytes, bits);
        // Only one- and two-byte samples are written; for another width the image comes back
        // without the samples.
        if (bytes == 1)
            WriteSamples<uint8_t>(*image, [&](size_t i) { return samples[i]; });
        else if (bytes == 2)
            WriteSamples<uint16_t>(*image, [&](size_t i) { return samples[i]; });
        return image;
    }

    // The rectangle is in pixels and the ranges in data units; a plot 64 pixels wide over a range
    // of 2048 makes 32 units per pixel.
    static void SetTransform(CLScaleTransform& transform, const RECT& plot, double xMin, double xMax,
                             double yMin, double yMax) {
        transform.SetRect(plot, false);
        transform.SetRanges(xMin, xMax, yMin, yMax);
    }
};

TEST_F(NDGraphsTest, TwoThousandSamplesGiveAThousandBarsFromEverySecondSample) {
    std::vector<uint32_t> samples(2000);
    // The largest sample is 1999 * 16 = 31984, which fits the 16 bits.
    for (uint32_t i = 0; i < 2000; ++i)
        samples[i] = i * 16;
    // A length of 1999 over 2000 samples makes the step exactly 1, so a sample's position equals
    // its index.
    const auto image = Profile(samples, 2, 16, Q(1999, L""));
    CNDBarGraph bars(image.get(), RGB(0, 128, 0), 1, 2);
    CLScaleTransform transform;
    SetTransform(transform, RECT{0, 0, 200, 100}, 0, 2000, 0, 256);
    bars.SetTransform(&transform);
    QImage screen = BlankImage(200, 100);
    CDC dc(screen);
    bars.Paint(dc);
    ASSERT_EQ(bars.GetBarCount(), 1000u);
    // The first, second and last bar. Bar 999 stands for sample 1998, whose value 31968 becomes
    // 31968 * 256 / 65536 = 124.875.
    for (size_t i : {size_t(0), size_t(1), size_t(999)}) {
        const CLSingleBar& bar = bars.GetBar(i);
        // Position mode by default: sample 2i at its position, a quarter step either side.
        EXPECT_DOUBLE_EQ(bar.m_yTop, 2.0 * i * 16 * 256 / 65536) << i;
        EXPECT_DOUBLE_EQ(bar.m_yBottom, 0.0);
        EXPECT_DOUBLE_EQ(bar.m_xLeft, 2.0 * i - 0.25);
        EXPECT_DOUBLE_EQ(bar.m_xRight, 2.0 * i + 0.25);
        EXPECT_EQ(bar.GetColor(), RGB(0, 128, 0));
    }
    // In index mode the place follows the bar's number instead of the sample's position: bar 4
    // starts at 5 - 0.25 = 4.75, where position mode would put sample 8 at 7.75. The colour of
    // this bar is then grey instead of the graph's green.
    bars.SetIndexMode(true);
    bars.BuildBars(2000, 1000);
    EXPECT_DOUBLE_EQ(bars.GetBar(4).m_xLeft, 4.75);
    EXPECT_EQ(bars.GetBar(4).GetColor(), COLORREF(0xC0C0C0));
}

// With a single sample there is no neighbour to take a step from, so the bar has no width and both
// edges lie at 0. The 8-bit value already has the range of 256 and stays 7.
TEST_F(NDGraphsTest, OneSampleIsOneBarAtTheStartOfItsDimension) {
    const auto image = Profile({7}, 1, 8);
    CNDBarGraph bars(image.get(), RGB(0, 0, 255), 0, 0);
    bars.BuildBars(1, 1);
    ASSERT_EQ(bars.GetBarCount(), 1u);
    EXPECT_DOUBLE_EQ(bars.GetBar(0).m_xLeft, 0.0);
    EXPECT_DOUBLE_EQ(bars.GetBar(0).m_xRight, 0.0);
    EXPECT_DOUBLE_EQ(bars.GetBar(0).m_yTop, 7.0);
}

TEST_F(NDGraphsTest, AVerticalProfileDrawsItsFirstSampleAtTheTop) {
    const auto image = Profile({10, 20, 30}, 1, 8, Q(100e-6, L"m"), Q(0, L"m"));
    CNDGraphXY graph(image.get(), RGB(255, 0, 0), false, false);
    CLScaleTransform transform;
    // The value runs along x, 50 units over 100 pixels, and the position along y, 100e-6 m over
    // 100 pixels. The values 10 and 30 thus land at x = 20 and 60.
    SetTransform(transform, RECT{0, 0, 100, 100}, 0, 50, 0, 100e-6);
    graph.SetTransform(&transform);
    std::vector<POINT> points;
    graph.GetDevicePoints(points, 3, 3);
    ASSERT_EQ(points.size(), 3u);
    // Position 0 is at the top and y grows with the position, the opposite of how the line graph
    // places its values.
    EXPECT_EQ(points[0].y, 0);
    EXPECT_NEAR(points[1].y, 50, 1); // truncated from about 50
    EXPECT_EQ(points[2].y, 100);
    EXPECT_EQ(points[0].x, 20);
    EXPECT_EQ(points[2].x, 60);
    // Resampled to six points, each sample twice.
    graph.GetDevicePoints(points, 3, 6);
    // Point i takes sample i * 3 / 6 in whole numbers, so points 0 and 1 show sample 0 and point 2
    // shows sample 1. The same vector is passed again: its old second point was near 50, so a 0
    // here also shows that the earlier points were replaced.
    EXPECT_EQ(points[1].y, 0);
    EXPECT_NEAR(points[2].y, 50, 1);
}

// The limit is strict: a distance of 288 / 32 = 9 pixels gets markers, 256 / 32 = 8 does not.
TEST_F(NDGraphsTest, MarkersAppearOnlyWherePointsLieMoreThanEightPixelsApart) {
    for (const double length : {288.0, 256.0}) {
        const auto image = Profile({100, 120}, 1, 8, Q(length, L""));
        CNDGraph graph(image.get(), RGB(255, 0, 0), true, false);
        CLScaleTransform transform;
        // 32 units per pixel: the second point lies 9 or 8 pixels from the first.
        SetTransform(transform, RECT{10, 0, 74, 256}, 0, 2048, 0, 256);
        graph.SetTransform(&transform);
        QImage screen = BlankImage(100, 256);
        {
            // The device context ends with this block, before the pixels are read.
            CDC dc(screen);
            graph.Paint(dc);
        }
        // The curve is red and the markers black, so black pixels tell whether markers were drawn.
        const int black = CountColor(screen, screen.rect(), RGB(0, 0, 0));
        EXPECT_EQ(black > 0, length == 288.0) << length;
        EXPECT_GT(CountColor(screen, screen.rect(), RGB(255, 0, 0)), 0);
        EXPECT_EQ(graph.GetPointCount(), 2u);
    }
}

TEST_F(NDGraphsTest, TheValueRangeScalesByTheStorageWidthAndTheDrawingByTheBits) {
    const auto image = Profile({1024, 2048}, 2, 12);
    CNDGraph graph(image.get(), RGB(255, 0, 0), false, true);
    double minimum = 0;
    double maximum = 0;
    graph.GetValueRange(minimum, maximum);
    // A two-byte sample is divided by 65536 whatever its bit depth: 1024 gives 4 and 2048 gives 8.
    EXPECT_DOUBLE_EQ(minimum, 1024.0 * 256 / 65536);
    EXPECT_DOUBLE_EQ(maximum, 2048.0 * 256 / 65536);
    CLScaleTransform transform;
    SetTransform(transform, RECT{0, 0, 256, 256}, 0, 256, 0, 256);
    graph.SetTransform(&transform);
    std::vector<POINT> points;
    graph.GetDevicePoints(points, 2, 2);
    ASSERT_EQ(points.size(), 2u);
    // Drawing divides by the 4096 values of 12 bits instead: 1024 rises 64 pixels from the lower
    // edge, to y = 192.
    EXPECT_EQ(points[0].y, 256 - 1024 * 256 / 4096);
    EXPECT_EQ(points[1].x, 256);
}

// Three-byte samples are not plotted, and the value range does not come from them either: it runs
// from 0 to 2^31 scaled by 2^24, which is 32768.
TEST_F(NDGraphsTest, SamplesOfAnotherWidthGiveNoPoints) {
    auto image = StoredImage({{NDKind::X, 4}}, 3, 24);
    CNDGraph graph(image.get(), RGB(255, 0, 0), false, false);
    CLScaleTransform transform;
    graph.SetTransform(&transform);
    std::vector<POINT> points;
    graph.GetDevicePoints(points, 4, 4);
    EXPECT_TRUE(points.empty());
    double minimum = 0;
    double maximum = 0;
    graph.GetValueRange(minimum, maximum);
    EXPECT_DOUBLE_EQ(minimum, 0.0);
    EXPECT_DOUBLE_EQ(maximum, 2147483648.0 * 256 / 16777216);
}

TEST_F(NDGraphsTest, TheRangeMarkSnapsToTheDataPointsOfItsIndices) {
    const auto image = Profile({0, 50, 100, 150, 200}, 1, 8, Q(4, L""));
    CNDGraph graph(image.get(), RGB(255, 0, 0), false, false);
    CLScaleTransform transform;
    // Five samples over a length of 4 lie one unit apart, and 80 pixels over 4 units make 20
    // pixels per sample. Indices 1 and 3 therefore snap to x = 20 and 60.
    SetTransform(transform, RECT{0, 0, 80, 100}, 0, 4, 0, 256);
    graph.SetTransform(&transform);
    int32_t x1 = -1, x2 = -1, index1 = 1, index2 = 3;
    // Without a range mark there is nothing to snap, and the call reports false.
    EXPECT_FALSE(graph.SnapRangeToData(x1, x2, index1, index2, false, false));
    CRangeControl mark;
    mark.SetTransform(&transform);
    graph.SetRangeMark(&mark);
    EXPECT_TRUE(graph.SnapRangeToData(x1, x2, index1, index2, false, false));
    EXPECT_EQ(x1, 20);
    EXPECT_EQ(x2, 60);
    // The last sample has index 4, so 5 is one past the end and is refused.
    index2 = 5;
    EXPECT_FALSE(graph.SnapRangeToData(x1, x2, index1, index2, false, true));
}

TEST_F(NDGraphsTest, ATimeCourseDrawsEachSampleAtTheTimeItsSecondChannelHolds) {
    // Frames taken at 0, 2.03, 6.09, 8.12 and 10.15 s, the bleach frame at 4.06 s left out of the course.
    const std::vector<double> times{0.0, 2.03, 6.09, 8.12, 10.15};
    const double end = times.back();
    auto image = StoredImage({{NDKind::T, uint32_t(times.size()), Q(0, L"s"), Q(end, L"s")},
                              {NDKind::Channel, 2, Q(0, L""), Q(2, L"")}},
                             4, 32);
    // The first five elements are the intensities and the next five the times, each stored as a
    // fraction of the last time in units of 2^-30. For 2.03 s that is 0.2 of 10.15 s, and the
    // truncation costs about 1e-8 s, well inside the tolerance. Even steps would put this sample
    // at 2.5375 s instead.
    WriteSamples<uint32_t>(*image, [&](size_t i) {
        return i < times.size() ? uint32_t(1000 * (i + 1))
                                : uint32_t(times[i - times.size()] / end * 1073741824.0);
    });
    const CNDGraphSamples samples(image.get());
    ASSERT_EQ(samples.GetCount(), times.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(samples.PositionOf(uint32_t(i)), times[i], 1e-6) << i;
    // A profile along a line keeps its samples at even steps.
    const auto line = Profile({1, 2, 3}, 1, 8, Q(10, L""));
    EXPECT_DOUBLE_EQ(CNDGraphSamples(line.get()).PositionOf(1), 5.0);
}

} // namespace
