/*
 * Checks unmixing images by the known emission spectra of catalogued stains. The image's scanner
 * settings or channel attachment give the detection bands, each stain's spectrum is summed over
 * them into a normalised column, and the matrix that undoes this mixture becomes the parameters of
 * the cross-talk step. The same path is run through the operation list with named parameters, and
 * directly through the matrix calculation. The fixture shares a stain catalogue, the current image
 * and a message list in which refusals are looked up.
 */
#include "imagetools/processing/ImageToolSpectralUnmixing.h"
#include "imagetools/processing/NDILToolCPSpectralUnmixing.h"

#include "Applications/core/HardwareInformationStains.h"
#include "devices/logical/Stain.h"
#include "imagetools/framework/core/ImageToolOperationList.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "platform/com/OleVariant.h"

#include <cmath>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

// Sixteen pixels let an abundance of 17 * x run from 0 to exactly 255.
constexpr int32_t kPixels = 16;
// The bands cover 505 to 665 nm in steps of 5, which takes in the green peak at 540 and the red
// one at 610.
constexpr int32_t kSteps = 32;

// With a width of 15 nm the two peaks, 70 nm apart, hardly overlap: at the other's centre a stain
// is down to about 0.00002.
double Gaussian(double wavelength, double centre) {
    return std::exp(-0.5 * std::pow((wavelength - centre) / 15.0, 2));
}

// A stain device whose emission is the function sampled every nanometre from 400 to 750 nm.
template <typename Emission> std::unique_ptr<CStain> StainOf(const wchar_t* name, Emission emission) {
    auto stain = std::make_unique<CStain>();
    stain->SetName(name);
    CSpectrumGraph& spectrum = stain->GetEmissionSpectrum();
    // Emptied first, so the spectrum holds just the 351 points added below, both ends included.
    spectrum.RemoveAll();
    for (LONG nm = 400; nm <= 750; ++nm)
        spectrum.Add({nm, emission(double(nm))});
    return stain;
}

// A failing ASSERT_TRUE leaves only this helper, which has to return void for it; the test that
// called it goes on.
void SetScannerValue(CNDMultiDimImage& image, const wchar_t* identifier, double value) {
    CScannerSettingRecord record;
    ASSERT_TRUE(record.Set(identifier, COleVariant(value), 0, L"nm", identifier));
    ASSERT_TRUE(image.GetDescription()->GetScannerSetting()->AddRecord(record));
}

// Both band edges step 5 nm from 500 (left) and 505 (right) nm.
void SetLambdaRange(CNDMultiDimImage& image, int32_t steps) {
    SetScannerValue(image, L"dblLambdaBeginLeft_0", 500);
    SetScannerValue(image, L"dblLambdaBeginRight_0", 505);
    // For 4 steps the range ends at 520 (left) and 525 (right), the edges of the last band.
    SetScannerValue(image, L"dblLambdaEndLeft_0", 500 + 5.0 * steps);
    SetScannerValue(image, L"dblLambdaEndRight_0", 505 + 5.0 * steps);
}

// Tests share the catalogue and messages through this fixture and put their image into the member,
// replacing the one before.
class SpectralUnmixingTest : public tool_testing::StoreTest {
protected:
    void SetUp() override {
        tool_testing::StoreTest::SetUp();
        stains.Add(StainOf(L"Green", [](double nm) { return Gaussian(nm, 540); }));
        stains.Add(StainOf(L"Red", [](double nm) { return Gaussian(nm, 610); }));
        // It emits only from 720 nm, above the 665 nm where a scan of 32 steps ends, so it has
        // nothing to add there, but it does fall into a scan of 120 steps.
        stains.Add(StainOf(L"Infrared", [](double nm) { return nm >= 720 ? 1.0 : 0.0; }));
        // A catalogue entry that is no stain device has an empty spectrum.
        auto other = std::make_unique<CBase>();
        other->SetName(L"Plain");
        stains.Add(std::move(other));
    }
    void TearDown() override {
        // The image goes before its store is torn down. Left to the fixture's destructor, it would
        // outlast the store.
        image.reset();
        tool_testing::StoreTest::TearDown();
    }

