#include "workspace/core/ButtonBar.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelDescriptors.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/SurfaceData.h"

#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

class Modes : public CPanelModeSource {
public:
    int GetPanelMode(int kind) const override { return modes.count(kind) ? modes.at(kind) : kShow; }
    std::map<int, int> modes;
};

// A descriptor with a window of its own whose Show runs what the test gives it.
class Shown : public CDescriptorBaseClass {
public:
    explicit Shown(QWidget* parent) { SetFrame(new QWidget(parent)); }
    void Show() override {
        ShowWindow(kShowCommand);
        if (onShow)
            onShow();
    }
    void Refresh() override { ++refreshes; }

    std::function<void()> onShow;
    int refreshes = 0;
};

// The program's workspace over a plain main window.
class DescriptorListTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CPanelModeSource::Register(&modes);
        main = std::make_unique<QWidget>();
        main->setGeometry(0, 0, 900, 700);
        main->show();
        surface = std::make_unique<CDescriptorSurface>(&data);
        surface->Initialize();
    }
    void TearDown() override {
        surface.reset();
        main.reset();
        CPanelModeSource::Register(nullptr);
        WidgetsTest::TearDown();
    }

    Modes modes;
    CSurfaceData data;
    std::unique_ptr<QWidget> main;
    std::unique_ptr<CDescriptorSurface> surface;
};

TEST_F(DescriptorListTest, ADescriptorIsListedWhileItLivesAndItsVisibilityIsAppliedAtOnce) {
    auto pinhole = std::make_unique<CDescriptorPinholeView>();
    EXPECT_TRUE(pinhole->IsVisible());
    // Already listed: the workspace's own call finds it there.
    EXPECT_FALSE(surface->AddDescriptor(pinhole.get()));
    ASSERT_TRUE(pinhole->CreateWindows(main.get(), POINT{10, 10}));
    pinhole->SetVisible(false);
    EXPECT_FALSE(pinhole->IsWindowVisible());
    pinhole->SetVisible(true);
    EXPECT_TRUE(pinhole->IsWindowVisible());
    // While the window manager hides floating panels, applying the workspace hides it too.
    modes.modes[CDescriptorBaseClass::kFloatingPanels] = CDescriptorBaseClass::kHideCommand;
    surface->UpdateDescriptorWindows();
    EXPECT_FALSE(pinhole->IsWindowVisible());

    pinhole.reset();
    // Nothing that went is reached (the sanitizer would tell).
    surface->UpdateDescriptorWindows();
}

// While a page holds the panels aside, those open until then go out of sight and one shown then stays; a
// page made before the last one went holds them on, and as the last goes each is back where it stood.
TEST_F(DescriptorListTest, PanelsStandAsideWhileAPageHoldsThemAndComeBackWhereTheyStood) {
    CDescriptorPinholeView left;
    CDescriptorPhaseView opened;
    ASSERT_TRUE(left.CreateWindows(main.get(), POINT{10, 10}));
    ASSERT_TRUE(opened.CreateWindows(main.get(), POINT{300, 10}));
    left.ShowFrame(true);
    left.GetFrame()->move(40, 50);
    auto first = std::make_unique<CDescriptorPanelView::CStepAside>();
    EXPECT_TRUE(CDescriptorPanelView::AreSteppedAside());
    EXPECT_FALSE(left.IsWindowVisible());
    opened.ShowFrame(true);
    surface->UpdateDescriptorWindows();
    EXPECT_TRUE(opened.IsWindowVisible());

    auto next = std::make_unique<CDescriptorPanelView::CStepAside>();
    first.reset();
    EXPECT_FALSE(left.IsWindowVisible());
    EXPECT_TRUE(opened.IsWindowVisible());
    next.reset();
    EXPECT_FALSE(CDescriptorPanelView::AreSteppedAside());
    EXPECT_TRUE(left.IsWindowVisible());
    EXPECT_EQ(left.GetFrame()->pos(), QPoint(40, 50));
    EXPECT_TRUE(opened.IsWindowVisible());
}

TEST_F(DescriptorListTest, DescriptorsOutlivingTheirWorkspaceAndClonesOfBarsGoSafely) {
    CDescriptorButtonBar bar(3, L"Three");
    auto clone = bar.CloneElement();
    EXPECT_FALSE(surface->AddDescriptor(clone.get()));
    clone.reset();
    surface.reset();
    // No workspace now: a descriptor made now is nobody's, and SetVisible only stores the flag.
    CDescriptorBleachView orphan;
    orphan.SetVisible(false);
    EXPECT_FALSE(orphan.IsVisible());
    CSurfaceData otherData;
    CDescriptorSurface other(&otherData);
    EXPECT_TRUE(other.AddDescriptor(&orphan));
    EXPECT_TRUE(other.AddDescriptor(&bar));
    // The list goes first here: the descriptors still alive are forgotten by it.
}

