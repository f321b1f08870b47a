// The point-unmixing application opened by its tree path on images of the real store: sample points
// placed through the viewer's point decorator on spots of known dye spectra, the unmixing matrix they
// give, the refusals, and the hand-over to the crosstalk application.
#include "Applications/imagetools/App_Application_ImageTool_PointUnmixing.h"
#include "Applications/imagetools/App_FormView_ImageTool_PointUnmixing.h"

#include "Applications/core/App_GraphParams.h"
#include "Applications/core/App_SplitterFrameWnd.h"
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/tests/MulticolourTestSupport.h"
#include "numerics/core/MatrixAlgebra.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace T = PointUnmixingFormTemplates;
using Matrix = CChannelCrossTalkManipulationMatrix;

using namespace multicolour_testing;

// Holds no state of its own: the images, the message boxes and the viewer clicks come from the
// base fixture. A test opens the application first and then adds points by clicking a column and
// pressing Add.
class PointUnmixingApplicationTest : public MulticolourTest {
protected:
    // Hides the base class template of the same name, so the base call has to be qualified. The
    // result may be null, and each test asserts on it before going on.
    CApp_Application_ImageTool_PointUnmixing* Open(const CString& source) {
        auto* app = ApplicationManagerTest::Open<CApp_Application_ImageTool_PointUnmixing>(L"__PointUnmixing",
                                                                                           source);
        if (app) {
            // The radius is written before any click, so that every sample point of a test is
            // taken with the same region size.
            Write(*app, L"ROIRadius", int32_t{3});
            QApplication::processEvents();
        }
        return app;
    }
    // The order matters: the click sets the position in the viewer, and Add then takes the point
    // from there. The column alone selects the dye; x = 5, for instance, lies in the first band.
    void AddPointAt(CApp_Application_ImageTool_PointUnmixing& app, uint32_t x) {
        ClickInViewer(app, x);
        Click(app, T::kAdd);
    }
    static int32_t Points(CApp_Application_ImageTool& app) { return Read<int32_t>(app, L"NumPoints"); }
    // The three dyes' normalised spectra as the columns of a 32 x 3 matrix.
    static CLMatrix<double> ExpectedSpectra() {
        CLMatrix<double> spectra;
        // Rows are spectral steps and columns are dyes, so an element is addressed as (step, dye).
        spectra.Create(kSteps, 3);
        for (int32_t dye = 0; dye < 3; ++dye) {
            // Each column is scaled to length one. Rounded emissions of 3 and 4 alone would give a
            // sum of 25, a root of 5 and the entries 0.6 and 0.8. Rounding comes before squaring
            // because pixels hold whole grey values; unrounded emissions would miss the tight
            // tolerance used below.
            double squares = 0.0;
            for (uint32_t step = 0; step < kSteps; ++step)
                squares += std::pow(std::lround(Emission(uint32_t(dye), step)), 2);
            for (uint32_t step = 0; step < kSteps; ++step)
                spectra(int32_t(step), dye) =
                    double(std::lround(Emission(uint32_t(dye), step))) / std::sqrt(squares);
        }
        return spectra;
    }
    // Three points, one in the middle of each band.
    void AddThreeDyes(CApp_Application_ImageTool_PointUnmixing& app) {
        // The points follow the dye order of ExpectedSpectra. Another order would permute the rows
        // of the matrix, and the element-wise comparison would fail.
        for (const uint32_t x : {5u, 15u, 25u})
            AddPointAt(app, x);
    }
};

TEST_F(PointUnmixingApplicationTest, TheSpectralDimensionSetsThePointLimitExportAndGraphKind) {
    struct SCase {
        const wchar_t* name;
        uint32_t kind;
        uint32_t size;
        bool canExport;
        int32_t graph;
    };
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    // One application runs through all sources. The one-step case separates the two rules: the
    // graph kind follows the kind of dimension, while export also needs more than one step.
    for (const SCase& source :
         {SCase{L"lambda", NDKind::Lambda, kSteps, true, App_Quantification::eGraphCurves},
          SCase{L"four", NDKind::Channel, 4, false, App_Quantification::eGraphBars},
          SCase{L"one step", NDKind::Lambda, 1, false, App_Quantification::eGraphCurves}}) {
        SCOPED_TRACE(source.size);
        Write(*app, L"Source_Image", Image(source.name, source.kind, source.size));
        // The limit equals the size of the spectral dimension: four channels allow four points.
        EXPECT_EQ(Read<int32_t>(*app, L"MaxPoints"), int32_t(source.size));
        EXPECT_EQ(Read<bool>(*app, L"CanExportSpectrum"), source.canExport);
        EXPECT_EQ(Read<App_Quantification::EGraphShowOption>(*app, L"GraphShowOption"), source.graph);
    }
    EXPECT_EQ(Read<ECIASAnalysisType>(*app, L"TracingMethod"), e_ITCManualMatrixInput);
}