    // Green abundance 17 x, red 255 - 17 x along x, mixed through the stains' normalised band sums.
    void MakeMixedScan() {
        image = StoredImage({{NDKind::X, kPixels}, {NDKind::Y, 1}, {NDKind::Lambda, kSteps}}, 1, 8);
        SetLambdaRange(*image, kSteps);
        std::vector<double> green(kSteps), red(kSteps);
        double greenSquares = 0, redSquares = 0;
        for (int32_t c = 0; c < kSteps; ++c) {
            // Both ends of a band are included, so it sums six samples and neighbours share one:
            // band 0 is 505 to 510, band 1 is 510 to 515. The tool sums the same way, and a
            // different rule here would spoil the match.
            for (int nm = 505 + 5 * c; nm <= 510 + 5 * c; ++nm) {
                green[size_t(c)] += Gaussian(nm, 540);
                red[size_t(c)] += Gaussian(nm, 610);
            }
            // The sums of squares give each column's length. Dividing by it makes the columns unit
            // vectors, as in the tool, so unmixing gives the abundances themselves without a
            // further factor.
            greenSquares += green[size_t(c)] * green[size_t(c)];
            redSquares += red[size_t(c)] * red[size_t(c)];
        }
        std::vector<uint8_t> samples(size_t(kPixels * kSteps));
        for (int32_t c = 0; c < kSteps; ++c)
            for (int32_t x = 0; x < kPixels; ++x) {
                const double mixed = green[size_t(c)] / std::sqrt(greenSquares) * Abundance(x, 0) +
                                     red[size_t(c)] / std::sqrt(redSquares) * Abundance(x, 1);
                // Limited to 255 before the cast, which would otherwise wrap a larger value round
                // to a dark one.
                samples[size_t(c * kPixels + x)] = uint8_t(std::lround(std::min(mixed, 255.0)));
            }
        WriteAll<uint8_t>(*image, samples);
    }
    // The two stains add up to 255 at every pixel: x = 5 has 85 of green and 170 of red.
    static int Abundance(int32_t x, int32_t stain) { return stain == 0 ? 17 * x : 255 - 17 * x; }

    // The tool's answer for the selection of stain numbers (counted from 1) with the names given.
    bool Calculate(CNDILToolCPSpectralUnmixing& tool, const std::map<int32_t, CString>& selection) {
        // Eight slots, filled at number - 1, so stain numbers must be 1 to 8. Slots that are not
        // mentioned keep an empty name and a false flag.
        std::array<CString, 8> names;
        std::array<bool, 8> selected{};
        for (const auto& [number, name] : selection) {
            names[size_t(number - 1)] = name;
            selected[size_t(number - 1)] = true;
        }
        // Set before the calculation, so that its refusals land in the fixture's list.
        tool.SetNotifier(&messages);
        return tool.CalculateMatrix(*image, names.data(), selected.data(), 8, true);
    }

    // Tools are given a pointer to this catalogue; as a member it outlives the tools made in a
    // test body.
    CHardwareInformationStains stains;
    std::unique_ptr<CNDMultiDimImage> image;
    CImageToolMessageList messages;
};

