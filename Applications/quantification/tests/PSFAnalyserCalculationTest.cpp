/*
 * Runs the PSF analyser on images of Gaussian lines with known peaks and checks the two forms of
 * its output against each other: the named texts and the peak records. SetImage and SetRegion
 * prepare the input; Calculate then runs a calculation directly and leaves its output in m_values
 * and m_curve, while Quantify and Update go through a quantification and QuantifiedResults reads
 * its element. The image must be set before Quantify, which passes on its handle. Several tests
 * repeat the same line in 8 and 16 bits, because the texts must not depend on the sample format.
 */
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_PSF_Analyser.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace analysis_testing;

// Pixel size in metres, 0.1 µm; expected lengths are pixel counts multiplied by it.
constexpr double kPixel = 1e-7;
constexpr uint32_t kWidth = 8, kHeight = 64;

// A line along x: every row holds base + the sum of Gaussians of (height, row of the centre) over y.
struct SLine {
    // In rows, so the full width at half maximum is about 2.355 x sigma rows.
    double sigma;
    std::vector<std::pair<double, double>> peaks;
    double base = 10;
    // Independent of x, so the columns a region covers do not matter. With sigma 4 and a peak of
    // 200 at row 32, row 32 gives 210 and row 36 gives 10 + 121.3, rounded to 131. Values have to
    // stay within 255 for the 8-bit format.
    uint32_t Value(size_t row) const {
        double value = base;
        for (const auto& [height, centre] : peaks)
            value +=
                height * std::exp(-(double(row) - centre) * (double(row) - centre) / (2 * sigma * sigma));
        return uint32_t(std::lround(value));
    }
};

// The sample formats whose equal values must give equal texts; the threshold is 25.5 samples in both.
struct SFormat {
    int32_t bytes, bits;
    // The threshold is a fraction of the full sample range: 25.5 / 255 = 0.1 for 8 bits, but 25.5
    // / 65535, about 0.0004, for 16 bits.
    double Level() const { return 25.5 / (std::ldexp(1.0, bits) - 1); }
};
constexpr SFormat kFormats[] = {{1, 8}, {2, 16}};

CString Text(const CLSubject& values, const CString& name) {
    CString text;
    values.GetValueByName(name, text);
    return text;
}

// Peak numbers in the texts start at 1, one more than the index of the matching record.
CString PeakText(const CLSubject& values, int number, const wchar_t* label) {
    CString name;
    name.Format(L"%d.Peak: ", number);
    return Text(values, name + label);
}

CString Length(double metres) {
    return Q(metres, L"m").Format(CQuantity::kModeAuto, 0, 5, 2);
}

class PSFAnalyserCalculationTest : public QuantificationFixture<AnalysisTest> {
protected:
    void SetUp() override {
        // The base fixture is set up first. The manager gets a pointer to the member m_set, so the
        // registration has to end before the fixture is destroyed.
        QuantificationFixture<AnalysisTest>::SetUp();
        m_setId = GetROISetManager().RegisterName(L"bead");
        GetROISetManager().SetObject(m_setId, &m_set);
    }
    void TearDown() override {
        // The order matters: curve and quantification go first, as the quantification works on the
        // registered regions and image. The handle is removed before m_image is reset, since the
        // manager was given only a plain pointer to it.
        m_curve.Release();
        m_quantification.reset();
        GetROISetManager().Unregister(m_setId);
        Images().RemoveImage(m_handle);
        m_image.reset();
        QuantificationFixture<AnalysisTest>::TearDown();
    }

    // One plane of kWidth x kHeight pixels of 0.1 µm, registered as the input.
    void SetImage(const SFormat& format, const SLine& line, uint32_t height = kHeight) {
        // The axes end at the last pixel, not behind it: 64 rows reach 63 x 0.1 µm, which makes
        // the step exactly kPixel.
        m_image = RawImage({{NDKind::X, kWidth, Q(0, L"m"), Q((kWidth - 1) * kPixel, L"m")},
                            {NDKind::Y, height, Q(0, L"m"), Q((height - 1) * kPixel, L"m")},
                            {NDKind::Channel, 1}},
                           format.bytes, format.bits);
        // Dividing the sample index by the width gives the row; x is dropped because all columns
        // are alike.
        WriteIntegerSamples(*m_image, format.bytes, [&](size_t i) { return line.Value(i / kWidth); });
        // Registered only once. Later calls put their image under the same handle, so an input
        // already set on a calculation keeps its number.
        if (m_handle == 0)
            m_handle = Images().RegisterImage(L"bead image");
        Images().SetImage(m_handle, m_image.get());
    }
    // The bead's region over rows top .. bottom.
    void SetRegion(double top, double bottom) {
        // Keeps the set at a single region, so that element 0 is the one just defined.
        m_set.GetROIContainer().DeleteAllROIs();
        std::unique_ptr<CROI> roi = Box(2, top, 5, bottom);
        roi->SetName(L"bead");
        m_set.GetROIContainer().AddROI(roi.release());
    }
    void SelectRegions(CApp_QuantiCalculation_Standard& calculation) {
        CLSubject selection(true);
        // A failed assertion leaves only this helper, not the calling test, which then continues
        // without a selection.
        ASSERT_TRUE(GetROISetById(m_setId, selection));
        calculation.SetROIs(selection);
    }

