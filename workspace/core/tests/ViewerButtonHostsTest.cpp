/*
 * Checks how an image viewer's left and bottom button hosts place their bars, number them, and
 * offer themselves to a dragged bar, and how the LUT strip places its window. The fixture puts a
 * small viewer into a real surface and creates its hosts as children of a shown 800 by 500 frame,
 * so that the tests compare actual widget geometry. Bars get in either as copies, like an
 * operator's, or through a template record, and the tests on clearing depend on that difference.
 */
#include "workspace/core/ViewerButtonHosts.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/tests/BarButtons.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// An image viewer's descriptor as the workspace sees it: its two button hosts in a frame window.
class Viewer : public CDescriptorBaseClass, public CViewerButtonStrips {
public:
    explicit Viewer(CUISupport& workspace) : left(nullptr, &workspace), bottom(nullptr, &workspace) {}
    QWidget* GetViewFrame() const override { return nullptr; }
    CButtonContainer* GetLeftButtons() override { return &left; }
    CButtonContainer* GetBottomButtons() override { return &bottom; }
    // The fold test switches customising on the surface and looks at the bottom bar, so the mode
    // has to be handed on to both hosts here.
    void SetCustomizeMode(bool on) override {
        left.SetEditMode(on);
        bottom.SetEditMode(on);
    }
    void RefreshStrips() override {}

    CDescriptorMirellViewerLeftButtons left;
    CDescriptorMirellViewerBottomButtons bottom;
};

// The caller owns the bar. Calls of AddBarCopy pass a temporary that is gone after the statement,
// so what the host shows later is its own copy.
std::unique_ptr<CDescriptorButtonBar> Bar(int id, std::initializer_list<UINT> commands) {
    auto bar = std::make_unique<CDescriptorButtonBar>(id, L"Bar");
    AddButtons(*bar, commands);
    return bar;
}

class ViewerButtonHostsTest : public platform::testing::WidgetsTest {
protected:
    static constexpr int kLUT = CDescriptorMirellViewerButtons::kLUTWidth;

    void SetUp() override {
        WidgetsTest::SetUp();
        frame = std::make_unique<QWidget>();
        frame->setGeometry(20, 20, 800, 500);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        surface.GetViewerDescriptorList().push_back(std::make_unique<Viewer>(surface));
        // Does not own the viewer: the surface's list does. The pointer outlasts the viewer's
        // leaving the list as long as someone holds the moved unique_ptr.
        viewer = static_cast<Viewer*>(surface.GetViewerDescriptorList().back().get());
        // Both hosts get the whole area and cut their own edge out of it. The bottom one leaves
        // 125 pixels for the left strip and 45 for the LUT, so 800 - 125 - 45 = 630 remain for its
        // width.
        viewer->left.CreateHost(new QWidget(frame.get()), {0, 0, 800, 500}, true, kLUT, nullptr);
        viewer->bottom.CreateHost(new QWidget(frame.get()), {0, 0, 800, 500}, true, kLUT, nullptr);
    }
    void TearDown() override {
        // The viewers go first, while the frame that is the parent of their host windows still
        // exists; the base fixture comes last, as it was set up first.
        surface.GetViewerDescriptorList().clear();
        frame.reset();
        WidgetsTest::TearDown();
    }
    // The bottom host reads a template record of the bars.
    void LoadBottom(ButtonBarList bars) {
        platform::MemoryArchiveStream stream;
        {
            // The storing archive ends with this block, before the stream's bytes are taken. The
            // order written is the version, then the bar records. Bars that come in this way are
            // listed by GetLoadedBarIds and take their ids from the workspace, unlike those given
            // to AddBarCopy.
            CArchive archive(stream, CArchive::store);
            archive << CDescriptorMirellViewerButtons::kVersion;
            WriteBarRecords(archive, bars);
            archive.Close();
        }
        platform::MemoryArchiveStream input(stream.Bytes());
        CArchive archive(input, CArchive::load);
        viewer->bottom.Serialize(archive, surface);
    }

    // Declared before the surface, which keeps company with its address: members are built in this
    // order and destroyed in the reverse one.
    CSurfaceData data;
    CDescriptorSurface surface{&data};
    std::unique_ptr<QWidget> frame;
    Viewer* viewer = nullptr;
};

