/*
 * Runs the histogram, profile, stack profile, material and dummy calculations and the text export
 * on tiny synthetic images whose results can be worked out by hand. The base fixture registers one
 * image and one region set by raw pointer and feeds their ids to a quantification, then reads
 * values back per channel and region as displayed text or as a curve. The image and the regions
 * must be in place before the quantification is fed, because feeding also recomputes. The export
 * fixture adds a fixed clock, time zone and source names, so that whole files can be compared with
 * stored ones. Small math tools defined here supply the graph elements for the export tests.
 */
#include "Applications/core/App_QuantTextExport.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_Dummy.h"
#include "Applications/quantification/App_QuantiCalculation_Histogram.h"
#include "Applications/quantification/App_QuantiCalculation_Material.h"
#include "Applications/quantification/App_QuantiCalculation_Profile.h"
#include "Applications/quantification/App_QuantiCalculation_StackProfile.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDTimeCourse.h"
#include "imagemodel/tests/MappedSamples.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/UiHooks.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace analysis_testing;
namespace fs = std::filesystem;

// Expected numbers take the same route to text as a displayed quantity, so the tests compare what
// a user reads; differences below the shown precision do not count.
CString Formatted(double value, const wchar_t* unit = L"") {
    return Q(value, unit).Format(CQuantity::kModeAuto, 0, 5, 2);
}

// The outcome of the lookup is dropped and the string starts out empty. Where it matters that a
// value is present at all, check the parameter count or HasParam first.
CString Text(const CLSubject& values, const wchar_t* name) {
    CString text;
    values.GetValueByName(name, text);
    return text;
}

// Owns everything the global managers are pointed at. The region set is a plain member and the
// image a unique_ptr, so both must be taken out of their managers before the fixture goes away.
class QuantiCalculationsTest : public QuantificationFixture<AnalysisTest> {
protected:
    void SetUp() override {
        QuantificationFixture<AnalysisTest>::SetUp();
        // The name yields the id under which the calculations find the set; only the address of
        // m_set is handed over.
        m_setId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(m_setId, &m_set);
    }
    void TearDown() override {
        // The quantification goes first, while the region set and the image it was fed are still
        // registered. The image handle is then removed before m_image is freed, so the manager
        // does not keep a pointer to a deleted image.
        m_quantification.reset();
        GetROISetManager().Unregister(m_setId);
        Images().RemoveImage(m_handle);
        m_image.reset();
        QuantificationFixture<AnalysisTest>::TearDown();
    }
    // The input image, registered, its samples from the function of the sample index.
    template <typename Value>
    void SetImage(const std::vector<TestAxis>& axes, int32_t bytes, int32_t bits, Value value) {
        // Assigning here frees the earlier image. A test that sets a second image therefore
        // removes the old handle first, while the pointer behind it is still valid.
        m_image = RawImage(axes, bytes, bits);
        WriteIntegerSamples(*m_image, bytes, value);
        // Registering only yields a handle; the next call attaches the image to it. Ownership
        // stays with m_image.
        m_handle = Images().RegisterImage(L"input");
        Images().SetImage(m_handle, m_image.get());
    }
    void AddRegion(std::unique_ptr<CROI> roi, const wchar_t* name) {
        roi->SetName(name);
        // The container takes the region over. The order of adding gives the region index used by
        // Results and Curve: the first region added is 0.
        m_set.GetROIContainer().AddROI(roi.release());
    }
    // Feeds the calculation as the quantification's validator does, and recomputes.
    template <class Calculation> void Quantify() {
        // A new quantification on each call, so no results, markers or selections carry over from
        // an earlier one. Tests that need the earlier state kept call Feed instead.
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(TCApp_QuantiCalculationDescription<Calculation>());
        Feed();
    }
    // Hands the current image handle, parameters and regions to the existing calculation and
    // updates. Usable again after the image or the position changed, which is how the tests
    // trigger a recalculation without losing the quantification.
    void Feed(const CLSubject& parameters = CLSubject(true)) {
        auto* calculation =
            dynamic_cast<CApp_QuantiCalculation_OneImageStandard*>(m_quantification->GetCalculation());
        // A fatal assertion leaves only this function; the calling test runs on with nothing fed.
        ASSERT_NE(calculation, nullptr);
        calculation->SetInputImage(uint32_t(m_handle), 0);
        calculation->SetParameters(parameters);
        // The regions travel as parameters: the set is looked up by its id and written into this
        // subject, which is then passed on.
        CLSubject selection(true);
        GetROISetById(m_setId, selection);
        calculation->SetROIs(selection);
        m_quantification->UpdateAll();
    }
    CLSubject Results(uint32_t channel, uint32_t roi) const {
        CLSubject values(true);
        // GetElementData also reports a colour and an update flag; both are needed for the call
        // and ignored here.
        COLORREF colour = 0;
        bool updated = false;
        m_quantification->GetElementData(m_quantification->FindElementInfo(int(channel), int(roi)), values,
                                         colour, updated);
        return values;
    }
    // The physical samples of the element's result curve.
    std::vector<double> Curve(uint32_t channel, uint32_t roi) const {
        // An element or result image that does not exist gives an empty curve, not a crash.
        // Callers assert the size before they use back() or divide by it.
        const auto* element =
            m_quantification->GetElementInfo(m_quantification->FindElementInfo(int(channel), int(roi)));
        const CNDMultiDimImage* image = element ? element->GetResultImages().GetImage(0) : nullptr;
        std::vector<double> curve;
        if (!image)
            return curve;
        // Curve samples are raw 32-bit integers. Dividing by 2 to the 32nd gives a fraction from 0
        // to just below 1, which is placed in the range of the sample description: raw 2147483648
        // is 0.5, the middle of the range.
        const CQuantityRange& range = image->GetDescription()->GetSampleDescription().GetRange();
        for (const uint32_t raw : ReadSamples<uint32_t>(*image))
            curve.push_back(range.InterpolateValue(raw / 4294967296.0));
        return curve;
    }

    CApp_ROISet m_set{L"regions", 1};
    int32_t m_setId = 0;
    std::unique_ptr<CNDMultiDimImage> m_image;
    // Stays 0 until SetImage has run. Some tests never set an image or remove the handle
    // themselves, and TearDown still passes the value to RemoveImage.
    LONG m_handle = 0;
    std::unique_ptr<CApp_Quantification> m_quantification;
};