    // Calculates the first element directly; the results and the result curve stay for the test.
    bool Calculate(CApp_QuantiCalculation_PSF_Analyser& calculation, const SFormat& format,
                   const CImageAnalyser& input, int32_t minimumWidth = 3) {
        // Values and curve are emptied first, so whatever a test finds afterwards comes from this
        // call. This overload selects no regions, which lets a test run without them.
        calculation.SetAnalysisParameters(true, format.Level(), minimumWidth);
        m_values.RemoveAll();
        m_curve = CResultImageAnalyser();
        CNDLUTDescription lut;
        SQuantCalcSettings settings;
        return calculation.CalculateImage(input, 0, 0, m_curve, lut, m_values, settings);
    }
    bool Calculate(CApp_QuantiCalculation_PSF_Analyser& calculation, const SFormat& format,
                   int32_t minimumWidth = 3) {
        // The usual way in: selects the bead's region and analyses the current image.
        SelectRegions(calculation);
        return Calculate(calculation, format, CImageAnalyser(m_image.get()), minimumWidth);
    }

    CApp_QuantiCalculation_PSF_Analyser* Quantify(const SFormat& format) {
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(
            TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_PSF_Analyser>());
        // The quantification owns the calculation; the pointer is borrowed and ends with it. It is
        // null if the type does not match, which callers have to check.
        auto* calculation =
            dynamic_cast<CApp_QuantiCalculation_PSF_Analyser*>(m_quantification->GetCalculation());
        if (calculation) {
            // Level, width and input have to be in place before Update, which performs the first
            // calculation.
            calculation->SetAnalysisParameters(true, format.Level(), 3);
            calculation->SetInputImage(uint32_t(m_handle), 0);
            Update(*calculation);
        }
        return calculation;
    }
    void Update(CApp_QuantiCalculation_PSF_Analyser& calculation) {
        // Selects the regions anew each time, so that a region moved since the last call is handed
        // over as it now is.
        SelectRegions(calculation);
        m_quantification->UpdateAll();
    }
    CLSubject QuantifiedResults() const {
        CLSubject values(true);
        COLORREF colour = 0;
        bool updated = false;
        // Reads channel 0, element 0. Colour and update flag are required by the call but not
        // looked at.
        m_quantification->GetElementData(m_quantification->FindElementInfo(0, 0), values, colour, updated);
        return values;
    }

    CApp_ROISet m_set{L"bead", 1};
    int32_t m_setId = 0;
    std::unique_ptr<CNDMultiDimImage> m_image;
    // 0 means that nothing is registered yet; SetImage relies on this to register just once.
    LONG m_handle = 0;
    CLSubject m_values{true};
    CResultImageAnalyser m_curve;
    std::unique_ptr<CApp_Quantification> m_quantification;
};

// Every record agrees with the texts of its number.
void ExpectRecordsMatchTexts(const std::vector<SPSFPeakRecord>& records, const CLSubject& values) {
    for (size_t k = 0; k < records.size(); ++k) {
        const SPSFPeakRecord& record = records[k];
        const int number = int(k) + 1;
        const CString description = PeakText(values, number, L"Description");
        // A main peak has a width but neither ratio nor distance, so the remaining checks are
        // skipped for it. The half-maximum positions are fractions of rows, and their difference
        // times kPixel gives the length.
        if (record.mainPeak) {
            EXPECT_EQ(description, L"Main Peak (0. order)");
            EXPECT_EQ(PeakText(values, number, L"FWHM"),
                      Length(std::fabs(record.rightHalfMaximum - record.leftHalfMaximum) * kPixel));
            continue;
        }
        // Side peaks give the distance twice, as a length and in whole pixels: 18 rows read as 1.8
        // µm followed by the pixel count.
        CString ratio, pixels;
        ratio.Format(L"%.2f %%", record.ratioToMainPeak);
        pixels.Format(L" (%d Pixel)", record.distanceToMainPeak);
        EXPECT_EQ(PeakText(values, number, L"Ratio to Main Peak"), ratio) << number;
        EXPECT_EQ(PeakText(values, number, L"Distance to Main Peak"),
                  Length(record.distanceToMainPeak * kPixel) + pixels)
            << number;
        EXPECT_TRUE(description == L"1. order, left" || description == L"1. order, right") << number;
    }
}