TEST_F(ViewerButtonHostsTest, TheHostsTakeTheirEdgesOfTheFrameAndLayTheirBarsOutOnePixelApart) {
    EXPECT_EQ(viewer->left.GetWindow()->geometry(), QRect(0, 0, 125, 500));
    EXPECT_EQ(viewer->bottom.GetWindow()->geometry(), QRect(125, 432, 800 - 45 - 125, 68));
    // With false and 0 nothing is left free for a left strip or a LUT: the row starts at x 0,
    // takes the full 600 pixels and sits at 400 - 68 = 332.
    viewer->bottom.MoveHost({0, 0, 600, 400}, false, 0);
    EXPECT_EQ(viewer->bottom.GetWindow()->geometry(), QRect(0, 332, 600, 68));

    viewer->bottom.AddBarCopy(*Bar(3, {35010}));
    viewer->bottom.AddBarCopy(*Bar(4, {35021, 35023}));
    const auto& bars = viewer->bottom.GetBars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->GetBar()->geometry(), QRect(2, 2, 81, 54));
    EXPECT_EQ(bars[1]->GetBar()->geometry(), QRect(2 + 81 + 1, 2, 115, 54));
    EXPECT_FALSE(bars[1]->IsEditMode());
    EXPECT_EQ(CommandIds(*bars[1]), (std::vector<UINT>{35021, 35023}));
    EXPECT_EQ(viewer->left.GetButtonBarCount(), 0);
}

// A bar that would reach past the row's right edge begins a second row, for which the row grows upwards,
// so that every button stays in reach; given the room again, the bars stand in one row.
TEST_F(ViewerButtonHostsTest, BarsThatDoNotFitBesideEachOtherWrapIntoAFurtherRowOfTheBottomHost) {
    viewer->bottom.AddBarCopy(*Bar(3, {35010}));
    viewer->bottom.AddBarCopy(*Bar(4, {35021, 35023}));
    const auto& bars = viewer->bottom.GetBars();
    // Side by side the bars would reach 2 + 81 + 1 + 115 = 199, past the 150 available. The second
    // one starts a row at 2 + 54 + 1 = 57, and the host grows from 68 to 113 pixels while its
    // lower edge stays at 400.
    viewer->bottom.MoveHost({0, 0, 150, 400}, false, 0);
    EXPECT_EQ(viewer->bottom.GetWindow()->geometry(), QRect(0, 400 - 113, 150, 113));
    EXPECT_EQ(bars[0]->GetBar()->geometry(), QRect(2, 2, 81, 54));
    EXPECT_EQ(bars[1]->GetBar()->geometry(), QRect(2, 2 + 54 + 1, 115, 54));

    viewer->bottom.MoveHost({0, 0, 600, 400}, false, 0);
    EXPECT_EQ(viewer->bottom.GetWindow()->geometry(), QRect(0, 332, 600, 68));
    EXPECT_EQ(bars[1]->GetBar()->geometry(), QRect(2 + 81 + 1, 2, 115, 54));
}

