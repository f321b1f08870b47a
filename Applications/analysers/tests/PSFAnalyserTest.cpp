/*
 * Checks the PSF analyser on two levels. The first tests call its static functions with hand-made
 * peaks and paths, without an application or an image. The fixture tests open the application on a
 * synthetic bead image and steer it through named parameters and form buttons. There the data runs
 * from the image through the threshold to the peaks found, from these to a suggested side lobe
 * factor and distance, and by the hand-over button into the deconvolution filter. Expected numbers
 * follow from the bead's shape, so a change to ShownBead() also changes what the tests below must
 * expect.
 */
#include "Applications/analysers/App_Application_PSF_Analyser.h"
#include "Applications/analysers/App_PersistentInformation_PSF_Analyser.h"
#include "Applications/analysers/App_Validator_PSF_Analyser.h"

#include "Applications/analysers/App_AnalysedImage.h"
#include "Applications/analysers/tests/AnalyserApplicationTest.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using SShowOptions = CApp_Validator_PSF_Analyser::SShowOptions;

// The ratio is in percent of the main peak while the suggested factor is a fraction: a ratio of 10
// comes back as -0.1. The distance carries no sign, so a lobe on either side of the main peak
// counts alike.
SPSFPeakRecord Peak(double ratio, int32_t distance, bool main) {
    SPSFPeakRecord peak;
    peak.ratioToMainPeak = ratio;
    peak.distanceToMainPeak = distance;
    peak.mainPeak = main;
    return peak;
}

TEST(PSFAnalyserPeaks, SideLobesGiveTheMeanRatioAsANegativeFactorAndTheRoundedMeanDistance) {
    // The same table serves both evaluations, because this test looks at the returned suggestion
    // and not at the markers.
    CApp_ExperimentActionTable markers;
    const auto suggestion = CApp_Validator_PSF_Analyser::EvaluatePeaks(
        {Peak(12, 7, false), Peak(100, 0, true), Peak(8, 8, false)}, SShowOptions{}, markers);
    // The main peak's 100 and 0 stay out of both means: (12 + 8) / 2 = 10 % gives -0.1, and (7 +
    // 8) / 2 = 7.5 is rounded up to 8.
    EXPECT_TRUE(suggestion.sideLobes);
    EXPECT_DOUBLE_EQ(suggestion.factor, -0.1);
    EXPECT_EQ(suggestion.distance, 8);

    const auto mainOnly =
        CApp_Validator_PSF_Analyser::EvaluatePeaks({Peak(100, 0, true)}, SShowOptions{}, markers);
    // Without side lobes the factor and distance still hold usable numbers, -0.1 and 10. The
    // factor even equals the one measured above, so sideLobes is what tells a measured suggestion
    // from these fallback values.
    EXPECT_FALSE(mainOnly.sideLobes);
    EXPECT_DOUBLE_EQ(mainOnly.factor, -0.1);
    EXPECT_EQ(mainOnly.distance, 10);
}

TEST(PSFAnalyserPeaks, EachShownMarkerRaisesTheChangeCountByOne) {
    // One choice of the three show flags with the number of markers it must give for a single
    // peak. The main peak and the side lobe are marked alike, so the checks double this number.
    struct SCase {
        SShowOptions show;
        int32_t markersPerPeak;
    };
    // The first two flags give two markers per peak and the third gives one. Together they give 2
    // + 2 + 1 = 5, which makes 10 markers for the two peaks in the last case.
    const SCase cases[] = {{{false, false, false}, 0},
                           {{true, false, false}, 2},
                           {{false, true, false}, 2},
                           {{false, false, true}, 1},
                           {{true, true, true}, 5}};
    const std::vector<SPSFPeakRecord> peaks{Peak(12, 7, false), Peak(100, 0, true)};
    for (const SCase& c : cases) {
        // A new table for each case keeps the markers of the case before out of the count.
        CApp_ExperimentActionTable markers;
        // The change count is compared with its own start, so the test does not depend on the
        // number a new table begins with.
        const int32_t before = markers.GetChangeCount();
        CApp_Validator_PSF_Analyser::EvaluatePeaks(peaks, c.show, markers);
        EXPECT_EQ(markers.GetCount(), 2 * c.markersPerPeak);
        // The application publishes this count as the stamp of its marker description, so a marker
        // added without raising it would leave the stamp unchanged.
        EXPECT_EQ(markers.GetChangeCount(), before + 2 * c.markersPerPeak);
    }
}