TEST_F(PSFAnalyserCalculationTest, AGaussianLineGivesTheMainPeakWithItsFullWidthAtHalfMaximum) {
    const SLine line{4, {{200, 32}}};
    for (const SFormat& format : kFormats) {
        SCOPED_TRACE(format.bits);
        SetImage(format, line);
        SetRegion(0, kHeight);
        CApp_QuantiCalculation_PSF_Analyser calculation;
        ASSERT_TRUE(Calculate(calculation, format));
        EXPECT_TRUE(m_curve.IsImageValid());
        // Description, Max Value and FWHM: a lone main peak reports nothing else.
        EXPECT_EQ(m_values.GetParamCount(), 3);
        EXPECT_EQ(PeakText(m_values, 1, L"Description"), L"Main Peak (0. order)");
        EXPECT_EQ(PeakText(m_values, 1, L"Max Value"), L"210");
        ASSERT_EQ(calculation.GetResults().size(), 1u);
        const SPSFPeakRecord& peak = calculation.GetResults()[0];
        EXPECT_TRUE(peak.mainPeak);
        // Half maximum is taken above the base, at 10 + 100 = 110, which gives 9.42 rows. Half of
        // the full 210 would lie at 105 and give about 9.76 rows, outside the tolerance.
        EXPECT_NEAR(peak.rightHalfMaximum - peak.leftHalfMaximum, 2.355 * 4, 0.05);
        // The weight is the row of the peak's centre, counted from the start of the region, here
        // row 0.
        EXPECT_EQ(peak.weight, 32);
        ExpectRecordsMatchTexts(calculation.GetResults(), m_values);
    }
}

TEST_F(PSFAnalyserCalculationTest, SidePeaksReportTheirRatioAndDistanceAndAreNamedByTheirSide) {
    struct SCase {
        SLine line;
        std::vector<const wchar_t*> descriptions;
        std::vector<const wchar_t*> ratios;
        std::vector<int32_t> pixels;
    };
    // Ratios compare heights above the base: 50 / 200 is 25 %, whereas 60 / 210 with the base
    // would be 28.57 %. Distances are differences of centres, 32 - 14 = 18. The smallest peak has
    // samples above 25.5 from row 11 to row 17, more than the minimum width of 3. In the second
    // case both side peaks are called first order, so the order does not count up with the
    // distance.
    const SCase cases[] = {
        {SLine{2, {{50, 14}, {200, 32}, {100, 50}}},
         {L"1. order, left", L"Main Peak (0. order)", L"1. order, right"},
         {L"25.00 %", L"", L"50.00 %"},
         {18, 0, 18}},
        // Both side peaks before the main peak.
        {SLine{2, {{50, 10}, {100, 28}, {200, 50}}},
         {L"1. order, left", L"1. order, left", L"Main Peak (0. order)"},
         {L"25.00 %", L"50.00 %", L""},
         {40, 22, 0}},
    };
    for (const SCase& c : cases) {
        for (const SFormat& format : kFormats) {
            SCOPED_TRACE(format.bits);
            SetImage(format, c.line);
            SetRegion(0, kHeight);
            CApp_QuantiCalculation_PSF_Analyser calculation;
            ASSERT_TRUE(Calculate(calculation, format));
            // Three texts for the main peak and four for each side peak.
            EXPECT_EQ(m_values.GetParamCount(), 3 + 4 + 4);
            ASSERT_EQ(calculation.GetResults().size(), 3u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(PeakText(m_values, k + 1, L"Description"), c.descriptions[size_t(k)]) << k;
                EXPECT_EQ(PeakText(m_values, k + 1, L"Ratio to Main Peak"), c.ratios[size_t(k)]) << k;
                EXPECT_EQ(calculation.GetResults()[size_t(k)].distanceToMainPeak, c.pixels[size_t(k)]) << k;
            }
            // Unlike the ratio, Max Value includes the base: 10 + 50.
            EXPECT_EQ(PeakText(m_values, 1, L"Max Value"), L"60");
            ExpectRecordsMatchTexts(calculation.GetResults(), m_values);
        }
    }
}

