#pragma once
// The multicolour applications' tests: images of three dye bands of known spectra in the experiment's
// window, the forms' buttons found by item id, and a click in the viewer through the application's point
// decorator.

#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/dc/MouseKeys.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>

#include <cmath>
#include <memory>

namespace multicolour_testing {

constexpr uint32_t kSide = 30;
constexpr uint32_t kSteps = 32;

// Dye d's emission at step l: a peak of its own over a small floor, never zero.
inline double Emission(uint32_t dye, uint32_t step) {
    const double centre = 6.0 + 10.0 * dye;
    return 8.0 + 200.0 * std::exp(-(step - centre) * (step - centre) / 18.0);
}

// Three vertical bands of 10 columns, band d of dye d; the bytes are x fastest, then y, then the steps.
inline BYTE Spots(uint64_t index) {
    const uint32_t x = uint32_t(index % kSide);
    const uint32_t step = uint32_t(index / (kSide * kSide));
    return BYTE(std::lround(Emission(x / 10, step)));
}

class MulticolourTest : public ApplicationManagerTest {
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
    // A click in the viewer at the centre of pixel column x, halfway down. The viewer's geometry is
    // given by hand: the decorator's part is under test, not the rendering.
    template <class App> void ClickInViewer(App& app, uint32_t x) {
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
        decorator->OnLButtonDown(viewerWindow.get(), picture, MK_LBUTTON,
                                 POINT{LONG(x * 10 + 5), LONG(kSide * 5)});
        app.GetOwnChangeManager().Update();
    }
    static void SaveArtifact(QWidget& window, const char* name) {
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }

    CModelExperiment* experiment = nullptr;
    std::unique_ptr<CApp_ViewerWnd> viewerWindow;
};

} // namespace multicolour_testing