TEST_F(QuantiCalculationsTest, HistogramStatisticsOfSyntheticRegionsMatchTheirClosedForms) {
    // Columns 0 and 1 hold 100, column 2 holds 40 and 60 alternately by row, column 3 is 255.
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8, [](size_t i) {
        // X runs fastest, so with 4 columns sample 6 lies in column 2 of row 1 and gets 60.
        const size_t x = i % 4, y = i / 4;
        return x < 2 ? 100 : x == 2 ? (y % 2 ? 60 : 40) : 255;
    });
    // The right and lower edges of a box are exclusive: columns 0 and 1 over four rows make 8
    // pixels, and the next box, from 1 to 2 both ways, makes a single one.
    AddRegion(Box(0, 0, 2, 4), L"constant");
    AddRegion(Box(1, 1, 2, 2), L"one pixel");
    AddRegion(Box(2, 0, 3, 4), L"two levels");
    AddRegion(Box(3, 0, 4, 4), L"last bin");
    Quantify<CApp_QuantiCalculation_Histogram>();
    // The four regions and, after them at index 4, the whole frame that the histogram adds by
    // itself.
    ASSERT_EQ(m_quantification->GetROICount(), 5);
    EXPECT_EQ(m_quantification->GetROIName(4), CString(L"Whole Frame"));

    const CLSubject constant = Results(0, 0);
    const wchar_t* names[] = {L"Area",
                              L"Pixel Num.",
                              L"Mean",
                              L"Sum(I)",
                              L"Maximum",
                              L"Minimum",
                              L"Variance",
                              L"Standard Deviation",
                              L"Average Deviation",
                              L"Mean Energy",
                              L"RMS",
                              L"Skewness"};
    // Both the names and their order are pinned, so a value added, renamed or moved in the
    // calculation shows up here.
    ASSERT_EQ(constant.GetParamCount(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(constant.GetNameAt(i), CString(names[i]));
    for (const wchar_t* name : {L"Mean", L"Maximum", L"Minimum", L"RMS"})
        EXPECT_EQ(Text(constant, name), Formatted(100)) << CString(name).ToUtf8();
    for (const wchar_t* name : {L"Standard Deviation", L"Average Deviation", L"Skewness"})
        EXPECT_EQ(Text(constant, name), Formatted(0)) << CString(name).ToUtf8();
    EXPECT_EQ(Text(constant, L"Pixel Num."), Formatted(8));
    // 8 pixels of 100.
    EXPECT_EQ(Text(constant, L"Sum(I)"), Formatted(800));

    // With one pixel a deviation divided by n - 1 would be 0 / 0; a result of 0 is expected
    // instead, for the skewness too.
    const CLSubject single = Results(0, 1);
    EXPECT_EQ(Text(single, L"Pixel Num."), Formatted(1));
    EXPECT_EQ(Text(single, L"Standard Deviation"), Formatted(0));
    EXPECT_EQ(Text(single, L"Skewness"), Formatted(0));

    // The samples are 40, 60, 40 and 60. Their mean is 50 and each lies 10 away, so the squares
    // add up to 400. The standard deviation divides by n - 1 = 3, giving about 11.55, while the
    // average deviation stays 10. Equal weight on both sides makes the skewness 0.
    const CLSubject levels = Results(0, 2);
    EXPECT_EQ(Text(levels, L"Mean"), Formatted(50));
    EXPECT_EQ(Text(levels, L"Average Deviation"), Formatted(10));
    EXPECT_EQ(Text(levels, L"Standard Deviation"), Formatted(std::sqrt(400.0 / 3.0)));
    EXPECT_EQ(Text(levels, L"Skewness"), Formatted(0));

    // 255 is the top level of an 8-bit image, so its pixels fall into the last of 256 bins; a loop
    // ending one bin early would lose them.
    const CLSubject last = Results(0, 3);
    for (const wchar_t* name : {L"Mean", L"Maximum", L"Minimum"})
        EXPECT_EQ(Text(last, name), Formatted(255)) << CString(name).ToUtf8();

    EXPECT_EQ(Text(Results(0, 4), L"Pixel Num."), Formatted(16)) << "the whole frame counts every pixel";
}

// A region drawn on a larger image can lie partly or wholly beyond this one: only the pixels in the field
// count, and a region with none has a count, an area and a sum of 0 but no intensity to report.
TEST_F(QuantiCalculationsTest, ARegionBeyondTheFieldCountsItsPixelsInTheFieldAndReportsNoneAsNoValue) {
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8, [](size_t) { return 100; });
    // Starts at column and row 6 of a 4 by 4 image, so no pixel of it lies in the field.
    AddRegion(Box(6, 6, 9, 9), L"outside");
    // Covers 9 pixels, of which only the one at column 3, row 3 exists in the image.
    AddRegion(Box(3, 3, 6, 6), L"across the corner");
    Quantify<CApp_QuantiCalculation_Histogram>();

    const CLSubject outside = Results(0, 0);
    ASSERT_EQ(outside.GetParamCount(), 12);
    for (const wchar_t* name : {L"Pixel Num.", L"Sum(I)"})
        EXPECT_EQ(Text(outside, name), Formatted(0)) << CString(name).ToUtf8();
    // The area carries a unit whose choice for a zero is left open here, so only the digits are
    // looked for.
    const std::string area = Text(outside, L"Area").ToUtf8();
    EXPECT_NE(area.find("0.00"), std::string::npos) << area;
    // A dash stands for no value, as distinct from a true 0 such as the deviation of a constant
    // region.
    for (const wchar_t* name : {L"Mean", L"Maximum", L"Minimum", L"Variance", L"Standard Deviation",
                                L"Average Deviation", L"Mean Energy", L"RMS", L"Skewness"})
        EXPECT_EQ(Text(outside, name).ToUtf8(), "-") << CString(name).ToUtf8();

    const CLSubject across = Results(0, 1);
    EXPECT_EQ(Text(across, L"Pixel Num."), Formatted(1));
    for (const wchar_t* name : {L"Mean", L"Maximum", L"Minimum"})
        EXPECT_EQ(Text(across, name), Formatted(100)) << CString(name).ToUtf8();
}

TEST_F(QuantiCalculationsTest, TheHistogramsPixelAreaFollowsBothExtentsOfANonSquarePlane) {
    SetImage({{NDKind::X, 512, Q(0, L"µm"), Q(100, L"µm")},
              {NDKind::Y, 256, Q(0, L"µm"), Q(50, L"µm")},
              {NDKind::Channel, 1}},
             1, 8, [](size_t) { return 7; });
    AddRegion(Box(0, 0, 1, 1), L"pixel");
    Quantify<CApp_QuantiCalculation_Histogram>();
    // The extents are divided by the number of samples, not by the gaps between them: 100 µm × 50
    // µm over 512 × 256 pixels is about 0.0381 µm² for one pixel. Taking one extent for both
    // directions would give another area.
    EXPECT_EQ(Text(Results(0, 0), L"Area"),
              (Q(100, L"µm") * Q(50, L"µm")).Divide(512.0 * 256.0).Format(0, 0, 5, 2));
}