TEST_F(PSFAnalyserCalculationTest, BothFormatsGiveTheSameTexts) {
    const SLine line{2, {{50, 14}, {200, 32}, {100, 50}}};
    std::vector<CLSubject> texts;
    for (const SFormat& format : kFormats) {
        SetImage(format, line);
        SetRegion(0, kHeight);
        CApp_QuantiCalculation_PSF_Analyser calculation;
        ASSERT_TRUE(Calculate(calculation, format));
        texts.push_back(m_values);
    }
    // Equal counts are required first; the loop goes by the names of the 8-bit run and would not
    // notice a text that only the 16-bit run has.
    ASSERT_EQ(texts[0].GetParamCount(), texts[1].GetParamCount());
    for (int i = 0; i < texts[0].GetParamCount(); ++i) {
        const CString name = texts[0].GetNameAt(i);
        EXPECT_EQ(Text(texts[0], name), Text(texts[1], name)) << name.ToUtf8();
    }
}

TEST_F(PSFAnalyserCalculationTest, AOneSampleCurveHasAFiniteWidthOfZero) {
    // No peaks, only a flat base of 100, which lies above the level of 25.5. Top and bottom are
    // the same row, so the curve has a single sample, and the minimum width has to be 1 for it to
    // count as a peak.
    SetImage(kFormats[0], SLine{4, {}, 100});
    SetRegion(7, 7);
    CApp_QuantiCalculation_PSF_Analyser calculation;
    ASSERT_TRUE(Calculate(calculation, kFormats[0], 1));
    CNDDimensionSingle axis;
    ASSERT_TRUE(m_curve.GetResultImage()->GetDimension(0, axis));
    EXPECT_EQ(axis.GetSize(), 1u);
    EXPECT_EQ(PeakText(m_values, 1, L"Description"), L"Main Peak (0. order)");
    EXPECT_EQ(PeakText(m_values, 1, L"Max Value"), L"100");
    // With no neighbours on either side there is no flank to interpolate, and the width must come
    // out as 0 instead of an undefined number.
    EXPECT_EQ(PeakText(m_values, 1, L"FWHM"), Length(0));
}

TEST_F(PSFAnalyserCalculationTest, AMainPeakNoHigherThanTheBaseGivesSideRatiosOfZero) {
    // Peaks of a few 32-bit steps read as 0 in the 8-bit range of the curve: every level is the base.
    const auto source = RawImage(
        {{NDKind::X, 9, Q(0, L"m"), Q(8 * kPixel, L"m")}, {NDKind::Y, 1}, {NDKind::Channel, 1}}, 1, 8);
    // The curve is written by hand and passed straight to EvaluateResults, so no region is needed
    // and the raw samples are exactly known.
    auto curve = CreateLineProfileImage(source.get(), 0, 9, false);
    WriteAll<uint32_t>(*curve, {0, 0, 3000, 3000, 0, 6000, 6000, 0, 0});
    CApp_QuantiCalculation_PSF_Analyser calculation;
    // The level equals a raw sample of 1000, which both runs exceed, and each run is exactly the
    // minimum width of 2 samples long.
    calculation.SetAnalysisParameters(true, 1000 / 4294967295.0, 2);
    CLSubject values(true);
    SQuantCalcSettings settings;
    EXPECT_TRUE(calculation.EvaluateResults(CImageAnalyser(source.get()), 0, 0, CImageAnalyser(curve.get()),
                                            values, settings));
    EXPECT_EQ(PeakText(values, 1, L"Description"), L"1. order, left");
    // A raw 6000 is about 0.0004 in the 8-bit range and reads as 0. Main peak and base are then
    // equal, so the ratio would be 0 / 0; it must be reported as zero. The main peak is
    // nevertheless the higher raw run, the second one.
    EXPECT_EQ(PeakText(values, 1, L"Ratio to Main Peak"), L"0.00 %");
    EXPECT_EQ(PeakText(values, 2, L"Description"), L"Main Peak (0. order)");
    ExpectRecordsMatchTexts(calculation.GetResults(), values);
}

