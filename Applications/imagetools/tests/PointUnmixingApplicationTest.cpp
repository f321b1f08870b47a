// The point-unmixing application opened by its tree path on images of the real store: sample points
// placed through the viewer's point decorator on spots of known dye spectra, the unmixing matrix they
// give, the refusals, and the hand-over to the crosstalk application.
#include "Applications/imagetools/App_Application_ImageTool_PointUnmixing.h"
#include "Applications/imagetools/App_FormView_ImageTool_PointUnmixing.h"

#include "Applications/core/App_GraphParams.h"
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/reports/App_ROISet.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "numerics/core/MatrixAlgebra.h"
#include "platform/dc/MouseKeys.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace T = PointUnmixingFormTemplates;
using Matrix = CChannelCrossTalkManipulationMatrix;

constexpr uint32_t kSide = 30;
constexpr uint32_t kSteps = 32;

// Dye d's emission at step l: a peak of its own over a small floor, never zero.
double Emission(uint32_t dye, uint32_t step) {
    const double centre = 6.0 + 10.0 * dye;
    return 8.0 + 200.0 * std::exp(-(step - centre) * (step - centre) / 18.0);
}

// Three vertical bands of 10 columns, band d of dye d; the bytes are x fastest, then y, then the steps.
BYTE Spots(uint64_t index) {
    const uint32_t x = uint32_t(index % kSide);
    const uint32_t step = uint32_t(index / (kSide * kSide));
    return BYTE(std::lround(Emission(x / 10, step)));
}

class PointUnmixingApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        host->resize(1100, 900);
        experiment = &AddExperiment();
        viewerWindow = std::make_unique<CApp_ViewerWnd>(false, false);
        viewerWindow->resize(int(kSide * 10), int(kSide * 10));
    }
    void TearDown() override {
        ApplicationManagerTest::TearDown();
        viewerWindow.reset();
    }

    CString Image(const wchar_t* name, uint32_t kind, uint32_t size,
                  const documents_testing::SampleFill& fill = Spots) {
        CNDMultiDimImage& image =
            AddImage(*experiment, name, {{NDKind::X, kSide}, {NDKind::Y, kSide}, {kind, size}}, 1, fill);
        Window().SelectImage(name);
        Window().Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    CModelImageViewer& Window() {
        return *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
    }
    CApp_Application_ImageTool_PointUnmixing* Open(const CString& source) {
        auto* app = ApplicationManagerTest::Open<CApp_Application_ImageTool_PointUnmixing>(L"__PointUnmixing",
                                                                                             source);
        if (app) {
            Write(*app, L"ROIRadius", int32_t{3});
            QApplication::processEvents();
        }
        return app;
    }
    static QAbstractButton* Button(QWidget& app, UINT id) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (GetDlgCtrlID(*button) == id && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    static bool Enabled(QWidget& app, UINT id) {
        QAbstractButton* button = Button(app, id);
        return button && button->isEnabled();
    }
    static void Click(QWidget& app, UINT id) {
        QAbstractButton* button = Button(app, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
        QApplication::processEvents();
    }
    // A click in the viewer at the centre of pixel column x, halfway down, then "Add". The viewer's
    // geometry is given by hand: the decorator's part is under test, not the rendering.
    void AddPointAt(CApp_Application_ImageTool_PointUnmixing& app, uint32_t x) {
        CApp_ViewerDecorator_PointPosition_Points* decorator = app.GetDecorator();
        ASSERT_NE(decorator, nullptr);
        const RECT picture{0, 0, LONG(kSide * 10), LONG(kSide * 10)};
        CApp_ViewerGeometry geometry;
        geometry.m_imageRect = picture;
        geometry.m_pixelSize = SIZE{LONG(kSide), LONG(kSide)};
        geometry.m_window = viewerWindow.get();
        // The application's own viewer, which draws nothing here, has had its say first.
        decorator->Refresh();
        decorator->SetGeometry(geometry);
        decorator->OnLButtonDown(viewerWindow.get(), picture, MK_LBUTTON, POINT{LONG(x * 10 + 5), LONG(kSide * 5)});
        app.GetOwnChangeManager().Update();
        Click(app, T::kAdd);
    }
    static int32_t Points(CApp_Application_ImageTool& app) { return Read<int32_t>(app, L"NumPoints"); }
    static void SaveArtifact(QWidget& window, const char* name) {
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }
    // The three dyes' normalised spectra as the columns of a 32 x 3 matrix.
    static CLMatrix<double> ExpectedSpectra() {
        CLMatrix<double> spectra;
        spectra.Create(kSteps, 3);
        for (int32_t dye = 0; dye < 3; ++dye) {
            double squares = 0.0;
            for (uint32_t step = 0; step < kSteps; ++step)
                squares += std::pow(std::lround(Emission(uint32_t(dye), step)), 2);
            for (uint32_t step = 0; step < kSteps; ++step)
                spectra(int32_t(step), dye) = double(std::lround(Emission(uint32_t(dye), step))) / std::sqrt(squares);
        }
        return spectra;
    }
    // Three points, one in the middle of each band.
    void AddThreeDyes(CApp_Application_ImageTool_PointUnmixing& app) {
        for (const uint32_t x : {5u, 15u, 25u})
            AddPointAt(app, x);
    }

    CModelExperiment* experiment = nullptr;
    std::unique_ptr<CApp_ViewerWnd> viewerWindow;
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
    for (const SCase& source : {SCase{L"lambda", NDKind::Lambda, kSteps, true, App_Quantification::eGraphCurves},
                                SCase{L"four", NDKind::Channel, 4, false, App_Quantification::eGraphBars},
                                SCase{L"one step", NDKind::Lambda, 1, false, App_Quantification::eGraphCurves}}) {
        SCOPED_TRACE(source.size);
        Write(*app, L"Source_Image", Image(source.name, source.kind, source.size));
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
            double sum = 0.0;
            for (int32_t c = 0; c < int32_t(kSteps); ++c)
                sum += matrix.Get(r + 1, c + 1) * spectra(c, dye);
            EXPECT_NEAR(sum, r == dye ? 1.0 : 0.0, 1e-9) << r << "," << dye;
        }
    SaveArtifact(*host, "point-unmixing.png");
}

TEST_F(PointUnmixingApplicationTest, PointsThatCannotServeAreRefusedAndTheListStays) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    AddPointAt(*app, 5);
    ASSERT_EQ(Points(*app), 1);
    const Matrix first = Read<Matrix>(*app, L"Matrix");

    // Another channel count than the first point's.
    Write(*app, L"Source_Image", Image(L"four", NDKind::Channel, 4));
    AddPointAt(*app, 15);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"The image has a different number of channels as the first image");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Error");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x21));

    // A dark spot has no spectrum to normalise: the matrix would be all NaN.
    Write(*app, L"Source_Image", Image(L"dark", NDKind::Lambda, kSteps, [](uint64_t index) {
              return index % kSide < 10 ? BYTE(0) : Spots(index);
          }));
    AddPointAt(*app, 5);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Can't add");
    EXPECT_EQ(boxes.Shown()[1].caption, L"Unknowen Error");
    EXPECT_EQ(Points(*app), 1);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), first);
    EXPECT_EQ(Read<EPUnmixingCommand>(*app, L"ROIContainerAction"), ePUnmixingNone);
}

TEST_F(PointUnmixingApplicationTest, ClearEmptiesThePointsAndAReopenedApplicationResumesTheMatrix) {
    const CString source = Image(L"lambda", NDKind::Lambda, kSteps);
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    AddThreeDyes(*app);
    const Matrix kept = Read<Matrix>(*app, L"Matrix");

    ASSERT_NE(ApplicationManagerTest::Open<CApp_Application>(L"__GammaCorrection", source), nullptr);
    app = Open(source);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), kept);
    EXPECT_EQ(Points(*app), 3);

    Click(*app, T::kClear);
    EXPECT_EQ(Points(*app), 0);
    EXPECT_FALSE(Enabled(*app, T::kEditMatrix));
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
    auto* crosstalk = dynamic_cast<CApp_Application_ImageTool_Crosstalk*>(manager->GetCurrentApplication());
    ASSERT_NE(crosstalk, nullptr);
    EXPECT_EQ(Read<ECIASAnalysisType>(*crosstalk, L"TracingMethod"), e_ITCManualMatrixInput);
    EXPECT_EQ(Read<int32_t>(*crosstalk, L"StainNumber"), 3);
    EXPECT_EQ(Read<Matrix>(*crosstalk, L"Matrix"), unmixing);
}

} // namespace
