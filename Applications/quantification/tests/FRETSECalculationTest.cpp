/*
 * Drives the FRET sensitized emission calculation with small synthetic images whose channel means
 * are known, and compares factors, texts and curves with values worked out by hand. A test
 * registers an image, adds regions where it needs them, calls Create and then Measure, which hands
 * image, regions and mode to the calculation and updates the quantification; results are read back
 * by element index. Create has to come before Measure, because they share m_fret. The plain
 * arithmetic is checked on a separate calculation object that has no image.
 */
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"

#include "Applications/quantification/tests/CalculationFixture.h"

#include <array>
#include <functional>

namespace {

using namespace analysis_testing;

// The channel values of a specimen; the left half of the plane reads value - spread, the right half
// value + spread, so that the mean of both halves is the value.
struct SSpecimen {
    // One mean per channel; the length of the list also decides how many channels the image gets.
    std::vector<double> channels;
    // A spread other than 0 tells one region from the average of both: a channel of 100 with
    // spread 2 reads 98 on the left and 102 on the right.
    double spread = 0.0;
};

// Formats the expected value through CQuantity, so comparisons don't hard-code its choice of
// digits.
CString Plain(double value) {
    return Q(value, L"").Format(CQuantity::kModeAuto, 0, 5, 2);
}

// Fixed two decimals, for the FRET and FRETeff texts, which unlike the channel means keep trailing
// zeros.
CString FixedTwo(double value) {
    CString text;
    text.Format(L"%.2lf", value);
    return text;
}

class FRETSECalculationTest : public CalculationTest {
protected:
    using Sample = std::function<double(uint32_t frame, uint32_t channel, uint32_t x, uint32_t y)>;

    // An 8 x 8 16-bit image of the channels (and frames when frames > 0).
    LONG AddImage(uint32_t channels, uint32_t frames, const Sample& sample) {
        // The channel axis is added last and so varies slowest: the frames of channel 0 all
        // precede those of channel 1.
        std::vector<TestAxis> axes{{NDKind::X, 8}, {NDKind::Y, 8}};
        if (frames > 0)
            axes.push_back({NDKind::T, frames, Q(0, L"s"), Q(frames, L"s")});
        axes.push_back({NDKind::Channel, channels});
        auto image = RawImage(axes, 2, 16);
        // Without a time axis there is still one plane per channel; a count of 0 would make the
        // modulo and division below divide by zero.
        const uint32_t planes = std::max<uint32_t>(frames, 1);
        WriteIntegerSamples(*image, 2, [&](size_t i) {
            // Undoes the sample order of X, Y, frame, channel. With 5 frames, sample 458 gives
            // rest 7, hence frame 2 of channel 1, at x 2 and y 1.
            const uint32_t rest = uint32_t(i / 64);
            return uint16_t(
                std::lround(sample(rest % planes, rest / planes, uint32_t(i % 8), uint32_t(i / 8 % 8))));
        });
        return Register(std::move(image));
    }
    LONG AddSpecimen(const SSpecimen& specimen) {
        return AddImage(uint32_t(specimen.channels.size()), 0,
                        [&](uint32_t, uint32_t c, uint32_t x, uint32_t) {
                            return specimen.channels[c] + (x < 4 ? -specimen.spread : specimen.spread);
                        });
    }
    // Keeps a borrowed pointer in m_fret besides returning the reference, so that Measure can
    // reach the concrete type.
    CApp_QuantiCalculation_FRETSensitizedEmission& Create() {
        auto& fret = CalculationTest::Create<CApp_QuantiCalculation_FRETSensitizedEmission>();
        m_fret = &fret;
        return fret;
    }
    // The quantification calculates every element of the image in the mode.
    void Measure(EFRETSemQuantificationMode mode, LONG image) {
        // Only the inputs are replaced, not the calculation: slots stored after one call are still
        // there at the next, which the calibration test builds on.
        m_fret->SetInputImage(uint32_t(image), 0);
        SelectRegions(*m_fret);
        m_fret->SetMode(mode);
        m_quantification->UpdateAll();
    }
    // The boxes meet at x = 4, the column where AddSpecimen changes from value - spread to value +
    // spread.
    void AddHalves() {
        AddRegion(Box(0, 0, 4, 8), L"left");
        AddRegion(Box(4, 0, 8, 8), L"right");
    }