TEST_F(PSFAnalyserCalculationTest, WithoutRegionImageOrPlaneNothingIsCalculated) {
    SetImage(kFormats[0], SLine{4, {{200, 32}}});
    SetRegion(0, kHeight);
    // Has only an X axis, for the case in which the image offers no plane to take a profile from.
    const auto line = RawImage({{NDKind::X, kWidth}}, 1, 8);
    struct SCase {
        const char* what;
        bool regions;
        const CNDMultiDimImage* image;
    };
    for (const SCase& c : {SCase{"no region", false, m_image.get()}, SCase{"no image", true, nullptr},
                           SCase{"no second dimension", true, line.get()}}) {
        CApp_QuantiCalculation_PSF_Analyser calculation;
        if (c.regions)
            SelectRegions(calculation);
        // Puts in an old record, so the last check shows that a failed calculation also empties
        // the records.
        calculation.GetResults().push_back(SPSFPeakRecord{});
        EXPECT_FALSE(Calculate(calculation, kFormats[0], CImageAnalyser(c.image))) << c.what;
        EXPECT_EQ(m_values.GetParamCount(), 0) << c.what;
        EXPECT_FALSE(m_curve.IsImageValid()) << c.what;
        EXPECT_TRUE(calculation.GetResults().empty()) << c.what;
    }
}

TEST_F(PSFAnalyserCalculationTest, ALevelThatIsNoNumberGivesTheCurveWithoutPeaks) {
    SetImage(kFormats[0], SLine{4, {{200, 32}}});
    SetRegion(0, kHeight);
    CApp_QuantiCalculation_PSF_Analyser calculation;
    SelectRegions(calculation);
    // A comparison with NaN is false, so no sample counts as above the level. The calculation is
    // called directly because the Calculate helper would set a level of its own.
    calculation.SetAnalysisParameters(true, std::numeric_limits<double>::quiet_NaN(), 3);
    CNDLUTDescription lut;
    SQuantCalcSettings settings;
    // The curve does not depend on the level, so the call still succeeds and delivers it; only
    // peaks and texts are missing.
    EXPECT_TRUE(
        calculation.CalculateImage(CImageAnalyser(m_image.get()), 0, 0, m_curve, lut, m_values, settings));
    EXPECT_TRUE(m_curve.IsImageValid());
    EXPECT_EQ(m_values.GetParamCount(), 0);
    EXPECT_TRUE(calculation.GetResults().empty());
}

TEST_F(PSFAnalyserCalculationTest, MovingTheRegionRecalculatesAndReplacesTheQuantifiedResults) {
    SetImage(kFormats[0], SLine{2, {{50, 14}, {200, 32}, {100, 50}}});
    // The left side peak and the main peak.
    SetRegion(0, 40);
    CApp_QuantiCalculation_PSF_Analyser* calculation = Quantify(kFormats[0]);
    ASSERT_NE(calculation, nullptr);
    CLSubject values = QuantifiedResults();
    EXPECT_EQ(values.GetParamCount(), 7);
    EXPECT_EQ(PeakText(values, 1, L"Description"), L"1. order, left");
    EXPECT_EQ(PeakText(values, 1, L"Ratio to Main Peak"), L"25.00 %");
    EXPECT_EQ(calculation->GetResults().size(), 2u);
    ExpectRecordsMatchTexts(calculation->GetResults(), values);

    // 24 rows down: the main peak and the right side peak.
    const double down[2] = {0, 24};
    (*m_set.GetROIContainer().GetROIs()->begin())->SetTranslation(down);
    // The region now begins at row 24 and reaches row 64, so the centre at 14 has left it and the
    // one at 50 has come in.
    Update(*calculation);
    values = QuantifiedResults();
    EXPECT_EQ(values.GetParamCount(), 7);
    EXPECT_EQ(PeakText(values, 1, L"Description"), L"Main Peak (0. order)");
    EXPECT_EQ(PeakText(values, 2, L"Description"), L"1. order, right");
    EXPECT_EQ(PeakText(values, 2, L"Ratio to Main Peak"), L"50.00 %");
    // Peak 1 was a side peak before and had a ratio. The total of 7 is the same as before, so only
    // the missing name shows that the old texts were replaced and not merged with the new ones.
    EXPECT_FALSE(values.HasParam(L"1.Peak: Ratio to Main Peak"));
    ASSERT_EQ(calculation->GetResults().size(), 2u);
    EXPECT_EQ(calculation->GetResults()[0].weight, 8) << "row 32 is the region's ninth";
    ExpectRecordsMatchTexts(calculation->GetResults(), values);
}

} // namespace
