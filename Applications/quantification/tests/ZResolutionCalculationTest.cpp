/*
 * Feeds hand-made intensity curves to the z-resolution calculation and checks the rows it reports:
 * the half-maximum positions left and right of the peak, the span between them, and two optional
 * marker ratios. Most tests call the profile hook directly through Evaluate and compare formatted
 * text, so the expected values pass through the same formatting as Micrometres. One test instead
 * runs the whole path, from a registered XZ section and a line region to the updated result table.
 * The fixture supplies the image, region and result helpers.
 */
#include "Applications/quantification/App_QuantiCalculation_ZResolution.h"

#include "Applications/quantification/tests/CalculationFixture.h"

#include <cmath>

namespace {

using namespace analysis_testing;

// Five samples spread over 5 µm lie 1 µm apart, so in the five-sample curves a sample's index is
// also its position in micrometres.
class ZResolutionCalculationTest : public CalculationTest {
protected:
    // A 32-bit curve over 0 to 5 µm.
    static std::unique_ptr<CNDMultiDimImage> Curve(const std::vector<uint32_t>& samples) {
        auto curve = RawImage({{NDKind::Z, uint32_t(samples.size()), Q(0, L"µm"), Q(5, L"µm")}}, 4, 32);
        WriteAll(*curve, samples);
        return curve;
    }
    // The results of the curve on channel 0 with the markers of the settings.
    static CLSubject Evaluate(const CNDMultiDimImage& curve, const SQuantCalcSettings& settings) {
        CApp_QuantiCalculation_ZResolution calculation;
        CLSubject values(true);
        // The settings arrive const, so the calculation is handed a modifiable copy.
        SQuantCalcSettings markers = settings;
        calculation.OnProfileStatistics(CImageAnalyser(&curve), 0, 0, SProfileStatistics(), values, markers);
        return values;
    }
    static CString Micrometres(double value) { return Q(value, L"µm").Format(CQuantity::kModeAuto, 0, 5, 2); }
    static SQuantCalcSettings Markers(uint32_t channel, uint32_t first, uint32_t second) {
        SQuantCalcSettings settings;
        settings.twoPointEnabled = 1;
        settings.channel = channel;
        settings.marker1 = first;
        settings.marker2 = second;
        return settings;
    }
};

TEST_F(ZResolutionCalculationTest, APeakGivesItsHalfMaximumPositionsAndSpan) {
    // The maximum is 100 and its half 50. Going outwards from index 2, the first samples not above
    // 50 are 20 at index 1 and 40 at index 3, hence 1 µm, 3 µm and a span of 2 µm. The positions
    // are those of samples, not interpolated crossings.
    const auto curve = Curve({10, 20, 100, 40, 10});
    const CLSubject values = Evaluate(*curve, SQuantCalcSettings());
    EXPECT_EQ(values.GetParamCount(), 3);
    EXPECT_EQ(Text(values, L"Left Max/2"), Micrometres(1));
    EXPECT_EQ(Text(values, L"Right Max/2"), Micrometres(3));
    EXPECT_EQ(Text(values, L"Span Max/2"), Micrometres(2));
}

TEST_F(ZResolutionCalculationTest, MarkersOnTheChannelReadTheirIntensitiesRelativeToTheMaximum) {
    const auto curve = Curve({10, 20, 100, 40, 10});
    // Markers are sample indices: index 2 holds 100 of 100 and index 4 holds 10 of 100. Their two
    // rows come before the three half-maximum rows.
    const CLSubject marked = Evaluate(*curve, Markers(0, 2, 4));
    EXPECT_EQ(marked.GetNameAt(0), L"I(Pos. 1) / Imax");
    EXPECT_EQ(Text(marked, L"I(Pos. 1) / Imax"), L"100.00 %");
    EXPECT_EQ(Text(marked, L"I(Pos. 2) / Imax"), L"10.00 %");
    EXPECT_EQ(marked.GetNameAt(2), L"Left Max/2");
    // Neither setting may add marker rows: the first belongs to channel 1 while channel 0 is
    // evaluated, the second has a marker at index 5, one past the last sample. Only the three
    // half-maximum rows remain.
    for (const SQuantCalcSettings& ignored : {Markers(1, 2, 4), Markers(0, 2, 5)})
        EXPECT_EQ(Evaluate(*curve, ignored).GetParamCount(), 3) << ignored.channel << ignored.marker2;
}

TEST_F(ZResolutionCalculationTest, FlatAndEdgeCurvesNeverSpanANegativeWidth) {
    struct SCase {
        std::vector<uint32_t> samples;
        double left, right;
    };
    // The second curve has its half at 50, so 40 at index 2 is the left position. The third peaks
    // at index 0, which leaves nothing to its left, and drops to 10 at index 2. The flat curve
    // must give a span of 0.
    const SCase cases[] = {
        {{50, 50, 50, 50, 50}, 0, 0},
        // No sample at or below half the maximum right of the peak: the peak reaches the curve's end.
        {{10, 20, 40, 80, 100}, 2, 4},
        {{100, 90, 10, 10, 10}, 0, 2},
    };
    for (const SCase& c : cases) {
        const auto curve = Curve(c.samples);
        const CLSubject values = Evaluate(*curve, SQuantCalcSettings());
        EXPECT_EQ(Text(values, L"Left Max/2"), Micrometres(c.left)) << c.samples[4];
        EXPECT_EQ(Text(values, L"Right Max/2"), Micrometres(c.right)) << c.samples[4];
        EXPECT_EQ(Text(values, L"Span Max/2"), Micrometres(c.right - c.left)) << c.samples[4];
    }
}

TEST_F(ZResolutionCalculationTest, AnAllZeroCurveReadsItsMarkersAsZeroPercent) {
    // With a maximum of 0 the ratio to it would be 0 / 0, so the test requires plain zeros as
    // text.
    const auto curve = Curve({0, 0, 0, 0, 0});
    const CLSubject values = Evaluate(*curve, Markers(0, 1, 3));
    EXPECT_EQ(Text(values, L"I(Pos. 1) / Imax"), L"0.00 %");
    EXPECT_EQ(Text(values, L"I(Pos. 2) / Imax"), L"0.00 %");
}

TEST_F(ZResolutionCalculationTest, ALineThroughAnXZSectionReportsTheWidthAfterTheProfileRows) {
    // A peak along z at z = 7 on every column.
    auto section = RawImage({{NDKind::X, 4, Q(0, L"µm"), Q(4, L"µm")},
                             {NDKind::Z, 16, Q(0, L"µm"), Q(8, L"µm")},
                             {NDKind::Channel, 1}},
                            1, 8);
    // X runs fastest with 4 columns, so i / 4 is the z index. The peak value is 10 + 200 = 210,
    // which still fits into 8 bits.
    WriteIntegerSamples(*section, 1, [](size_t i) {
        const double z = double(i / 4);
        return uint8_t(std::lround(10 + 200 * std::exp(-(z - 7) * (z - 7) / 8)));
    });
    // The section is moved away here; from now on the image is reached by its handle only.
    const LONG handle = Register(std::move(section));
    // The line stays on column 1 and runs along z from 1 to 14, so its profile passes over the
    // peak at 7.
    AddRegion(roi_testing::PolygonROI({1, 1, 1, 14}, false), L"line");
    auto& calculation = Create<CApp_QuantiCalculation_ZResolution>();
    calculation.SetInputImage(uint32_t(handle), 0);
    SelectRegions(calculation);
    // Input image and region must be set before the update, and the results are read after it.
    m_quantification->UpdateAll();
    const CLSubject values = Results();
    const int count = values.GetParamCount();
    ASSERT_GT(count, 3);
    EXPECT_EQ(values.GetNameAt(count - 3), L"Left Max/2");
    EXPECT_EQ(values.GetNameAt(count - 1), L"Span Max/2");
    EXPECT_TRUE(values.HasParam(L"Max. Amplitude")) << "the profile's own rows come first";
    // Reads a row's text back into a number. The values compared below are therefore rounded ones,
    // which is why the span is checked with a tolerance.
    const auto number = [&](const wchar_t* name) {
        CQuantity quantity;
        EXPECT_TRUE(quantity.FromString(Text(values, name)));
        return quantity.GetValue();
    };
    EXPECT_LT(number(L"Left Max/2"), number(L"Right Max/2"));
    EXPECT_NEAR(number(L"Span Max/2"), number(L"Right Max/2") - number(L"Left Max/2"), 0.01);
}

TEST_F(ZResolutionCalculationTest, AnInvalidCurveAddsNothing) {
    CApp_QuantiCalculation_ZResolution calculation;
    CLSubject values(true);
    SQuantCalcSettings settings = Markers(0, 0, 0);
    // The analyser has no image here. The markers are switched on, so the count of 0 also shows
    // that no marker rows appear.
    calculation.OnProfileStatistics(CImageAnalyser(), 0, 0, SProfileStatistics(), values, settings);
    EXPECT_EQ(values.GetParamCount(), 0);
    EXPECT_EQ(calculation.GetName(), L"ZResolution");
}

} // namespace