TEST_F(SpectralUnmixingTest, TheOperationListsToolUnmixesMixedStainsIntoTheirAbundances) {
    MakeMixedScan();
    tool_testing::CNamedImages experiments;
    experiments.images[L"Exp/Scan"] = image.get();
    const CImageToolOperationList operations(&stains, L"");
    // The pointer comes from the list and is not deleted here, so the list stays in scope for as
    // long as the tool is used.
    CImageToolOperation* tool = operations.FindById(CImageTool_SpectralUnmixing::kToolId);
    ASSERT_NE(dynamic_cast<CImageTool_SpectralUnmixing*>(tool), nullptr);
    EXPECT_EQ(tool->GetName(), CString(L"SpectralUnmixing"));
    CImageToolOperationParameter parameters = tool->GetParameterSet();
    // Red as stain 2 and green as stain 5: the channels follow the stain numbers.
    ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", CString(L"Exp/Scan")));
    // The format functions count from 0 and the parameter names from 1: FormatStainName(1) is
    // Stain2, and FormatStainSelectedName(4) further down is StainSelected5.
    ASSERT_TRUE(parameters.SetValueByName(CImageTool_SpectralUnmixing::FormatStainName(1), CString(L"Red")));
    ASSERT_TRUE(parameters.SetValueByName(L"StainSelected2", true));
    ASSERT_TRUE(parameters.SetValueByName(L"Stain5", CString(L"Green")));
    ASSERT_TRUE(parameters.SetValueByName(CImageTool_SpectralUnmixing::FormatStainSelectedName(4), true));
    // Named but not selected, so it has to be ignored. Were it taken in, the run would be refused,
    // as it has no values in these bands.
    ASSERT_TRUE(parameters.SetValueByName(L"Stain7", CString(L"Infrared")));
    ASSERT_TRUE(tool->SetParameters(parameters));
    CImageToolResult result;
    // This is the call that gets the experiments in which the name Exp/Scan is looked up; Run is
    // given only the result, so the check has to come first.
    ASSERT_TRUE(tool->CheckParameters(experiments, result));
    ASSERT_TRUE(tool->Run(result));
    const CNDMultiDimImage* target = result.GetImage() ? result.GetImage()->AsMultiDimImage() : nullptr;
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->GetDescription()->FindChannelDimension()->GetSize(), 2u);
    const std::vector<uint8_t> unmixed = ReadAll<uint8_t>(*target);
    ASSERT_EQ(unmixed.size(), size_t(2 * kPixels));
    for (int32_t x = 0; x < kPixels; ++x) {
        // Abundance counts green as 0 and red as 1, the other way round than the output channels,
        // where red comes first with its lower stain number.
        EXPECT_NEAR(unmixed[size_t(x)], Abundance(x, 1), 1) << "red at " << x;
        EXPECT_NEAR(unmixed[size_t(kPixels + x)], Abundance(x, 0), 1) << "green at " << x;
    }
}

TEST_F(SpectralUnmixingTest, TheDescriptorsParametersAndDefaults) {
    CImageTool_SpectralUnmixing tool(&stains);
    const CImageToolOperationParameter parameters = tool.GetParameterSet();
    // The starting values are the opposite of the expected defaults, so a getter that reports
    // success without writing anything would be noticed.
    bool rescale = false, selected = true;
    CString name = L"x";
    ASSERT_TRUE(parameters.GetValueByName(L"ChannelWiseRescale", rescale));
    EXPECT_TRUE(rescale);
    ASSERT_TRUE(parameters.GetValueByName(L"StainSelected8", selected));
    EXPECT_FALSE(selected);
    ASSERT_TRUE(parameters.GetValueByName(L"Stain8", name));
    EXPECT_TRUE(name.IsEmpty());
    // There are eight stains, so a ninth name is unknown.
    EXPECT_FALSE(parameters.GetValueByName(L"Stain9", name));

    tool_testing::CNamedImages experiments;
    CImageToolResult result;
    // With the defaults no source image is named, and the experiments are empty too.
    EXPECT_FALSE(tool.CheckParameters(experiments, result));
}