// A bar longer than the bottom row goes on in further bands of its own, below its first, so that each of
// its buttons shows whole in the host, none over another; given the room again, it stands in one band.
TEST_F(ViewerButtonHostsTest, ABarLongerThanTheBottomRowFoldsItsButtonsIntoBandsWithinTheHost) {
    viewer->bottom.AddBarCopy(*Bar(3, {35010, 35021, 35023, 35024, 35043}));
    const CDescriptorButtonBar& bar = *viewer->bottom.GetBars().front();
    // The places are mapped into the frame, because the host's geometry is relative to the frame
    // too; positions within the bar could not be compared with it.
    const auto buttonPlaces = [&] {
        std::vector<QRect> places;
        for (const auto& button : bar.GetButtons())
            places.push_back(
                QRect(button->GetWindow()->mapTo(frame.get(), QPoint(0, 0)), button->GetWindow()->size()));
        return places;
    };
    viewer->bottom.MoveHost({0, 0, 150, 400}, false, 0);
    const QRect host = viewer->bottom.GetWindow()->geometry();
    EXPECT_EQ(host.width(), 150);
    const std::vector<QRect> folded = buttonPlaces();
    ASSERT_EQ(folded.size(), 5u);
    for (size_t i = 0; i < folded.size(); ++i) {
        EXPECT_TRUE(host.contains(folded[i])) << i;
        // Starting at i + 1 compares each pair once, ten pairs for the five buttons.
        for (size_t j = i + 1; j < folded.size(); ++j)
            EXPECT_FALSE(folded[i].intersects(folded[j])) << i << " " << j;
    }
    // Without this the checks above would not show a fold: the last button has to lie wholly below
    // the first.
    EXPECT_GT(folded.back().top(), folded.front().bottom());
    // Customised, it stands in one band, where the grid's drop places are, and folds again after.
    const auto oneBand = [&] {
        const std::vector<QRect> places = buttonPlaces();
        return std::all_of(places.begin(), places.end(),
                           [&](const QRect& place) { return place.top() == places.front().top(); });
    };
    surface.SetCustomizeMode(true);
    EXPECT_TRUE(oneBand());
    surface.SetCustomizeMode(false);
    // Leaving the customise mode must restore the very same places, not just some folded layout.
    EXPECT_EQ(buttonPlaces(), folded);

    viewer->bottom.MoveHost({0, 0, 600, 400}, false, 0);
    EXPECT_EQ(viewer->bottom.GetWindow()->geometry(), QRect(0, 332, 600, 68));
    EXPECT_TRUE(oneBand());
}

// The left column likewise goes on in a further column, and the bottom row beside it begins after it.
TEST_F(ViewerButtonHostsTest, BarsThatDoNotFitOneBelowTheOtherWrapIntoAFurtherColumnOfTheLeftHost) {
    viewer->left.AddBarCopy(*Bar(3, {35010, 35021, 35023}));
    viewer->left.AddBarCopy(*Bar(4, {35024, 35043, 35093}));
    // Ties the bottom row's start to the left host's current width, which is why the left host is
    // moved first in both steps below.
    viewer->bottom.SetBeside(&viewer->left);
    const auto& bars = viewer->left.GetBars();
    const QRect first = bars[0]->GetBar()->geometry();
    // The two bars need 2 + h + 1 + h = 2h + 3 pixels, which fit into 2h + 10. The lower area
    // further down has h + 10, room for one bar of that height but not for the second.
    const RECT roomy{0, 0, 600, 2 * first.height() + 10};
    viewer->left.MoveHost(roomy, true, 0);
    viewer->bottom.MoveHost(roomy, true, 0);
    EXPECT_EQ(viewer->left.GetWindow()->width(), 125);
    EXPECT_EQ(bars[1]->GetBar()->geometry().topLeft(), QPoint(2, 2 + first.height() + 1));
    EXPECT_EQ(viewer->bottom.GetWindow()->x(), 125);

    const RECT low{0, 0, 600, first.height() + 10};
    viewer->left.MoveHost(low, true, 0);
    viewer->bottom.MoveHost(low, true, 0);
    EXPECT_EQ(bars[1]->GetBar()->geometry().topLeft(), QPoint(2 + first.width() + 1, 2));
    // The host never gets narrower than its usual 125. Two bars of 81 pixels, for example, would
    // need 2 + 81 + 1 + 81 + 2 = 167, and the bottom row would then begin at 167.
    const int wide = std::max(125, 2 + first.width() + 1 + bars[1]->GetBar()->width() + 2);
    EXPECT_EQ(viewer->left.GetWindow()->geometry(), QRect(0, 0, wide, low.bottom));
    EXPECT_EQ(viewer->bottom.GetWindow()->x(), wide);
}

TEST_F(ViewerButtonHostsTest, ADragOfALargeButtonIsNotShownInTheHostsBars) {
    viewer->bottom.AddBarCopy(*Bar(3, {35010}));
    surface.SetCustomizeMode(true);
    const CButtonBar& window = *viewer->bottom.GetBars().front()->GetBar();
    // DragOver is given screen coordinates, so the point inside the bar is mapped to the screen.
    const QPoint over = window.mapToGlobal(QPoint(20, 20));
    // The small drag at the same point does show the marker, which proves that the point is over
    // the bar and that the size of the button alone kept the marker away before.
    for (const auto& [code, shown] :
         {std::pair{CUISupport::kLargeDrag, false}, std::pair{CUISupport::kSmallDrag, true}}) {
        surface.DragOver(code, {over.x(), over.y()});
        EXPECT_EQ(window.IsMarkerShown(), shown) << code;
    }
}