TEST_F(DescriptorListTest, AVisibilityChangedWhileTheWindowsAreAppliedIsAppliedInTheSamePass) {
    Shown first(main.get());
    Shown second(main.get());
    // The second's Show hides the first, which the pass has already shown.
    second.onShow = [&first] { first.SetVisible(false); };
    surface->UpdateDescriptorWindows();
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_TRUE(second.IsWindowVisible());
    // One more pass, not one per nested request.
    EXPECT_EQ(second.refreshes, 2);
}

TEST_F(DescriptorListTest, EachKindAnswersTheQuestionsOfItsFamily) {
    CDescriptorBleachView plain;
    EXPECT_EQ(plain.GetWindow(), nullptr);
    EXPECT_FALSE(plain.IsWindowVisible());
    EXPECT_EQ(plain.GetRect(), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(plain.GetPosition().x, 0);
    EXPECT_FALSE(plain.MoveWindowTo(0, {1, 2, 3, 4}));
    EXPECT_EQ(plain.GetDockingInfo(), nullptr);
    EXPECT_FALSE(plain.IsOwnedByModel());

    CDescriptorIPSView ips;
    CDescriptorSequentialView sequential;
    CDescriptorSignalView signal;
    CDescriptorSignalViewExtDyn extended;
    CDescriptorProgressView progress(0);
    CDescriptorPinholeView pinhole;
    const struct {
        CDescriptorPanelView* panel;
        bool owned;
        bool staysWhereItIs;
    } cases[] = {{&ips, true, true},       {&sequential, true, true}, {&signal, true, false},
                 {&extended, true, false}, {&progress, true, true},   {&pinhole, false, false}};
    for (const auto& c : cases) {
        const std::string kind = c.panel->GetWindowsKind();
        EXPECT_EQ(c.panel->IsOwnedByModel(), c.owned) << kind;
        ASSERT_TRUE(c.panel->CreateWindows(main.get(), POINT{30, 40})) << kind;
        EXPECT_EQ(c.panel->GetWindow(), c.panel->GetFrame()) << kind;
        EXPECT_EQ(c.panel->MoveWindowTo(0, {300, 300, 400, 400}), c.staysWhereItIs) << kind;
        EXPECT_EQ(c.panel->GetFrame()->pos(), QPoint(30, 40)) << kind;
    }
}

TEST_F(DescriptorListTest, TheZoomPanelShowsItsViewAndFrameItselfAndHasNoWindowForTheWorkspace) {
    CDescriptorZoomView zoom;
    ASSERT_TRUE(zoom.CreateWindows(main.get(), POINT{0, 0}));
    EXPECT_EQ(zoom.GetWindow(), nullptr);
    zoom.ShowWindow(CDescriptorBaseClass::kShowCommand);
    EXPECT_FALSE(zoom.GetFrame()->isVisible());
    EXPECT_FALSE(zoom.IsWindowVisible());
    zoom.Show();
    EXPECT_TRUE(zoom.GetFrame()->isVisible());
    EXPECT_TRUE(zoom.GetView()->isVisible());
    modes.modes[CDescriptorBaseClass::kFloatingPanels] = CDescriptorBaseClass::kHideCommand;
    surface->UpdateDescriptorWindows();
    EXPECT_FALSE(zoom.GetFrame()->isVisible());
}

TEST_F(DescriptorListTest, ABarMovesOnlyItsFloatingFrameAndIsShownByItsHolderAlone) {
    CDescriptorButtonBar bar(4, L"Four");
    EXPECT_FALSE(bar.MoveWindowTo(0, {10, 10, 90, 70}));
    ASSERT_TRUE(bar.CreateFloatingFrame(main.get(), {100, 100, 181, 154}));
    ASSERT_TRUE(bar.MoveWindowTo(0, {10, 20, 91, 74}));
    EXPECT_EQ(bar.GetFloatingFrame()->geometry(), QRect(10, 20, 81, 54));
    EXPECT_EQ(bar.GetWindow(), nullptr);
    // Its docking places come from the program's workspace.
    ASSERT_NE(bar.GetDockingInfo(), nullptr);
    EXPECT_EQ(bar.GetDockingInfo(), bar.GetDockingInfo(*surface));
    bar.SetVisible(false);
    EXPECT_TRUE(bar.GetFloatingFrame()->isVisible());
}

} // namespace