TEST_F(QuantiCalculationsTest, AFullRecalculationCountsAfreshIntoThePreviousHistogramWhileItsBinsFit) {
    // Looks the element up afresh each time, since a recalculation may have put another image in
    // its place.
    const auto resultImage = [&] {
        const auto* element = m_quantification->GetElementInfo(m_quantification->FindElementInfo(0, 0));
        return element ? element->GetResultImages().GetImage(0) : nullptr;
    };
    // Swaps the input but keeps the quantification and its regions, so the calculation meets its
    // own earlier results.
    const auto replaceImage = [&](int32_t bytes, int32_t bits, int value) {
        Images().RemoveImage(m_handle);
        SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, bytes, bits,
                 [value](size_t) { return value; });
        Feed();
    };
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8, [](size_t) { return 100; });
    AddRegion(Box(0, 0, 4, 4), L"all");
    Quantify<CApp_QuantiCalculation_Histogram>();
    ASSERT_NE(resultImage(), nullptr);
    // The comment serves as a marker: it survives only if the next calculation refills this very
    // image instead of making a new one.
    resultImage()->SetNameAndComment(L"Histogram", L"the first result");

    // The same depth needs the same 256 bins. Counts added to the old ones would show 32 pixels
    // with a mean of 80 instead of 16 pixels with a mean of 60.
    replaceImage(1, 8, 60);
    ASSERT_NE(resultImage(), nullptr);
    EXPECT_EQ(resultImage()->GetComment(), CString(L"the first result"))
        << "the earlier image is taken up again";
    EXPECT_EQ(Text(Results(0, 0), L"Pixel Num."), Formatted(16)) << "the earlier counts are gone";
    EXPECT_EQ(Text(Results(0, 0), L"Mean"), Formatted(60));

    // 16 bits need 65536 bins, which the 256 of the earlier histogram cannot hold.
    replaceImage(2, 16, 1000);
    CNDDimensionSingle bins;
    ASSERT_NE(resultImage(), nullptr);
    ASSERT_TRUE(resultImage()->GetDimension(0, bins));
    EXPECT_EQ(bins.GetSize(), 65536u) << "a new depth makes a histogram of its own bins";
    EXPECT_EQ(Text(Results(0, 0), L"Mean"), Formatted(1000));
}

TEST_F(QuantiCalculationsTest, SamplesWrittenIntoTheInputInPlaceAreMeasuredAtTheNextUpdateAndOnlyThen) {
    // The flag tells whether the latest UpdateAll recalculated the element.
    const auto updated = [&] {
        const auto* element = m_quantification->GetElementInfo(m_quantification->FindElementInfo(0, 0));
        return element && element->IsUpdated();
    };
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8, [](size_t) { return 100; });
    AddRegion(Box(0, 0, 4, 4), L"all");
    Quantify<CApp_QuantiCalculation_Histogram>();
    ASSERT_EQ(Text(Results(0, 0), L"Mean"), Formatted(100));
    // Nothing changed since Quantify, so this update must leave the element alone.
    m_quantification->UpdateAll();
    EXPECT_FALSE(updated()) << "nothing was written";

    // The same image, written again where it lies.
    WriteIntegerSamples(*m_image, 1, [](size_t) { return 60; });
    // Handle, position and regions are not fed again. The update has to notice the written samples
    // from the image itself.
    m_quantification->UpdateAll();
    EXPECT_TRUE(updated());
    EXPECT_EQ(Text(Results(0, 0), L"Mean"), Formatted(60));
    // The flag is good for one update only; without a further write it falls back.
    m_quantification->UpdateAll();
    EXPECT_FALSE(updated());
}

TEST_F(QuantiCalculationsTest, ProfileRoughnessOfConstantAndRampCurves) {
    // Rows 0 to 2 are constant, rows 3 to 5 rise with x.
    SetImage({{NDKind::X, 16}, {NDKind::Y, 6}, {NDKind::Channel, 1}}, 1, 8,
             [](size_t i) { return i / 16 < 3 ? 80 : 10 * (i % 16); });
    // Row 1 lies between two rows with the same samples, as does row 4 for the ramp below, so
    // values taken from a neighbouring row would not change the curve.
    AddRegion(roi_testing::PolygonROI({2, 1, 12, 1}, false), L"flat");
    AddRegion(roi_testing::PolygonROI({2, 4, 12, 4}, false), L"ramp");
    Quantify<CApp_QuantiCalculation_Profile>();
    EXPECT_EQ(m_quantification->GetROICount(), 2) << "no whole frame";

    const CLSubject flat = Results(0, 0);
    for (const wchar_t* name :
         {L"Max. Peak: Pp", L"Min. Valley: Pv", L"Height: Py", L"Deviation: Pa", L"RMS: Pq"})
        EXPECT_EQ(Text(flat, name), Formatted(0)) << CString(name).ToUtf8();
    // The amplitudes keep the absolute level of the curve, unlike the roughness values above, so
    // they are compared with each other and not with 0.
    EXPECT_EQ(Text(flat, L"Max. Amplitude"), Text(flat, L"Min. Amplitude"));

    // The expected deviation is worked out from the result curve itself, which keeps the test
    // independent of how many points the profile takes along the line.
    const std::vector<double> ramp = Curve(0, 1);
    // More than two points also keep the divisor n - 1 below above zero.
    ASSERT_GT(ramp.size(), 2u);
    double mean = 0, squares = 0;
    for (const double v : ramp)
        mean += v / double(ramp.size());
    for (const double v : ramp)
        squares += (v - mean) * (v - mean);
    // As in the histogram, the mean square is taken over n - 1 and not over n.
    EXPECT_EQ(Text(Results(0, 1), L"RMS: Pq"), Formatted(std::sqrt(squares / double(ramp.size() - 1))));
}