TEST(PSFAnalyserPaths, TheHandOverReplacesTheLastTreeElementOnly) {
    EXPECT_EQ(CApp_Application_PSF_Analyser::DeconvolutionTreePath(
                  L"__Processing\\__Deconvolution\\__PSF_Analyser"),
              CString(L"__Processing\\__Deconvolution\\__4PI_Deconv_Filter"));
    // With no separator there is no parent to hang the filter under, and the path comes back
    // unchanged.
    EXPECT_EQ(CApp_Application_PSF_Analyser::DeconvolutionTreePath(L"__PSF_Analyser"),
              CString(L"__PSF_Analyser"));
    // A separator in the first position leaves an empty parent, which is treated like a missing
    // one.
    EXPECT_EQ(CApp_Application_PSF_Analyser::DeconvolutionTreePath(L"\\__PSF_Analyser"),
              CString(L"\\__PSF_Analyser"));
}

TEST(PSFAnalyserPaths, ANewReportGoesIntoAFolderOfItsTitleAnExistingOneStays) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    const fs::path folder = fs::temp_directory_path() / ("psf-report-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // No Bead.xml exists here yet, so the title without its extension becomes an additional folder
    // level.
    EXPECT_EQ(CApp_Application_PSF_Analyser::ReportPath(folder / "Bead.xml"), folder / "Bead" / "Bead.xml");
    // The file has to be on disk before the next call, because its existence decides the result.
    // The temporary stream closes it at the end of this statement.
    std::ofstream(folder / "Old.xml") << "<x/>";
    EXPECT_EQ(CApp_Application_PSF_Analyser::ReportPath(folder / "Old.xml"), folder / "Old.xml");
    fs::remove_all(folder);
}

// Fixture for the tests that need a running analyser. ShownBead() supplies the image and its path,
// OpenAnalyser() opens the application on that path, and AddBeadROI() imitates a finished drawing.
class PSFAnalyserApplicationTest : public AnalyserApplicationTest {
protected:
    // A bead along y in every column: a main peak at row 20 with side lobes of 12 % at 13 and 8 % at 28.
    CString ShownBead(int32_t bytesPerSample = 1) {
        const CString path = ShownImage(
            L"Bead", {{NDKind::X, 8}, {NDKind::Y, 40}, {NDKind::Channel, 1}}, bytesPerSample, [](uint64_t i) {
                // Samples run along x first, so with 8 columns i / 8 is the row: samples 160 to
                // 167 all lie in row 20. The division is done in integers before the conversion,
                // which makes the columns of a row equal.
                const double x = double(i / 8);
                const auto lobe = [x](double centre, double height) {
                    // A bell curve with a standard deviation of one row. The main lobe of 200 has
                    // dropped to about 121 one row from its centre and is practically gone at the
                    // side lobes, 7 and 8 rows away.
                    return height * std::exp(-(x - centre) * (x - centre) / 2.0);
                };
                // The lobes stand on a background of 10. Their heights 24 and 16 are 12 % and 8 %
                // of 200, and the highest sample, about 210, still fits into a byte.
                return BYTE(std::lround(10 + lobe(20, 200) + lobe(13, 24) + lobe(28, 16)));
            });
        if (bytesPerSample == 2)
            AnalysedImage::Active()->GetDescription()->SetBitsPerSample(12);
        return path;
    }
    CApp_Application_PSF_Analyser* OpenAnalyser(const CString& source) {
        // The base class name is required: this method hides the base's template of the same name,
        // so an unqualified call would not find it.
        return AnalyserApplicationTest::OpenAnalyser<CApp_Application_PSF_Analyser>(L"__PSF_Analyser",
                                                                                    source);
    }
    static QPushButton* Button(CApp_Application_PSF_Analyser& app, UINT id) {
        return AnalyserApplicationTest::Button(*app.GetForm(), id);
    }
    static void AddBeadROI(CApp_Application_PSF_Analyser& app) {
        // release() gives up the ownership held here, so the container has to take the ROI over.
        app.GetRecord().GetROISet().GetROIContainer().AddROI(
            roi_testing::PolygonROI(roi_testing::Square(1, 2, 7, 38)).release());
        // The ROI goes straight into the container without being drawn, so the end of an edit is
        // announced by hand. The old count is read and raised by one, because it is a new value
        // that marks another edit.
        uint32_t edits = Value<uint32_t>(app, L"ROI_OnEndROIEditCount");
        Set(app, L"ROI_OnEndROIEditCount", edits + 1);
    }
    CString TreeSelection() const { return ManagerText(manager->GetParamIds().applicationTreeSel); }
};