TEST_F(ViewerButtonHostsTest, ClearingTheNewestViewersBarsKeepsTheIdsDenseAndHidesTheOperatorsBars) {
    surface.AddButtonBar(Bar(0, {35010}));
    ButtonBarList fromTemplate;
    fromTemplate.push_back(Bar(9, {35021}));
    LoadBottom(std::move(fromTemplate));
    // The record says 9, but the bar gets the next free id of the workspace: 0 is taken by the
    // surface's own bar, so it becomes 1.
    ASSERT_EQ(viewer->bottom.GetLoadedBarIds(), std::vector<int>{1});
    EXPECT_EQ(viewer->bottom.GetBars().front()->GetId(), 1);
    // The operator adds a bar of his own: it is numbered after the others.
    viewer->bottom.AddBarCopy(*Bar(surface.NextFreeBarId(), {35023}));
    ASSERT_EQ(surface.CountButtons(), 3);

    // The bars are now 0 on the surface, 1 loaded and 2 the operator's. Clearing drops the loaded
    // one and moves the operator's to the hide pool, where it closes the gap and turns from 2 into
    // 1.
    viewer->bottom.ClearBars();
    EXPECT_EQ(viewer->bottom.GetButtonBarCount(), 0);
    EXPECT_TRUE(viewer->bottom.GetLoadedBarIds().empty());
    ASSERT_EQ(surface.GetHidePool().GetBarCount(), 1);
    const CDescriptorButtonBar& hidden = *surface.GetHidePool().GetBars().front();
    EXPECT_EQ(CommandIds(hidden), std::vector<UINT>{35023});
    EXPECT_EQ(hidden.GetId(), 1);
    // The count includes the hide pool: one button on the surface and one hidden, while the loaded
    // bar's button is gone.
    EXPECT_EQ(surface.CountButtons(), 2);
    EXPECT_EQ(surface.GetButtonBarList()->front()->GetId(), 0);
}

TEST_F(ViewerButtonHostsTest, AViewerThatLeftTheWorkspaceFirstStillHandsItsIdsOn) {
    surface.AddButtonBar(Bar(0, {35010}));
    ButtonBarList fromTemplate;
    fromTemplate.push_back(Bar(9, {35021}));
    LoadBottom(std::move(fromTemplate));
    surface.AddButtonBar(Bar(surface.NextFreeBarId(), {35023}));
    ASSERT_EQ(surface.GetButtonBarList()->back()->GetId(), 2);
    // The viewer goes with its model: it leaves the lists before its frame and its bars go.
    const std::unique_ptr<CDescriptorBaseClass> gone = std::move(surface.GetViewerDescriptorList().back());
    surface.GetViewerDescriptorList().pop_back();

    // The host is no longer reachable through the surface's viewer list, yet its loaded id 1 has
    // to be given back: the later surface bar moves from 2 to 1. Nothing was added by an operator,
    // so the hide pool stays empty.
    viewer->bottom.ClearBars();
    EXPECT_EQ(surface.CountButtons(), 2);
    EXPECT_EQ(surface.GetButtonBarList()->back()->GetId(), 1);
    EXPECT_EQ(surface.GetHidePool().GetBarCount(), 0);
}