TEST_F(QuantiCalculationsTest, TwoPointMeasurementInPlaceOnlyAndWithNonNegativeDifferences) {
    SetImage({{NDKind::X, 16}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8,
             [](size_t i) { return 10 * (i % 16); });
    AddRegion(roi_testing::PolygonROI({2, 1, 12, 1}, false), L"ramp");
    Quantify<CApp_QuantiCalculation_Profile>();
    // The section is absent until the settings of the element switch it on.
    EXPECT_FALSE(Results(0, 0).HasParam(L" ----- 2 Point Measurement -----"));

    // The same two markers in either order. On a rising ramp one order would give negative
    // differences in both x and intensity if the sign were kept.
    for (const auto& [first, second] : {std::pair{30u, 5u}, std::pair{5u, 30u}}) {
        SQuantCalcSettings settings;
        settings.twoPointEnabled = 1;
        settings.marker1 = first;
        settings.marker2 = second;
        // The range ends at the number of points of the curve as it stands, read anew on each
        // pass.
        settings.rangeEnd = uint32_t(Curve(0, 0).size());
        ASSERT_TRUE(m_quantification->SetElementSettings(settings));
        m_quantification->UpdateAll();
        const CLSubject values = Results(0, 0);
        ASSERT_TRUE(values.HasParam(L" ----- 2 Point Measurement -----"));
        EXPECT_EQ(Text(values, L"dI").Find(L'-'), -1) << Text(values, L"dI").ToUtf8();
        EXPECT_EQ(Text(values, L"dx").Find(L'-'), -1) << Text(values, L"dx").ToUtf8();
        SQuantCalcSettings annotated;
        m_quantification->GetElementSettings(0, 0, annotated);
        // The annotation must end with the maximum and nothing after it. "Max. = " has 7
        // characters, so with a value of 6 characters in a text of 50 it has to start at 50 - 7 -
        // 6 = 37.
        EXPECT_EQ(annotated.text.Find(L"Max. = "),
                  annotated.text.GetLength() - 7 - Text(values, L"Max. Amplitude").GetLength());
    }

    // A changed position leads to a full recalculation, where the updates in the loop above only
    // changed the element's settings.
    CLSubject moved(true);
    moved.AddParamTyped<unsigned long>(L"y", 2);
    Feed(moved);
    EXPECT_FALSE(Results(0, 0).HasParam(L" ----- 2 Point Measurement -----"))
        << "a full recalculation drops it";
    // The markers are gone from the stored settings as well, not just from the displayed values.
    SQuantCalcSettings cleared;
    m_quantification->GetElementSettings(0, 0, cleared);
    EXPECT_EQ(cleared.twoPointEnabled, 0);
}

TEST_F(QuantiCalculationsTest, AFlatHeightMapHasTheScannedAreaAsSurfaceAndItsVolumeInTheLastBin) {
    // The axes are given no range here and are expected to span 256 each, hence an area of 256 ×
    // 256.
    SetImage({{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8, [](size_t) { return 51; });
    Quantify<CApp_QuantiCalculation_Material>();
    const CLSubject values = Results(0, 0);
    ASSERT_EQ(values.GetParamCount(), 3);
    EXPECT_EQ(values.GetNameAt(0), CString(L"Scanned Area: A"));
    EXPECT_EQ(Text(values, L"Scanned Area: A"), Formatted(256.0 * 256.0));
    EXPECT_EQ(Text(values, L"Surface Area: A´"), Formatted(256.0 * 256.0));
    // A flat surface is exactly as large as the area below it.
    EXPECT_EQ(Text(values, L"Ratio A´ / A"), Formatted(1));
    // v = (256 / 7) × (256 / 3) × (255 / 255); 32 pixels lie at or below the highest height.
    const std::vector<double> curve = Curve(0, 0);
    ASSERT_EQ(curve.size(), 256u);
    // The curve is cumulative, so its last bin holds the volume of all 32 pixels, about 99864. The
    // lateral steps come from the gaps between samples, 7 and 3, not from the 8 and 4 samples.
    EXPECT_NEAR(curve.back(), 32 * (256.0 / 7) * (256.0 / 3), 1e-3 * curve.back());
}

TEST_F(QuantiCalculationsTest, AHeightStackReportsOnlyItsScannedArea) {
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}, {NDKind::Channel, 1}}, 1, 8,
             [](size_t i) { return i; });
    Quantify<CApp_QuantiCalculation_Material>();
    const CLSubject values = Results(0, 0);
    // A single plane gives three values; with a Z dimension the surface and the ratio are left out
    // altogether, not shown as empty.
    ASSERT_EQ(values.GetParamCount(), 1);
    EXPECT_EQ(values.GetNameAt(0), CString(L"Scanned Area: A"));
}

TEST_F(QuantiCalculationsTest, TheStackIsTheLargestEligibleDimensionAndTheEarlierOfEqualOnes) {
    // Y is eligible too but has only 2 samples in these images, so the choice is between Z and T.
    const std::vector<unsigned long> eligible = {NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T};
    const struct {
        uint32_t z, t;
        uint32_t stack;
    } cases[] = {{20, 5, NDKind::Z}, {20, 20, NDKind::Z}, {5, 20, NDKind::T}};
    // With 20 of each the tie goes to Z, which comes before T both in the list and in the image.
    for (const auto& c : cases) {
        const auto image = RawImage(
            {{NDKind::X, 3}, {NDKind::Y, 2}, {NDKind::Z, c.z}, {NDKind::T, c.t}, {NDKind::Channel, 2}}, 1, 8);
        CApp_QuantiInputImageAnalyser_StackProfile analyser(eligible);
        // The analysis is opened before an image is passed in; the stack dimension and channel
        // count are read afterwards.
        analyser.BeginAnalysis();
        analyser.AnalyseImage(CImageAnalyser(image.get()));
        EXPECT_EQ(analyser.GetStackDOF(), c.stack) << c.z << " z, " << c.t << " t";
        EXPECT_EQ(analyser.GetNumberOfChannels(), 2u);
    }
}

TEST_F(QuantiCalculationsTest, AStackProfileFollowsTheRegionThroughTheStackOrTheChannels) {
    // Every sample of plane z is 10 z, in each of three channels.
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 6}, {NDKind::Channel, 3}}, 1, 8,
             [](size_t i) { return 10 * ((i / 16) % 6); });
    AddRegion(Box(0, 0, 2, 2), L"corner");
    const std::vector<unsigned long> throughZ = {NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T};
    // This calculation takes its eligible dimensions as a constructor parameter, so the
    // description carries them and Quantify, which passes none, cannot be used.
    m_quantification = std::make_unique<CApp_Quantification>();
    m_quantification->SetCalculation(
        TCApp_QuantiCalculationWithParamDescription<CApp_QuantiCalculation_StackProfile,
                                                    std::vector<unsigned long>>(throughZ));
    // Standing at plane 3 must not shorten or shift the curve: it still has 6 points and reaches
    // the 50 of plane 5, where plane 3 alone would give 30.
    CLSubject position(true);
    position.AddParamTyped<unsigned long>(L"z", 3);
    Feed(position);
    EXPECT_EQ(m_quantification->GetChannelCount(), 3);
    EXPECT_EQ(Curve(0, 0).size(), 6u);
    // The pixel count is that of the region in one plane, 2 × 2, not multiplied by the planes.
    EXPECT_EQ(Text(Results(0, 0), L"#Pixel(ROI)"), Formatted(4));
    EXPECT_EQ(Text(Results(0, 0), L"Max. Amplitude"), Formatted(50));

    // Neither Y nor Z is listed now and the image has no Lambda, so the channels become the stack:
    // one curve with 3 points in place of three curves with 6.
    const std::vector<unsigned long> throughChannels = {NDKind::Lambda, NDKind::Channel};
    m_quantification = std::make_unique<CApp_Quantification>();
    m_quantification->SetCalculation(
        TCApp_QuantiCalculationWithParamDescription<CApp_QuantiCalculation_StackProfile,
                                                    std::vector<unsigned long>>(throughChannels));
    Feed(position);
    EXPECT_EQ(m_quantification->GetChannelCount(), 1) << "one result set through the channels";
    EXPECT_EQ(Curve(0, 0).size(), 3u);
}