TEST_F(SpectralUnmixingTest, RowsFollowTheSelectedStainsAndTheMatrixUnmixesTheirColumns) {
    MakeMixedScan();
    CNDILToolCPSpectralUnmixing tool(&stains);
    ASSERT_TRUE(Calculate(tool, {{2, L"Green"}, {5, L"Red"}}));
    const SCrossTalkParameters& parameters = tool.GetParameters();
    int32_t columns = 0, rows = 0;
    // The size comes out as columns first, then rows, while Get below takes the row first.
    parameters.matrix.GetSize(columns, rows);
    EXPECT_EQ(columns, kSteps);
    // Stains 2 and 5 become rows 1 and 2: the numbers set the order but leave no empty rows.
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(parameters.perChannelRanges);
    EXPECT_TRUE(parameters.assignLUTs);
    // The green row weights the green peak's band (540 nm: step 7) above the red one's (610 nm: 21).
    EXPECT_GT(parameters.matrix.Get(1, 8), parameters.matrix.Get(1, 22));
    // Columns count from 1 and steps from 0: (610 - 505) / 5 = 21 is column 22, and 540 nm is step
    // 7, column 8.
    EXPECT_GT(parameters.matrix.Get(2, 22), parameters.matrix.Get(2, 8));
}

TEST_F(SpectralUnmixingTest, ASampleOnABandsEdgeCountsForBothBands) {
    image = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Lambda, 4}}, 1, 8);
    SetLambdaRange(*image, 4);
    std::vector<double> lower, widths;
    ASSERT_TRUE(GetDetectionBands(*image, lower, widths));
    // The first band starts one step above the range's begin.
    EXPECT_EQ(lower, (std::vector<double>{505, 510, 515, 520}));
    EXPECT_EQ(widths, (std::vector<double>(4, 5.0)));

    // 510 nm ends band 1 and begins band 2: the normalised column is 1/sqrt(2) in both.
    stains.Add(StainOf(L"Line", [](double nm) { return nm == 510 ? 3.0 : 0.0; }));
    CNDILToolCPSpectralUnmixing tool(&stains);
    ASSERT_TRUE(Calculate(tool, {{1, L"Line"}}));
    const CChannelCrossTalkManipulationMatrix& matrix = tool.GetParameters().matrix;
    // The value 3 counts in both bands, so the column's length is sqrt(9 + 9) and each entry 3 /
    // sqrt(18) = 0.7071. With a single stain, the unmixing row is this column itself.
    EXPECT_NEAR(matrix.Get(1, 1), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(matrix.Get(1, 2), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(matrix.Get(1, 3), 0.0, 1e-9);
}

TEST_F(SpectralUnmixingTest, MoreThanAHundredStepsGiveAHundredColumns) {
    image = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Lambda, 120}}, 1, 8);
    SetLambdaRange(*image, 120);
    CNDILToolCPSpectralUnmixing tool(&stains);
    // Infrared can be selected here because the scan runs up to 1105 nm, and even its first
    // hundred bands reach 1005.
    ASSERT_TRUE(Calculate(tool, {{1, L"Green"}, {2, L"Red"}, {3, L"Infrared"}}));
    int32_t columns = 0, rows = 0;
    tool.GetParameters().matrix.GetSize(columns, rows);
    EXPECT_EQ(columns, 100);
    EXPECT_EQ(rows, 3);
}

TEST_F(SpectralUnmixingTest, RefusalsAreReportedUnderMatrixCalculation) {
    struct SCase {
        std::vector<TestAxis> axes;
        std::map<int32_t, CString> selection;
        const wchar_t* message;
    };
    const std::vector<TestAxis> scan{{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Lambda, kSteps}};
    // A selected stain without a name is reported by its index from 0, so number 4 appears as
    // Stain 3; one with a name is reported by that name.
    const std::vector<SCase> cases{
        {{{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Channel, 3}},
         {{1, L"Green"}},
         L"Sorry, this Operation is only possible with Lambda-Scans !"},
        {scan, {}, L"No Stain selected !"},
        {scan, {{1, L"Green"}, {4, L""}}, L"Stain 3 is not defined"},
        {scan, {{1, L"X"}}, L"Stain X does not exist"},
        // Case matters.
        {scan, {{1, L"green"}}, L"Stain green does not exist"},
        // Nothing of its spectrum falls into 505 ... 665 nm: its column would divide by zero.
        {scan,
         {{1, L"Green"}, {2, L"Infrared"}},
         L"Stain Infrared has no spectrum values in the detection bands"},
        {scan, {{1, L"Plain"}}, L"Stain Plain has no spectrum values in the detection bands"},
    };
    for (const SCase& test : cases) {
        image = StoredImage(test.axes, 1, 8);
        // The channel image gets a range too, so its refusal is down to the missing lambda
        // dimension alone.
        SetLambdaRange(*image, kSteps);
        // The list is shared by the cases, and an earlier refusal would upset the count of one
        // message below.
        messages.clear();
        CNDILToolCPSpectralUnmixing tool(&stains);
        EXPECT_FALSE(Calculate(tool, test.selection)) << test.message;
        ASSERT_EQ(messages.size(), 1u) << test.message;
        EXPECT_EQ(messages.front().label, CString(L"Matrix Calculation"));
        EXPECT_EQ(messages.front().text, CString(test.message));
    }
}