TEST_F(ViewerButtonHostsTest, ADraggedBarsDockingCandidatesComeInTheWorkspacesOrder) {
    // A candidate is the host's rectangle drawn in by 2 pixels on each side.
    auto shrunk = [](const RECT& rect) { return InflatedRect(rect, -2, -2); };
    const RECT bottom = viewer->bottom.GetHostRect(), left = viewer->left.GetHostRect();
    auto oneRow = Bar(5, {35010});
    oneRow->SetRect({0, 0, 1, 1});
    oneRow->CreateBar(frame.get(), true, CButtonBar::kHorizontal, nullptr);
    const CDockingRectInfo* info = oneRow->GetDockingInfo(surface);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetRectInfoCount(), 4);
    // None, the menu view (not shown), the viewer's bottom row along the bar and its left column.
    EXPECT_EQ(info->GetRectInfo(0).rect, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(info->GetRectInfo(1).rect, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(info->GetRectInfo(2).rect, shrunk(bottom));
    // The flag tells the bar's direction at that place: 1 for the row, 0 for the column.
    EXPECT_EQ(info->GetRectInfo(2).flag, 1);
    EXPECT_EQ(info->GetRectInfo(3).rect, shrunk(left));
    EXPECT_EQ(info->GetRectInfo(3).flag, 0);
    EXPECT_EQ(info->GetOrientation(), CButtonBar::kHorizontal);
    EXPECT_EQ(Height(info->GetBarRect()) + 20, Height(info->GetFrameRect()));

    // A bar of two rows does not fit the bottom row: its place stays empty with the flag before it.
    auto twoRows = std::make_unique<CDescriptorButtonBar>(6, L"Two");
    twoRows->AddButtonCopy(*PoolButton(35010, {2}));
    twoRows->SetRect({0, 0, 1, 1});
    twoRows->CreateBar(frame.get(), true, CButtonBar::kHorizontal, nullptr);
    const CDockingRectInfo* deep = twoRows->GetDockingInfo(surface);
    // The count stays at four although the row is refused, so the left column keeps index 3 and
    // indices mean the same place for any bar here.
    ASSERT_EQ(deep->GetRectInfoCount(), 4);
    EXPECT_EQ(deep->GetRectInfo(2).rect, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(deep->GetRectInfo(2).flag, deep->GetRectInfo(1).flag);
    EXPECT_EQ(deep->GetRectInfo(3).rect, shrunk(left));
}

} // namespace

TEST_F(ViewerButtonHostsTest, TheLUTStripStandsAtTheRightEdgeAndKeepsItsWindowWhileHidden) {
    CDescriptorMirellLUT lut(nullptr);
    EXPECT_TRUE(lut.IsOwnedByModel());
    // Without a window the call is refused and the strip stays empty, with a zero rectangle and
    // not shown.
    EXPECT_FALSE(lut.CreateLUT(nullptr, {0, 0, 800, 500}));
    EXPECT_EQ(lut.GetLUTRect(), (RECT{0, 0, 0, 0}));
    EXPECT_FALSE(lut.IsLUTShown());

    auto* window = new QWidget(frame.get());
    ASSERT_TRUE(lut.CreateLUT(window, {0, 10, 800, 500}));
    // The area's bottom is a coordinate, not a height: from 10 to 500 gives 490 pixels, and the
    // left edge is 800 - 45 = 755.
    EXPECT_EQ(window->geometry(), QRect(800 - CDescriptorMirellLUT::kCreatedWidth, 10, 45, 490));
    EXPECT_TRUE(window->isVisible());
    // GetLUTRect answers in screen coordinates, while the window's geometry is relative to the
    // frame.
    const QPoint corner = frame->mapToGlobal(QPoint(755, 10));
    EXPECT_EQ(lut.GetLUTRect(), (RECT{corner.x(), corner.y(), corner.x() + 45, corner.y() + 490}));

    lut.MoveLUT({0, 0, 800, 500}, 60, false);
    EXPECT_EQ(window->geometry(), QRect(740, 0, 60, 500));
    lut.MoveLUT({0, 0, 800, 500}, 60, true);
    // Beside the bottom buttons the strip keeps its 60 pixels and is shifted left by the constant,
    // rather than made narrower.
    EXPECT_EQ(window->geometry(), QRect(740 - CDescriptorMirellLUT::kBesideBottomButtons, 0, 60, 500));

    // Hidden, it keeps its window, also when it moves into another window of the viewer.
    lut.ShowLUT(false);
    QWidget other(frame.get());
    other.show();
    lut.SetParentWindow(&other);
    EXPECT_EQ(lut.GetWindow(), window);
    EXPECT_EQ(window->parentWidget(), &other);
    // Changing a widget's parent hides it in Qt, so the strip has to show it again afterwards only
    // if it was shown before; this covers the hidden case and the last lines the shown one.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(lut.IsLUTShown());
    lut.ShowLUT(true);
    EXPECT_TRUE(window->isVisible());
    // This also takes the window out of the local widget, which would otherwise delete it as its
    // child at the end of the test, while the strip still exists.
    lut.SetParentWindow(frame.get());
    EXPECT_TRUE(window->isVisible());
}