TEST_F(QuantiCalculationsTest, AStackProfilesPositionsAreSectionsTimesTheStepBetweenThem) {
    // A stack of 11.97 um scanned from its first section to its last, brightest at its last section and
    // darkest at its second (its first for two): the positions are whole steps of length / (sections - 1).
    AddRegion(Box(0, 0, 2, 2), L"corner");
    for (const uint32_t sections : {2u, 5u, 8u}) {
        SCOPED_TRACE(sections);
        // Positions count gaps: 5 sections lie 2.9925 µm apart and 8 lie 1.71 µm apart. Dividing
        // by the number of sections would put the last one short of the end of the stack.
        const double length = 11.97e-6, step = length / (sections - 1);
        // With two sections the second is already the brightest, so the darkest has to be the
        // first, at position 0.
        const uint32_t darkest = sections > 2 ? 1 : 0;
        Images().RemoveImage(m_handle);
        SetImage({{NDKind::X, 4},
                  {NDKind::Y, 4},
                  {NDKind::Z, sections, Q(0, L"m"), Q(length, L"m")},
                  {NDKind::Channel, 1}},
                 1, 8, [&](size_t i) {
                     // A plane has 16 samples, so the quotient is the section index.
                     const size_t section = i / 16;
                     return section + 1 == sections ? 200 : section == darkest ? 10 : 100;
                 });
        // A new quantification for each stack length, so that no curve of the previous pass is
        // taken up.
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(
            TCApp_QuantiCalculationWithParamDescription<CApp_QuantiCalculation_StackProfile,
                                                        std::vector<unsigned long>>(
                {NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T}));
        Feed();
        const CLSubject results = Results(0, 0);
        // The brightest section is the last one, so its position equals the whole length.
        EXPECT_EQ(Text(results, L"Pos. Max. Ampl."), Formatted((sections - 1) * step, L"m"));
        // A position of 0 in the micrometres of the length beside it.
        const CString lowest = Text(results, L"Pos. Min. Ampl.");
        // For two sections the value is 0, which suggests no unit prefix of its own; it is
        // formatted with the prefix of the length so that the two read alike.
        EXPECT_EQ(lowest, Q(darkest * step, L"m").FormatBeside(Q(length, L"m")));
        EXPECT_EQ(lowest.Right(2), CString(L"\u00B5m"));
        EXPECT_EQ(Text(results, L"Length"), Formatted(length, L"m"));
    }
}

TEST_F(QuantiCalculationsTest, ARecalculatedResultIsWrittenOverItsPreviousImageWhichStaysMapped) {
    // Every sample of plane z is 10 z, then 5 z + 1.
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 6}, {NDKind::Channel, 1}}, 1, 8,
             [](size_t i) { return 10 * (i / 16); });
    AddRegion(Box(0, 0, 2, 2), L"corner");
    // The calculations are driven directly, without a quantification around them, so that the same
    // result container can be passed to Calculate twice.
    CApp_QuantiCalculation_StackProfile profile({NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T});
    CApp_QuantiCalculation_Histogram histogram;
    const struct {
        CApp_QuantiCalculation_OneImageStandard* calculation;
        const wchar_t* value;
        // The profile peaks at plane 5, at 50 and then 5 × 5 + 1 = 26. The histogram gets no
        // position and measures plane 0, whose samples go from 0 to 1.
        double before, after;
    } cases[] = {{&profile, L"Max. Amplitude", 50, 26}, {&histogram, L"Mean", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The case before left the second pattern in the shared image, so the first is written
        // again.
        WriteIntegerSamples(*m_image, 1, [](size_t i) { return 10 * (i / 16); });
        c.calculation->SetInputImage(uint32_t(m_handle), 0);
        CLSubject selection(true);
        GetROISetById(m_setId, selection);
        c.calculation->SetROIs(selection);
        // Holds the result images for one case and outlives the pointer to the first of them that
        // is compared below.
        CImageManagerEntryContainer results(L"test", CImageManagerEntryContainer::kReleaseDestroy);
        CNDLUTDescription lut;
        CLSubject values(true);
        SQuantCalcSettings settings;
        ASSERT_TRUE(c.calculation->Calculate(0, 0, results, lut, values, settings, false));
        EXPECT_EQ(Text(values, c.value), Formatted(c.before));
        const CNDMultiDimImage* first = results.GetImage(0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(SamplesMapped(*first));

        WriteIntegerSamples(*m_image, 1, [](size_t i) { return 5 * (i / 16) + 1; });
        ASSERT_TRUE(c.calculation->Calculate(0, 0, results, lut, values, settings, false));
        // The same address after the second run shows that the image was refilled; the value below
        // shows that its contents are new.
        EXPECT_EQ(results.GetImage(0), first) << "the previous result is taken up again";
        EXPECT_EQ(Text(values, c.value), Formatted(c.after));
        EXPECT_TRUE(SamplesMapped(*first));
    }
}

TEST_F(QuantiCalculationsTest, MovingThroughTheStackKeepsTheChangeCountAndMovingAlongTimeAdvancesIt) {
    SetImage({{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 4}, {NDKind::T, 3}, {NDKind::Channel, 1}}, 1, 8,
             [](size_t) { return 1; });
    // Z with 4 planes is the largest eligible dimension and so becomes the stack; T with 3 is left
    // as an ordinary position.
    CApp_QuantiCalculation_StackProfile calculation({NDKind::Y, NDKind::Z, NDKind::Lambda, NDKind::T});
    calculation.SetInputImage(uint32_t(m_handle), 0);
    CLSubject position(true);
    position.AddParamTyped<unsigned long>(L"z", 0);
    position.AddParamTyped<unsigned long>(L"t", 0);
    calculation.SetParameters(position);
    const uint32_t count = calculation.GetChangeCount();
    // The curve already covers all z planes, so its input is the same wherever the user stands in
    // the stack. Time selects another stack, which makes the earlier result outdated.
    position.SetValueByName<unsigned long>(L"z", 2);
    calculation.SetParameters(position);
    EXPECT_EQ(calculation.GetChangeCount(), count);
    position.SetValueByName<unsigned long>(L"t", 1);
    calculation.SetParameters(position);
    // One step along time counts as exactly one change.
    EXPECT_EQ(calculation.GetChangeCount(), count + 1);
}

// The views write their positions as 32-bit or signed indices, the calculations as unsigned longs: the
// plane is found from either, and a write keeps the view's type.
TEST_F(QuantiCalculationsTest, ThePlaneIsFoundWhicheverIntegerTypeThePositionIsWrittenIn) {
    using Standard = CApp_QuantiCalculation_Standard;
    const auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}}, 1, 8);
    // The analyser looks at an image of three 4 × 4 planes with one byte per sample.
    const CImageAnalyser analyser(image.get());
    CLSubject asLong(true), as32(true), asSigned(true), negative(true);
    asLong.AddParamTyped<unsigned long>(L"t", 2);
    as32.AddParamTyped<uint32_t>(L"t", 2);
    asSigned.AddParamTyped<int32_t>(L"t", 2);
    // A negative index must be refused; read as unsigned it would turn into a huge plane number.
    negative.AddParamTyped<int32_t>(L"t", -1);
    for (const CLSubject* position : {&asLong, &as32, &asSigned}) {
        uint32_t offset = 0;
        EXPECT_TRUE(Standard::ComputePlaneOffset(analyser, *position, offset));
        // Plane 2 starts after two planes of 16 samples: 2 × 16 = 32.
        EXPECT_EQ(offset, 32u);
    }
    uint32_t offset = 0;
    EXPECT_FALSE(Standard::ComputePlaneOffset(analyser, negative, offset));
    // The entry was added as a 32-bit integer and is read back as one, so the write must not have
    // turned it into an unsigned long.
    Standard::WritePosition(as32, L"t", 1);
    uint32_t written = 0;
    EXPECT_TRUE(as32.GetValueByName(L"t", written));
    EXPECT_EQ(written, 1u);
}