TEST_F(SpectralUnmixingTest, WithoutTheLambdaRangeTheMatrixIsRefusedSilently) {
    image = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Lambda, kSteps}}, 1, 8);
    CNDILToolCPSpectralUnmixing tool(&stains);
    EXPECT_FALSE(Calculate(tool, {{1, L"Green"}}));
    // Unlike the refusals above, missing scanner values give only the false result, so a caller
    // can not count on a message for every failure.
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpectralUnmixingTest, ChannelImagesTakeTheirDetectorBands) {
    image = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}, {NDKind::Channel, 2}}, 1, 8);
    std::vector<double> lower, widths;
    // A new channel image has an attachment but no bands in it yet, and that is not enough.
    EXPECT_FALSE(GetDetectionBands(*image, lower, widths));
    CNDChannelAttachment& bands = *image->GetDescription()->GetChannelAttachment();
    bands.SetBand(0, Q(500e-9, L"m"), Q(550e-9, L"m"));
    bands.SetBand(1, Q(600e-9, L"m"), Q(700e-9, L"m"));
    ASSERT_TRUE(GetDetectionBands(*image, lower, widths));
    ASSERT_EQ(lower.size(), 2u);
    // The edges are stored in metres and come back in nanometres, with the width as upper less
    // lower edge: 500 to 550 gives 50.
    EXPECT_NEAR(lower[0], 500, 1e-6);
    EXPECT_NEAR(widths[0], 50, 1e-6);
    EXPECT_NEAR(lower[1], 600, 1e-6);
    EXPECT_NEAR(widths[1], 100, 1e-6);
    EXPECT_EQ(GetSpectralChannelCount(*image), 2);
    const bool flags[] = {true, false, true};
    EXPECT_EQ(CountSelectedStains(flags, 3), 2);
    // Only as many flags as the count says are looked at, so 0 ignores the true one in front.
    EXPECT_EQ(CountSelectedStains(flags, 0), 0);
}

TEST_F(SpectralUnmixingTest, TheCatalogueAppendsTheFirstStainsEmission) {
    // A second stain of the same name, constant at 7, shows which of the two is found.
    stains.Add(StainOf(L"Green", [](double) { return 7.0; }));
    std::vector<SStainSpectrumPoint> points{{1, 1.0}};
    ASSERT_TRUE(stains.GetStainSpectrum(points, L"Green"));
    // The points are appended: the one already there and 351 from the spectrum make 352.
    ASSERT_EQ(points.size(), 352u);
    EXPECT_EQ(points[1].wavelength, 400);
    // Point 0 is the old one, so 540 nm is at 1 + (540 - 400) = 141. A value of 1 is the first
    // stain's peak, not the second one's 7.
    EXPECT_NEAR(points[141].value, 1.0, 1e-12);
    EXPECT_FALSE(stains.GetStainSpectrum(points, L"GREEN"));
    EXPECT_TRUE(stains.GetStainSpectrum(points, L"Plain"));
    // A known entry with an empty spectrum still counts as found but adds nothing, so success
    // alone does not mean that there are points.
    EXPECT_EQ(points.size(), 352u);
}

} // namespace