TEST_F(PointUnmixingApplicationTest, ThreePointsOnThreeDyesGiveThePseudoInverseOfTheirSpectra) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    EXPECT_FALSE(Enabled(*app, T::kEditMatrix));
    AddThreeDyes(*app);
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(Points(*app), 3);
    EXPECT_TRUE(Enabled(*app, T::kEditMatrix));

    const Matrix matrix = Read<Matrix>(*app, L"Matrix");
    // GetSize hands back the columns first, then the rows. Three points on 32 steps give 32
    // columns and 3 rows, the transposed shape of the spectra.
    int32_t columns = 0, rows = 0;
    matrix.GetSize(columns, rows);
    ASSERT_EQ(columns, int32_t(kSteps));
    ASSERT_EQ(rows, 3);
    const CLMatrix<double> spectra = ExpectedSpectra();
    const CLMatrix<double> expected = PseudoInverse(spectra);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < int32_t(kSteps); ++c)
            EXPECT_NEAR(matrix.Get(r + 1, c + 1), expected(r, c), 1e-9) << r << "," << c;
    // Applied to the dyes' own spectra the matrix separates them.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t dye = 0; dye < 3; ++dye) {
            // Element (r, dye) of matrix times spectra. A pseudo-inverse of linearly independent
            // columns gives the identity here, so each row answers 1 to its own dye and 0 to the
            // other two.
            double sum = 0.0;
            for (int32_t c = 0; c < int32_t(kSteps); ++c)
                sum += matrix.Get(r + 1, c + 1) * spectra(c, dye);
            EXPECT_NEAR(sum, r == dye ? 1.0 : 0.0, 1e-9) << r << "," << dye;
        }
    // The spectra graph over the image, in a splitter layout.
    CApp_SplitterFrameWnd* splitter = nullptr;
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* frame = dynamic_cast<CApp_SplitterFrameWnd*>(child))
            splitter = frame;
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    ASSERT_EQ(splitter->GetPanes().size(), 2u);
    // Pane 0 is the upper one and must hold the graph; the size assertion before it keeps the
    // index valid.
    EXPECT_NE(dynamic_cast<CApp_ViewerLayouter_Graph*>(splitter->GetPanes()[0]->GetViewer()), nullptr);
    SaveArtifact(*host, "point-unmixing.png");
}

TEST_F(PointUnmixingApplicationTest, PointsThatCannotServeAreRefusedAndTheListStays) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    AddPointAt(*app, 5);
    ASSERT_EQ(Points(*app), 1);
    // Kept as the reference for the end of the test: neither refused point may alter it.
    const Matrix first = Read<Matrix>(*app, L"Matrix");

    // Another channel count than the first point's.
    Write(*app, L"Source_Image", Image(L"four", NDKind::Channel, 4));
    // The first point fixed the channel count at 32, so a point with 4 channels can't join the
    // list.
    AddPointAt(*app, 15);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"The image has a different number of channels as the first image");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Error");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x21));

    // A dark spot has no spectrum to normalise: the matrix would be all NaN.
    Write(*app, L"Source_Image", Image(L"dark", NDKind::Lambda, kSteps, [](uint64_t index) {
        // The remainder is the pixel's column, so columns 0 to 9 turn black and the click at x = 5
        // lands there. Normalising would divide 0 by 0.
        return index % kSide < 10 ? BYTE(0) : Spots(index);
    }));
    AddPointAt(*app, 5);
    // The list of boxes accumulates, so the second refusal stands at index 1.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Can't add");
    EXPECT_EQ(boxes.Shown()[1].caption, L"Unknowen Error");
    EXPECT_EQ(Points(*app), 1);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), first);
    // A refused Add must not leave its command pending.
    EXPECT_EQ(Read<EPUnmixingCommand>(*app, L"ROIContainerAction"), ePUnmixingNone);
}

TEST_F(PointUnmixingApplicationTest, ClearEmptiesThePointsAndAReopenedApplicationResumesTheMatrix) {
    const CString source = Image(L"lambda", NDKind::Lambda, kSteps);
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    AddThreeDyes(*app);
    const Matrix kept = Read<Matrix>(*app, L"Matrix");

    ASSERT_NE(ApplicationManagerTest::Open<CApp_Application>(L"__GammaCorrection", source), nullptr);
    // The pointer is fetched again, as the earlier one is not used once another application has
    // been opened.
    app = Open(source);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), kept);
    EXPECT_EQ(Points(*app), 3);

    Click(*app, T::kClear);
    EXPECT_EQ(Points(*app), 0);
    EXPECT_FALSE(Enabled(*app, T::kEditMatrix));
    // Starting at -1 makes the row check fail if GetSize writes nothing.
    int32_t columns = -1, rows = -1;
    Read<Matrix>(*app, L"Matrix").GetSize(columns, rows);
    EXPECT_EQ(rows, 0);
}

TEST_F(PointUnmixingApplicationTest, EditMatrixOpensTheCrosstalkApplicationOnTheMatrix) {
    const CString source = Image(L"lambda", NDKind::Lambda, kSteps);
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    AddThreeDyes(*app);
    const Matrix unmixing = Read<Matrix>(*app, L"Matrix");

    Click(*app, T::kEditMatrix);
    Deliver();
    // The cast gives null when any other application is current, so the assertion also proves the
    // switch.
    auto* crosstalk = dynamic_cast<CApp_Application_ImageTool_Crosstalk*>(manager->GetCurrentApplication());
    ASSERT_NE(crosstalk, nullptr);
    EXPECT_EQ(Read<ECIASAnalysisType>(*crosstalk, L"TracingMethod"), e_ITCManualMatrixInput);
    // The stain number matches the 3 rows of the matrix, one per point, not its 32 columns.
    EXPECT_EQ(Read<int32_t>(*crosstalk, L"StainNumber"), 3);
    EXPECT_EQ(Read<Matrix>(*crosstalk, L"Matrix"), unmixing);
}

} // namespace