TEST_F(QuantiCalculationsTest, AnXTSquareOnAnXTImageGivesTheTimeCourseAndElsewhereTheProfile) {
    for (const uint32_t second : {NDKind::T, NDKind::Y}) {
        // Only the kind of the second axis differs between the passes; size and samples are the
        // same.
        SetImage({{NDKind::X, 8}, {second, 10}, {NDKind::Channel, 1}}, 1, 8, [](size_t i) { return i % 8; });
        // The set lives through both passes, so without this the second pass would measure the old
        // region at index 0.
        m_set.GetROIContainer().DeleteAllROIs();
        AddRegion(roi_testing::ShapeROI<CPSRepXTSquare>(4, 1, 2, 0), L"band");
        Quantify<CApp_QuantiCalculation_Profile>();
        const auto* element = m_quantification->GetElementInfo(m_quantification->FindElementInfo(0, 0));
        ASSERT_NE(element, nullptr);
        const CNDMultiDimImage* curve = element->GetResultImages().GetImage(0);
        ASSERT_NE(curve, nullptr);
        // The name of the result tells which of the two evaluations was chosen.
        EXPECT_EQ(curve->GetName(), CString(second == NDKind::T ? L"XT Profile" : L"Profile"));
        Images().RemoveImage(m_handle);
    }
}

TEST_F(QuantiCalculationsTest, APlaneTiltedByThetaHasASurfaceOf1OverCosThetaTimesItsArea) {
    // Heights rise by 1732 raw steps per sample of 1000 lateral units: tan θ close to √3.
    SetImage({{NDKind::X, 16, Q(0, L""), Q(15000, L"")},
              {NDKind::Y, 4, Q(0, L""), Q(3000, L"")},
              {NDKind::Channel, 1}},
             2, 16, [](size_t i) { return 1732 * (i % 16); });
    Quantify<CApp_QuantiCalculation_Material>();
    // The lateral step is 15000 / 15 = 1000. A raw height step counts as 65535 / 65536 of a unit,
    // because the range of 65535 is spread over 65536 raw steps. The slope is about 1.73197 and
    // the ratio about 1.99993, close to the 2 of a 60 degree tilt.
    const double slope = 1.732 * 65535.0 / 65536.0;
    EXPECT_EQ(Text(Results(0, 0), L"Ratio A´ / A"), Formatted(std::sqrt(1 + slope * slope)));
}

TEST_F(QuantiCalculationsTest, TheDummyShowsTheImageItselfForTheWholeFrame) {
    SetImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8, [](size_t i) { return i; });
    Quantify<CApp_QuantiCalculation_Dummy>();
    // One result stands for the image as a whole although it has two channels.
    ASSERT_EQ(m_quantification->GetChannelCount(), 1);
    ASSERT_EQ(m_quantification->GetROICount(), 1);
    const auto* element = m_quantification->GetElementInfo(m_quantification->FindElementInfo(0, 0));
    ASSERT_NE(element, nullptr);
    const CNDMultiDimImage* shown = element->GetResultImages().GetImage(0);
    ASSERT_NE(shown, nullptr);
    // The result is an image object of its own that refers to the same samples, so a write to the
    // input shows up in it with no further update.
    EXPECT_NE(shown, m_image.get());
    WriteAll<uint8_t>(*m_image, std::vector<uint8_t>(32, 9));
    EXPECT_EQ(ReadSamples<uint8_t>(*shown), std::vector<uint8_t>(32, 9)) << "the same stored samples";

    // With no input image the channel count is still 1, and Calculate reports failure instead of
    // producing a result.
    CApp_QuantiCalculation_Dummy empty;
    empty.SetInputImages({});
    EXPECT_EQ(empty.GetChannelCount(), 1u);
    SImageHandleList results(L"results", SImageHandleList::kReleaseDestroy);
    CNDLUTDescription lut;
    CLSubject values(true);
    SQuantCalcSettings settings;
    EXPECT_FALSE(empty.Calculate(0, 0, results, lut, values, settings, false));
}