    // Null until Create has run; Measure dereferences it unchecked.
    CApp_QuantiCalculation_FRETSensitizedEmission* m_fret = nullptr;
};

TEST_F(FRETSECalculationTest, CalibrationSlotsGiveTheFactorsAndTheFRETOfASpecimen) {
    AddHalves();
    auto& fret = Create();
    // Indexed by mode - 1, so the rows have to stay in the order of the enumeration from
    // eDonorSignal to eFRETBackground.
    const std::array<SSpecimen, 5> calibration{{
        {{100, 30, 7}, 2},  // donor signal
        {{10, 3, 2}, 1},    // donor background
        {{50, 90, 210}, 4}, // acceptor signal
        {{10, 10, 10}, 0},  // acceptor background
        {{20, 10, 5}, 0},   // FRET background
    }};
    for (int32_t mode = eDonorSignal; mode <= eFRETBackground; ++mode) {
        Measure(EFRETSemQuantificationMode(mode), AddSpecimen(calibration[size_t(mode - 1)]));
        EXPECT_EQ(Results(0).GetParamCount(), 0) << "a calibration mode reports nothing";
        double A = 0, B = 0, C = 0;
        EXPECT_TRUE(fret.GetCurrentMeans(A, B, C));
        EXPECT_TRUE(fret.TakeMeasurement());
        // Storing the same means again must succeed and leave the slot as it was, which the
        // GetMeasurement checks below confirm.
        EXPECT_TRUE(fret.TakeMeasurement()) << "twice on the same list";
        EXPECT_TRUE(fret.GetMeasurement(EFRETSemQuantificationMode(mode), A, B, C));
        // Holds only if both regions enter the mean: the acceptor signal of 50 is read as 46 on
        // the left and 54 on the right.
        EXPECT_DOUBLE_EQ(A, calibration[size_t(mode - 1)].channels[0]) << mode;
        EXPECT_DOUBLE_EQ(B, calibration[size_t(mode - 1)].channels[1]) << mode;
        EXPECT_DOUBLE_EQ(C, calibration[size_t(mode - 1)].channels[2]) << mode;
    }
    // Computing the factors is a pure query. If it raised the change count, asking for them would
    // look like a new setting.
    const uint32_t before = fret.GetChangeCount();
    double a, b, c, backgroundA, backgroundB, backgroundC;
    EXPECT_TRUE(fret.ComputeCorrectionFactors(a, b, c, backgroundA, backgroundB, backgroundC));
    EXPECT_EQ(fret.GetChangeCount(), before);
    // The background slot is subtracted in both terms, giving b = 27 / 90 = 0.3, a = 40 / 200 =
    // 0.2 and c = 80 / 200 = 0.4.
    EXPECT_DOUBLE_EQ(b, (30.0 - 3) / (100 - 10));
    EXPECT_DOUBLE_EQ(b, 0.3);
    EXPECT_DOUBLE_EQ(a, (50.0 - 10) / (210 - 10));
    EXPECT_DOUBLE_EQ(c, (90.0 - 10) / (210 - 10));
    EXPECT_EQ(backgroundA, 20.0);
    EXPECT_EQ(backgroundB, 10.0);
    EXPECT_EQ(backgroundC, 5.0);

    // The means less the FRET background are 180, 140 and 95, so FRET = 140 - 0.3 x 180 - (0.4 -
    // 0.06) x 95 = 53.7 and FRETeff = 53.7 / 95, shown as 0.57. With no spread, both regions
    // expect the same texts.
    Measure(eFRET, AddSpecimen({{200, 150, 100}, 0}));
    const double A = 200 - 20, B = 150 - 10, C = 100 - 5;
    const double expectedFret = B - b * A - (c - a * b) * C;
    for (int roi : {0, 1}) {
        const CLSubject values = Results(roi);
        ASSERT_EQ(values.GetParamCount(), 5) << roi;
        const std::array<CString, 5> names{L"FRET", L"FRETeff", L"A (ch1)", L"B (ch2)", L"C (ch3)"};
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(values.GetNameAt(int(i)), names[i]);
        EXPECT_EQ(Text(values, L"FRET"), FixedTwo(expectedFret));
        EXPECT_EQ(Text(values, L"FRETeff"), FixedTwo(expectedFret / C));
        EXPECT_EQ(Text(values, L"A (ch1)"), Plain(A));
        EXPECT_EQ(Text(values, L"B (ch2)"), Plain(B));
        EXPECT_EQ(Text(values, L"C (ch3)"), Plain(C));
    }
    EXPECT_EQ(ResultImage(0), nullptr) << "one image without frames has no series";
}

TEST_F(FRETSECalculationTest, TheFactorGuardsLeaveFailedFactorsAtZero) {
    CApp_QuantiCalculation_FRETSensitizedEmission fret;
    // The two arguments steer the two denominators: b divides by 100 - A2, while a and c divide by
    // 50 - C4 here. The FRET background stays unset, which does not keep the factors from being
    // computed.
    const auto slots = [&](double A2, double C4) {
        fret.ClearMeasurements();
        fret.SetMeasurement(eDonorSignal, 100, 30, 0);
        fret.SetMeasurement(eDonorBackground, A2, 3, 0);
        fret.SetMeasurement(eAcceptorSignal, 50, 90, 50);
        fret.SetMeasurement(eAcceptorBackground, 10, 10, C4);
    };
    double a, b, c, A, B, C;
    slots(10, 10);
    EXPECT_TRUE(fret.ComputeCorrectionFactors(a, b, c, A, B, C));
    EXPECT_DOUBLE_EQ(b, 0.3);
    // The factors fail separately. The call returns false, yet b = 27 / 90 does not depend on C
    // and is still delivered.
    slots(10, 50);
    EXPECT_FALSE(fret.ComputeCorrectionFactors(a, b, c, A, B, C)) << "C3 = C4";
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(c, 0.0);
    EXPECT_DOUBLE_EQ(b, 0.3);
    // The reverse case: b has no denominator, while a = (50 - 10) / (50 - 10) = 1 remains valid.
    slots(100, 10);
    EXPECT_FALSE(fret.ComputeCorrectionFactors(a, b, c, A, B, C)) << "A2 = A1";
    EXPECT_EQ(b, 0.0);
    EXPECT_GT(a, 0.0);
    // Neither eNone nor the value 7 names a slot, so writing and reading are both refused.
    EXPECT_FALSE(fret.SetMeasurement(eNone, 1, 1, 1));
    EXPECT_FALSE(fret.GetMeasurement(EFRETSemQuantificationMode(7), A, B, C));
}

TEST_F(FRETSECalculationTest, ClippedChannelsAndNegativeFRETReadAsZero) {
    CApp_QuantiCalculation_FRETSensitizedEmission fret;
    // The last argument is the background of C. 10 - 20 is clipped to 0 rather than kept as -10,
    // which leaves nothing to divide the efficiency by.
    fret.SetCorrection(0, 0, 0, 0, 0, 20);
    double A, B, C, value, efficiency;
    EXPECT_FALSE(fret.ComputeFRET({true, 10, 10, 10, 0}, A, B, C, value, efficiency));
    EXPECT_EQ(C, 0.0);
    EXPECT_EQ(efficiency, 0.0);

    AddRegion(Box(0, 0, 8, 8), L"cell");
    auto& calculation = Create();
    Measure(eFRET, AddSpecimen({{10, 5, 100}, 0}));
    const uint32_t before = calculation.GetChangeCount();
    calculation.SetCorrection(0, 1, 0, 0, 0, 0);
    EXPECT_NE(calculation.GetChangeCount(), before);
    calculation.SetCorrection(0, 1, 0, 0, 0, 0);
    EXPECT_EQ(calculation.GetChangeCount(), before + 1) << "an equal correction is no change";
    // The new correction reaches the texts only through another update; FRET would be -5 and is
    // reported as zero.
    m_quantification->UpdateAll();
    EXPECT_EQ(Text(Results(0), L"FRET"), L"0.00") << "5 - 1 x 10";
    EXPECT_EQ(Text(Results(0), L"FRETeff"), L"0.00");
}

TEST_F(FRETSECalculationTest, TheLastOfThreeOrFourChannelsIsTheAcceptorAndOtherCountsFail) {
    AddRegion(Box(0, 0, 8, 8), L"cell");
    auto& fret = Create();
    // The third channel holds 999 so that taking it for the acceptor in place of the fourth would
    // show at once.
    Measure(eFRET, AddSpecimen({{40, 30, 999, 20}, 0}));
    CLSubject values = Results(0);
    EXPECT_EQ(values.GetNameAt(4), L"C (ch4)");
    EXPECT_EQ(Text(values, L"C (ch4)"), Plain(20));
    // The same calculation has just reported five values, so a count of 0 also shows that a
    // refused image leaves no old results behind.
    for (const SSpecimen& refused : {SSpecimen{{40, 30}, 0}, SSpecimen{{40, 30, 20, 10, 5}, 0}}) {
        Measure(eFRET, AddSpecimen(refused));
        EXPECT_EQ(Results(0).GetParamCount(), 0) << refused.channels.size();
        double A, B, C;
        EXPECT_FALSE(fret.GetCurrentMeans(A, B, C)) << "the input check failed";
    }
}

TEST_F(FRETSECalculationTest, AFrameSeriesGivesTheEfficiencyCurveInThousandths) {
    AddRegion(Box(0, 0, 8, 8), L"cell");
    auto& fret = Create();
    // Channel 0 is 0 and no correction is set, so the efficiency is simply B / C: 0.4567 in frame
    // 0, rising by 0.1 per frame.
    const LONG series = AddImage(3, 5, [](uint32_t frame, uint32_t channel, uint32_t, uint32_t) {
        return channel == 0 ? 0.0 : channel == 1 ? 4567.0 + 1000 * frame : 10000.0;
    });
    Measure(eFRET, series);
    CNDMultiDimImage* curve = ResultImage(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName(), L"FRET SE");
    // Thousandths are cut off, not rounded: 0.4567 becomes 456.
    EXPECT_EQ(ReadSamples<uint32_t>(*curve), (std::vector<uint32_t>{456, 556, 656, 756, 856}));
    // The largest raw sample 4294967295 divided by 1000, so that a raw step reads as one
    // thousandth.
    EXPECT_DOUBLE_EQ(curve->GetDescription()->GetSampleDescription().GetMaximum().GetValue(), 4294967.295);
    int32_t frames = 0, elements = 0;
    double length = 0;
    EXPECT_TRUE(fret.GetSeriesInfo(frames, length, elements));
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(length, 5.0);
    EXPECT_EQ(elements, 1);
    double A, B, C, value, efficiency;
    // The table keeps full precision where the curve holds only 856. Frame and element count from
    // 0, so frame 5 and element 1 are already out of range.
    EXPECT_TRUE(fret.GetFrameResult(4, 0, A, B, C, value, efficiency));
    EXPECT_DOUBLE_EQ(efficiency, 0.8567);
    EXPECT_FALSE(fret.GetFrameResult(5, 0, A, B, C, value, efficiency));
    EXPECT_FALSE(fret.GetFrameResult(0, 1, A, B, C, value, efficiency));

    // Markers set by a view keep the rows and the curve.
    SQuantCalcSettings markers;
    markers.twoPointEnabled = 1;
    markers.marker2 = 3;
    ASSERT_TRUE(m_quantification->SetElementSettings(markers));
    m_quantification->UpdateAll();
    EXPECT_EQ(Results(0).GetParamCount(), 5);
    // Compares the pointer, not the samples: the curve image must not have been replaced.
    EXPECT_EQ(ResultImage(0), curve);

    // An acceptor channel all but removed by its background: the efficiency is held to 32 bits.
    fret.SetCorrection(0, 0, 0, 0, 0, 9999.9999);
    m_quantification->UpdateAll();
    curve = ResultImage(0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(ReadSamples<uint32_t>(*curve).front(), 0xFFFFFFFFu);
}

TEST_F(FRETSECalculationTest, WithoutRegionsTheWholeFrameIsMeasuredInTheFRETModeOnly) {
    auto& fret = Create();
    // Gradients make the mean depend on the area. Over all 64 pixels A averages 0 to 63, giving
    // 31.5, and B and C get 3.5 added to their offsets.
    const LONG image = AddImage(3, 0, [](uint32_t, uint32_t channel, uint32_t x, uint32_t y) {
        return channel == 0 ? x + 8.0 * y : channel == 1 ? 100.0 + x : 200.0 + y;
    });
    Measure(eDonorSignal, image);
    // Calibration modes have no whole-frame fallback, so without regions there is no element.
    EXPECT_EQ(fret.GetElementCount(), 0u);
    Measure(eFRET, image);
    ASSERT_EQ(fret.GetElementCount(), 1u);
    SElementDescription description;
    ASSERT_TRUE(fret.GetElementDescription(0, description));
    EXPECT_EQ(description.name, L"Whole Frame");
    EXPECT_EQ(description.stamp, 1u);
    EXPECT_EQ(description.colour, RGB(204, 202, 198));
    const CLSubject values = Results(0);
    EXPECT_EQ(Text(values, L"A (ch1)"), Plain(31.5));
    EXPECT_EQ(Text(values, L"B (ch2)"), Plain(103.5));
    EXPECT_EQ(Text(values, L"C (ch3)"), Plain(203.5));
}

TEST_F(FRETSECalculationTest, FrameByFrameStoresEachFrameAsItArrives) {
    AddRegion(Box(0, 0, 8, 8), L"cell");
    auto& fret = Create();
    // Create alone does not select the FRET mode; Measure does that below, after which the same
    // call succeeds.
    EXPECT_FALSE(fret.SetFrameByFrame(true)) << "outside the FRET mode";
    const LONG series = AddImage(3, 5, [](uint32_t frame, uint32_t channel, uint32_t, uint32_t) {
        return channel == 1 ? 100.0 * (frame + 1) : channel == 2 ? 1000.0 : 0.0;
    });
    Measure(eFRET, series);
    EXPECT_TRUE(fret.SetFrameByFrame(true));
    int32_t frames = 0, elements = 0;
    double length = 0, A, B, C, value, efficiency;
    EXPECT_TRUE(fret.GetSeriesInfo(frames, length, elements));
    EXPECT_EQ(frames, 0) << "switching on empties the table";
    for (unsigned long frame = 0; frame < 3; ++frame) {
        // The frame number travels under the code of the time axis. Each pass supplies one frame
        // and updates once, as if it had just been acquired.
        CLSubject parameters(true);
        parameters.AddParamTyped<unsigned long>(CNDDegreeOfFreedom(NDKind::T).GetCode(), frame);
        fret.SetParameters(parameters);
        m_quantification->UpdateAll();
        // Frames that have not arrived can be read too and give 0. After frame 1, B reads 100,
        // 200, 0, 0, 0, so earlier rows must survive each update.
        for (uint32_t k = 0; k < 5; ++k) {
            EXPECT_TRUE(fret.GetFrameResult(k, 0, A, B, C, value, efficiency));
            EXPECT_DOUBLE_EQ(B, k <= frame ? 100.0 * (k + 1) : 0.0) << frame << k;
        }
    }
    EXPECT_TRUE(fret.SetFrameByFrame(true));
    EXPECT_TRUE(fret.GetSeriesInfo(frames, length, elements));
    EXPECT_EQ(frames, 5) << "on twice keeps the table";
    // Only a real change from off to on empties the table, unlike the repeated call above.
    EXPECT_TRUE(fret.SetFrameByFrame(false));
    EXPECT_TRUE(fret.SetFrameByFrame(true));
    EXPECT_TRUE(fret.GetSeriesInfo(frames, length, elements));
    EXPECT_EQ(frames, 0);
}

} // namespace