TEST_F(PSFAnalyserApplicationTest, OpensFromItsLeafAndFindsTheBeadsSideLobes) {
    CApp_Application_PSF_Analyser* app = OpenAnalyser(ShownBead());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isVisible());
    ASSERT_NE(app->GetForm(), nullptr);
    EXPECT_TRUE(app->GetForm()->isVisible());
    // Without ROIs the drawing mode is on and there is nothing to clear.
    EXPECT_EQ(Value<EShape>(*app, L"ROI_ShapeMode"), EShape(3));
    EXPECT_FALSE(Value<bool>(*app, L"ClearROIEnabled"));
    EXPECT_FALSE(Button(*app, CApp_FormView_PSF_Analyser::kClearROI)->isEnabled());
    // The full scale of one byte per sample, 2^8 - 1.
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"ImageMaxValue"), 255.0);

    AddBeadROI(*app);
    EXPECT_EQ(Value<EShape>(*app, L"ROI_ShapeMode"), CApp_ViewerDecorator_ROI::eSelectAndMove);
    EXPECT_TRUE(Value<bool>(*app, L"ClearROIEnabled"));
    EXPECT_EQ(app->GetRecord().GetROISet().GetROIContainer().GetROIs()->GetHead()->GetName(),
              CString(L"ROI"));
    CApp_QuantiCalculation_PSF_Analyser* calculation = app->GetValidator()->GetCalculation();
    ASSERT_NE(calculation, nullptr);
    EXPECT_FALSE(calculation->GetResults().empty());
    EXPECT_GT(app->GetValidator()->GetMarkers().GetCount(), 0);
    // The stamp follows the change count of the marker table, which ties the published description
    // to the markers of the latest evaluation.
    EXPECT_EQ(Value<SExperimentActionDescription>(*app, L"ExperimentActionDescription").stamp,
              uint32_t(app->GetValidator()->GetMarkers().GetChangeCount()));
    // Below the side lobes the threshold finds them: 12 % and 8 % at 7 and 8 pixels.
    Set(*app, L"Threshold", 0.05);
    // The main peak and the two side lobes.
    EXPECT_EQ(calculation->GetResults().size(), 3u);
    EXPECT_TRUE(Value<bool>(*app, L"DeconvEnabled"));
    // The lobes are measured here from samples rounded to whole numbers, hence a tolerance in
    // place of the exact comparison used for hand-made peaks.
    EXPECT_NEAR(Value<double>(*app, L"DeconvSuggestedFactor"), -0.1, 0.005);
    // The mean of 7 and 8 pixels, 7.5, rounded up.
    EXPECT_EQ(Value<int32_t>(*app, L"DeconvSuggestedDistance"), 8);
    EXPECT_TRUE(Button(*app, CApp_FormView_PSF_Analyser::kDeconvolution)->isEnabled());

    SaveArtifact(*app, "psf-analyser.png");

    // "Clear ROI" empties the remembered set and starts the drawing mode again.
    Button(*app, CApp_FormView_PSF_Analyser::kClearROI)->click();
    EXPECT_EQ(app->GetRecord().GetROISet().GetROIContainer().GetROICount(), 0);
    EXPECT_EQ(Value<EShape>(*app, L"ROI_ShapeMode"), EShape(3));
    EXPECT_FALSE(Value<bool>(*app, L"ClearROIEnabled"));
    // The click's command does not stay behind in the parameter once it has been carried out.
    EXPECT_EQ(Value<int32_t>(*app, L"Command"), 0);
}

TEST_F(PSFAnalyserApplicationTest, ATwelveBitImageGivesItsFullScale) {
    CApp_Application_PSF_Analyser* app = OpenAnalyser(ShownBead(2));
    ASSERT_NE(app, nullptr);
    // The scale follows the 12 significant bits set by ShownBead(2), 2^12 - 1 = 4095. The two
    // bytes of storage alone would allow 65535.
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"ImageMaxValue"), 4095.0);
}

TEST_F(PSFAnalyserApplicationTest, ReopeningRestoresTheSettingsAndTheROIs) {
    const CString source = ShownBead();
    CApp_Application_PSF_Analyser* app = OpenAnalyser(source);
    ASSERT_NE(app, nullptr);
    // The settings cover a double, an integer and two flags. The flags get opposite states, so a
    // restore that gave both the same value would fail below.
    Set(*app, L"Threshold", 0.4);
    Set(*app, L"Width", 5);
    Set(*app, L"Show_Weight", false);
    Set(*app, L"Show_HalfMaximas", true);
    AddBeadROI(*app);
    // The selection passes through empty to another leaf, so that the analyser is left before it
    // is opened again. The old pointer is not used after this point.
    WriteManager(manager->GetParamIds().applicationTreeSel, CString());
    WriteManager(manager->GetParamIds().applicationTreeSel, L"__OtherOperations");
    CApp_Application_PSF_Analyser* again = OpenAnalyser(source);
    ASSERT_NE(again, nullptr);
    EXPECT_DOUBLE_EQ(Value<double>(*again, L"Threshold"), 0.4);
    EXPECT_EQ(Value<int32_t>(*again, L"Width"), 5);
    EXPECT_FALSE(Value<bool>(*again, L"Show_Weight"));
    EXPECT_TRUE(Value<bool>(*again, L"Show_HalfMaximas"));
    EXPECT_EQ(again->GetRecord().GetROISet().GetROIContainer().GetROICount(), 1);
    // The restored ROI also has to bring back the select mode; an empty set would start in drawing
    // mode.
    EXPECT_EQ(Value<EShape>(*again, L"ROI_ShapeMode"), CApp_ViewerDecorator_ROI::eSelectAndMove);
}