TEST_F(QuantiCalculationsTest, AHeightMapOfOneRowKeepsAFiniteVolume) {
    SetImage({{NDKind::X, 8}, {NDKind::Y, 1}, {NDKind::Channel, 1}}, 1, 8, [](size_t i) { return i; });
    Quantify<CApp_QuantiCalculation_Material>();
    const std::vector<double> curve = Curve(0, 0);
    ASSERT_FALSE(curve.empty());
    EXPECT_TRUE(std::isfinite(curve.back()));
    // One row has no gap in Y, and 256 / 0 would make the volume infinite. Counting one gap gives
    // 8 × (256 / 7) × 256, about 74898.
    EXPECT_NEAR(curve.back(), 8 * (256.0 / 7) * 256.0, 1e-3 * curve.back()) << "one row counts one gap";
}

// Removes everything from the export that depends on the machine or the moment, which
// byte-for-byte comparison needs. It also supplies a standard image with two regions.
class QuantTextExportTest : public QuantiCalculationsTest {
protected:
    void SetUp() override {
        QuantiCalculationsTest::SetUp();
        setenv("TZ", "UTC", 1);
        // A changed TZ is taken over by the C library's time functions through tzset, here and
        // again in TearDown.
        tzset();
        CApp_QuantTextExport::SetClock([] { return std::chrono::system_clock::from_time_t(1798804800); });
        CApp_QuantTextExport::SetSourceNames([](CString& experiment, CString& image) {
            experiment = L"Experiment 1";
            image = L"Series 1";
        });
        // Four bins of two bits: channel 0 counts x, channel 1 counts 3 - x.
        SetImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 2}}, 1, 2,
                 [](size_t i) { return i < 8 ? i % 4 : 3 - i % 4; });
        AddRegion(Box(0, 0, 2, 2), L"ROI 1");
        AddRegion(Box(1, 0, 4, 1), L"A region named at its full length");
    }
    void TearDown() override {
        // The hooks are static and would otherwise stay in force for tests that run later in the
        // same process.
        CApp_QuantTextExport::SetClock({});
        CApp_QuantTextExport::SetSourceNames({});
        unsetenv("TZ");
        tzset();
        QuantiCalculationsTest::TearDown();
    }
    static std::string Read(const fs::path& file) {
        // Binary mode keeps the CR LF line ends that the tests look for. A file that cannot be
        // opened yields an empty string, which then fails the comparison.
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path File() const { return Root() / "quantification_00.txt"; }
};

// A graph element: a copy of its input's first curve, with a text result and a yes/no result.
class CCopyTool : public CApp_QuantiMathTool {
public:
    explicit CCopyTool(uint32_t input) : m_input(input) {}
    // Names the element this tool reads, which must hold a first result image by the time Compute
    // runs.
    std::vector<uint32_t> GetInputIds() const override { return {m_input}; }
    bool Compute(const CApp_Quantification& quantification, SImageHandleList& results, CNDLUTDescription&,
                 CLSubject& values) override {
        const CNDMultiDimImage* curve = quantification.GetElementInfo(m_input)->GetResultImages().GetImage(0);
        auto copy = std::make_unique<CNDMultiDimImage>();
        copy->SetDescription(*curve->GetDescription());
        copy->CreateData();
        VeskHeld<KetraVessamo::CVeskMemoryAccess> from(curve->GetDataPointer(KetraVessamo::VeskFlushNone));
        VeskHeld<KetraVessamo::CVeskMemoryAccess> to(copy->GetDataPointer(KetraVessamo::VeskFlushSync));
        // The smaller of the two sizes bounds the copy, so neither block is overrun should their
        // allocations differ.
        std::memcpy(to->GetMemoryPtr(), from->GetMemoryPtr(), std::min(from->GetSize(), to->GetSize()));
        // The image manager takes the copy over, under the first handle of the results.
        CApp_ImageManager::GetInstance()->SetImage(results.GetHandle(0), copy.release());
        // A long name and a text value, followed by a yes/no value, take the export through cases
        // that plain numbers do not reach.
        values.AddParamTyped<CString>(L"A result named beyond twenty-five characters", L"ratio of two");
        values.AddParamTyped<bool>(L"Shown", true);
        return true;
    }

private:
    uint32_t m_input;
};

class CCopyToolDescription : public CApp_QuantiMathToolDescription {
public:
    explicit CCopyToolDescription(uint32_t input) : m_input(input) {}
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification&) const override {
        return std::make_unique<CCopyTool>(m_input);
    }

private:
    uint32_t m_input;
};

// A graph element whose curve is a time course: a value and the time of each of its samples.
class CTimeCourseTool : public CApp_QuantiMathTool {
public:
    // The times must not be empty and must end above 0, since the last one is used as the divisor
    // for the others.
    CTimeCourseTool(uint32_t input, std::vector<double> times) : m_input(input), m_times(std::move(times)) {}
    std::vector<uint32_t> GetInputIds() const override { return {m_input}; }
    bool Compute(const CApp_Quantification&, SImageHandleList& results, CNDLUTDescription&,
                 CLSubject&) override {
        const double end = m_times.back();
        // Two channels of equal length: the first holds the values, the second the time of each
        // value.
        auto course = StoredImage({{NDKind::T, uint32_t(m_times.size()), Q(0, L"s"), Q(end, L"s")},
                                   {NDKind::Channel, 2, Q(0, L""), Q(2, L"")}},
                                  4, 32);
        const size_t count = m_times.size();
        WriteSamples<uint32_t>(*course, [&](size_t i) {
            // Times are stored as fractions of the last one: 2.03 of 10.15 s is a fifth of the
            // span. The values rise by one step of 2 to the 24th per sample, which fits 32 bits
            // for up to 255 samples.
            return i < count ? uint32_t(i + 1) << 24 : uint32_t(m_times[i - count] / end * kTimeCourseSpan);
        });
        CApp_ImageManager::GetInstance()->SetImage(results.GetHandle(0), course.release());
        return true;
    }

private:
    uint32_t m_input;
    std::vector<double> m_times;
};

class CTimeCourseToolDescription : public CApp_QuantiMathToolDescription {
public:
    CTimeCourseToolDescription(uint32_t input, std::vector<double> times) : m_input(input), m_times(times) {}
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification&) const override {
        // Each tool gets its own copy of the times.
        return std::make_unique<CTimeCourseTool>(m_input, m_times);
    }

private:
    uint32_t m_input;
    std::vector<double> m_times;
};

