// The image viewers and annotation pages take the window manager's show commands in the document area.

#include "workspace/core/DescriptorMirellAnnotation.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DescriptorMirellViewer.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/SurfaceData.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/QuantificationViewerFace.h"
#include "platform/testing/QtTestApp.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

class Application : public CMirellApplicationFace {
public:
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModel* GetActiveView() const override { return active; }
    CModel* active = nullptr;
};

class Modes : public CPanelModeSource {
public:
    int GetPanelMode(int kind) const override { return modes.count(kind) ? modes.at(kind) : kShow; }
    std::map<int, int> modes;
};

// A quantification of the image window it is given.
class Quantification : public CModel, public CQuantificationViewerFace {
public:
    explicit Quantification(CModel& viewer) : m_viewer(viewer) {}
    CModel* GetQuantifiedViewer() const override { return &m_viewer; }

private:
    CModel& m_viewer;
};

class ViewerShowTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CMirellApplicationFace::Set(&application);
        CPanelModeSource::Register(&modes);
        // The program's surface now; without a router of the bus nothing is subscribed.
        surface.Initialize();
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
        previous = CDescriptorMirellViewer::SetFrameCreator([this](CDescriptorMirellViewer&) {
            QMdiSubWindow* sub = area->addSubWindow(new QWidget());
            sub->resize(300, 200);
            return sub->widget();
        });
    }
    void TearDown() override {
        surface.GetViewerDescriptorList().clear();
        CDescriptorMirellViewer::SetFrameCreator(previous);
        area.reset();
        CPanelModeSource::Register(nullptr);
        CMirellApplicationFace::Set(nullptr);
        WidgetsTest::TearDown();
    }
    CDescriptorMirellViewer& Viewer(CModel& model) {
        surface.GetViewerDescriptorList().push_back(std::make_unique<CDescriptorMirellViewer>(&model));
        auto& viewer = static_cast<CDescriptorMirellViewer&>(*surface.GetViewerDescriptorList().back());
        EXPECT_TRUE(viewer.CreateFrame(CString(), [] { return 0; }));
        return viewer;
    }
    static QWidget* Sub(const CDescriptorBaseClass& descriptor) {
        return descriptor.GetFrame()->parentWidget();
    }
    // The document area's windows from the bottom of the z-order to its top.
    std::vector<QWidget*> Stack() const {
        std::vector<QWidget*> stack;
        for (QObject* child : area->viewport()->children())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(child))
                stack.push_back(sub);
        return stack;
    }

    Application application;
    Modes modes;
    CSurfaceData data;
    CDescriptorSurface surface{&data};
    std::unique_ptr<QMdiArea> area;
    CDescriptorMirellViewer::FrameCreator previous;
    CModel first, second;
};

TEST_F(ViewerShowTest, AChangedCommandShowsTheViewerAndOnlyTheActiveOneIsActivated) {
    CDescriptorMirellViewer& one = Viewer(first);
    CDescriptorMirellViewer& two = Viewer(second);
    EXPECT_EQ(one.GetLastShowCommand(), CPanelModeSource::kShow);
    application.active = &first;

    // The viewers that are not the active one go to the task bar without taking the activation.
    modes.modes[CPanelModeSource::kViewerFrames] = CFrameShowCommand::kShowMinNoActive;
    two.Show();
    EXPECT_TRUE(Sub(two)->isMinimized());
    EXPECT_EQ(two.GetLastShowCommand(), CFrameShowCommand::kShowMinNoActive);
    one.Show();
    EXPECT_FALSE(Sub(one)->isMinimized());
    EXPECT_EQ(area->activeSubWindow(), Sub(one));

    // Shown again, a minimised viewer comes back to its size.
    modes.modes[CPanelModeSource::kViewerFrames] = CPanelModeSource::kShow;
    two.Show();
    EXPECT_FALSE(Sub(two)->isMinimized());
    EXPECT_TRUE(Sub(two)->isVisible());
    EXPECT_EQ(area->activeSubWindow(), Sub(one));
}

TEST_F(ViewerShowTest, TheActiveViewerComesBeforeTheOtherViewersButNotBeforeAnotherKindOfWindow) {
    CDescriptorMirellViewer& one = Viewer(first);
    CDescriptorMirellViewer& two = Viewer(second);
    // Another viewer is the active window: the active view's viewer takes the activation.
    area->setActiveSubWindow(static_cast<QMdiSubWindow*>(Sub(two)));
    application.active = &first;
    one.Show();
    EXPECT_EQ(area->activeSubWindow(), Sub(one));

    // A page of another kind is on top and active: the viewer goes above the other viewer, under it.
    QMdiSubWindow* page = area->addSubWindow(new QWidget());
    page->show();
    area->setActiveSubWindow(page);
    Sub(one)->stackUnder(Sub(two));
    ASSERT_EQ(Stack(), (std::vector<QWidget*>{Sub(one), Sub(two), page}));
    one.Show();
    EXPECT_EQ(Stack(), (std::vector<QWidget*>{Sub(two), Sub(one), page}));
    EXPECT_EQ(area->activeSubWindow(), page);
}

TEST_F(ViewerShowTest, TheActiveViewsAnnotationPageIsActivatedWhateverTheCommand) {
    CDescriptorMirellViewer& viewer = Viewer(first);
    CDescriptorMirellAnnotation::SetFrameCreator(
        [this](CDescriptorMirellAnnotation&) { return area->addSubWindow(new QWidget())->widget(); });
    CDescriptorMirellAnnotation annotation(&second);
    ASSERT_TRUE(annotation.CreateFrame());
    area->setActiveSubWindow(static_cast<QMdiSubWindow*>(Sub(viewer)));
    annotation.Show();
    EXPECT_TRUE(Sub(annotation)->isVisible());
    EXPECT_EQ(area->activeSubWindow(), Sub(viewer));
    application.active = &second;
    annotation.Show();
    EXPECT_EQ(area->activeSubWindow(), Sub(annotation));
    CDescriptorMirellAnnotation::SetFrameCreator({});
}

TEST_F(ViewerShowTest, AQuantificationTakesTheActiveViewersCommandWhileItsImageWindowIsTheActiveView) {
    CDescriptorMirellViewer& viewer = Viewer(first);
    CDescriptorMirellQuantification::SetFrameCreator(
        [this](CDescriptorMirellQuantification&) { return area->addSubWindow(new QWidget())->widget(); });
    Quantification model(second);
    CDescriptorMirellQuantification quantification(&model);
    ASSERT_TRUE(quantification.CreateFrame());
    modes.modes[CPanelModeSource::kViewerFrames] = CFrameShowCommand::kShowMinNoActive;
    area->setActiveSubWindow(static_cast<QMdiSubWindow*>(Sub(viewer)));
    quantification.Show();
    EXPECT_TRUE(Sub(quantification)->isMinimized());

    // Its image window becomes the active view: shown with the active viewer's command, not activated
    // by the change; a second showing activates it.
    application.active = &second;
    quantification.Show();
    EXPECT_FALSE(Sub(quantification)->isMinimized());
    EXPECT_EQ(area->activeSubWindow(), Sub(viewer));
    quantification.Show();
    EXPECT_EQ(area->activeSubWindow(), Sub(quantification));
    CDescriptorMirellQuantification::SetFrameCreator({});
}

} // namespace