TEST_F(PSFAnalyserApplicationTest, TheStatisticToggleOpensAFrameAndClosingItTurnsTheToggleOff) {
    CApp_Application_PSF_Analyser* app = OpenAnalyser(ShownBead());
    ASSERT_NE(app, nullptr);
    Set(*app, L"ShowTableView", true);
    // A QPointer turns null when its object is destroyed. With a plain pointer the check after
    // closing would compare a stale address.
    QPointer<CApp_QuantFrameWnd> frame = app->GetStatisticsFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    frame->close();
    // Deferred deletions wait for an event loop that this test does not return to, so they are
    // carried out here by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(app->GetStatisticsFrame(), nullptr);
    EXPECT_FALSE(Value<bool>(*app, L"ShowTableView"));
    // Switching on again has to give a frame once more, which shows that the closed one left
    // nothing behind that blocks it.
    Set(*app, L"ShowTableView", true);
    EXPECT_NE(app->GetStatisticsFrame(), nullptr);
}

TEST_F(PSFAnalyserApplicationTest, TheHandOverOpensTheDeconvolutionFilterWithTheSuggestedSideLobe) {
    CApp_Application_PSF_Analyser* app = OpenAnalyser(ShownBead());
    ASSERT_NE(app, nullptr);
    AddBeadROI(*app);
    Set(*app, L"Threshold", 0.05);
    // A disabled button ignores the click, so the test stops here if the side lobes gave no
    // suggestion.
    ASSERT_TRUE(Value<bool>(*app, L"DeconvEnabled"));
    // Read before the click, because the hand-over makes another application the current one and
    // the analyser is not touched afterwards.
    const double factor = Value<double>(*app, L"DeconvSuggestedFactor");
    Button(*app, CApp_FormView_PSF_Analyser::kDeconvolution)->click();
    Deliver();
    EXPECT_EQ(TreeSelection(), CString(L"__Processing\\__Deconvolution\\__4PI_Deconv_Filter"));
    // The cast gives null when no application or one of another kind is current.
    auto* filter = dynamic_cast<CApp_Application_ImageTool*>(manager->GetCurrentApplication());
    ASSERT_NE(filter, nullptr);
    // Compared exactly, unlike the measured factor itself: the hand-over passes the number on and
    // does not compute it again.
    EXPECT_DOUBLE_EQ(Read<double>(*filter, L"Factor1"), factor);
    EXPECT_EQ(Read<int32_t>(*filter, L"Distance1"), 8);
}

TEST_F(PSFAnalyserApplicationTest, AReportIsWrittenWithItsBrief) {
    CApp_Application_PSF_Analyser* app = OpenAnalyser(ShownBead());
    ASSERT_NE(app, nullptr);
    AddBeadROI(*app);
    const fs::path folder = fs::temp_directory_path() / ("psf-app-report-" + std::to_string(::getpid()));
    // Nothing exists under this folder yet, so ReportPath() inserts the level "Bead". The test
    // creates neither folder and leaves that to the calls under test.
    const fs::path path = CApp_Application_PSF_Analyser::ReportPath(folder / "Bead.xml");
    ASSERT_TRUE(app->WriteReport(path));
    // The location is spelled out here and not taken from the path variable, so that the folder
    // level is checked as well.
    std::ifstream file(folder / "Bead" / "Bead.xml");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("PSF_Analyser"), std::string::npos);
    EXPECT_NE(text.find("ExperimentActionList"), std::string::npos);
    // The image and the graph pane as pictures beside the report, numbered by the report writer.
    for (const char* picture : {"Quant_Image_00.jpg", "PSHGraph_00.jpg"}) {
        EXPECT_NE(text.find(picture), std::string::npos) << picture;
        // A QImage is null when its file is missing and also when it cannot be decoded, so this
        // one check covers both.
        EXPECT_FALSE(QImage(QString::fromStdString((folder / "Bead" / picture).string())).isNull())
            << picture;
    }
    fs::remove_all(folder);
}

} // namespace