TEST_F(QuantTextExportTest, ATimeCourseIsWrittenAtTheTimeOfEachSample) {
    Quantify<CApp_QuantiCalculation_Histogram>();
    // Frames taken at 0, 2.03, 6.09, 8.12 and 10.15 s, the bleach frame at 4.06 s left out of the course.
    const std::vector<double> times{0.0, 2.03, 6.09, 8.12, 10.15};
    const uint32_t course = m_quantification->AddMathTool(
        CTimeCourseToolDescription(m_quantification->FindElementInfo(0, 0), times));
    m_quantification->UpdateAll();
    ASSERT_TRUE(CApp_QuantTextExport(*m_quantification).Export(File(), {0}, {0}, {course}));
    const std::string text = Read(File());
    // The export holds other text before this block, so reading starts at its title.
    const size_t block = text.find("Calculation 1\r\n");
    ASSERT_NE(block, std::string::npos) << text;
    std::istringstream lines(text.substr(block));
    std::string line;
    // The block's title, heading, units and rule.
    for (int skipped = 0; skipped < 4; ++skipped)
        std::getline(lines, line);
    for (size_t sample = 0; sample < times.size(); ++sample) {
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream fields(line);
        std::string number, time;
        // The first column is the sample number, the second its time; stod skips the blanks that
        // pad the column.
        std::getline(fields, number, '\t');
        std::getline(fields, time, '\t');
        EXPECT_NEAR(std::stod(time), times[sample], 1e-4) << line;
    }
}

TEST_F(QuantTextExportTest, SelectedChannelsAndGraphElementsAreWrittenByteForByte) {
    // Replaces the image set up by the fixture; its handle has to go before SetImage frees it. The
    // regions stay.
    Images().RemoveImage(m_handle);
    // Three channels of four bins: channel c counts (x + c) mod 4.
    SetImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 3}}, 1, 2,
             [](size_t i) { return (i % 4 + i / 8) % 4; });
    Quantify<CApp_QuantiCalculation_Histogram>();
    const uint32_t input = m_quantification->FindElementInfo(2, 1);
    // Two tools on the same input are separate elements with ids of their own.
    const uint32_t first = m_quantification->AddMathTool(CCopyToolDescription(input));
    const uint32_t second = m_quantification->AddMathTool(CCopyToolDescription(input));
    m_quantification->UpdateAll();
    ASSERT_TRUE(CApp_QuantTextExport(*m_quantification).Export(File(), {0, 1}, {0, 2}, {first, second}));
    const std::string written = Read(File());
    // On a mismatch the whole written text is printed, which shows what the stored file would have
    // to contain.
    const std::string golden =
        Read(fs::path(QUANTIFICATION_TEST_DATA) / "quantification_export_selection.txt");
    EXPECT_EQ(written, golden) << written;

    // An empty selection leaves the file as it is.
    const CApp_QuantTextExport writer(*m_quantification);
    // Having nothing to write counts as success, and the existing file is neither emptied nor
    // touched.
    EXPECT_TRUE(writer.Export(File(), {}, {0}, {first}));
    EXPECT_TRUE(writer.Export(File(), {0}, {}, {first}));
    EXPECT_EQ(Read(File()), written);
}

TEST_F(QuantTextExportTest, TwoROIsOfTwoChannelsAreWrittenByteForByte) {
    Quantify<CApp_QuantiCalculation_Histogram>();
    // The flag says whether the export is limited to the current selection.
    ASSERT_TRUE(m_quantification->Export(File(), false));
    const std::string written = Read(File());
    const std::string golden = Read(fs::path(QUANTIFICATION_TEST_DATA) / "quantification_export.txt");
    EXPECT_EQ(written, golden) << written;
}

TEST_F(QuantTextExportTest, UseSelectionWithNothingSelectedExportsEverythingOnce) {
    Quantify<CApp_QuantiCalculation_Histogram>();
    ASSERT_TRUE(m_quantification->Export(File(), false));
    const std::string all = Read(File());
    // Each entry is a name, whether it is selected, and its index. Both channels are selected here
    // but no region is.
    m_quantification->SetChannelSelection({{L"Channel 1", true, 0}, {L"Channel 2", true, 1}});
    m_quantification->SetROISelection(
        {{L"ROI 1", false, 0}, {L"A region named at its full length", false, 1}});
    ASSERT_TRUE(m_quantification->Export(File(), true));
    // Equality also shows that the second export replaces the file and does not append to it.
    EXPECT_EQ(Read(File()), all);

    m_quantification->SetROISelection(
        {{L"ROI 1", false, 0}, {L"A region named at its full length", true, 1}});
    ASSERT_TRUE(m_quantification->Export(File(), true));
    // The line ends on both sides match only a line that consists of the region's name, as its
    // heading does.
    EXPECT_EQ(Read(File()).find("\r\nROI 1\r\n"), std::string::npos);
}

TEST_F(QuantTextExportTest, AMissingColumnLeavesEmptyCellsAndASectionHeaderAnEmptyLine) {
    Quantify<CApp_QuantiCalculation_Profile>();
    // Channel 1 now lacks its curve for the first region while channel 0 still has one, so the
    // table has a column with nothing to put in it.
    ASSERT_TRUE(m_quantification->RemoveElement(m_quantification->FindElementInfo(1, 0)));
    ASSERT_TRUE(m_quantification->Export(File(), false));
    const std::string text = Read(File());
    // Cells are 13 characters wide, and an empty one is filled with blanks so that the columns
    // after it stay aligned.
    const std::string empty(13, ' ');
    EXPECT_NE(text.find("\t" + empty + "\t\r\n"), std::string::npos)
        << "the missing channel's cells are empty";
    EXPECT_NE(text.find("ROI 1\t\r\n\r\n              Length"), std::string::npos)
        << "the section header before Length is an empty line";
}

TEST_F(QuantTextExportTest, DataLabelsAreCutAtTwelveCharacters) {
    // The name has exactly 12 letters, so the cut falls right before the slash that would follow
    // it. One blank then pads the label to the 13 characters of a cell.
    m_image->GetDescription()->GetSampleDescription().SetQuantityName(L"Fluorescence");
    Quantify<CApp_QuantiCalculation_Profile>();
    ASSERT_TRUE(m_quantification->Export(File(), false));
    const std::string text = Read(File());
    EXPECT_NE(text.find("\t Fluorescence\t"), std::string::npos);
    EXPECT_EQ(text.find("Fluorescence/"), std::string::npos);
}

TEST_F(QuantTextExportTest, AFileThatCannotBeWrittenIsReported) {
    Quantify<CApp_QuantiCalculation_Histogram>();
    std::vector<std::wstring> boxes;
    // Catches the message boxes, so the test runs unattended and can tell that one was asked for.
    const auto previous = platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return IDOK;
    });
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(m_quantification->Export(Root() / "missing" / "export.txt", false));
    // The handler refers to the local list and must be replaced before that goes out of scope.
    platform::SetMessageBoxHandler(previous);
    EXPECT_FALSE(boxes.empty());
}

} // namespace
